#include "binomialtree.h"
#include "expirysums.h"
#include "nodestorage.h"
#include "records.h"
#include "treekernel.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstddef>

namespace {

// The arrays of one tree in its node storage.
constexpr int kValuesArray = 0;
constexpr int kPowersArray = 1;
constexpr int kEvenExerciseArray = 2;
constexpr int kOddExerciseArray = 3;

// A tree alone leaves out certain exercise from this many steps on; in
// smaller trees the bookkeeping at each level costs more than the nodes it
// saves.
constexpr int kMinStepsLeavingOut = 400;

// Unstable trees (see Stable) are built the plain way: node prices divided
// down level by level, each value formed as
// disc*(p*value[k] + (1 - p)*value[k + 1]).
BuiltTree BuildUnstableTree(const TreeKey &key, const TreeGeometry &geometry, double *price, double *value)
{
    const int n = key.steps;
    const double s = key.underlying;
    const double u = geometry.u;
    const double p = geometry.p;
    const double disc = geometry.disc;
    const double sign = Sign(key);
    const bool american = key.euroAmer == 1;

    const int expiryLevel = n + kExtraLevels;
    errno = 0;
    for (int k = 0; k <= expiryLevel; ++k) {
        const int j = expiryLevel - 2 * k;
        price[k] = s * (j >= 0 ? std::pow(u, j) : 1.0 / std::pow(u, -j));
        value[k] = Payoff(sign * (price[k] - key.strike));
    }
    if (errno != 0 || std::isinf(price[0]))
        return FailedTree(kErrorVol);

    TreeReadings readings{};
    for (int level = expiryLevel - 1; level >= 0; --level) {
        for (int k = 0; k <= level; ++k) {
            price[k] = price[k] / u;
            value[k] = disc * (p * value[k] + (1.0 - p) * value[k + 1]);
            if (american) {
                const double exercise = sign * (price[k] - key.strike);
                if (exercise >= value[k])
                    value[k] = exercise;
            }
        }
        if (level == kTwoStepsAfterTodayLevel) {
            readings.valueTwoStepsAfter = value[2];
        } else if (level == kTodayLevel) {
            readings.valueUp = value[0];
            readings.valueMiddle = value[1];
            readings.valueDown = value[2];
            readings.priceUp = price[0];
            readings.priceDown = price[2];
        }
    }
    readings.valueTwoStepsBefore = value[0];
    return BuiltTree{TreeOf(geometry, s, readings)};
}

// The fast tree: node prices never formed level by level; exercise values
// read from the two parity tables; the vectorised backward induction, or
// for a European tree the sums over the expiry payoffs.
BuiltTree BuildStableTree(const TreeKey &key, const TreeGeometry &geometry, const CNodeStorage &storage)
{
    const int expiryLevel = key.steps + kExtraLevels;
    const double s = key.underlying;
    double *values = storage.Array(kValuesArray);
    double *evenExercise = storage.Array(kEvenExerciseArray);
    double *oddExercise = storage.Array(kOddExerciseArray);
    const bool american = key.euroAmer == 1;

    errno = 0;
    const double *powers = PowersOfU(geometry.u, expiryLevel, storage.Array(kPowersArray));
    if (ExpiryOverflows(s, powers, expiryLevel))
        return FailedTree(kErrorVol);
    FillExercise(key, powers, expiryLevel, evenExercise);
    for (int k = 0; k <= expiryLevel; ++k)
        values[k] = Payoff(evenExercise[k]);

    TreeReadings readings;
    SetTodaysPrices(s, powers[kTodayLevel], readings);
    if (!american && ReadEuropeanBySums(geometry, values, expiryLevel, oddExercise, readings))
        return BuiltTree{TreeOf(geometry, s, readings)};

    std::fill(values + expiryLevel + 1, values + expiryLevel + 1 + kTreePadding, 0.0);
    TreeRollBack rollBack;
    rollBack.values = values;
    rollBack.expiryLevel = expiryLevel;
    rollBack.up = UpWeight(geometry);
    rollBack.down = DownWeight(geometry);
    if (american) {
        FillExercise(key, powers, expiryLevel - 1, oddExercise);
        std::fill(evenExercise + expiryLevel + 1, evenExercise + expiryLevel + 1 + kTreePadding, 0.0);
        std::fill(oddExercise + expiryLevel, oddExercise + expiryLevel + kTreePadding, 0.0);
        rollBack.exercise[0] = evenExercise;
        rollBack.exercise[1] = oddExercise;
    }
    FindLiveRange(geometry, values, 1, expiryLevel, rollBack.firstLive, rollBack.lastLive);
    if (american && key.steps >= kMinStepsLeavingOut)
        StartExerciseEnd(rollBack, key.callPut == 0 ? ExerciseEnd::kHighPrices : ExerciseEnd::kLowPrices);

    RollBackLevels(rollBack, expiryLevel - 1, kTwoStepsAfterTodayLevel);
    readings.valueTwoStepsAfter = values[2];
    RollBackLevels(rollBack, kTwoStepsAfterTodayLevel - 1, kTodayLevel);
    readings.valueUp = values[0];
    readings.valueMiddle = values[1];
    readings.valueDown = values[2];
    RollBackLevels(rollBack, kTodayLevel - 1, 0);
    readings.valueTwoStepsBefore = values[0];
    BuiltTree built{TreeOf(geometry, s, readings)};
    if (american && !rollBack.exerciseBound) {
        built.withEuropean = true;
        built.european = built.tree;
    }
    return built;
}

} // namespace

bool ReadEuropeanBySums(const TreeGeometry &geometry, const double *payoffs, int expiryLevel, double *weights,
                        TreeReadings &readings)
{
    const int stepsToExpiry = expiryLevel - kTwoStepsAfterTodayLevel;
    double nodes[kTwoStepsAfterTodayNodes];
    const double discount = std::pow(geometry.disc, stepsToExpiry);
    if (!SumOverExpiry(payoffs, stepsToExpiry, geometry.p, discount, kTwoStepsAfterTodayNodes, weights, nodes))
        return false;
    const double up = UpWeight(geometry);
    const double down = DownWeight(geometry);
    readings.valueTwoStepsAfter = nodes[2];
    for (int level = kTwoStepsAfterTodayLevel - 1; level >= 0; --level) {
        for (int k = 0; k <= level; ++k)
            nodes[k] = up * nodes[k] + down * nodes[k + 1];
        if (level == kTodayLevel) {
            readings.valueUp = nodes[0];
            readings.valueMiddle = nodes[1];
            readings.valueDown = nodes[2];
        }
    }
    readings.valueTwoStepsBefore = nodes[0];
    return true;
}


BuiltTree BuildTree(const TreeKey &key)
{
    const TreeGeometry geometry = Geometry(key);
    // Counted in size_t so that the largest step count cannot overflow; once
    // storage is granted the step count is below the cap and int indices are
    // safe.
    const CNodeStorage storage(static_cast<std::size_t>(key.steps) + kExtraLevels + 1 + kTreePadding);
    if (!storage.Obtained())
        return FailedTree(kErrorNoMemory);
    if (Stable(geometry))
        return BuildStableTree(key, geometry, storage);
    return BuildUnstableTree(key, geometry, storage.Array(kPowersArray), storage.Array(kValuesArray));
}
