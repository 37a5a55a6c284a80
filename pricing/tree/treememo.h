#ifndef VELMORA_PRICING_TREE_TREEMEMO_H
#define VELMORA_PRICING_TREE_TREEMEMO_H

#include "treetypes.h"

// The trees already built within one evaluation, kept per thread while the
// outermost evaluation's scope is open (see treelayer.h for the protocol).
// An American control-variate evaluation asks for 36 trees of which only 28
// differ; a tree depends on nothing but its key, so handing out a tree built
// earlier in the same evaluation gives the very same numbers. Nothing is
// kept once the outermost scope closes.
class CTreeMemo {
public:
    // Opens the calling thread's memo for the lifetime of the object, unless
    // an enclosing evaluation opened it already.
    class Scope {
    public:
        Scope();
        ~Scope();
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

        // Whether this scope opened the memo, so that the evaluation it
        // belongs to is the outermost one.
        bool Outermost() const { return outermost; }

    private:
        bool outermost;
    };

    // Null when no memo is open or the tree was not built yet.
    static const TreeResult *Find(const TreeKey &key);
    // Keeps the tree while a memo is open; does nothing otherwise. `asked`
    // tells whether it was built because it was asked for, rather than ahead.
    static void Store(const TreeKey &key, const TreeResult &tree, bool asked);

    // How the calling thread's last closed memo was used: the trees it kept,
    // those of them never asked for, and the requests it could not answer.
    // Where every tree is built ahead, the last two are 0 exactly when the
    // trees built ahead are the trees asked for.
    struct Use {
        int kept = 0;
        int neverAsked = 0;
        int missed = 0;
    };
    static Use LastUse();
};

#endif
