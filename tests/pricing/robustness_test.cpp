// Step counts that no window allows but any caller may pass: the engine must
// answer at once, without integer overflow, refusing node storage it cannot
// have with code 200 instead of crashing or running for ever.
#include "argumentprinter.h"
#include "binomialcrr.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

constexpr std::int32_t kMaxSteps = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMinSteps = std::numeric_limits<std::int32_t>::min();
constexpr double kUntouched = -12345.0;

_argument_t AmericanPutWithSteps(std::int32_t steps)
{
    _argument_t a;
    a.callPut = 1;
    a.euroAmer = 1;
    a.underlying = 100.0;
    a.strike = 110.0;
    a.time = 60.0 / 365.0;
    a.rate = 0.025;
    a.divRate = 0.01;
    a.vol = 0.3;
    a.steps = steps;
    a.targetPrice = 11.404;
    a.tolerance = 0.001;
    return a;
}

TEST(EngineRobustness, HugeStepCountsAreRefusedWithNoMemory)
{
    const CBinomialCRR model;
    for (const std::int32_t steps : {kMaxSteps, kMaxSteps - 1, kMaxSteps - 2}) {
        const _argument_t args = AmericanPutWithSteps(steps);

        _greeks_t tree;
        tree.price = kUntouched;
        EXPECT_EQ(model.Calculate(args, tree), kErrorNoMemory) << args;
        EXPECT_EQ(tree.price, kUntouched) << args;

        _greeks_t averaged;
        model.CalculateAveraged(args, averaged);
        EXPECT_EQ(averaged.errorCode, kErrorNoMemory) << args;

        _greeks_t controlled;
        EXPECT_EQ(model.CalculateControlVariate(args, controlled), kErrorNoMemory) << args;
        EXPECT_EQ(controlled.errorCode, kErrorNoMemory) << args;

        _greeks_t evaluated;
        model.Evaluate(args, evaluated);
        EXPECT_EQ(evaluated.errorCode, kErrorNoMemory) << args;

        _greeks_t searched;
        EXPECT_EQ(model.ImpliedVolatility(args, searched), kErrorImpliedVol) << args;
        EXPECT_EQ(searched.errorCode, kErrorNoMemory) << args;
        EXPECT_EQ(searched.impVol, 0.0) << args;
    }
}

// Below three steps every tree is the three-step tree, however negative the
// count; only Evaluate's validation turns such counts away.
TEST(EngineRobustness, NonPositiveStepCountsComputeTheSmallestTree)
{
    const CBinomialCRR model;
    _greeks_t reference;
    ASSERT_EQ(model.Calculate(AmericanPutWithSteps(3), reference), kErrorNone);
    for (const std::int32_t steps : {kMinSteps, kMinSteps + 1, -1, 0}) {
        const _argument_t args = AmericanPutWithSteps(steps);
        _greeks_t tree;
        EXPECT_EQ(model.Calculate(args, tree), kErrorNone) << args;
        EXPECT_EQ(tree.price, reference.price) << args;

        _greeks_t controlled;
        EXPECT_EQ(model.CalculateControlVariate(args, controlled), kErrorNone) << args;

        _greeks_t evaluated;
        model.Evaluate(args, evaluated);
        EXPECT_EQ(evaluated.errorCode, kErrorSteps) << args;
    }
}

}  // namespace
