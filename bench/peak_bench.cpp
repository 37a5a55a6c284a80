#include <benchmark/benchmark.h>

// The machine's peak for the operation a tree node costs: fused
// multiply-adds with nothing else in the way, on the widest vectors the
// processor has, as many independent chains as keep every unit busy. Its
// time per lane, beside the trees' time per node, says how far the trees
// are from the arithmetic limit.

namespace {

constexpr int kChains = 16;
constexpr long kRoundsPerIteration = 4096;

typedef double Vector8 __attribute__((vector_size(64)));
typedef double Vector4 __attribute__((vector_size(32)));

// kChains independent chains of x = x * scale + 1e-9, each a vector wide;
// the caller's target decides the instructions, and a * b + c contracts
// into one fused multiply-add.
template <typename Vector>
__attribute__((always_inline)) inline double Chains(double start, double scale, long rounds)
{
    constexpr int kLanes = sizeof(Vector) / sizeof(double);
    Vector chain[kChains];
    for (int c = 0; c < kChains; ++c) {
        for (int l = 0; l < kLanes; ++l)
            chain[c][l] = start + c * 1e-3;
    }
    for (long r = 0; r < rounds; ++r) {
        for (int c = 0; c < kChains; ++c)
            chain[c] = chain[c] * scale + 1e-9;
    }
    double total = 0.0;
    for (int c = 0; c < kChains; ++c) {
        for (int l = 0; l < kLanes; ++l)
            total += chain[c][l];
    }
    return total;
}

__attribute__((target("avx512f"))) double FusedMultiplyAdds512(double start, double scale, long rounds)
{
    return Chains<Vector8>(start, scale, rounds);
}

__attribute__((target("avx2,fma"))) double FusedMultiplyAdds256(double start, double scale, long rounds)
{
    return Chains<Vector4>(start, scale, rounds);
}

void MachinePeakFusedMultiplyAdd(benchmark::State &state)
{
    const bool wide = __builtin_cpu_supports("avx512f");
    if (!wide && !(__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"))) {
        state.SkipWithError("no fused multiply-add on this processor");
        return;
    }
    const int lanes = wide ? 8 : 4;
    // Inputs the compiler cannot see, so that it can neither work the
    // chains out in advance nor keep one result for every iteration.
    double start = 1.0;
    double scale = 0.9999999;
    long rounds = kRoundsPerIteration;
    benchmark::DoNotOptimize(scale);
    benchmark::DoNotOptimize(rounds);
    for (auto _ : state) {
        benchmark::DoNotOptimize(start);
        benchmark::DoNotOptimize(wide ? FusedMultiplyAdds512(start, scale, rounds)
                                      : FusedMultiplyAdds256(start, scale, rounds));
    }
    const double perIteration = static_cast<double>(kRoundsPerIteration) * kChains * lanes;
    state.counters["per_lane"] = benchmark::Counter(perIteration, benchmark::Counter::kIsIterationInvariantRate
                                                                        | benchmark::Counter::kInvert);
    state.SetLabel(wide ? "512-bit vectors" : "256-bit vectors");
}
BENCHMARK(MachinePeakFusedMultiplyAdd)->Unit(benchmark::kMicrosecond);

} // namespace
