#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QEventLoop>
#include <QPushButton>
#include <QSpinBox>
#include <QString>
#include <QtGlobal>

#include <iostream>
#include <streambuf>
#include <utility>
#include <vector>

#include "benchapplication.h"
#include "greekseries.h"
#include "portfolio.h"
#include "portfolioelementwidget.h"
#include "portfoliomodel.h"
#include "portfoliorecompute.h"
#include "portfoliorowsview.h"
#include "rowpricing.h"
#include "velmoraadmin.h"

// What a portfolio edit costs, next to a full recomputation of the same
// rows, which is what every edit used to cost. Twice: on the portfolio
// alone (a row's strike, a quantity, an added row, then a new series; the
// reference price, which moves the grid; the horizon of the value line), and
// on the real window the way its controls reach it (a row's slots, the
// combo box, the "AddToPortfolio" button), where the prices come in off the
// GUI thread and the two curves are drawn as well. One run gives the ratios:
//   PortfolioFullRecomputation/steps/rows  against
//   Portfolio{RowEdit,QuantityEdit,AddRow,ReferenceChange,HorizonChange} and
//   Window{RowEdit,QuantityEdit,GreekChange,AddRow} at the same steps and rows.

namespace {

// The rows of the portfolio: American options at the window's S, time and
// rates, with their own strikes and volatilities, calls and puts.
struct RowOption {
    bool put;
    double strike;
    double volPercent;
};

constexpr RowOption kRowOptions[] = {
    {false, 90.0, 20.0},  {true, 95.0, 25.0},  {false, 100.0, 30.0}, {true, 105.0, 35.0}, {false, 110.0, 40.0},
    {true, 115.0, 45.0},  {false, 95.0, 22.5}, {true, 100.0, 27.5},  {false, 105.0, 32.5}, {true, 110.0, 37.5},
};
constexpr int kMaxRows = sizeof kRowOptions / sizeof kRowOptions[0];

// Swallows the removal trace while rows are taken out between iterations.
class MutedStdout {
public:
    MutedStdout() : saved(std::cout.rdbuf(&sink)) {}
    ~MutedStdout() { std::cout.rdbuf(saved); }

private:
    struct Sink : std::streambuf {
        int overflow(int c) override { return c; }
    } sink;
    std::streambuf *saved;
};

// A row's record as the window makes it from its inputs: S 100, 60 days,
// r 2.5 %, q 1 %, the market price 1.0 and the search tolerance 0.001.
_argument_t RowArguments(int steps, const RowOption &option)
{
    _argument_t args;
    args.callPut = option.put ? 1 : 0;
    args.euroAmer = 1;
    args.underlying = 100.0;
    args.strike = option.strike;
    args.time = 60 / 365.0;
    args.rate = 2.5 / 100.0;
    args.divRate = 1.0 / 100.0;
    args.vol = option.volPercent / 100.0;
    args.steps = steps;
    args.targetPrice = 1.0;
    args.tolerance = 0.001;
    return args;
}

std::vector<_portfolio_element_t *> AddRows(CPortfolio &portfolio, int steps, int rows)
{
    std::vector<_portfolio_element_t *> added;
    for (int r = 0; r < rows; ++r)
        added.push_back(portfolio.AddElement(RowArguments(steps, kRowOptions[r])));
    return added;
}

std::vector<std::pair<double, _greeks_t> > Sweep(CPortfolio &portfolio)
{
    return portfolio.CreateGreeksSeries(kPortfolioGrid.from, kPortfolioGrid.to, kPortfolioGrid.count);
}

template <typename Widget>
Widget *Child(const VelmoraAdmin &window, const char *name)
{
    return window.findChild<Widget *>(QLatin1String(name));
}

void EnterRowOption(VelmoraAdmin &window, const RowOption &option)
{
    Child<QPushButton>(window, option.put ? "putButton" : "callButton")->click();
    Child<QDoubleSpinBox>(window, "strikeSpinBox")->setValue(option.strike);
    Child<QDoubleSpinBox>(window, "volSpinBox")->setValue(option.volPercent);
}

// The window, shown, with `rows` American rows at `steps` steps added
// through its own button.
class PortfolioWindow {
public:
    PortfolioWindow(int steps, int rows)
    {
        window.show();
        Child<QPushButton>(window, "amerButton")->click();
        Child<QSpinBox>(window, "stepsSpinBox")->setValue(steps);
        for (int r = 0; r < rows; ++r) {
            EnterRowOption(window, kRowOptions[r]);
            AddRow();
        }
    }

