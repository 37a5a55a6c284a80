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

// Whether node k holds its positive exercise value.
struct Holds {
    const double *values;
    const double *exercise;
    bool operator()(int k) const { return exercise[k] > 0.0 && values[k] == exercise[k]; }
};

// The live range of `level`, formed from the level above: one node less at
// the worthless end, and the left-out nodes off at the other.
inline void BeginLevel(TreeRollBack &tree, int level)
{
    NarrowLiveRange(tree.firstLive, tree.lastLive, level, 1);
    if (tree.certain.Started())
        tree.certain.LeaveOut(level, tree.firstLive, tree.lastLive);
}

// Every left-out node of `level` gets its value, for the caller to read.
void WriteSkippedNodes(const TreeRollBack &tree, int level)
{
    if (!tree.certain.Started())
        return;
    const double *exercise = ExerciseOfLevel(tree, level);
    int first = 0;
    int last = 0;
    tree.certain.LeftOut(level, first, last);
    for (int k = first; k <= last; ++k)
        tree.values[k] = exercise[k];
}

// Writes the left-out node next to the formed ones, which the next level
// reads, and finds how far the run of nodes at their exercise value reaches
// into the formed ones.
void FinishExerciseEnd(TreeRollBack &tree, int level)
{
    if (!tree.certain.Started())
        return;
    const double *exercise = ExerciseOfLevel(tree, level);
    const int skipped = tree.certain.Skipped();
    if (skipped >= 0 && skipped <= level)
        tree.values[skipped] = exercise[skipped];
    tree.certain.Finish(level, tree.firstLive, tree.lastLive, Holds{tree.values, exercise});
}

} // namespace

void StartExerciseEnd(TreeRollBack &tree, ExerciseEnd end)
{
    const int level = tree.expiryLevel;
    tree.certain.Start(end, level, 0, level, Holds{tree.values, tree.exercise[0]});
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
