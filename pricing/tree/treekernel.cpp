#include "treekernel.h"
#include "vectordispatch.h"

#include <algorithm>

// Written once over Highway's vectors and compiled for every instruction
// set it targets: hwy/foreach_target.h includes this file once per target.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "treekernel.cpp"
#include <hwy/foreach_target.h>  // must come before highway.h

#include <hwy/highway.h>

#include "vectorops-inl.h"

// The bookkeeping around the vectors, compiled once.
#ifndef VELMORA_PRICING_TREE_TREEKERNEL_ONCE
#define VELMORA_PRICING_TREE_TREEKERNEL_ONCE

namespace {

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


#endif

HWY_BEFORE_NAMESPACE();
namespace velmora {
namespace HWY_NAMESPACE {

// The lanes of the vector at node k that belong to [first, last].
HWY_INLINE NodeMask LanesInRange(NodeTag d, int k, int first, int last)
{
    const int lanes = static_cast<int>(hn::Lanes(d));
    const int below = std::min(std::max(first - k, 0), lanes);
    const int upTo = std::min(std::max(last - k + 1, 0), lanes);
    return hn::AndNot(hn::FirstN(d, static_cast<std::size_t>(below)), hn::FirstN(d, static_cast<std::size_t>(upTo)));
}

// The live nodes of one level, a vector at a time, in place, k rising: the
// vector at k is formed from the nodes at k and k + 1 of the level above,
// both loaded before the store over the first, and the next vector's loads
// lie past what was stored. The vectors start on a multiple of the vector
// width below the range (those nodes come out 0 as they were, or are
// left-out nodes that get their value afterwards) and the last runs past it,
// possibly into the padding; lanes past the range are never read as nodes
// of this level. There is no scalar remainder: every node is formed by the
// same vector operations, which certain exercise relies on. Returns whether
// exercise was worth strictly more than holding at a node of the range,
// when asked to watch for that.
template <bool kAmerican, bool kWatch>
HWY_INLINE bool RollBackLevel(double *HWY_RESTRICT values, const double *HWY_RESTRICT exercise, int first, int last,
                              NodeVector up, NodeVector down)
{
    const NodeTag d;
    const int lanes = static_cast<int>(hn::Lanes(d));
    const int start = first / lanes * lanes;
    NodeMask bound = hn::FirstN(d, 0);
    for (int k = start; k <= last; k += lanes) {
        const NodeVector upper = hn::LoadU(d, values + k);
        const NodeVector lower = hn::LoadU(d, values + k + 1);
        NodeVector value = Continuation(up, upper, down, lower);
        if (kAmerican) {
            const NodeVector exerciseValue = hn::LoadU(d, exercise + k);
            if (kWatch)
                bound = hn::Or(bound, hn::And(LanesInRange(d, k, first, last), hn::Gt(exerciseValue, value)));
            value = Larger(exerciseValue, value);
        }
        hn::StoreU(value, d, values + k);
    }
    return kWatch && !hn::AllFalse(d, bound);
}

void RollBackLevelsVector(TreeRollBack &tree, int fromLevel, int toLevel)
{
    const NodeTag d;
    const NodeVector up = hn::Set(d, tree.up);
    const NodeVector down = hn::Set(d, tree.down);
    for (int level = fromLevel; level >= toLevel; --level) {
        BeginLevel(tree, level);
        double *values = tree.values;
        const int first = tree.firstLive;
        const int last = tree.lastLive;
        if (tree.exercise[0] == nullptr) {
            RollBackLevel<false, false>(values, nullptr, first, last, up, down);
            continue;
        }
        const double *exercise = ExerciseOfLevel(tree, level);
        if (tree.exerciseBound)
            RollBackLevel<true, false>(values, exercise, first, last, up, down);
        else
            tree.exerciseBound = RollBackLevel<true, true>(values, exercise, first, last, up, down);
        FinishExerciseEnd(tree, level);
    }
    WriteSkippedNodes(tree, toLevel);
}

} // namespace HWY_NAMESPACE
} // namespace velmora
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace velmora {
HWY_EXPORT(RollBackLevelsVector);
} // namespace velmora

void RollBackLevels(TreeRollBack &tree, int fromLevel, int toLevel)
{
    HWY_DYNAMIC_DISPATCH(velmora::RollBackLevelsVector)(tree, fromLevel, toLevel);
}
#endif
