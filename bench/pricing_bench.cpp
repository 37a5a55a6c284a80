#include "benchoption.h"
#include "binomialcrr.h"

#include <benchmark/benchmark.h>

namespace {

void OneTree(benchmark::State &state, int euroAmer)
{
    _argument_t args = BenchOption(static_cast<int>(state.range(0)));
    args.euroAmer = euroAmer;
    const CBinomialCRR model;
    _greeks_t result;
    for (auto _ : state) {
        model.Calculate(args, result);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK_CAPTURE(OneTree, American, 1)->Arg(20)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(OneTree, European, 0)->Arg(20)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

void AmericanControlVariate(benchmark::State &state)
{
    const _argument_t args = BenchOption(static_cast<int>(state.range(0)));
    const CBinomialCRR model;
    _greeks_t result;
    for (auto _ : state) {
        model.CalculateControlVariate(args, result);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(AmericanControlVariate)->Arg(20)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);

void AmericanImpliedVolatility(benchmark::State &state)
{
    const _argument_t args = BenchOption(static_cast<int>(state.range(0)));
    const CBinomialCRR model;
    _greeks_t result;
    for (auto _ : state) {
        model.ImpliedVolatility(args, result);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(AmericanImpliedVolatility)->Arg(20)->Unit(benchmark::kMicrosecond);

} // namespace
