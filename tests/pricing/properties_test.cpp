// Properties that every option must satisfy, checked over options drawn from
// a seeded generator so that a failure can be replayed; each failure prints
// the whole record.
#include "argumentprinter.h"
#include "binomialcrr.h"
#include "blackscholes.h"
#include "testoptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace {

constexpr unsigned kSeed = 20240611u;
constexpr double kSearchTolerance = 0.001;

double Uniform(std::mt19937 &rng, double lo, double hi)
{
    return std::uniform_real_distribution<double>(lo, hi)(rng);
}

// Options a user could enter: a week to two years, strikes within about 40 %
// of the underlying, positive rates so that the relative rate bump is not 0.
_argument_t RandomOption(std::mt19937 &rng, int euroAmer)
{
    _argument_t a;
    a.callPut = std::uniform_int_distribution<int>(kCall, kPut)(rng);
    a.euroAmer = euroAmer;
    a.underlying = std::exp(Uniform(rng, std::log(20.0), std::log(500.0)));
    a.strike = a.underlying * std::exp(Uniform(rng, -0.4, 0.4));
    a.time = Uniform(rng, 7.0, 730.0) / kDaysPerYear;
    a.rate = Uniform(rng, 0.002, 0.08);
    a.divRate = Uniform(rng, 0.0, 0.06);
    a.vol = Uniform(rng, 0.1, 0.8);
    a.steps = std::uniform_int_distribution<int>(10, 60)(rng);
    a.tolerance = kSearchTolerance;
    return a;
}

// What the window and the portfolio show: the control-variate evaluation,
// validated first.
_greeks_t Evaluated(const _argument_t &args)
{
    _greeks_t result;
    CBinomialCRR().Evaluate(args, result);
    return result;
}

double PriceOf(const _argument_t &args)
{
    const _greeks_t result = Evaluated(args);
    EXPECT_EQ(result.errorCode, kErrorNone) << args;
    return result.price;
}

double DividendDiscount(const _argument_t &a) { return std::exp(-a.divRate * a.time); }
double RateDiscount(const _argument_t &a) { return std::exp(-a.rate * a.time); }

TEST(BlackScholesProperties, PutCallParity)
{
    std::mt19937 rng(kSeed);
    const CBlackScholes model;
    for (int i = 0; i < 500; ++i) {
        _argument_t call = RandomOption(rng, kEuropean);
        call.callPut = kCall;
        _argument_t put = call;
        put.callPut = kPut;
        _greeks_t c;
        _greeks_t p;
        model.Evaluate(call, c);
        model.Evaluate(put, p);
        ASSERT_EQ(c.errorCode, kErrorNone) << call;
        ASSERT_EQ(p.errorCode, kErrorNone) << put;

        const double forward = call.underlying * DividendDiscount(call) - call.strike * RateDiscount(call);
        const double scale = call.underlying + call.strike;
        EXPECT_NEAR(c.price - p.price, forward, 1e-10 * scale) << call;
        EXPECT_NEAR(c.delta - p.delta, DividendDiscount(call), 1e-12) << call;
        EXPECT_NEAR(c.gamma, p.gamma, 1e-14) << call;
        EXPECT_NEAR(c.vega, p.vega, 1e-12 * scale) << call;
        // d(C - P)/dr and -d(C - P)/dT of the forward, in the engine's units.
        EXPECT_NEAR(c.rho - p.rho, call.strike * call.time * RateDiscount(call) / kPercent, 1e-10 * scale) << call;
        const double forwardTheta =
            (call.divRate * call.underlying * DividendDiscount(call) - call.rate * call.strike * RateDiscount(call)) /
            kDaysPerYear;
        EXPECT_NEAR(c.theta - p.theta, forwardTheta, 1e-10 * scale) << call;
    }
}

