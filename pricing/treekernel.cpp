#include "treekernel.h"

#include <immintrin.h>

#include <algorithm>

namespace {

constexpr int kAvx512Doubles = 8;

// The larger of the exercise and the continuation value; a not-a-number
// continuation stays, as it does when exercise only replaces a value it
// reaches or exceeds. This is the vector max instruction's own rule.
inline double Larger(double exercise, double continuation)
{
    return exercise > continuation ? exercise : continuation;
}

const double *ExerciseOfLevel(const TreeRollBack &tree, int level)
{
    const int distance = tree.expiryLevel - level;
    return tree.exercise[distance & 1] + distance / 2;
}

// The live range of `level`, formed from the level above.
void NarrowLiveRange(TreeRollBack &tree, int level)
{
    tree.firstLive = std::max(tree.firstLive - 1, 0);
    tree.lastLive = std::min(tree.lastLive, level);
}

} // namespace

// Plain loops that the compiler vectorises for whatever the processor has;
// in place, k rising, so values[k + 1] still belongs to the level above when
// values[k] is formed.
__attribute__((target_clones("avx2", "fma", "default")))
void RollBackLevelsPortable(TreeRollBack &tree, int fromLevel, int toLevel)
{
    double *__restrict values = tree.values;
    const double up = tree.up;
    const double down = tree.down;
    for (int level = fromLevel; level >= toLevel; --level) {
        NarrowLiveRange(tree, level);
        if (tree.exercise[0] == nullptr) {
            for (int k = tree.firstLive; k <= tree.lastLive; ++k)
                values[k] = up * values[k] + down * values[k + 1];
        } else {
            const double *__restrict exercise = ExerciseOfLevel(tree, level);
            for (int k = tree.firstLive; k <= tree.lastLive; ++k)
                values[k] = Larger(exercise[k], up * values[k] + down * values[k + 1]);
        }
    }
}

namespace {

// The live nodes of one level on 512-bit vectors. Each vector of eight nodes
// is loaded once: its right neighbours come from the next vector by a lane
// shift instead of a second, misaligned load. The vectors start on a
// multiple of eight below the range (those nodes come out 0 as they were)
// and the last runs past it, possibly into the padding; lanes past the
// range are never read as nodes of this level.
template <bool kAmerican>
__attribute__((target("avx512f"))) inline void RollBackLevelAvx512(double *values, const double *exercise,
                                                                    int first, int last, __m512d up, __m512d down)
{
    // The zero-masked forms: the plain ones start from an undefined vector,
    // which the compiler reports as possibly uninitialised.
    constexpr __mmask8 kAllLanes = 0xFF;
    const int start = first / kAvx512Doubles * kAvx512Doubles;
    __m512d current = _mm512_loadu_pd(values + start);
    for (int k = start; k <= last; k += kAvx512Doubles) {
        const __m512d next = _mm512_loadu_pd(values + k + kAvx512Doubles);
        const __m512d right = _mm512_castsi512_pd(
            _mm512_maskz_alignr_epi64(kAllLanes, _mm512_castpd_si512(next), _mm512_castpd_si512(current), 1));
        __m512d value = _mm512_fmadd_pd(up, current, _mm512_mul_pd(down, right));
        if (kAmerican)
            value = _mm512_maskz_max_pd(kAllLanes, _mm512_loadu_pd(exercise + k), value);
        _mm512_storeu_pd(values + k, value);
        current = next;
    }
}

} // namespace

__attribute__((target("avx512f"))) void RollBackLevelsAvx512(TreeRollBack &tree, int fromLevel, int toLevel)
{
    const __m512d up = _mm512_set1_pd(tree.up);
    const __m512d down = _mm512_set1_pd(tree.down);
    for (int level = fromLevel; level >= toLevel; --level) {
        NarrowLiveRange(tree, level);
        if (tree.exercise[0] == nullptr)
            RollBackLevelAvx512<false>(tree.values, nullptr, tree.firstLive, tree.lastLive, up, down);
        else
            RollBackLevelAvx512<true>(tree.values, ExerciseOfLevel(tree, level), tree.firstLive, tree.lastLive, up,
                                      down);
    }
}

bool ProcessorHasAvx512()
{
    return __builtin_cpu_supports("avx512f");
}

void RollBackLevels(TreeRollBack &tree, int fromLevel, int toLevel)
{
    static const auto version = ProcessorHasAvx512() ? RollBackLevelsAvx512 : RollBackLevelsPortable;
    version(tree, fromLevel, toLevel);
}
