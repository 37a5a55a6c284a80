#include "lanekernel.h"
#include "treekernel.h"

#include <immintrin.h>

#include <algorithm>

namespace {

constexpr unsigned kAllLanes = (1u << kTreeLanes) - 1u;
// Levels formed in registers per pass over the nodes: one store per node
// every four levels instead of every level. Passes that leave out certain
// exercise form two: the rule that lets both levels leave out the same nodes
// would fall behind the exercise boundary over more.
constexpr int kLevelsPerPass = 4;
constexpr int kLevelsLeavingOut = 2;

inline const double *ExerciseRow(const TreeLanes &lanes, int j)
{
    return lanes.exercise + (j + lanes.exerciseOffset) * kTreeLanes;
}

unsigned JoinedLanes(const TreeLanes &lanes, int level)
{
    unsigned joined = 0;
    for (int t = 0; t < kTreeLanes; ++t) {
        if (lanes.expiryLevel[t] > level)
            joined |= 1u << t;
    }
    return joined;
}

// The operations of the single-tree kernel's AVX-512 form, per node.
template <bool kWatch>
__attribute__((target("avx512f"), always_inline)) inline __m512d FormNode(__m512d upper, __m512d lower,
                                                                          const double *exerciseRow, __m512d up,
                                                                          __m512d down, __mmask8 watch,
                                                                          __mmask8 &bound)
{
    // The zero-masked form: the plain one starts from an undefined vector,
    // which the compiler reports as possibly uninitialised.
    constexpr __mmask8 kEveryLane = 0xFF;
    const __m512d continuation = _mm512_fmadd_pd(up, upper, _mm512_mul_pd(down, lower));
    const __m512d exercise = _mm512_loadu_pd(exerciseRow);
    if (kWatch)
        bound |= _mm512_mask_cmp_pd_mask(watch, exercise, continuation, _CMP_GT_OQ);
    return _mm512_maskz_max_pd(kEveryLane, exercise, continuation);
}

// M levels, from `level` down, in one pass over the nodes. At step k level
// level - m forms node k + M - 1 - m from the node it formed at the step
// before and the one the level above formed at this step; the last level's
// node k is stored over node k of the level above, which no later step
// reads. The first M - 1 steps only fill the pipeline: what they form below
// node `first` is never read by a node at or above it, nor watched. With
// kStoreUpper (two levels) the first level's nodes go to the scratch array.
template <int M, bool kWatch, bool kStoreUpper>
class CLanePass {
public:
    // The arrays are copied out of `lanes`: a vector store may alias
    // anything, and the fields would be read again after every one.
    __attribute__((target("avx512f"), always_inline)) CLanePass(const TreeLanes &lanes, int level, __m512d up,
                                                                __m512d down, __mmask8 &bound)
        : values(lanes.values), scratch(lanes.scratch), exerciseAtZero(ExerciseRow(lanes, 0)), level(level), up(up),
          down(down), bound(bound)
    {
    }

    __attribute__((target("avx512f"), always_inline)) void Run(int first, int last)
    {
        const int start = first - (M - 1);
        for (int m = 0; m < M; ++m)
            formed[m] = _mm512_setzero_pd();
        above = _mm512_load_pd(values + (start + M - 1) * kTreeLanes);
        int k = start;
        for (int filled = 0; k < first; ++k, ++filled)
            Step(k, filled);
        for (; k <= last; ++k) {
            Step(k, M - 1);
            _mm512_store_pd(values + k * kTreeLanes, formed[M - 1]);
        }
    }

private:
    // Levels up to `watched` form nodes at or above `first` at this step.
    __attribute__((target("avx512f"), always_inline)) void Step(int k, int watched)
    {
        __m512d upper = above;
        __m512d lower = _mm512_load_pd(values + (k + M) * kTreeLanes);
        above = lower;
#pragma GCC unroll 4
        for (int m = 0; m < M; ++m) {
            const int node = k + M - 1 - m;
            const __mmask8 watch = m <= watched ? static_cast<__mmask8>(0xFF) : static_cast<__mmask8>(0);
            const __m512d value = FormNode<kWatch>(upper, lower, exerciseAtZero + (level - m - 2 * node) * kTreeLanes,
                                                   up, down, watch, bound);
            if (kStoreUpper && m == 0)
                _mm512_store_pd(scratch + node * kTreeLanes, value);
            upper = formed[m];
            lower = value;
            formed[m] = value;
        }
    }

