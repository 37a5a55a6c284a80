#ifndef VELMORA_PRICING_TREE_TREETYPES_H
#define VELMORA_PRICING_TREE_TREETYPES_H

#include <cstddef>
#include <cstdint>
#include <cstring>

// What goes into a tree and what comes out of it.

// Everything a tree reads, with the step count already raised to the tree's
// minimum of 3.
struct TreeKey {
    double underlying;
    double strike;
    double time;
    double rate;
    double divRate;
    double vol;
    std::int32_t callPut;   // 0 call, 1 put
    std::int32_t euroAmer;  // 0 European, 1 American
    std::int32_t steps;
};

// Bit for bit, so that -0 and +0 or two not-a-numbers are never confused.
// The six doubles lie side by side at the start of the key.
inline bool SameKey(const TreeKey &a, const TreeKey &b)
{
    static_assert(offsetof(TreeKey, vol) == 5 * sizeof(double), "the doubles of a key are contiguous");
    return a.steps == b.steps && a.euroAmer == b.euroAmer && a.callPut == b.callPut
           && std::memcmp(&a.underlying, &b.underlying, 6 * sizeof(double)) == 0;
}

// What one tree yields: the price today, delta, gamma and theta per year,
// and the code (0, 107 for an overflowing expiry level, 200 for refused
// storage; the four values are meaningful only with 0).
struct TreeResult {
    double price;
    double delta;
    double gamma;
    double theta;
    int code;
};

// A tree as built. For an American tree, the European tree of the same key
// when it came along: the American tree itself where early exercise never
// paid more than holding (every value is then the European tree's), or one
// formed from the same tables.
struct BuiltTree {
    TreeResult tree;
    bool withEuropean = false;
    TreeResult european = {};
};

#endif
