#ifndef VELMORA_PRICING_TREE_TREELAYER_H
#define VELMORA_PRICING_TREE_TREELAYER_H

// The tree layer as the binomial model sees it: trees built alone or side
// by side, and the memo that hands out trees already built.
#include "binomialtree.h"
#include "treelanes.h"
#include "treememo.h"
#include "treetypes.h"

// Per-thread caches. The models are stateless to their callers: every
// result is a function of the arguments alone. Underneath, the tree layer
// keeps three stores per thread, none shared between threads (so no locks),
// and none able to change a single bit of a result:
//
// - The tree memo (treememo.h): the trees built within one control-variate
//   evaluation, from the moment the outermost evaluation opens its scope to
//   the moment it closes it. A tree is a function of its key alone (compared
//   bit for bit), so a tree handed out again is the tree that building it
//   again would give. Emptied when the scope closes.
// - The power tables (PowersOfU in treegeometry.h): the last dozen tables of
//   u^0 to u^expiryLevel, up to 2048 entries each, for the life of the
//   thread. A table is a function of u and the expiry level alone, and a
//   kept one is the very table that filling it again would give.
// - The node storage (nodestorage.h): one block of up to 1 MiB lent to each
//   tree in turn, for the life of the thread; every tree writes each node it
//   reads before reading it, so what an earlier tree left there is never
//   read.
//
// The memo-scope protocol. CalculateControlVariate and CalculateAveraged
// open a CTreeMemo::Scope; only the outermost scope on a thread opens the
// memo, and nested evaluations (the bumped evaluations, the two averages)
// share it. When the control variate's scope is the outermost one, it lists
// its trees with CTreePlan (treeplan.h), builds them ahead (the American
// ones side by side, each European one from its American twin where that
// came along) and stores them; every Calculate below then finds its tree in
// the memo. Without an open scope (Calculate called on its own) nothing is
// kept and each call builds its tree.

#endif
