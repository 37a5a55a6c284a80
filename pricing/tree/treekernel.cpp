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

inline const double *ExerciseOfLevel(const TreeRollBack &tree, int level)
{
    const int distance = tree.expiryLevel - level;
    return tree.exercise[distance & 1] + distance / 2;
}

// An empty run of nodes holding their exercise value lies just past the
// level's in-the-money end.
inline int EmptyRun(ExerciseEnd end, int level)
{
    return end == ExerciseEnd::kLowPrices ? level + 1 : -1;
}

// Certain exercise. A node whose two successors hold their exercise values
// continues with up*E(j + 1) + down*E(j - 1), E the exercise value at the
// price S*u^j, read from the same two table entries whatever the level. The
// node of the same price two levels later is node k + 1 there; if its
// successors held their exercise values too and it came out at its
// exercise value, it met the very same operands, and this node comes out at
// its exercise value as well, bit for bit. Such nodes are left out. The
// first left-out node is never further in than the previous level's, so
// every node the formed ones read was formed or written.
//
// Narrows the live range of `level`, formed from the level above: by one
// node at the worthless end, and past the left-out nodes at the other.
inline void BeginLevel(TreeRollBack &tree, int level)
{
    NarrowLiveRange(tree.firstLive, tree.lastLive, level, 1);
    if (tree.exerciseEnd == ExerciseEnd::kLowPrices) {
        const int skipFrom = CertainExerciseFrom(tree.exercisedEdge);
        tree.skippedEdge = std::min(skipFrom, level + 1);
        tree.lastLive = std::min(tree.lastLive, tree.skippedEdge - 1);
    } else if (tree.exerciseEnd == ExerciseEnd::kHighPrices) {
        const int *edge = tree.exercisedEdge;
        const int skipTo = std::min(edge[0] - 1, std::min(edge[1] - 1, edge[2] - 2));
        tree.skippedEdge = std::max(skipTo, -1);
        tree.firstLive = std::max(tree.firstLive, tree.skippedEdge + 1);
    }
}

// Whether the run of nodes at their exercise value, counted from the
// in-the-money end of the level, reaches the formed nodes: it does when
// the formed nodes border the left-out ones or the level's end.
inline bool RunReachesFormedNodes(const TreeRollBack &tree)
{
    if (tree.exerciseEnd == ExerciseEnd::kLowPrices)
        return tree.skippedEdge == tree.lastLive + 1;
    return tree.skippedEdge == tree.firstLive - 1;
}

// Extends a run of nodes at their exercise value over the formed nodes,
// from `edge`, the run's innermost node so far, towards the other end.
int ExtendRun(const TreeRollBack &tree, const double *exercise, int edge)
{
    const double *values = tree.values;
    if (tree.exerciseEnd == ExerciseEnd::kLowPrices) {
        while (edge - 1 >= tree.firstLive && exercise[edge - 1] > 0.0 && values[edge - 1] == exercise[edge - 1])
            --edge;
    } else {
        while (edge + 1 <= tree.lastLive && exercise[edge + 1] > 0.0 && values[edge + 1] == exercise[edge + 1])
            ++edge;
    }
    return edge;
}

// Every left-out node of `level` gets its value, for the caller to read.
void WriteSkippedNodes(const TreeRollBack &tree, int level)
{
    if (tree.exerciseEnd == ExerciseEnd::kNone)
        return;
    const double *exercise = ExerciseOfLevel(tree, level);
    const int first = tree.exerciseEnd == ExerciseEnd::kLowPrices ? tree.skippedEdge : 0;
    const int last = tree.exerciseEnd == ExerciseEnd::kLowPrices ? level : tree.skippedEdge;
    for (int k = first; k <= last; ++k)
        tree.values[k] = exercise[k];
}

// Writes the left-out node next to the formed ones, which the next level
// reads, and finds how far the run of nodes at their exercise value reaches
// into the formed ones.
void FinishExerciseEnd(TreeRollBack &tree, int level)
{
    if (tree.exerciseEnd == ExerciseEnd::kNone)
        return;
    const double *exercise = ExerciseOfLevel(tree, level);
    const int skipped = tree.skippedEdge;
    if (skipped >= 0 && skipped <= level)
        tree.values[skipped] = exercise[skipped];
    PushExercisedEdge(tree.exercisedEdge, RunReachesFormedNodes(tree) ? ExtendRun(tree, exercise, skipped)
                                                                      : EmptyRun(tree.exerciseEnd, level));
}

} // namespace

void StartExerciseEnd(TreeRollBack &tree, ExerciseEnd end)
{
    const int level = tree.expiryLevel;
    tree.exerciseEnd = end;
    tree.skippedEdge = EmptyRun(end, level);
    TreeRollBack wholeLevel = tree;
    wholeLevel.firstLive = 0;
    wholeLevel.lastLive = level;
    tree.exercisedEdge[0] = ExtendRun(wholeLevel, tree.exercise[0], EmptyRun(end, level));
    tree.exercisedEdge[1] = EmptyRun(end, level + 1);
    tree.exercisedEdge[2] = EmptyRun(end, level + 2);
}

