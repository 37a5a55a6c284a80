#ifndef VELMORA_TESTS_PRICING_EXPIRYTREE_H
#define VELMORA_TESTS_PRICING_EXPIRYTREE_H

#include "treekernel.h"

#include <algorithm>
#include <cstddef>
#include <vector>

// A tree at expiry as the model fills it: the exercise value at every node of
// the levels of either parity, the expiry values, and the live range (the
// nodes with a value, or every node when none has one). Node k of a level
// lies at the price S*u^(top - 2k), top being the level's highest power.
struct ExpiryTree {
    std::vector<double> values;
    std::vector<double> exercise[2];
    int firstLive;
    int lastLive;
};

// `exerciseAt(j)` is the exercise value at the price S*u^j.
template <typename ExerciseAt>
ExpiryTree MakeExpiryTree(int expiryLevel, const ExerciseAt &exerciseAt)
{
    const std::size_t size = static_cast<std::size_t>(expiryLevel + 1 + kTreePadding);
    ExpiryTree tree;
    for (int parity = 0; parity < 2; ++parity) {
        tree.exercise[parity].assign(size, 0.0);
        const int top = expiryLevel - parity;
        for (int i = 0, j = top; j >= -top; ++i, j -= 2)
            tree.exercise[parity][static_cast<std::size_t>(i)] = exerciseAt(j);
    }
    tree.values.assign(size, 0.0);
    for (int k = 0; k <= expiryLevel; ++k) {
        const double exercise = tree.exercise[0][static_cast<std::size_t>(k)];
        tree.values[static_cast<std::size_t>(k)] = exercise > 0.0 ? exercise : 0.0;
    }
    tree.firstLive = static_cast<int>(
        std::find_if(tree.values.begin(), tree.values.end(), [](double v) { return v > 0.0; }) - tree.values.begin());
    tree.lastLive = expiryLevel;
    while (tree.lastLive > tree.firstLive && tree.values[static_cast<std::size_t>(tree.lastLive)] == 0.0)
        --tree.lastLive;
    if (tree.firstLive > tree.lastLive)
        tree.firstLive = 0;
    return tree;
}

#endif
