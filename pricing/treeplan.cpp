#include "treeplan.h"
#include "model.h"

#include <algorithm>
#include <limits>

namespace {

// Bumps relative to the parameter itself.
constexpr double kRateBumpShare = 0.01;
constexpr double kVolBumpShare = 0.2;
// At a zero rate the relative bump vanishes; rho then comes from a one-sided
// difference with this absolute step.
constexpr double kZeroRateStep = 0.0001;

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

Bump RateBump(double rate)
{
    const double bump = kRateBumpShare * rate;
    if (bump == 0.0)
        return Bump{rate, rate + kZeroRateStep, kZeroRateStep};
    return Bump{rate - bump, rate + bump, 2.0 * bump};
}

Bump VolBump(double vol)
{
    const double bump = kVolBumpShare * vol;
    return Bump{vol - bump, vol + bump, 2.0 * bump};
}

void BumpedArguments(const _argument_t &args, _argument_t (&bumped)[kBumpedEvaluations])
{
    const Bump rate = RateBump(args.rate);
    const Bump vol = VolBump(args.vol);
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
