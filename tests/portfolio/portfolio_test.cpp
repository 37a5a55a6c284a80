/*
 * Tests weighted greek arithmetic and the portfolio built on it. CombineGreeks adds two greek sets
 * with integer weights, and a failure on either side sets the result's code. CPortfolio's
 * SumGreeks weights each row's stored greeks by its quantity, and RemoveElement traces the row
 * count to stdout. CreateGreeksSeries revalues every row over a price grid and leaves each record
 * at the last grid price. Greeks and Describe build and print expected values, while
 * ExpectGreeksNear compares them. SeriesOf and Scaled turn quantity cases into series that can be
 * compared point by point.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "portfolio.h"
#include "stdoutcapture.h"
#include "testoptions.h"

namespace {

using Series = std::vector<std::pair<double, _greeks_t> >;

// The grid runs from 100/1.2 ≈ 83.3333 up to 120 in 100 points. The step is (120 − 83.3333) / 100
// ≈ 0.36667, so the last point is 83.3333 + 99 × 0.36667 ≈ 119.6333, one step short of 120.
constexpr double kGridFrom = 100 / 1.2;
constexpr double kGridTo = 120.0;
constexpr int kGridCount = 100;

// The helper leaves impVol at its default. ExpectGreeksNear checks impVol only on the actual
// value, never on the expected one.
_greeks_t Greeks(double price, double delta, double gamma, double theta, double rho, double vega, int errorCode = 0)
{
    _greeks_t greeks;
    greeks.price = price;
    greeks.delta = delta;
    greeks.gamma = gamma;
    greeks.theta = theta;
    greeks.rho = rho;
    greeks.vega = vega;
    greeks.errorCode = errorCode;
    return greeks;
}

std::string Describe(const _greeks_t &g)
{
    return "{" + std::to_string(g.price) + ", " + std::to_string(g.delta) + ", " + std::to_string(g.gamma) + ", " +
           std::to_string(g.theta) + ", " + std::to_string(g.rho) + ", " + std::to_string(g.vega) +
           ", impVol " + std::to_string(g.impVol) + ", code " + std::to_string(g.errorCode) + "}";
}

// The tolerance is scaled by 1 + |expected|. It acts as absolute near zero and as relative for
// large values: with 1e-12 and an expected 5.0 it allows 6e-12. Requiring impVol == 0 on the
// actual value checks that combining, summing and series never carry an implied vol.
void ExpectGreeksNear(const _greeks_t &actual, const _greeks_t &expected, double tolerance, const std::string &where)
{
    const double actualFields[] = {actual.price, actual.delta, actual.gamma, actual.theta, actual.rho, actual.vega};
    const double expectedFields[] = {expected.price, expected.delta, expected.gamma,
                                     expected.theta, expected.rho,   expected.vega};
    // The field index in a failure message follows this order: 0 price, 1 delta, 2 gamma, 3 theta,
    // 4 rho, 5 vega.
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(actualFields[i], expectedFields[i], tolerance * (1.0 + std::fabs(expectedFields[i])))
            << where << " field " << i << ": " << Describe(actual) << " vs " << Describe(expected);
    EXPECT_EQ(actual.errorCode, expected.errorCode) << where;
    EXPECT_EQ(actual.impVol, 0.0) << where;
}

// This is the base record for most portfolio tests. EuropeanCall derives from it, so a change here
// moves both.
_argument_t AmericanPut()
{
    _argument_t args = MakeOption(kPut, kAmerican, 100.0, 105.0, 90 / 365.0, 0.03, 0.01, 0.25, 25);
    args.tolerance = 0.001;
    return args;
}

_argument_t EuropeanCall()
{
    _argument_t args = AmericanPut();
    args.callPut = kCall;
    args.euroAmer = kEuropean;
    args.strike = 110.0;
    args.time = 60 / 365.0;
    args.vol = 0.30;
    return args;
}

// Row 2 worked through: price is 2×2 − 3×3 = −5 and delta is 2×0.5 − 3×(−0.25) = 1.75. The failed
// side sets kErrorSkipRhoVega on the result, not its own kErrorVol, and it does so even when its
// weight is 0.
TEST(CombineGreeks, WeightsEachFieldAndFlagsAnyFailure)
{
    const _greeks_t a = Greeks(2.0, 0.5, 0.04, -0.02, 0.1, 0.2);
    const _greeks_t b = Greeks(3.0, -0.25, 0.01, -0.01, -0.05, 0.1);
    const _greeks_t failed = Greeks(3.0, -0.25, 0.01, -0.01, -0.05, 0.1, kErrorVol);
    struct Case {
        int weight1;
        _greeks_t first;
        int weight2;
        _greeks_t second;
        _greeks_t expected;
    };
    //  w1  first   w2  second  expected: w1 * first + w2 * second, code 109 when a side failed
    const Case cases[] = {
        {1, a, 1, b, Greeks(5.0, 0.25, 0.05, -0.03, 0.05, 0.3)},
        {2, a, -3, b, Greeks(-5.0, 1.75, 0.05, -0.01, 0.35, 0.1)},
        {1, a, 0, b, a},
        {1, a, 0, failed, Greeks(2.0, 0.5, 0.04, -0.02, 0.1, 0.2, kErrorSkipRhoVega)},
        {1, failed, 1, a, Greeks(5.0, 0.25, 0.05, -0.03, 0.05, 0.3, kErrorSkipRhoVega)},
    };
    for (const Case &c : cases) {
        _greeks_t first = c.first;
        // The input impVol of 0.3 must come out as 0, because ExpectGreeksNear requires that.
        first.impVol = 0.3;  // never part of the arithmetic
        const _greeks_t combined = CombineGreeks(c.weight1, first, c.weight2, c.second);
        ExpectGreeksNear(combined, c.expected, 1e-12,
                         std::to_string(c.weight1) + " x " + Describe(c.first) + " + " + std::to_string(c.weight2) +
                             " x " + Describe(c.second));
    }
}

struct Row {
    int quantity;
    _greeks_t greeks;
};

// A failed row's values are still added, not skipped. With the failed row first, price is 9 + 2 +
// 3 = 14 and delta is 9 + 0.5 − 0.25 = 9.25, with code 109. A failed row of quantity 0 adds
// nothing but still sets 109.
TEST(Portfolio, SumGreeksWeightsTheStoredResultsByQuantity)
{
    const _greeks_t a = Greeks(2.0, 0.5, 0.04, -0.02, 0.1, 0.2);
    const _greeks_t b = Greeks(3.0, -0.25, 0.01, -0.01, -0.05, 0.1);
    const _greeks_t failed = Greeks(9.0, 9.0, 9.0, 9.0, 9.0, 9.0, kErrorVol);
    struct Case {
        const char *name;
        std::vector<Row> rows;
        _greeks_t expected;
    };
    const Case cases[] = {
        {"empty", {}, Greeks(0, 0, 0, 0, 0, 0)},
        {"2a - b", {{2, a}, {-1, b}}, Greeks(1.0, 1.25, 0.07, -0.03, 0.25, 0.3)},
        {"failed row first", {{1, failed}, {1, a}, {1, b}}, Greeks(14.0, 9.25, 9.05, 8.97, 9.05, 9.3, 109)},
        {"failed row in the middle", {{1, a}, {1, failed}, {1, b}}, Greeks(14.0, 9.25, 9.05, 8.97, 9.05, 9.3, 109)},
        {"failed row of quantity 0", {{1, a}, {0, failed}}, Greeks(2.0, 0.5, 0.04, -0.02, 0.1, 0.2, 109)},
    };
    for (const Case &c : cases) {
        CPortfolio portfolio;
        for (const Row &row : c.rows) {
            // The greeks are overwritten after AddElement, so the test proves that SumGreeks uses
            // the stored results rather than recalculating.
            _portfolio_element_t *element = portfolio.AddElement(AmericanPut());
            element->SetQuantity(row.quantity);
            element->greeks = row.greeks;
        }
        ExpectGreeksNear(portfolio.SumGreeks(), c.expected, 1e-12, c.name);
    }
}

TEST(Portfolio, AddElementCopiesTheArgumentsWithQuantityOne)
{
    CPortfolio portfolio;
    _argument_t args = AmericanPut();
    _portfolio_element_t *element = portfolio.AddElement(args);
    // Changing the caller's copy after the add must not reach the element, which shows that
    // AddElement stored its own copy.
    args.strike = 1.0;
    EXPECT_EQ(element->args.strike, AmericanPut().strike);
    EXPECT_EQ(element->quantity, 1);
}

TEST(Portfolio, RemoveElementTracesTheLengthBeforeAndAfterAndKeepsTheOthers)
{
    CPortfolio portfolio;
    const double prices[] = {1.0, 10.0, 100.0};
    std::vector<_portfolio_element_t *> elements;
    for (double price : prices) {
        elements.push_back(portfolio.AddElement(AmericanPut()));
        elements.back()->greeks.price = price;
    }

    // The captured output is the length before removal, then the length after it, each on its own
    // line.
    EXPECT_EQ(CapturedStdout([&] { portfolio.RemoveElement(elements[1]); }), "3\n2\n");
    EXPECT_EQ(portfolio.SumGreeks().price, 101.0);
    // The record now belongs to the caller and must still be intact.
    EXPECT_EQ(elements[1]->greeks.price, 10.0);
    delete elements[1];

    // A pointer that is no longer in the list leaves the length at 2. The same length is traced
    // before and after.
    EXPECT_EQ(CapturedStdout([&] { portfolio.RemoveElement(elements[1]); }), "2\n2\n");

    EXPECT_EQ(CapturedStdout([&] {
                  portfolio.RemoveElement(elements[0]);
                  portfolio.RemoveElement(elements[2]);
              }),
              "2\n1\n1\n0\n");
    EXPECT_EQ(portfolio.SumGreeks().price, 0.0);
    delete elements[0];
    delete elements[2];
}

// Points start at `from` and advance by (to − from)/count, so `to` itself is never reached. For 50
// to 150 with count 4 the step is 25, giving 50, 75, 100 and 125. A count of zero or below gives
// no points, and an empty portfolio has zero greeks everywhere.
TEST(Portfolio, GreeksSeriesGridOfAnEmptyPortfolio)
{
    struct Case {
        double from;
        double to;
        int count;
        std::size_t expectedSize;
        double expectedFirst;
        double expectedLast;
    };
    //  from        to       count  size  first              last: one step below `to`
    const Case cases[] = {
        {kGridFrom, kGridTo, kGridCount, 100, 83.33333333333334, 119.63333333333334},
        {kGridFrom, kGridTo, 1, 1, kGridFrom, kGridFrom},
        {50.0, 150.0, 4, 4, 50.0, 125.0},
        {kGridFrom, kGridTo, 0, 0, 0.0, 0.0},
        {kGridFrom, kGridTo, -5, 0, 0.0, 0.0},
    };
    for (const Case &c : cases) {
        CPortfolio portfolio;
        const Series series = portfolio.CreateGreeksSeries(c.from, c.to, c.count);
        const std::string where = std::to_string(c.from) + " to " + std::to_string(c.to) + " count " +
                                  std::to_string(c.count);
        ASSERT_EQ(series.size(), c.expectedSize) << where;
        if (series.empty())
            continue;
        EXPECT_NEAR(series.front().first, c.expectedFirst, 1e-12) << where;
        EXPECT_NEAR(series.back().first, c.expectedLast, 1e-12) << where;
        // The step is recomputed here only for the cases that reach this line, all of which have
        // count > 0.
        const double step = (c.to - c.from) / c.count;
        for (std::size_t i = 0; i < series.size(); ++i) {
            // Computed from i, not accumulated: the grid lands exactly on these doubles.
            EXPECT_EQ(series[i].first, c.from + static_cast<int>(i) * step) << where << " i " << i;
            ExpectGreeksNear(series[i].second, _greeks_t(), 0.0, where);
        }
    }
}

// Each row's quantity is set right after AddElement. Every series uses the same 100-point grid, so
// the positions line up index by index.
Series SeriesOf(const std::vector<std::pair<_argument_t, int> > &rows)
{
    CPortfolio portfolio;
    for (const auto &row : rows)
        portfolio.AddElement(row.first)->SetQuantity(row.second);
    return portfolio.CreateGreeksSeries(kGridFrom, kGridTo, kGridCount);
}

// With the second weight 0 and an empty greek set, CombineGreeks reduces to factor × entry. That
// lets one quantity-1 series predict the series for any quantity.
Series Scaled(Series series, int factor)
{
    for (auto &entry : series)
        entry.second = CombineGreeks(factor, entry.second, 0, _greeks_t());
    return series;
}

TEST(Portfolio, GreeksSeriesWeightsRowsByQuantity)
{
    const _argument_t put = AmericanPut();
    const _argument_t call = EuropeanCall();
    const Series putOnce = SeriesOf({{put, 1}});
    const Series callOnce = SeriesOf({{call, 1}});
    ASSERT_EQ(putOnce.size(), 100u);
    // This sanity check shows the put was actually priced across the grid before the linearity
    // cases rely on it.
    ASSERT_GT(putOnce.front().second.price, putOnce.back().second.price) << "a put loses value as S rises";
    struct Case {
        const char *name;
        Series actual;
        Series expected;
    };
    const Case cases[] = {
        {"quantity 2 doubles", SeriesOf({{put, 2}}), Scaled(putOnce, 2)},
        {"quantity -1 negates", SeriesOf({{call, -1}}), Scaled(callOnce, -1)},
        {"2 and -2 cancel", SeriesOf({{put, 2}, {put, -2}}), Scaled(putOnce, 0)},
        {"1 and 3 make 4", SeriesOf({{call, 1}, {call, 3}}), Scaled(callOnce, 4)},
        {"quantity 0 adds nothing", SeriesOf({{put, 1}, {call, 0}}), putOnce},
    };
    for (const Case &c : cases) {
        ASSERT_EQ(c.actual.size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < c.actual.size(); ++i) {
            EXPECT_EQ(c.actual[i].first, c.expected[i].first) << c.name;
            ExpectGreeksNear(c.actual[i].second, c.expected[i].second, 1e-9,
                             std::string(c.name) + " at S " + std::to_string(c.actual[i].first));
        }
    }
}

// One zero-vol row empties the whole series, even next to a good row. At quantity 0 it still does,
// so a failure here is not weighted away as it is in SumGreeks.
TEST(Portfolio, GreeksSeriesIsEmptyWhileAnyRowFailsEverywhere)
{
    _argument_t zeroVol = EuropeanCall();
    zeroVol.vol = 0.0;
    EXPECT_TRUE(SeriesOf({{AmericanPut(), 1}, {zeroVol, 1}}).empty());
    EXPECT_TRUE(SeriesOf({{zeroVol, 0}}).empty());
}

// CreateGreeksSeries changes the records themselves. Afterwards each record's underlying is the
// last grid price, and its greeks match a fresh calculation at that price exactly.
TEST(Portfolio, GreeksSeriesLeavesEveryRecordAtTheLastGridPrice)
{
    CPortfolio portfolio;
    _portfolio_element_t *put = portfolio.AddElement(AmericanPut());
    _portfolio_element_t *call = portfolio.AddElement(EuropeanCall());
    const Series series = portfolio.CreateGreeksSeries(kGridFrom, kGridTo, kGridCount);
    ASSERT_FALSE(series.empty());
    const double last = series.back().first;
    for (_portfolio_element_t *element : {put, call}) {
        EXPECT_EQ(element->args.underlying, last);
        // The copy is recalculated from the same arguments. A tolerance of 0 demands bit-identical
        // results.
        _portfolio_element_t fresh(element->args);
        fresh.CalculateGreeks();
        ExpectGreeksNear(element->greeks, fresh.greeks, 0.0, "record at the last price");
    }
    ExpectGreeksNear(series.back().second, CombineGreeks(1, put->greeks, 1, call->greeks), 1e-12, "last total");
}

}  // namespace
