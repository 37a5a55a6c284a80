#ifndef VELMORA_TESTS_COMMON_QUANTLIBREFERENCE_H
#define VELMORA_TESTS_COMMON_QUANTLIBREFERENCE_H

// Reference values from QuantLib, behind a plain interface so that only one
// translation unit includes its headers. The option is described by an
// _argument_t whose time must be a whole number of days over 365; QuantLib
// then sees exactly the same year fraction (Actual/365 Fixed).

#include "records.h"

// In the engine's units: theta per calendar day, rho and vega per
// percentage point.
struct ReferenceGreeks {
    double price;
    double delta;
    double gamma;
    double theta;
    double rho;
    double vega;
};

// The analytic European engine (callPut, S, X, T, r, q, vol are read).
ReferenceGreeks QuantLibEuropean(const _argument_t &args);

// An American price from QuantLib's Leisen-Reimer binomial engine, which
// converges smoothly, with `steps` steps.
double QuantLibAmericanLeisenReimer(const _argument_t &args, int steps);

// Price, delta and gamma of the American option on QuantLib's
// Cox-Ross-Rubinstein tree with `steps` steps; theta, rho and vega are 0.
ReferenceGreeks QuantLibAmericanCRR(const _argument_t &args, int steps);

#endif
