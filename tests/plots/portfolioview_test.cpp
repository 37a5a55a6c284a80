// The portfolio view of the real window: the grid around the reference price
// and span, the book at the reference price, the value at a horizon, and the
// recomputation off the GUI thread, with QuantLib's values as the reference
// where the engine's own would only restate the code.
#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <qwt_plot.h>
#include <qwt_plot_curve.h>

#include "plotcurves.h"
#include "portfolio.h"
#include "portfolioelement.h"
#include "portfolioelementwidget.h"
#include "portfoliorecompute.h"
#include "pricegrid.h"
#include "quantlibreference.h"
#include "resultdisplay.h"
#include "testoptions.h"
#include "velmoraadmin.h"
#include "windowdriver.h"

namespace {

using Series = std::vector<std::pair<double, _greeks_t> >;

bool SameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// An option entered in the calculator as a user types it, in days and
// percent, and added as a row with its quantity.
struct Entered {
    int callPut;
    int euroAmer;
    double underlying;
    double strike;
    double days;
    double ratePercent;
    double divRatePercent;
    double volPercent;
    int steps;
    int quantity;
};

void AddRow(const WindowDriver &driver, const Entered &option)
{
    driver.Click(option.callPut == kCall ? "callButton" : "putButton");
    driver.Click(option.euroAmer == kEuropean ? "euroButton" : "amerButton");
    driver.DoubleInput("underlyingSpinBox")->setValue(option.underlying);
    driver.DoubleInput("strikeSpinBox")->setValue(option.strike);
    driver.DoubleInput("timeSpinBox")->setValue(option.days);
    driver.DoubleInput("rateSpinBox")->setValue(option.ratePercent);
    driver.DoubleInput("divRateSpinBox")->setValue(option.divRatePercent);
    driver.DoubleInput("volSpinBox")->setValue(option.volPercent);
    driver.IntInput("stepsSpinBox")->setValue(option.steps);
    driver.Click("addToPortfolioButton");
    const int row = driver.RowCount() - 1;
    static_cast<QSpinBox *>(driver.RowControl(row, WindowDriver::kQuantityColumn))->setValue(option.quantity);
}

// The rows of the window as a portfolio of their own, priced in full on the
// grid `grid`, as no earlier series could have helped with.
Series FullRecompute(const WindowDriver &driver, const _price_grid_t &grid)
{
    CPortfolio fresh;
    for (int row = 0; row < driver.RowCount(); ++row) {
        const _portfolio_element_t &element = *driver.Row(row)->element;
        fresh.AddElement(element.args)->SetQuantity(element.quantity);
    }
    return fresh.CreateGreeksSeries(grid.from, grid.to, grid.count);
}

QAbstractItemModel *Book(const WindowDriver &driver)
{
    return driver.Named<QTableView>("bookTable")->model();
}

QString BookText(const WindowDriver &driver, int line, int column)
{
    QAbstractItemModel *book = Book(driver);
    return book->data(book->index(line, column)).toString();
}

double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + now.tv_nsec * 1e-9;
}

const char *const kBookColumns[] = {"Value", "Delta", "Gamma", "Theta", "Rho", "Vega"};
// The results the calculator shows, to their fourth decimal, and QuantLib's
// own rounding.
constexpr double kShownTolerance = 5e-5 + 1e-9;
// Between a figure and its estimated error.
const QString kPlusMinus = QString::fromUtf8(" ± ");

}  // namespace

class PortfolioViewTest : public QObject {
    Q_OBJECT
private slots:
    void gridFollowsTheReferencePriceAndSpan_data();
    void gridFollowsTheReferencePriceAndSpan();
    void bookIsTheSeriesAtTheReferenceAndQuantLibs();
    void americanBookFiguresSayHowFarTheyHold();
    void horizonLineIsQuantLibsBookWithShortenedTimes_data();
    void horizonLineIsQuantLibsBookWithShortenedTimes();
    void anEditDuringARecomputeShowsOnlyTheNewerResult();
    void eventLoopAnswersDuringARecompute();
};

