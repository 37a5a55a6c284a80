#ifndef VELMORA_PRICING_TREE_TREEGEOMETRY_H
#define VELMORA_PRICING_TREE_TREEGEOMETRY_H

#include "treetypes.h"

// The geometry of a tree and what is read off it, shared by a tree built
// alone and trees built side by side so that both form every number the same
// way.
//
// The tree has two levels more than steps: level 2 is today and the root,
// level 0, lies two steps earlier; level 4 lies two steps after today, and
// the expiry level is steps + 2. Node k of level L (k = 0 the highest price)
// lies at the price S*u^(L - 2k).
constexpr int kExtraLevels = 2;
constexpr int kTodayLevel = 2;
constexpr int kTwoStepsAfterTodayLevel = 4;
// The nodes of level 4, two steps after today, that the levels down to the
// root need.
constexpr int kTwoStepsAfterTodayNodes = kTwoStepsAfterTodayLevel + 1;

inline int ExpiryLevel(const TreeKey &key)
{
    return key.steps + kExtraLevels;
}

struct TreeGeometry {
    double dt;
    double disc;
    double u;
    double d;
    double p;
};

TreeGeometry Geometry(const TreeKey &key);

// A tree whose up probability leaves [0, 1] (a volatility too small for the
// drift) mixes its nodes with weights of both signs, and its values are
// rounding noise amplified level by level; the same noise, digit for digit,
// comes only from the same operations in the same order. A tree whose u is
// infinite (an absurd volatility) has node prices that the plain division
// turns into not-a-numbers, which decide its early exercise. Such trees are
// built the plain way (see binomialtree.cpp); the others are stable.
bool Stable(const TreeGeometry &geometry);

// The discounted probabilities of moving up and down.
inline double UpWeight(const TreeGeometry &geometry)
{
    return geometry.disc * geometry.p;
}
inline double DownWeight(const TreeGeometry &geometry)
{
    return geometry.disc * (1.0 - geometry.p);
}

inline double Sign(const TreeKey &key)
{
    return key.callPut == 0 ? 1.0 : -1.0;
}

inline double Payoff(double exercise)
{
    return exercise > 0.0 ? exercise : 0.0;
}

// u^0 to u^expiryLevel: a table the thread keeps (see treelayer.h), or one
// filled into `scratch` (expiryLevel + 1 doubles). The caller clears the
// error indicator first: pow reports an overflow only through it.
const double *PowersOfU(double u, int expiryLevel, double *scratch);

// Whether the expiry level overflows: pow reports that through the error
// indicator, which the caller clears first; an infinite highest node leaves
// the indicator clear but would carry NaN into every Greek.
bool ExpiryOverflows(double s, const double *powers, int expiryLevel);

#include "exercisevalues.inc"

// The exercise values of the nodes j = top, top - 2, ..., -top of one level
// parity, highest price first.
void FillExercise(const TreeKey &key, const double *powers, int top, double *exercise);

// The nodes with a value at expiry, [first, last], from the expiry values
// values[k * stride]; every node counts as live unless the exercise values
// at adjacent levels are certain to keep their sign: the prices of
// neighbouring levels must differ (u - 1) by far more than the few roundings
// in each tabled price, and the discounted probabilities must be finite so
// that zeros stay zeros.
void FindLiveRange(const TreeGeometry &geometry, const double *values, int stride, int expiryLevel, int &first,
                   int &last);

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

// The node prices today one node up and down, from u^2.
void SetTodaysPrices(double s, double squareOfU, TreeReadings &readings);

// The tree's price and Greeks, read off its nodes.
TreeResult TreeOf(const TreeGeometry &geometry, double s, const TreeReadings &readings);

inline BuiltTree FailedTree(int code)
{
    return BuiltTree{TreeResult{0.0, 0.0, 0.0, 0.0, code}};
}

#endif
