/*
 * Keeps, per thread, the trees built during one evaluation, so that a repeated request reuses the
 * stored result instead of building it again. A Scope opens the memo, and only the outermost Scope
 * closes and empties it on destruction. Find and Store do nothing while no scope is open. Lookup
 * is a linear scan comparing keys bit for bit.
 */
#include "treememo.h"

#include <cstring>
#include <new>
#include <utility>
#include <vector>

namespace {

// A control-variate evaluation builds 28 distinct trees.
constexpr std::size_t kTreesPerEvaluation = 32;

struct Memo {
    bool open = false;
    std::vector<std::pair<CTreeMemo::Key, CTreeMemo::Tree>> trees;
};

// thread_local, so evaluations on different threads never see each other's trees.
thread_local Memo memo;

} // namespace

bool CTreeMemo::SameKey(const Key &a, const Key &b)
{
    // Copying the doubles into arrays lets memcmp compare their bits without touching any padding
    // bytes inside Key.
    const double aDoubles[] = {a.underlying, a.strike, a.time, a.rate, a.divRate, a.vol};
    const double bDoubles[] = {b.underlying, b.strike, b.time, b.rate, b.divRate, b.vol};
    return a.callPut == b.callPut && a.euroAmer == b.euroAmer && a.steps == b.steps
           && std::memcmp(aDoubles, bDoubles, sizeof aDoubles) == 0;
}

CTreeMemo::Scope::Scope() : outermost(!memo.open)
{
    if (!outermost)
        return;
    memo.open = true;
    try {
        memo.trees.reserve(kTreesPerEvaluation);
    } catch (const std::bad_alloc &) {
        // Store copes with a list that cannot grow.
    }
}

CTreeMemo::Scope::~Scope()
{
    // A nested scope leaves the memo open, so the enclosing evaluation keeps its trees.
    if (outermost) {
        memo.open = false;
        memo.trees.clear();
    }
}

const CTreeMemo::Tree *CTreeMemo::Find(const Key &key)
{
    if (!memo.open)
        return nullptr;
    for (const auto &entry : memo.trees) {
        if (SameKey(entry.first, key))
            return &entry.second;
    }
    return nullptr;
}

void CTreeMemo::Store(const Key &key, const Tree &tree)
{
    if (!memo.open)
        return;
    try {
        memo.trees.emplace_back(key, tree);
    } catch (const std::bad_alloc &) {
        // Without room to remember it, the tree is simply built again.
    }
}