void PortfolioViewTest::gridFollowsTheReferencePriceAndSpan_data()
{
    QTest::addColumn<double>("underlying");  // the calculator's S, with which the row is added
    QTest::addColumn<double>("reference");   // typed as the reference price; 0 leaves it following S
    QTest::addColumn<double>("span");
    QTest::addColumn<double>("centre");      // the price the grid must be centred on
    //                                          S       typed   span   centre
    QTest::newRow("S 100, default span") << 100.0 << 0.0 << 1.2 << 100.0;
    QTest::newRow("S 500 followed") << 500.0 << 0.0 << 1.2 << 500.0;
    QTest::newRow("reference typed, S left") << 500.0 << 480.5 << 1.2 << 480.5;
    QTest::newRow("span widened") << 500.0 << 0.0 << 2.0 << 500.0;
    QTest::newRow("span narrowed") << 500.0 << 0.0 << 1.05 << 500.0;
}

// One call at S, X 500, 90 days, r 3 %, v 25 %: its curves lie over the grid
// around the reference price by the span, equal a full recompute there bit
// for bit, and a price curve over the option's own prices is no flat line.
// Each change of the range prices every row once.
void PortfolioViewTest::gridFollowsTheReferencePriceAndSpan()
{
    QFETCH(double, underlying);
    QFETCH(double, reference);
    QFETCH(double, span);
    QFETCH(double, centre);
    VelmoraAdmin window;
    const WindowDriver driver(window);
    const CPortfolioRecompute *recompute = window.findChild<CPortfolioRecompute *>();
    AddRow(driver, {kCall, kEuropean, underlying, 500.0, 90.0, 3.0, 0.0, 25.0, 20, 1});
    AddRow(driver, {kPut, kAmerican, underlying, 450.0, 60.0, 3.0, 1.0, 30.0, 8, -2});
    QVERIFY(driver.WaitForPlot());
    if (reference != 0.0) {
        driver.DoubleInput("referencePriceSpinBox")->setValue(reference);
        QVERIFY(!driver.Named<QCheckBox>("followUnderlyingCheckBox")->isChecked());
        QCOMPARE(recompute->Total(), 2 * 101);
    }
    driver.DoubleInput("priceSpanSpinBox")->setValue(span);
    QVERIFY(driver.WaitForPlot());

    const _price_grid_t grid = GridAround(centre, span);
    if (centre == 100.0 && span == 1.2)
        QVERIFY(grid.SameAs(kPortfolioGrid));
    const Series expected = FullRecompute(driver, grid);
    QCOMPARE(int(expected.size()), 100);
    const QVector<QPointF> price = SamplesIn(window, 0);
    const QVector<QPointF> delta = SamplesIn(window, 1);
    QCOMPARE(price.size(), 100);
    QCOMPARE(delta.size(), 100);
    for (int i = 0; i < 100; ++i) {
        QVERIFY2(SameBits(price[i].x(), grid.PriceAt(i)), qPrintable(QString::number(i)));
        QVERIFY2(SameBits(price[i].y(), expected[i].second.price), qPrintable(QString::number(i)));
        QVERIFY2(SameBits(delta[i].y(), expected[i].second.delta), qPrintable(QString::number(i)));
    }
    QVERIFY(price.last().y() - price.first().y() > 1.0);

    // A change of the range prices every row once, a change of S that the
    // range does not follow none.
    driver.DoubleInput("priceSpanSpinBox")->stepUp();
    QCOMPARE(recompute->Total(), 2 * 101);
    QVERIFY(driver.WaitForPlot());
    if (reference != 0.0) {
        driver.DoubleInput("underlyingSpinBox")->setValue(underlying + 1.0);
        QVERIFY(!recompute->Busy());
    }
}

