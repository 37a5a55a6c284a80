#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QString>
#include <QtGlobal>

#include <iostream>
#include <streambuf>
#include <vector>

#include "greekseries.h"
#include "portfolio.h"
#include "portfolioelementwidget.h"
#include "velmoraadmin.h"

// What the user waits for after each portfolio edit, measured on the real
// window the way its controls reach it (a row's slots, the combo box, the
// "AddToPortfolio" button), next to a full recomputation of the same rows,
// which is what every edit used to cost. One run gives the ratios:
//   PortfolioFullRecomputation/steps/rows  against
//   WindowRowEdit, WindowQuantityEdit, WindowGreekChange, WindowAddRow
// at the same steps and rows.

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
// The row that edits change: one in the middle of the list.
constexpr int kEditedRow = 4;

QtMessageHandler qtMessages = nullptr;

// The offscreen platform complains about every window it shows; nothing
// else is dropped.
void QuietOffscreenPlatform(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (qtMessages != nullptr && !message.contains(QLatin1String("propagateSizeHints")))
        qtMessages(type, context, message);
}

// The window needs an application object; without a display the offscreen
// platform draws into memory.
bool EnsureApplication()
{
    static int argc = 1;
    static char name[] = "velmora_bench";
    static char *argv[] = {name, nullptr};
    if (QCoreApplication::instance() != nullptr)
        return true;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qtMessages = qInstallMessageHandler(QuietOffscreenPlatform);
    // Lives until the process ends, like the windows of a run of the program.
    new QApplication(argc, argv);
    return true;
}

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

    void AddRow() { Child<QPushButton>(window, "addToPortfolioButton")->click(); }

    int RowCount() const { return Child<QLayout>(window, "portfolioRowsLayout")->count(); }

    PortfolioElementWidget *Row(int row) const
    {
        QLayout *rows = Child<QLayout>(window, "portfolioRowsLayout");
        return static_cast<PortfolioElementWidget *>(rows->itemAt(row)->widget());
    }

    // The last row leaves through its own "X" and is deleted at once.
    void RemoveLastRow()
    {
        const MutedStdout muted;
        Row(RowCount() - 1)->RemoveButtonClicked();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::vector<_argument_t> RowArguments() const
    {
        std::vector<_argument_t> args;
        for (int r = 0; r < RowCount(); ++r)
            args.push_back(Row(r)->element->args);
        return args;
    }

    QComboBox *FirstGreek() const { return Child<QComboBox>(window, "plot1GreekComboBox"); }

private:
    // Made before the window, which needs it.
    const bool applicationReady = EnsureApplication();
    VelmoraAdmin window;
};

int Steps(const benchmark::State &state) { return static_cast<int>(state.range(0)); }
int Rows(const benchmark::State &state) { return static_cast<int>(state.range(1)); }
int EditedRow(const benchmark::State &state) { return Rows(state) > kEditedRow ? kEditedRow : 0; }

// Every row at every grid price, as a portfolio that has never made a
// series computes it.
void PortfolioFullRecomputation(benchmark::State &state)
{
    const std::vector<_argument_t> args = PortfolioWindow(Steps(state), Rows(state)).RowArguments();
    for (auto _ : state) {
        CPortfolio portfolio;
        for (const _argument_t &row : args)
            portfolio.AddElement(row);
        benchmark::DoNotOptimize(portfolio.CreateGreeksSeries(kPortfolioGridFrom, kPortfolioGridTo,
                                                              kPortfolioGridCount));
    }
}

// One step of a row's strike arrow, up and down in turn.
void WindowRowEdit(benchmark::State &state)
{
    PortfolioWindow window(Steps(state), Rows(state));
    PortfolioElementWidget *row = window.Row(EditedRow(state));
    const double strike = row->element->args.strike;
    bool up = false;
    for (auto _ : state) {
        up = !up;
        row->StrikeValueChanged(up ? strike + 0.1 : strike);
    }
}

void WindowQuantityEdit(benchmark::State &state)
{
    PortfolioWindow window(Steps(state), Rows(state));
    PortfolioElementWidget *row = window.Row(EditedRow(state));
    bool up = false;
    for (auto _ : state) {
        up = !up;
        row->QuantityValueChanged(up ? 2 : 1);
    }
}

// The first curve switches between "Price" and "Gamma".
void WindowGreekChange(benchmark::State &state)
{
    PortfolioWindow window(Steps(state), Rows(state));
    QComboBox *greek = window.FirstGreek();
    for (auto _ : state)
        greek->setCurrentIndex(greek->currentIndex() == 0 ? 2 : 0);
}

// "AddToPortfolio" with the inputs of the rows' first option; the row is
// taken out again outside the timing.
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

void Configurations(benchmark::internal::Benchmark *benchmark)
{
    // The user waits for the wall clock; the threads' time is not the main
    // thread's.
    benchmark->ArgNames({"steps", "rows"})->Unit(benchmark::kMillisecond)->UseRealTime();
    for (int steps : {20, 1000}) {
        for (int rows : {1, kMaxRows})
            benchmark->Args({steps, rows});
    }
}

BENCHMARK(PortfolioFullRecomputation)->Apply(Configurations);
BENCHMARK(WindowRowEdit)->Apply(Configurations);
BENCHMARK(WindowQuantityEdit)->Apply(Configurations);
BENCHMARK(WindowGreekChange)->Apply(Configurations);
BENCHMARK(WindowAddRow)->Apply(Configurations);

} // namespace
