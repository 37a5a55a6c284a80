#include "expirytree.h"
#include "lanekernel.h"
#include "treekernel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

// Trees side by side in vector lanes must come out bit for bit as the same
// trees formed alone: the model hands out trees of either kind for the same
// key. Lanes exist where AVX-512 does, and there a tree alone is formed by
// the kernel's AVX-512 form. The trees below share
// lanes as a control variate's do (step counts n to n + 2, neighbouring
// volatilities and rates), with puts that leave out certain exercise, calls
// that do not, and a call without dividends that never exercises early.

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

double Payoff(double exercise)
{
    return exercise > 0.0 ? exercise : 0.0;
}

// The nodes read at levels 4, 2 and 0, in that order.
using Readings = std::vector<double>;

// The tree alone, as the model forms it, live range and exercise end
// included; `leaveOut` starts the exercise end.
Readings Alone(const TreeInputs &in, bool put, bool leaveOut, bool wide, bool &bound)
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

    const auto rollBack = wide ? RollBackLevelsAvx512 : RollBackLevelsPortable;
    Readings readings;
    int from = expiry - 1;
    for (int r = 0; r < 3; ++r) {
        rollBack(tree, from, kReadLevels[r]);
        for (int k = 0; k < kReadNodes[r]; ++k)
            readings.push_back(values[static_cast<std::size_t>(k)]);
        from = kReadLevels[r] - 1;
    }
    bound = tree.exerciseBound;
    return readings;
}

// The same trees side by side, readings per lane.
std::vector<Readings> SideBySide(const std::vector<TreeInputs> &in, bool put, unsigned &bound)
{
    int top = 0;
    for (const TreeInputs &tree : in)
        top = std::max(top, tree.expiryLevel);
    const int offset = top + kLanePadding;
    const int rows = 2 * offset + 1;
    std::vector<double> values(static_cast<std::size_t>(top + 2) * kTreeLanes + kTreeLanes, 0.0);
    std::vector<double> exercise(static_cast<std::size_t>(rows) * kTreeLanes, 0.0);
    std::vector<double> scratch(values.size(), 0.0);
    // 64-byte rows: the wide form loads whole aligned vectors.
    auto aligned = [](std::vector<double> &v) {
        v.resize(v.size() + kTreeLanes);
        void *p = v.data();
        std::size_t space = v.size() * sizeof(double);
        return static_cast<double *>(std::align(64, sizeof(double), p, space));
    };
    TreeLanes lanes;
    lanes.values = aligned(values);
    lanes.scratch = aligned(scratch);
    lanes.exercise = exercise.data();
    lanes.exerciseOffset = offset;
    lanes.firstLive = top;
    lanes.lastLive = 0;
    for (int t = 0; t < kTreeLanes; ++t) {
        lanes.expiryLevel[t] = top;
        lanes.boundLanes |= 1u << t;
    }
    for (int t = 0; t < static_cast<int>(in.size()); ++t) {
        const TreeInputs &tree = in[static_cast<std::size_t>(t)];
        for (int j = -tree.expiryLevel; j <= tree.expiryLevel; ++j)
            exercise[static_cast<std::size_t>((j + offset) * kTreeLanes + t)] = tree.At(j);
        int first = tree.expiryLevel + 1;
        int last = 0;
        for (int k = 0; k <= tree.expiryLevel; ++k) {
            const double value = Payoff(tree.At(tree.expiryLevel - 2 * k));
            lanes.values[k * kTreeLanes + t] = value;
            if (value > 0.0) {
                first = std::min(first, k);
                last = k;
            }
        }
        if (first > last) {
            first = 0;
            last = tree.expiryLevel;
        }
        lanes.expiryLevel[t] = tree.expiryLevel;
        lanes.up[t] = tree.up;
        lanes.down[t] = tree.down;
        lanes.boundLanes &= ~(1u << t);
        lanes.treeLanes |= 1u << t;
        lanes.firstLive = std::min(lanes.firstLive, first + top - tree.expiryLevel);
        lanes.lastLive = std::max(lanes.lastLive, last);
    }
    lanes.leaveOutExercise = put;

    std::vector<Readings> readings(in.size());
    int from = top - 1;
    for (int r = 0; r < 3; ++r) {
        RollBackLanesAvx512(lanes, from, kReadLevels[r]);
        for (std::size_t t = 0; t < in.size(); ++t) {
            for (int k = 0; k < kReadNodes[r]; ++k)
                readings[t].push_back(lanes.values[k * kTreeLanes + static_cast<int>(t)]);
        }
        from = kReadLevels[r] - 1;
    }
    bound = lanes.boundLanes;
    return readings;
}

