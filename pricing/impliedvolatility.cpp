#include "impliedvolatility.h"

int SolveImpliedVolatility(const _argument_t &, _greeks_t &, const CModel &) { return 0; }
