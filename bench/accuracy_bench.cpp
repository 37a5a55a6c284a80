#include "accuracy.h"
#include "americantruth.h"
#include "benchoption.h"
#include "binomialcrr.h"
#include "boundarypricing.h"
#include "ju1999options.h"
#include "quantlibreference.h"
#include "volatilitydigits.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

// What accuracy costs: the error estimate beside the control variate, the
// evaluation that chooses its steps, and the implied volatility checked to
// its digits. On Ju's (1999) 47 American options one iteration prices the
// whole table, and the largest error against QuantLib's high-precision
// engine comes out as a counter, so that time and error of each road stand
// side by side in one run.

namespace {

// The bench option (an American put at the window's start values) with
// Greeks, plain and with its estimate.
void ControlVariateWithGreeks(benchmark::State &state)
{
    const _argument_t args = BenchOption(static_cast<int>(state.range(0)));
    _greeks_t result;
    for (auto _ : state) {
        CBinomialCRR().CalculateControlVariate(args, result);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(ControlVariateWithGreeks)->Arg(20)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

void ControlVariateWithEstimate(benchmark::State &state)
{
    const _argument_t args = BenchOption(static_cast<int>(state.range(0)));
    _greeks_t result;
    _greeks_error_t error;
    for (auto _ : state) {
        CalculateWithErrorEstimate(args, result, error);
        benchmark::DoNotOptimize(result);
        benchmark::DoNotOptimize(error);
    }
}
BENCHMARK(ControlVariateWithEstimate)->Arg(20)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

struct JuRow {
    _argument_t option;
    double truth;
};

const std::vector<JuRow> &JuTable()
{
    static const std::vector<JuRow> rows = [] {
        std::vector<JuRow> table;
        for (const _argument_t &option : Ju1999Options(1000))
            table.push_back({option, QuantLibAmericanHighPrecisionPrice(option)});
        return table;
    }();
    return rows;
}

void ReportLargestError(benchmark::State &state, double largest)
{
    state.counters["largest_error"] = largest;
    // Seconds per option ("u" for microseconds).
    state.counters["per_option"] = benchmark::Counter(
        static_cast<double>(JuTable().size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The control variate with Greeks at 1000 steps over the table.
void JuControlVariate1000(benchmark::State &state)
{
    const std::vector<JuRow> &table = JuTable();
    double largest = 0.0;
    for (auto _ : state) {
        for (const JuRow &row : table) {
            _greeks_t result;
            CBinomialCRR().CalculateControlVariate(row.option, result);
            largest = std::max(largest, std::fabs(result.price - row.truth));
        }
    }
    ReportLargestError(state, largest);
}
BENCHMARK(JuControlVariate1000)->Unit(benchmark::kMillisecond);

// Auto to a price tolerance (the argument, in units of 1e-6) with Greeks,
// without a time bound, and with a bound of a millisecond per option (two
// to four times the control variate with Greeks at 1000 steps, by machine).
void JuAuto(benchmark::State &state, double timeBound)
{
    const double tolerance = static_cast<double>(state.range(0)) * 1e-6;
    const std::vector<JuRow> &table = JuTable();
    double largest = 0.0;
    double largestEstimate = 0.0;
    std::int32_t mostSteps = 0;
    for (auto _ : state) {
        for (const JuRow &row : table) {
            _auto_result_t result;
            EvaluateAuto(row.option, tolerance, timeBound, result);
            largest = std::max(largest, std::fabs(result.greeks.price - row.truth));
            largestEstimate = std::max(largestEstimate, result.error.price);
            mostSteps = std::max(mostSteps, result.steps);
        }
    }
    ReportLargestError(state, largest);
    state.counters["largest_estimate"] = largestEstimate;
    state.counters["most_steps"] = mostSteps;
}
void JuAutoUnbounded(benchmark::State &state)
{
    JuAuto(state, 1e9);
}
void JuAutoWithinAMillisecond(benchmark::State &state)
{
    JuAuto(state, 1e-3);
}
BENCHMARK(JuAutoUnbounded)->Arg(100)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(JuAutoWithinAMillisecond)->Arg(100)->Arg(50)->Unit(benchmark::kMillisecond);

// The implied volatility to four decimals of percent against the search with
// the fixed tolerance, on the bench option's own price: European (closed
// form) and American at 20 steps.
void VolatilityToDigits(benchmark::State &state)
{
    _argument_t args = BenchOption(20);
    args.euroAmer = static_cast<int>(state.range(0));
    _volatility_digits_t result;
    for (auto _ : state) {
        SolveVolatilityToDigits(args, 4, result);
        benchmark::DoNotOptimize(result);
    }
    state.counters["evaluations"] = result.evaluations;
}
void FixedToleranceSearch(benchmark::State &state)
{
    _argument_t args = BenchOption(20);
    args.euroAmer = static_cast<int>(state.range(0));
    _greeks_t result;
    for (auto _ : state) {
        CBinomialCRR().ImpliedVolatility(args, result);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(VolatilityToDigits)->ArgName("american")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(FixedToleranceSearch)->ArgName("american")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The exercise-boundary engine against QuantLib's fixed-point engine with
// its accurate preset and the control variate at 200 steps, over the
// pinned table of americantruth.h (Ju's 47 options, argument 0, or all 415
// with the generated ones, argument 1): time per option and largest price
// error against the pinned truth (floored at the payoff), side by side.
struct TruthRow {
    _argument_t option;
    double truth;
};

std::vector<TruthRow> TruthTable(bool generated)
{
    std::vector<TruthRow> rows;
    const int count = generated ? static_cast<int>(std::size(kAmericanTruth)) : kAmericanTruthJuRows;
    for (int i = 0; i < count; ++i) {
        const AmericanTruth &row = kAmericanTruth[i];
        _argument_t option;
        option.callPut = row.callPut;
        option.euroAmer = 1;
        option.underlying = row.underlying;
        option.strike = row.strike;
        option.time = row.days / 365.0;
        option.rate = row.rate;
        option.divRate = row.divRate;
        option.vol = row.vol;
        option.steps = 200;
        const double payoff = row.callPut == 0 ? row.underlying - row.strike : row.strike - row.underlying;
        rows.push_back({option, std::max(row.truth[0], payoff)});
    }
    return rows;
}

template <typename Price>
void OverTruthTable(benchmark::State &state, Price price)
{
    const std::vector<TruthRow> table = TruthTable(state.range(0) != 0);
    double largest = 0.0;
    for (auto _ : state) {
        for (const TruthRow &row : table)
            largest = std::max(largest, std::fabs(price(row.option) - row.truth));
    }
    state.counters["largest_error"] = largest;
    state.counters["per_option"] = benchmark::Counter(static_cast<double>(table.size()),
                                                      benchmark::Counter::kIsIterationInvariantRate
                                                          | benchmark::Counter::kInvert);
}

void BoundaryWithoutRhoVega(benchmark::State &state)
{
    OverTruthTable(state, [](_argument_t option) {
        option.skipRhoVega = 1;
        _greeks_t result;
        CalculateOnBoundary(option, result);
        return result.price;
    });
}
void BoundaryWithAllGreeks(benchmark::State &state)
{
    OverTruthTable(state, [](const _argument_t &option) {
        _greeks_t result;
        CalculateOnBoundary(option, result);
        return result.price;
    });
}
void BoundaryAuto(benchmark::State &state)
{
    OverTruthTable(state, [](const _argument_t &option) {
        _auto_result_t result;
        EvaluateAuto(option, 5e-5, 0.0, result);
        return result.greeks.price;
    });
}
void QuantLibFixedPointAccurate(benchmark::State &state)
{
    OverTruthTable(state, [](const _argument_t &option) { return QuantLibAmericanAccuratePrice(option); });
}
void ControlVariate200WithGreeks(benchmark::State &state)
{
    OverTruthTable(state, [](const _argument_t &option) {
        _greeks_t result;
        CBinomialCRR().CalculateControlVariate(option, result);
        return result.price;
    });
}
BENCHMARK(BoundaryWithoutRhoVega)->ArgName("generated")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BoundaryWithAllGreeks)->ArgName("generated")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BoundaryAuto)->ArgName("generated")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(QuantLibFixedPointAccurate)->ArgName("generated")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ControlVariate200WithGreeks)->ArgName("generated")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
