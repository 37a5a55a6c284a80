#ifndef VELMORA_PRICING_TREE_LANEKERNEL_H
#define VELMORA_PRICING_TREE_LANEKERNEL_H

#include "certainexercise.h"

// Internal to the engine: the backward induction of up to eight American
// trees side by side, one per vector lane. A control-variate evaluation
// builds fourteen American trees of one option at neighbouring parameters.
// Alone, a tree of a few hundred steps keeps the vector units waiting for
// each level's last nodes and spends a lane shift on every vector; in the
// lanes of one vector, eight trees give every instruction eight useful
// nodes, and several levels are formed in registers before one is stored.
// Every node is formed with the operations of the single-tree kernel
// (treekernel.h, both from vectorops-inl.h) in the same order, on the same
// instruction set, so a tree comes out bit for bit the same either way.
//
// Node k of lane t is values[k * kTreeLanes + t]; each level L from
// `fromLevel` down to `toLevel` replaces nodes 0 to L in place by
// up*values[k] + down*values[k + 1], then by the exercise value when that is
// greater. The exercise value of a lane at the price S*u^j is the same at
// every level: exercise[(j + exerciseOffset) * kTreeLanes + t]. A lane joins
// at the level below its own expiry level; until then its nodes stay as
// they are, so trees of neighbouring step counts share the lanes.
//
// As in the single-tree kernel, nodes outside the live range are 0 and stay
// 0; the range is the union over the lanes and narrows the same way.
//
// Puts may also leave out the nodes at low prices where early exercise is
// certain in every lane that holds a tree, by the rule of the single-tree
// kernel (treekernel.h): a left-out node's value is its exercise value,
// written into the array where a formed node or the caller reads it.
//
// `values` needs one node beyond expiryLevel of the longest lane, in rows
// aligned to 64 bytes; the exercise table needs rows for j from -(that level
// + kLanePadding) to that level + kLanePadding.
constexpr int kTreeLanes = 8;
constexpr int kLanePadding = 4;

struct TreeLanes {
    double *values = nullptr;
    const double *exercise = nullptr;
    int exerciseOffset = 0;
    int expiryLevel[kTreeLanes] = {};
    double up[kTreeLanes] = {};    // discounted up probability per lane
    double down[kTreeLanes] = {};  // discounted down probability per lane
    int firstLive = 0;
    int lastLive = 0;
    // Lanes where exercise was worth strictly more than holding at some
    // node; a lane whose bit is set on entry is not watched.
    unsigned boundLanes = 0;

    // Set for put lanes, to leave out certain exercise; the lanes that hold
    // trees decide where it is certain. Passes that leave nodes out form
    // two levels and store the first of them in `scratch` (as many nodes as
    // `values`), where its run of exercise values is found.
    bool leaveOutExercise = false;
    unsigned treeLanes = 0;
    double *scratch = nullptr;
    // Certain exercise for every tree lane at once (certainexercise.h),
    // started by the kernel once every lane has joined.
    CCertainExercise certain;
};

// What the exercise table of trees side by side is made of, per lane.
struct ExerciseLanes {
    double sign[kTreeLanes];
    double underlying[kTreeLanes];
    double strike[kTreeLanes];
    double expiryLevel[kTreeLanes];  // -1 for a lane without a tree
};

// Row j of the table (j from -topLevel to topLevel) gets every lane's
// exercise value at the price S*u^j (treegeometry.h), or 0 beyond the lane's
// own expiry level; `powers` holds u^j of lane t at powers[j * kTreeLanes + t]
// for j up to topLevel, each a finite number.
void FillLaneExercise(const ExerciseLanes &lanes, const double *powers, int topLevel, double *rowOfZero);

// Whether trees side by side pay on the instruction set chosen for the
// process: where one vector holds all eight lanes (AVX-512). The kernel
// forms them correctly on any, more slowly than trees alone on narrower
// vectors.
bool LanesAvailable();
void RollBackLanes(TreeLanes &lanes, int fromLevel, int toLevel);

#endif
