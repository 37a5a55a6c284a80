#include "lanekernel.h"
#include "treekernel.h"

#include <algorithm>
#include <cstdint>

// Written once over Highway's vectors and compiled for every instruction
// set it targets: hwy/foreach_target.h includes this file once per target.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "lanekernel.cpp"
#include <hwy/foreach_target.h>  // must come before highway.h

#include <hwy/highway.h>

#include "vectorops-inl.h"

#ifndef VELMORA_PRICING_TREE_LANEKERNEL_ONCE
#define VELMORA_PRICING_TREE_LANEKERNEL_ONCE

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

} // namespace

#endif

HWY_BEFORE_NAMESPACE();
namespace velmora {
namespace HWY_NAMESPACE {

// A row holds node k of every lane: kTreeLanes doubles, as many vectors as
// that takes on this target (one where a vector holds eight doubles).
constexpr std::size_t kVectorLanes = hn::MaxLanes(NodeTag());
constexpr int kParts = kTreeLanes / static_cast<int>(kVectorLanes);
static_assert(kParts >= 1 && kParts * kVectorLanes == kTreeLanes, "a row is a whole number of vectors");

#include "exercisevalues.inc"

struct Row {
    NodeVector part[kParts];
};
struct RowMask {
    NodeMask part[kParts];
};

HWY_INLINE Row LoadRow(const double *from)
{
    const NodeTag d;
    Row row;
    for (int r = 0; r < kParts; ++r)
        row.part[r] = hn::LoadU(d, from + r * kVectorLanes);
    return row;
}

HWY_INLINE void StoreRow(const Row &row, double *to)
{
    const NodeTag d;
    for (int r = 0; r < kParts; ++r)
        hn::StoreU(row.part[r], d, to + r * kVectorLanes);
}

HWY_INLINE Row ZeroRow()
{
    Row row;
    for (int r = 0; r < kParts; ++r)
        row.part[r] = hn::Zero(NodeTag());
    return row;
}

// Lane t of the row is set where bit t is.
HWY_INLINE RowMask MaskOfLanes(unsigned bits)
{
    const NodeTag d;
    RowMask mask;
    for (int r = 0; r < kParts; ++r) {
        const std::uint8_t partBits[8] = {
            static_cast<std::uint8_t>((bits >> (r * kVectorLanes)) & ((1u << kVectorLanes) - 1u))};
        mask.part[r] = hn::LoadMaskBits(d, partBits);
    }
    return mask;
}

HWY_INLINE unsigned LanesOf(const RowMask &mask)
{
    const NodeTag d;
    unsigned bits = 0;
    for (int r = 0; r < kParts; ++r) {
        std::uint8_t partBits[8] = {};
        hn::StoreMaskBits(d, mask.part[r], partBits);
        bits |= static_cast<unsigned>(partBits[0]) << (r * kVectorLanes);
    }
    return bits;
}

// The operations of the single-tree kernel, per node of every lane:
// continuation, then the exercise value where that is larger; lanes in
// `watch` where exercise is strictly larger join `bound`.
template <bool kWatch>
HWY_INLINE Row FormNode(const Row &upper, const Row &lower, const double *exerciseRow, const Row &up,
                        const Row &down, const RowMask &watch, RowMask &bound)
{
    const NodeTag d;
    Row value;
    for (int r = 0; r < kParts; ++r) {
        const NodeVector continuation = Continuation(up.part[r], upper.part[r], down.part[r], lower.part[r]);
        const NodeVector exercise = hn::LoadU(d, exerciseRow + r * kVectorLanes);
        if (kWatch)
            bound.part[r] = hn::Or(bound.part[r], hn::And(watch.part[r], hn::Gt(exercise, continuation)));
        value.part[r] = Larger(exercise, continuation);
    }
    return value;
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
    HWY_INLINE CLanePass(const TreeLanes &lanes, int level, const Row &up, const Row &down, RowMask &bound)
        : values(lanes.values), scratch(lanes.scratch), exerciseAtZero(ExerciseRow(lanes, 0)), level(level), up(up),
          down(down), bound(bound), every(MaskOfLanes(kAllLanes)), none(MaskOfLanes(0))
    {
    }

    HWY_INLINE void Run(int first, int last)
    {
        const int start = first - (M - 1);
        for (int m = 0; m < M; ++m)
            formed[m] = ZeroRow();
        above = LoadRow(values + (start + M - 1) * kTreeLanes);
        int k = start;
        for (int filled = 0; k < first; ++k, ++filled)
            Step(k, filled);
        for (; k <= last; ++k) {
            Step(k, M - 1);
            StoreRow(formed[M - 1], values + k * kTreeLanes);
        }
    }

private:
    // Levels up to `watched` form nodes at or above `first` at this step.
    HWY_INLINE void Step(int k, int watched)
    {
        Row upper = above;
        Row lower = LoadRow(values + (k + M) * kTreeLanes);
        above = lower;
#pragma GCC unroll 4
        for (int m = 0; m < M; ++m) {
            const int node = k + M - 1 - m;
            const Row value = FormNode<kWatch>(upper, lower, exerciseAtZero + (level - m - 2 * node) * kTreeLanes, up,
                                               down, m <= watched ? every : none, bound);
            if (kStoreUpper && m == 0)
                StoreRow(value, scratch + node * kTreeLanes);
            upper = formed[m];
            lower = value;
            formed[m] = value;
        }
    }

    double *const values;
    double *const scratch;
    const double *const exerciseAtZero;
    const int level;
    const Row up;
    const Row down;
    RowMask &bound;
    const RowMask every;
    const RowMask none;
    Row formed[M];
    Row above;
};

template <bool kWatch>
HWY_INLINE void Pass(const TreeLanes &lanes, int level, int levels, const Row &up, const Row &down, RowMask &bound)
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

// Certain exercise (certainexercise.h), for every tree lane at once.

// Whether every tree lane holds its positive exercise value at node k of
// `level`, as stored in `array`.
bool RowHeld(const TreeLanes &lanes, const double *array, int level, int k)
{
    const NodeTag d;
    const Row exercise = LoadRow(ExerciseRow(lanes, level - 2 * k));
    const Row stored = LoadRow(array + k * kTreeLanes);
    RowMask held;
    for (int r = 0; r < kParts; ++r)
        held.part[r] = hn::And(hn::Gt(exercise.part[r], hn::Zero(d)), hn::Eq(stored.part[r], exercise.part[r]));
    return (LanesOf(held) & lanes.treeLanes) == lanes.treeLanes;
}

struct RowHolds {
    const TreeLanes &lanes;
    const double *array;
    int level;
    bool operator()(int k) const { return RowHeld(lanes, array, level, k); }
};

// Nodes `from` to `to` of `level` get their exercise values.
void WriteExercise(const TreeLanes &lanes, int level, int from, int to)
{
    for (int k = from; k <= std::min(to, level); ++k)
        StoreRow(LoadRow(ExerciseRow(lanes, level - 2 * k)), lanes.values + k * kTreeLanes);
}

// One or two levels from `level` down, leaving out the nodes from where
// exercise is certain at both. The rule gives that node for the first
// level; the second level's run of exercise values reaches at least as far
// as the first's, so the same node serves both.
template <bool kWatch>
void PassLeavingOut(TreeLanes &lanes, int level, int levels, const Row &up, const Row &down, RowMask &bound)
{
    const int last = level - levels + 1;
    CCertainExercise &certain = lanes.certain;
    const int certainFrom = certain.CertainBoundary();
    const int leftOutAbove = certain.Skipped();
    NarrowLiveRange(lanes.firstLive, lanes.lastLive, last, levels);
    certain.LeaveOut(last, lanes.firstLive, lanes.lastLive);
    // The nodes of the level above that the pass reads and that were left
    // out there.
    WriteExercise(lanes, level + 1, leftOutAbove, certain.Skipped() - 1 + levels);
    if (levels == 2) {
        // The upper level goes to scratch as well, where its run of
        // exercise values is found.
        CLanePass<2, kWatch, true>(lanes, level, up, down, bound).Run(lanes.firstLive, lanes.lastLive);
        certain.PushRun(std::min(certainFrom, level + 1), lanes.firstLive, level,
                        RowHolds{lanes, lanes.scratch, level});
    } else {
        CLanePass<1, kWatch, false>(lanes, level, up, down, bound).Run(lanes.firstLive, lanes.lastLive);
    }
    certain.Finish(last, lanes.firstLive, lanes.lastLive, RowHolds{lanes, lanes.values, last});
}

// A level that some lanes have not joined yet: those keep their nodes.
void JoiningLevel(const TreeLanes &lanes, int level, unsigned joined, const Row &up, const Row &down,
                  RowMask &bound)
{
    const RowMask joinedMask = MaskOfLanes(joined);
    for (int k = lanes.firstLive; k <= lanes.lastLive; ++k) {
        double *node = lanes.values + k * kTreeLanes;
        const Row upper = LoadRow(node);
        const Row lower = LoadRow(node + kTreeLanes);
        const Row value = FormNode<true>(upper, lower, ExerciseRow(lanes, level - 2 * k), up, down, joinedMask, bound);
        Row kept;
        for (int r = 0; r < kParts; ++r)
            kept.part[r] = hn::IfThenElse(joinedMask.part[r], value.part[r], upper.part[r]);
        StoreRow(kept, node);
    }
}

void RollBackLanesVector(TreeLanes &lanes, int fromLevel, int toLevel)
{
    const Row up = LoadRow(lanes.up);
    const Row down = LoadRow(lanes.down);
    RowMask bound = MaskOfLanes(lanes.boundLanes);
    int level = fromLevel;
    for (; level >= toLevel; --level) {
        const unsigned joined = JoinedLanes(lanes, level);
        if (joined == kAllLanes)
            break;
        NarrowLiveRange(lanes.firstLive, lanes.lastLive, level, 1);
        JoiningLevel(lanes, level, joined, up, down, bound);
    }
    // The level in memory is the first that every lane has formed: its run
    // of exercise values starts the watch.
    if (lanes.leaveOutExercise && !lanes.certain.Started() && level >= toLevel)
        lanes.certain.Start(ExerciseEnd::kLowPrices, level + 1, lanes.firstLive, level + 1,
                            RowHolds{lanes, lanes.values, level + 1});
    while (level >= toLevel) {
        const bool everyLaneBound = LanesOf(bound) == kAllLanes;
        if (lanes.certain.Started()) {
            const int levels = std::min(kLevelsLeavingOut, level - toLevel + 1);
            if (everyLaneBound)
                PassLeavingOut<false>(lanes, level, levels, up, down, bound);
            else
                PassLeavingOut<true>(lanes, level, levels, up, down, bound);
            level -= levels;
            continue;
        }
        const int levels = std::min(kLevelsPerPass, level - toLevel + 1);
        NarrowLiveRange(lanes.firstLive, lanes.lastLive, level - levels + 1, levels);
        if (everyLaneBound)
            Pass<false>(lanes, level, levels, up, down, bound);
        else
            Pass<true>(lanes, level, levels, up, down, bound);
        level -= levels;
    }
    lanes.boundLanes = LanesOf(bound);
    if (lanes.certain.Started()) {
        int first = 0;
        int last = 0;
        lanes.certain.LeftOut(toLevel, first, last);
        WriteExercise(lanes, toLevel, first, last);
    }
}

void FillLaneExerciseVector(const ExerciseLanes &lanes, const double *powers, int topLevel, double *rowOfZero)
{
    const NodeTag d;
    const Row sign = LoadRow(lanes.sign);
    const Row s = LoadRow(lanes.underlying);
    const Row strike = LoadRow(lanes.strike);
    const Row expiryLevel = LoadRow(lanes.expiryLevel);
    const NodeVector one = hn::Set(d, 1.0);
    for (int j = 0; j <= topLevel; ++j) {
        const Row power = LoadRow(powers + j * kTreeLanes);
        const NodeVector level = hn::Set(d, static_cast<double>(j));
        Row above;
        Row below;
        for (int r = 0; r < kParts; ++r) {
            const NodeMask inTree = hn::Le(level, expiryLevel.part[r]);
            above.part[r] = hn::IfThenElseZero(
                inTree, ExerciseAbove(sign.part[r], s.part[r], strike.part[r], power.part[r]));
            below.part[r] = hn::IfThenElseZero(
                inTree, ExerciseBelow(sign.part[r], s.part[r], strike.part[r], power.part[r], one));
        }
        StoreRow(above, rowOfZero + j * kTreeLanes);
        if (j > 0)
            StoreRow(below, rowOfZero - j * kTreeLanes);
    }
}

// Eight lanes pay only where one vector holds them all: with narrower
// vectors, a row costs as many instructions as the trees one at a time,
// which leave out certain exercise on their own.
bool LanesPayVector()
{
    return kVectorLanes >= static_cast<std::size_t>(kTreeLanes);
}

} // namespace HWY_NAMESPACE
} // namespace velmora
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace velmora {
HWY_EXPORT(RollBackLanesVector);
HWY_EXPORT(LanesPayVector);
HWY_EXPORT(FillLaneExerciseVector);
} // namespace velmora

void FillLaneExercise(const ExerciseLanes &lanes, const double *powers, int topLevel, double *rowOfZero)
{
    HWY_DYNAMIC_DISPATCH(velmora::FillLaneExerciseVector)(lanes, powers, topLevel, rowOfZero);
}

void RollBackLanes(TreeLanes &lanes, int fromLevel, int toLevel)
{
    HWY_DYNAMIC_DISPATCH(velmora::RollBackLanesVector)(lanes, fromLevel, toLevel);
}

bool LanesAvailable()
{
    return HWY_DYNAMIC_DISPATCH(velmora::LanesPayVector)();
}
#endif
