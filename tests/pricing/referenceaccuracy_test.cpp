#include "accuracy.h"
#include "americantruth.h"
#include "argumentprinter.h"
#include "binomialcrr.h"
#include "blackscholes.h"
#include "boundarypricing.h"
#include "ju1999options.h"
#include "quantlibreference.h"
#include "resultchecks.h"
#include "tablestride.h"
#include "testoptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

// The binomial model and the exercise-boundary engine against an
// independent truth, QuantLib's fixed-point American engine with its
// high-precision scheme (its Greeks by central differences of its value):
// rho and vega over Ju's (1999) table of American options, the error
// estimate over a generated table, Auto, and the boundary engine over Ju's
// table and a generated one. accuracy_test.cpp holds the fast model against
// the plain one; this file holds both against the truth they approximate.

namespace {

struct JuTruth {
    double price;
    double vega;  // per percentage point
    double rho;   // per percentage point
};

// QuantLib 1.29's values for Ju1999Options() in its order, from
// QuantLibAmericanHighPrecision (fixed-point engine, high-precision scheme,
// central differences over 1e-4 of the volatility and 1e-5 of the rate).
// Kept here because QuantLib takes far longer than our trees, above all in
// the emulated runs of the suite; PinnedValuesAreQuantLibs recomputes a
// few rows.
//   price            vega              rho
const JuTruth kJuTruth[] = {
    {0.00587720107768, 0.00241624309692, -0.000247584462141},
    {0.201266138732, 0.037553104504, -0.0114669996218},
    {0.433029197042, 0.0655890741326, -0.0289592352557},
    {0.846915190446, 0.0454180344579, -0.0128847015957},
    {1.58171890596, 0.0900790742744, -0.0470910970083},
    {1.99082022432, 0.117317369628, -0.0771079764696},
    {4.99999999924, -2.19291251824e-10, -9.99200722162e-11},
    {5.08896805934, 0.0408692582984, -0.0372250019036},
    {5.26717255489, 0.078114759477, -0.0752832951907},
    {0.0750719934058, 0.0119250960639, -0.00163571800955},
    {0.69970625306, 0.0593301771204, -0.0225812093899},
    {1.22030014261, 0.0882905032513, -0.047768665097},
    {1.30165081569, 0.0455076849682, -0.0135877573312},
    {2.48570315061, 0.090583916562, -0.0515908503926},
    {3.17025759268, 0.118297102159, -0.0863855230399},
    {5.05735092037, 0.0155169243222, -0.0125366193435},
    {5.70790308136, 0.0748036950704, -0.064370434746},
    {6.24409993607, 0.109232775202, -0.106638611965},
    {0.241159029782, 0.0208298764157, -0.0034185770265},
    {1.34954743309, 0.0694133449248, -0.0302492503611},
    {2.15562479333, 0.0975086978123, -0.0599685009452},
    {1.75682659775, 0.0455202550189, -0.0140529000997},
    {3.39184946136, 0.090597958551, -0.0546350146839},
    {4.35356559152, 0.118265210257, -0.0927283768024},
    {5.28052897696, 0.0277518121051, -0.0183958525635},
    {6.51362337869, 0.0847371092936, -0.0708063231536},
    {7.38376469288, 0.117239914461, -0.116054354478},
    {2.57995534085, 0.357007650637, 0.302715920562},
    {5.16696522913, 0.496080783564, 0.468226779931},
    {9.0660317708, 0.582463333225, 0.603638097453},
    {14.4434017285, 0.573746733529, 0.644040292015},
    {21.4138765547, 0.431558621002, 0.517826237738},
    {11.3256825836, 0.4745782402, 0.466607825489},
    {15.7219718811, 0.536864084855, 0.559539816178},
    {20.7933298148, 0.580986358589, 0.637505524068},
    {26.4944314361, 0.606049968481, 0.696005315438},
    {32.7809873399, 0.61190393203, 0.731700539571},
    {5.51798112761, 0.422384248812, 0.357825449518},
    {8.84201281383, 0.517332850055, 0.468433505492},
    {13.1426344113, 0.579675038586, 0.556182430405},
    {18.4537152034, 0.59657620703, 0.601907394698},
    {24.7913149636, 0.557302092231, 0.58727230557},
    {12.1452082913, 0.506980440697, 0.77865627564},
    {17.3683190147, 0.55010275996, 0.978110893531},
    {23.3484081724, 0.567612431546, 1.16134000882},
    {29.9635030259, 0.564930513003, 1.32202669517},
    {37.1033446927, 0.547774715832, 1.45696470418},
};

struct JuReference {
    _argument_t option;
    JuTruth truth;
};

const std::vector<JuReference> &JuTable()
{
    static const std::vector<JuReference> table = [] {
        std::vector<JuReference> rows;
        const std::vector<_argument_t> options = Ju1999Options(0);
        for (std::size_t i = 0; i < options.size(); ++i)
            rows.push_back({options[i], kJuTruth[i]});
        return rows;
    }();
    return table;
}

TEST(AccuracyAgainstQuantLib, PinnedValuesAreQuantLibs)
{
    ASSERT_EQ(JuTable().size(), std::size(kJuTruth));
    // A short put, the put worth exercising at once, a call with dividends
    // above the rate and one at a rate of almost zero.
    std::size_t taken = 0;
    for (std::size_t row : {1u, 6u, 31u, 39u}) {
        if (!TakesCase(taken++))
            continue;
        const JuReference &reference = JuTable()[row];
        const ReferenceGreeks live = QuantLibAmericanHighPrecision(reference.option);
        EXPECT_NEAR(live.price, reference.truth.price, 1e-9) << reference.option;
        EXPECT_NEAR(live.vega, reference.truth.vega, 1e-9) << reference.option;
        EXPECT_NEAR(live.rho, reference.truth.rho, 1e-9) << reference.option;
    }
}

// One option of the table, the put struck at 45 on 40 for a month at 20 %,
// is worth exercising at once: its value is its payoff, and its true vega
// and rho are 0. Relative errors mean nothing there; a fifth of the last
// shown digit does.
constexpr double kZeroGreek = 1e-6;
constexpr double kAbsoluteAllowed = 2e-5;

// The largest relative error over the options with a Greek, and the largest
// absolute one where it is zero.
struct Worst {
    double relative = 0.0;
    double absolute = 0.0;

