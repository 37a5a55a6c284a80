#include "argumentprinter.h"
#include "binomialcrr.h"
#include "testoptions.h"
#include "treelanes.h"
#include "treememo.h"
#include "treeplan.h"

#include <cstdlib>

#include <gtest/gtest.h>

// The control variate lists its trees before it asks for them and builds
// them ahead. If the list and the evaluation drifted apart, only speed would
// suffer: trees built twice or for nothing. The memo tells which trees an
// evaluation asked for, so here the list is held against the asking.

namespace {

struct PlanCase {
    const char *what;
    _argument_t args;
    int trees;  // distinct trees, or -1 where only the agreement is pinned
};

_argument_t WithSkipRhoVega(_argument_t args)
{
    args.skipRhoVega = 1;
    return args;
}

_argument_t WithSteps(_argument_t args, int steps)
{
    args.steps = steps;
    return args;
}

_argument_t WithRate(_argument_t args, double rate)
{
    args.rate = rate;
    return args;
}

TEST(TreePlan, ListsExactlyTheTreesTheControlVariateAsksFor)
{
    const _argument_t put = StartOption(kPut, kAmerican);
    const PlanCase cases[] = {
        // 36 asked: the bumped evaluations at steps + 1 come up in both
        // averages.
        {"American put with Greeks", put, 28},
        {"American call with Greeks", StartOption(kCall, kAmerican), 28},
        // American and European at steps and steps + 1.
        {"without rho and vega", WithSkipRhoVega(put), 4},
        {"European", StartOption(kPut, kEuropean), 0},
        {"at expiry", MakeOption(kPut, kAmerican, 100.0, 110.0, 0.0, 0.025, 0.01, 0.3, 20), 0},
        // 1, 2 and 3 steps all build the 3-step tree.
        {"one step", WithSteps(put, 1), -1},
        {"zero rate: the rate bumped down is the rate itself", WithRate(put, 0.0), -1},
        {"bumped volatility fails validation", MakeOption(kPut, kAmerican, 100.0, 110.0, 0.2, 0.02, 0.0, 1e-320, 20),
         -1},
        {"200 steps", WithSteps(put, 200), 28},
        {"1000 steps", WithSteps(put, 1000), 28},
        // The bumps' sizes change from 31 to 32 steps, so the bumped
        // evaluations of the two averaged layers share no trees.
        {"31 steps: the bumps change between the averaged trees", WithSteps(put, 31), 36},
        {"32 steps", WithSteps(put, 32), 28},
    };
    for (const PlanCase &c : cases) {
        const CTreePlan plan(c.args);
        if (c.trees >= 0) {
            EXPECT_EQ(plan.Count(), c.trees) << c.what;
        }
        // Trees side by side take step counts this far apart at most.
        for (int i = 0; i < plan.Count(); ++i) {
            EXPECT_LE(std::abs(plan.Keys()[i].steps - plan.Keys()[0].steps), kMaxLevelsApart) << c.what;
        }
        _greeks_t result;
        CBinomialCRR().CalculateControlVariate(c.args, result);
        const CTreeMemo::Use use = CTreeMemo::LastUse();
        if (plan.Count() == 0)
            continue;  // no scope with trees
        EXPECT_EQ(use.kept, plan.Count()) << c.what << ": " << c.args;
        EXPECT_EQ(use.missed, 0) << c.what << ": asked for trees not built ahead, " << c.args;
        EXPECT_EQ(use.neverAsked, 0) << c.what << ": built trees never asked for, " << c.args;
    }
}

} // namespace
