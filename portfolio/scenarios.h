#ifndef VELMORA_PORTFOLIO_SCENARIOS_H
#define VELMORA_PORTFOLIO_SCENARIOS_H

// Scenario tables: the book's profit and loss (profitloss.h) when the
// underlying moves from a reference price by a percentage (the table's
// rows), on a date or with the volatility shifted (its columns). One table
// runs the dates (today, days ahead, expiry), the other volatility shifts in
// percentage points. A table is computed by a pure function from a request
// that owns copies of everything it reads, so it may run on any thread
// (QtConcurrent::run on a copied request); the result is immutable. No Qt.
//
// Units: moves in percent of the reference price (-20 is 80 % of it), days
// from today, volatility shifts in percentage points added to each
// position's volatility in percent (-10 turns 30 % into 20 %). A cell is
// the P&L in the underlying's currency, summed over positions as quantity *
// (value - entry price). The cost is one evaluation per position and cell.

#include <vector>

#include "profitloss.h"
#include "rowpricing.h"

// A column: the positions on a date (days from today, or kAtExpiry) with
// their volatility shifted by some points.
struct _scenario_column_t {
    double days = kToday;
    double volShiftPoints = 0.0;
};

struct _scenario_request_t {
    std::vector<_position_t> positions;
    double reference = 0.0;             // the underlying price that moves are taken from
    std::vector<double> movesPercent;   // the rows
    std::vector<_scenario_column_t> columns;
    // Each cell with the estimated error of its P&L (_pnl_point_t), at about
    // three times the cost for American positions.
    bool estimateErrors = false;
};

class CScenarioTable {
public:
    CScenarioTable() = default;
    CScenarioTable(std::vector<double> movesPercent, std::vector<double> underlyings,
                   std::vector<_scenario_column_t> columns, std::vector<_pnl_point_t> cells, bool complete);

    int RowCount() const { return static_cast<int>(moves.size()); }
    int ColumnCount() const { return static_cast<int>(columns.size()); }
    double MovePercent(int row) const { return moves[static_cast<std::size_t>(row)]; }
    // The reference price moved by the row's percentage.
    double Underlying(int row) const { return underlyings[static_cast<std::size_t>(row)]; }
    const _scenario_column_t &Column(int column) const { return columns[static_cast<std::size_t>(column)]; }
    // Not a number where a position could not be valued; Point says which,
    // and holds the cell's error estimate where one was asked for.
    double Cell(int row, int column) const { return cells[Index(row, column)].pnl; }
    const _pnl_point_t &Point(int row, int column) const { return cells[Index(row, column)]; }
    // False for a cancelled computation, whose cells are not all filled.
    bool Complete() const { return complete; }

private:
    std::size_t Index(int row, int column) const
    {
        return static_cast<std::size_t>(row) * columns.size() + static_cast<std::size_t>(column);
    }

    std::vector<double> moves;
    std::vector<double> underlyings;
    std::vector<_scenario_column_t> columns;
    std::vector<_pnl_point_t> cells;
    bool complete = true;
};

// Evenly spaced values from `from` to `to` by `step`, each from its index so
// no rounding builds up (-20, -15, ..., 20); `to` is included where a whole
// number of steps reaches it (to 1e-9 of a step). Empty for a step that is
// not above 0 or a `to` below `from`.
std::vector<double> EvenSteps(double from, double to, double step);

// The date columns: today, then `steps` evenly spaced days up to and
// including `horizonDays` (each to the tenth of a day), then expiry. Without
// steps or without a horizon above 0, today and expiry only.
std::vector<_scenario_column_t> DateColumns(double horizonDays, int steps);

// The volatility columns on one date: one per shift, in the order given.
std::vector<_scenario_column_t> VolatilityColumns(const std::vector<double> &shiftsPoints, double days = kToday);

// The table, its cells spread over `threads` threads (0: one per hardware
// thread; 1 on the calling thread alone), the same whatever their number.
// `progress` counts one evaluation per position and cell, and its cancelled
// flag stops the computation between cells.
CScenarioTable ComputeScenarioTable(const _scenario_request_t &request, int threads = 1,
                                    _pricing_progress_t *progress = nullptr);

#endif
