/*
 * Tests a single portfolio row, _portfolio_element_t, on its own. It is built from a copy of the
 * arguments with quantity 1 and empty greeks. Its setters turn displayed days and percents into
 * model units. Its quantity takes any signed value. CalculateGreeks reports a failure only through
 * greeks.errorCode. SameArguments compares sixteen argument fields exactly, so any stray write by
 * a setter fails the check.
 */
#include <gtest/gtest.h>

#include <functional>

#include "portfolioelement.h"
#include "testoptions.h"

namespace {

_argument_t SampleArguments()
{
    return StartRecord(kPut, kAmerican);
}

// Every field is compared with ==. A setter that rounds or touches a neighbouring field therefore
// fails.
bool SameArguments(const _argument_t &a, const _argument_t &b)
{
    return a.callPut == b.callPut && a.euroAmer == b.euroAmer && a.underlying == b.underlying &&
           a.strike == b.strike && a.time == b.time && a.rate == b.rate && a.divRate == b.divRate &&
           a.vol == b.vol && a.steps == b.steps && a.auxStrike1 == b.auxStrike1 && a.auxStrike2 == b.auxStrike2 &&
           a.auxTime1 == b.auxTime1 && a.auxTime2 == b.auxTime2 && a.targetPrice == b.targetPrice &&
           a.tolerance == b.tolerance && a.skipRhoVega == b.skipRhoVega;
}

TEST(PortfolioElement, ConstructionCopiesTheArgumentsWithQuantityOneAndNoResults)
{
    const _argument_t args = SampleArguments();
    const _portfolio_element_t element(args);
    EXPECT_TRUE(SameArguments(element.args, args));
    EXPECT_EQ(element.quantity, 1);
    EXPECT_EQ(element.greeks.price, 0.0);
    EXPECT_EQ(element.greeks.errorCode, 0);
}

// edit is applied to a row, and expectedChange is applied to a fresh record. The two must then
// compare equal.
struct SetterCase {
    const char *name;
    std::function<void(_portfolio_element_t &)> edit;
    std::function<void(_argument_t &)> expectedChange;
};

// Each setter converts from what the row shows (days, percent) to model units
// and touches exactly one field.
TEST(PortfolioElement, SettersConvertUnitsAndChangeOnlyTheirField)
{
    // Days are divided by 365 and percents by 100, for example 45.5 becomes 0.455 and 30 days
    // becomes 30/365 years.
    const SetterCase cases[] = {
        {"underlying", [](auto &e) { e.SetUnderlying(92.5); }, [](auto &a) { a.underlying = 92.5; }},
        {"strike", [](auto &e) { e.SetStrike(100.1); }, [](auto &a) { a.strike = 100.1; }},
        {"time 30 days", [](auto &e) { e.SetTimeDays(30); }, [](auto &a) { a.time = 30 / 365.0; }},
        {"time 0 days", [](auto &e) { e.SetTimeDays(0); }, [](auto &a) { a.time = 0.0; }},
        {"rate 2.5 %", [](auto &e) { e.SetRatePercent(2.5); }, [](auto &a) { a.rate = 0.025; }},
        {"dividend 1 %", [](auto &e) { e.SetDivRatePercent(1.0); }, [](auto &a) { a.divRate = 0.01; }},
        {"vol 45.5 %", [](auto &e) { e.SetVolPercent(45.5); }, [](auto &a) { a.vol = 0.455; }},
    };
    for (const SetterCase &c : cases) {
        _portfolio_element_t element(SampleArguments());
        c.edit(element);
        _argument_t expected = SampleArguments();
        c.expectedChange(expected);
        EXPECT_TRUE(SameArguments(element.args, expected)) << c.name;
        EXPECT_EQ(element.quantity, 1) << c.name;
    }
}

TEST(PortfolioElement, QuantityTakesAnySignedValue)
{
    _portfolio_element_t element(SampleArguments());
    for (int quantity : {-1000, -2, 0, 3, 1000}) {
        element.SetQuantity(quantity);
        EXPECT_EQ(element.quantity, quantity);
        EXPECT_TRUE(SameArguments(element.args, SampleArguments())) << quantity;
    }
}

// Zero vol on a European record makes the calculation fail with kErrorVol. The arguments stay
// exactly as given.
TEST(PortfolioElement, CalculateGreeksReportsAFailureInTheErrorCode)
{
    _argument_t args = SampleArguments();
    args.euroAmer = 0;
    args.vol = 0.0;
    _portfolio_element_t element(args);
    element.CalculateGreeks();
    EXPECT_EQ(element.greeks.errorCode, kErrorVol);
    EXPECT_TRUE(SameArguments(element.args, args));
}

}  // namespace
