#include "argumentprinter.h"
#include "binomialcrr.h"
#include "plainbinomialcrr.h"
#include "referencebounds.h"
#include "tablestride.h"
#include "testoptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

// The fast binomial model against the plain one, operation by operation, over
// a generated table of options that reaches into the corners of the inputs.

namespace {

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

// An operation of either model: fills the result, returns the code it
// returns (or the result's code for those that return nothing).
template <typename Model>
using Operation = int (*)(const Model &model, const _argument_t &args, _greeks_t &result);

struct NamedOperation {
    const char *name;
    Operation<CBinomialCRR> fast;
    Operation<CPlainBinomialCRR> plain;
};

template <typename Model>
int CalculateOf(const Model &model, const _argument_t &args, _greeks_t &result)
{
    return model.Calculate(args, result);
}

template <typename Model>
int AveragedOf(const Model &model, const _argument_t &args, _greeks_t &result)
{
    model.CalculateAveraged(args, result);
    return result.errorCode;
}

template <typename Model>
int ControlVariateOf(const Model &model, const _argument_t &args, _greeks_t &result)
{
    return model.CalculateControlVariate(args, result);
}

template <typename Model>
int EvaluateOf(const Model &model, const _argument_t &args, _greeks_t &result)
{
    model.Evaluate(args, result);
    return result.errorCode;
}

const NamedOperation kOperations[] = {
    {"Calculate", CalculateOf<CBinomialCRR>, CalculateOf<CPlainBinomialCRR>},
    {"CalculateAveraged", AveragedOf<CBinomialCRR>, AveragedOf<CPlainBinomialCRR>},
    {"CalculateControlVariate", ControlVariateOf<CBinomialCRR>, ControlVariateOf<CPlainBinomialCRR>},
    {"Evaluate", EvaluateOf<CBinomialCRR>, EvaluateOf<CPlainBinomialCRR>},
};

// A record that an operation which writes only some fields leaves visibly
// untouched elsewhere.
constexpr _greeks_t kStale{1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5, 99};

using referencebounds::NoiseBounds;
using referencebounds::NoiseDeviation;
using referencebounds::SameNumber;
using referencebounds::StrictDeviation;

struct Reading {
    _greeks_t result;
    int code;
};

template <typename Model>
Reading Run(Operation<Model> operation, const Model &model, const _argument_t &args)
{
    Reading reading{kStale, 0};
    reading.code = operation(model, args, reading.result);
    return reading;
}

class CDeviationReport {
public:
    void Compare(const NamedOperation &operation, const _argument_t &args)
    {
        const CBinomialCRR fast;
        const CPlainBinomialCRR plain;
        const Reading actual = Run(operation.fast, fast, args);
        const Reading expected = Run(operation.plain, plain, args);
        const std::string what = std::string(operation.name) + ": " + Describe(args);
        EXPECT_EQ(actual.code, expected.code) << what;
        EXPECT_EQ(actual.result.errorCode, expected.result.errorCode) << what;

        const bool singleTree = operation.fast == CalculateOf<CBinomialCRR>;
        const std::array<double, 6> noise = NoiseBounds(args, expected.result.price, singleTree);
        for (std::size_t i = 0; i < kFields.size(); ++i) {
            const auto field = kFields[i].field;
            const double reference = expected.result.*field;
            const double value = actual.result.*field;
            ++comparisons;
            if (SameNumber(value, reference))
                continue;
            const double strict = StrictDeviation(value, reference);
            if (strict < 1.0) {
                Note(worstStrict[i], strict, what);
                continue;
            }
            // impVol is never computed by these operations: no noise.
            const double bound = i < noise.size() ? noise[i] : 0.0;
            const double inNoise = NoiseDeviation(value, reference, bound);
            EXPECT_LT(inNoise, 1.0) << kFields[i].name << " " << value << " against " << reference
                                    << ", noise bound " << bound << ", in " << what;
            ++noiseComparisons[i];
            Note(worstNoise[i], inNoise, what);
        }
    }

    void Print() const
    {
        std::printf("%d field comparisons\n", comparisons);
        for (std::size_t i = 0; i < kFields.size(); ++i) {
            std::printf("%-6s worst %.3g of 1e-10 x max(1, |reference|)%s%s\n", kFields[i].name,
                        worstStrict[i].deviation, worstStrict[i].where.empty() ? "" : " at ",
                        worstStrict[i].where.c_str());
            if (noiseComparisons[i] > 0)
                std::printf("       %d beyond that, within the noise bound: worst %.3g of the bound at %s\n",
                            noiseComparisons[i], worstNoise[i].deviation, worstNoise[i].where.c_str());
        }
    }

private:
    struct Field {
        const char *name;
        double _greeks_t::*field;
    };
    struct Worst {
        double deviation = 0.0;
        std::string where;
    };
    static constexpr std::array<Field, 7> kFields = {{
        {"price", &_greeks_t::price}, {"delta", &_greeks_t::delta}, {"gamma", &_greeks_t::gamma},
        {"theta", &_greeks_t::theta}, {"rho", &_greeks_t::rho}, {"vega", &_greeks_t::vega},
        {"impVol", &_greeks_t::impVol},
    }};

