#include "argumentprinter.h"
#include "binomialcrr.h"
#include "blackscholes.h"
#include "quantlibreference.h"
#include "resultchecks.h"
#include "tablestride.h"
#include "testoptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <initializer_list>
#include <string>

namespace {

// The worked American put, at the window's start values.
_argument_t WorkedPut()
{
    return StartOption(kPut, kAmerican);
}

_greeks_t Tree(const _argument_t &args)
{
    _greeks_t result;
    CBinomialCRR().Calculate(args, result);
    return result;
}

_greeks_t Averaged(const _argument_t &args)
{
    _greeks_t result;
    CBinomialCRR().CalculateAveraged(args, result);
    return result;
}

_greeks_t ControlVariate(const _argument_t &args)
{
    _greeks_t result;
    CBinomialCRR().CalculateControlVariate(args, result);
    return result;
}

_greeks_t ClosedForm(const _argument_t &args)
{
    _greeks_t result;
    CBlackScholes().Evaluate(args, result);
    return result;
}

_greeks_t Evaluate(const _argument_t &args)
{
    _greeks_t result;
    CBinomialCRR().Evaluate(args, result);
    return result;
}

// The European value of a node m steps before expiry whose price is
// `nodePrice`, as the discounted expectation over the binomial distribution.
// This sums the paths directly, without any backward induction.
double BinomialExpectation(const _argument_t &args, int n, int m, double nodePrice)
{
    const double dt = args.time / n;
    const double u = std::exp(args.vol * std::sqrt(dt));
    const double d = 1.0 / u;
    const double p = (std::exp((args.rate - args.divRate) * dt) - d) / (u - d);
    const double sign = args.callPut == kCall ? 1.0 : -1.0;
    long double sum = 0.0L;
    long double weight = std::pow(static_cast<long double>(p), m);  // C(m, 0) p^m
    for (int downs = 0; downs <= m; ++downs) {
        const double price = nodePrice * std::pow(u, m - 2 * downs);
        sum += weight * std::max(sign * (price - args.strike), 0.0);
        weight = weight * (m - downs) / (downs + 1) * (1.0L - p) / p;
    }
    return static_cast<double>(std::pow(static_cast<long double>(std::exp(-args.rate * dt)), m) * sum);
}

TEST(BinomialTree, FewerThanThreeStepsBuildTheThreeStepTree)
{
    for (const _argument_t &base : {WorkedPut(), MakeOption(kCall, kEuropean, 90.0, 100.0, 0.5, 0.03, 0.02, 0.4, 3)}) {
        _argument_t args = base;
        args.steps = 3;
        const _greeks_t three = Tree(args);
        for (int steps : {INT_MIN, -1, 0, 1, 2}) {
            args.steps = steps;
            const _greeks_t tree = Tree(args);
            const std::string what = Describe(args);
            EXPECT_EQ(tree.price, three.price) << what;
            EXPECT_EQ(tree.delta, three.delta) << what;
            EXPECT_EQ(tree.gamma, three.gamma) << what;
            EXPECT_EQ(tree.theta, three.theta) << what;
            EXPECT_EQ(tree.errorCode, 0) << what;
        }

        // Averaging with one and two steps averages two equal three-step trees.
        args.skipRhoVega = 1;
        for (int steps : {1, 2}) {
            args.steps = steps;
            const _greeks_t averaged = Averaged(args);
            const std::string what = Describe(args);
            EXPECT_EQ(averaged.price, three.price) << what;
            EXPECT_EQ(averaged.delta, three.delta) << what;
            EXPECT_EQ(averaged.gamma, three.gamma) << what;
            EXPECT_EQ(averaged.theta, three.theta / kDaysPerYear) << what;
        }
    }
}

// Every value the extended tree reports, against direct sums over paths:
// today's three nodes for price, delta and gamma, and the middle nodes two
// steps before and after today for theta.
TEST(BinomialTree, EuropeanTreeMatchesPathSums)
{
    for (int callPut : {kCall, kPut})
        for (int n : {3, 10, 25, 64}) {
            const _argument_t args = MakeOption(callPut, kEuropean, 97.0, 100.0, 0.8, 0.04, 0.015, 0.35, n);
            const double dt = args.time / n;
            const double u = std::exp(args.vol * std::sqrt(dt));
            const double s = args.underlying;
            const double up = s * u * u;
            const double down = s / (u * u);
            const double valueUp = BinomialExpectation(args, n, n, up);
            const double valueMiddle = BinomialExpectation(args, n, n, s);
            const double valueDown = BinomialExpectation(args, n, n, down);
            const double valueBefore = BinomialExpectation(args, n, n + 2, s);
            const double valueAfter = BinomialExpectation(args, n, n - 2, s);

            const _greeks_t tree = Tree(args);
            const std::string what = Describe(args);
            constexpr double kTolerance = 1e-11;
            EXPECT_EQ(tree.errorCode, 0) << what;
            EXPECT_NEAR(tree.price, valueMiddle, kTolerance) << what;
            EXPECT_NEAR(tree.delta, (valueUp - valueDown) / (up - down), kTolerance) << what;
            EXPECT_NEAR(tree.gamma,
                        ((valueUp - valueMiddle) / (up - s) - (valueMiddle - valueDown) / (s - down)) / (s * (u - 1.0 / u)),
                        kTolerance)
                << what;
            EXPECT_NEAR(tree.theta, (valueAfter - valueBefore) / (4.0 * dt), 1e-9) << what;
        }
}

// CRR values converge like 1/n; the bounds are in units of the price spread
// X*vol*sqrt(T) per step, with a margin of about two over the worst of this
// grid, so a wrong level or probability fails by far.
TEST(BinomialTree, EuropeanTreeConvergesToClosedForm)
{
    for (int callPut : {kCall, kPut})
        for (double s : {80.0, 100.0, 125.0})
            for (double vol : {0.15, 0.6})
                for (int n : {50, 200, 800}) {
                    const _argument_t args = MakeOption(callPut, kEuropean, s, 100.0, 0.75, 0.04, 0.02, vol, n);
                    const _greeks_t tree = Tree(args);
                    const _greeks_t exact = ClosedForm(args);
                    const double unit = args.strike * vol * std::sqrt(args.time) / n;
                    const std::string what = Describe(args);
                    EXPECT_NEAR(tree.price, exact.price, 0.2 * unit) << what;
                    EXPECT_NEAR(tree.delta, exact.delta, 0.025 * unit) << what;
                    EXPECT_NEAR(tree.gamma, exact.gamma, 0.002 * unit) << what;
                    EXPECT_NEAR(tree.theta, exact.theta * kDaysPerYear, 0.15 * unit) << what;
                }
}

// Without dividends an American call is never exercised early: the American
// and European trees agree bit for bit and the control variate returns the
// closed form itself, rho and vega included.
TEST(ControlVariate, AmericanCallWithoutDividendsIsTheClosedForm)
{
    for (double s : {80.0, 100.0, 130.0})
        for (double time : {30.0 / kDaysPerYear, 1.0})
            for (double vol : {0.2, 0.5})
                for (int steps : {20, 51}) {
                    const _argument_t args = MakeOption(kCall, kAmerican, s, 100.0, time, 0.05, 0.0, vol, steps);
                    const _greeks_t result = ControlVariate(args);
                    const std::string what = Describe(args);
                    ExpectSameSixFields(result, ClosedForm(args), what);
                    EXPECT_EQ(result.impVol, 0.0) << what;
                    EXPECT_EQ(result.errorCode, 0) << what;
                }
}

// A control-variate evaluation builds its American trees ahead, side by
// side, and its European trees from sums; the averaged trees asked for one
// at a time give the same numbers, so the evaluation equals its parts
// combined field by field. Cases with a real early-exercise premium: a
// negligible one may count as none.
TEST(ControlVariate, EqualsItsPartsBuiltOneAtATime)
{
    struct Case {
        int callPut;
        double s;
        double q;
        int steps;
        int skipRhoVega;
    };
    // Columns: call or put, underlying (strike 100), dividend rate, steps,
    // skipRhoVega.
    const Case cases[] = {
        {kPut, 90.0, 0.0, 3, 0},    {kPut, 100.0, 0.01, 21, 0}, {kPut, 95.0, 0.0, 200, 0},
        {kPut, 105.0, 0.02, 257, 1}, {kCall, 120.0, 0.1, 120, 0}, {kPut, 100.0, 0.01, 700, 0},
    };
    for (const Case &c : cases) {
        _argument_t args = MakeOption(c.callPut, kAmerican, c.s, 100.0, 0.5, 0.06, c.q, 0.35, c.steps);
        args.skipRhoVega = c.skipRhoVega;
        _argument_t european = args;
        european.euroAmer = kEuropean;
        const _greeks_t american = Averaged(args);
        const _greeks_t europeanTrees = Averaged(european);
        const _greeks_t exact = ClosedForm(european);
        const _greeks_t result = ControlVariate(args);
        const std::string what = Describe(args);
        ASSERT_GT(american.price - europeanTrees.price, 1e-6) << what;
        EXPECT_EQ(result.price, (american.price - europeanTrees.price) + exact.price) << what;
        EXPECT_EQ(result.delta, (american.delta - europeanTrees.delta) + exact.delta) << what;
        EXPECT_EQ(result.gamma, (american.gamma - europeanTrees.gamma) + exact.gamma) << what;
        EXPECT_EQ(result.theta, (american.theta - europeanTrees.theta) + exact.theta) << what;
        EXPECT_EQ(result.rho, (american.rho - europeanTrees.rho) + exact.rho) << what;
        EXPECT_EQ(result.vega, (american.vega - europeanTrees.vega) + exact.vega) << what;
        EXPECT_EQ(result.errorCode, 0) << what;
    }
}

TEST(ControlVariate, EuropeanOptionIsTheClosedForm)
{
    _argument_t args = WorkedPut();
    args.euroAmer = kEuropean;
    _greeks_t result{1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8};
    EXPECT_EQ(CBinomialCRR().CalculateControlVariate(args, result), 0);
    ExpectSameSixFields(result, ClosedForm(args), Describe(args));
    EXPECT_EQ(result.impVol, 0.0);

    // The European branch validates with the closed form's rules.
    args.callPut = 2;
    EXPECT_EQ(CBinomialCRR().CalculateControlVariate(args, result), kErrorCallPut);
    EXPECT_EQ(result.price, 0.0);
}

// At 20 steps. QuantLib's fixed-point American engine gives 11.3983,
// -0.7636, rho -0.1019 and vega 0.1242 (by central differences): the vega
// of 20 steps is right to its four decimals, the rho not quite (the tree's
// own error at 20 steps; at 1000 steps it is -0.1018).
TEST(ControlVariate, WorkedAmericanPut)
{
    const _greeks_t result = Evaluate(WorkedPut());
    EXPECT_EQ(result.errorCode, 0);
    EXPECT_NEAR(result.price, 11.404, 5e-4);
    EXPECT_NEAR(result.delta, -0.7638, 5e-5);
    EXPECT_NEAR(result.rho, -0.1009, 5e-5);
    EXPECT_NEAR(result.vega, 0.1242, 5e-5);
    EXPECT_EQ(result.impVol, 0.0);

    _argument_t european = WorkedPut();
    european.euroAmer = kEuropean;
    const double europeanPrice = ClosedForm(european).price;
    EXPECT_NEAR(europeanPrice, 11.342, 5e-4);
    EXPECT_GT(result.price, europeanPrice);
}

// QuantLib's Leisen-Reimer engine at 1001 steps is the converged reference
// (its own error, below 5e-4 here, is in the margin). The corrected CRR value
// still converges like 1/n in units of X*vol*sqrt(T); 0.1 of that unit is
// about twice the worst error measured on this grid at 25 and 100 steps.
TEST(ControlVariate, AmericanPricesMatchConvergedQuantLib)
{
    constexpr double kReferenceError = 5e-4;
    constexpr int kReferenceSteps = 1001;
    std::size_t index = 0;
    for (int callPut : {kCall, kPut})
        for (double s : {80.0, 100.0, 120.0})
            for (double days : {30.0, 182.0, 730.0})
                for (double q : {0.0, 0.04})
                    for (double vol : {0.15, 0.45}) {
                        if (!TakesCase(index++))
                            continue;
                        _argument_t args = MakeOption(callPut, kAmerican, s, 100.0, days / kDaysPerYear, 0.06, q, vol, 0);
                        args.skipRhoVega = 1;
                        const double reference = QuantLibAmericanLeisenReimer(args, kReferenceSteps);
                        const double europeanPrice = ClosedForm(args).price;
                        for (int steps : {25, 100}) {
                            args.steps = steps;
                            const _greeks_t result = ControlVariate(args);
                            const double unit = args.strike * vol * std::sqrt(args.time) / steps;
                            const std::string what = Describe(args);
                            EXPECT_EQ(result.errorCode, 0) << what;
                            EXPECT_NEAR(result.price, reference, 0.1 * unit + kReferenceError) << what;
                            EXPECT_GE(result.price, europeanPrice) << what;
                        }
                    }
}

// skipRhoVega 1 removes the trees' share of rho and vega; the closed form's
// rho and vega remain, and the other fields do not change.
TEST(ControlVariate, SkipRhoVega)
{
    const _argument_t bumped = WorkedPut();
    _argument_t skipped = bumped;
    skipped.skipRhoVega = 1;
    _argument_t european = bumped;
    european.euroAmer = kEuropean;

    const _greeks_t full = ControlVariate(bumped);
    const _greeks_t result = ControlVariate(skipped);
    const _greeks_t exact = ClosedForm(european);
    EXPECT_EQ(result.errorCode, 0);
    EXPECT_EQ(result.rho, exact.rho);
    EXPECT_EQ(result.vega, exact.vega);
    EXPECT_EQ(result.price, full.price);
    EXPECT_EQ(result.delta, full.delta);
    EXPECT_EQ(result.gamma, full.gamma);
    EXPECT_EQ(result.theta, full.theta);

    const _greeks_t averaged = Averaged(skipped);
    EXPECT_EQ(averaged.rho, 0.0);
    EXPECT_EQ(averaged.vega, 0.0);
}

TEST(BinomialModel, EvaluateValidatesWithTheTreeRules)
{
    struct Case {
        const char *what;
        void (*change)(_argument_t &args);
        int expected;
    };
    // Columns: description, change to the worked put, expected code.
    const Case cases[] = {
        {"steps 0", [](_argument_t &a) { a.steps = 0; }, kErrorSteps},
        {"euroAmer 2", [](_argument_t &a) { a.euroAmer = 2; }, kErrorEuroAmer},
        {"vol 0", [](_argument_t &a) { a.vol = 0.0; }, kErrorVol},
        {"skipRhoVega 2", [](_argument_t &a) { a.skipRhoVega = 2; }, kErrorSkipRhoVega},
    };
    for (const Case &c : cases) {
        _argument_t args = WorkedPut();
        c.change(args);
        _greeks_t result{1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8};
        CBinomialCRR().Evaluate(args, result);
        EXPECT_EQ(result.errorCode, c.expected) << c.what;
        ExpectSameSixFields(result, _greeks_t{}, c.what);
        EXPECT_EQ(result.impVol, 0.0) << c.what;
    }
}

// With 20 steps over a year, u^22 = exp(vol * 4.92); at vol 200 that is
// exp(984), far beyond the largest double, while vol 140 stays below it.
TEST(BinomialTree, OverflowingExpiryLevelReports107AndTravelsUp)
{
    _argument_t args = MakeOption(kPut, kAmerican, 100.0, 100.0, 1.0, 0.05, 0.0, 200.0, 20);
    _greeks_t tree;
    EXPECT_EQ(CBinomialCRR().Calculate(args, tree), kErrorVol);
    EXPECT_EQ(tree.errorCode, kErrorVol);
    EXPECT_EQ(Averaged(args).errorCode, kErrorVol);
    _greeks_t result;
    EXPECT_EQ(CBinomialCRR().CalculateControlVariate(args, result), kErrorVol);
    EXPECT_EQ(result.errorCode, kErrorVol);
    EXPECT_EQ(Evaluate(args).errorCode, kErrorVol);

    args.vol = 140.0;
    EXPECT_EQ(CBinomialCRR().Calculate(args, tree), 0);
    EXPECT_EQ(ControlVariate(args).errorCode, 0);
}

TEST(BinomialTree, StaleErrorIndicatorIsNotMistakenForOverflow)
{
    errno = ERANGE;
    _greeks_t tree;
    EXPECT_EQ(CBinomialCRR().Calculate(WorkedPut(), tree), 0);
    EXPECT_EQ(tree.errorCode, 0);
}

// A zero rate makes the relative rate bump vanish; rho then comes from a
// one-sided difference and must be finite and continuous in the rate.
TEST(BumpGreeks, RhoAtZeroRate)
{
    _argument_t args = WorkedPut();
    args.rate = 0.0;
    const _greeks_t atZero = Evaluate(args);
    EXPECT_EQ(atZero.errorCode, 0);
    ASSERT_TRUE(std::isfinite(atZero.rho));
    args.rate = 1e-4;
    EXPECT_NEAR(atZero.rho, Evaluate(args).rho, 1e-4);

    // Bumping the closed form reproduces its analytic rho.
    args.rate = 0.0;
    args.euroAmer = kEuropean;
    _greeks_t bumped;
    EXPECT_EQ(BumpGreeks(args, bumped, CBlackScholes()), 0);
    const double analytic = ClosedForm(args).rho;
    EXPECT_NEAR(bumped.rho, analytic, 1e-4 * std::fabs(analytic));
}

// At expiry an American option is worth its exercise value, as the closed
// form gives it; its own 0/0 gamma and theta are left as they are.
TEST(ControlVariate, AmericanOptionAtZeroTime)
{
    for (const ExpiryCase &c : kExpiryCases) {
        const _argument_t args = MakeOption(c.callPut, kAmerican, c.s, 100.0, 0.0, 0.05, 0.02, 0.3, 20);
        const std::string what = Describe(args);
        for (const _greeks_t &result : {ControlVariate(args), Evaluate(args)})
            ExpectExpiryValue(result, c, what);
    }
}

// Step counts whose node storage is refused: INT_MAX (whose steps + 1 must
// not overflow either) and 2e8, whose 1.6 GB per array a machine with
// overcommit might grant. The failure must reach every caller.
TEST(BinomialTree, UnobtainableNodeStorageReports200AndTravelsUp)
{
    for (int steps : {INT_MAX, INT_MAX - 1, 200000000}) {
        _argument_t args = WorkedPut();
        args.steps = steps;
        const std::string what = Describe(args);

        _greeks_t tree{1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 0};
        EXPECT_EQ(CBinomialCRR().Calculate(args, tree), kErrorNoMemory) << what;
        EXPECT_EQ(tree.errorCode, kErrorNoMemory) << what;
        EXPECT_EQ(tree.price, 1.0) << what << ": the result stays untouched";

        EXPECT_EQ(Averaged(args).errorCode, kErrorNoMemory) << what;
        _greeks_t result;
        EXPECT_EQ(CBinomialCRR().CalculateControlVariate(args, result), kErrorNoMemory) << what;
        EXPECT_EQ(result.errorCode, kErrorNoMemory) << what;
        EXPECT_EQ(Evaluate(args).errorCode, kErrorNoMemory) << what;

        args.targetPrice = 11.404;
        args.tolerance = 0.001;
        _greeks_t search;
        EXPECT_EQ(CBinomialCRR().ImpliedVolatility(args, search), kErrorImpliedVol) << what;
        EXPECT_EQ(search.errorCode, kErrorNoMemory) << what;
    }
}

} // namespace
