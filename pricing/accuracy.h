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
// never negative. It covered the true error in at least 95 % of a broad
// generated table for the price (tests/pricing/accuracy_test.cpp holds it
// to that, and prints the share for each Greek) and is most often two to
// four times the true error, so it is a bound to show beside a result, not a
// correction to add to it. Not a number where no estimate can be had (rho and
// vega of an evaluation that skipped them). Zero for a European option,
// which the closed form gives exactly, and for an option at expiry.
struct _greeks_error_t {
    double price = 0.0;
    double delta = 0.0;
    double gamma = 0.0;
    double theta = 0.0;
    double rho = 0.0;
    double vega = 0.0;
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
// spread can miss. Delta, gamma and theta come from the same evaluations;
// rho and vega from the one at n/2 steps with its Greeks (three times its
// spread). Cost: about a quarter of the evaluation with Greeks for the
// n/2 steps, and prices at 2n/3 and 3n/4 steps (a sixth more of the plain
// control variate with Greeks, about 1.3 times a price-only evaluation
// when rho and vega are skipped).
int CalculateWithErrorEstimate(const _argument_t &args, _greeks_t &result, _greeks_error_t &error);

// What EvaluateAuto found.
struct _auto_result_t {
    // The results: a control-variate evaluation at `steps` steps for the
    // price, exactly as CalculateControlVariate gives it at that step count
    // (rho and vega skipped); delta, gamma, theta, rho and vega from one at
    // `greekSteps` steps, with Greeks. impVol stays 0; errorCode as the
    // control variate sets it (0 on success).
    _greeks_t greeks;
    // The estimated errors of those results (see _greeks_error_t); the
    // price's estimate is the one for `steps`, the Greeks' for `greekSteps`.
    _greeks_error_t error;
    // The step count of the price, and of the Greeks (the smaller of
    // `steps` and kAutoMaxGreekSteps). 0 for a European option or one at
    // expiry, which the closed form prices exactly.
    std::int32_t steps = 0;
    std::int32_t greekSteps = 0;
    // Whether error.price is at or below the requested tolerance. False when
    // the time bound or the largest step count stopped the search first:
    // the result is then the best reached, and its estimate says how good.
    bool reached = false;
};

// The step counts that EvaluateAuto tries, in turn: kAutoFirstSteps, then
// twice as many each time, up to kAutoMaxSteps.
constexpr std::int32_t kAutoFirstSteps = 25;
constexpr std::int32_t kAutoMaxSteps = 25 * 1024;
// Greeks at more steps than this cost more than they gain; their estimates
// tell how far they can be trusted.
constexpr std::int32_t kAutoMaxGreekSteps = 1000;

// Evaluates an option to a requested accuracy instead of a step count
// (args.steps is not read; every other field as for Evaluate, and
// skipRhoVega 1 skips rho and vega here too). Doubles the steps until the
// price's estimated error is at most `priceTolerance` (currency: for a price
// shown to four decimals, half the last digit, 0.00005), or until the next
// step count would not finish within `timeLimitSeconds` of the call's start
// (measured, and foreseen from the last step count's time: steps twice as
// many cost four times as much), or kAutoMaxSteps is reached. Then adds the
// Greeks at up to kAutoMaxGreekSteps steps, with their estimates; that part
// costs at most a control variate with Greeks at 1000 steps and its
// estimate, whatever the bound. Validates like Evaluate: invalid arguments
// give their code in greeks.errorCode, steps 0 and reached false. Returns
// greeks.errorCode.
int EvaluateAuto(const _argument_t &args, double priceTolerance, double timeLimitSeconds, _auto_result_t &result);

#endif
