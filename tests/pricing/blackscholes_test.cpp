#include "argumentprinter.h"
#include "blackscholes.h"
#include "quantlibreference.h"
#include "resultchecks.h"
#include "testoptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>

namespace {

// A European option: the closed form ignores the exercise style and steps.
_argument_t Option(int callPut, double s, double x, double time, double r, double q, double vol)
{
    return MakeOption(callPut, kEuropean, s, x, time, r, q, vol);
}

_greeks_t Evaluate(const _argument_t &args)
{
    _greeks_t result;
    CBlackScholes().Evaluate(args, result);
    return result;
}

// Every field of two results, exactly.
void ExpectSameResult(const _greeks_t &actual, const _greeks_t &expected, const std::string &what)
{
    ExpectSameSixFields(actual, expected, what);
    EXPECT_EQ(actual.impVol, expected.impVol) << what;
    EXPECT_EQ(actual.errorCode, expected.errorCode) << what;
}

// The textbook at-the-money option, S = X = 100, T = 1, r = 5 %, q = 0,
// vol = 20 %; theta per day, rho and vega per percentage point.
TEST(BlackScholes, WorkedFigures)
{
    const _greeks_t call = Evaluate(Option(kCall, 100.0, 100.0, 1.0, 0.05, 0.0, 0.2));
    EXPECT_EQ(call.errorCode, 0);
    EXPECT_NEAR(call.price, 10.4506, 5e-5);
    EXPECT_NEAR(call.delta, 0.6368, 5e-5);
    EXPECT_NEAR(call.gamma, 0.01876, 5e-6);
    EXPECT_NEAR(call.vega, 0.3752, 5e-5);
    EXPECT_NEAR(call.rho, 0.5323, 5e-5);
    EXPECT_NEAR(call.theta, -0.01757, 5e-6);
    EXPECT_EQ(call.impVol, 0.0);

    const _greeks_t put = Evaluate(Option(kPut, 100.0, 100.0, 1.0, 0.05, 0.0, 0.2));
    EXPECT_EQ(put.errorCode, 0);
    EXPECT_NEAR(put.price, 5.5735, 5e-5);
    EXPECT_NEAR(put.delta, -0.3632, 5e-5);
    EXPECT_NEAR(put.delta, call.delta - 1.0, 1e-15);  // Dq = 1 without dividends
    EXPECT_NEAR(call.price - put.price, 100.0 - 100.0 * std::exp(-0.05), 1e-12);
}

// QuantLib's analytic engine, independently written, over a grid of calls and
// puts; whole days make both sides see the same year fraction.
TEST(BlackScholes, MatchesQuantLibAnalyticEngineOnGrid)
{
    constexpr double kRelativeTolerance = 1e-9;
    const auto near = [&](double actual, double expected) {
        return std::fabs(actual - expected) <= kRelativeTolerance * std::max(1.0, std::fabs(expected));
    };
    for (int callPut : {kCall, kPut})
        for (double s : {60.0, 95.0, 100.0, 140.0})
            for (double days : {1.0, 30.0, 182.0, 1095.0})
                for (double r : {0.0, 0.035, 0.12})
                    for (double q : {0.0, 0.05})
                        for (double vol : {0.08, 0.3, 0.9}) {
                            const _argument_t args = Option(callPut, s, 100.0, days / kDaysPerYear, r, q, vol);
                            const _greeks_t ours = Evaluate(args);
                            const ReferenceGreeks ref = QuantLibEuropean(args);
                            const std::string what = Describe(args);
                            ASSERT_EQ(ours.errorCode, 0) << what;
                            EXPECT_PRED2(near, ours.price, ref.price) << what;
                            EXPECT_PRED2(near, ours.delta, ref.delta) << what;
                            EXPECT_PRED2(near, ours.gamma, ref.gamma) << what;
                            EXPECT_PRED2(near, ours.theta, ref.theta) << what;
                            EXPECT_PRED2(near, ours.rho, ref.rho) << what;
                            EXPECT_PRED2(near, ours.vega, ref.vega) << what;
                        }
}

// Call minus put is the forward value, also deep in and out of the money
// where each side comes from a different far tail of the error function.
TEST(BlackScholes, PutCallParity)
{
    for (double s : {1.0, 50.0, 100.0, 250.0, 1e4})
        for (double time : {1.0 / kDaysPerYear, 1.0, 10.0})
            for (double r : {0.0, 0.1})
                for (double q : {0.0, 0.08})
                    for (double vol : {0.05, 1.0}) {
                        const _argument_t callArgs = Option(kCall, s, 100.0, time, r, q, vol);
                        _argument_t putArgs = callArgs;
                        putArgs.callPut = kPut;
                        const _greeks_t call = Evaluate(callArgs);
                        const _greeks_t put = Evaluate(putArgs);
                        const double dq = std::exp(-q * time);
                        const double dr = std::exp(-r * time);
                        const std::string what = Describe(callArgs);
                        EXPECT_NEAR(call.price - put.price, s * dq - 100.0 * dr, 1e-12 * std::max(s, 100.0)) << what;
                        EXPECT_NEAR(call.delta - put.delta, dq, 1e-15) << what;
                        EXPECT_EQ(call.gamma, put.gamma) << what;
                        EXPECT_EQ(call.vega, put.vega) << what;
                    }
}

// A zero strike passes validation; the call is then the discounted
// underlying and the put worthless.
TEST(BlackScholes, ZeroStrike)
{
    for (double q : {0.0, 0.03}) {
        const _argument_t callArgs = Option(kCall, 80.0, 0.0, 0.5, 0.04, q, 0.25);
        _argument_t putArgs = callArgs;
        putArgs.callPut = kPut;
        const _greeks_t call = Evaluate(callArgs);
        const _greeks_t put = Evaluate(putArgs);
        const double dq = std::exp(-q * 0.5);
        EXPECT_EQ(call.errorCode, 0);
        EXPECT_DOUBLE_EQ(call.price, 80.0 * dq);
        EXPECT_DOUBLE_EQ(call.delta, dq);
        EXPECT_EQ(call.gamma, 0.0);
        EXPECT_EQ(call.vega, 0.0);
        EXPECT_EQ(put.errorCode, 0);
        EXPECT_EQ(put.price, 0.0);
        EXPECT_EQ(put.delta, 0.0);
    }
}

// At expiry the price is the exercise value; gamma and theta are 0, as the
// payoff is straight on either side of the strike, and at the strike delta
// is the mean of its slopes. A missing input still gives no number.
TEST(BlackScholes, ZeroTime)
{
    for (const ExpiryCase &c : kExpiryCases) {
        const _argument_t args = Option(c.callPut, c.s, 100.0, 0.0, 0.05, 0.02, 0.3);
        ExpectExpiryValue(Evaluate(args), c, Describe(args));
    }

    for (int callPut : {kCall, kPut}) {
        const _greeks_t atTheMoney = Evaluate(Option(callPut, 100.0, 100.0, 0.0, 0.05, 0.02, 0.3));
        EXPECT_EQ(atTheMoney.errorCode, 0);
        EXPECT_EQ(atTheMoney.price, 0.0);
        EXPECT_EQ(atTheMoney.delta, callPut == kCall ? 0.5 : -0.5);
        for (double field : {atTheMoney.gamma, atTheMoney.theta, atTheMoney.rho, atTheMoney.vega})
            EXPECT_EQ(field, 0.0);
    }
    const _greeks_t missing = Evaluate(Option(kCall, std::nan(""), 100.0, 0.0, 0.05, 0.02, 0.3));
    EXPECT_TRUE(std::isnan(missing.price));
    EXPECT_TRUE(std::isnan(missing.gamma));
}

TEST(BlackScholes, EvaluateClearsValidatesAndIgnoresTreeFields)
{
    const _argument_t base = Option(kPut, 95.0, 100.0, 0.75, 0.03, 0.01, 0.35);
    const _greeks_t expected = Evaluate(base);

    _argument_t invalid = base;
    invalid.callPut = 2;
    _greeks_t rejected{1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8};
    CBlackScholes().Evaluate(invalid, rejected);
    ExpectSameResult(rejected, _greeks_t{0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, kErrorCallPut}, "callPut 2");

    _argument_t treeFields = base;
    treeFields.euroAmer = 1;
    treeFields.steps = 0;
    treeFields.skipRhoVega = 1;
    _greeks_t result{1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 0.7, 8};
    CBlackScholes().Evaluate(treeFields, result);
    ExpectSameResult(result, expected, "American, no steps, skipRhoVega 1");
    EXPECT_NE(result.rho, 0.0);
    EXPECT_NE(result.vega, 0.0);
}

} // namespace
