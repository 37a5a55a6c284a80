#include "treegeometry.h"
#include "records.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

namespace {

// Powers of u are formed in blocks of this many from two calls of pow.
constexpr int kPowerBlock = 16;
// Below this spacing of neighbouring node prices (u - 1) the tree forms
// every node, the worthless ones included.
constexpr double kMinLiveRangeSpacing = 1e-12;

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
// about nine different ones for its trees, the American and European tree
// of one key and the trees of the bumped rates sharing u. A table is a
// function of u and the expiry level alone, so a kept one gives the very
// same numbers. Larger tables are filled each time.
constexpr int kKeptPowerTables = 12;
constexpr int kMaxKeptPowers = 2048;

class CPowerTables {
public:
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

} // namespace

TreeGeometry Geometry(const TreeKey &key)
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

bool Stable(const TreeGeometry &geometry)
{
    return geometry.p >= 0.0 && geometry.p <= 1.0 && std::isfinite(geometry.u);
}

const double *PowersOfU(double u, int expiryLevel, double *scratch)
{
    return CPowerTables::Powers(u, expiryLevel, scratch);
}

bool ExpiryOverflows(double s, const double *powers, int expiryLevel)
{
    return errno != 0 || std::isinf(s * powers[expiryLevel]);
}

// Two loops, one per sign of j, so that each vectorises.
void FillExercise(const TreeKey &key, const double *powers, int top, double *exercise)
{
    const double sign = Sign(key);
    const int nonNegative = top / 2 + 1;  // j = top down to top % 2
    for (int i = 0; i < nonNegative; ++i)
        exercise[i] = ExerciseAbove(sign, key.underlying, key.strike, powers[top - 2 * i]);
    for (int i = nonNegative; i <= top; ++i)
        exercise[i] = ExerciseBelow(sign, key.underlying, key.strike, powers[2 * i - top], 1.0);
}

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

void SetTodaysPrices(double s, double squareOfU, TreeReadings &readings)
{
    readings.priceUp = s * squareOfU;
    readings.priceDown = s * (1.0 / squareOfU);
}

TreeResult TreeOf(const TreeGeometry &geometry, double s, const TreeReadings &r)
{
    TreeResult tree;
    tree.code = kErrorNone;
    tree.price = r.valueMiddle;
    tree.delta = (r.valueUp - r.valueDown) / (r.priceUp - r.priceDown);
    tree.gamma = ((r.valueUp - r.valueMiddle) / (r.priceUp - s) - (r.valueMiddle - r.valueDown) / (s - r.priceDown))
                 / (s * (geometry.u - geometry.d));
    tree.theta = (r.valueTwoStepsAfter - r.valueTwoStepsBefore) / (4.0 * geometry.dt);
    return tree;
}