    // Notes the error of `value` and tells whether it is within `allowed`
    // (relative) or kAbsoluteAllowed.
    bool Note(double value, double truth, double allowed)
    {
        const double error = std::fabs(value - truth);
        if (std::fabs(truth) < kZeroGreek) {
            absolute = std::max(absolute, error);
            return error <= kAbsoluteAllowed;
        }
        relative = std::max(relative, error / std::fabs(truth));
        return error <= allowed * std::fabs(truth);
    }
};

// Vega and rho at 200 and 1000 steps within 1 % of the truth (the bumps
// were sized to this table: see treeplan.cpp; the largest errors are printed
// for the record).
TEST(AccuracyAgainstQuantLib, VegaAndRhoOverJuTable)
{
    constexpr double kAllowed = 0.01;
    for (int steps : {200, 1000}) {
        Worst vega;
        Worst rho;
        for (const JuReference &row : JuTable()) {
            _argument_t args = row.option;
            args.steps = steps;
            _greeks_t result;
            ASSERT_EQ(CBinomialCRR().CalculateControlVariate(args, result), 0) << args;
            EXPECT_TRUE(vega.Note(result.vega, row.truth.vega, kAllowed))
                << "vega " << result.vega << " against " << row.truth.vega << " for " << args;
            EXPECT_TRUE(rho.Note(result.rho, row.truth.rho, kAllowed))
                << "rho " << result.rho << " against " << row.truth.rho << " for " << args;
        }
        std::printf("%4d steps: largest vega error %.3f %%, rho %.3f %%; where they are 0: %.1e and %.1e\n", steps,
                    100.0 * vega.relative, 100.0 * rho.relative, vega.absolute, rho.absolute);
    }
}

// Auto, on the exercise boundary: every price within 1e-5 of the truth,
// every estimate within the tolerance of half the fourth decimal, and
// price and Greeks shown to four decimals as the truth shows them (unless
// the truth lies within 1e-6 of a rounding edge, where its own last digit
// is a toss-up).
TEST(AccuracyAgainstQuantLib, AutoShowsTheTruthsFourDecimalsOverJuTable)
{
    constexpr double kTolerance = 5e-5;
    constexpr double kEdge = 1e-6;
    double worst = 0.0;
    for (const JuReference &row : JuTable()) {
        _auto_result_t result;
        ASSERT_EQ(EvaluateAuto(row.option, kTolerance, 0.0, result), 0) << row.option;
        EXPECT_TRUE(result.reached) << row.option;
        EXPECT_EQ(result.steps, 0) << row.option;
        const double error = std::fabs(result.greeks.price - row.truth.price);
        EXPECT_LE(error, 1e-5) << row.option;
        worst = std::max(worst, error);
        const double shown[] = {result.greeks.price, result.greeks.vega, result.greeks.rho};
        const double truth[] = {row.truth.price, row.truth.vega, row.truth.rho};
        for (std::size_t i = 0; i < std::size(shown); ++i) {
            const double scaled = truth[i] * 1e4;
            if (std::fabs(scaled - std::floor(scaled) - 0.5) < kEdge * 1e4)
                continue;
            EXPECT_EQ(std::round(shown[i] * 1e4), std::round(scaled)) << row.option << " field " << i;
        }
    }
    std::printf("Auto: largest price error %.2e over Ju's table\n", worst);
}

// A broad table: calls and puts, deep in and out of the money, a week to
// five years, 5 % to 100 % volatility, rates and dividends from 0, step
// counts 20 to 1000. The estimate must cover the price's true error in at
// least 95 % of it; the share within ten times the error and the median
// ratio are printed.
TEST(AccuracyAgainstQuantLib, ErrorEstimateCoversTheTruePriceError)
{
    constexpr std::uint64_t kSeed = 20261216;
    constexpr int kCases = 120;
    const std::array<double, 7> strikes = {60.0, 80.0, 95.0, 100.0, 105.0, 120.0, 150.0};
    const std::array<int, 7> days = {7, 30, 91, 182, 365, 730, 1825};
    const std::array<double, 6> vols = {0.05, 0.1, 0.2, 0.35, 0.6, 1.0};
    const std::array<double, 4> rates = {0.0, 0.01, 0.05, 0.1};
    const std::array<double, 3> divRates = {0.0, 0.02, 0.06};
    const std::array<int, 7> stepCounts = {20, 30, 50, 100, 200, 500, 1000};
    std::mt19937_64 random(kSeed);
    const auto pick = [&random](const auto &values) {
        return values[std::uniform_int_distribution<std::size_t>(0, values.size() - 1)(random)];
    };
    // QuantLib's own error, near 1e-10 of the strike, is no error of ours.
    constexpr double kTruthShare = 1e-9;

    int covered = 0;
    int cases = 0;
    std::vector<double> ratios;
    for (int i = 0; i < kCases; ++i) {
        const int callPut = static_cast<int>(random() % 2);
        const double strike = pick(strikes);
        const double time = pick(days) / kDaysPerYear;
        const double rate = pick(rates);
        const double divRate = pick(divRates);
        const double vol = pick(vols);
        const _argument_t args = MakeOption(callPut, kAmerican, 100.0, strike, time, rate, divRate, vol, pick(stepCounts));
        if (!TakesCase(static_cast<std::size_t>(i)))
            continue;
        ++cases;
        _greeks_t result;
        _greeks_error_t estimate;
        ASSERT_EQ(CalculateWithErrorEstimate(args, result, estimate), 0) << args;
        const double error = std::fabs(result.price - QuantLibAmericanHighPrecisionPrice(args));
        const double truthError = kTruthShare * strike;
        if (estimate.price >= error - truthError)
            ++covered;
        if (error > truthError)
            ratios.push_back(estimate.price / error);
    }
    std::sort(ratios.begin(), ratios.end());
    const auto withinTen = std::count_if(ratios.begin(), ratios.end(), [](double ratio) { return ratio <= 10.0; });
    std::printf("estimate covers %d of %d price errors; of %zu errors above the truth's own, %ld within ten times, "
                "median ratio %.2f\n",
                covered, cases, ratios.size(), static_cast<long>(withinTen), ratios.empty() ? 0.0 : ratios[ratios.size() / 2]);
    EXPECT_GE(covered, 0.95 * cases);
    EXPECT_GE(withinTen, ratios.size() / 2);
}

// The tree's rho and vega near the exercise boundary and at a zero rate,
// where every step count can share a bias: their estimates cover the
// error against the exercise-boundary engine (good to about 1e-6 there) in
// at least 95 % of a generated table of 60, and in the two cases that showed it
// (a put at r 3.57 %, q 3.56 %, where rho at 200 steps is -0.0932 and the
// truth -0.03716 by QuantLib's high-precision engine; a one-day call deep
// in the money, rho 0.0052 at every step count, the truth 0.00629).
TEST(ErrorEstimate, TreeRhoAndVegaCoveredNearTheBoundaryAndAtZeroRate)
{
    struct Known {
        _argument_t args;
        double rho;
    };
    const Known known[] = {
        {MakeOption(kPut, kAmerican, 75.66, 100.0, 515 / kDaysPerYear, 0.0357, 0.0356, 0.138, 200), -0.037164},
        {MakeOption(kPut, kAmerican, 75.66, 100.0, 515 / kDaysPerYear, 0.0357, 0.0356, 0.138, 1000), -0.037164},
        {MakeOption(kCall, kAmerican, 477.48, 382.0, 1 / kDaysPerYear, 0.10, 0.08, 0.25, 200), 0.006292},
        {MakeOption(kCall, kAmerican, 477.48, 382.0, 1 / kDaysPerYear, 0.10, 0.08, 0.25, 1000), 0.006292},
    };
    for (const Known &c : known) {
        _greeks_t tree;
        _greeks_error_t estimate;
        ASSERT_EQ(CalculateWithErrorEstimate(c.args, tree, estimate), 0) << c.args;
        _greeks_t truth;
        ASSERT_EQ(CalculateOnBoundary(c.args, truth), 0) << c.args;
        EXPECT_NEAR(truth.rho, c.rho, 2e-6) << c.args;
        EXPECT_GE(estimate.rho, std::fabs(tree.rho - truth.rho)) << c.args;
        EXPECT_GE(estimate.vega, std::fabs(tree.vega - truth.vega)) << c.args;
    }

    constexpr std::uint64_t kSeed = 20261217;
    constexpr int kCases = 60;
    const std::array<int, 7> days = {1, 7, 30, 91, 365, 730, 1825};
    const std::array<double, 5> vols = {0.05, 0.14, 0.25, 0.5, 1.0};
    const std::array<double, 5> rates = {0.0, 0.0, 0.02, 0.05, 0.1};
    const std::array<double, 4> divRates = {0.0, 0.02, 0.06, 0.12};
    const std::array<int, 4> stepCounts = {20, 50, 100, 200};
    const std::array<double, 6> fromBoundary = {-0.02, -0.005, 0.0005, 0.005, 0.02, 0.1};
    std::mt19937_64 random(kSeed);
    const auto pick = [&random](const auto &values) {
        return values[std::uniform_int_distribution<std::size_t>(0, values.size() - 1)(random)];
    };
    int cases = 0;
    int rhoCovered = 0;
    int vegaCovered = 0;
    for (int i = 0; i < kCases; ++i) {
        const int callPut = i % 2 == 0 ? kPut : kCall;
        double rate = pick(rates);
        double divRate = pick(divRates);
        if (i % 3 == 0)
            divRate = rate;  // r = q, where rho bends sharpest
        _argument_t args = MakeOption(callPut, kAmerican, 100.0, 100.0, pick(days) / kDaysPerYear, rate, divRate,
                                      pick(vols), pick(stepCounts));
        // Near the boundary where there is one (a put needs r > 0, a call
        // q > 0); at a zero rate the put is priced around the money.
        const double critical = CBoundaryPricer(args, false).CriticalPrice();
        if (std::isfinite(critical) && critical > 0.0 && critical < 1e4) {
            const double side = callPut == kPut ? 1.0 : -1.0;
            args.underlying = std::round(critical * (1.0 + side * pick(fromBoundary)) * 100.0) / 100.0;
        }
        _greeks_t tree;
        _greeks_error_t estimate;
        ASSERT_EQ(CalculateWithErrorEstimate(args, tree, estimate), 0) << args;
        _greeks_t truth;
        ASSERT_EQ(CalculateOnBoundary(args, truth), 0) << args;
        ++cases;
        rhoCovered += estimate.rho >= std::fabs(tree.rho - truth.rho);
        vegaCovered += estimate.vega >= std::fabs(tree.vega - truth.vega);
    }
    std::printf("tree near the boundary and at zero rates: rho covered in %d of %d, vega in %d\n", rhoCovered, cases,
                vegaCovered);
    EXPECT_GE(rhoCovered, 0.95 * cases);
    EXPECT_GE(vegaCovered, 0.95 * cases);
}

// The estimate sits beside the result without touching it, and says
// exactly nothing where nothing is approximated.
TEST(ErrorEstimate, LeavesTheResultAsItIsAndIsZeroWhereExact)
{
    _argument_t american = StartOption(kPut, kAmerican);
    _greeks_t plain;
    CBinomialCRR().CalculateControlVariate(american, plain);
    _greeks_t result;
    _greeks_error_t estimate;
    EXPECT_EQ(CalculateWithErrorEstimate(american, result, estimate), 0);
    for (const auto field : kGreekFields)
        EXPECT_EQ(result.*field, plain.*field);
    EXPECT_GT(estimate.price, 0.0);
    EXPECT_GT(estimate.vega, 0.0);

    american.skipRhoVega = 1;
    CalculateWithErrorEstimate(american, result, estimate);
    EXPECT_TRUE(std::isnan(estimate.rho));
    EXPECT_TRUE(std::isnan(estimate.vega));
    EXPECT_GT(estimate.price, 0.0);

    CalculateWithErrorEstimate(StartOption(kPut, kEuropean), result, estimate);
    EXPECT_EQ(estimate.price, 0.0);
    EXPECT_EQ(estimate.vega, 0.0);

    _argument_t invalid = american;
    invalid.vol = 0.0;
    _auto_result_t automatic;
    EXPECT_EQ(EvaluateAuto(invalid, 5e-5, 1.0, automatic), kErrorVol);
    EXPECT_EQ(automatic.steps, 0);
    EXPECT_FALSE(automatic.reached);
}

// Rho and vega at 20 steps where the evaluation at 10 steps happens to
// agree with them while both are off (rho -0.1008 at 10 and 20 steps, the
// truth -0.1018): the estimate still covers the true error of every result.
TEST(ErrorEstimate, CoversGreeksWhereHalfTheStepsAgreeByChance)
{
    const double days = 60.0;
    const _argument_t put = MakeOption(kPut, kAmerican, 100.0, 110.0, days / kDaysPerYear, 0.025, 0.01, 0.3, 20);
    _greeks_t result;
    _greeks_error_t estimate;
    ASSERT_EQ(CalculateWithErrorEstimate(put, result, estimate), 0);
    const ReferenceGreeks truth = QuantLibAmericanHighPrecision(put);
    EXPECT_GE(estimate.price, std::fabs(result.price - truth.price));
    EXPECT_GE(estimate.delta, std::fabs(result.delta - truth.delta));
    EXPECT_GE(estimate.gamma, std::fabs(result.gamma - truth.gamma));
    EXPECT_GE(estimate.theta, std::fabs(result.theta - truth.theta));
    EXPECT_GE(estimate.rho, std::fabs(result.rho - truth.rho));
    EXPECT_GE(estimate.vega, std::fabs(result.vega - truth.vega));
}

// Auto needs no time bound and no steps: the same results under any bound.
TEST(ErrorEstimate, AutoIgnoresItsTimeBound)
{
    const _argument_t call = Ju1999Options(0)[31];  // a three-year call with dividends
    _auto_result_t quick;
    _auto_result_t unbounded;
    EXPECT_EQ(EvaluateAuto(call, 5e-5, 0.0, quick), 0);
    EXPECT_EQ(EvaluateAuto(call, 5e-5, 1e9, unbounded), 0);
    EXPECT_TRUE(quick.reached);
    EXPECT_EQ(quick.steps, 0);
    EXPECT_EQ(quick.greekSteps, 0);
    for (const auto field : kGreekFields)
        EXPECT_EQ(quick.greeks.*field, unbounded.greeks.*field);
    EXPECT_GT(quick.error.vega, 0.0);

    _argument_t european = call;
    european.euroAmer = kEuropean;
    EXPECT_EQ(EvaluateAuto(european, 1e-12, 0.0, quick), 0);
    EXPECT_TRUE(quick.reached);
    EXPECT_EQ(quick.steps, 0);
    EXPECT_EQ(quick.error.price, 0.0);
}

} // namespace