    double *const values;
    double *const scratch;
    const double *const exerciseAtZero;
    const int level;
    const __m512d up;
    const __m512d down;
    __mmask8 &bound;
    __m512d formed[M];
    __m512d above;
};

template <bool kWatch>
__attribute__((target("avx512f"), always_inline)) inline void PassAvx512(const TreeLanes &lanes, int level, int levels,
                                                                         __m512d up, __m512d down, __mmask8 &bound)
{
    const int first = lanes.firstLive;
    const int last = lanes.lastLive;
    switch (levels) {
    case 1:
        CLanePass<1, kWatch, false>(lanes, level, up, down, bound).Run(first, last);
        break;
    case 2:
        CLanePass<2, kWatch, false>(lanes, level, up, down, bound).Run(first, last);
        break;
    case 3:
        CLanePass<3, kWatch, false>(lanes, level, up, down, bound).Run(first, last);
        break;
    default:
        CLanePass<kLevelsPerPass, kWatch, false>(lanes, level, up, down, bound).Run(first, last);
        break;
    }
}

// Certain exercise (the rule of treekernel.cpp), for every tree lane at once.

// Whether every tree lane holds its positive exercise value at node k of
// `level`, as stored in `array`.
__attribute__((target("avx512f"))) bool RowHeld(const TreeLanes &lanes, const double *array, int level, int k)
{
    const __m512d exercise = _mm512_loadu_pd(ExerciseRow(lanes, level - 2 * k));
    const __mmask8 positive = _mm512_cmp_pd_mask(exercise, _mm512_setzero_pd(), _CMP_GT_OQ);
    const __mmask8 held =
        _mm512_mask_cmp_pd_mask(positive, _mm512_load_pd(array + k * kTreeLanes), exercise, _CMP_EQ_OQ);
    return (held & lanes.treeLanes) == lanes.treeLanes;
}

// The run of nodes at their exercise value from `edge`, the run's first node
// so far, up over the formed nodes of `level` in `array`.
__attribute__((target("avx512f"))) int ExtendRun(const TreeLanes &lanes, const double *array, int level, int edge)
{
    while (edge - 1 >= lanes.firstLive && RowHeld(lanes, array, level, edge - 1))
        --edge;
    return edge;
}

// Nodes `from` to `to` of `level` get their exercise values.
__attribute__((target("avx512f"))) void WriteExercise(const TreeLanes &lanes, int level, int from, int to)
{
    for (int k = from; k <= std::min(to, level); ++k)
        _mm512_store_pd(lanes.values + k * kTreeLanes, _mm512_loadu_pd(ExerciseRow(lanes, level - 2 * k)));
}

// The level in memory, `level`, is the first that every lane has formed:
// its run of exercise values starts the watch.
__attribute__((target("avx512f"))) void StartExerciseEnd(TreeLanes &lanes, int level)
{
    lanes.exerciseEndStarted = true;
    lanes.skippedEdge = level + 1;
    lanes.exercisedEdge[0] = ExtendRun(lanes, lanes.values, level, level + 1);
    lanes.exercisedEdge[1] = level + 2;
    lanes.exercisedEdge[2] = level + 3;
}

// One or two levels from `level` down, leaving out the nodes from where
// exercise is certain at both. The rule gives that node for the first
// level; the second level's run of exercise values reaches at least as far
// as the first's, so the same node serves both.
template <bool kWatch>
__attribute__((target("avx512f"))) void PassLeavingOutAvx512(TreeLanes &lanes, int level, int levels, __m512d up,
                                                             __m512d down, __mmask8 &bound)
{
    const int last = level - levels + 1;
    const int certainFrom = CertainExerciseFrom(lanes.exercisedEdge);
    const int skipFrom = std::min(certainFrom, last + 1);
    // The nodes of the level above that the pass reads and that were left
    // out there.
    WriteExercise(lanes, level + 1, lanes.skippedEdge, skipFrom - 1 + levels);
    NarrowLiveRange(lanes.firstLive, lanes.lastLive, last, levels);
    lanes.lastLive = std::min(lanes.lastLive, skipFrom - 1);
    if (levels == 2) {
        // The upper level goes to scratch as well, where its run of
        // exercise values is found.
        CLanePass<2, kWatch, true>(lanes, level, up, down, bound).Run(lanes.firstLive, lanes.lastLive);
        const int upperRun = ExtendRun(lanes, lanes.scratch, level, std::min(certainFrom, level + 1));
        PushExercisedEdge(lanes.exercisedEdge, upperRun);
    } else {
        CLanePass<1, kWatch, false>(lanes, level, up, down, bound).Run(lanes.firstLive, lanes.lastLive);
    }
    const bool reachesFormed = lanes.lastLive + 1 == skipFrom;
    PushExercisedEdge(lanes.exercisedEdge, reachesFormed ? ExtendRun(lanes, lanes.values, last, skipFrom) : last + 1);
    lanes.skippedEdge = skipFrom;
}

// A level that some lanes have not joined yet: those keep their nodes.
__attribute__((target("avx512f"))) void JoiningLevelAvx512(const TreeLanes &lanes, int level, __mmask8 joined,
                                                           __m512d up, __m512d down, __mmask8 &bound)
{
    for (int k = lanes.firstLive; k <= lanes.lastLive; ++k) {
        double *node = lanes.values + k * kTreeLanes;
        const __m512d upper = _mm512_load_pd(node);
        const __m512d lower = _mm512_load_pd(node + kTreeLanes);
        const __m512d value = FormNode<true>(upper, lower, ExerciseRow(lanes, level - 2 * k), up, down, joined, bound);
        _mm512_store_pd(node, _mm512_mask_mov_pd(upper, joined, value));
    }
}

} // namespace