// Three European rows and the book at a reference price of their own: each
// row's line is QuantLib's values times its quantity, the totals line is the
// portfolio's series at the reference price, figures of a row edited and not
// yet priced again are grey, and a row that cannot be priced says why.
void PortfolioViewTest::bookIsTheSeriesAtTheReferenceAndQuantLibs()
{
    const Entered rows[] = {
        //  C/P     E/A        S      X      days  r%   q%   v%    steps qty
        {kCall, kEuropean, 100.0, 105.0, 90.0, 3.0, 1.0, 25.0, 20, 2},
        {kPut, kEuropean, 100.0, 95.0, 30.0, 2.0, 0.0, 35.0, 20, -3},
        {kCall, kEuropean, 100.0, 100.0, 60.0, 4.0, 2.0, 20.0, 20, 1},
    };
    const double reference = 102.5;
    VelmoraAdmin window;
    const WindowDriver driver(window);
    for (const Entered &row : rows)
        AddRow(driver, row);
    driver.DoubleInput("referencePriceSpinBox")->setValue(reference);
    QVERIFY(driver.WaitForPlot());

    QAbstractItemModel *book = Book(driver);
    QCOMPARE(book->rowCount(), 4);
    QCOMPARE(book->headerData(0, Qt::Vertical).toString(), QString("Total"));
    for (int column = 0; column < 6; ++column)
        QCOMPARE(book->headerData(column, Qt::Horizontal).toString(), QString(kBookColumns[column]));
    for (int row = 0; row < 3; ++row) {
        _argument_t args = driver.Row(row)->element->args;
        args.underlying = reference;
        const ReferenceGreeks ql = QuantLibEuropean(args);
        const double expected[] = {ql.price, ql.delta, ql.gamma, ql.theta, ql.rho, ql.vega};
        for (int column = 0; column < 6; ++column) {
            const QString text = BookText(driver, row + 1, column);
            QVERIFY2(std::fabs(text.toDouble() - rows[row].quantity * expected[column]) <= kShownTolerance &&
                         text.contains(QRegularExpression("^-?\\d+\\.\\d{4}$")),
                     qPrintable(QString("row %1 %2: %3, QuantLib %4")
                                    .arg(row + 1)
                                    .arg(kBookColumns[column], text)
                                    .arg(rows[row].quantity * expected[column], 0, 'f', 6)));
        }
    }
    // The series on a grid of the reference price alone.
    const Series atReference = FullRecompute(driver, _price_grid_t{reference, reference + 1.0, 1});
    QCOMPARE(int(atReference.size()), 1);
    const _greeks_t &total = atReference.front().second;
    const double totals[] = {total.price, total.delta, total.gamma, total.theta, total.rho, total.vega};
    for (int column = 0; column < 6; ++column)
        QCOMPARE(BookText(driver, 0, column), FormatValue(totals[column], 4));

    // Edited, the row's figures and the totals are grey until priced again.
    static_cast<QDoubleSpinBox *>(driver.RowControl(1, WindowDriver::kStrikeColumn))->stepUp();
    QCOMPARE(book->data(book->index(2, 0), Qt::ForegroundRole).value<QColor>(), QColor(Qt::gray));
    QCOMPARE(book->data(book->index(0, 0), Qt::ForegroundRole).value<QColor>(), QColor(Qt::gray));
    QCOMPARE(book->data(book->index(1, 0), Qt::ForegroundRole), QVariant());
    QVERIFY(driver.WaitForPlot());
    QCOMPARE(book->data(book->index(2, 0), Qt::ForegroundRole), QVariant());

    static_cast<QDoubleSpinBox *>(driver.RowControl(2, WindowDriver::kVolColumn))->setValue(0.0);
    QVERIFY(driver.WaitForPlot());
    QCOMPARE(BookText(driver, 3, 0), QString("volatility must be above 0 and not too large"));
    QCOMPARE(BookText(driver, 3, 1), QString());
    QCOMPARE(driver.Named<QTableView>("bookTable")->columnSpan(3, 0), 8);
    QCOMPARE(BookText(driver, 0, 0), QString("no total: row 3 cannot be priced"));
}