// The same trees with and without early exercise: exercise can only add value
// at every node, so the correction A - E is never negative.
TEST(ControlVariateProperties, AmericanNeverBelowEuropean)
{
    std::mt19937 rng(kSeed);
    for (int i = 0; i < 100; ++i) {
        const _argument_t american = RandomOption(rng, kAmerican);
        _argument_t european = american;
        european.euroAmer = kEuropean;
        const double americanPrice = PriceOf(american);
        const double europeanPrice = PriceOf(european);
        EXPECT_GE(americanPrice, europeanPrice - 1e-12 * american.underlying) << american;
    }
}

struct MonotonicityCase {
    const char *name;
    double _argument_t::*input;
    double from;  // multiple of the generated value
    double to;
};

// Prices along a sweep of one input, which must not fall from one point to
// the next by more than `slack` (the tree's own noise for American options).
void ExpectCallNonDecreasing(const MonotonicityCase &sweep, int euroAmer, double slack)
{
    constexpr int kCases = 20;
    constexpr int kPoints = 41;
    std::mt19937 rng(kSeed);
    for (int i = 0; i < kCases; ++i) {
        _argument_t args = RandomOption(rng, euroAmer);
        args.callPut = kCall;
        const double base = args.*sweep.input;
        double previous = -1.0;
        for (int k = 0; k < kPoints; ++k) {
            args.*sweep.input = base * (sweep.from + (sweep.to - sweep.from) * k / (kPoints - 1));
            const double price = PriceOf(args);
            EXPECT_GE(price, previous - slack * args.underlying) << sweep.name << " sweep at " << args;
            previous = price;
        }
    }
}

const MonotonicityCase kMonotonicityCases[] = {
    //  name          input                     from  to   (multiples of the generated value)
    {"underlying", &_argument_t::underlying, 0.5, 2.0},
    {"volatility", &_argument_t::vol, 0.2, 3.0},
};

TEST(PriceMonotonicity, CallNonDecreasingInUnderlyingAndVolatility)
{
    for (const MonotonicityCase &sweep : kMonotonicityCases) {
        ExpectCallNonDecreasing(sweep, kEuropean, 1e-13);
        ExpectCallNonDecreasing(sweep, kAmerican, 1e-4);
    }
}

// Price at a known volatility, then search that price back: the volatility
// found must reprice within the search's tolerance and lie within what that
// tolerance allows of the true one, given the model's own vega.
void ExpectRoundTrip(const CModel &model, const _argument_t &option)
{
    _argument_t args = option;
    _greeks_t priced;
    model.Evaluate(args, priced);
    ASSERT_EQ(priced.errorCode, kErrorNone) << args;
    args.targetPrice = priced.price;

    _greeks_t found;
    ASSERT_EQ(model.ImpliedVolatility(args, found), kErrorNone) << args;
    EXPECT_EQ(found.errorCode, kErrorNone) << args;

    _argument_t repriced = args;
    repriced.vol = found.impVol;
    _greeks_t check;
    model.Evaluate(repriced, check);
    EXPECT_LT(std::fabs(check.price - args.targetPrice), args.tolerance) << args;

    const double vegaPerUnit = std::min(priced.vega, check.vega) * kPercent;
    if (vegaPerUnit > 0.0) {
        EXPECT_NEAR(found.impVol, option.vol, 2.0 * args.tolerance / vegaPerUnit) << args;
    }
}

// The search always starts from 10 % and 100 %; a solution exists for every
// volatility between them.
TEST(ImpliedVolatilityRoundTrip, BlackScholes)
{
    std::mt19937 rng(kSeed);
    for (int i = 0; i < 300; ++i) {
        ExpectRoundTrip(CBlackScholes(), RandomOption(rng, kEuropean));
    }
}

TEST(ImpliedVolatilityRoundTrip, BinomialEuropeanAndAmerican)
{
    std::mt19937 rng(kSeed);
    for (int i = 0; i < 30; ++i) {
        const int euroAmer = i % 2 == 0 ? kEuropean : kAmerican;
        _argument_t option = RandomOption(rng, euroAmer);
        option.steps = std::min(option.steps, 30);
        ExpectRoundTrip(CBinomialCRR(), option);
    }
}

