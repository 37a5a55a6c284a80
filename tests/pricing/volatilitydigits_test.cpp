#include "argumentprinter.h"
#include "binomialcrr.h"
#include "blackscholes.h"
#include "quantlibreference.h"
#include "testoptions.h"
#include "volatilitydigits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

// The implied volatility to the digits shown: found and checked, unknowable,
// or failed.

namespace {

constexpr int kShownDecimals = 4;

double PriceAt(const _argument_t &args, double vol)
{
    _argument_t priced = args;
    priced.vol = vol;
    priced.skipRhoVega = 1;
    _greeks_t result;
    CBinomialCRR().Evaluate(priced, result);
    EXPECT_EQ(result.errorCode, 0) << priced;
    return result.price;
}

struct TargetCase {
    const char *what;
    int callPut;
    int euroAmer;
    double strike;
    int days;
    double rate;
    double divRate;
    double targetPrice;  // as a user types it: four decimals
    int steps;
};

// Underlying 100. Cheap and dear options, a week to five years, European
// against the closed form and American against the model at their steps.
// For the first two, a search that stopped at a fixed price tolerance of
// 0.001 showed 34.3696 % and 19.9947 %.
//                                                 X      days  r      q      target    steps
const TargetCase kTargetCases[] = {
    {"cheap European put", kPut, kEuropean, 60.0, 90, 0.03, 0.0, 0.0054, 20},
    {"at-the-money European call", kCall, kEuropean, 100.0, 30, 0.05, 0.0, 2.4934, 20},
    {"dear European put", kPut, kEuropean, 150.0, 365, 0.02, 0.01, 49.1234, 20},
    {"week-long European call", kCall, kEuropean, 103.0, 7, 0.01, 0.0, 0.3127, 20},
    {"five-year European call", kCall, kEuropean, 120.0, 1825, 0.04, 0.02, 15.6789, 20},
    {"far out-of-the-money European call", kCall, kEuropean, 180.0, 91, 0.02, 0.0, 0.0001, 20},
    {"American put at the window's start", kPut, kAmerican, 110.0, 60, 0.025, 0.01, 11.4040, 20},
    {"cheap American put", kPut, kAmerican, 70.0, 91, 0.05, 0.0, 0.0321, 200},
    {"dear American put", kPut, kAmerican, 130.0, 365, 0.05, 0.0, 31.2345, 100},
    {"long American call with dividends", kCall, kAmerican, 100.0, 1095, 0.03, 0.07, 9.0650, 1000},
};

TEST(VolatilityToDigits, FoundVolatilityRepricesAndMatchesTheClosedFormsInverse)
{
    for (const TargetCase &c : kTargetCases) {
        _argument_t args = MakeOption(c.callPut, c.euroAmer, 100.0, c.strike, c.days / kDaysPerYear, c.rate, c.divRate,
                                      0.2, c.steps);
        args.targetPrice = c.targetPrice;
        const std::string what = std::string(c.what) + ": " + Describe(args);
        _volatility_digits_t found;
        ASSERT_EQ(SolveVolatilityToDigits(args, kShownDecimals, found), kVolatilityFound) << what;
        EXPECT_EQ(found.errorCode, 0) << what;

        // The shown figure is the middle of the checked cell, on the grid of
        // the last digit, and the model's prices at the cell's ends bracket
        // the target.
        const double cell = 1e-6;
        EXPECT_NEAR(found.upper - found.lower, cell, 1e-12) << what;
        EXPECT_NEAR(0.5 * (found.lower + found.upper), found.volatility, 1e-12) << what;
        EXPECT_NEAR(found.volatility * 1e6, std::round(found.volatility * 1e6), 1e-6) << what;
        EXPECT_LE(PriceAt(args, found.lower), c.targetPrice) << what;
        EXPECT_GE(PriceAt(args, found.upper), c.targetPrice) << what;

        if (c.euroAmer == kEuropean) {
            const double inverse = QuantLibEuropeanImpliedVolatility(args, c.targetPrice);
            EXPECT_GE(inverse, found.lower) << what << ": QuantLib's inverse " << inverse;
            EXPECT_LE(inverse, found.upper) << what << ": QuantLib's inverse " << inverse;
        }
    }
}

TEST(VolatilityToDigits, CheapPutAndAtTheMoneyCallShowTheRightDigits)
{
    _argument_t cheapPut = MakeOption(kPut, kEuropean, 100.0, 60.0, 90 / kDaysPerYear, 0.03, 0.0, 0.2, 20);
    cheapPut.targetPrice = 0.0054;
    _volatility_digits_t found;
    SolveVolatilityToDigits(cheapPut, kShownDecimals, found);
    EXPECT_NEAR(found.volatility * kPercent, 34.9730, 1e-9);

    _argument_t call = MakeOption(kCall, kEuropean, 100.0, 100.0, 30 / kDaysPerYear, 0.05, 0.0, 0.2, 20);
    call.targetPrice = 2.4934;
    SolveVolatilityToDigits(call, kShownDecimals, found);
    EXPECT_NEAR(found.volatility * kPercent, 20.0002, 1e-9);

    // Fewer decimals: the same search on a coarser grid.
    SolveVolatilityToDigits(call, 1, found);
    EXPECT_NEAR(found.volatility * kPercent, 20.0, 1e-9);
}

// Where the price does not move with the volatility no digit is known: a
// deep in-the-money American put worth its payoff at any volatility up to
// some level, and a European call so deep in the money that its value is
// the discounted forward's. The range given holds volatilities that
// reproduce the target.
TEST(VolatilityToDigits, FlatPriceGivesARangeInsteadOfDigits)
{
    _argument_t exercised = MakeOption(kPut, kAmerican, 100.0, 200.0, 60 / kDaysPerYear, 0.05, 0.0, 0.2, 20);
    exercised.targetPrice = 100.0;
    _argument_t forward = MakeOption(kCall, kEuropean, 100.0, 50.0, 30 / kDaysPerYear, 0.05, 0.0, 0.2, 20);
    forward.targetPrice = PriceAt(forward, 0.2);
    for (const _argument_t &args : {exercised, forward}) {
        _volatility_digits_t result;
        EXPECT_EQ(SolveVolatilityToDigits(args, kShownDecimals, result), kVolatilityUndetermined) << args;
        EXPECT_EQ(result.volatility, 0.0) << args;
        EXPECT_LT(result.lower, result.upper) << args;
        EXPECT_GT(result.upper - result.lower, 0.01) << args;
        for (double vol : {result.lower, std::sqrt(result.lower * result.upper), result.upper})
            EXPECT_NEAR(PriceAt(args, vol), args.targetPrice, 1e-9) << args << " at " << vol;
    }
}

// Targets out of reach (below the value at no volatility, above the
// underlying for a call), options at expiry and records the model refuses
// fail, each with its code.
TEST(VolatilityToDigits, UnreachableTargetsAndInvalidRecordsFail)
{
    struct FailCase {
        const char *what;
        _argument_t args;
        int code;
    };
    _argument_t belowForward = MakeOption(kCall, kEuropean, 100.0, 10.0, 30 / kDaysPerYear, 0.05, 0.0, 0.2, 20);
    belowForward.targetPrice = 90.041;  // the discounted forward is 90.0411
    _argument_t aboveUnderlying = MakeOption(kCall, kAmerican, 100.0, 100.0, 30 / kDaysPerYear, 0.05, 0.0, 0.2, 20);
    aboveUnderlying.targetPrice = 1000.0;
    _argument_t noUnderlying = belowForward;
    noUnderlying.underlying = 0.0;
    _argument_t noSteps = aboveUnderlying;
    noSteps.steps = 0;
    _argument_t expired = MakeOption(kCall, kEuropean, 100.0, 100.0, 0.0, 0.02, 0.01, 0.3, 20);
    expired.targetPrice = 3.0;
    _argument_t expiredAmerican = expired;
    expiredAmerican.euroAmer = kAmerican;
    const FailCase cases[] = {
        {"below the value at no volatility", belowForward, kErrorPriceBelowBound},
        {"above the underlying", aboveUnderlying, kErrorPriceAboveBound},
        {"at expiry", expired, kErrorImpliedVolAtExpiry},
        {"American at expiry", expiredAmerican, kErrorImpliedVolAtExpiry},
        {"no underlying", noUnderlying, kErrorUnderlying},
        {"no steps", noSteps, kErrorSteps},
    };
    for (const FailCase &c : cases) {
        _volatility_digits_t result;
        EXPECT_EQ(SolveVolatilityToDigits(c.args, kShownDecimals, result), kVolatilityFailed) << c.what;
        EXPECT_EQ(result.errorCode, c.code) << c.what;
        EXPECT_EQ(result.volatility, 0.0) << c.what;
        // The search on the exercise boundary reads no step count.
        if (c.code != kErrorSteps) {
            EXPECT_EQ(SolveVolatilityOnBoundary(c.args, kShownDecimals, result), kVolatilityFailed) << c.what;
            EXPECT_EQ(result.errorCode, c.code) << c.what;
        }
    }
    _volatility_digits_t result;
    EXPECT_EQ(SolveVolatilityToDigits(belowForward, 9, result), kVolatilityFailed);
}

// On the exercise boundary, a put deep in the money (S 100, X 140, 90 days,
// r 5 %, q 0): its exercise value, 40, is what every volatility up to
// 39.72 % gives, a range (QuantLib's high-precision engine leaves the
// exercise value at 39.7204 %); a hundredth of a cent more has one
// volatility, 39.8639 % (QuantLib's engine prices 40.0001 at 39.863918 %);
// below the exercise value no volatility reaches.
TEST(VolatilityToDigits, OnTheBoundaryRangesAtTheExerciseValue)
{
    _argument_t put = MakeOption(kPut, kAmerican, 100.0, 140.0, 90 / kDaysPerYear, 0.05, 0.0, 0.3, 0);
    _volatility_digits_t result;
    put.targetPrice = 40.0;
    EXPECT_EQ(SolveVolatilityOnBoundary(put, kShownDecimals, result), kVolatilityUndetermined);
    EXPECT_EQ(result.lower, kLeastVolatility);
    EXPECT_NEAR(result.upper, 0.397204, 1e-5);

    put.targetPrice = 40.0001;
    EXPECT_EQ(SolveVolatilityOnBoundary(put, kShownDecimals, result), kVolatilityFound);
    EXPECT_NEAR(result.volatility, 0.398639, 1.5e-6);
    EXPECT_LE(result.lower, result.volatility);
    EXPECT_GE(result.upper, result.volatility);

    put.targetPrice = 39.9999;
    EXPECT_EQ(SolveVolatilityOnBoundary(put, kShownDecimals, result), kVolatilityFailed);
    EXPECT_EQ(result.errorCode, kErrorPriceBelowBound);
}

} // namespace
