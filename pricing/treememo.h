#ifndef VELMORA_PRICING_TREEMEMO_H
#define VELMORA_PRICING_TREEMEMO_H

#include "records.h"

// Internal to the engine: the trees already built within one evaluation.
// An American control-variate evaluation asks for 36 trees of which only 28
// differ (the bumped evaluations at steps + 1 come up in both the steps and
// the steps + 1 average). A tree depends on nothing but its inputs, so
// handing out a tree built earlier in the same evaluation gives the very
// same numbers. Nothing is kept once the outermost evaluation returns.
class CTreeMemo {
public:
    // Everything a tree reads, with the step count already raised to the
    // tree's minimum.
    struct Key {
        double underlying;
        double strike;
        double time;
        double rate;
        double divRate;
        double vol;
        std::int32_t callPut;
        std::int32_t euroAmer;
        std::int32_t steps;
    };

    // What Calculate wrote: the four fields and errorCode unless the code
    // says that the tree was refused before it wrote anything but the code.
    struct Tree {
        double price;
        double delta;
        double gamma;
        double theta;
        int code;
    };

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
    static const Tree *Find(const Key &key);
    // Keeps the tree while a memo is open; does nothing otherwise.
    static void Store(const Key &key, const Tree &tree);
    // Bit for bit, so that -0 and +0 or two not-a-numbers are never confused.
    static bool SameKey(const Key &a, const Key &b);
};

#endif
