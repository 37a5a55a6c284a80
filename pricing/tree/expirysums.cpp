#include "expirysums.h"

#include <algorithm>
#include <cmath>

// Plain loops, compiled by hwy/foreach_target.h for every instruction set
// Highway targets and dispatched with the kernels, so that the compiler
// vectorises them for the processor: a European tree costs O(steps) here,
// and its sums must come out the same for a tree alone and for the twin of
// a tree side by side, which the one dispatch guarantees.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "expirysums.cpp"
#include <hwy/foreach_target.h>  // must come before highway.h

#include <hwy/highway.h>

#ifndef VELMORA_PRICING_TREE_EXPIRYSUMS_ONCE
#define VELMORA_PRICING_TREE_EXPIRYSUMS_ONCE

namespace {

// Probabilities below the smallest normal double lose digits and, further
// down, vanish; times a payoff up to this size they stay below 1e-20.
constexpr double kMaxPayoff = 1e280;
// Independent partial sums per dot product, so that the compiler can keep
// them in one vector register without reordering any one sum.
constexpr int kPartialSums = 8;
// 1/i for the step counts of every tree the window offers, so that the
// ratios of consecutive probabilities need no division.
constexpr int kTabledReciprocals = 4096;

const double *Reciprocals()
{
    static const struct Table {
        Table()
        {
            values[0] = 0.0;
            for (int i = 1; i <= kTabledReciprocals; ++i)
                values[i] = 1.0 / i;
        }
        double values[kTabledReciprocals + 1];
    } table;
    return table.values;
}

} // namespace

#endif

HWY_BEFORE_NAMESPACE();
namespace velmora {
namespace HWY_NAMESPACE {

// The weights at mode + direction*s for s = 1 to count, each holding its
// ratio to the one before (s - 1) until it is turned into its weight.
class CProductsOutwards {
public:
    HWY_INLINE CProductsOutwards(double *weights, int mode, int direction, int count)
        : at(weights + mode), direction(direction), count(count), odd(count >= 1 ? at[direction] : 1.0),
          previousRatio(odd)
    {
    }

    // The weights at s and s + 1 (s even); false once past the last.
    HWY_INLINE bool Step(int s)
    {
        if (s > count)
            return false;
        const double ratioEven = at[direction * s];
        even *= previousRatio * ratioEven;
        at[direction * s] = even;
        if (s + 1 > count)
            return false;
        const double ratioOdd = at[direction * (s + 1)];
        odd *= ratioEven * ratioOdd;
        at[direction * (s + 1)] = odd;
        previousRatio = ratioOdd;
        return true;
    }

private:
    double *at;
    const int direction;
    const int count;
    double even = 1.0;  // the weight at the mode itself, s = 0
    double odd;         // s = 1: its own ratio
    double previousRatio;
};

// The binomial probabilities up to a common factor, outwards from the most
// likely number of down moves, each from its neighbour by the ratio of
// consecutive probabilities: the largest is 1 and the others only shrink, so
// none overflows, and those that underflow are too small to count.
HWY_INLINE void RelativeProbabilities(int steps, double p, double *weights)
{
    const double q = 1.0 - p;
    const double downOverUp = q / p;
    const double upOverDown = p / q;
    const int mode = std::min(steps, static_cast<int>((steps + 1) * q));
    // The ratios first, in loops without a carried dependency.
    if (steps <= kTabledReciprocals) {
        const double *reciprocal = Reciprocals();
        for (int i = mode + 1; i <= steps; ++i)
            weights[i] = (steps - i + 1) * downOverUp * reciprocal[i];
        for (int i = 0; i < mode; ++i)
            weights[i] = (i + 1) * upOverDown * reciprocal[steps - i];
    } else {
        for (int i = mode + 1; i <= steps; ++i)
            weights[i] = (steps - i + 1) * downOverUp / i;
        for (int i = 0; i < mode; ++i)
            weights[i] = (i + 1) * upOverDown / (steps - i);
    }
    // Then the products outwards, each weight the one two places further in
    // times the two ratios between: on each side two chains, one through
    // every other weight, and the four of them interleaved so that their
    // multiplications overlap.
    weights[mode] = 1.0;
    CProductsOutwards more(weights, mode, 1, steps - mode);
    CProductsOutwards fewer(weights, mode, -1, mode);
    for (int s = 2;; s += 2) {
        // Both sides step every time, however soon one of them ends.
        const bool moreLeft = more.Step(s);
        const bool fewerLeft = fewer.Step(s);
        if (!moreLeft && !fewerLeft)
            break;
    }
}

// sum over i below `terms` of weights[i] * payoffs[i], in independent
// partial sums.
HWY_INLINE double Dot(const double *weights, const double *payoffs, int terms)
{
    double partial[kPartialSums] = {};
    int i = 0;
    for (; i + kPartialSums <= terms; i += kPartialSums) {
        for (int l = 0; l < kPartialSums; ++l)
            partial[l] += weights[i + l] * payoffs[i + l];
    }
    for (; i < terms; ++i)
        partial[0] += weights[i] * payoffs[i];
    double sum = 0.0;
    for (const double part : partial)
        sum += part;
    return sum;
}

HWY_INLINE double Total(const double *weights, int terms)
{
    double partial[kPartialSums] = {};
    int i = 0;
    for (; i + kPartialSums <= terms; i += kPartialSums) {
        for (int l = 0; l < kPartialSums; ++l)
            partial[l] += weights[i + l];
    }
    for (; i < terms; ++i)
        partial[0] += weights[i];
    double sum = 0.0;
    for (const double part : partial)
        sum += part;
    return sum;
}

bool SumOverExpiryVector(const double *payoffs, int steps, double p, double discount, int count, double *weights,
                         double *values)
{
    if (!(p >= kMinSumProbability && p <= 1.0 - kMinSumProbability) || !std::isfinite(discount))
        return false;
    const int lastPayoff = steps + count - 1;
    const double largest = std::max(std::fabs(payoffs[0]), std::fabs(payoffs[lastPayoff]));
    if (!(largest <= kMaxPayoff))
        return false;

    // Only the payoffs that are not 0 count; they lie at one end.
    int firstPaying = 0;
    while (firstPaying <= lastPayoff && payoffs[firstPaying] == 0.0)
        ++firstPaying;
    int lastPaying = lastPayoff;
    while (lastPaying >= firstPaying && payoffs[lastPaying] == 0.0)
        --lastPaying;

    RelativeProbabilities(steps, p, weights);
    const double scale = discount / Total(weights, steps + 1);
    for (int a = 0; a < count; ++a) {
        const int from = std::max(firstPaying - a, 0);
        const int to = std::min(lastPaying - a, steps);
        values[a] = (from <= to ? Dot(weights + from, payoffs + a + from, to - from + 1) : 0.0) * scale;
    }
    return true;
}

} // namespace HWY_NAMESPACE
} // namespace velmora
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace velmora {
HWY_EXPORT(SumOverExpiryVector);
} // namespace velmora

bool SumOverExpiry(const double *payoffs, int steps, double p, double discount, int count, double *weights,
                   double *values)
{
    return HWY_DYNAMIC_DISPATCH(velmora::SumOverExpiryVector)(payoffs, steps, p, discount, count, weights, values);
}
#endif