namespace {

// The exercise-boundary engine against the truth over Ju's options and a
// generated table (americantruth.h): prices within 1e-5, each Greek within
// 1e-4 or 0.1 % of the truth in the window's units, and every result's
// estimate at least its error.
class BoundaryAgainstQuantLib : public ::testing::Test {
protected:
    static _argument_t OptionOf(const AmericanTruth &row)
    {
        return MakeOption(row.callPut, kAmerican, row.underlying, row.strike, row.days / kDaysPerYear, row.rate,
                          row.divRate, row.vol, 0);
    }

    // QuantLib's fixed-point value can fall a little below the payoff deep
    // in the exercise region (1e-5 at worst on this table), where the value
    // is the payoff: the truth is floored there.
    static double TruePrice(const AmericanTruth &row)
    {
        const double payoff = row.callPut == kCall ? row.underlying - row.strike : row.strike - row.underlying;
        return std::max(row.truth[0], payoff);
    }
};

TEST_F(BoundaryAgainstQuantLib, PinnedValuesAreQuantLibs)
{
    // A call with the rate equal to the dividend and an option near its
    // boundary (Ju's rows are recomputed by PinnedValuesAreQuantLibs above).
    std::size_t taken = 0;
    for (std::size_t row : {std::size_t{52}, std::size(kAmericanTruth) - 3}) {
        if (!TakesCase(taken++))
            continue;
        const AmericanTruth &pinned = kAmericanTruth[row];
        const ReferenceGreeks live = QuantLibAmericanHighPrecision(OptionOf(pinned));
        const double values[] = {live.price, live.delta, live.gamma, live.theta, live.rho, live.vega};
        for (std::size_t i = 0; i < std::size(values); ++i)
            EXPECT_NEAR(values[i], pinned.truth[i], 1e-9 * std::max(1.0, std::fabs(pinned.truth[i]))) << row;
    }
}

// Every price within 5e-5 and all but 1 % within 1e-5; each Greek within
// its allowance in at least 99 % of the rows (the misses lie within 0.2 %
// of the boundary at a zero rate, where rho is a one-sided slope of a
// sharp bend); estimates covering every result's error in at least 99 %.
// The figures are printed for the record.
TEST_F(BoundaryAgainstQuantLib, PricesGreeksAndEstimatesOverBothTables)
{
    constexpr double kPriceAllowed = 1e-5;
    constexpr double kPriceLimit = 5e-5;
    constexpr double kGreekAbsolute = 1e-4;
    constexpr double kGreekRelative = 1e-3;
    // The truth's own noise, below which an error counts as covered. Its
    // value is good to about 1e-10 of the strike near the money, but deep
    // in the money and over years it strays by up to a few 1e-6 (a call
    // S 105, X 100, 5 years, r 5 %, q 15 %, vol 8 % is worth its payoff 5 by
    // QuantLib's finite differences and by our engine at (64,40,48)/128;
    // the truth says 5.0000011); its Greeks are differences of such values,
    // gamma over 1e-4 of S, squared.
    constexpr double kTruthPriceNoise = 4e-6;
    constexpr double kTruthNoise = 1e-6;
    constexpr double kTruthBumpedNoise = 4e-6;
    const char *names[] = {"price", "delta", "gamma", "theta", "rho", "vega"};
    const double coverageRequired[] = {0.99, 0.99, 0.99, 0.99, 0.99, 0.99};
    // Every row is priced with rho and vega and the estimate of each.
    constexpr std::size_t kEstimateEvery = 1;
    constexpr std::size_t kRhoVegaEvery = 1;
    double worst[6] = {};
    int checked[6] = {};
    int covered[6] = {};
    int estimated[6] = {};
    int missed[6] = {};
    for (std::size_t index = 0; index < std::size(kAmericanTruth); ++index) {
        const AmericanTruth &row = kAmericanTruth[index];
        const bool withRhoVega = index % kRhoVegaEvery == 0;
        const bool withEstimate = withRhoVega || index % kEstimateEvery == 0;
        _argument_t args = OptionOf(row);
        args.skipRhoVega = withRhoVega ? 0 : 1;
        const CBoundaryPricer pricer(args, withEstimate);
        _greeks_t result;
        _greeks_error_t estimate;
        ASSERT_EQ(pricer.Evaluate(args.underlying, result, estimate), 0) << args;
        // The truth's gamma, and theta from it, are differences over 1e-4 of
        // S: across the boundary, where gamma jumps, they mean nothing; nor
        // where the engine exercises and the truth's value is the payoff
        // within the price's allowance (the two boundaries a hair apart).
        const double payoff = row.callPut == kCall ? row.underlying - row.strike : row.strike - row.underlying;
        const bool exercised = result.price == payoff && result.gamma == 0.0;
        const bool straddled = std::fabs(args.underlying - pricer.CriticalPrice()) <= 2e-4 * args.underlying
                               || (exercised && row.truth[0] - payoff <= kPriceAllowed);
        const std::size_t fields = withRhoVega ? 6 : 4;
        for (std::size_t i = 0; i < fields; ++i) {
            if (straddled && (i == 2 || i == 3))
                continue;
            const double truth = i == 0 ? TruePrice(row) : row.truth[i];
            const double error = std::fabs(result.*kGreekFields[i] - truth);
            const double allowed = i == 0 ? kPriceAllowed : std::max(kGreekAbsolute, kGreekRelative * std::fabs(truth));
            ++checked[i];
            if (i == 0) {
                EXPECT_LE(error, kPriceLimit) << "price " << result.price << " against " << truth << " for " << args;
            }
            if (error > allowed) {
                ++missed[i];
                std::printf("  %s %.8g against %.8g for %s %g/%g %d days r %g q %g vol %g\n", names[i],
                            result.*kGreekFields[i], truth, row.callPut == kCall ? "call" : "put", row.underlying,
                            row.strike, row.days, row.rate, row.divRate, row.vol);
            }
            worst[i] = std::max(worst[i], i == 0 ? error : error / allowed);
            if (!withEstimate)
                continue;
            const double spotBump = 1e-4 * row.underlying;
            const double noise = i == 0   ? kTruthPriceNoise
                                 : i == 2 ? kTruthNoise + 1e-10 * row.strike / (spotBump * spotBump)
                                 : i >= 4 ? kTruthBumpedNoise
                                          : kTruthNoise;
            // A put at a zero rate has no early exercise, and below it none
            // either: the truth's rho, a central difference across r = 0,
            // averages the European slope below with the American one above,
            // which is the engine's rho. Their gap is no error of the
            // engine's estimate.
            if (i == 4 && row.callPut == kPut && row.rate == 0.0)
                continue;
            ++estimated[i];
            covered[i] += estimate.*kGreekErrorFields[i] >= error - noise;
        }
    }
    std::printf("boundary engine over %zu options: largest price error %.2e; largest Greek errors as shares of "
                "their allowance: delta %.3f gamma %.3f theta %.3f rho %.3f vega %.3f\n",
                std::size(kAmericanTruth), worst[0], worst[1], worst[2], worst[3], worst[4], worst[5]);
    std::printf("outside the allowance: price %d of %d, delta %d of %d, gamma %d of %d, theta %d of %d, rho %d of %d, "
                "vega %d of %d\n",
                missed[0], checked[0], missed[1], checked[1], missed[2], checked[2], missed[3], checked[3], missed[4],
                checked[4], missed[5], checked[5]);
    std::printf("estimates cover: price %d of %d, delta %d of %d, gamma %d of %d, theta %d of %d, rho %d of %d, "
                "vega %d of %d\n",
                covered[0], estimated[0], covered[1], estimated[1], covered[2], estimated[2], covered[3], estimated[3],
                covered[4], estimated[4], covered[5], estimated[5]);
    for (int i = 0; i < 6; ++i) {
        EXPECT_LE(missed[i], 0.01 * checked[i] + 1) << names[i];
        EXPECT_GE(covered[i], coverageRequired[i] * estimated[i]) << names[i];
    }
}

// One pricer serves many underlying prices: each result the same as a
// pricer of its own, bit for bit, from several threads at once.
TEST_F(BoundaryAgainstQuantLib, OnePricerServesEveryUnderlyingFromAnyThread)
{
    const _argument_t put = MakeOption(kPut, kAmerican, 100.0, 110.0, 182 / kDaysPerYear, 0.05, 0.01, 0.3, 0);
    const CBoundaryPricer shared(put, true);
    std::vector<double> spots;
    for (int i = 0; i < 40; ++i)
        spots.push_back(60.0 + 2.5 * i);
    std::vector<_greeks_t> fromShared(spots.size());
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (std::size_t i = static_cast<std::size_t>(t); i < spots.size(); i += 4) {
                _greeks_error_t unused;
                shared.Evaluate(spots[i], fromShared[i], unused);
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    for (std::size_t i = 0; i < spots.size(); ++i) {
        _argument_t alone = put;
        alone.underlying = spots[i];
        _greeks_t own;
        ASSERT_EQ(CalculateOnBoundary(alone, own), 0);
        for (const auto field : kGreekFields)
            EXPECT_EQ(fromShared[i].*field, own.*field) << spots[i];
        // Never below the exercise value; in the exercise region the payoff.
        EXPECT_GE(own.price, 110.0 - spots[i]);
        if (spots[i] < shared.CriticalPrice()) {
            EXPECT_EQ(own.price, 110.0 - spots[i]);
            EXPECT_EQ(own.delta, -1.0);
            EXPECT_EQ(own.gamma, 0.0);
            EXPECT_EQ(own.theta, 0.0);
        }
    }
}

// Rho and vega come from the price integral differentiated along the
// boundary's own slopes: at spots across the boundary (in the exercise
// region, in the stretch just outside it where the price integral takes its
// own rule near expiry, and far out) they are the slopes of the engine's
// price in the rate and the volatility, by central differences of prices
// solved afresh, within the allowance of the table above (1e-4 or 0.1 %);
// a call with the rate at 0 takes its one-sided rho.
TEST_F(BoundaryAgainstQuantLib, RhoAndVegaAreTheSlopesOfThePrice)
{
    struct Case {
        const char *what;
        _argument_t args;
    };
    const Case cases[] = {
        {"put, rate above dividend", MakeOption(kPut, kAmerican, 100.0, 100.0, 1.0, 0.06, 0.02, 0.25, 0)},
        {"call, dividend above rate, long", MakeOption(kCall, kAmerican, 100.0, 100.0, 3.0, 0.03, 0.08, 0.4, 0)},
        {"put, rate equal to dividend", MakeOption(kPut, kAmerican, 100.0, 100.0, 0.5, 0.04, 0.04, 0.6, 0)},
        {"call, no rate", MakeOption(kCall, kAmerican, 100.0, 100.0, 0.25, 0.0, 0.1, 0.3, 0)},
    };
    constexpr double kRateStep = 1e-4;
    constexpr double kVolShare = 1e-3;
    for (const Case &c : cases) {
        const CBoundaryPricer pricer(c.args, false);
        const double critical = pricer.CriticalPrice();
        const double side = c.args.callPut == kPut ? 1.0 : -1.0;
        for (double away : {-0.01, 0.0005, 0.003, 0.02, 0.1, 0.3}) {
            const double s = critical * (1.0 + side * away);
            _greeks_t result;
            ASSERT_EQ(pricer.Evaluate(s, result), 0) << c.what;
            const auto priceAt = [&](double rate, double vol) {
                _argument_t bumped = c.args;
                bumped.underlying = s;
                bumped.rate = rate;
                bumped.vol = vol;
                bumped.skipRhoVega = 1;
                _greeks_t priced;
                EXPECT_EQ(CalculateOnBoundary(bumped, priced), 0) << c.what;
                return priced.price;
            };
            const double r = c.args.rate;
            const double vol = c.args.vol;
            // One-sided of second order at a zero rate, as the engine's.
            const double rho = r == 0.0 ? (-3.0 * priceAt(r, vol) + 4.0 * priceAt(r + kRateStep, vol)
                                           - priceAt(r + 2.0 * kRateStep, vol)) / (2.0 * kRateStep)
                                        : (priceAt(r + kRateStep, vol) - priceAt(r - kRateStep, vol)) / (2.0 * kRateStep);
            const double vega =
                (priceAt(r, vol * (1.0 + kVolShare)) - priceAt(r, vol * (1.0 - kVolShare))) / (2.0 * kVolShare * vol);
            const double rhoPerPoint = rho / 100.0;
            const double vegaPerPoint = vega / 100.0;
            EXPECT_NEAR(result.rho, rhoPerPoint, std::max(1e-4, 1e-3 * std::fabs(rhoPerPoint))) << c.what << " at " << s;
            EXPECT_NEAR(result.vega, vegaPerPoint, std::max(1e-4, 1e-3 * std::fabs(vegaPerPoint)))
                << c.what << " at " << s;
        }
    }
}

// The edges: early exercise that never pays gives the closed form's price
// and Greeks (rho and vega aside, which see the American value beside the
// edge); an option at expiry its payoff; invalid records their codes.
TEST_F(BoundaryAgainstQuantLib, EdgesAndCodes)
{
    struct Edge {
        const char *what;
        _argument_t args;
    };
    const Edge europeanEdges[] = {
        {"put at a zero rate", MakeOption(kPut, kAmerican, 90.0, 100.0, 1.0, 0.0, 0.03, 0.25, 0)},
        {"call without dividends", MakeOption(kCall, kAmerican, 110.0, 100.0, 2.0, 0.05, 0.0, 0.25, 0)},
        // Rates so small that the premium they allow is under the price's
        // rounding, subnormal ones among them.
        {"put at a subnormal rate", MakeOption(kPut, kAmerican, 90.0, 100.0, 0.5, 4e-320, 0.0, 0.09, 0)},
        {"call at subnormal rates", MakeOption(kCall, kAmerican, 100.0, 90.0, 0.5, 3.9e-320, 4.2e-315, 0.088, 0)},
        {"put at a rate of 1e-17", MakeOption(kPut, kAmerican, 100.0, 100.0, 5.0, 1e-17, 0.0, 0.3, 0)},
    };
    for (const Edge &edge : europeanEdges) {
        _greeks_t american;
        ASSERT_EQ(CalculateOnBoundary(edge.args, american), 0) << edge.what;
        _argument_t european = edge.args;
        european.euroAmer = kEuropean;
        _greeks_t closed;
        CBlackScholes().Evaluate(european, closed);
        EXPECT_NEAR(american.price, closed.price, 1e-12 * closed.price) << edge.what;
        EXPECT_NEAR(american.delta, closed.delta, 1e-12) << edge.what;
        EXPECT_NEAR(american.gamma, closed.gamma, 1e-12) << edge.what;
        EXPECT_NEAR(american.theta, closed.theta, 1e-10) << edge.what;
    }

    _greeks_t result;
    _greeks_error_t estimate;
    const _argument_t expired = MakeOption(kCall, kAmerican, 120.0, 100.0, 0.0, 0.05, 0.02, 0.3, 0);
    EXPECT_EQ(CalculateOnBoundaryWithErrorEstimate(expired, result, estimate), 0);
    ExpectExpiryValue(result, kExpiryCases[0], "expired call");
    EXPECT_EQ(estimate.price, 0.0);

    _argument_t negativeRate = MakeOption(kPut, kAmerican, 100.0, 100.0, 1.0, -0.01, 0.0, 0.3, 0);
    EXPECT_EQ(CalculateOnBoundary(negativeRate, result), kErrorRate);
    _argument_t noVol = negativeRate;
    noVol.rate = 0.02;
    noVol.vol = 0.0;
    EXPECT_EQ(CalculateOnBoundaryWithErrorEstimate(noVol, result, estimate), kErrorVol);
    EXPECT_TRUE(std::isnan(estimate.price));
    const CBoundaryPricer pricer(noVol, false);
    EXPECT_EQ(pricer.Code(), kErrorVol);

    // Short, tiny volatility, deep in the money: finite, at least the payoff.
    const _argument_t hard[] = {
        MakeOption(kPut, kAmerican, 100.0, 100.0, 1 / kDaysPerYear, 0.1, 0.0, 0.01, 0),
        MakeOption(kPut, kAmerican, 50.0, 100.0, 5.0, 0.15, 0.0, 0.05, 0),
        MakeOption(kCall, kAmerican, 200.0, 100.0, 5.0, 0.0, 0.15, 1.2, 0),
        MakeOption(kPut, kAmerican, 100.0, 100.0, 1e-6, 0.05, 0.05, 0.3, 0),
        MakeOption(kCall, kAmerican, 100.0, 0.0, 1.0, 0.05, 0.05, 0.3, 0),
    };
    for (const _argument_t &args : hard) {
        ASSERT_EQ(CalculateOnBoundaryWithErrorEstimate(args, result, estimate), 0) << args;
        for (const auto field : kGreekFields)
            EXPECT_TRUE(std::isfinite(result.*field)) << args;
        const double payoff = args.callPut == kCall ? args.underlying - args.strike : args.strike - args.underlying;
        EXPECT_GE(result.price, payoff) << args;
    }
}

} // namespace
