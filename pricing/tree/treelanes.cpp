#include "treelanes.h"
#include "binomialtree.h"
#include "lanekernel.h"
#include "nodestorage.h"
#include "treegeometry.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>

namespace {

// The arrays of trees side by side in their node storage.
constexpr int kValuesArray = 0;
constexpr int kPowersArray = 1;
constexpr int kExerciseArray = 2;
constexpr int kScratchArray = 3;

// Trees side by side pay for the lanes they leave empty: fewer than this
// many are built one at a time. Above this many steps the eight trees' nodes
// and exercise tables outgrow the second-level cache, and a tree alone,
// whose levels are long enough to keep the vector units busy, is faster per
// tree (measured: side by side wins at 1000 steps, loses at 2000).
constexpr int kMinTreesSideBySide = 3;
constexpr int kMaxStepsSideBySide = 1200;

// The exercise table of trees side by side (see FillLaneExercise), with
// zero rows of padding beyond topLevel either way, and row k of `values`, up
// to topLevel + 1, holding node k of each lane's expiry level, or 0 past its
// last node.
void FillLaneTables(const ExerciseLanes &lanes, const double *powers, int topLevel, double *rowOfZero, double *values)
{
    FillLaneExercise(lanes, powers, topLevel, rowOfZero);
    std::fill(rowOfZero + (topLevel + 1) * kTreeLanes, rowOfZero + (topLevel + kLanePadding + 1) * kTreeLanes, 0.0);
    std::fill(rowOfZero - (topLevel + kLanePadding) * kTreeLanes, rowOfZero - topLevel * kTreeLanes, 0.0);

    // Node k of a lane's expiry level lies at j = expiryLevel - 2k.
    std::fill(values, values + (topLevel + 2) * kTreeLanes, 0.0);
    for (int t = 0; t < kTreeLanes; ++t) {
        const int expiryLevel = static_cast<int>(lanes.expiryLevel[t]);
        for (int k = 0; k <= expiryLevel; ++k)
            values[k * kTreeLanes + t] = Payoff(rowOfZero[(expiryLevel - 2 * k) * kTreeLanes + t]);
    }
}

// Up to eight American trees in the lanes of one set of node arrays.
class CTreeLanes {
public:
    CTreeLanes(const TreeKey *keys, const int *chosen, int count) : keys(keys), chosen(chosen), count(count)
    {
        for (int t = 0; t < count; ++t) {
            const int expiryLevel = keys[chosen[t]].steps + kExtraLevels;
            topLevel = std::max(topLevel, expiryLevel);
        }
    }

    void Build(BuiltTree *trees, bool *built)
    {
        // Values: nodes 0 to topLevel + 1. Exercise: j from -(topLevel +
        // padding) to topLevel + padding. Powers: topLevel + 1 per lane.
        const int exerciseRows = 2 * (topLevel + kLanePadding) + 1;
        const CNodeStorage storage(static_cast<std::size_t>(exerciseRows) * kTreeLanes);
        if (!storage.Obtained())
            return;
        values = storage.Array(kValuesArray);
        exercise = storage.Array(kExerciseArray);
        lanes.values = values;
        lanes.exercise = exercise;
        lanes.exerciseOffset = topLevel + kLanePadding;
        lanes.firstLive = topLevel;
        lanes.lastLive = 0;
        // Empty lanes join at once, hold zeros and are never watched.
        for (int t = 0; t < kTreeLanes; ++t) {
            lanes.expiryLevel[t] = topLevel;
            lanes.boundLanes |= 1u << t;
        }
        // Each lane's powers, interleaved like the nodes; the lane scratch
        // array takes a table while it is filled.
        double *powers = storage.Array(kPowersArray);
        // Lanes without a tree, and rows past a lane's expiry level, read
        // powers of 1.
        std::fill(powers, powers + (topLevel + 1) * kTreeLanes, 1.0);
        ExerciseLanes exerciseLanes{};
        unsigned filled = 0;
        for (int t = 0; t < kTreeLanes; ++t) {
            exerciseLanes.expiryLevel[t] = -1;
            if (t < count && TakePowers(t, storage.Array(kScratchArray), powers, exerciseLanes))
                filled |= 1u << t;
        }
        if (filled == 0)
            return;
        FillLaneTables(exerciseLanes, powers, topLevel, &ExerciseOf(0, 0), values);
        for (int t = 0; t < count; ++t) {
            if ((filled >> t & 1u) != 0)
                FillLane(t, powers);
        }
        // The trees of one control variate are all calls or all puts; a
        // put's early exercise at low prices covers many nodes.
        lanes.leaveOutExercise = keys[chosen[0]].callPut != 0;
        lanes.treeLanes = filled;
        lanes.scratch = storage.Array(kScratchArray);

        RollBackLanes(lanes, topLevel - 1, kTwoStepsAfterTodayLevel);
        for (int t = 0; t < count; ++t)
            readings[t].valueTwoStepsAfter = Node(2, t);
        RollBackLanes(lanes, kTwoStepsAfterTodayLevel - 1, kTodayLevel);
        for (int t = 0; t < count; ++t) {
            readings[t].valueUp = Node(0, t);
            readings[t].valueMiddle = Node(1, t);
            readings[t].valueDown = Node(2, t);
        }
        RollBackLanes(lanes, kTodayLevel - 1, 0);
        // The lanes' scratch arrays are free again: one for a European
        // tree's payoffs, one for its weights.
        double *payoffs = storage.Array(kScratchArray);
        double *weights = storage.Array(kPowersArray);
        for (int t = 0; t < count; ++t) {
            if ((filled >> t & 1u) == 0)
                continue;
            readings[t].valueTwoStepsBefore = Node(0, t);
            BuiltTree &tree = trees[chosen[t]];
            tree = BuiltTree{TreeOf(geometry[t], keys[chosen[t]].underlying, readings[t])};
            built[chosen[t]] = true;
            if ((lanes.boundLanes >> t & 1u) == 0) {
                tree.withEuropean = true;
                tree.european = tree.tree;
            } else {
                AddEuropean(t, payoffs, weights, tree);
            }
        }
    }

private:
    double Node(int k, int t) const { return values[k * kTreeLanes + t]; }

