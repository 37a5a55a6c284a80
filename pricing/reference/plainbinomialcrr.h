#ifndef VELMORA_PRICING_REFERENCE_PLAINBINOMIALCRR_H
#define VELMORA_PRICING_REFERENCE_PLAINBINOMIALCRR_H

#include "model.h"

// The binomial model written plainly, one division per node and every tree
// built from scratch: the yardstick that the fast CBinomialCRR is measured
// against in the tests and the benchmark. The application never links it.
class CPlainBinomialCRR : public CModel {
public:
    CPlainBinomialCRR() : CModel(kKindBinomial) {}

    void Evaluate(const _argument_t &args, _greeks_t &result) const override;
    int Calculate(const _argument_t &args, _greeks_t &result) const override;
    int ImpliedVolatility(const _argument_t &args, _greeks_t &result) const override;

    void CalculateAveraged(const _argument_t &args, _greeks_t &result) const;
    int CalculateControlVariate(const _argument_t &args, _greeks_t &result) const;
};

#endif
