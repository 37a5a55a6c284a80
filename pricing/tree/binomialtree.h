#ifndef VELMORA_PRICING_TREE_BINOMIALTREE_H
#define VELMORA_PRICING_TREE_BINOMIALTREE_H

#include "treegeometry.h"
#include "treetypes.h"

// One tree, built alone. A tree depends on its key alone and comes out bit
// for bit the same however it is built (alone here, or side by side in
// treelanes.h).

// The tree of `key`, whose step count is at least 3.
BuiltTree BuildTree(const TreeKey &key);

// A European tree read at its few nodes: the five nodes of level 4 as sums
// over the expiry payoffs (payoffs[k] for node k of the expiry level), then
// the four levels down to the root as in the tree; `weights` is scratch for
// expiryLevel + 1 doubles. False, leaving the readings of the nodes alone,
// where the sums cannot be trusted.
bool ReadEuropeanBySums(const TreeGeometry &geometry, const double *payoffs, int expiryLevel, double *weights,
                        TreeReadings &readings);

#endif