// A control variate's eight trees around a base: steps n to n + 2, the rate
// and the volatility bumped.
std::vector<TreeCase> Around(bool put, double strike, double vol, double rate, double divRate, int steps)
{
    return {
        {put, strike, vol, rate, divRate, steps},           {put, strike, vol, rate * 0.99, divRate, steps},
        {put, strike, vol, rate * 1.01, divRate, steps + 1}, {put, strike, vol * 0.8, rate, divRate, steps},
        {put, strike, vol * 1.2, rate, divRate, steps + 1},  {put, strike, vol, rate, divRate, steps + 1},
        {put, strike, vol * 0.8, rate, divRate, steps + 2},  {put, strike, vol * 1.2, rate, divRate, steps + 2},
    };
}

TEST(LaneKernel, TreesSideBySideMatchTheTreesAloneBitForBit)
{
    struct Batch {
        const char *what;
        std::vector<TreeCase> trees;
    };
    const Batch batches[] = {
        {"puts in the money, 200 steps", Around(true, 110.0, 0.3, 0.025, 0.01, 200)},
        {"puts out of the money, 57 steps", Around(true, 80.0, 0.45, 0.06, 0.0, 57)},
        {"puts, three trees, 5 steps", {{true, 100.0, 0.3, 0.05, 0.0, 3}, {true, 100.0, 0.3, 0.05, 0.0, 4},
                                        {true, 105.0, 0.2, 0.05, 0.0, 5}}},
        {"calls with dividends, 120 steps", Around(false, 90.0, 0.35, 0.02, 0.08, 120)},
        {"calls without dividends", Around(false, 100.0, 0.25, 0.05, 0.0, 40)},
    };
    if (!LanesAvailable())
        GTEST_SKIP() << "no AVX-512 on this processor: trees are never side by side";
    for (const Batch &batch : batches) {
        std::vector<TreeInputs> inputs;
        for (const TreeCase &c : batch.trees)
            inputs.push_back(Inputs(c));
        const bool put = batch.trees.front().put;
        unsigned boundLanes = 0;
        const std::vector<Readings> lanes = SideBySide(inputs, put, boundLanes);
        for (std::size_t t = 0; t < inputs.size(); ++t) {
            const std::string what = std::string(batch.what) + ", lane " + std::to_string(t);
            bool bound = false;
            const Readings alone = Alone(inputs[t], put, false, true, bound);
            ASSERT_EQ(lanes[t].size(), alone.size()) << what;
            for (std::size_t i = 0; i < alone.size(); ++i)
                EXPECT_EQ(lanes[t][i], alone[i]) << what << ", reading " << i;
            EXPECT_EQ((boundLanes >> t & 1u) != 0, bound) << what;
        }
    }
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
    for (bool wide : {false, true}) {
        if (wide && !ProcessorHasAvx512())
            continue;
        for (const TreeCase &c : cases) {
            const TreeInputs inputs = Inputs(c);
            const std::string what = std::string(c.put ? "put" : "call") + " strike " + std::to_string(c.strike) +
                                     " steps " + std::to_string(c.steps) + (wide ? ", AVX-512" : ", portable");
            bool formedBound = false;
            bool leftOutBound = false;
            const Readings formed = Alone(inputs, c.put, false, wide, formedBound);
            const Readings leftOut = Alone(inputs, c.put, true, wide, leftOutBound);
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
    }
}

} // namespace