// An American row at the default 20 steps beside a European one: each of
// the American row's figures carries its estimated error, which covers the
// distance to QuantLib's high-precision value, as the calculator shows it;
// the European row's are exact and bare; the totals carry the sum of the
// rows' estimates. Only the cells with an estimate explain it.
void PortfolioViewTest::americanBookFiguresSayHowFarTheyHold()
{
    const Entered rows[] = {
        //  C/P     E/A        S      X      days  r%   q%   v%    steps qty
        {kPut, kAmerican, 100.0, 110.0, 60.0, 2.5, 1.0, 30.0, 20, -2},
        {kCall, kEuropean, 100.0, 105.0, 90.0, 3.0, 1.0, 25.0, 20, 1},
    };
    VelmoraAdmin window;
    const WindowDriver driver(window);
    for (const Entered &row : rows)
        AddRow(driver, row);
    QVERIFY(driver.WaitForPlot());
    QAbstractItemModel *book = Book(driver);
    const double reference = driver.DoubleInput("referencePriceSpinBox")->value();

    _argument_t american = driver.Row(0)->element->args;
    american.underlying = reference;
    const ReferenceGreeks truth = QuantLibAmericanHighPrecision(american);
    const double expected[] = {truth.price, truth.delta, truth.gamma, truth.theta, truth.rho, truth.vega};
    double estimates[6] = {};
    // The figure in the cell, its estimate in the tooltip, so that every
    // column fits beside the rows.
    const auto tipped = [book](int line, int column) {
        const QString tip = book->data(book->index(line, column), Qt::ToolTipRole).toString();
        return tip.section(kPlusMinus, 1).section('\n', 0, 0);
    };
    for (int column = 0; column < 6; ++column) {
        const QStringList parts = {BookText(driver, 1, column), tipped(1, column)};
        QVERIFY(!parts[0].contains(kPlusMinus.trimmed()));
        QVERIFY(!parts[1].isEmpty());
        estimates[column] = parts[1].toDouble();
        const double shown = parts[0].toDouble();
        const double wanted = rows[0].quantity * expected[column];
        QVERIFY2(std::fabs(shown - wanted) <= estimates[column] + kShownTolerance,
                 qPrintable(QString("%1: %2, QuantLib %3").arg(kBookColumns[column], BookText(driver, 1, column))
                                .arg(wanted, 0, 'f', 6)));
        QVERIFY(book->data(book->index(1, column), Qt::ToolTipRole).toString().contains(kPlusMinus.trimmed()));
        QVERIFY(!BookText(driver, 2, column).contains(kPlusMinus.trimmed()));
        QVERIFY(!book->data(book->index(2, column), Qt::ToolTipRole).toString().contains(kPlusMinus.trimmed()));
        // The European row adds no error, so the total's estimate is the
        // American row's.
        QCOMPARE(tipped(0, column).toDouble(), estimates[column]);
    }
    // At 20 steps the tree's price is a few cents from the truth, and its
    // estimate says so.
    QVERIFY(estimates[0] >= 0.001);
}

void PortfolioViewTest::horizonLineIsQuantLibsBookWithShortenedTimes_data()
{
    QTest::addColumn<double>("days");
    QTest::addColumn<int>("priceCurve");  // the curve showing Price: 1 blue, 2 red
    QTest::addColumn<QString>("title");
    //                                          days  curve   legend
    QTest::newRow("today") << 0.0 << 1 << "Price in 0 days";
    QTest::newRow("in 12 days") << 12.0 << 1 << "Price in 12 days";
    QTest::newRow("at the earliest expiry") << 30.0 << 1 << "Price in 30 days";
    QTest::newRow("in 12 days, price on the red curve") << 12.0 << 2 << "Price in 12 days";
}