    void AddRow()
    {
        Child<QPushButton>(window, "addToPortfolioButton")->click();
        Drawn();
    }

    // Runs the event loop until the prices of the last change are in and
    // drawn, as the user waits for them.
    void Drawn()
    {
        CPortfolioRecompute *recompute = window.findChild<CPortfolioRecompute *>();
        if (!recompute->Busy())
            return;
        QEventLoop loop;
        QObject::connect(recompute, &CPortfolioRecompute::Finished, &loop, &QEventLoop::quit);
        loop.exec();
    }

    // The rows' view makes widgets for the rows on screen only; a row is
    // scrolled into view before its widget is used.
    int RowCount() const { return Child<PortfolioRowsView>(window, "portfolioRowsScrollArea")->RowCount(); }

    PortfolioElementWidget *Row(int row) const
    {
        return Child<PortfolioRowsView>(window, "portfolioRowsScrollArea")->RowWidget(row);
    }

    // The last row leaves through its own "X" and is deleted at once.
    void RemoveLastRow()
    {
        const MutedStdout muted;
        Row(RowCount() - 1)->RemoveButtonClicked();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Drawn();
    }

    QComboBox *FirstGreek() const { return Child<QComboBox>(window, "plot1GreekComboBox"); }

private:
    // Made before the window, which needs it.
    const bool applicationReady = EnsureApplication();
    VelmoraAdmin window;
};

int Steps(const benchmark::State &state) { return static_cast<int>(state.range(0)); }
int Rows(const benchmark::State &state) { return static_cast<int>(state.range(1)); }

// A row's evaluations cost more or less with its option, so the edits go
// round the rows: edit k changes row k % rows, up in one round and back in
// the next.
struct RowEdit {
    int row;
    bool up;
};

RowEdit NthEdit(long k, int rows)
{
    return RowEdit{static_cast<int>(k % rows), (k / rows) % 2 == 0};
}

// Every row at every grid price, as a portfolio that has never made a
// series computes it.
void PortfolioFullRecomputation(benchmark::State &state)
{
    for (auto _ : state) {
        CPortfolio portfolio;
        AddRows(portfolio, Steps(state), Rows(state));
        benchmark::DoNotOptimize(Sweep(portfolio));
    }
}

// What the window's recomputation does off the GUI thread: the stale rows
// priced, the results back, the series summed.
const CPortfolioModel::Series &Recompute(CPortfolioModel &model)
{
    model.ApplyResults(PriceSnapshot(model.Snapshot(), 0));
    return model.UpdateSeries();
}

// The reference price moves by one and back, and the grid with it: every
// row is priced again on the new grid and at the new reference.
void PortfolioReferenceChange(benchmark::State &state)
{
    CPortfolio portfolio;
    AddRows(portfolio, Steps(state), Rows(state));
    CPortfolioModel &model = portfolio.Model();
    Recompute(model);
    long k = 0;
    for (auto _ : state) {
        model.SetPriceRange(k++ % 2 == 0 ? 101.0 : 100.0, kDefaultPriceSpan);
        benchmark::DoNotOptimize(Recompute(model));
    }
}

// The horizon of the value line moves between 10 and 20 days: every row's
// price only, with its time shortened, at every grid price.
void PortfolioHorizonChange(benchmark::State &state)
{
    CPortfolio portfolio;
    AddRows(portfolio, Steps(state), Rows(state));
    CPortfolioModel &model = portfolio.Model();
    model.SetHorizon(20.0);
    Recompute(model);
    long k = 0;
    for (auto _ : state) {
        model.SetHorizon(k++ % 2 == 0 ? 10.0 : 20.0);
        benchmark::DoNotOptimize(Recompute(model));
    }
}

void PortfolioRowEdit(benchmark::State &state)
{
    CPortfolio portfolio;
    const std::vector<_portfolio_element_t *> rows = AddRows(portfolio, Steps(state), Rows(state));
    Sweep(portfolio);
    long k = 0;
    for (auto _ : state) {
        const RowEdit edit = NthEdit(k++, Rows(state));
        const double strike = kRowOptions[edit.row].strike;
        rows[edit.row]->SetStrike(edit.up ? strike + 0.1 : strike);
        benchmark::DoNotOptimize(Sweep(portfolio));
    }
}

void PortfolioQuantityEdit(benchmark::State &state)
{
    CPortfolio portfolio;
    const std::vector<_portfolio_element_t *> rows = AddRows(portfolio, Steps(state), Rows(state));
    Sweep(portfolio);
    long k = 0;
    for (auto _ : state) {
        const RowEdit edit = NthEdit(k++, Rows(state));
        rows[edit.row]->SetQuantity(edit.up ? 2 : 1);
        benchmark::DoNotOptimize(Sweep(portfolio));
    }
}

// One more row of the rows' first option; it is taken out again outside the
// timing.
void PortfolioAddRow(benchmark::State &state)
{
    CPortfolio portfolio;
    AddRows(portfolio, Steps(state), Rows(state));
    Sweep(portfolio);
    for (auto _ : state) {
        _portfolio_element_t *added = portfolio.AddElement(RowArguments(Steps(state), kRowOptions[0]));
        benchmark::DoNotOptimize(Sweep(portfolio));
        state.PauseTiming();
        {
            const MutedStdout muted;
            portfolio.RemoveElement(added);
        }
        delete added;
        Sweep(portfolio);
        state.ResumeTiming();
    }
}

// One step of a row's strike arrow, up or back down.
void WindowRowEdit(benchmark::State &state)
{
    PortfolioWindow window(Steps(state), Rows(state));
    long k = 0;
    for (auto _ : state) {
        const RowEdit edit = NthEdit(k++, Rows(state));
        const double strike = kRowOptions[edit.row].strike;
        window.Row(edit.row)->StrikeValueChanged(edit.up ? strike + 0.1 : strike);
        window.Drawn();
    }
}

void WindowQuantityEdit(benchmark::State &state)
{
    PortfolioWindow window(Steps(state), Rows(state));
    long k = 0;
    for (auto _ : state) {
        const RowEdit edit = NthEdit(k++, Rows(state));
        window.Row(edit.row)->QuantityValueChanged(edit.up ? 2 : 1);
        window.Drawn();
    }
}

// The first curve switches between "Price" and "Gamma".
void WindowGreekChange(benchmark::State &state)
{
    PortfolioWindow window(Steps(state), Rows(state));
    QComboBox *greek = window.FirstGreek();
    for (auto _ : state) {
        greek->setCurrentIndex(greek->currentIndex() == 0 ? 2 : 0);
        window.Drawn();
    }
}

// "AddToPortfolio" with the inputs of the last row added; the row is taken
// out again outside the timing.
void WindowAddRow(benchmark::State &state)
{
    PortfolioWindow window(Steps(state), Rows(state));
    for (auto _ : state) {
        window.AddRow();
        state.PauseTiming();
        window.RemoveLastRow();
        state.ResumeTiming();
    }
}

// Auto rows (steps 0, the exercise-boundary engine) against rows at 1000
// steps: every row priced on a new grid and at a new reference, its value
// at a horizon of 20 days on that grid, and the book summed, as a move of
// the reference price asks for.
void PortfolioEverythingAtOnce(benchmark::State &state)
{
    CPortfolio portfolio;
    AddRows(portfolio, Steps(state), Rows(state));
    CPortfolioModel &model = portfolio.Model();
    model.SetHorizon(20.0);
    Recompute(model);
    long k = 0;
    for (auto _ : state) {
        model.SetPriceRange(k++ % 2 == 0 ? 101.0 : 100.0, kDefaultPriceSpan);
        benchmark::DoNotOptimize(Recompute(model));
    }
}
BENCHMARK(PortfolioEverythingAtOnce)
    ->ArgNames({"steps", "rows"})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Args({0, kMaxRows})
    ->Args({1000, kMaxRows});

void Configurations(benchmark::internal::Benchmark *benchmark)
{
    // The user waits for the wall clock; the CPU column adds up every
    // thread's time, the sweep's helpers included.
    benchmark->ArgNames({"steps", "rows"})->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
    for (int steps : {20, 1000}) {
        for (int rows : {1, kMaxRows})
            benchmark->Args({steps, rows});
    }
}

BENCHMARK(PortfolioFullRecomputation)->Apply(Configurations);
BENCHMARK(PortfolioRowEdit)->Apply(Configurations);
BENCHMARK(PortfolioQuantityEdit)->Apply(Configurations);
BENCHMARK(PortfolioAddRow)->Apply(Configurations);
BENCHMARK(PortfolioReferenceChange)->Apply(Configurations);
BENCHMARK(PortfolioHorizonChange)->Apply(Configurations);
BENCHMARK(WindowRowEdit)->Apply(Configurations);
BENCHMARK(WindowQuantityEdit)->Apply(Configurations);
BENCHMARK(WindowGreekChange)->Apply(Configurations);
BENCHMARK(WindowAddRow)->Apply(Configurations);

} // namespace
