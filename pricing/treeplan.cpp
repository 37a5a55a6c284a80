#include "treeplan.h"
#include "model.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The bumps' sizes were chosen by measurement: vega and rho of the control
// variate against a high-accuracy reference over a standard table of
// American options (tests/pricing/accuracy_test.cpp holds them to it). A
// difference over a bump carries two errors: the curvature of the price
// across the bump, which grows with its square, and the tree's own error,
// which jumps as a bumped parameter moves the exercise boundary across the
// nodes (and the volatility moves the nodes across the strike) and which,
// divided by the bump, grows as the bump shrinks. The tree's error falls
// with the step count, so the best bump does too: for the volatility as the
// cube root of the steps (the balance of the two errors), for the rate as
// their square root, which fitted the table best.
constexpr double kVolBumpScale = 0.3;   // share of the volatility at one step
constexpr double kRateBumpScale = 0.06; // absolute rate at one step
// Below a rate of the bump's size the difference could not stay central
// without a negative rate, which fails validation: the bump shrinks to the
// rate, down to this floor, and below the floor the lower end stays at
// zero. (A one-sided difference over the full bump measured worse: it
// tilts with the price's curvature in the rate.)
constexpr double kSmallestRateBump = 1e-4;

// The averaged layer runs BumpGreeks at n and n + 1 steps, and the trees of
// the bumped evaluations at n + 1 steps serve both only if both bump alike.
// So the size follows the step count in bands, from one power of two to the
// next, taken at the band's geometric middle; only where n + 1 is a power of
// two do the two differ, and that evaluation builds eight more trees.
double StepBand(std::int32_t steps)
{
    std::int32_t band = 1;
    const std::int32_t effective = std::max(steps, kMinSteps);
    while (band <= effective / 2)
        band *= 2;
    return band * std::sqrt(2.0);
}

} // namespace

std::int32_t OneMoreStep(std::int32_t steps)
{
    return steps < std::numeric_limits<std::int32_t>::max() ? steps + 1 : steps;
}

TreeKey TreeKeyOf(const _argument_t &args)
{
    TreeKey key;
    key.underlying = args.underlying;
    key.strike = args.strike;
    key.time = args.time;
    key.rate = args.rate;
    key.divRate = args.divRate;
    key.vol = args.vol;
    key.callPut = args.callPut == 0 ? 0 : 1;
    key.euroAmer = args.euroAmer == 1 ? 1 : 0;
    key.steps = std::max(args.steps, kMinSteps);
    return key;
}

bool ReachesTrees(const _argument_t &args)
{
    return args.euroAmer != 0 && args.time != 0.0;
}

Bump RateBump(double rate, std::int32_t steps)
{
    const double bump = std::min(kRateBumpScale / std::sqrt(StepBand(steps)), std::max(rate, kSmallestRateBump));
    const double lower = std::max(rate - bump, 0.0);
    const double upper = rate + bump;
    return Bump{lower, upper, upper - lower};
}

Bump VolBump(double vol, std::int32_t steps)
{
    const double bump = kVolBumpScale * vol / std::cbrt(StepBand(steps));
    return Bump{vol - bump, vol + bump, 2.0 * bump};
}

void BumpedArguments(const _argument_t &args, _argument_t (&bumped)[kBumpedEvaluations])
{
    const Bump rate = RateBump(args.rate, args.steps);
    const Bump vol = VolBump(args.vol, args.steps);
    for (_argument_t &copy : bumped) {
        copy = args;
        copy.skipRhoVega = 1;
    }
    bumped[kRateDown].rate = rate.lower;
    bumped[kRateUp].rate = rate.upper;
    bumped[kVolDown].vol = vol.lower;
    bumped[kVolUp].vol = vol.upper;
}

// Each function below follows the CBinomialCRR operation of its name.

CTreePlan::CTreePlan(const _argument_t &args)
{
    ControlVariate(args);
}

void CTreePlan::ControlVariate(const _argument_t &args)
{
    if (!ReachesTrees(args))
        return;  // the closed form alone
    Averaged(args);
    _argument_t european = args;
    european.euroAmer = 0;
    Averaged(european);
}

void CTreePlan::Averaged(const _argument_t &args)
{
    BumpGreeks(args);
    _argument_t longer = args;
    longer.steps = OneMoreStep(args.steps);
    BumpGreeks(longer);
}

void CTreePlan::BumpGreeks(const _argument_t &args)
{
    Add(TreeKeyOf(args));
    if (args.skipRhoVega != 0)
        return;
    _argument_t bumped[kBumpedEvaluations];
    BumpedArguments(args, bumped);
    // Each bumped price is an Evaluate: validation, then the control
    // variate.
    for (const _argument_t &copy : bumped) {
        if (ValidateArguments(copy, kKindBinomial) == kErrorNone)
            ControlVariate(copy);
    }
}

void CTreePlan::Add(const TreeKey &key)
{
    for (int i = 0; i < count; ++i) {
        if (SameKey(keys[i], key))
            return;
    }
    if (count < kMaxTrees)
        keys[count++] = key;
}
