#ifndef VELMORA_PRICING_TREEPLAN_H
#define VELMORA_PRICING_TREEPLAN_H

#include "records.h"
#include "treetypes.h"

#include <cstdint>

// Internal to the engine: the shape of the binomial model's recursion, in
// one place. CBinomialCRR's layers (binomialcrr.cpp) use these pieces to
// form their copies of the arguments, and CTreePlan walks the same layers
// to list the trees an evaluation will ask for, so that they can be built
// ahead, side by side.

// Fewer steps would leave no level two steps after today for theta.
constexpr int kMinSteps = 3;

// steps + 1 without overflow; at the largest count the tree refuses the
// storage anyway.
std::int32_t OneMoreStep(std::int32_t steps);

// The tree that Calculate builds for `args`.
TreeKey TreeKeyOf(const _argument_t &args);

// Whether a control-variate evaluation of `args` builds trees: an option
// at expiry is worth its exercise value, which the closed form gives, and
// the tree would divide by a zero step; a European option needs no tree.
bool ReachesTrees(const _argument_t &args);

// The two bumped values of a parameter and the width of the difference
// between them, for BumpGreeks at `steps` steps (the sizes shrink as the
// steps grow; see treeplan.cpp).
struct Bump {
    double lower;
    double upper;
    double width;
};
Bump RateBump(double rate, std::int32_t steps);
Bump VolBump(double vol, std::int32_t steps);

// Every evaluation started by BumpGreeks on `args`: the copies with one
// bumped parameter, each evaluated without bumping again, in the order
// rate down, rate up, volatility down, volatility up.
constexpr int kBumpedEvaluations = 4;
constexpr int kRateDown = 0;
constexpr int kRateUp = 1;
constexpr int kVolDown = 2;
constexpr int kVolUp = 3;
void BumpedArguments(const _argument_t &args, _argument_t (&bumped)[kBumpedEvaluations]);

// The trees that CalculateControlVariate on `args` asks for, each once, in
// the order it first asks: for an American option the averaged American
// and European trees at steps and steps + 1 and, unless rho and vega are
// skipped, the four trees of every bumped evaluation that passes validation
// (28 distinct trees of the 36 asked for, with steps, steps + 1 and
// steps + 2 steps); nothing for a European option or one at expiry.
class CTreePlan {
public:
    explicit CTreePlan(const _argument_t &args);

    // The trees asked for, repeats included: two BumpGreeks on the American
    // option, each its own tree and four trees for every bumped evaluation
    // (an American and a European tree at two step counts), and two on the
    // European copy, whose bumped evaluations are closed forms.
    static constexpr int kTreesPerBumpedEvaluation = 4;
    static constexpr int kMaxTrees = 2 * (1 + kBumpedEvaluations * kTreesPerBumpedEvaluation) + 2;

    const TreeKey *Keys() const { return keys; }
    int Count() const { return count; }

private:
    void ControlVariate(const _argument_t &args);
    void Averaged(const _argument_t &args);
    void BumpGreeks(const _argument_t &args);
    void Add(const TreeKey &key);

    TreeKey keys[kMaxTrees];
    int count = 0;
};

#endif