    // The lane's powers of u, interleaved into `powers`, and what its
    // exercise values are made of; false if its expiry level overflows.
    bool TakePowers(int t, double *scratch, double *powers, ExerciseLanes &exerciseLanes)
    {
        const TreeKey &key = keys[chosen[t]];
        const int expiryLevel = key.steps + kExtraLevels;
        geometry[t] = Geometry(key);
        errno = 0;
        const double *own = PowersOfU(geometry[t].u, expiryLevel, scratch);
        if (ExpiryOverflows(key.underlying, own, expiryLevel))
            return false;
        for (int j = 0; j <= expiryLevel; ++j)
            powers[j * kTreeLanes + t] = own[j];
        exerciseLanes.sign[t] = Sign(key);
        exerciseLanes.underlying[t] = key.underlying;
        exerciseLanes.strike[t] = key.strike;
        exerciseLanes.expiryLevel[t] = expiryLevel;
        return true;
    }

    // The lane's probabilities, today's prices and live range, formed as the
    // tree alone forms them.
    void FillLane(int t, const double *powers)
    {
        const TreeKey &key = keys[chosen[t]];
        const int expiryLevel = key.steps + kExtraLevels;
        lanes.expiryLevel[t] = expiryLevel;
        lanes.up[t] = UpWeight(geometry[t]);
        lanes.down[t] = DownWeight(geometry[t]);
        lanes.boundLanes &= ~(1u << t);
        SetTodaysPrices(key.underlying, powers[kTodayLevel * kTreeLanes + t], readings[t]);

        // The lane's live range at its own expiry level, as it stands at the
        // top level: one node further down for every level above.
        int first = 0;
        int last = 0;
        FindLiveRange(geometry[t], values + t, kTreeLanes, expiryLevel, first, last);
        lanes.firstLive = std::min(lanes.firstLive, first + topLevel - expiryLevel);
        lanes.lastLive = std::max(lanes.lastLive, last);
    }

    double &ExerciseOf(int j, int t) { return exercise[(j + lanes.exerciseOffset) * kTreeLanes + t]; }

    // The European tree of the lane's key, from the same exercise values,
    // as BuildTree would form it by sums; left out where the sums decline.
    void AddEuropean(int t, double *payoffs, double *weights, BuiltTree &tree)
    {
        const TreeKey &key = keys[chosen[t]];
        const int expiryLevel = key.steps + kExtraLevels;
        for (int k = 0; k <= expiryLevel; ++k)
            payoffs[k] = Payoff(ExerciseOf(expiryLevel - 2 * k, t));
        TreeReadings european = readings[t];
        if (!ReadEuropeanBySums(geometry[t], payoffs, expiryLevel, weights, european))
            return;
        tree.withEuropean = true;
        tree.european = TreeOf(geometry[t], key.underlying, european);
    }

    const TreeKey *keys;
    const int *chosen;
    const int count;
    int topLevel = 0;
    double *values = nullptr;
    double *exercise = nullptr;
    TreeLanes lanes;
    TreeGeometry geometry[kTreeLanes] = {};
    TreeReadings readings[kTreeLanes] = {};
};

} // namespace

void BuildTreesSideBySide(const TreeKey *keys, int count, BuiltTree *trees, bool *built)
{
    std::fill(built, built + count, false);
    if (!LanesAvailable())
        return;
    int chosen[kTreeLanes];
    int lanes = 0;
    int fewestSteps = 0;
    int mostSteps = 0;
    for (int i = 0; i < count; ++i) {
        const TreeKey &key = keys[i];
        if (key.euroAmer != 1 || key.steps > kMaxStepsSideBySide || !Stable(Geometry(key)))
            continue;
        if (lanes == 0) {
            fewestSteps = key.steps;
            mostSteps = key.steps;
        }
        if (std::max(mostSteps, key.steps) - std::min(fewestSteps, key.steps) > kMaxLevelsApart)
            continue;
        fewestSteps = std::min(fewestSteps, key.steps);
        mostSteps = std::max(mostSteps, key.steps);
        chosen[lanes++] = i;
        if (lanes == kTreeLanes) {
            CTreeLanes(keys, chosen, lanes).Build(trees, built);
            lanes = 0;
        }
    }
    if (lanes >= kMinTreesSideBySide)
        CTreeLanes(keys, chosen, lanes).Build(trees, built);
}
