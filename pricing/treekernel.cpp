#include "treekernel.h"

#include <immintrin.h>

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

} // namespace

// Plain loops that the compiler vectorises for whatever the processor has;
// in place, k rising, so values[k + 1] still belongs to the level above when
// values[k] is formed.
__attribute__((target_clones("avx2,fma", "default")))
void RollBackLevelsPortable(const TreeRollBack &tree, int fromLevel, int toLevel)
{
    double *__restrict values = tree.values;
    const double up = tree.up;
    const double down = tree.down;
    for (int level = fromLevel; level >= toLevel; --level) {
        if (tree.exercise[0] == nullptr) {
            for (int k = 0; k <= level; ++k)
                values[k] = up * values[k] + down * values[k + 1];
        } else {
            const double *__restrict exercise = ExerciseOfLevel(tree, level);
            for (int k = 0; k <= level; ++k)
                values[k] = Larger(exercise[k], up * values[k] + down * values[k + 1]);
        }
    }
}

namespace {

// One level on 512-bit vectors. Each vector of eight nodes is loaded once:
// its right neighbours come from the next vector by a lane shift instead of
// a second, misaligned load. The last vector runs past the level into the
// padding; those lanes are never read as nodes.
template <bool kAmerican>
__attribute__((target("avx512f"))) inline void RollBackLevelAvx512(double *values, const double *exercise,
                                                                    int level, __m512d up, __m512d down)
{
    __m512d current = _mm512_loadu_pd(values);
    for (int k = 0; k <= level; k += kAvx512Doubles) {
        const __m512d next = _mm512_loadu_pd(values + k + kAvx512Doubles);
        const __m512d right = _mm512_castsi512_pd(
            _mm512_alignr_epi64(_mm512_castpd_si512(next), _mm512_castpd_si512(current), 1));
        __m512d value = _mm512_fmadd_pd(up, current, _mm512_mul_pd(down, right));
        if (kAmerican)
            value = _mm512_max_pd(_mm512_loadu_pd(exercise + k), value);
        _mm512_storeu_pd(values + k, value);
        current = next;
    }
}

} // namespace

__attribute__((target("avx512f"))) void RollBackLevelsAvx512(const TreeRollBack &tree, int fromLevel, int toLevel)
{
    const __m512d up = _mm512_set1_pd(tree.up);
    const __m512d down = _mm512_set1_pd(tree.down);
    for (int level = fromLevel; level >= toLevel; --level) {
        if (tree.exercise[0] == nullptr)
            RollBackLevelAvx512<false>(tree.values, nullptr, level, up, down);
        else
            RollBackLevelAvx512<true>(tree.values, ExerciseOfLevel(tree, level), level, up, down);
    }
}

bool ProcessorHasAvx512()
{
    return __builtin_cpu_supports("avx512f");
}

void RollBackLevels(const TreeRollBack &tree, int fromLevel, int toLevel)
{
    static const auto version = ProcessorHasAvx512() ? RollBackLevelsAvx512 : RollBackLevelsPortable;
    version(tree, fromLevel, toLevel);
}
