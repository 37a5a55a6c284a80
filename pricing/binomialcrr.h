#ifndef VELMORA_PRICING_BINOMIALCRR_H
#define VELMORA_PRICING_BINOMIALCRR_H

#include "model.h"

// European and American options on a Cox-Ross-Rubinstein tree, averaged over
// two step counts and corrected by the closed form.
class CBinomialCRR : public CModel {
public:
    CBinomialCRR() : CModel(kKindBinomial) {}

    void Evaluate(const _argument_t &args, _greeks_t &result) const override;
    // One tree: price, delta, gamma and theta per year. Returns 0, 107 or 200,
    // and stores the same code in errorCode.
    int Calculate(const _argument_t &args, _greeks_t &result) const override;
    int ImpliedVolatility(const _argument_t &args, _greeks_t &result) const override;

    virtual void CalculateAveraged(const _argument_t &args, _greeks_t &result) const;
    virtual int CalculateControlVariate(const _argument_t &args, _greeks_t &result) const;
};

// One Calculate of the model plus rho and vega by bump-and-reprice, with
// theta, rho and vega scaled to per day and per percentage point.
int BumpGreeks(const _argument_t &args, _greeks_t &result, const CModel &model);

#endif
