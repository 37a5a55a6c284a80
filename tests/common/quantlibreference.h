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

// The American option's value from QuantLib's fixed-point engine for the
// exercise boundary with its high-precision scheme.
double QuantLibAmericanHighPrecisionPrice(const _argument_t &args);

// The same engine with its accurate scheme, (l, m, n) = (25, 5, 13) and a
// tanh-sinh final integral: the preset the benchmark times our engine
// against. The option and its market are built inside, as for every
// function here; the benchmark times that building too, a small share.
double QuantLibAmericanAccuratePrice(const _argument_t &args);

// The American option's value from QuantLib's fixed-point engine for the
// exercise boundary with its high-precision scheme (errors near 1e-10 of
// the strike), and its Greeks by central differences of that value: delta
// and gamma over 1e-4 of S, rho over 1e-5 of rate (one-sided, of second
// order, at a zero rate), vega over 1e-4 of volatility; theta from the
// Black-Scholes equation (0 where the option is worth its payoff). In the
// engine's units. Any whole number of days.
ReferenceGreeks QuantLibAmericanHighPrecision(const _argument_t &args);

// The volatility at which QuantLib's analytic European engine prices the
// option at `targetPrice`, found by its own solver to 1e-12.
double QuantLibEuropeanImpliedVolatility(const _argument_t &args, double targetPrice);

// The American option's value on QuantLib's finite-difference engine
// (Douglas scheme with damping steps) on a grid of `timeSteps` by
// `spaceSteps`: an independent check on the fixed-point engine.
double QuantLibAmericanFiniteDifference(const _argument_t &args, int timeSteps, int spaceSteps);

#endif
