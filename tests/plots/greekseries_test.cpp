/*
 * Checks the helpers that turn a list of (underlying price, Greeks) pairs into plot data: picking
 * one named field, listing the prices, dropping non-finite points from a single curve, and
 * sweeping the underlying through 100 prices priced by the binomial model's control-variate
 * method. Fixtures give every field a different base value, so reading the wrong field or entry
 * changes the expected numbers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "binomialcrr.h"
#include "greekseries.h"
#include "testoptions.h"

namespace {

using Series = std::vector<std::pair<double, _greeks_t> >;

// Entry i holds price 10 + i, delta 20 + i, ... vega 60 + i at S = 90 + i.
Series DistinctSeries(int length)
{
    Series series;
    for (int i = 0; i < length; ++i) {
        _greeks_t g;
        g.price = 10 + i;
        g.delta = 20 + i;
        g.gamma = 30 + i;
        g.theta = 40 + i;
        g.rho = 50 + i;
        g.vega = 60 + i;
        // No name selects impVol; the "ImpVol" case below expects no values, so its base of 70
        // would show if it were picked.
        g.impVol = 70 + i;
        series.emplace_back(90.0 + i, g);
    }
    return series;
}

TEST(ExtractGreekSeries, PicksTheNamedFieldByExactName)
{
    const Series series = DistinctSeries(3);
    struct Case {
        std::string name;
        double firstValue;  // NaN: no values at all
    };
    // NaN marks the no-values cases; it is tested with isnan, since NaN compares unequal even to
    // itself.
    const double none = std::nan("");
    const Case cases[] = {
        {"Price", 10}, {"Delta", 20}, {"Gamma", 30}, {"Theta", 40}, {"Rho", 50}, {"Vega", 60},
        {"price", none}, {"Vol", none}, {"ImpVol", none}, {"Price ", none}, {"", none},
    };
    for (const Case &c : cases) {
        const std::vector<double> values = ExtractGreekSeries(c.name, series);
        if (std::isnan(c.firstValue)) {
            EXPECT_TRUE(values.empty()) << "'" << c.name << "'";
            continue;
        }
        EXPECT_EQ(values, (std::vector<double>{c.firstValue, c.firstValue + 1, c.firstValue + 2})) << c.name;
    }
    // An empty series gives an empty result even for a valid name.
    EXPECT_TRUE(ExtractGreekSeries("Price", Series()).empty());
}

TEST(ExtractGreekSeries, NamesAreTheComboItemsInOrder)
{
    // The names must be exactly these six, in this order, because the plot's combo items are built
    // from them.
    const std::vector<std::string> names(std::begin(kGreekNames), std::end(kGreekNames));
    EXPECT_EQ(names, (std::vector<std::string>{"Price", "Delta", "Gamma", "Theta", "Rho", "Vega"}));
}

TEST(UnderlyingPrices, ListsThePricesInOrder)
{
    EXPECT_EQ(UnderlyingPrices(DistinctSeries(3)), (std::vector<double>{90, 91, 92}));
    EXPECT_TRUE(UnderlyingPrices(Series()).empty());
}

// A NaN or infinite total must not reach the curve that would draw it, and
// must not take any point away from the other Greeks.
TEST(FinitePoints, LeavesNonFiniteValuesOutOfThatCurveOnly)
{
    Series series = DistinctSeries(5);
    // Traced: NaN delta at entry 1 drops S = 91 from Delta only; infinite prices at entries 2 and
    // 3 drop 92 and 93 from Price; NaN theta at entry 3 drops 93 from Theta; Gamma keeps all five.
    series[1].second.delta = std::numeric_limits<double>::quiet_NaN();
    series[2].second.price = std::numeric_limits<double>::infinity();
    series[3].second.price = -std::numeric_limits<double>::infinity();
    series[3].second.theta = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        std::string name;
        std::vector<double> x;
        std::vector<double> y;
    };
    const Case cases[] = {
        {"Price", {90, 91, 94}, {10, 11, 14}},
        {"Delta", {90, 92, 93, 94}, {20, 22, 23, 24}},
        {"Theta", {90, 91, 92, 94}, {40, 41, 42, 44}},
        {"Gamma", {90, 91, 92, 93, 94}, {30, 31, 32, 33, 34}},
        {"Unknown", {}, {}},
    };
    const std::vector<double> x = UnderlyingPrices(series);
    for (const Case &c : cases) {
        // An unknown name yields no values at all, so no points come back even though all five x
        // values are there.
        const CurvePoints points = FinitePoints(x, ExtractGreekSeries(c.name, series));
        EXPECT_EQ(points.x, c.x) << c.name;
        EXPECT_EQ(points.y, c.y) << c.name;
    }
}

_argument_t AmericanCall()
{
    return StartRecord(kCall, kAmerican);
}

TEST(SweepUnderlying, HundredPricesFromAFifthBelowToJustUnderAFifthAbove)
{
    struct Case {
        double reference;
        double first;
        double last;  // one spacing below reference * 1.2
    };
    // First is reference / 1.2 (100 gives 83.333...); spacing is (1.2 * reference - first) / 100,
    // 0.36667 for 100, so the last price is 120 - 0.36667 = 119.63333.
    const Case cases[] = {
        {100.0, 83.33333333333334, 119.63333333333334},
        {500.0, 416.6666666666667, 598.1666666666667},
    };
    for (const Case &c : cases) {
        _argument_t args = AmericanCall();
        args.underlying = c.reference;
        const auto series = SweepUnderlying(args);
        ASSERT_EQ(series.size(), 100u) << c.reference;
        EXPECT_NEAR(series.front().first.underlying, c.first, 1e-9) << c.reference;
        EXPECT_NEAR(series.back().first.underlying, c.last, 1e-9) << c.reference;
        const CBinomialCRR model;
        for (const auto &point : series) {
            _argument_t expectedArgs = AmericanCall();
            expectedArgs.underlying = point.first.underlying;
            EXPECT_EQ(point.first.strike, expectedArgs.strike);
            EXPECT_EQ(point.first.vol, expectedArgs.vol);
            EXPECT_EQ(point.first.euroAmer, expectedArgs.euroAmer);
            EXPECT_EQ(point.first.steps, expectedArgs.steps);
            // The reference itself sits about 45.45 spacings past the first price, between two
            // grid points, so no point equals it.
            EXPECT_NE(point.first.underlying, c.reference);
            _greeks_t expected;
            // Each point is priced again from fresh arguments with the same model, so exact
            // equality is expected.
            model.CalculateControlVariate(expectedArgs, expected);
            EXPECT_EQ(point.second.price, expected.price) << "S " << point.first.underlying;
            EXPECT_EQ(point.second.delta, expected.delta) << "S " << point.first.underlying;
        }
    }
}

TEST(SweepUnderlying, LeavesOutEveryPriceTheModelRejects)
{
    _argument_t args = AmericanCall();
    args.euroAmer = 0;
    // Zero volatility is rejected at every underlying, so the sweep keeps no point at all.
    args.vol = 0.0;
    EXPECT_TRUE(SweepUnderlying(args).empty());
}

}  // namespace
