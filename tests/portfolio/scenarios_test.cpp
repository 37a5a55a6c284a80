#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "quantlibreference.h"
#include "scenarios.h"
#include "testoptions.h"

// The scenario tables: the book's P&L for moves of the underlying by dates
// and by volatility shifts, each cell held against QuantLib's values summed
// by hand.

namespace {

_position_t Position(int callPut, double strike, double days, double vol, int quantity, double entryPrice)
{
    _position_t position;
    position.args = MakeOption(callPut, kEuropean, 100.0, strike, days / kDaysPerYear, 0.02, 0.0, vol, 50);
    position.quantity = quantity;
    position.entryPrice = entryPrice;
    return position;
}

// A call spread and a short put expiring sooner, at a low volatility.
std::vector<_position_t> Book()
{
    return {Position(kCall, 100.0, 60, 0.30, 1, 4.5), Position(kCall, 110.0, 60, 0.30, -1, 1.5),
            Position(kPut, 90.0, 20, 0.08, -2, 0.4)};
}

// QuantLib's European values with `days` fewer days (the payoff once none
// are left) and the volatility shifted, less the entry prices, times the
// quantities.
double QuantLibPnl(const std::vector<_position_t> &positions, double underlying, const _scenario_column_t &column)
{
    double pnl = 0.0;
    for (const _position_t &position : positions) {
        _argument_t args = position.args;
        args.underlying = underlying;
        args.vol += column.volShiftPoints / kPercent;
        const double daysLeft = std::round(args.time * kDaysPerYear) - column.days;
        double value = std::max(args.callPut == kCall ? underlying - args.strike : args.strike - underlying, 0.0);
        if (column.days != kAtExpiry && daysLeft > 0) {
            args.time = daysLeft / kDaysPerYear;
            value = QuantLibEuropean(args).price;
        }
        pnl += position.quantity * (value - position.entryPrice);
    }
    return pnl;
}

void ExpectCellsAgainstQuantLib(const _scenario_request_t &request, const CScenarioTable &table)
{
    ASSERT_TRUE(table.Complete());
    ASSERT_EQ(table.RowCount(), static_cast<int>(request.movesPercent.size()));
    ASSERT_EQ(table.ColumnCount(), static_cast<int>(request.columns.size()));
    for (int r = 0; r < table.RowCount(); ++r) {
        EXPECT_EQ(table.MovePercent(r), request.movesPercent[static_cast<std::size_t>(r)]);
        const double underlying = request.reference * (1.0 + table.MovePercent(r) / 100.0);
        EXPECT_DOUBLE_EQ(table.Underlying(r), underlying);
        for (int c = 0; c < table.ColumnCount(); ++c) {
            EXPECT_EQ(table.Point(r, c).failingPosition, -1);
            EXPECT_NEAR(table.Cell(r, c), QuantLibPnl(request.positions, underlying, table.Column(c)), 1e-9)
                << "move " << table.MovePercent(r) << " %, " << table.Column(c).days << " days, vol "
                << table.Column(c).volShiftPoints << " points";
        }
    }
}

TEST(Scenarios, ByDateAgainstQuantLib)
{
    _scenario_request_t request;
    request.positions = Book();
    request.reference = 104.0;
    request.movesPercent = EvenSteps(-20.0, 20.0, 5.0);
    // Today, 15 and 30 days ahead (the short puts expired by then), expiry.
    request.columns = DateColumns(30.0, 2);
    const CScenarioTable table = ComputeScenarioTable(request);
    ExpectCellsAgainstQuantLib(request, table);
    // Today's column is the book's P&L as the curve gives it, bit for bit.
    for (int r = 0; r < table.RowCount(); ++r)
        EXPECT_EQ(table.Cell(r, 0), PositionsPnl(request.positions, table.Underlying(r), kToday).pnl);
}

// -10 points leaves the put with no volatility: those cells fail and name
// it; the others hold.
TEST(Scenarios, ByVolatilityShiftAgainstQuantLib)
{
    _scenario_request_t request;
    request.positions = Book();
    request.reference = 100.0;
    request.movesPercent = {-10.0, 0.0, 12.5};
    request.columns = VolatilityColumns(EvenSteps(-5.0, 10.0, 5.0), 10.0);
    ExpectCellsAgainstQuantLib(request, ComputeScenarioTable(request));

    request.columns = VolatilityColumns({-10.0, 0.0});
    const CScenarioTable table = ComputeScenarioTable(request);
    for (int r = 0; r < table.RowCount(); ++r) {
        EXPECT_TRUE(std::isnan(table.Cell(r, 0)));
        EXPECT_EQ(table.Point(r, 0).failingPosition, 2);
        EXPECT_EQ(table.Point(r, 0).failure, kErrorVol);
        EXPECT_FALSE(std::isnan(table.Cell(r, 1)));
    }
}

TEST(Scenarios, Axes)
{
    EXPECT_EQ(EvenSteps(-20.0, 20.0, 5.0), (std::vector<double>{-20, -15, -10, -5, 0, 5, 10, 15, 20}));
    // The last step is reached although 0.1 is no exact double.
    const std::vector<double> tenths = EvenSteps(0.0, 1.0, 0.1);
    ASSERT_EQ(tenths.size(), 11u);
    EXPECT_EQ(tenths.back(), 1.0);
    EXPECT_EQ(EvenSteps(-10.0, 10.0, 3.0).back(), 8.0);
    EXPECT_TRUE(EvenSteps(1.0, 0.0, 1.0).empty());
    EXPECT_TRUE(EvenSteps(0.0, 1.0, 0.0).empty());

    const auto days = [](const std::vector<_scenario_column_t> &columns) {
        std::vector<double> result;
        for (const _scenario_column_t &column : columns) {
            EXPECT_EQ(column.volShiftPoints, 0.0);
            result.push_back(column.days);
        }
        return result;
    };
    EXPECT_EQ(days(DateColumns(30.0, 3)), (std::vector<double>{0, 10, 20, 30, kAtExpiry}));
    EXPECT_EQ(days(DateColumns(10.0, 3)), (std::vector<double>{0, 3.3, 6.7, 10, kAtExpiry}));
    // Steps closer than a tenth of a day fall together.
    EXPECT_EQ(days(DateColumns(0.2, 4)), (std::vector<double>{0, 0.1, 0.2, kAtExpiry}));
    EXPECT_EQ(days(DateColumns(0.0, 3)), (std::vector<double>{0, kAtExpiry}));
    EXPECT_EQ(days(DateColumns(30.0, 0)), (std::vector<double>{0, kAtExpiry}));

    const std::vector<_scenario_column_t> vol = VolatilityColumns({-10.0, 5.0}, 7.0);
    ASSERT_EQ(vol.size(), 2u);
    EXPECT_EQ(vol[0].volShiftPoints, -10.0);
    EXPECT_EQ(vol[1].days, 7.0);
}

// One evaluation per position and cell; a cancelled table stops and says
// that it is incomplete.
TEST(Scenarios, ProgressAndCancelling)
{
    _scenario_request_t request;
    request.positions = Book();
    request.reference = 100.0;
    request.movesPercent = EvenSteps(-10.0, 10.0, 5.0);
    request.columns = DateColumns(20.0, 4);
    _pricing_progress_t progress;
    EXPECT_TRUE(ComputeScenarioTable(request, 1, &progress).Complete());
    EXPECT_EQ(progress.done.load(), 3 * 5 * 6);

    _pricing_progress_t cancelled;
    cancelled.cancelled = true;
    EXPECT_FALSE(ComputeScenarioTable(request, 1, &cancelled).Complete());
    EXPECT_EQ(cancelled.done.load(), 0);
}

// Spread over threads, a table and a curve of American positions are the
// same, bit for bit, and count the same evaluations.
TEST(Scenarios, SameWhateverTheThreads)
{
    _scenario_request_t request;
    request.positions = Book();
    for (_position_t &position : request.positions)
        position.args.euroAmer = kAmerican;
    request.reference = 100.0;
    request.movesPercent = EvenSteps(-10.0, 10.0, 5.0);
    request.columns = DateColumns(20.0, 2);
    request.estimateErrors = true;
    const CScenarioTable alone = ComputeScenarioTable(request, 1);
    const _price_grid_t grid{80.0, 120.0, 9};
    const _pnl_curve_t curveAlone = PnlCurve(request.positions, grid, 5.0, nullptr, true, 1);
    for (const int threads : {2, 3, 7, 0}) {
        _pricing_progress_t progress;
        const CScenarioTable spread = ComputeScenarioTable(request, threads, &progress);
        EXPECT_EQ(progress.done.load(), 3 * 5 * 4);
        for (int r = 0; r < alone.RowCount(); ++r) {
            for (int c = 0; c < alone.ColumnCount(); ++c) {
                EXPECT_EQ(spread.Cell(r, c), alone.Cell(r, c)) << threads << " threads";
                EXPECT_EQ(spread.Point(r, c).error, alone.Point(r, c).error) << threads << " threads";
            }
        }
        const _pnl_curve_t curve = PnlCurve(request.positions, grid, 5.0, nullptr, true, threads);
        EXPECT_EQ(curve.pnl, curveAlone.pnl) << threads << " threads";
        EXPECT_EQ(curve.error, curveAlone.error) << threads << " threads";
    }
}

} // namespace