// Three European rows, 30, 60 and 90 days to expiry: the dashed line beside
// the price curve is, at every grid price, the sum of QuantLib's prices with
// each time shortened by the horizon, and at the earliest expiry that row's
// payoff; it is named in the legend and drawn in the price curve's colour
// family on its axis. Without Price on a curve there is no such line.
void PortfolioViewTest::horizonLineIsQuantLibsBookWithShortenedTimes()
{
    QFETCH(double, days);
    QFETCH(int, priceCurve);
    QFETCH(QString, title);
    const Entered rows[] = {
        //  C/P     E/A        S      X      days  r%   q%   v%    steps qty
        {kCall, kEuropean, 100.0, 100.0, 30.0, 3.0, 1.0, 25.0, 20, 2},
        {kPut, kEuropean, 100.0, 105.0, 60.0, 2.0, 0.0, 30.0, 20, -1},
        {kCall, kEuropean, 100.0, 95.0, 90.0, 4.0, 2.0, 20.0, 20, 1},
    };
    VelmoraAdmin window;
    const WindowDriver driver(window);
    for (const Entered &row : rows)
        AddRow(driver, row);
    if (priceCurve == 2) {
        driver.ComboBox("plot1GreekComboBox")->setCurrentText("Gamma");
        driver.ComboBox("plot2GreekComboBox")->setCurrentText("Price");
    }
    driver.Named<QCheckBox>("horizonCheckBox")->setChecked(true);
    QCOMPARE(driver.DoubleInput("horizonSpinBox")->maximum(), 30.0);
    driver.DoubleInput("horizonSpinBox")->setValue(days);
    QVERIFY(driver.WaitForPlot());

    QwtPlotCurve *horizon = CurveIn(window, 2);
    QVERIFY(horizon != nullptr);
    QCOMPARE(horizon->title().text(), title);
    QCOMPARE(horizon->pen().style(), Qt::DashLine);
    QCOMPARE(horizon->pen().color(), priceCurve == 1 ? QColor(Qt::darkBlue) : QColor(Qt::darkRed));
    QCOMPARE(horizon->yAxis(), priceCurve == 1 ? int(QwtPlot::yLeft) : int(QwtPlot::yRight));
    const QVector<QPointF> samples = SamplesOf(horizon);
    const QVector<QPointF> today = SamplesIn(window, priceCurve - 1);
    QCOMPARE(samples.size(), 100);
    for (int i = 0; i < samples.size(); ++i) {
        const double s = samples[i].x();
        QVERIFY(SameBits(s, today[i].x()));
        double expected = 0.0;
        for (int row = 0; row < 3; ++row) {
            _argument_t args = driver.Row(row)->element->args;
            args.underlying = s;
            const double daysLeft = rows[row].days - days;
            args.time = daysLeft / kDaysPerYear;
            const double intrinsic = args.callPut == kCall ? s - args.strike : args.strike - s;
            const double value = daysLeft > 0.0 ? QuantLibEuropean(args).price : std::max(intrinsic, 0.0);
            expected += rows[row].quantity * value;
        }
        QVERIFY2(std::fabs(samples[i].y() - expected) <= 1e-9 * (1.0 + std::fabs(expected)),
                 qPrintable(QString("S %1: %2, QuantLib %3").arg(s).arg(samples[i].y(), 0, 'g', 15).arg(expected, 0, 'g', 15)));
        if (days == 0.0)
            QVERIFY(std::fabs(samples[i].y() - today[i].y()) <= 1e-9 * (1.0 + std::fabs(today[i].y())));
    }

    // Without the price on a curve, no line and no horizon to set.
    driver.ComboBox(priceCurve == 1 ? "plot1GreekComboBox" : "plot2GreekComboBox")->setCurrentText("Vega");
    QVERIFY(driver.WaitForPlot());
    QCOMPARE(CurveIn(window, 2), static_cast<QwtPlotCurve *>(nullptr));
    QVERIFY(!driver.DoubleInput("horizonSpinBox")->isEnabled());
}

// Two edits of a row's strike, the second while the first is being priced:
// the plot is drawn once, with the book after the second edit, equal to a
// full recompute of it bit for bit.
void PortfolioViewTest::anEditDuringARecomputeShowsOnlyTheNewerResult()
{
    VelmoraAdmin window;
    const WindowDriver driver(window);
    AddRow(driver, {kPut, kAmerican, 100.0, 110.0, 60.0, 2.5, 1.0, 30.0, 12, 1});
    AddRow(driver, {kCall, kAmerican, 100.0, 95.0, 45.0, 2.5, 1.0, 25.0, 12, -2});
    AddRow(driver, {kCall, kEuropean, 100.0, 100.0, 90.0, 2.5, 1.0, 20.0, 20, 3});
    QVERIFY(driver.WaitForPlot());
    const CPortfolioRecompute *recompute = window.findChild<CPortfolioRecompute *>();
    QSignalSpy drawn(recompute, &CPortfolioRecompute::Finished);
    QVector<QVector<QPointF> > curves;
    connect(recompute, &CPortfolioRecompute::Finished, this, [&] { curves << SamplesIn(window, 0); });

    auto *strike = static_cast<QDoubleSpinBox *>(driver.RowControl(0, WindowDriver::kStrikeColumn));
    strike->setValue(112.0);
    QVERIFY(recompute->Busy());
    strike->setValue(114.0);
    QVERIFY(driver.WaitForPlot());

    QCOMPARE(drawn.count(), 1);
    const Series expected = FullRecompute(driver, kPortfolioGrid);
    QCOMPARE(curves.size(), 1);
    QCOMPARE(curves.front().size(), int(expected.size()));
    for (int i = 0; i < curves.front().size(); ++i)
        QVERIFY2(SameBits(curves.front()[i].y(), expected[i].second.price), qPrintable(QString::number(i)));
}

