#ifndef VELMORA_PRICING_TREE_TREELANES_H
#define VELMORA_PRICING_TREE_TREELANES_H

#include "treetypes.h"

// Trees side by side: the American trees of one control-variate evaluation
// (neighbouring parameters, step counts n to n + 2) in the lanes of one set
// of node arrays, formed by the lane kernel (lanekernel.h). Each comes out
// bit for bit as BuildTree forms it alone.

// The step counts of trees side by side lie within this many of each other,
// as those of one control variate do (steps to steps + 2).
constexpr int kMaxLevelsApart = 2;

// The American trees of `keys` that can be built side by side, with their
// European twins from the same tables; built[i] tells whether trees[i] holds
// the tree of keys[i]. The others (European keys, trees the plain way
// builds, trees whose expiry level overflows or whose storage is refused,
// too few or too large trees to pay, or no vector unit wide enough) are left
// to BuildTree.
void BuildTreesSideBySide(const TreeKey *keys, int count, BuiltTree *trees, bool *built);

#endif
