#ifndef VELMORA_PRICING_BLACKSCHOLES_H
#define VELMORA_PRICING_BLACKSCHOLES_H

#include "model.h"

// European options by the closed form with a continuous dividend yield. At
// expiry (time 0) the payoff: gamma, theta, rho and vega 0, delta the
// payoff's slope (at the strike the mean of its two slopes, +-0.5).
class CBlackScholes : public CModel {
public:
    CBlackScholes() : CModel(kKindBlackScholes) {}

    void Evaluate(const _argument_t &args, _greeks_t &result) const override;
    int Calculate(const _argument_t &args, _greeks_t &result) const override;
    int ImpliedVolatility(const _argument_t &args, _greeks_t &result) const override;
};

#endif
