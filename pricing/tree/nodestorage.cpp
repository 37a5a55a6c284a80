#include "nodestorage.h"

#include <new>

namespace {

// A 64-byte boundary suits 512-bit vectors and keeps arrays off shared
// cache lines.
constexpr std::size_t kAlignment = 64;
constexpr std::size_t kDoublesPerLine = kAlignment / sizeof(double);
// Node storage is refused above 1 GiB per array (about 134 million steps).
// Such a tree would need some 10^16 node updates and could never finish, and
// refusing it here keeps an overcommitted allocation from being granted now
// and failing later, page by page, outside any error path.
constexpr std::size_t kMaxArrayDoubles = (std::size_t{1} << 30) / sizeof(double);
// Blocks up to 1 MiB (trees of some 30000 steps) are kept for the thread's
// next tree; larger ones would hold memory that the application rarely
// needs again.
constexpr std::size_t kMaxKeptDoubles = (std::size_t{1} << 20) / sizeof(double);

struct KeptBlock {
    AlignedNodes block;
    std::size_t doubles = 0;
    bool lent = false;
};

thread_local KeptBlock keptBlock;

// Whole cache lines per array, and an odd number of them: arrays a multiple
// of 4 KiB apart make the processor mistake a load from one array for a
// load of what was just stored to another (their addresses agree in the
// low twelve bits), and the backward induction loads from the exercise
// tables right after it stores the values.
std::size_t ArrayStride(std::size_t count)
{
    const std::size_t lines = (count + kDoublesPerLine - 1) / kDoublesPerLine;
    return (lines | 1) * kDoublesPerLine;
}

AlignedNodes Allocate(std::size_t doubles)
{
    return AlignedNodes(static_cast<double *>(
        ::operator new[](doubles * sizeof(double), std::align_val_t{kAlignment}, std::nothrow)));
}

} // namespace

void AlignedNodesFree::operator()(double *block) const
{
    ::operator delete[](block, std::align_val_t{kAlignment});
}

CNodeStorage::CNodeStorage(std::size_t count)
{
    if (count > kMaxArrayDoubles)
        return;
    stride = ArrayStride(count);
    const std::size_t doubles = stride * kArrays;
    if (doubles > kMaxKeptDoubles || keptBlock.lent) {
        own = Allocate(doubles);
        block = own.get();
        return;
    }
    if (keptBlock.doubles < doubles) {
        // The old block goes first, so that growing never needs both.
        keptBlock.block.reset();
        keptBlock.doubles = 0;
        keptBlock.block = Allocate(doubles);
        if (!keptBlock.block)
            return;
        keptBlock.doubles = doubles;
    }
    keptBlock.lent = true;
    block = keptBlock.block.get();
}

CNodeStorage::~CNodeStorage()
{
    if (block != nullptr && !own)
        keptBlock.lent = false;
}
