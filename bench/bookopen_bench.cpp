#include <benchmark/benchmark.h>

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtGlobal>

#include <algorithm>
#include <functional>
#include <random>
#include <time.h>

#include "benchapplication.h"
#include "portfoliodocument.h"
#include "portfolioelementwidget.h"
#include "portfoliofile.h"
#include "portfoliomenubar.h"
#include "portfoliomodel.h"
#include "portfoliorecompute.h"
#include "portfoliorowsview.h"
#include "velmoraadmin.h"

// A user's book opened in the real window: a generated file of 1 000 or
// 10 000 rows around a stock at 500, half of them American at 200 steps,
// opened as "velmora FILE" opens it. Reported, in milliseconds from the
// moment the file is asked for:
//   rows_ms       the file read and its rows in the model, not yet priced;
//   totals_ms     the rows and the book's totals on screen;
//   priced_ms     every row priced on the grid and the plot drawn (waited
//                 for only where the book is small enough, see below);
//   strike_ms     a row's strike stepped up in its own spin box until its
//                 line in the book shows the new price;
//   replot_ms     the same edit until the plot is drawn again (only once
//                 the book was priced);
//   longest_gap_ms the longest the event loop went without turning, from
//                 the open to the last figure: how long the window did not
//                 answer;
//   longest_busy_ms the most processor time the window's thread spent
//                 between two turns of its loop: the gap less the time the
//                 machine gave to other work (other programs, the pricing);
//   span_gap_ms   the same as longest_gap_ms while the span is stepped up once, which prices
//                 every row again;
//   save_ms, save_busy_ms  the File menu's Save of the book, edited, to its
//                 file: until it is written, and the longest busy stretch
//                 meanwhile;
//   open_ms, open_busy_ms  the File menu's Open of the file just saved, its
//                 dialog answered as soon as it shows: until the rows and
//                 totals are on screen again, and the longest busy stretch
//                 meanwhile, the dialog's own included;
//   peak_rss_mb   the process's peak resident memory.
// Run as: velmora_bench --benchmark_filter=WindowOpensBook

namespace {

constexpr double kStock = 500.0;
constexpr int kAmericanSteps = 200;
// The event loop is looked at this often; a gap well above it is time the
// window spent on something else.
constexpr int kTickMs = 2;
constexpr qint64 kGiveUpMs = 600000;

// Strikes from 400 to 600, 30 to 180 days, a few volatilities, calls and
// puts, long and short; every other row American.
QString WriteBook(const QTemporaryDir &folder, int rows)
{
    std::mt19937 rng(static_cast<unsigned>(rows));
    const double days[] = {30, 60, 90, 120, 180};
    const double vols[] = {20, 25, 30, 35};
    const int quantities[] = {-3, -2, -1, 1, 2, 3};
    _portfolio_file_t book;
    book.referencePrice = kStock;
    for (int r = 0; r < rows; ++r) {
        _argument_t args;
        args.callPut = static_cast<int>(rng() % 2);
        args.euroAmer = r % 2;
        args.underlying = kStock;
        args.strike = 400.0 + 5.0 * (rng() % 41);
        args.time = days[rng() % 5] / 365.0;
        args.rate = 0.025;
        args.divRate = 0.01;
        args.vol = vols[rng() % 4] / 100.0;
        args.steps = kAmericanSteps;
        args.targetPrice = 1.0;
        args.tolerance = 0.001;
        book.rows.push_back({args, quantities[rng() % 6]});
    }
    const QString path = folder.filePath(QStringLiteral("book.velmora"));
    QString message;
    SavePortfolioFile(path, book, message);
    return path;
}

// Turns the event loop until `done` holds, looking every few milliseconds,
// and keeps the longest time between two looks.
class LoopWatch {
public:
    qint64 RunUntil(const std::function<bool()> &done)
    {
        QEventLoop loop;
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        tick.setInterval(kTickMs);
        QElapsedTimer since;
        since.start();
        QElapsedTimer lastTurn;
        lastTurn.start();
        qint64 lastCpu = ThreadCpuNs();
        QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
            longestGap = std::max(longestGap, lastTurn.nsecsElapsed());
            lastTurn.restart();
            const qint64 cpu = ThreadCpuNs();
            longestBusy = std::max(longestBusy, cpu - lastCpu);
            lastCpu = cpu;
            if (done() || since.elapsed() > kGiveUpMs)
                loop.quit();
        });
        tick.start();
        if (!done())
            loop.exec();
        return since.elapsed();
    }

    double LongestGapMs() const { return longestGap / 1e6; }
    double LongestBusyMs() const { return longestBusy / 1e6; }

private:
    // The time the window's thread itself ran, apart from the time the
    // machine gave to other work.
    static qint64 ThreadCpuNs()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<qint64>(now.tv_sec) * 1000000000 + now.tv_nsec;
    }

    qint64 longestGap = 0;
    qint64 longestBusy = 0;
};

// Picks `path` in the next file dialog as soon as it shows, as a user who
// knows where the file is would.
void AnswerFileDialog(const QString &path)
{
    auto *poll = new QTimer;
    poll->setInterval(1);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, path] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible())
            return;
        dialog->selectFile(path);
        static_cast<QDialog *>(dialog)->accept();
        poll->deleteLater();
    });
    poll->start();
}

double PeakRssMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0.0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0.0;
}

void WindowOpensBook(benchmark::State &state)
{
    EnsureApplication();
    const int rows = static_cast<int>(state.range(0));
    const bool waitForAll = state.range(1) != 0;
    const QTemporaryDir folder;
    const QString path = WriteBook(folder, rows);
    for (auto _ : state) {
        VelmoraAdmin window;
        // As main makes it: the File menu watches every change of the book.
        auto *menuBar = new PortfolioMenuBar(&window);
        menuBar->SetFileDialogOptions(QFileDialog::DontUseNativeDialog);
        window.resize(1280, 720);
        window.show();
        LoopWatch settle;
        QElapsedTimer shown;
        shown.start();
        settle.RunUntil([&shown] { return shown.elapsed() > 300; });

        CPortfolioModel &model = window.Document().Model();
        auto *recompute = window.findChild<CPortfolioRecompute *>();
        auto *rowsView = window.findChild<PortfolioRowsView *>(QStringLiteral("portfolioRowsScrollArea"));
        LoopWatch watch;
        QElapsedTimer clock;
        // As "velmora FILE" does, once the loop runs.
        QTimer::singleShot(0, &window, [&] {
            clock.start();
            window.Document().OpenInBackground(path);
        });
        const auto totalsShown = [&] {
            return clock.isValid() && model.rowCount() == rows && model.TotalAtReference().priced;
        };
        watch.RunUntil([&] { return clock.isValid() && model.rowCount() == rows; });
        state.counters["rows_ms"] = clock.elapsed();
        watch.RunUntil(totalsShown);
        // One more turn, so that what the totals brought is painted.
        watch.RunUntil([] { return true; });
        state.counters["totals_ms"] = clock.elapsed();
        if (waitForAll) {
            watch.RunUntil([&] { return !recompute->Busy(); });
            state.counters["priced_ms"] = clock.elapsed();
        }

        // A strike a third of the way down the book, one step up.
        const int edited = rows / 3;
        auto *strike = rowsView->RowWidget(edited)->findChild<QDoubleSpinBox *>();
        const bool wasBusy = recompute->Busy();
        QElapsedTimer edit;
        edit.start();
        strike->stepUp();
        watch.RunUntil([&] { return model.ReferenceFits(edited); });
        watch.RunUntil([] { return true; });
        state.counters["strike_ms"] = edit.elapsed();
        if (!wasBusy) {
            watch.RunUntil([&] { return !recompute->Busy(); });
            state.counters["replot_ms"] = edit.elapsed();
        }
        // The span one step wider: every row is priced again around the
        // reference, the book greys meanwhile.
        auto *span = window.findChild<QDoubleSpinBox *>(QStringLiteral("priceSpanSpinBox"));
        LoopWatch spanWatch;
        QTimer::singleShot(0, span, [span] { span->stepUp(); });
        const double spanBefore = model.PriceSpan();
        spanWatch.RunUntil([&] { return model.PriceSpan() != spanBefore; });
        spanWatch.RunUntil([] { return true; });
        state.counters["span_gap_ms"] = spanWatch.LongestGapMs();

        // Saved to the file it came from, without a dialog.
        CPortfolioDocument &document = window.Document();
        LoopWatch saveWatch;
        QElapsedTimer saveClock;
        QTimer::singleShot(0, menuBar, [&] {
            saveClock.start();
            menuBar->findChild<QAction *>(QStringLiteral("saveAction"))->trigger();
        });
        saveWatch.RunUntil([&] { return saveClock.isValid() && !document.Saving(); });
        saveWatch.RunUntil([] { return true; });
        state.counters["save_ms"] = saveClock.elapsed();
        state.counters["save_busy_ms"] = saveWatch.LongestBusyMs();

        // Opened again; saved just now, so nothing is asked first.
        int replaced = 0;
        QObject::connect(&document, &CPortfolioDocument::Replaced, &window, [&replaced] { ++replaced; });
        LoopWatch openWatch;
        QElapsedTimer openClock;
        AnswerFileDialog(path);
        QTimer::singleShot(0, menuBar, [&] {
            openClock.start();
            menuBar->findChild<QAction *>(QStringLiteral("openAction"))->trigger();
        });
        openWatch.RunUntil([&] { return replaced > 0 && totalsShown(); });
        openWatch.RunUntil([] { return true; });
        state.counters["open_ms"] = openClock.elapsed();
        state.counters["open_busy_ms"] = openWatch.LongestBusyMs();
        state.counters["longest_gap_ms"] = watch.LongestGapMs();
        state.counters["longest_busy_ms"] = watch.LongestBusyMs();
        state.counters["peak_rss_mb"] = PeakRssMb();
        recompute->Stop();
    }
}

// rows, and whether to wait for every row's prices on the grid: a book of
// 10 000 takes its half minute of two cores, which goes on behind.
BENCHMARK(WindowOpensBook)
    ->ArgNames({"rows", "all"})
    ->Args({1000, 1})
    ->Args({10000, 0})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
