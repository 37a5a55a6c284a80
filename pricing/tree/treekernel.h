#ifndef VELMORA_PRICING_TREE_TREEKERNEL_H
#define VELMORA_PRICING_TREE_TREEKERNEL_H

#include <algorithm>

// Internal to the engine: the backward induction of the binomial tree, the
// loop where nearly all of an evaluation's time goes.
//
// values[k] holds node k of the level above the first level to form; each
// level L from `fromLevel` down to `toLevel` replaces nodes 0 to L by
// up*values[k] + down*values[k + 1], then (American trees) by the exercise
// value when that is greater. The exercise value of level L node k is
// exercise[(expiryLevel - L) & 1][k + (expiryLevel - L) / 2]: node k of
// level L and node k + 1 of level L + 2 carry the same price, so one table
// per level parity serves every level with contiguous reads.
//
// Nodes outside the live range [firstLive, lastLive] are exactly 0 and
// (American) their exercise values are not positive; a node whose two
// successors are both outside stays 0, so the range narrows by one node at
// its top each level and only the nodes inside are formed. A call's range
// ends above its worthless low prices, a put's starts below its worthless
// high ones; far out of the money, most of the tree is never touched. The
// caller sets the range at expiry and may leave it at everything.
//
// An American tree may also leave out the nodes at its in-the-money end
// where early exercise is certain (see StartExerciseEnd). Their values are
// written into the array only where they are read: the one node next to
// the formed ones, and every node of `toLevel` when the call returns.
//
// Every array must hold kTreePadding doubles beyond its last node: the
// kernel reads and writes whole vectors past the end of a level.
constexpr int kTreePadding = 16;

// Which end of an American tree's levels is in the money: a put's low
// prices (high k) or a call's high prices (low k).
enum class ExerciseEnd { kNone, kLowPrices, kHighPrices };

struct TreeRollBack {
    double *values = nullptr;
    const double *exercise[2] = {nullptr, nullptr};  // null for a European tree
    int expiryLevel = 0;
    double up = 0.0;    // discounted up probability
    double down = 0.0;  // discounted down probability
    int firstLive = 0;
    int lastLive = 0;

    ExerciseEnd exerciseEnd = ExerciseEnd::kNone;
    // The nodes at the in-the-money end that hold their exercise value, for
    // the level last formed and the two above it: from exercisedEdge[i] to
    // the end of the level (low prices), or from node 0 to exercisedEdge[i]
    // (high prices). An empty run lies just past the level's end.
    int exercisedEdge[3] = {0, 0, 0};
    // The first (low prices) or last (high prices) node of the level last
    // formed that was left out; just past the level's end if none was.
    int skippedEdge = 0;
    // Set once early exercise was worth strictly more than holding at some
    // formed node; until then every value is the European tree's.
    bool exerciseBound = false;
};

// The live range of `level`, formed `levels` levels below the one formed
// last: one node less at the worthless end per level, and never past the
// level's last node.
inline void NarrowLiveRange(int &firstLive, int &lastLive, int level, int levels)
{
    firstLive = std::max(firstLive - levels, 0);
    lastLive = std::min(lastLive, level);
}

// Certain exercise at a put's low prices: from the runs of nodes at their
// exercise value in the last three levels (newest first), the first node of
// the next level where exercise is certain.
inline int CertainExerciseFrom(const int (&exercisedEdge)[3])
{
    return std::max(exercisedEdge[0], std::max(exercisedEdge[1], exercisedEdge[2]) - 1);
}

// The run of the level just formed becomes the newest of the three.
inline void PushExercisedEdge(int (&exercisedEdge)[3], int edge)
{
    exercisedEdge[2] = exercisedEdge[1];
    exercisedEdge[1] = exercisedEdge[0];
    exercisedEdge[0] = edge;
}

// Prepares an American tree, whose expiry level the caller has filled and
// whose live range is set, to leave out certain exercise at `end` (a put's
// low prices or a call's high prices).
void StartExerciseEnd(TreeRollBack &tree, ExerciseEnd end);

// Forms the levels on the instruction set chosen for the process (see
// vectordispatch.h).
void RollBackLevels(TreeRollBack &tree, int fromLevel, int toLevel);

#endif
