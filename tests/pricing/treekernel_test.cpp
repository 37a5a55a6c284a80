#include "expirytree.h"
#include "treekernel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

// The backward induction exists in a portable form, vectorised by the
// compiler for what the processor has, and in an AVX-512 form picked at run
// time. The accuracy test runs whichever the machine picks; this one holds
// the two against each other on the same trees, so that the form a machine
// without AVX-512 runs is checked too, and holds a tree formed on its live
// range only against the same tree formed on every node.

namespace {

// The tree at expiry of an option on 100 with the given strike, u and put
// or call.
ExpiryTree MakeTree(int expiryLevel, double strike, double u, bool put)
{
    const double sign = put ? -1.0 : 1.0;
    return MakeExpiryTree(expiryLevel, [&](int j) { return sign * (100.0 * std::pow(u, j) - strike); });
}

TEST(TreeKernel, PortableAndAvx512FormsAgree)
{
    if (!ProcessorHasAvx512())
        GTEST_SKIP() << "no AVX-512 on this processor";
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
    for (const Case &c : cases) {
        const int expiryLevel = c.steps + 2;
        const double u = std::exp(0.3 * std::sqrt(0.5 / c.steps));
        double everyNode[3] = {0.0, 0.0, 0.0};
        for (bool narrowed : {false, true}) {
            ExpiryTree portable = MakeTree(expiryLevel, c.strike, u, c.put);
            ExpiryTree wide = MakeTree(expiryLevel, c.strike, u, c.put);
            TreeRollBack rollBack;
            rollBack.expiryLevel = expiryLevel;
            rollBack.up = 0.4962;
            rollBack.down = 0.5031;
            if (c.american) {
                rollBack.exercise[0] = portable.exercise[0].data();
                rollBack.exercise[1] = portable.exercise[1].data();
            }
            rollBack.firstLive = narrowed ? portable.firstLive : 0;
            rollBack.lastLive = narrowed ? portable.lastLive : expiryLevel;

            TreeRollBack portableRollBack = rollBack;
            portableRollBack.values = portable.values.data();
            RollBackLevelsPortable(portableRollBack, expiryLevel - 1, 2);
            TreeRollBack wideRollBack = rollBack;
            wideRollBack.values = wide.values.data();
            RollBackLevelsAvx512(wideRollBack, expiryLevel - 1, 2);

            const std::string what = std::to_string(c.steps) + " steps, strike " + std::to_string(c.strike) +
                                     (c.put ? " put" : " call") + (c.american ? " American" : " European") +
                                     (narrowed ? ", live range" : ", every node");
            for (int k = 0; k <= 2; ++k) {
                const double expected = portable.values[static_cast<std::size_t>(k)];
                EXPECT_NEAR(wide.values[static_cast<std::size_t>(k)], expected, 1e-12 * std::max(1.0, expected))
                    << what << ", node " << k;
                // Nodes outside the live range are 0 either way: leaving them
                // out changes no bit of the others.
                if (narrowed)
                    EXPECT_EQ(expected, everyNode[k]) << what << ", node " << k;
                else
                    everyNode[k] = expected;
            }
            EXPECT_EQ(wideRollBack.firstLive, portableRollBack.firstLive) << what;
            EXPECT_EQ(wideRollBack.lastLive, portableRollBack.lastLive) << what;
        }
    }
}

} // namespace
