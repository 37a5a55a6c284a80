#ifndef VELMORA_PRICING_TREE_NODESTORAGE_H
#define VELMORA_PRICING_TREE_NODESTORAGE_H

#include <cstddef>
#include <memory>

struct AlignedNodesFree {
    void operator()(double *block) const;
};
using AlignedNodes = std::unique_ptr<double[], AlignedNodesFree>;

// Internal to the engine: the node arrays of one tree. A control-variate
// evaluation builds dozens of trees one after another, so each thread keeps
// one block of storage and lends it to its trees instead of allocating per
// tree; a request beyond what is worth keeping gets a block of its own that
// is released with the tree.
class CNodeStorage {
public:
    // Four arrays of `count` doubles each, aligned for the widest vectors.
    explicit CNodeStorage(std::size_t count);
    ~CNodeStorage();
    CNodeStorage(const CNodeStorage &) = delete;
    CNodeStorage &operator=(const CNodeStorage &) = delete;

    // False when the storage could not be had.
    bool Obtained() const { return block != nullptr; }
    double *Array(int index) const { return block + static_cast<std::size_t>(index) * stride; }

private:
    static constexpr int kArrays = 4;

    double *block = nullptr;
    std::size_t stride = 0;
    AlignedNodes own;  // a block for this tree alone; else the thread's kept block is lent
};

#endif
