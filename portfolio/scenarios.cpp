/*
 * Builds the row and column values of a scenario table and then fills its cells.
 * ComputeScenarioTable turns each move into an underlying price and lays the cells out row after
 * row, one slot per column. It fills them through ComputeCells, either with a full P&L and error
 * estimate per cell or from one CBookOnDate built per column beforehand. A column whose book does
 * not complete ends the work at once with a table that has no cells and is marked incomplete.
 */
#include "scenarios.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "cellworkers.h"
#include "units.h"

namespace {

// A last value within this many steps of `to` counts as reaching it.
constexpr double kStepSlack = 1e-9;
// Date columns fall on tenths of a day, as a row's time does.
constexpr double kDateColumnTenths = 10.0;

} // namespace

CScenarioTable::CScenarioTable(std::vector<double> movesPercent, std::vector<double> underlyings,
                               std::vector<_scenario_column_t> columns, std::vector<_pnl_point_t> cells,
                               bool complete)
    : moves(std::move(movesPercent)), underlyings(std::move(underlyings)), columns(std::move(columns)),
      cells(std::move(cells)), complete(complete)
{
}

std::vector<double> EvenSteps(double from, double to, double step)
{
    // The negated comparisons also turn away a NaN step or bound, since any comparison with NaN is
    // false.
    if (!(step > 0.0) || !(to >= from))
        return {};
    // The slack absorbs rounding in the division: for -20 to 20 by 5, 40 / 5 gives 8, floor(8 +
    // 1e-9) is 8, and the loop yields nine values; a quotient of 7.9999999999 still floors to 8.
    const double count = std::floor((to - from) / step + kStepSlack);
    std::vector<double> values;
    // The int index is compared against the double count, so the loop runs count + 1 times and
    // includes index count itself.
    for (int i = 0; i <= count; ++i)
        values.push_back(from + i * step);
    return values;
}

std::vector<_scenario_column_t> DateColumns(double horizonDays, int steps)
{
    std::vector<_scenario_column_t> columns{_scenario_column_t{kToday, 0.0}};
    if (steps > 0 && horizonDays > 0.0) {
        for (int i = 1; i <= steps; ++i) {
            // Each date is computed from i and rounded to a tenth of a day: a horizon of 10 over 3
            // steps gives 33.3 tenths rounded to 33, so the dates are 3.3, 6.7 and 10.
            const double days = std::round(horizonDays * i / steps * kDateColumnTenths) / kDateColumnTenths;
            // Only a date later than the column before it is kept, so steps that round onto the
            // same tenth give one column: a horizon of 0.1 over 3 steps rounds to 0, 0.1 and 0.1,
            // and the second 0.1 is dropped.
            if (days > columns.back().days)
                columns.push_back(_scenario_column_t{days, 0.0});
        }
    }
    // Expiry is added last even when there are no steps, so every date table has at least two
    // columns.
    columns.push_back(_scenario_column_t{kAtExpiry, 0.0});
    return columns;
}

std::vector<_scenario_column_t> VolatilityColumns(const std::vector<double> &shiftsPoints, double days)
{
    std::vector<_scenario_column_t> columns;
    for (const double shift : shiftsPoints)
        columns.push_back(_scenario_column_t{days, shift});
    return columns;
}

CScenarioTable ComputeScenarioTable(const _scenario_request_t &request, int threads, _pricing_progress_t *progress)
{
    std::vector<double> underlyings;
    for (const double move : request.movesPercent)
        underlyings.push_back(request.reference * (1.0 + move / kPercent));
    const std::size_t columnCount = request.columns.size();
    // Cells are stored row-major, row * columnCount + column, the same layout that
    // CScenarioTable::Index reads back.
    std::vector<_pnl_point_t> cells(underlyings.size() * columnCount);
    // Without estimates, the book of each column once, so that an Auto
    // position's boundary is solved once for the column's every move.
    std::vector<CBookOnDate> books;
    if (!request.estimateErrors) {
        books.reserve(columnCount);
        for (const _scenario_column_t &column : request.columns) {
            // The books are built one after another, before any cell is computed, and each may
            // count progress while it is built.
            books.emplace_back(request.positions, column.days, column.volShiftPoints, progress);
            if (!books.back().Complete())
                return CScenarioTable(request.movesPercent, std::move(underlyings), request.columns, {}, false);
        }
    }
    // Each cell writes only its own slot and only reads the shared books and positions, so cells
    // can run on separate threads; the positions count is passed as the evaluations per cell.
    const bool complete = ComputeCells(
        static_cast<int>(cells.size()), threads, progress, static_cast<int>(request.positions.size()), [&](int i) {
            const std::size_t cell = static_cast<std::size_t>(i);
            // The column is cell % columnCount and the row is cell / columnCount: with 3 columns,
            // cell 7 is row 2, column 1.
            const _scenario_column_t &column = request.columns[cell % columnCount];
            const double underlying = underlyings[cell / columnCount];
            cells[cell] = request.estimateErrors ? PositionsPnl(request.positions, underlying, column.days,
                                                                column.volShiftPoints, true)
                                                 : books[cell % columnCount].Pnl(underlying);
        });
    // If the computation was stopped, complete is false and only some cells hold results.
    return CScenarioTable(request.movesPercent, std::move(underlyings), request.columns, std::move(cells), complete);
}
