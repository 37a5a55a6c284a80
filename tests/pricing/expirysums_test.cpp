#include "expirysums.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

// The sums over the expiry payoffs against the same expectations summed
// directly in long double, term by term from C(steps, i) p^(steps - i)
// (1 - p)^i (up to 1000 steps, so that C(steps, i) stays finite even where
// long double is no wider than double), and the cases where the sums must
// decline.

namespace {

// The payoffs of a put or call at the `count` prices s*u^(count - 1 - 2k).
std::vector<double> Payoffs(bool put, int count, double s, double u, double strike)
{
    std::vector<double> payoffs;
    for (int k = 0; k < count; ++k) {
        const double price = s * std::pow(u, count - 1 - 2 * k);
        payoffs.push_back(std::max(put ? strike - price : price - strike, 0.0));
    }
    return payoffs;
}

long double Direct(const std::vector<double> &payoffs, int steps, double p, double discount, int node)
{
    long double sum = 0.0L;
    long double choose = 1.0L;  // C(steps, i)
    for (int i = 0; i <= steps; ++i) {
        sum += choose * std::pow(static_cast<long double>(p), steps - i) *
               std::pow(1.0L - static_cast<long double>(p), i) * payoffs[static_cast<std::size_t>(node + i)];
        choose = choose * (steps - i) / (i + 1);
    }
    return sum * discount;
}

TEST(ExpirySums, MatchDirectSumsForFiveNodes)
{
    struct Case {
        bool put;
        int steps;
        double p;
        double u;
        double strike;
    };
    //  put    steps  p       u       strike
    const Case cases[] = {
        {false, 1, 0.5, 1.1, 100.0},    {true, 3, 0.48, 1.05, 110.0},    {false, 198, 0.502, 1.0086, 95.0},
        {true, 198, 0.497, 1.0086, 110.0}, {true, 998, 0.5003, 1.0038, 110.0}, {false, 600, 0.9, 1.001, 100.0},
        {true, 600, 0.02, 1.02, 100.0},  {false, 1000, 0.5, 1.01, 100.0},
    };
    constexpr int kNodes = 5;
    for (const Case &c : cases) {
        const int count = c.steps + kNodes;
        const std::vector<double> payoffs = Payoffs(c.put, count, 100.0, c.u, c.strike);
        const double discount = 0.97;
        std::vector<double> weights(static_cast<std::size_t>(c.steps + 1));
        double values[kNodes];
        ASSERT_TRUE(SumOverExpiry(payoffs.data(), c.steps, c.p, discount, kNodes, weights.data(), values));
        for (int a = 0; a < kNodes; ++a) {
            const double expected = static_cast<double>(Direct(payoffs, c.steps, c.p, discount, a));
            const std::string what = std::string(c.put ? "put" : "call") + " steps " + std::to_string(c.steps) +
                                     " p " + std::to_string(c.p) + " node " + std::to_string(a);
            EXPECT_NEAR(values[a], expected, 1e-13 * std::max(1.0, std::fabs(expected))) << what;
        }
    }
}

TEST(ExpirySums, DeclineWhereTheyCannotBeTrusted)
{
    const int steps = 50;
    const std::vector<double> payoffs = Payoffs(false, steps + 1, 100.0, 1.02, 100.0);
    std::vector<double> weights(steps + 1);
    double value = -1.0;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (double p : {0.0, 1.0, 0.5 * kMinSumProbability, 1.0 - 0.5 * kMinSumProbability, -0.1, 1.1, nan})
        EXPECT_FALSE(SumOverExpiry(payoffs.data(), steps, p, 1.0, 1, weights.data(), &value)) << "p " << p;
    EXPECT_EQ(value, -1.0) << "a declined sum leaves the values alone";
    double accepted = -1.0;
    EXPECT_TRUE(SumOverExpiry(payoffs.data(), steps, 2.0 * kMinSumProbability, 1.0, 1, weights.data(), &accepted));

    std::vector<double> huge = payoffs;
    huge.front() = 1e300;
    EXPECT_FALSE(SumOverExpiry(huge.data(), steps, 0.5, 1.0, 1, weights.data(), &value));
    huge.front() = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(SumOverExpiry(huge.data(), steps, 0.5, 1.0, 1, weights.data(), &value));
    EXPECT_FALSE(SumOverExpiry(payoffs.data(), steps, 0.5, nan, 1, weights.data(), &value));
    EXPECT_EQ(value, -1.0);
}

} // namespace
