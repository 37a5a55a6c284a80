#include "expirytree.h"
#include "treekernel.h"
#include "vectortargets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

// The backward induction is written once and compiled for every instruction
// set; the process runs the best one its processor has. The accuracy test
// runs whichever the machine picks; this one runs every one this machine
// supports on the same trees, so that what a narrower processor runs is
// checked too, and holds a tree formed on its live range only against the
// same tree formed on every node.

namespace {

// The tree at expiry of an option on 100 with the given strike, u and put
// or call.
ExpiryTree MakeTree(int expiryLevel, double strike, double u, bool put)
{
    const double sign = put ? -1.0 : 1.0;
    return MakeExpiryTree(expiryLevel, [&](int j) { return sign * (100.0 * std::pow(u, j) - strike); });
}

TEST(TreeKernel, EveryInstructionSetFormsTheSameTrees)
{
    struct Case {
        int steps;
        double strike;
        bool put;
        bool american;
    };
    //  steps strike put    american
    const Case cases[] = {
        {3, 100.0, true, true},     {20, 110.0, true, true},   {20, 90.0, false, true},
        {257, 100.0, true, true},   {257, 130.0, false, true}, {20, 100.0, false, false},
        {257, 95.0, true, false},   {1000, 100.0, true, true},
    };
    // Today's three nodes and the live range per case, from the first
    // instruction set tried.
    struct Formed {
        double nodes[3];
        int firstLive;
        int lastLive;
    };
    std::vector<Formed> first;
    ForEachVectorTarget([&](const std::string &target) {
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            const Case &c = cases[i];
            const int expiryLevel = c.steps + 2;
            const double u = std::exp(0.3 * std::sqrt(0.5 / c.steps));
            double everyNode[3] = {0.0, 0.0, 0.0};
            for (bool narrowed : {false, true}) {
                ExpiryTree tree = MakeTree(expiryLevel, c.strike, u, c.put);
                TreeRollBack rollBack;
                rollBack.values = tree.values.data();
                rollBack.expiryLevel = expiryLevel;
                rollBack.up = 0.4962;
                rollBack.down = 0.5031;
                if (c.american) {
                    rollBack.exercise[0] = tree.exercise[0].data();
                    rollBack.exercise[1] = tree.exercise[1].data();
                }
                rollBack.firstLive = narrowed ? tree.firstLive : 0;
                rollBack.lastLive = narrowed ? tree.lastLive : expiryLevel;
                RollBackLevels(rollBack, expiryLevel - 1, 2);

                const std::string what = target + ", " + std::to_string(c.steps) + " steps, strike " +
                                         std::to_string(c.strike) + (c.put ? " put" : " call") +
                                         (c.american ? " American" : " European") +
                                         (narrowed ? ", live range" : ", every node");
                Formed formed{{}, rollBack.firstLive, rollBack.lastLive};
                for (int k = 0; k <= 2; ++k) {
                    formed.nodes[k] = tree.values[static_cast<std::size_t>(k)];
                    // Nodes outside the live range are 0 either way: leaving
                    // them out changes no bit of the others.
                    if (narrowed)
                        EXPECT_EQ(formed.nodes[k], everyNode[k]) << what << ", node " << k;
                    else
                        everyNode[k] = formed.nodes[k];
                }
                if (!narrowed)
                    continue;
                if (first.size() <= i) {
                    first.push_back(formed);
                    continue;
                }
                // A fused multiply-add rounds once where a product and a sum
                // round twice: the last bits may differ, nothing more.
                for (int k = 0; k <= 2; ++k) {
                    const double expected = first[i].nodes[k];
                    EXPECT_NEAR(formed.nodes[k], expected, 1e-12 * std::max(1.0, std::fabs(expected)))
                        << what << ", node " << k;
                }
                EXPECT_EQ(formed.firstLive, first[i].firstLive) << what;
                EXPECT_EQ(formed.lastLive, first[i].lastLive) << what;
            }
        }
    });
}

} // namespace
