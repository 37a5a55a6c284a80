#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "profitloss.h"
#include "quantlibreference.h"
#include "rowpricing.h"
#include "testoptions.h"

// A book's profit and loss against its entry prices, held against QuantLib's
// values summed by hand: today, some days ahead and at expiry, with its
// breakevens and extremes.

namespace {

constexpr double kRate = 0.03;
constexpr double kDividend = 0.01;

_position_t Position(int callPut, int euroAmer, double strike, double days, double vol, int quantity,
                     double entryPrice, int steps = 100)
{
    _position_t position;
    position.args = MakeOption(callPut, euroAmer, 100.0, strike, days / kDaysPerYear, kRate, kDividend, vol, steps);
    position.args.tolerance = 0.001;
    position.quantity = quantity;
    position.entryPrice = entryPrice;
    return position;
}

double Intrinsic(const _argument_t &args, double underlying)
{
    return std::max(args.callPut == kCall ? underlying - args.strike : args.strike - underlying, 0.0);
}

// QuantLib's European values, each option with `days` fewer days and worth
// its payoff once it has none left, less the entry prices, times the
// quantities.
double QuantLibPnl(const std::vector<_position_t> &positions, double underlying, double days)
{
    double pnl = 0.0;
    for (const _position_t &position : positions) {
        _argument_t args = position.args;
        args.underlying = underlying;
        const double daysLeft = std::round(args.time * kDaysPerYear) - days;
        double value = Intrinsic(args, underlying);
        if (days != kAtExpiry && daysLeft > 0) {
            args.time = daysLeft / kDaysPerYear;
            value = QuantLibEuropean(args).price;
        }
        pnl += position.quantity * (value - position.entryPrice);
    }
    return pnl;
}

// Two long calls, three short puts expiring first, a long put expiring last
// at a volatility of its own.
std::vector<_position_t> MixedBook()
{
    return {Position(kCall, kEuropean, 100.0, 60, 0.30, 2, 4.0), Position(kPut, kEuropean, 95.0, 30, 0.30, -3, 1.5),
            Position(kPut, kEuropean, 110.0, 90, 0.25, 1, 11.0)};
}

TEST(ProfitLoss, EuropeanBookAgainstQuantLibTodayAheadAndAtExpiry)
{
    const std::vector<_position_t> book = MixedBook();
    //                       today   ahead, the short puts live  ahead, they expired  each at its expiry
    for (const double days : {kToday, 10.0, 45.0, kAtExpiry}) {
        for (const double underlying : {70.0, 94.0, 95.0, 100.0, 104.5, 130.0}) {
            const _pnl_point_t point = PositionsPnl(book, underlying, days);
            EXPECT_EQ(point.failingPosition, -1);
            EXPECT_NEAR(point.pnl, QuantLibPnl(book, underlying, days), 1e-9)
                << "S " << underlying << ", " << days << " days ahead";
        }
    }
    EXPECT_DOUBLE_EQ(EntryCost(book), 2 * 4.0 - 3 * 1.5 + 11.0);
    EXPECT_EQ(EarliestExpiryDays(book), 30.0);
    EXPECT_EQ(EarliestExpiryDays({}), 0.0);
}

// Today's value is the book's own figure, bit for bit, for American rows as
// for European ones, and within the tree's accuracy of QuantLib's.
TEST(ProfitLoss, AmericanBookIsValuedAsTheBookValuesIt)
{
    const std::vector<_position_t> book = {Position(kPut, kAmerican, 105.0, 120, 0.35, 2, 9.0, 200),
                                            Position(kCall, kAmerican, 100.0, 60, 0.30, -1, 5.0, 200)};
    for (const double underlying : {85.0, 100.0, 118.0}) {
        double byRow = 0.0;
        double reference = 0.0;
        for (const _position_t &position : book) {
            _row_inputs_t inputs;
            inputs.args = position.args;
            byRow += position.quantity * (PriceRow(inputs, underlying).greeks.price - position.entryPrice);
            _argument_t args = position.args;
            args.underlying = underlying;
            reference += position.quantity * (QuantLibAmericanHighPrecisionPrice(args) - position.entryPrice);
        }
        const double pnl = PositionsPnl(book, underlying, kToday).pnl;
        EXPECT_EQ(pnl, byRow) << "S " << underlying;
        EXPECT_NEAR(pnl, reference, 0.02) << "S " << underlying;
        // The estimate leaves the P&L as it is and bounds its error.
        const _pnl_point_t estimated = PositionsPnl(book, underlying, kToday, 0.0, true);
        EXPECT_EQ(estimated.pnl, pnl);
        EXPECT_GT(estimated.error, 0.0);
        EXPECT_LE(std::fabs(pnl - reference), estimated.error) << "S " << underlying;
    }
}

// Ahead, an estimated value is the horizon's own, bit for bit, also where
// a position expires by then or has a fraction of a day left; a European
// position's error is 0.
TEST(ProfitLoss, EstimatesAheadLeaveTheValuesAsTheyAre)
{
    const std::vector<_position_t> book = {Position(kPut, kAmerican, 105.0, 20.5, 0.35, 2, 9.0, 60),
                                           Position(kCall, kAmerican, 100.0, 60, 0.30, -1, 5.0, 60),
                                           Position(kCall, kEuropean, 95.0, 60, 0.30, 1, 5.0)};
    for (const double days : {1.0, 20.0, 20.4, 20.5, 30.0, 59.9}) {
        for (const double underlying : {90.0, 104.0}) {
            double byHorizon = 0.0;
            for (const _position_t &position : book) {
                _row_inputs_t inputs;
                inputs.args = position.args;
                byHorizon +=
                    position.quantity * (PriceRowAtHorizon(inputs, underlying, days).greeks.price - position.entryPrice);
            }
            const _pnl_point_t estimated = PositionsPnl(book, underlying, days, 0.0, true);
            EXPECT_EQ(estimated.pnl, byHorizon) << days << " days ahead, S " << underlying;
            EXPECT_GT(estimated.error, 0.0);
            EXPECT_EQ(PositionsPnl({book[2]}, underlying, days, 0.0, true).error, 0.0);
        }
    }
    const _pnl_curve_t curve = PnlCurve(book, _price_grid_t{90.0, 110.0, 4}, 10.0, nullptr, true);
    ASSERT_EQ(curve.error.size(), 4u);
    EXPECT_EQ(curve.pnl, PnlCurve(book, _price_grid_t{90.0, 110.0, 4}, 10.0).pnl);
}

// Where QuantLib's P&L changes sign on a fine sampling, and nowhere else.
constexpr double kSampleStep = 0.05;

std::vector<double> SampledSignChanges(const std::vector<_position_t> &book, double from, double to, double days)
{
    std::vector<double> changes;
    double previous = QuantLibPnl(book, from, days);
    for (double s = from + kSampleStep; s <= to; s += kSampleStep) {
        const double value = QuantLibPnl(book, s, days);
        if ((value < 0) != (previous < 0))
            changes.push_back(s);
        previous = value;
    }
    return changes;
}

void ExpectBreakevensOf(const std::vector<_position_t> &book, const _price_grid_t &grid, double days)
{
    const _pnl_curve_t curve = PnlCurve(book, grid, days);
    const std::vector<double> breakevens = Breakevens(book, curve);
    const std::vector<double> sampled = SampledSignChanges(book, grid.from, grid.LastPrice(), days);
    ASSERT_EQ(breakevens.size(), sampled.size()) << days << " days ahead";
    for (std::size_t i = 0; i < breakevens.size(); ++i) {
        EXPECT_NEAR(breakevens[i], sampled[i], kSampleStep);
        EXPECT_NEAR(QuantLibPnl(book, breakevens[i], days), 0.0, 1e-8) << "breakeven " << breakevens[i];
    }
}

TEST(ProfitLoss, BreakevensTodayAndAheadAreWhereQuantLibsPnlIsZero)
{
    // A straddle bought for a unit more than it is worth at 100 loses at 100
    // and gains far enough either side.
    std::vector<_position_t> straddle = {Position(kCall, kEuropean, 100.0, 60, 0.30, 1, 0.0),
                                         Position(kPut, kEuropean, 100.0, 60, 0.30, 1, 0.0)};
    for (_position_t &leg : straddle)
        leg.entryPrice = QuantLibEuropean(leg.args).price + 1.0;
    const _price_grid_t grid{70.0, 130.0, 61};
    ExpectBreakevensOf(straddle, grid, kToday);
    ASSERT_EQ(Breakevens(straddle, PnlCurve(straddle, grid, kToday)).size(), 2u);
    ExpectBreakevensOf(straddle, grid, 20.0);
    ExpectBreakevensOf(MixedBook(), grid, kToday);
    ExpectBreakevensOf(MixedBook(), grid, 20.0);
    ExpectBreakevensOf(MixedBook(), grid, 45.0);
}

// On an American book the search closes in on the tree's own P&L, which
// bends where early exercise sets in: at each breakeven it is zero to far
// below a cent, and on either side it has opposite signs.
// On the tree and on the exercise boundary (Auto), whose boundary the curve
// and the search solve once per position: the curve is the P&L of every
// price bit for bit, and each breakeven is where that P&L changes sign.
TEST(ProfitLoss, BreakevensOfAnAmericanBook)
{
    for (const int steps : {150, int(kAutoRowSteps)}) {
        const std::vector<_position_t> book = {Position(kPut, kAmerican, 100.0, 90, 0.30, 1, 7.0, steps),
                                               Position(kCall, kAmerican, 105.0, 90, 0.30, 1, 4.0, steps)};
        for (const double days : {kToday, 30.0}) {
            const _price_grid_t grid{70.0, 140.0, 36};
            const _pnl_curve_t curve = PnlCurve(book, grid, days, nullptr, false, 2);
            for (int i = 0; i < grid.count; ++i)
                ASSERT_EQ(curve.pnl[std::size_t(i)], PositionsPnl(book, grid.PriceAt(i), days).pnl)
                    << steps << " steps, " << days << " days ahead, S " << grid.PriceAt(i);
            const std::vector<double> breakevens = Breakevens(book, curve);
            ASSERT_EQ(breakevens.size(), 2u) << steps << " steps, " << days << " days ahead";
            for (const double breakeven : breakevens) {
                EXPECT_NEAR(PositionsPnl(book, breakeven, days).pnl, 0.0, 1e-9) << breakeven;
                const double step = 1e-6 * breakeven;
                EXPECT_LT(
                    PositionsPnl(book, breakeven - step, days).pnl * PositionsPnl(book, breakeven + step, days).pnl,
                    0.0)
                    << breakeven;
            }
        }
    }
}

// At expiry the P&L is straight between strikes, so its breakevens are exact,
// found also between grid prices where the P&L has the same sign.
TEST(ProfitLoss, ExpiryBreakevensAreExact)
{
    // An iron condor for a credit of 2: breakevens 95 - 2 and 105 + 2.
    const std::vector<_position_t> condor = {
        Position(kPut, kEuropean, 90.0, 60, 0.3, 1, 0.5), Position(kPut, kEuropean, 95.0, 60, 0.3, -1, 1.5),
        Position(kCall, kEuropean, 105.0, 60, 0.3, -1, 1.6), Position(kCall, kEuropean, 110.0, 60, 0.3, 1, 0.6)};
    const _pnl_curve_t condorCurve = PnlCurve(condor, _price_grid_t{85.0, 120.0, 5}, kAtExpiry);
    EXPECT_EQ(Breakevens(condor, condorCurve), (std::vector<double>{93.0, 107.0}));

    // A butterfly bought for 1: breakevens 96 and 104, both between the grid
    // prices 95 and 105, at which it loses 1.
    const std::vector<_position_t> butterfly = {Position(kCall, kEuropean, 95.0, 60, 0.3, 1, 6.0),
                                                Position(kCall, kEuropean, 100.0, 60, 0.3, -2, 3.0),
                                                Position(kCall, kEuropean, 105.0, 60, 0.3, 1, 1.0)};
    const _pnl_curve_t coarse = PnlCurve(butterfly, _price_grid_t{85.0, 115.0, 3}, kAtExpiry);
    EXPECT_EQ(coarse.pnl, (std::vector<double>{-1.0, -1.0, -1.0}));
    EXPECT_EQ(Breakevens(butterfly, coarse), (std::vector<double>{96.0, 104.0}));

    // Two positions at one strike bend the line once.
    std::vector<_position_t> doubled = butterfly;
    doubled.insert(doubled.begin() + 1, Position(kCall, kEuropean, 100.0, 60, 0.3, 0, 0.0));
    EXPECT_EQ(Breakevens(doubled, PnlCurve(doubled, _price_grid_t{85.0, 115.0, 3}, kAtExpiry)),
              (std::vector<double>{96.0, 104.0}));
}

// The sign changes of a curve, exact zeros and failed prices, the search
// itself aside: a run of zeros between a loss and a profit is the breakeven
// at its first price, a touch of zero is none, and no breakeven is looked for
// across a price where a position failed.
TEST(ProfitLoss, BreakevensOnASampledCurve)
{
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    const struct {
        std::vector<double> pnl;
        std::vector<double> breakevens;
    } cases[] = {
        {{-1.0, 0.0, 0.0, 1.0}, {1.0}},
        {{-1.0, 0.0, -1.0}, {}},
        {{0.0, 1.0, 2.0}, {}},
        {{-1.0, kNaN, 1.0}, {}},
        {{1.0, 0.0, kNaN, -1.0}, {}},
        {{1.0, 0.0, -1.0, 0.0, 1.0}, {1.0, 3.0}},
    };
    for (const auto &c : cases) {
        _pnl_curve_t curve;
        curve.grid = _price_grid_t{0.0, static_cast<double>(c.pnl.size()), static_cast<int>(c.pnl.size())};
        curve.pnl = c.pnl;
        EXPECT_EQ(Breakevens({}, curve), c.breakevens);
    }
}

TEST(ProfitLoss, LargestProfitAndLossOverTheGrid)
{
    const std::vector<_position_t> butterfly = {Position(kCall, kEuropean, 95.0, 60, 0.3, 1, 6.0),
                                                Position(kCall, kEuropean, 100.0, 60, 0.3, -2, 3.0),
                                                Position(kCall, kEuropean, 105.0, 60, 0.3, 1, 1.0)};
    const _pnl_extremes_t peak = PnlExtremes(PnlCurve(butterfly, _price_grid_t{90.0, 110.0, 20}, kAtExpiry));
    ASSERT_TRUE(peak.found);
    EXPECT_EQ(peak.largestProfit, 4.0);
    EXPECT_EQ(peak.profitPrice, 100.0);
    EXPECT_FALSE(peak.profitAtEdge);
    EXPECT_EQ(peak.largestLoss, -1.0);
    EXPECT_EQ(peak.lossPrice, 90.0);
    EXPECT_TRUE(peak.lossAtEdge);

    // A bull spread's profit is flat up to the grid's end, its first price
    // well inside; a call's profit grows on at the edge.
    const std::vector<_position_t> call = {Position(kCall, kEuropean, 100.0, 60, 0.3, 1, 3.0)};
    const _pnl_extremes_t open = PnlExtremes(PnlCurve(call, _price_grid_t{90.0, 110.0, 20}, kAtExpiry));
    EXPECT_EQ(open.largestProfit, 6.0);
    EXPECT_TRUE(open.profitAtEdge);

    _pnl_curve_t failed;
    failed.grid = _price_grid_t{90.0, 110.0, 2};
    failed.pnl = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN()};
    EXPECT_FALSE(PnlExtremes(failed).found);
}