__attribute__((target("avx512f"))) void RollBackLanesAvx512(TreeLanes &lanes, int fromLevel, int toLevel)
{
    const __m512d up = _mm512_loadu_pd(lanes.up);
    const __m512d down = _mm512_loadu_pd(lanes.down);
    __mmask8 bound = static_cast<__mmask8>(lanes.boundLanes);
    int level = fromLevel;
    for (; level >= toLevel; --level) {
        const unsigned joined = JoinedLanes(lanes, level);
        if (joined == kAllLanes)
            break;
        NarrowLiveRange(lanes.firstLive, lanes.lastLive, level, 1);
        JoiningLevelAvx512(lanes, level, static_cast<__mmask8>(joined), up, down, bound);
    }
    if (lanes.leaveOutExercise && !lanes.exerciseEndStarted && level >= toLevel)
        StartExerciseEnd(lanes, level + 1);
    while (level >= toLevel) {
        if (lanes.exerciseEndStarted) {
            const int levels = std::min(kLevelsLeavingOut, level - toLevel + 1);
            if (bound == kAllLanes)
                PassLeavingOutAvx512<false>(lanes, level, levels, up, down, bound);
            else
                PassLeavingOutAvx512<true>(lanes, level, levels, up, down, bound);
            level -= levels;
            continue;
        }
        const int levels = std::min(kLevelsPerPass, level - toLevel + 1);
        NarrowLiveRange(lanes.firstLive, lanes.lastLive, level - levels + 1, levels);
        if (bound == kAllLanes)
            PassAvx512<false>(lanes, level, levels, up, down, bound);
        else
            PassAvx512<true>(lanes, level, levels, up, down, bound);
        level -= levels;
    }
    lanes.boundLanes = bound;
    if (lanes.exerciseEndStarted)
        WriteExercise(lanes, toLevel, lanes.skippedEdge, toLevel);
}

bool LanesAvailable()
{
    return ProcessorHasAvx512();
}
