#include "boundarykernel.h"
#include "boundarypricing.h"
#include "testoptions.h"
#include "vectortargets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// The exercise-boundary engine's vector kernels on every instruction set
// the processor supports: the normal distribution against the C library's
// erfc, deep in both tails too (where it must reach exactly 0 and 1 without
// passing through subnormals), and whole prices, which may differ between
// instruction sets only in their last bits.

namespace {

TEST(BoundaryKernel, NormalDistributionOnEveryInstructionSet)
{
    std::vector<double> x;
    for (int i = -4000; i <= 4000; ++i)
        x.push_back(i * 0.01);  // -40 to 40
    x.resize(static_cast<std::size_t>(PaddedCount(static_cast<int>(x.size()))), 0.0);
    ForEachVectorTarget([&](const std::string &target) {
        std::vector<double> phi(x.size());
        NormalDistributions(x.data(), static_cast<int>(x.size()), phi.data());
        double worst = 0.0;
        for (std::size_t i = 0; i < x.size(); ++i) {
            const double expected = 0.5 * std::erfc(-x[i] / std::sqrt(2.0));
            worst = std::max(worst, std::fabs(phi[i] - expected));
            ASSERT_TRUE(phi[i] >= 0.0 && phi[i] <= 1.0) << target << " at " << x[i];
        }
        EXPECT_LE(worst, 4e-16) << target;
        EXPECT_EQ(phi.front(), 0.0) << target;  // Phi(-40)
        EXPECT_EQ(phi[8000], 1.0) << target;    // Phi(40)
    });
}

TEST(BoundaryKernel, PricesAgreeAcrossInstructionSets)
{
    const _argument_t options[] = {
        MakeOption(kPut, kAmerican, 100.0, 110.0, 182 / kDaysPerYear, 0.05, 0.01, 0.3, 0),
        MakeOption(kCall, kAmerican, 120.0, 100.0, 1095 / kDaysPerYear, 0.03, 0.07, 0.2, 0),
        MakeOption(kPut, kAmerican, 90.0, 100.0, 730 / kDaysPerYear, 0.04, 0.04, 0.6, 0),
    };
    std::vector<_greeks_t> first;
    ForEachVectorTarget([&](const std::string &target) {
        for (std::size_t i = 0; i < std::size(options); ++i) {
            _greeks_t result;
            ASSERT_EQ(CalculateOnBoundary(options[i], result), 0) << target;
            if (first.size() < std::size(options)) {
                first.push_back(result);
                continue;
            }
            for (const auto field : kGreekFields) {
                const double reference = first[i].*field;
                EXPECT_NEAR(result.*field, reference, 1e-10 * std::max(1.0, std::fabs(reference)))
                    << target << " " << options[i].callPut;
            }
        }
    });
}

} // namespace
