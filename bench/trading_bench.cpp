#include <benchmark/benchmark.h>

#include <vector>

#include "profitloss.h"
#include "scenarios.h"

// What a trader's questions of a book cost as the book and the tables grow:
// a scenario table, a P&L curve with its breakevens, and the exact
// breakevens at expiry. Each reports its cost per position and cell
// (Complexity, with N = positions x cells), which stays flat when the cost
// grows linearly:
//   ScenarioTable/positions/moves   a table of dates, six columns
//   PnlCurveAndBreakevens/positions today on the portfolio's 100 prices
//   ExpiryBreakevens/positions      at expiry, no evaluations
//   AmericanBreakevens/positions/steps
//                                   today's breakevens of an American book,
//                                   at 200 steps and Auto (0): the marks
//                                   under the plot, found off the GUI thread

namespace {

// European calls and puts at strikes around 100 and a few expiries, each
// bought or sold at a price near its value, so the book breaks even inside
// the grid.
std::vector<_position_t> Book(int count, int euroAmer = 0, int steps = 50)
{
    std::vector<_position_t> positions(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        _position_t &position = positions[static_cast<std::size_t>(i)];
        position.args.callPut = i % 2;
        position.args.underlying = 100.0;
        position.args.strike = 80.0 + (i * 7) % 41;
        position.args.time = (30.0 + 30.0 * (i % 4)) / 365.0;
        position.args.rate = 0.02;
        position.args.vol = 0.2 + 0.05 * (i % 3);
        position.args.euroAmer = euroAmer;
        position.args.steps = steps;
        position.quantity = (i % 3 == 0) ? -1 : 1;
        position.entryPrice = 3.0;
    }
    return positions;
}

void ScenarioTable(benchmark::State &state)
{
    _scenario_request_t request;
    request.positions = Book(static_cast<int>(state.range(0)));
    request.reference = 100.0;
    request.movesPercent = EvenSteps(-20.0, 20.0, 40.0 / (static_cast<double>(state.range(1)) - 1.0));
    request.columns = DateColumns(30.0, 4);
    for (auto _ : state)
        benchmark::DoNotOptimize(ComputeScenarioTable(request, 1));
    state.SetComplexityN(state.range(0) * static_cast<long>(request.movesPercent.size() * request.columns.size()));
}
BENCHMARK(ScenarioTable)
    ->ArgsProduct({{100, 1000, 10000}, {9, 41}})
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

void PnlCurveAndBreakevens(benchmark::State &state)
{
    const std::vector<_position_t> book = Book(static_cast<int>(state.range(0)));
    const _price_grid_t grid = GridAround(100.0, 1.2);
    for (auto _ : state) {
        const _pnl_curve_t curve = PnlCurve(book, grid, kToday);
        benchmark::DoNotOptimize(Breakevens(book, curve));
    }
    state.SetComplexityN(state.range(0) * grid.count);
}
BENCHMARK(PnlCurveAndBreakevens)->Arg(100)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

void ExpiryBreakevens(benchmark::State &state)
{
    const std::vector<_position_t> book = Book(static_cast<int>(state.range(0)));
    _pnl_curve_t curve = PnlCurve(book, GridAround(100.0, 1.2), kAtExpiry);
    for (auto _ : state)
        benchmark::DoNotOptimize(Breakevens(book, curve));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(ExpiryBreakevens)->Arg(1000)->Arg(10000)->Arg(100000)->Complexity(benchmark::oNLogN);

// The search brackets each breakeven with the whole book's P&L, so its cost
// is the evaluations per breakeven times the positions.
void AmericanBreakevens(benchmark::State &state)
{
    std::vector<_position_t> book = Book(static_cast<int>(state.range(0)), 1, static_cast<int>(state.range(1)));
    const _price_grid_t grid = GridAround(100.0, 1.2);
    // The first position, sold, re-entered so that the book breaks even a
    // between grid prices, a quarter of the way up the grid.
    const double middle = grid.PriceAt(grid.count / 4) + 0.5 * grid.Step();
    book[0].entryPrice += PositionsPnl(book, middle, kToday).pnl / book[0].quantity;
    const _pnl_curve_t curve = PnlCurve(book, grid, kToday, nullptr, false, 0);
    std::size_t found = 0;
    for (auto _ : state) {
        const std::vector<double> breakevens = Breakevens(book, curve);
        found = breakevens.size();
        benchmark::DoNotOptimize(breakevens.data());
    }
    state.counters["breakevens"] = static_cast<double>(found);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(AmericanBreakevens)
    ->ArgsProduct({{10, 100, 1000}, {200, 0}})
    ->ArgNames({"positions", "steps"})
    ->Unit(benchmark::kMillisecond);

} // namespace
