#include "blackscholes.h"

void CBlackScholes::Evaluate(const _argument_t &, _greeks_t &result) const { ClearGreeks(result); }
int CBlackScholes::Calculate(const _argument_t &, _greeks_t &) const { return 0; }
int CBlackScholes::ImpliedVolatility(const _argument_t &, _greeks_t &result) const { ClearGreeks(result); return 0; }
double ErrorFunction(double x) { return x; }
