#include "binomialcrr.h"
#include "plainbinomialcrr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

// The fast binomial model against the plain one, operation by operation, over
// a generated table of options that reaches into the corners of the inputs.

namespace {

constexpr double kDaysPerYear = 365.0;
constexpr double kRelativeTolerance = 1e-10;
constexpr std::uint64_t kSeed = 20240115;
constexpr int kSmallStepCases = 1150;
constexpr int kLargeStepCases = 40;

// Inputs the table draws from; each list includes the edges of what the
// window's spin boxes allow (0.1 day, 0.01 % volatility, 1000 steps) and
// beyond.
//                                   tiny          short   year   long   huge
const std::array<double, 6> kTimes = {0.1 / kDaysPerYear, 1.0 / kDaysPerYear, 0.25, 1.0, 10.0, 50.0};
const std::array<double, 7> kVols = {0.0001, 0.005, 0.15, 0.3, 1.0, 5.0, 40.0};
// Strikes against an underlying of 100: deep in and out of the money both ways.
const std::array<double, 7> kStrikes = {0.0, 1.0, 50.0, 95.0, 110.0, 200.0, 10000.0};
const std::array<double, 3> kRates = {0.0, 0.025, 0.3};
const std::array<double, 3> kDivRates = {0.0, 0.01, 0.2};
const std::array<int, 12> kSmallSteps = {1, 2, 3, 4, 5, 7, 8, 13, 20, 21, 40, 64};
const std::array<int, 5> kLargeSteps = {100, 257, 500, 999, 1000};

template <typename T, std::size_t N>
T Pick(const std::array<T, N> &values, std::mt19937_64 &random)
{
    return values[std::uniform_int_distribution<std::size_t>(0, N - 1)(random)];
}

_argument_t RandomOption(std::mt19937_64 &random, int steps)
{
    _argument_t args;
    args.callPut = static_cast<std::int32_t>(random() % 2);
    args.euroAmer = static_cast<std::int32_t>(random() % 2);
    args.underlying = 100.0;
    args.strike = Pick(kStrikes, random);
    args.time = Pick(kTimes, random);
    args.rate = Pick(kRates, random);
    args.divRate = Pick(kDivRates, random);
    args.vol = Pick(kVols, random);
    args.steps = steps;
    args.tolerance = 0.001;
    return args;
}

// Most cases at small step counts, where every branch of the tree shows, and
// a few dozen large ones; the same table on every run.
std::vector<_argument_t> GeneratedCases()
{
    std::mt19937_64 random(kSeed);
    std::vector<_argument_t> cases;
    for (int i = 0; i < kSmallStepCases; ++i)
        cases.push_back(RandomOption(random, Pick(kSmallSteps, random)));
    for (int i = 0; i < kLargeStepCases; ++i)
        cases.push_back(RandomOption(random, Pick(kLargeSteps, random)));
    return cases;
}

std::string Describe(const _argument_t &a)
{
    std::ostringstream text;
    text.precision(17);
    text << (a.callPut == 0 ? "call" : "put") << (a.euroAmer == 1 ? " American" : " European")
         << " S=" << a.underlying << " X=" << a.strike << " T=" << a.time << " r=" << a.rate << " q=" << a.divRate
         << " vol=" << a.vol << " steps=" << a.steps << " skipRhoVega=" << a.skipRhoVega;
    return text.str();
}

// Deviation in units of the allowed error: below 1 passes. Equal
// infinities and two not-a-numbers count as equal.
double Deviation(double actual, double expected)
{
    if (std::isnan(actual) || std::isnan(expected))
        return std::isnan(actual) && std::isnan(expected) ? 0.0 : HUGE_VAL;
    if (actual == expected)
        return 0.0;
    return std::fabs(actual - expected) / (kRelativeTolerance * std::max(1.0, std::fabs(expected)));
}

// The largest deviation seen per field, with the case that produced it.
class CWorstDeviations {
public:
    void Compare(const char *operation, const _greeks_t &actual, const _greeks_t &expected, const _argument_t &args)
    {
        const std::string what = std::string(operation) + ": " + Describe(args);
        EXPECT_EQ(actual.errorCode, expected.errorCode) << what;
        for (std::size_t i = 0; i < kFields.size(); ++i) {
            const double deviation = Deviation(actual.*kFields[i].field, expected.*kFields[i].field);
            EXPECT_LT(deviation, 1.0) << kFields[i].name << " " << actual.*kFields[i].field << " against "
                                      << expected.*kFields[i].field << " in " << what;
            if (deviation > worst[i]) {
                worst[i] = deviation;
                where[i] = what;
            }
        }
    }

