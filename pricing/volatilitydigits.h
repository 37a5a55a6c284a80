#ifndef VELMORA_PRICING_VOLATILITYDIGITS_H
#define VELMORA_PRICING_VOLATILITYDIGITS_H

#include "records.h"

#include <cstdint>

// The implied volatility to the digits a caller shows, checked: for a
// European option against the closed form, for an American one against the
// binomial model's own control-variate price at args.steps steps (the price
// the same record shows in price mode). Plain C++; no state between calls.

// What the search can say about the volatility.
enum VelmoraVolatilityOutcome : std::int32_t {
    // `volatility` rounded to the requested decimals of percent is right: the
    // model's prices at the two ends of that last digit's cell, volatility
    // +- half a unit of it, lie on either side of the target, so a
    // volatility within the cell reproduces the target exactly.
    kVolatilityFound = 0,
    // The price hardly moves with the volatility: across the cell of the
    // last digit it changes by less than the price's own rounding, so no
    // digits can be known there. `lower` and `upper` hold the range of
    // volatilities whose prices lie within that rounding of the target (the
    // window can show it as a range, or as "below" or "above" where one end
    // is the search's limit). `volatility` is 0.
    kVolatilityUndetermined = 1,
    // No volatility between kLeastVolatility and kLargestVolatility
    // reproduces the target, or none can: errorCode says why.
    // kErrorPriceBelowBound: the target lies below the price at the least
    // volatility (for an American option at least its exercise value, for
    // a European one the discounted intrinsic value);
    // kErrorPriceAboveBound: above the price at the largest;
    // kErrorImpliedVolAtExpiry: the option is at expiry, where its value is
    // the payoff whatever the volatility; or an evaluation failed (its code;
    // a record that fails validation, say). `volatility`, `lower` and
    // `upper` are 0.
    kVolatilityFailed = 2,
};

// The search's limits, fractions per year (0.01 % and 10000 %).
constexpr double kLeastVolatility = 1e-4;
constexpr double kLargestVolatility = 100.0;

struct _volatility_digits_t {
    std::int32_t outcome = kVolatilityFailed;
    // The volatility, a fraction per year (0.3 for 30 %), already rounded to
    // the requested decimals of percent: shown as volatility * 100 with that
    // many decimals it is the checked figure. Only for kVolatilityFound.
    double volatility = 0.0;
    // The range the volatility is known to lie in, fractions per year: for
    // kVolatilityFound the cell of the last shown digit, for
    // kVolatilityUndetermined the range described there.
    double lower = 0.0;
    double upper = 0.0;
    // 0, or the first failing code: a validation code of the record, one of
    // the three codes above, or the code of an evaluation that failed on the
    // way (107 for a volatility at which the tree overflows, say).
    std::int32_t errorCode = 0;
    // Model evaluations made (each a closed form for a European option, four
    // trees of args.steps steps for an American one).
    std::int32_t evaluations = 0;
};

// Finds the volatility at which the model prices args.targetPrice, to
// `decimals` decimals of percent (4 for a figure shown as 12.3456 %; 0 to
// 8). Reads every field of the record as CBinomialCRR::Evaluate does except
// vol, which it searches, and tolerance, which it does not use: the search
// ends on the cell test above, not on a price tolerance. Returns the outcome.
// Cost: some 20 evaluations where the digits are found (more where a range
// is sought): for a European option about 3 microseconds; for an American
// one as many control-variate prices without Greeks at args.steps steps,
// measured on the window's start put at about 0.06 ms at 20 steps, 0.4 ms
// at 200 and 1.8 ms at 1000.
int SolveVolatilityToDigits(const _argument_t &args, int decimals, _volatility_digits_t &result);

// The same search on the exercise-boundary engine (boundarypricing.h) for
// an American option, the closed form for a European one: what Auto shows.
// args.steps is not read. The engine's price is a smooth function of the
// volatility, and exactly the exercise value wherever exercising at once is
// optimal: so at a target equal to the exercise value the outcome is
// kVolatilityUndetermined with the range [kLeastVolatility, the highest
// volatility that still gives the exercise value] (a put S 100, X 140,
// 90 days, r 5 %, q 0 at 40: up to 39.72 %), and just above it a found
// volatility (at 40.0001: 39.8640 %). Some 20 to 40 evaluations of the
// engine's price without rho and vega, about 3 to 8 ms.
int SolveVolatilityOnBoundary(const _argument_t &args, int decimals, _volatility_digits_t &result);

#endif
