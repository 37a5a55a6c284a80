#include "binomialcrr.h"

void CBinomialCRR::Evaluate(const _argument_t &, _greeks_t &result) const { ClearGreeks(result); }
int CBinomialCRR::Calculate(const _argument_t &, _greeks_t &) const { return 0; }
int CBinomialCRR::ImpliedVolatility(const _argument_t &, _greeks_t &result) const { ClearGreeks(result); return 0; }
void CBinomialCRR::CalculateAveraged(const _argument_t &, _greeks_t &result) const { ClearGreeks(result); }
int CBinomialCRR::CalculateControlVariate(const _argument_t &, _greeks_t &result) const { ClearGreeks(result); return 0; }
int BumpGreeks(const _argument_t &, _greeks_t &, const CModel &) { return 0; }