    void Print() const
    {
        for (std::size_t i = 0; i < kFields.size(); ++i)
            std::printf("worst %-6s deviation %.3g of the allowed 1e-10 x max(1, |reference|)%s%s\n",
                        kFields[i].name, worst[i], worst[i] > 0.0 ? " at " : "", where[i].c_str());
    }

private:
    struct Field {
        const char *name;
        double _greeks_t::*field;
    };
    static constexpr std::array<Field, 7> kFields = {{
        {"price", &_greeks_t::price}, {"delta", &_greeks_t::delta}, {"gamma", &_greeks_t::gamma},
        {"theta", &_greeks_t::theta}, {"rho", &_greeks_t::rho}, {"vega", &_greeks_t::vega},
        {"impVol", &_greeks_t::impVol},
    }};
    std::array<double, 7> worst{};
    std::array<std::string, 7> where;
};

// A record that an operation which writes only some fields leaves visibly
// untouched elsewhere.
constexpr _greeks_t kStale{1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5, 99};

TEST(AccuracyAgainstPlainTree, EveryOperationOverTheGeneratedTable)
{
    const std::vector<_argument_t> cases = GeneratedCases();
    ASSERT_GE(cases.size(), 1000u);
    const CBinomialCRR fast;
    const CPlainBinomialCRR plain;
    CWorstDeviations worst;
    for (_argument_t args : cases) {
        for (int skipRhoVega : {0, 1}) {
            args.skipRhoVega = skipRhoVega;
            _greeks_t actual = kStale;
            _greeks_t expected = kStale;
            EXPECT_EQ(fast.Calculate(args, actual), plain.Calculate(args, expected)) << Describe(args);
            worst.Compare("Calculate", actual, expected, args);

            actual = kStale;
            expected = kStale;
            fast.CalculateAveraged(args, actual);
            plain.CalculateAveraged(args, expected);
            worst.Compare("CalculateAveraged", actual, expected, args);

            actual = kStale;
            expected = kStale;
            EXPECT_EQ(fast.CalculateControlVariate(args, actual), plain.CalculateControlVariate(args, expected))
                << Describe(args);
            worst.Compare("CalculateControlVariate", actual, expected, args);

            fast.Evaluate(args, actual);
            plain.Evaluate(args, expected);
            worst.Compare("Evaluate", actual, expected, args);
        }
    }
    worst.Print();
}

// The search stops at the first trial whose price lies within the tolerance
// of the target, and its steps are not continuous in the prices: a price
// that differs in the last bits can move a trial to the other side of the
// tolerance and the search onto another path. So the fast search must end
// with the same code and, on success, with a volatility at which the plain
// model itself meets the target within the tolerance. Targets are the plain
// model's own prices at a volatility to be found, and unreachable ones.
TEST(AccuracyAgainstPlainTree, ImpliedVolatilityOverTheGeneratedTable)
{
    constexpr int kMaxSearchSteps = 21;
    const std::array<double, 4> kSoughtVols = {0.05, 0.25, 0.8, 1.7};
    const std::array<double, 3> kUnreachableTargets = {-1.0, 0.0, 1e9};
    const CBinomialCRR fast;
    const CPlainBinomialCRR plain;
    std::mt19937_64 random(kSeed);
    int searches = 0;
    int successes = 0;
    double worstDifference = 0.0;
    for (_argument_t args : GeneratedCases()) {
        if (args.steps > kMaxSearchSteps)
            continue;
        _argument_t priced = args;
        priced.vol = Pick(kSoughtVols, random);
        _greeks_t atSought;
        plain.Evaluate(priced, atSought);
        args.targetPrice = random() % 8 == 0 ? Pick(kUnreachableTargets, random) : atSought.price;

        _greeks_t actual = kStale;
        _greeks_t expected = kStale;
        const int actualCode = fast.ImpliedVolatility(args, actual);
        const int expectedCode = plain.ImpliedVolatility(args, expected);
        const std::string what = Describe(args) + " target=" + std::to_string(args.targetPrice);
        ++searches;
        EXPECT_EQ(actualCode, expectedCode) << what;
        EXPECT_EQ(actual.errorCode, expected.errorCode) << what;
        EXPECT_EQ(actual.price, 0.0) << what;
        if (actualCode != kErrorNone || expectedCode != kErrorNone)
            continue;
        ++successes;
        worstDifference = std::max(worstDifference, std::fabs(actual.impVol - expected.impVol));
        _argument_t found = args;
        found.vol = actual.impVol;
        found.skipRhoVega = 1;
        _greeks_t check;
        plain.Evaluate(found, check);
        EXPECT_LT(std::fabs(check.price - args.targetPrice), args.tolerance) << what;
    }
    std::printf("%d searches, %d successes, largest difference of found volatilities %.3g\n", searches, successes,
                worstDifference);
    EXPECT_GT(successes, searches / 3);
}

} // namespace
