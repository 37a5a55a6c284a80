#ifndef VELMORA_PRICING_BLACKSCHOLES_H
#define VELMORA_PRICING_BLACKSCHOLES_H

#include "model.h"

// European options by the closed form with a continuous dividend yield.
class CBlackScholes : public CModel {
public:
    CBlackScholes() : CModel(kKindBlackScholes) {}

    void Evaluate(const _argument_t &args, _greeks_t &result) const override;
    int Calculate(const _argument_t &args, _greeks_t &result) const override;
    int ImpliedVolatility(const _argument_t &args, _greeks_t &result) const override;
};

#endif
