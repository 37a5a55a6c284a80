#include "treememo.h"

#include <new>
#include <vector>

namespace {

struct Entry {
    TreeKey key;
    TreeResult tree;
    bool asked;
};

struct Memo {
    bool open = false;
    int missed = 0;
    // Cleared, not freed, when the scope closes: the next evaluation on the
    // thread reuses the room.
    std::vector<Entry> trees;
    CTreeMemo::Use lastUse;
};

thread_local Memo memo;

} // namespace

CTreeMemo::Scope::Scope() : outermost(!memo.open)
{
    if (outermost) {
        memo.open = true;
        memo.missed = 0;
    }
}

CTreeMemo::Scope::~Scope()
{
    if (!outermost)
        return;
    Use use;
    use.kept = static_cast<int>(memo.trees.size());
    for (const Entry &entry : memo.trees)
        use.neverAsked += entry.asked ? 0 : 1;
    use.missed = memo.missed;
    memo.lastUse = use;
    memo.open = false;
    memo.trees.clear();
}

const TreeResult *CTreeMemo::Find(const TreeKey &key)
{
    if (!memo.open)
        return nullptr;
    for (Entry &entry : memo.trees) {
        if (SameKey(entry.key, key)) {
            entry.asked = true;
            return &entry.tree;
        }
    }
    ++memo.missed;
    return nullptr;
}

void CTreeMemo::Store(const TreeKey &key, const TreeResult &tree, bool asked)
{
    if (!memo.open)
        return;
    try {
        memo.trees.push_back(Entry{key, tree, asked});
    } catch (const std::bad_alloc &) {
        // Without room to remember it, the tree is simply built again.
    }
}

CTreeMemo::Use CTreeMemo::LastUse()
{
    return memo.lastUse;
}
