#ifndef VELMORA_PRICING_ACCURACY_H
#define VELMORA_PRICING_ACCURACY_H

#include "records.h"

#include <cstdint>

// How far an American result of the binomial model can be trusted, and an
// evaluation that chooses its own step count for a requested accuracy.
// Plain C++ for any caller; nothing here keeps state between calls.

// Estimated errors of the six results of a _greeks_t, field by field, in the
// same units: price in currency, delta per unit of underlying, gamma per unit
// of underlying squared, theta in currency per calendar day, rho and vega in
// currency per percentage point. Each is an estimate of |result - true
// value| (the value of the continuous-time model the tree approximates),
// never negative. Measured over a generated table of 600 American options
// (calls and puts, deep in and out of the money, a week to five years, 5 %
// to 100 % volatility, rates to 10 %, dividends to 6 %, 20 to 1000 steps)
// against QuantLib's high-precision engine, it was at least the true error
// for the price in 97.8 % of them, delta 96.7 %, gamma 98.3 % and theta
// 98.0 % (and on 300 such options vega 96.7 %, rho 93 %: rho misses most
// where the price bends sharply in the rate, at a zero rate or where early
// exercise sets in), and most often two to three times the error: a bound
// to show beside a result, not a correction to add to it.
// tests/pricing/referenceaccuracy_test.cpp holds the price's to 95 %. Not a
// number where no estimate can be had (rho and vega of an evaluation that
// skipped them). Zero for a European option, which the closed form gives
// exactly, and for an option at expiry.
struct _greeks_error_t {
    double price = 0.0;
    double delta = 0.0;
    double gamma = 0.0;
    double theta = 0.0;
    double rho = 0.0;
    double vega = 0.0;
};

// The six estimates in the order of kGreekFields, for code that treats them
// alike.
inline constexpr double _greeks_error_t::*kGreekErrorFields[] = {
    &_greeks_error_t::price, &_greeks_error_t::delta, &_greeks_error_t::gamma,
    &_greeks_error_t::theta, &_greeks_error_t::rho,   &_greeks_error_t::vega,
};

// CBinomialCRR::CalculateControlVariate(args, result), unchanged bit for
// bit, and beside it the estimate of its errors. Returns what the control
// variate returns (its errorCode); `error` is written only when that is 0,
// otherwise it is left as every field not a number.
//
// The estimate comes from the spread between the result and the same
// evaluation at fewer steps: the control variate's error falls roughly as
// 1/n, so the price at n/2 steps lies about one error away, at 2n/3 half an
// error and at 3n/4 a third. The largest of the three spreads, so scaled
// and doubled, covers the swings of the binomial error in n that a single
// spread can miss. Every result is estimated so from the same three
// evaluations. Rho and vega besides are held to the exercise-boundary
// engine's (RhoVegaYardstick, boundarypricing.h): near the exercise
// boundary and at a zero rate the tree's rho can carry a bias that every
// step count shares (a put at r 3.57 %, q 3.56 %: -0.0932 at 200 steps,
// -0.0571 at 1000, the truth -0.0372), and their estimates are at least
// 1.25 times the distance to that engine's plus 2e-5; over a table of 120
// such options they cover rho's error in 119 and vega's in all
// (tests/pricing/referenceaccuracy_test.cpp). Cost, measured beside the
// plain control variate with Greeks on an American put
// (bench/accuracy_bench.cpp): 4.0 times its time at 20 steps (31 against
// 7.8 microseconds), 3.3 times at 200 (89 against 27), 2.4 times at 1000
// (0.64 against 0.27 ms), before the yardstick, which adds about 50
// microseconds with rho and vega (nothing without them).
int CalculateWithErrorEstimate(const _argument_t &args, _greeks_t &result, _greeks_error_t &error);

// What EvaluateAuto found.
struct _auto_result_t {
    // The results. For an American option before expiry: the
    // exercise-boundary engine's (boundarypricing.h), price and every Greek
    // from the one evaluation, rho and vega unless skipped. For a European
    // option or one at expiry: the closed form. impVol stays 0; errorCode 0
    // on success.
    _greeks_t greeks;
    // The estimated errors of those results (see _greeks_error_t): for the
    // boundary engine its own estimate (CBoundaryPricer), 0 for a closed
    // form.
    _greeks_error_t error;
    // Always 0: no step count is involved (the boundary engine has none, a
    // closed form neither). Kept so that callers that show a step count
    // beside a result can tell Auto's results from a tree's.
    std::int32_t steps = 0;
    std::int32_t greekSteps = 0;
    // Whether error.price is at or below the requested tolerance (on every
    // option of Ju's table at a tolerance of half a fourth decimal).
    bool reached = false;
};

// The step count EvaluateAuto's check of the record reads, since the
// record's own (Auto's 0) is no valid count; no tree is built with it.
constexpr std::int32_t kAutoFirstSteps = 25;

// Evaluates an option to a requested accuracy instead of a step count
// (args.steps is not read; every other field as for Evaluate, and
// skipRhoVega 1 skips rho and vega here too). An American option before
// expiry goes to the exercise-boundary engine (CalculateOnBoundaryWith
// ErrorEstimate), whose price is within about 1e-7 of the model's value and
// whose Greeks are right to far below their fourth decimal; its estimate
// is compared with `priceTolerance` (currency: for a price shown to four
// decimals, half the last digit, 0.00005) for `reached`. A European option
// or one at expiry takes the closed form, exact. Costs about a millisecond
// at most, whatever the option; `timeLimitSeconds` is no longer needed and
// not read. Validates like Evaluate but for the step count: invalid
// arguments give their code in greeks.errorCode and reached false. steps
// and greekSteps are 0. Returns greeks.errorCode.
int EvaluateAuto(const _argument_t &args, double priceTolerance, double timeLimitSeconds, _auto_result_t &result);

#endif
