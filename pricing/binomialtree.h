#ifndef VELMORA_PRICING_BINOMIALTREE_H
#define VELMORA_PRICING_BINOMIALTREE_H

#include "treememo.h"

// Internal to the engine: the trees that CBinomialCRR::Calculate reads,
// built one at a time or, for the American trees of a control-variate
// evaluation, side by side. A tree depends on its key alone and comes out
// bit for bit the same whichever way it is built.

struct BuiltTree {
    CTreeMemo::Tree tree;
    // For an American tree, the European tree of the same key when it came
    // along: the American tree itself where early exercise never paid more
    // than holding (every value is then the European tree's), or one formed
    // from the same tables.
    bool withEuropean = false;
    CTreeMemo::Tree european = {};
};

// The tree of `key`, whose step count is at least 3.
BuiltTree BuildTree(const CTreeMemo::Key &key);

// The American trees of `keys` that the fast tree can build, side by side,
// with their European twins from the same tables; built[i] tells whether
// trees[i] holds the tree of keys[i]. The others (trees the plain way
// builds, trees whose expiry level overflows or whose storage is refused)
// are left to BuildTree.
void BuildTreesSideBySide(const CTreeMemo::Key *keys, int count, BuiltTree *trees, bool *built);

#endif
