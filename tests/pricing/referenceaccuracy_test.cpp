#include "accuracy.h"
#include "argumentprinter.h"
#include "binomialcrr.h"
#include "ju1999options.h"
#include "quantlibreference.h"
#include "testoptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

// The binomial model against an independent truth, QuantLib's fixed-point
// American engine with its high-precision scheme (its Greeks by central
// differences of its value): rho and vega over Ju's (1999) table of American
// options, the error estimate over a generated table, and the evaluation
// that chooses its own steps. accuracy_test.cpp holds the fast model against
// the plain one; this file holds both against the truth they approximate.

namespace {

struct JuReference {
    _argument_t option;
    ReferenceGreeks truth;
};

// Computed once for the file: QuantLib's values cost far more than ours.
const std::vector<JuReference> &JuTable()
{
    static const std::vector<JuReference> table = [] {
        std::vector<JuReference> rows;
        for (const _argument_t &option : Ju1999Options(0))
            rows.push_back({option, QuantLibAmericanHighPrecision(option)});
        return rows;
    }();
    return table;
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

// Auto asked for the price to 5e-4: every price within that of the truth,
// and the estimates at least the errors they stand for in all but a few.
// (To 1e-4 it takes up to 25600 steps on this table, too long for the
// emulated and sanitized runs of the suite; bench/pricing_bench.cpp measures
// that.)
TEST(AccuracyAgainstQuantLib, AutoStepsReachTheAccuracyOverJuTable)
{
    constexpr double kTolerance = 5e-4;
    constexpr double kNoTimeBound = 1e9;
    double worst = 0.0;
    std::int32_t mostSteps = 0;
    int reached = 0;
    int covered = 0;
    for (const JuReference &row : JuTable()) {
        _auto_result_t result;
        ASSERT_EQ(EvaluateAuto(row.option, kTolerance, kNoTimeBound, result), 0) << row.option;
        const double error = std::fabs(result.greeks.price - row.truth.price);
        EXPECT_LE(error, kTolerance) << row.option << ": " << result.greeks.price << " at " << result.steps << " steps";
        covered += result.error.price >= error;
        // The price is the control variate's at the steps reported.
        _argument_t atSteps = row.option;
        atSteps.steps = result.steps;
        _greeks_t plain;
        CBinomialCRR().CalculateControlVariate(atSteps, plain);
        EXPECT_EQ(result.greeks.price, plain.price) << row.option;
        worst = std::max(worst, error);
        mostSteps = std::max(mostSteps, result.steps);
        reached += result.reached;
    }
    std::printf("Auto to 5e-4: largest error %.2e, %d of %zu reached the estimate, %d covered by it, at most %d "
                "steps\n",
                worst, reached, JuTable().size(), covered, mostSteps);
    EXPECT_GE(covered, 0.95 * JuTable().size());
}

// A broad table: calls and puts, deep in and out of the money, a week to
// five years, 5 % to 100 % volatility, rates and dividends from 0, step
// counts 20 to 1000. The estimate must cover the price's true error in at
// least 95 % of it; the share within ten times the error and the median
// ratio are printed.
TEST(AccuracyAgainstQuantLib, ErrorEstimateCoversTheTruePriceError)
{
    constexpr std::uint64_t kSeed = 20261216;
    constexpr int kCases = 160;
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
    std::vector<double> ratios;
    for (int i = 0; i < kCases; ++i) {
        const int callPut = static_cast<int>(random() % 2);
        const double strike = pick(strikes);
        const double time = pick(days) / kDaysPerYear;
        const double rate = pick(rates);
        const double divRate = pick(divRates);
        const double vol = pick(vols);
        const _argument_t args = MakeOption(callPut, kAmerican, 100.0, strike, time, rate, divRate, vol, pick(stepCounts));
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
                covered, kCases, ratios.size(), static_cast<long>(withinTen), ratios[ratios.size() / 2]);
    EXPECT_GE(covered, 0.95 * kCases);
    EXPECT_GE(withinTen, ratios.size() / 2);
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

// A time bound too short for more than the first round stops the search
// there, says so, and still gives Greeks with their estimates.
TEST(ErrorEstimate, AutoStopsAtItsTimeBound)
{
    const _argument_t call = Ju1999Options(0)[31];  // a three-year call with dividends
    _auto_result_t result;
    EXPECT_EQ(EvaluateAuto(call, 1e-12, 0.0, result), 0);
    EXPECT_FALSE(result.reached);
    EXPECT_EQ(result.steps, kAutoFirstSteps);
    EXPECT_EQ(result.greekSteps, kAutoFirstSteps);
    EXPECT_GT(result.error.price, 1e-12);
    EXPECT_GT(result.error.vega, 0.0);

    _argument_t european = call;
    european.euroAmer = kEuropean;
    EXPECT_EQ(EvaluateAuto(european, 1e-12, 0.0, result), 0);
    EXPECT_TRUE(result.reached);
    EXPECT_EQ(result.steps, 0);
    EXPECT_EQ(result.error.price, 0.0);
}

} // namespace