// A position the engine rejects makes the P&L not a number and is named;
// one with no time left is worth its payoff, also at its strike.
TEST(ProfitLoss, FailedAndExpiredPositions)
{
    std::vector<_position_t> book = MixedBook();
    book[1].args.vol = 0.0;
    const _pnl_point_t failed = PositionsPnl(book, 100.0, kToday);
    EXPECT_TRUE(std::isnan(failed.pnl));
    EXPECT_EQ(failed.failingPosition, 1);
    EXPECT_EQ(failed.failure, kErrorVol);
    const _pnl_curve_t curve = PnlCurve(book, _price_grid_t{90.0, 110.0, 4}, 10.0);
    EXPECT_EQ(curve.failingPosition, 1);
    EXPECT_EQ(curve.failure, kErrorVol);
    // Its payoff needs no volatility.
    EXPECT_NEAR(PositionsPnl(book, 100.0, kAtExpiry).pnl, QuantLibPnl(MixedBook(), 100.0, kAtExpiry), 1e-12);

    // 30 % less 35 points leaves no volatility.
    const _pnl_point_t shifted = PositionsPnl(MixedBook(), 100.0, kToday, -35.0);
    EXPECT_EQ(shifted.failingPosition, 0);
    EXPECT_EQ(shifted.failure, kErrorVol);

    for (const int euroAmer : {kEuropean, kAmerican}) {
        const std::vector<_position_t> expired = {Position(kPut, euroAmer, 100.0, 0, 0.3, -2, 1.25)};
        for (const double underlying : {90.0, 100.0, 110.0}) {
            const _pnl_point_t point = PositionsPnl(expired, underlying, kToday);
            EXPECT_EQ(point.failingPosition, -1);
            EXPECT_EQ(point.pnl, -2 * (std::max(100.0 - underlying, 0.0) - 1.25)) << "S " << underlying;
            EXPECT_EQ(PositionsPnl(expired, underlying, 5.0).pnl, point.pnl);
        }
    }
}

// One evaluation per position and price; a cancelled computation stops
// and says that it is incomplete.
TEST(ProfitLoss, ProgressAndCancelling)
{
    const std::vector<_position_t> book = MixedBook();
    const _price_grid_t grid{80.0, 120.0, 17};
    _pricing_progress_t progress;
    const _pnl_curve_t curve = PnlCurve(book, grid, 10.0, &progress);
    EXPECT_TRUE(curve.complete);
    EXPECT_EQ(progress.done.load(), 3 * 17);

    _pricing_progress_t cancelled;
    cancelled.cancelled = true;
    const _pnl_curve_t stopped = PnlCurve(book, grid, 10.0, &cancelled);
    EXPECT_FALSE(stopped.complete);
    EXPECT_EQ(cancelled.done.load(), 0);
    EXPECT_TRUE(Breakevens(book, stopped).empty());
    // A search cancelled under way finds nothing.
    EXPECT_FALSE(Breakevens(book, curve).empty());
    EXPECT_TRUE(Breakevens(book, curve, &cancelled).empty());
}

} // namespace