struct GreekCase {
    const char *name;
    double _greeks_t::*greek;
    double _argument_t::*input;
    double scale;  // from d(price)/d(input) to the engine's unit of the Greek
};

const GreekCase kFirstOrderGreeks[] = {
    //  name     Greek               input                     scale
    {"delta", &_greeks_t::delta, &_argument_t::underlying, 1.0},
    {"vega", &_greeks_t::vega, &_argument_t::vol, 1.0 / kPercent},
    {"rho", &_greeks_t::rho, &_argument_t::rate, 1.0 / kPercent},
    // Theta is the value's change as a day passes, so time runs backwards.
    {"theta", &_greeks_t::theta, &_argument_t::time, -1.0 / kDaysPerYear},
};

// A bump in the underlying is a share of one standard deviation of its move
// to expiry, so that short and long options are differenced alike; other
// inputs are bumped by a share of themselves.
double BumpSize(const _argument_t &args, double _argument_t::*input, double share)
{
    if (input == &_argument_t::underlying) {
        return share * args.underlying * args.vol * std::sqrt(args.time);
    }
    return share * args.*input;
}

double Slope(const _argument_t &args, double _argument_t::*input, double share)
{
    const double h = BumpSize(args, input, share);
    _argument_t lower = args;
    _argument_t upper = args;
    lower.*input -= h;
    upper.*input += h;
    return (PriceOf(upper) - PriceOf(lower)) / (2.0 * h);
}

double Curvature(const _argument_t &args, double share)
{
    const double h = BumpSize(args, &_argument_t::underlying, share);
    _argument_t lower = args;
    _argument_t upper = args;
    lower.underlying -= h;
    upper.underlying += h;
    return (PriceOf(upper) - 2.0 * PriceOf(args) + PriceOf(lower)) / (h * h);
}

struct DifferenceSettings {
    double slopeShare;      // bump of first differences
    double curvatureShare;  // bump of the second difference in the underlying
    double tolerance;       // share of the Greek's size
};

// Each Greek against a difference of the price. The Greek's size is the larger
// of the difference and the closed-form Greek of the European twin, so that a
// Greek close to zero is not held to a tolerance of almost nothing while a
// wrong sign, unit or input still shows.
void ExpectGreeksMatchDifferences(int euroAmer, int cases, const DifferenceSettings &settings)
{
    std::mt19937 rng(kSeed);
    for (int i = 0; i < cases; ++i) {
        const _argument_t args = RandomOption(rng, euroAmer);
        const _greeks_t greeks = Evaluated(args);
        ASSERT_EQ(greeks.errorCode, kErrorNone) << args;
        _argument_t europeanTwin = args;
        europeanTwin.euroAmer = kEuropean;
        _greeks_t closedForm;
        CBlackScholes().Evaluate(europeanTwin, closedForm);

        for (const GreekCase &g : kFirstOrderGreeks) {
            const double expected = Slope(args, g.input, settings.slopeShare) * g.scale;
            const double size = std::max(std::fabs(expected), std::fabs(closedForm.*g.greek));
            EXPECT_NEAR(greeks.*g.greek, expected, settings.tolerance * size) << g.name << " at " << args;
        }
        const double curvature = Curvature(args, settings.curvatureShare);
        const double size = std::max(std::fabs(curvature), closedForm.gamma);
        EXPECT_NEAR(greeks.gamma, curvature, settings.tolerance * size) << "gamma at " << args;
    }
}

TEST(GreeksAgainstFiniteDifferences, BlackScholes)
{
    ExpectGreeksMatchDifferences(kEuropean, 200, {1e-4, 1e-3, 1e-5});
}

// The tree's Greeks are differences over its own nodes and bumps of a fifth of
// the volatility, and its price wobbles with the strike's place among the
// nodes: the reference differences are wide enough to step over that wobble,
// and the tolerance is that of the method, not of the arithmetic.
TEST(GreeksAgainstFiniteDifferences, AmericanControlVariate)
{
    ExpectGreeksMatchDifferences(kAmerican, 30, {5e-2, 0.2, 0.25});
}

}  // namespace
