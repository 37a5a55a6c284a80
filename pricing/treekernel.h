#ifndef VELMORA_PRICING_TREEKERNEL_H
#define VELMORA_PRICING_TREEKERNEL_H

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
// Every array must hold kTreePadding doubles beyond its last node: the wide
// versions read and write whole vectors past the end of a level.
constexpr int kTreePadding = 16;

struct TreeRollBack {
    double *values = nullptr;
    const double *exercise[2] = {nullptr, nullptr};  // null for a European tree
    int expiryLevel = 0;
    double up = 0.0;    // discounted up probability
    double down = 0.0;  // discounted down probability
};

// The dispatcher picks the widest version the processor supports, once.
void RollBackLevels(const TreeRollBack &tree, int fromLevel, int toLevel);

// The versions themselves, visible so that a test can hold them against
// each other on a machine that has them.
void RollBackLevelsPortable(const TreeRollBack &tree, int fromLevel, int toLevel);
void RollBackLevelsAvx512(const TreeRollBack &tree, int fromLevel, int toLevel);
bool ProcessorHasAvx512();

#endif
