#include "accuracy.h"
#include "binomialcrr.h"
#include "boundarypricing.h"
#include "model.h"
#include "treeplan.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace {

// The step counts below n whose spreads to n make the estimate, and what
// each spread is multiplied by to stand for the error at n under an error
// falling as 1/n: at n/2 the error is twice that at n, so the spread is one
// error; at 2n/3 half an error; at 3n/4 a third.
struct Coarser {
    int numerator;
    int denominator;
    double scale;
};
// The first is n/2, which Auto has at hand from its previous round.
constexpr Coarser kCoarser[] = {{1, 2, 1.0}, {2, 3, 2.0}, {3, 4, 3.0}};

// The largest scaled spread, times this, is the estimate: the binomial error
// swings with n around its 1/n trend, and a single spread can catch it at a
// swing's turn. Chosen on a generated table of 600 options (deep in and out
// of the money, 7 days to 5 years, 5 % to 100 % volatility, rates to 10 %,
// dividends to 6 %, 20 to 1000 steps) against QuantLib's fixed-point
// engine: it covered the price's error in 97.8 % of them, at a median of
// 2.5 times the error. Rho and vega, from bumped trees, take the same three
// spreads: on 300 such options that covered vega's error in 96.7 % and
// rho's in 93 % (the spread to n/2 alone, even tripled, 90 % and 89 %: the
// two step counts can agree by chance while both are off).
constexpr double kSafety = 2.0;

// The tree's rho and vega are held to the exercise-boundary engine's: their
// distance to it, so scaled, and that engine's own error at the setting it
// takes there (per percentage point), bound them.
constexpr double kYardstickSafety = 1.25;
constexpr double kYardstickError = 2e-5;

// Rounding alone: the tree's node values carry errors of this order of the
// prices they are made of, so no estimate is below it.
constexpr double kRoundingShare = 1e-10;

constexpr double kNotANumber = std::numeric_limits<double>::quiet_NaN();

_greeks_error_t Unknown()
{
    return {kNotANumber, kNotANumber, kNotANumber, kNotANumber, kNotANumber, kNotANumber};
}

std::int32_t CoarserSteps(std::int32_t steps, const Coarser &coarser)
{
    const std::int64_t scaled = static_cast<std::int64_t>(steps) * coarser.numerator / coarser.denominator;
    return static_cast<std::int32_t>(std::max<std::int64_t>(scaled, 1));
}

int ControlVariateAt(const _argument_t &args, std::int32_t steps, bool withRhoVega, _greeks_t &result)
{
    _argument_t copy = args;
    copy.steps = steps;
    if (!withRhoVega)
        copy.skipRhoVega = 1;
    return CBinomialCRR().CalculateControlVariate(copy, result);
}

// The estimate of `result` (at args.steps) from evaluations at fewer steps,
// with rho and vega unless args skips them; `half`, if given, is the one at
// n/2, already made.
_greeks_error_t Estimate(const _argument_t &args, const _greeks_t &result, const _greeks_t *half)
{
    const bool withRhoVega = args.skipRhoVega == 0;
    double spread[std::size(kGreekFields)] = {};
    for (const Coarser &coarser : kCoarser) {
        _greeks_t coarse;
        if (&coarser == &kCoarser[0] && half != nullptr) {
            coarse = *half;
        } else if (ControlVariateAt(args, CoarserSteps(args.steps, coarser), withRhoVega, coarse) != kErrorNone) {
            return Unknown();
        }
        for (std::size_t i = 0; i < std::size(kGreekFields); ++i) {
            const double difference = result.*kGreekFields[i] - coarse.*kGreekFields[i];
            spread[i] = std::max(spread[i], coarser.scale * std::fabs(difference));
        }
    }
    _greeks_error_t error;
    for (std::size_t i = 0; i < std::size(kGreekFields); ++i)
        error.*kGreekErrorFields[i] = kSafety * spread[i];
    const double rounding = kRoundingShare * (args.underlying + args.strike + std::fabs(result.price));
    error.price = std::max(error.price, rounding);
    if (!withRhoVega) {
        error.rho = error.vega = kNotANumber;
        return error;
    }
    // Near the exercise boundary and at a zero rate the tree's rho and vega
    // can be off by a bias that every step count shares, which no spread
    // reveals: the exercise-boundary engine's rho and vega bound it.
    double yardRho;
    double yardVega;
    if (RhoVegaYardstick(args, yardRho, yardVega) == kErrorNone) {
        error.rho = std::max(error.rho, kYardstickSafety * std::fabs(result.rho - yardRho) + kYardstickError);
        error.vega = std::max(error.vega, kYardstickSafety * std::fabs(result.vega - yardVega) + kYardstickError);
    }
    return error;
}

_greeks_error_t Exact()
{
    return _greeks_error_t{};
}

} // namespace

int CalculateWithErrorEstimate(const _argument_t &args, _greeks_t &result, _greeks_error_t &error)
{
    const int code = CBinomialCRR().CalculateControlVariate(args, result);
    error = Unknown();
    if (code != kErrorNone)
        return code;
    error = ReachesTrees(args) ? Estimate(args, result, nullptr) : Exact();
    return code;
}

int EvaluateAuto(const _argument_t &args, double priceTolerance, double timeLimitSeconds, _auto_result_t &result)
{
    (void)timeLimitSeconds;
    result = _auto_result_t{};
    result.error = Unknown();
    _argument_t priced = args;
    priced.steps = kAutoFirstSteps;
    const int code = ValidateArguments(priced, kKindBinomial);
    if (code != kErrorNone) {
        result.greeks.errorCode = code;
        return code;
    }
    if (!ReachesTrees(priced)) {
        CBinomialCRR().Evaluate(priced, result.greeks);
        result.error = Exact();
        result.reached = result.greeks.errorCode == kErrorNone;
        return result.greeks.errorCode;
    }
    const int evaluated = CalculateOnBoundaryWithErrorEstimate(priced, result.greeks, result.error);
    result.reached = evaluated == kErrorNone && result.error.price <= priceTolerance;
    return evaluated;
}
