#include "binomialtree.h"
#include "expirytree.h"
#include "testoptions.h"
#include "treekernel.h"
#include "treelanes.h"
#include "treeplan.h"
#include "vectortargets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

// Trees side by side in vector lanes must come out bit for bit as the same
// trees formed alone: the model hands out trees of either kind for the same
// key. The trees below are a control variate's own (step counts n to n + 2,
// neighbouring volatilities and rates), with puts that leave out certain
// exercise, calls that do not, and a call without dividends that never
// exercises early.

namespace {

constexpr int kReadLevels[] = {4, 2, 0};
constexpr int kReadNodes[] = {5, 3, 1};

struct TreeCase {
    bool put;
    double strike;
    double vol;
    double rate;
    double divRate;
    int steps;
};

// One tree's inputs: its exercise value at every price S*u^j, its expiry
// level and discounted probabilities, formed once and handed to both
// kernels.
struct TreeInputs {
    int expiryLevel;
    double up;
    double down;
    std::vector<double> exercise;  // index j + expiryLevel

    double At(int j) const { return exercise[static_cast<std::size_t>(j + expiryLevel)]; }
};

TreeInputs Inputs(const TreeCase &c)
{
    const double time = 0.25;
    const double dt = time / c.steps;
    const double u = std::exp(c.vol * std::sqrt(dt));
    const double p = (std::exp((c.rate - c.divRate) * dt) - 1.0 / u) / (u - 1.0 / u);
    const double disc = std::exp(-c.rate * dt);
    TreeInputs inputs{c.steps + 2, disc * p, disc * (1.0 - p), {}};
    const double sign = c.put ? -1.0 : 1.0;
    for (int j = -inputs.expiryLevel; j <= inputs.expiryLevel; ++j)
        inputs.exercise.push_back(sign * (100.0 * std::pow(u, j) - c.strike));
    return inputs;
}

// The nodes read at levels 4, 2 and 0, in that order.
using Readings = std::vector<double>;

// The tree alone, as the model forms it, live range and exercise end
// included; `leaveOut` starts the exercise end.
Readings Alone(const TreeInputs &in, bool put, bool leaveOut, bool &bound)
{
    const int expiry = in.expiryLevel;
    ExpiryTree formed = MakeExpiryTree(expiry, [&](int j) { return in.At(j); });
    std::vector<double> &values = formed.values;
    TreeRollBack tree;
    tree.values = values.data();
    tree.exercise[0] = formed.exercise[0].data();
    tree.exercise[1] = formed.exercise[1].data();
    tree.expiryLevel = expiry;
    tree.up = in.up;
    tree.down = in.down;
    tree.firstLive = formed.firstLive;
    tree.lastLive = formed.lastLive;
    if (leaveOut)
        StartExerciseEnd(tree, put ? ExerciseEnd::kLowPrices : ExerciseEnd::kHighPrices);

    Readings readings;
    int from = expiry - 1;
    for (int r = 0; r < 3; ++r) {
        RollBackLevels(tree, from, kReadLevels[r]);
        for (int k = 0; k < kReadNodes[r]; ++k)
            readings.push_back(values[static_cast<std::size_t>(k)]);
        from = kReadLevels[r] - 1;
    }
    bound = tree.exerciseBound;
    return readings;
}

bool SameTree(const TreeResult &a, const TreeResult &b)
{
    return a.code == b.code && a.price == b.price && a.delta == b.delta && a.gamma == b.gamma && a.theta == b.theta;
}

// The American trees of a control variate's plan.
std::vector<TreeKey> AmericanTrees(const _argument_t &args)
{
    const CTreePlan plan(args);
    std::vector<TreeKey> keys;
    for (int i = 0; i < plan.Count(); ++i) {
        if (plan.Keys()[i].euroAmer == 1)
            keys.push_back(plan.Keys()[i]);
    }
    return keys;
}

TEST(LaneKernel, TreesSideBySideMatchTheTreesAloneBitForBit)
{
    struct Batch {
        const char *what;
        std::vector<TreeKey> keys;
    };
    // Three small trees: the fewest that go side by side.
    _argument_t fewPuts = MakeOption(kPut, kAmerican, 100.0, 105.0, 0.25, 0.05, 0.0, 0.2, 3);
    fewPuts.skipRhoVega = 1;
    std::vector<TreeKey> threePuts = AmericanTrees(fewPuts);
    threePuts.push_back(threePuts.back());
    threePuts.back().steps += 1;
    threePuts.back().vol = 0.3;
    const Batch batches[] = {
        {"puts in the money, 200 steps",
         AmericanTrees(MakeOption(kPut, kAmerican, 100.0, 110.0, 0.25, 0.025, 0.01, 0.3, 200))},
        {"puts out of the money, 57 steps",
         AmericanTrees(MakeOption(kPut, kAmerican, 100.0, 80.0, 0.25, 0.06, 0.0, 0.45, 57))},
        {"puts, three trees, 3 to 5 steps", threePuts},
        {"calls with dividends, 120 steps",
         AmericanTrees(MakeOption(kCall, kAmerican, 100.0, 90.0, 0.25, 0.02, 0.08, 0.35, 120))},
        {"calls without dividends, 40 steps",
         AmericanTrees(MakeOption(kCall, kAmerican, 100.0, 100.0, 0.25, 0.05, 0.0, 0.25, 40))},
    };
    int sideBySide = 0;
    ForEachVectorTarget([&](const std::string &target) {
        for (const Batch &batch : batches) {
            const std::size_t count = batch.keys.size();
            std::vector<BuiltTree> lanes(count);
            std::unique_ptr<bool[]> built(new bool[count]);
            BuildTreesSideBySide(batch.keys.data(), static_cast<int>(count), lanes.data(), built.get());
            for (std::size_t i = 0; i < count; ++i) {
                if (!built[i])
                    continue;
                ++sideBySide;
                const TreeKey &key = batch.keys[i];
                const BuiltTree &lane = lanes[i];
                const std::string what = target + ", " + batch.what + ", tree " + std::to_string(i);
                const BuiltTree alone = BuildTree(key);
                EXPECT_TRUE(SameTree(lane.tree, alone.tree)) << what;
                // Where exercise never paid, the tree is its own European twin
                // either way; elsewhere a twin is the European tree itself.
                EXPECT_EQ(lane.withEuropean && SameTree(lane.european, lane.tree), alone.withEuropean) << what;
                if (lane.withEuropean && !alone.withEuropean) {
                    TreeKey european = key;
                    european.euroAmer = 0;
                    EXPECT_TRUE(SameTree(lane.european, BuildTree(european).tree)) << what;
                }
            }
        }
    });
    if (sideBySide == 0)
        GTEST_SKIP() << "no vector unit wide enough on this processor: trees are never side by side";
}

// Leaving certain exercise out of a tree alone changes no bit of what is
// read and not whether exercise ever paid.
TEST(TreeKernel, LeavingOutCertainExerciseChangesNoBit)
{
    const TreeCase cases[] = {
        // put   strike  vol   rate   div   steps
        {true, 110.0, 0.3, 0.025, 0.01, 1000},
        {true, 100.0, 0.2, 0.08, 0.0, 257},
        {true, 150.0, 0.6, 0.05, 0.02, 400},
        {true, 100.0, 0.3, 0.0, 0.0, 300},  // no rate: exercise never certain
        {false, 80.0, 0.3, 0.02, 0.1, 500},
        {false, 100.0, 0.25, 0.05, 0.0, 400},  // never exercised early
    };
    ForEachVectorTarget([&](const std::string &target) {
        for (const TreeCase &c : cases) {
            const TreeInputs inputs = Inputs(c);
            const std::string what = target + ", " + (c.put ? "put" : "call") + " strike " +
                                     std::to_string(c.strike) + " steps " + std::to_string(c.steps);
            bool formedBound = false;
            bool leftOutBound = false;
            const Readings formed = Alone(inputs, c.put, false, formedBound);
            const Readings leftOut = Alone(inputs, c.put, true, leftOutBound);
            for (std::size_t i = 0; i < formed.size(); ++i)
                EXPECT_EQ(leftOut[i], formed[i]) << what << ", reading " << i;
            EXPECT_EQ(leftOutBound, formedBound) << what;
            // A put with interest is exercised early somewhere; a call
            // without dividends never is.
            if (c.put && c.rate > 0.0) {
                EXPECT_TRUE(formedBound) << what;
            }
            if (!c.put && c.divRate == 0.0) {
                EXPECT_FALSE(formedBound) << what;
            }
        }
    });
}

} // namespace
