#ifndef VELMORA_TESTS_PRICING_REFERENCEBOUNDS_H
#define VELMORA_TESTS_PRICING_REFERENCEBOUNDS_H

#include "records.h"
#include "testoptions.h"

#include <algorithm>
#include <array>
#include <cmath>

// How close the fast binomial model must come to the plain one, field by
// field: the rule of the accuracy test, shared with the engine's fuzzer.
//
// Some readings of a tree are differences of node values far smaller than
// the values themselves: delta and gamma where u is within a hair of 1 (a
// tiny volatility over a tiny step), theta over a tiny step, rho at a zero
// rate and vega at a tiny volatility, whose bumps are tiny. There the last
// bits of the node values, which any change in the order of the operations
// changes, decide the leading digits, and the plain model's answer is itself
// rounding noise. A field passes when it is within 1e-10 x max(1, |reference|)
// or, failing that, within a bound of that noise: every node value carries
// up to one rounding per level of the magnitudes S, X and the value, and
// each reading divides the difference of two such values by its own small
// denominator.
namespace referencebounds {

constexpr double kRelativeTolerance = 1e-10;
constexpr double kEpsilon = 2.220446049250313e-16;
// The bumps shrink with the steps (by their square root for the rate, cube
// root for the volatility, counted in bands of powers of two); the widths
// below are the smallest that any layer of the evaluation uses.
constexpr double kRateBumpAtOneStep = 0.06;
constexpr double kVolBumpAtOneStep = 0.3;
constexpr double kLeastRateBump = 1e-4;

// Noise bounds per field (price, delta, gamma, theta, rho, vega) for one
// operation's result; theta per year for a single tree, per day otherwise.
inline std::array<double, 6> NoiseBounds(const _argument_t &a, double price, bool singleTree)
{
    const int longestTree = std::max(a.steps, 3) + 2;
    const double dt = a.time / longestTree;
    const double u = std::exp(a.vol * std::sqrt(dt));
    const double s = a.underlying;
    const double value = (longestTree + 2) * kEpsilon * (s + a.strike + std::fabs(price));
    const double up = s * u * u;
    const double down = s / (u * u);
    const double widestBand = 2.0 * (longestTree - 1);
    const double rateWidth = std::min(kRateBumpAtOneStep / std::sqrt(widestBand), kLeastRateBump);
    const double volWidth = 2.0 * kVolBumpAtOneStep * a.vol / std::cbrt(widestBand);
    return {
        value,
        2.0 * value / (up - down),
        2.0 * (value / (up - s) + value / (s - down)) / (s * (u - 1.0 / u)),
        2.0 * value / (4.0 * dt) / (singleTree ? 1.0 : kDaysPerYear),
        2.0 * value / rateWidth / kPercent,
        2.0 * value / volWidth / kPercent,
    };
}

// Equal, equal infinities, or both not a number.
inline bool SameNumber(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

// The distance in units of the strict tolerance: below 1 passes.
inline double StrictDeviation(double value, double reference)
{
    return std::fabs(value - reference) / (kRelativeTolerance * std::max(1.0, std::fabs(reference)));
}

// The distance in units of a field's noise bound: below 1 passes.
inline double NoiseDeviation(double value, double reference, double bound)
{
    return std::fabs(value - reference) / bound;
}

// The six fields that the bounds cover, in their order.
constexpr double _greeks_t::*kBoundedFields[] = {
    &_greeks_t::price, &_greeks_t::delta, &_greeks_t::gamma, &_greeks_t::theta, &_greeks_t::rho, &_greeks_t::vega,
};

// Whether every field of `actual` passes against `expected` (impVol, which
// no pricing operation computes, must match exactly).
inline bool WithinBounds(const _argument_t &args, const _greeks_t &actual, const _greeks_t &expected, bool singleTree)
{
    const std::array<double, 6> noise = NoiseBounds(args, expected.price, singleTree);
    for (std::size_t i = 0; i < noise.size(); ++i) {
        const double value = actual.*kBoundedFields[i];
        const double reference = expected.*kBoundedFields[i];
        if (!SameNumber(value, reference) && !(StrictDeviation(value, reference) < 1.0)
            && !(NoiseDeviation(value, reference, noise[i]) < 1.0))
            return false;
    }
    return SameNumber(actual.impVol, expected.impVol);
}

} // namespace referencebounds

#endif