// Plain loops that the compiler vectorises for whatever the processor has;
// in place, k rising, so values[k + 1] still belongs to the level above when
// values[k] is formed. The file is built without contracting a*b + c*d into
// a fused multiply-add, so that the vectorised loop and its scalar remainder
// round every node the same way, which certain exercise relies on.
__attribute__((target_clones("avx2", "fma", "default")))
void RollBackLevelsPortable(TreeRollBack &tree, int fromLevel, int toLevel)
{
    double *__restrict values = tree.values;
    const double up = tree.up;
    const double down = tree.down;
    for (int level = fromLevel; level >= toLevel; --level) {
        BeginLevel(tree, level);
        const int first = tree.firstLive;
        const int last = tree.lastLive;
        if (tree.exercise[0] == nullptr) {
            for (int k = first; k <= last; ++k)
                values[k] = up * values[k] + down * values[k + 1];
            continue;
        }
        const double *__restrict exercise = ExerciseOfLevel(tree, level);
        if (tree.exerciseBound) {
            for (int k = first; k <= last; ++k)
                values[k] = Larger(exercise[k], up * values[k] + down * values[k + 1]);
        } else {
            int bound = 0;
            for (int k = first; k <= last; ++k) {
                const double continuation = up * values[k] + down * values[k + 1];
                bound |= exercise[k] > continuation;
                values[k] = Larger(exercise[k], continuation);
            }
            tree.exerciseBound = bound != 0;
        }
        FinishExerciseEnd(tree, level);
    }
    WriteSkippedNodes(tree, toLevel);
}

namespace {

// The lanes of the vector at node k that belong to [first, last].
inline __mmask8 LanesInRange(int k, int first, int last)
{
    const int below = std::max(first - k, 0);
    const int above = std::max(k + kAvx512Doubles - 1 - last, 0);
    return static_cast<__mmask8>((0xFFu << below) & (0xFFu >> above));
}

// The live nodes of one level on 512-bit vectors. Each vector of eight nodes
// is loaded once: its right neighbours come from the next vector by a lane
// shift instead of a second, misaligned load. The vectors start on a
// multiple of eight below the range (those nodes come out 0 as they were,
// or are left-out nodes that get their value afterwards) and the last runs
// past it, possibly into the padding; lanes past the range are never read
// as nodes of this level. Returns whether exercise was worth strictly more
// than holding at a node of the range, when asked to watch for that.
template <bool kAmerican, bool kWatch>
__attribute__((target("avx512f"))) inline bool RollBackLevelAvx512(double *values, const double *exercise, int first,
                                                                    int last, __m512d up, __m512d down)
{
    // The zero-masked forms: the plain ones start from an undefined vector,
    // which the compiler reports as possibly uninitialised.
    constexpr __mmask8 kAllLanes = 0xFF;
    const int start = first / kAvx512Doubles * kAvx512Doubles;
    __mmask8 bound = 0;
    __m512d current = _mm512_loadu_pd(values + start);
    for (int k = start; k <= last; k += kAvx512Doubles) {
        const __m512d next = _mm512_loadu_pd(values + k + kAvx512Doubles);
        const __m512d right = _mm512_castsi512_pd(
            _mm512_maskz_alignr_epi64(kAllLanes, _mm512_castpd_si512(next), _mm512_castpd_si512(current), 1));
        __m512d value = _mm512_fmadd_pd(up, current, _mm512_mul_pd(down, right));
        if (kAmerican) {
            const __m512d exercise8 = _mm512_loadu_pd(exercise + k);
            if (kWatch)
                bound |= _mm512_mask_cmp_pd_mask(LanesInRange(k, first, last), exercise8, value, _CMP_GT_OQ);
            value = _mm512_maskz_max_pd(kAllLanes, exercise8, value);
        }
        _mm512_storeu_pd(values + k, value);
        current = next;
    }
    return bound != 0;
}

} // namespace

__attribute__((target("avx512f"))) void RollBackLevelsAvx512(TreeRollBack &tree, int fromLevel, int toLevel)
{
    const __m512d up = _mm512_set1_pd(tree.up);
    const __m512d down = _mm512_set1_pd(tree.down);
    for (int level = fromLevel; level >= toLevel; --level) {
        BeginLevel(tree, level);
        double *values = tree.values;
        const int first = tree.firstLive;
        const int last = tree.lastLive;
        if (tree.exercise[0] == nullptr) {
            RollBackLevelAvx512<false, false>(values, nullptr, first, last, up, down);
            continue;
        }
        const double *exercise = ExerciseOfLevel(tree, level);
        if (tree.exerciseBound)
            RollBackLevelAvx512<true, false>(values, exercise, first, last, up, down);
        else
            tree.exerciseBound = RollBackLevelAvx512<true, true>(values, exercise, first, last, up, down);
        FinishExerciseEnd(tree, level);
    }
    WriteSkippedNodes(tree, toLevel);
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
