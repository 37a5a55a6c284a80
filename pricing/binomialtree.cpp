#include "binomialtree.h"
#include "expirysums.h"
#include "lanekernel.h"
#include "nodestorage.h"
#include "records.h"
#include "treekernel.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <new>
#include <vector>

namespace {

// The tree has two levels more than steps: level 2 is today and the root,
// level 0, lies two steps earlier.
constexpr int kExtraLevels = 2;
constexpr int kTodayLevel = 2;
constexpr int kTwoStepsAfterTodayLevel = 4;
// The nodes of level 4, two steps after today, that the levels down to the
// root need.
constexpr int kTwoStepsAfterTodayNodes = kTwoStepsAfterTodayLevel + 1;

// The arrays of one tree in its node storage.
constexpr int kValuesArray = 0;
constexpr int kPowersArray = 1;
constexpr int kEvenExerciseArray = 2;
constexpr int kOddExerciseArray = 3;
// Powers of u are formed in blocks of this many from two calls of pow.
constexpr int kPowerBlock = 16;
// Below this spacing of neighbouring node prices (u - 1) the tree forms
// every node, the worthless ones included.
constexpr double kMinLiveRangeSpacing = 1e-12;

// Trees side by side pay for the lanes they leave empty: fewer than this
// many are built one at a time. Above this many steps the eight trees' nodes
// and exercise tables outgrow the second-level cache, and a tree alone,
// whose levels are long enough to keep the vector units busy, is faster per
// tree (measured: side by side wins at 1000 steps, loses at 2000).
constexpr int kMinTreesSideBySide = 3;
constexpr int kMaxStepsSideBySide = 1200;
// A tree alone leaves out certain exercise from this many steps on; in
// smaller trees the bookkeeping at each level costs more than the nodes it
// saves.
constexpr int kMinStepsLeavingOut = 400;

// The step counts of trees side by side lie within this many of each
// other, as those of one control variate do (steps to steps + 2).
constexpr int kMaxLevelsApart = 2;

// u^0 to u^expiryLevel into powers. Every sixteenth power comes from pow,
// the ones between from it times u^1 to u^15, formed by repeated
// multiplication: each entry is within a few roundings of pow's own, and a
// table of a thousand costs some sixty calls of pow instead of a thousand.
// The highest power comes from pow directly: pow reports an overflow only
// through the error indicator, and every lower power is finite when it is.
// No power above u^expiryLevel is formed: it might overflow where the
// tree's own powers do not.
void FillPowers(double u, int expiryLevel, double *powers)
{
    double low[kPowerBlock];
    low[0] = 1.0;
    for (int r = 1; r < std::min(kPowerBlock, expiryLevel); ++r)
        low[r] = low[r - 1] * u;
    for (int block = 0; block * kPowerBlock < expiryLevel; ++block) {
        const double high = block == 0 ? 1.0 : std::pow(u, block * kPowerBlock);
        const int end = std::min(kPowerBlock, expiryLevel - block * kPowerBlock);
        for (int r = 0; r < end; ++r)
            powers[block * kPowerBlock + r] = high * low[r];
    }
    powers[expiryLevel] = std::pow(u, expiryLevel);
}

// The tables of powers a thread keeps: a control-variate evaluation needs
// about nine different ones for its 28 trees, the American and European
// tree of one key and the trees of the bumped rates sharing u. A table is
// a function of u and the expiry level alone, so a kept one gives the very
// same numbers. Larger tables are filled each time.
constexpr int kKeptPowerTables = 12;
constexpr int kMaxKeptPowers = 2048;

class CPowerTables {
public:
    // u^0 to u^expiryLevel: a kept table, or one filled into `scratch` and
    // kept when pow reported no error. The caller clears the error
    // indicator first.
    static const double *Powers(double u, int expiryLevel, double *scratch)
    {
        Slots &kept = slots;
        for (const Slot &slot : kept.slot) {
            if (slot.expiryLevel == expiryLevel && std::memcmp(&slot.u, &u, sizeof u) == 0)
                return slot.powers.data();
        }
        FillPowers(u, expiryLevel, scratch);
        if (errno == 0 && expiryLevel <= kMaxKeptPowers)
            Keep(kept, u, expiryLevel, scratch);
        return scratch;
    }

private:
    struct Slot {
        double u = 0.0;
        int expiryLevel = -1;
        std::vector<double> powers;
    };
    struct Slots {
        Slot slot[kKeptPowerTables];
        int next = 0;
    };

