#include <benchmark/benchmark.h>

#include <immintrin.h>

// The machine's peak for the operation a tree node costs: fused
// multiply-adds with nothing else in the way, on the widest vectors the
// processor has, as many independent chains as keep every unit busy. Its
// time per lane, beside the trees' time per node, says how far the trees
// are from the arithmetic limit.

namespace {

constexpr int kChains = 16;
constexpr long kRoundsPerIteration = 4096;

__attribute__((target("avx512f"))) double FusedMultiplyAdds512(double start, double scale, long rounds)
{
    __m512d chain[kChains];
    for (int c = 0; c < kChains; ++c)
        chain[c] = _mm512_set1_pd(start + c * 1e-3);
    const __m512d factor = _mm512_set1_pd(scale);
    const __m512d addend = _mm512_set1_pd(1e-9);
    for (long r = 0; r < rounds; ++r) {
        for (int c = 0; c < kChains; ++c)
            chain[c] = _mm512_fmadd_pd(chain[c], factor, addend);
    }
    __m512d sum = chain[0];
    for (int c = 1; c < kChains; ++c)
        sum = _mm512_add_pd(sum, chain[c]);
    double lanes[8];
    _mm512_storeu_pd(lanes, sum);
    double total = 0.0;
    for (const double lane : lanes)
        total += lane;
    return total;
}

__attribute__((target("avx2,fma"))) double FusedMultiplyAdds256(double start, double scale, long rounds)
{
    __m256d chain[kChains];
    for (int c = 0; c < kChains; ++c)
        chain[c] = _mm256_set1_pd(start + c * 1e-3);
    const __m256d factor = _mm256_set1_pd(scale);
    const __m256d addend = _mm256_set1_pd(1e-9);
    for (long r = 0; r < rounds; ++r) {
        for (int c = 0; c < kChains; ++c)
            chain[c] = _mm256_fmadd_pd(chain[c], factor, addend);
    }
    __m256d sum = chain[0];
    for (int c = 1; c < kChains; ++c)
        sum = _mm256_add_pd(sum, chain[c]);
    double lanes[4];
    _mm256_storeu_pd(lanes, sum);
    return lanes[0] + lanes[1] + lanes[2] + lanes[3];
}

void MachinePeakFusedMultiplyAdd(benchmark::State &state)
{
    const bool wide = __builtin_cpu_supports("avx512f");
    if (!wide && !__builtin_cpu_supports("fma")) {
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
