#ifndef VELMORA_PRICING_REFERENCE_PLAINBINOMIALCRR_H
#define VELMORA_PRICING_REFERENCE_PLAINBINOMIALCRR_H

#include "model.h"

// The binomial model written plainly, one division per node and every tree
// built from scratch: the yardstick that the fast CBinomialCRR is measured
// against in the tests, the fuzzer and the benchmark. The application never
// links it.
//
// Independent of the fast engine on purpose: it shares the records, the
// argument check and the closed form (which the fast engine uses as they
// are) but none of the tree code, the bumps or the averaging. A fault
// written once into shared code would show up on both sides of every
// comparison and pass unseen, so the duplication here is the point. Keep it
// plain: no caches, no vectors, no cleverness to share.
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
