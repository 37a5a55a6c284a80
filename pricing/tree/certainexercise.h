#ifndef VELMORA_PRICING_TREE_CERTAINEXERCISE_H
#define VELMORA_PRICING_TREE_CERTAINEXERCISE_H

#include <algorithm>

// Certain exercise, the one shortcut of the American backward induction,
// for a tree alone (treekernel.cpp) and for trees side by side
// (lanekernel.cpp) alike.
//
// A node whose two successors hold their exercise values continues with
// up*E(j + 1) + down*E(j - 1), E the exercise value at the price S*u^j, read
// from the same two table entries whatever the level. The node of the same
// price two levels later is node k + 1 there; if its successors held their
// exercise values too and it came out at its exercise value, it met the very
// same operands, and this node comes out at its exercise value as well, bit
// for bit. Such nodes are left out: their value is the exercise value,
// written into the node array only where a formed node or the caller reads
// it. The first left-out node is never further in than the previous
// level's, so every node the formed ones read was formed or written.
//
// The bookkeeping: the runs of nodes that hold their positive exercise value,
// counted from the level's in-the-money end, for the level last formed and
// the two above it, and where the left-out nodes of the level last formed
// begin. "Holds" is the caller's test (one node, or every tree of a row of
// lanes).

// Which end of an American tree's levels is in the money: a put's low
// prices (high k) or a call's high prices (low k).
enum class ExerciseEnd { kNone, kLowPrices, kHighPrices };

// The live range of `level`, formed `levels` levels below the one formed
// last: one node less at the worthless end per level, and never past the
// level's last node.
inline void NarrowLiveRange(int &firstLive, int &lastLive, int level, int levels)
{
    firstLive = std::max(firstLive - levels, 0);
    lastLive = std::min(lastLive, level);
}

// The methods that take the caller's test are inlined into each kernel, so
// that the test runs on the kernel's instruction set without a call.
#define VELMORA_CERTAIN_INLINE __attribute__((always_inline)) inline

class CCertainExercise {
public:
    bool Started() const { return end != ExerciseEnd::kNone; }

    // Starts at `level`, whose nodes first to last are formed and whose run
    // `holds(k)` finds.
    template <typename Holds>
    VELMORA_CERTAIN_INLINE void Start(ExerciseEnd inTheMoney, int level, int first, int last, const Holds &holds)
    {
        end = inTheMoney;
        skipped = EmptyRun(level);
        edge[0] = ExtendRun(EmptyRun(level), first, last, holds);
        edge[1] = EmptyRun(level + 1);
        edge[2] = EmptyRun(level + 2);
    }

    // From the last three runs: the first node of the next level from which
    // exercise is certain (low prices), or the last up to which it is (high
    // prices).
    int CertainBoundary() const
    {
        if (end == ExerciseEnd::kLowPrices)
            return std::max(edge[0], std::max(edge[1], edge[2]) - 1);
        return std::min(edge[0] - 1, std::min(edge[1] - 1, edge[2] - 2));
    }

    // Leaves the certain nodes of `level`, formed next, out of its live range.
    void LeaveOut(int level, int &firstLive, int &lastLive)
    {
        if (end == ExerciseEnd::kLowPrices) {
            skipped = std::min(CertainBoundary(), level + 1);
            lastLive = std::min(lastLive, skipped - 1);
        } else {
            skipped = std::max(CertainBoundary(), -1);
            firstLive = std::max(firstLive, skipped + 1);
        }
    }

    // The left-out node next to the formed ones of the level last formed
    // (just past the level's end where none was left out).
    int Skipped() const { return skipped; }

    // The left-out nodes of `level`, the level last formed: first to last.
    void LeftOut(int level, int &first, int &last) const
    {
        first = end == ExerciseEnd::kLowPrices ? skipped : 0;
        last = end == ExerciseEnd::kLowPrices ? level : skipped;
    }

    // Once `level` is formed on first to last: its run, from the left-out
    // nodes over the formed ones where it reaches them.
    template <typename Holds>
    VELMORA_CERTAIN_INLINE void Finish(int level, int first, int last, const Holds &holds)
    {
        const bool reachesFormed = end == ExerciseEnd::kLowPrices ? skipped == last + 1 : skipped == first - 1;
        Push(reachesFormed ? ExtendRun(skipped, first, last, holds) : EmptyRun(level));
    }

    // The run of a level formed in passing, found from `from`.
    template <typename Holds>
    VELMORA_CERTAIN_INLINE void PushRun(int from, int first, int last, const Holds &holds)
    {
        Push(ExtendRun(from, first, last, holds));
    }

private:
    // An empty run lies just past the level's in-the-money end.
    int EmptyRun(int level) const { return end == ExerciseEnd::kLowPrices ? level + 1 : -1; }

    // Extends a run from `from`, its innermost node so far, over the nodes
    // first to last that hold their exercise value.
    template <typename Holds>
    VELMORA_CERTAIN_INLINE int ExtendRun(int from, int first, int last, const Holds &holds) const
    {
        int innermost = from;
        if (end == ExerciseEnd::kLowPrices) {
            while (innermost - 1 >= first && holds(innermost - 1))
                --innermost;
        } else {
            while (innermost + 1 <= last && holds(innermost + 1))
                ++innermost;
        }
        return innermost;
    }

    // The run of the level just formed becomes the newest of the three.
    void Push(int run)
    {
        edge[2] = edge[1];
        edge[1] = edge[0];
        edge[0] = run;
    }

    ExerciseEnd end = ExerciseEnd::kNone;
    int edge[3] = {0, 0, 0};
    int skipped = 0;
};

#undef VELMORA_CERTAIN_INLINE

#endif
