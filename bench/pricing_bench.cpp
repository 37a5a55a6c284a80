#include "benchoption.h"
#include "binomialcrr.h"
#include "greekseries.h"
#include "plainbinomialcrr.h"
#include "portfolio.h"

#include <benchmark/benchmark.h>

#include <thread>

// Each benchmark runs for the fast model and for the plain reference, so one
// run gives the before and after side by side (QuantLib's tree is in
// quantlib_bench.cpp).

namespace {

// Node updates of one tree: levels 0 to n + 1, level L with L + 1 nodes.
double TreeNodes(int steps)
{
    const double levels = steps + 2.0;
    return levels * (levels + 1.0) / 2.0;
}

template <typename Model>
void OneTree(benchmark::State &state, int euroAmer)
{
    const int steps = static_cast<int>(state.range(0));
    _argument_t args = BenchOption(steps);
    args.euroAmer = euroAmer;
    const Model model;
    _greeks_t result;
    for (auto _ : state) {
        model.Calculate(args, result);
        benchmark::DoNotOptimize(result);
    }
    // Shown as seconds per node ("p" for picoseconds).
    state.counters["per_node"] =
        benchmark::Counter(TreeNodes(steps), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
void TreeFast(benchmark::State &state, int euroAmer)
{
    OneTree<CBinomialCRR>(state, euroAmer);
}
void TreePlain(benchmark::State &state, int euroAmer)
{
    OneTree<CPlainBinomialCRR>(state, euroAmer);
}
BENCHMARK_CAPTURE(TreeFast, American, 1)->Arg(20)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(TreePlain, American, 1)->Arg(20)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(TreeFast, European, 0)->Arg(20)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(TreePlain, European, 0)->Arg(20)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

template <typename Model>
void ControlVariate(benchmark::State &state)
{
    const _argument_t args = BenchOption(static_cast<int>(state.range(0)));
    const Model model;
    _greeks_t result;
    for (auto _ : state) {
        model.CalculateControlVariate(args, result);
        benchmark::DoNotOptimize(result);
    }
}
void ControlVariateFast(benchmark::State &state)
{
    ControlVariate<CBinomialCRR>(state);
}
void ControlVariatePlain(benchmark::State &state)
{
    ControlVariate<CPlainBinomialCRR>(state);
}
BENCHMARK(ControlVariateFast)->Arg(20)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(ControlVariatePlain)->Arg(20)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

template <typename Model>
void ImpliedVolatility(benchmark::State &state)
{
    const _argument_t args = BenchOption(static_cast<int>(state.range(0)));
    const Model model;
    _greeks_t result;
    for (auto _ : state) {
        model.ImpliedVolatility(args, result);
        benchmark::DoNotOptimize(result);
    }
}
void ImpliedVolatilityFast(benchmark::State &state)
{
    ImpliedVolatility<CBinomialCRR>(state);
}
void ImpliedVolatilityPlain(benchmark::State &state)
{
    ImpliedVolatility<CPlainBinomialCRR>(state);
}
BENCHMARK(ImpliedVolatilityFast)->Arg(20)->Unit(benchmark::kMicrosecond);
BENCHMARK(ImpliedVolatilityPlain)->Arg(20)->Unit(benchmark::kMicrosecond);

// What one edit of a row costs: the plot grid of a portfolio of ten
// American rows at 200 steps, puts and calls around the money, with the
// thread count as the argument.
constexpr int kSweepRows = 10;
constexpr int kSweepSteps = 200;

void AddSweepRows(CPortfolio &portfolio)
{
    for (int row = 0; row < kSweepRows; ++row) {
        _argument_t args = BenchOption(kSweepSteps);
        args.callPut = row % 2;
        args.strike = 90.0 + 4.0 * row;
        portfolio.AddElement(args);
    }
}

// The window's plot grid over a portfolio that has made no series yet, so
// that every row is priced at every grid price: a portfolio keeps its rows'
// results from one series to the next.
auto FullSweep(int threads)
{
    CPortfolio portfolio;
    AddSweepRows(portfolio);
    portfolio.SetSweepThreads(threads);
    return portfolio.CreateGreeksSeries(kPortfolioGrid.from, kPortfolioGrid.to, kPortfolioGrid.count);
}

void PortfolioSweep(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(FullSweep(static_cast<int>(state.range(0))));
}
BENCHMARK(PortfolioSweep)->ArgName("threads")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// What two cores of this machine give for this work at best: two whole
// one-thread sweeps at once, one on a thread started per iteration as the
// sweep starts its own. Twice the one-thread sweep's time over this one is
// the ceiling for the two-thread sweep's speedup; it falls short of 2 where
// the cores are not equal (a virtual core sharing its physical core with
// someone else's work, say).
void PortfolioSweepPairAtOnce(benchmark::State &state)
{
    for (auto _ : state) {
        std::thread other([] { benchmark::DoNotOptimize(FullSweep(1)); });
        benchmark::DoNotOptimize(FullSweep(1));
        other.join();
    }
}
BENCHMARK(PortfolioSweepPairAtOnce)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