    static void Note(Worst &worst, double deviation, const std::string &what)
    {
        if (deviation > worst.deviation) {
            worst.deviation = deviation;
            worst.where = what;
        }
    }

    int comparisons = 0;
    std::array<Worst, 7> worstStrict;
    std::array<Worst, 7> worstNoise;
    std::array<int, 7> noiseComparisons{};
};

TEST(AccuracyAgainstPlainTree, EveryOperationOverTheGeneratedTable)
{
    const std::vector<_argument_t> cases = GeneratedCases();
    ASSERT_GE(cases.size(), 1000u);
    CDeviationReport report;
    for (std::size_t index = 0; index < cases.size(); ++index) {
        if (!TakesCase(index))
            continue;
        _argument_t args = cases[index];
        for (int skipRhoVega : {0, 1}) {
            args.skipRhoVega = skipRhoVega;
            for (const NamedOperation &operation : kOperations)
                report.Compare(operation, args);
        }
    }
    report.Print();
}

// Whether the plain model's prices at the search's starting volatilities
// differ by more than the search's tolerance.
bool DependsOnVolatility(const _argument_t &args, const CPlainBinomialCRR &plain)
{
    constexpr double kLowerStartVol = 0.1;
    constexpr double kUpperStartVol = 1.0;
    _argument_t priced = args;
    priced.skipRhoVega = 1;
    _greeks_t lower;
    priced.vol = kLowerStartVol;
    plain.Evaluate(priced, lower);
    _greeks_t upper;
    priced.vol = kUpperStartVol;
    plain.Evaluate(priced, upper);
    return std::fabs(upper.price - lower.price) > args.tolerance;
}

// Whether the plain model at `vol` prices within the search's tolerance of
// its target.
bool MeetsTarget(const _argument_t &args, double vol, const CPlainBinomialCRR &plain)
{
    _argument_t found = args;
    found.vol = vol;
    found.skipRhoVega = 1;
    _greeks_t check;
    plain.Evaluate(found, check);
    return std::fabs(check.price - args.targetPrice) < args.tolerance;
}

// The search stops at the first trial whose price lies within the tolerance
// of the target, and its steps are not continuous in the prices: a price
// that differs in the last bits can move a trial to the other side of the
// tolerance and the search onto another path. So the fast search must end
// with the same code and, on success, with a volatility at which the plain
// model itself meets the target within the tolerance. Where the price hardly
// depends on the volatility (the prices at the search's two starting
// volatilities lie within the tolerance of each other, as for a deep
// in-the-money American call worth its exercise value), the first line
// through them is drawn by rounding noise and no path is better than
// another; there a success of the fast search must still be one on the
// plain model, but the codes may differ. Targets are the plain model's own
// prices at a volatility to be found, and unreachable ones.
TEST(AccuracyAgainstPlainTree, ImpliedVolatilityOverTheGeneratedTable)
{
    constexpr int kMaxSearchSteps = 21;
    const std::array<double, 4> kSoughtVols = {0.05, 0.25, 0.8, 1.7};
    const std::array<double, 3> kUnreachableTargets = {-1.0, 0.0, 1e9};
    const CBinomialCRR fast;
    const CPlainBinomialCRR plain;
    std::mt19937_64 random(kSeed);
    int searches = 0;
    int flat = 0;
    int flatAgreeing = 0;
    int successes = 0;
    double worstDifference = 0.0;
    const std::vector<_argument_t> cases = GeneratedCases();
    for (std::size_t index = 0; index < cases.size(); ++index) {
        _argument_t args = cases[index];
        if (args.steps > kMaxSearchSteps || !TakesCase(index))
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
        const std::string what = Describe(args);
        if (!DependsOnVolatility(args, plain)) {
            ++flat;
            flatAgreeing += actualCode == expectedCode;
            if (actualCode == kErrorNone) {
                EXPECT_TRUE(MeetsTarget(args, actual.impVol, plain)) << what;
            }
            continue;
        }
        ++searches;
        EXPECT_EQ(actualCode, expectedCode) << what;
        EXPECT_EQ(actual.errorCode, expected.errorCode) << what;
        EXPECT_EQ(actual.price, 0.0) << what;
        if (actualCode != kErrorNone || expectedCode != kErrorNone)
            continue;
        ++successes;
        worstDifference = std::max(worstDifference, std::fabs(actual.impVol - expected.impVol));
        EXPECT_TRUE(MeetsTarget(args, actual.impVol, plain)) << what;
    }
    std::printf("%d searches compared, %d successes, largest difference of found volatilities %.3g; %d searches on a "
                "price that hardly depends on the volatility, %d of them ending with the same code, every success "
                "checked\n",
                searches, successes, worstDifference, flat, flatAgreeing);
    EXPECT_GT(successes, searches / 3);
}

} // namespace