    static void Keep(Slots &kept, double u, int expiryLevel, const double *powers)
    {
        Slot &slot = kept.slot[kept.next];
        kept.next = (kept.next + 1) % kKeptPowerTables;
        slot.expiryLevel = -1;
        try {
            slot.powers.assign(powers, powers + expiryLevel + 1);
        } catch (const std::bad_alloc &) {
            return;  // not kept
        }
        slot.u = u;
        slot.expiryLevel = expiryLevel;
    }

    static thread_local Slots slots;
};

thread_local CPowerTables::Slots CPowerTables::slots;

double Sign(const CTreeMemo::Key &key)
{
    return key.callPut == 0 ? 1.0 : -1.0;
}

// sign*(S*u^j - X) from power = u^j, or for a negative j from
// power = u^-j as 1/u^-j. Every table of exercise values comes from these
// two expressions, for one tree or for trees side by side (whose vectors
// are passed by reference: by value they would change the calling
// convention between the versions of a function).
template <typename Number>
inline void ExerciseAbove(const Number &sign, const Number &s, const Number &strike, const Number &power,
                          Number &exercise)
{
    exercise = sign * (s * power - strike);
}
template <typename Number>
inline void ExerciseBelow(const Number &sign, const Number &s, const Number &strike, const Number &power,
                          Number &exercise)
{
    exercise = sign * (s * (1.0 / power) - strike);
}

// The exercise values of the nodes j = top, top - 2, ..., -top of one level
// parity, highest price first. Two loops, one per sign of j, so that each
// vectorises.
void FillExercise(const CTreeMemo::Key &key, const double *powers, int top, double *exercise)
{
    const double sign = Sign(key);
    const int nonNegative = top / 2 + 1;  // j = top down to top % 2
    for (int i = 0; i < nonNegative; ++i)
        ExerciseAbove(sign, key.underlying, key.strike, powers[top - 2 * i], exercise[i]);
    for (int i = nonNegative; i <= top; ++i)
        ExerciseBelow(sign, key.underlying, key.strike, powers[2 * i - top], exercise[i]);
}

inline double Payoff(double exercise)
{
    return exercise > 0.0 ? exercise : 0.0;
}

struct TreeGeometry {
    double dt;
    double disc;
    double u;
    double d;
    double p;
};

TreeGeometry Geometry(const CTreeMemo::Key &key)
{
    TreeGeometry geometry;
    geometry.dt = key.time / key.steps;
    geometry.disc = std::exp(-key.rate * geometry.dt);
    geometry.u = std::exp(key.vol * std::sqrt(geometry.dt));
    geometry.d = 1.0 / geometry.u;
    const double growth = std::exp((key.rate - key.divRate) * geometry.dt);
    geometry.p = (growth - geometry.d) / (geometry.u - geometry.d);
    return geometry;
}

// A tree whose up probability leaves [0, 1] (a volatility too small for the
// drift) mixes its nodes with weights of both signs, and its values are
// rounding noise amplified level by level; the same noise, digit for digit,
// comes only from the same operations in the same order. A tree whose u is
// infinite (an absurd volatility) has node prices that the plain division
// turns into not-a-numbers, which decide its early exercise. Such trees are
// built the plain way: node prices divided down level by level, each value
// formed as disc*(p*value[k] + (1 - p)*value[k + 1]).
bool Stable(const TreeGeometry &geometry)
{
    return geometry.p >= 0.0 && geometry.p <= 1.0 && std::isfinite(geometry.u);
}

double UpWeight(const TreeGeometry &geometry)
{
    return geometry.disc * geometry.p;
}

double DownWeight(const TreeGeometry &geometry)
{
    return geometry.disc * (1.0 - geometry.p);
}

// The values and node prices that the Greeks are read from.
struct TreeReadings {
    double valueUp;            // today, one node up (price S*u^2)
    double valueMiddle;        // today, price S
    double valueDown;          // today, one node down (price S*u^-2)
    double priceUp;
    double priceDown;
    double valueTwoStepsAfter;
    double valueTwoStepsBefore;
};

// The tree's price and Greeks, read off its nodes.
CTreeMemo::Tree TreeOf(const TreeGeometry &geometry, double s, const TreeReadings &r)
{
    CTreeMemo::Tree tree;
    tree.code = kErrorNone;
    tree.price = r.valueMiddle;
    tree.delta = (r.valueUp - r.valueDown) / (r.priceUp - r.priceDown);
    tree.gamma = ((r.valueUp - r.valueMiddle) / (r.priceUp - s) - (r.valueMiddle - r.valueDown) / (s - r.priceDown))
                 / (s * (geometry.u - geometry.d));
    tree.theta = (r.valueTwoStepsAfter - r.valueTwoStepsBefore) / (4.0 * geometry.dt);
    return tree;
}

// The node prices today one node up and down, from u^2.
void SetTodaysPrices(double s, double squareOfU, TreeReadings &readings)
{
    readings.priceUp = s * squareOfU;
    readings.priceDown = s * (1.0 / squareOfU);
}

// Whether the expiry level overflows: pow reports that through the error
// indicator, which the caller clears first; an infinite highest node leaves
// the indicator clear but would carry NaN into every Greek.
bool ExpiryOverflows(double s, const double *powers, int expiryLevel)
{
    return errno != 0 || std::isinf(s * powers[expiryLevel]);
}

BuiltTree FailedTree(int code)
{
    return BuiltTree{CTreeMemo::Tree{0.0, 0.0, 0.0, 0.0, code}};
}

BuiltTree BuildUnstableTree(const CTreeMemo::Key &key, const TreeGeometry &geometry, double *price, double *value)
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

// The nodes with a value at expiry, [first, last]; every node counts as live
// unless the exercise values at adjacent levels are certain to keep their
// sign: the prices of neighbouring levels must differ (u - 1) by far more
// than the few roundings in each tabled price, and the discounted
// probabilities must be finite so that zeros stay zeros.
void FindLiveRange(const TreeGeometry &geometry, const double *values, int stride, int expiryLevel, int &first,
                   int &last)
{
    first = 0;
    last = expiryLevel;
    if (!(geometry.u - 1.0 > kMinLiveRangeSpacing) || !std::isfinite(UpWeight(geometry))
        || !std::isfinite(DownWeight(geometry)))
        return;
    int top = 0;
    while (top <= expiryLevel && values[top * stride] == 0.0)
        ++top;
    int bottom = expiryLevel;
    while (bottom >= top && values[bottom * stride] == 0.0)
        --bottom;
    first = top > bottom ? 0 : top;
    last = bottom;
}

// A European tree read at its few nodes: the five nodes of level 4 as sums
// over the expiry payoffs, then the four levels down to the root as in the
// tree. False where the sums cannot be trusted.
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

// The fast tree: node prices never formed level by level; exercise values
// read from the two parity tables; the vectorised backward induction, or
// for a European tree the sums over the expiry payoffs.
BuiltTree BuildStableTree(const CTreeMemo::Key &key, const TreeGeometry &geometry, const CNodeStorage &storage)
{
    const int expiryLevel = key.steps + kExtraLevels;
    const double s = key.underlying;
    double *values = storage.Array(kValuesArray);
    double *evenExercise = storage.Array(kEvenExerciseArray);
    double *oddExercise = storage.Array(kOddExerciseArray);
    const bool american = key.euroAmer == 1;

    errno = 0;
    const double *powers = CPowerTables::Powers(geometry.u, expiryLevel, storage.Array(kPowersArray));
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

// What the exercise table of trees side by side is made of, per lane.
struct ExerciseLanes {
    double sign[kTreeLanes];
    double underlying[kTreeLanes];
    double strike[kTreeLanes];
    int expiryLevel[kTreeLanes];  // -1 for a lane without a tree
};

// The lanes of one node as one vector of the compiler's.
using LaneVector = double __attribute__((vector_size(kTreeLanes * sizeof(double))));
using LaneIndex = long long __attribute__((vector_size(kTreeLanes * sizeof(long long))));

template <typename Vector, typename Element>
inline void LoadLanes(const Element *from, Vector &lanes)
{
    std::memcpy(&lanes, from, sizeof lanes);
}

// Row j of the table (j from -topLevel - kLanePadding to topLevel +
// kLanePadding) holds every lane's exercise value at the price S*u^j, or 0
// beyond the lane's own expiry level; `powers` holds u^j of lane t at
// powers[j * kTreeLanes + t] (entries past a lane's expiry level are never
// used). Row k of `values`, up to topLevel + 1, holds node k of each lane's
// expiry level, or 0 past its last node. Each row is one vector of lanes,
// its divisions included.
__attribute__((target("avx512f"))) void FillLaneTables(const ExerciseLanes &lanes, const double *powers, int topLevel,
                                                        double *rowOfZero, double *values)
{
    LaneVector sign;
    LaneVector s;
    LaneVector strike;
    LaneIndex expiry;
    LoadLanes(lanes.sign, sign);
    LoadLanes(lanes.underlying, s);
    LoadLanes(lanes.strike, strike);
    long long expiryLevels[kTreeLanes];
    std::copy(lanes.expiryLevel, lanes.expiryLevel + kTreeLanes, expiryLevels);
    LoadLanes(expiryLevels, expiry);
    const LaneVector zero = {};
    LaneVector power;
    LaneVector exercise;
    for (int j = 0; j <= topLevel; ++j) {
        LoadLanes(powers + j * kTreeLanes, power);
        ExerciseAbove(sign, s, strike, power, exercise);
        const LaneVector row = j <= expiry ? exercise : zero;
        std::memcpy(rowOfZero + j * kTreeLanes, &row, sizeof row);
    }
    for (int j = 1; j <= topLevel; ++j) {
        LoadLanes(powers + j * kTreeLanes, power);
        ExerciseBelow(sign, s, strike, power, exercise);
        const LaneVector row = j <= expiry ? exercise : zero;
        std::memcpy(rowOfZero - j * kTreeLanes, &row, sizeof row);
    }
    for (int j = topLevel + 1; j <= topLevel + kLanePadding; ++j) {
        std::memcpy(rowOfZero + j * kTreeLanes, &zero, sizeof zero);
        std::memcpy(rowOfZero - j * kTreeLanes, &zero, sizeof zero);
    }

    // Node k of a lane's expiry level lies at j = expiryLevel - 2k: the
    // lanes of one expiry level at a time.
    for (int k = 0; k <= topLevel + 1; ++k)
        std::memcpy(values + k * kTreeLanes, &zero, sizeof zero);
    for (int level = topLevel - kMaxLevelsApart; level <= topLevel; ++level) {
        for (int k = 0; k <= level; ++k) {
            LoadLanes(rowOfZero + (level - 2 * k) * kTreeLanes, exercise);
            LaneVector node;
            LoadLanes(values + k * kTreeLanes, node);
            const LaneVector payoff = exercise > zero ? exercise : zero;
            node = level == expiry ? payoff : node;
            std::memcpy(values + k * kTreeLanes, &node, sizeof node);
        }
    }
}

// Up to eight American trees in the lanes of one set of node arrays.
class CTreeLanes {
public:
    CTreeLanes(const CTreeMemo::Key *keys, const int *chosen, int count) : keys(keys), chosen(chosen), count(count)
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
        exercise = storage.Array(kEvenExerciseArray);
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
        ExerciseLanes exerciseLanes;
        unsigned filled = 0;
        for (int t = 0; t < kTreeLanes; ++t) {
            exerciseLanes.expiryLevel[t] = -1;
            if (t < count && TakePowers(t, storage.Array(kOddExerciseArray), powers, exerciseLanes))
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
        lanes.scratch = storage.Array(kOddExerciseArray);

        RollBackLanesAvx512(lanes, topLevel - 1, kTwoStepsAfterTodayLevel);
        for (int t = 0; t < count; ++t)
            readings[t].valueTwoStepsAfter = Node(2, t);
        RollBackLanesAvx512(lanes, kTwoStepsAfterTodayLevel - 1, kTodayLevel);
        for (int t = 0; t < count; ++t) {
            readings[t].valueUp = Node(0, t);
            readings[t].valueMiddle = Node(1, t);
            readings[t].valueDown = Node(2, t);
        }
        RollBackLanesAvx512(lanes, kTodayLevel - 1, 0);
        // The lanes' scratch arrays are free again: one for a European
        // tree's payoffs, one for its weights.
        double *payoffs = storage.Array(kOddExerciseArray);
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
        const CTreeMemo::Key &key = keys[chosen[t]];
        const int expiryLevel = key.steps + kExtraLevels;
        geometry[t] = Geometry(key);
        errno = 0;
        const double *own = CPowerTables::Powers(geometry[t].u, expiryLevel, scratch);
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
        const CTreeMemo::Key &key = keys[chosen[t]];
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
        const CTreeMemo::Key &key = keys[chosen[t]];
        const int expiryLevel = key.steps + kExtraLevels;
        for (int k = 0; k <= expiryLevel; ++k)
            payoffs[k] = Payoff(ExerciseOf(expiryLevel - 2 * k, t));
        TreeReadings european = readings[t];
        if (!ReadEuropeanBySums(geometry[t], payoffs, expiryLevel, weights, european))
            return;
        tree.withEuropean = true;
        tree.european = TreeOf(geometry[t], key.underlying, european);
    }

    const CTreeMemo::Key *keys;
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

BuiltTree BuildTree(const CTreeMemo::Key &key)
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

void BuildTreesSideBySide(const CTreeMemo::Key *keys, int count, BuiltTree *trees, bool *built)
{
    std::fill(built, built + count, false);
    if (!LanesAvailable())
        return;
    int chosen[kTreeLanes];
    int lanes = 0;
    int fewestSteps = 0;
    int mostSteps = 0;
    for (int i = 0; i < count; ++i) {
        const CTreeMemo::Key &key = keys[i];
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
