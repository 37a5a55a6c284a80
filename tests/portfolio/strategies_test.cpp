#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "model.h"
#include "strategies.h"
#include "testoptions.h"

// The legs of each strategy around the calculator's option: their types,
// strikes, expiries and quantities, and that each is an option the engine
// and a row accept.

namespace {

struct ExpectedLeg {
    int callPut;
    double strike;
    double days;
    int quantity;
};

std::string Describe(const std::vector<_strategy_leg_t> &legs)
{
    std::ostringstream text;
    for (const _strategy_leg_t &leg : legs) {
        text << (leg.args.callPut == kCall ? "C" : "P") << ' ' << leg.args.strike << ' '
             << leg.args.time * kDaysPerYear << "d x" << leg.quantity << "; ";
    }
    return text.str();
}

_argument_t Calculator(int callPut, double strike, double days = 60.0)
{
    _argument_t args = MakeOption(callPut, kAmerican, 102.0, strike, days / kDaysPerYear, 0.025, 0.01, 0.3, 20);
    args.targetPrice = 1.0;
    args.tolerance = 0.001;
    return args;
}

struct StrategyCase {
    StrategyKind kind;
    int callPut;
    double strike;
    std::vector<ExpectedLeg> legs;
};

// Around X = 100 the strikes step by 5; every leg has the calculator's 60
// days but the calendar's far one, 30 days later.
const StrategyCase kCases[] = {
    //  kind                          type   X      legs: type, strike, days, quantity
    {StrategyKind::VerticalSpread, kCall, 100.0, {{kCall, 100.0, 60, 1}, {kCall, 105.0, 60, -1}}},
    {StrategyKind::VerticalSpread, kPut, 100.0, {{kPut, 95.0, 60, -1}, {kPut, 100.0, 60, 1}}},
    {StrategyKind::Straddle, kCall, 100.0, {{kPut, 100.0, 60, 1}, {kCall, 100.0, 60, 1}}},
    {StrategyKind::Strangle, kPut, 100.0, {{kPut, 95.0, 60, 1}, {kCall, 105.0, 60, 1}}},
    {StrategyKind::Butterfly, kCall, 100.0, {{kCall, 95.0, 60, 1}, {kCall, 100.0, 60, -2}, {kCall, 105.0, 60, 1}}},
    {StrategyKind::Butterfly, kPut, 100.0, {{kPut, 95.0, 60, 1}, {kPut, 100.0, 60, -2}, {kPut, 105.0, 60, 1}}},
    {StrategyKind::IronCondor, kCall, 100.0,
     {{kPut, 90.0, 60, 1}, {kPut, 95.0, 60, -1}, {kCall, 105.0, 60, -1}, {kCall, 110.0, 60, 1}}},
    {StrategyKind::CalendarSpread, kPut, 100.0, {{kPut, 100.0, 60, -1}, {kPut, 100.0, 90, 1}}},
    // Not a multiple of the step: the legs are centred on X all the same.
    {StrategyKind::Strangle, kCall, 107.3, {{kPut, 102.3, 60, 1}, {kCall, 112.3, 60, 1}}},
    {StrategyKind::IronCondor, kPut, 7.3, {{kPut, 6.9, 60, 1}, {kPut, 7.1, 60, -1}, {kCall, 7.5, 60, -1}, {kCall, 7.7, 60, 1}}},
};

TEST(Strategies, LegsAroundTheCalculatorsOption)
{
    for (const StrategyCase &c : kCases) {
        const _argument_t calculator = Calculator(c.callPut, c.strike);
        const std::vector<_strategy_leg_t> legs = StrategyLegs(c.kind, calculator);
        SCOPED_TRACE(std::string(StrategyName(c.kind)) + " around " + std::to_string(c.strike) + ": "
                     + Describe(legs));
        ASSERT_EQ(legs.size(), c.legs.size());
        for (std::size_t i = 0; i < legs.size(); ++i) {
            const _argument_t &leg = legs[i].args;
            EXPECT_EQ(leg.callPut, c.legs[i].callPut);
            // The nearest double to the decimal, as a row's input gives it.
            EXPECT_EQ(leg.strike, c.legs[i].strike);
            EXPECT_EQ(leg.time, c.legs[i].days / kDaysPerYear);
            EXPECT_EQ(legs[i].quantity, c.legs[i].quantity);
            // The rest is the calculator's.
            EXPECT_EQ(leg.euroAmer, calculator.euroAmer);
            EXPECT_EQ(leg.underlying, calculator.underlying);
            EXPECT_EQ(leg.rate, calculator.rate);
            EXPECT_EQ(leg.divRate, calculator.divRate);
            EXPECT_EQ(leg.vol, calculator.vol);
            EXPECT_EQ(leg.steps, calculator.steps);
            EXPECT_EQ(leg.tolerance, calculator.tolerance);
        }
    }
}

// A round step of at most 5 % of the strike that the strike's one decimal
// can show.
TEST(Strategies, StrikeStepIsRoundAndNearFivePercent)
{
    const struct {
        double strike;
        double step;
    } cases[] = {
        {100.0, 5.0}, {110.0, 5.0}, {42.0, 2.0}, {60.0, 2.5}, {250.0, 10.0}, {1000.0, 50.0},
        {7.3, 0.2},   {1.0, 0.1},   {0.1, 0.1},  {0.0, 0.1},  {1e6, 50000.0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StrikeStep(c.strike), c.step) << "strike " << c.strike;
}

// For every kind, exercise and type, each leg passes the engine's checks.
TEST(Strategies, EveryLegIsAValidOption)
{
    for (int k = 0; k < kStrategyKindCount; ++k) {
        for (const int euroAmer : {kEuropean, kAmerican}) {
            for (const int callPut : {kCall, kPut}) {
                for (const double strike : {0.3, 7.3, 110.0, 900000.0}) {
                    _argument_t calculator = Calculator(callPut, strike, 0.0);
                    calculator.euroAmer = euroAmer;
                    const auto kind = static_cast<StrategyKind>(k);
                    const std::vector<_strategy_leg_t> legs = StrategyLegs(kind, calculator);
                    SCOPED_TRACE(std::string(StrategyName(kind)) + " " + Describe(legs));
                    ASSERT_FALSE(legs.empty());
                    for (const _strategy_leg_t &leg : legs) {
                        EXPECT_EQ(ValidateArguments(leg.args, kKindBinomial), kErrorNone);
                        EXPECT_GT(leg.args.strike, 0.0);
                        EXPECT_NE(leg.quantity, 0);
                    }
                }
            }
        }
    }
}

// A leg that would leave what a row accepts refuses the whole strategy.
TEST(Strategies, NoLegsWhereOneWouldLeaveTheRowsRange)
{
    EXPECT_TRUE(StrategyLegs(StrategyKind::IronCondor, Calculator(kCall, 0.2)).empty());  // a put at 0
    EXPECT_TRUE(StrategyLegs(StrategyKind::Strangle, Calculator(kCall, 0.1)).empty());    // a put at 0
    EXPECT_TRUE(StrategyLegs(StrategyKind::Straddle, Calculator(kCall, 0.0)).empty());
    EXPECT_FALSE(StrategyLegs(StrategyKind::IronCondor, Calculator(kCall, 0.3)).empty());
    EXPECT_TRUE(StrategyLegs(StrategyKind::VerticalSpread, Calculator(kCall, 1e6)).empty());
    EXPECT_FALSE(StrategyLegs(StrategyKind::VerticalSpread, Calculator(kPut, 1e6)).empty());
    EXPECT_TRUE(StrategyLegs(StrategyKind::CalendarSpread, Calculator(kCall, 100.0, 999980.0)).empty());
    EXPECT_FALSE(StrategyLegs(StrategyKind::CalendarSpread, Calculator(kCall, 100.0, 999970.0)).empty());
}

// The far leg's time is the near one's days plus 30 to the day's tenth, even
// where the near time in years is not a whole number of tenths.
TEST(Strategies, CalendarFarLegToTheTenthOfADay)
{
    _argument_t calculator = Calculator(kCall, 100.0);
    calculator.time = 12.34567 / kDaysPerYear;
    const std::vector<_strategy_leg_t> legs = StrategyLegs(StrategyKind::CalendarSpread, calculator);
    ASSERT_EQ(legs.size(), 2u);
    EXPECT_EQ(legs[0].args.time, calculator.time);
    EXPECT_EQ(legs[1].args.time, 42.3 / kDaysPerYear);
}

} // namespace
