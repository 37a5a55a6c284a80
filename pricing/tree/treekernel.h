#ifndef VELMORA_PRICING_TREE_TREEKERNEL_H
#define VELMORA_PRICING_TREE_TREEKERNEL_H

#include "certainexercise.h"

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
// where early exercise is certain (certainexercise.h). Their values are
// written into the array only where they are read: the one node next to
// the formed ones, and every node of `toLevel` when the call returns.
//
// Every array must hold kTreePadding doubles beyond its last node: the
// kernel reads and writes whole vectors past the end of a level.
constexpr int kTreePadding = 16;

struct TreeRollBack {
    double *values = nullptr;
    const double *exercise[2] = {nullptr, nullptr};  // null for a European tree
    int expiryLevel = 0;
    double up = 0.0;    // discounted up probability
    double down = 0.0;  // discounted down probability
    int firstLive = 0;
    int lastLive = 0;

    // Certain exercise left out, once started (see StartExerciseEnd).
    CCertainExercise certain;
    // Set once early exercise was worth strictly more than holding at some
    // formed node; until then every value is the European tree's.
    bool exerciseBound = false;
};

// Prepares an American tree, whose expiry level the caller has filled and
// whose live range is set, to leave out certain exercise at `end` (a put's
// low prices or a call's high prices).
void StartExerciseEnd(TreeRollBack &tree, ExerciseEnd end);

// Forms the levels on the instruction set chosen for the process (see
// vectordispatch.h).
void RollBackLevels(TreeRollBack &tree, int fromLevel, int toLevel);

#endif