// Ten American rows on long trees, recomputed in full: a timer of 10 ms on
// the GUI thread finds it free at every tick, however long the recomputation
// takes. The GUI thread's own processor time between two ticks tells how
// long it was busy at a stretch; the ticks' lateness, which other threads
// and processes add to, is printed beside it. Meanwhile the calculator
// evaluates at a click, and the plot says that it is updating and how far.
void PortfolioViewTest::eventLoopAnswersDuringARecompute()
{
    constexpr int kRows = 10;
    constexpr int kSteps = 500;
    constexpr int kTickMs = 10;
    // The bound is the program's as it ships. AddressSanitizer's build runs
    // the same stretches several times slower: a whole repaint of the window
    // there took up to 74 ms against 14 in the plain build, so it gets four
    // times the room.
#if defined(__SANITIZE_ADDRESS__)
    constexpr double kLongestStretch = 4 * 0.050;
#else
    constexpr double kLongestStretch = 0.050;
#endif
    VelmoraAdmin window;
    window.show();
    const WindowDriver driver(window);
    driver.ToggleShowPlot();  // added while hidden, the rows are priced once below
    for (int row = 0; row < kRows; ++row)
        AddRow(driver, {row % 2 == 0 ? kCall : kPut, kAmerican, 100.0, 90.0 + 3 * row, 60.0 + 10 * row, 2.5, 1.0,
                        20.0 + 2 * row, kSteps, 1});
    driver.ToggleShowPlot();
    const CPortfolioRecompute *recompute = window.findChild<CPortfolioRecompute *>();
    QVERIFY(!recompute->Busy());
    // The click below asks the calculator for the closed form, which is
    // instant, and the window is laid out and painted first, so that the
    // stretches are the recomputation's.
    driver.Click("euroButton");
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(200);

    QElapsedTimer clock;
    double lastCpu = 0.0;
    qint64 lastTick = 0;
    double longestStretch = 0.0;
    qint64 latestTick = 0;
    int ticks = 0;
    bool evaluatedMeanwhile = false;
    bool noteShown = false;
    bool progressShown = false;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    connect(&timer, &QTimer::timeout, this, [&] {
        const double cpu = ThreadSeconds();
        const qint64 now = clock.elapsed();
        longestStretch = std::max(longestStretch, cpu - lastCpu);
        latestTick = std::max(latestTick, now - lastTick - kTickMs);
        lastCpu = cpu;
        lastTick = now;
        ++ticks;
        if (ticks == 5 && recompute->Busy()) {
            driver.Click("evaluateButton");
            evaluatedMeanwhile = !driver.Label("priceValueLabel")->text().isEmpty();
        }
        noteShown = noteShown || driver.Named<QWidget>("updatingNote")->isVisible();
        progressShown = progressShown || driver.Named<QProgressBar>("updatingProgress")->isVisible();
    });
    clock.start();
    lastCpu = ThreadSeconds();
    timer.start(kTickMs);
    driver.ComboBox("plot1GreekComboBox")->setCurrentText("Gamma");
    QVERIFY(recompute->Busy());
    QVERIFY(driver.WaitForPlot());
    const qint64 took = clock.elapsed();
    timer.stop();

    qInfo("recomputation %lld ms, %d ticks, GUI thread busy at most %.1f ms at a stretch, a tick late by at most %lld ms",
          took, ticks, longestStretch * 1000.0, latestTick);
    QVERIFY2(longestStretch < kLongestStretch, qPrintable(QString::number(longestStretch * 1000.0)));
    QVERIFY(ticks >= 3);
    QVERIFY(evaluatedMeanwhile);
    // Shown after a tenth of a second, the share done after 0.4 s.
    if (took > 200)
        QVERIFY(noteShown);
    if (took > 600)
        QVERIFY(progressShown);
    QVERIFY(!driver.Named<QWidget>("updatingNote")->isVisible());
    QCOMPARE(CurveIn(window, 0)->dataSize(), size_t(100));
}

QTEST_MAIN(PortfolioViewTest)
#include "portfolioview_test.moc"
