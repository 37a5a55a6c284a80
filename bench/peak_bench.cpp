#include <benchmark/benchmark.h>

// The machine's peak for the operation a tree node costs: multiply-adds
// with nothing else in the way, on the instruction set that the engine's
// dispatch chooses for this process (fused where it has them), as many
// independent chains as keep every unit busy. Its time per lane, beside the
// trees' time per node, says how far the trees are from the arithmetic
// limit.

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "peak_bench.cpp"
#include <hwy/foreach_target.h>  // must come before highway.h

#include <hwy/highway.h>

#ifndef VELMORA_BENCH_PEAK_ONCE
#define VELMORA_BENCH_PEAK_ONCE
namespace {
constexpr int kChains = 16;
constexpr long kRoundsPerIteration = 4096;
} // namespace
#endif

HWY_BEFORE_NAMESPACE();
namespace velmorabench {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// kChains independent chains of x = x * scale + 1e-9, each a vector wide.
double MultiplyAdds(double start, double scale, long rounds)
{
    const hn::ScalableTag<double> d;
    using V = hn::Vec<decltype(d)>;
    V chain[kChains];
    for (int c = 0; c < kChains; ++c)
        chain[c] = hn::Set(d, start + c * 1e-3);
    const V factor = hn::Set(d, scale);
    const V addend = hn::Set(d, 1e-9);
    for (long r = 0; r < rounds; ++r) {
        for (int c = 0; c < kChains; ++c)
            chain[c] = hn::MulAdd(chain[c], factor, addend);
    }
    V total = hn::Zero(d);
    for (int c = 0; c < kChains; ++c)
        total = hn::Add(total, chain[c]);
    return hn::GetLane(hn::SumOfLanes(d, total));
}

int Lanes()
{
    return static_cast<int>(hn::Lanes(hn::ScalableTag<double>()));
}

const char *Target()
{
    return hwy::TargetName(HWY_TARGET);
}

} // namespace HWY_NAMESPACE
} // namespace velmorabench
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace velmorabench {
HWY_EXPORT(MultiplyAdds);
HWY_EXPORT(Lanes);
HWY_EXPORT(Target);
} // namespace velmorabench

namespace {

void MachinePeakFusedMultiplyAdd(benchmark::State &state)
{
    const int lanes = HWY_DYNAMIC_DISPATCH(velmorabench::Lanes)();
    // Inputs the compiler cannot see, so that it can neither work the
    // chains out in advance nor keep one result for every iteration.
    double start = 1.0;
    double scale = 0.9999999;
    long rounds = kRoundsPerIteration;
    benchmark::DoNotOptimize(scale);
    benchmark::DoNotOptimize(rounds);
    for (auto _ : state) {
        benchmark::DoNotOptimize(start);
        benchmark::DoNotOptimize(HWY_DYNAMIC_DISPATCH(velmorabench::MultiplyAdds)(start, scale, rounds));
    }
    const double perIteration = static_cast<double>(kRoundsPerIteration) * kChains * lanes;
    state.counters["per_lane"] = benchmark::Counter(perIteration, benchmark::Counter::kIsIterationInvariantRate
                                                                        | benchmark::Counter::kInvert);
    state.SetLabel(HWY_DYNAMIC_DISPATCH(velmorabench::Target)());
}
BENCHMARK(MachinePeakFusedMultiplyAdd)->Unit(benchmark::kMicrosecond);

} // namespace
#endif
