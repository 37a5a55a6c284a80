#ifndef VELMORA_PRICING_IMPLIEDVOLATILITY_H
#define VELMORA_PRICING_IMPLIEDVOLATILITY_H

#include "model.h"

// False-position search for the volatility at which model.Evaluate reproduces
// args.targetPrice within args.tolerance. 0 on success, else 150.
int SolveImpliedVolatility(const _argument_t &args, _greeks_t &result, const CModel &model);

#endif
