// Hundreds of portfolio rows added and removed through the real buttons, with
// row edits, Greek choices, "Show Plot" clicks and evaluations of the
// calculator's option (Auto among them) in between. Built with the
// sanitizers this shows that no path through the window leaks, touches freed
// memory or invokes undefined behaviour; in any build it checks that the
// removal trace on standard output always matches the rows on screen and that
// the plot never receives a non-finite sample.
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QSpinBox>
#include <QStringList>
#include <QTest>
#include <qwt_plot_curve.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>

#include "stdoutcapture.h"
#include "velmoraadmin.h"
#include "windowdriver.h"

namespace {

constexpr unsigned kSeed = 20240612u;
constexpr int kCycles = 300;
constexpr int kEdits = 1000;
constexpr int kMaxRows = 6;
// One option in this many is American, with a tree of at most
// kMaxAmericanSteps steps or Auto (its exercise boundary): the soak also runs
// under the sanitizers, and every action re-evaluates every row at 100
// prices.
constexpr int kAmericanOneIn = 10;
constexpr int kMaxAmericanSteps = 4;
constexpr int kGreekChoices = 6;
constexpr int kGridCount = 100;

int Pick(std::mt19937 &rng, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

double Uniform(std::mt19937 &rng, double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); }

// The lines an action writes to standard output that are numbers, the only
// lines the program itself writes; the test framework's own messages are
// left out.
QStringList TraceOf(const std::function<void()> &action)
{
    QStringList numbers;
    for (const std::string &line : LinesOf(CapturedStdout(action))) {
        if (!line.empty() && std::all_of(line.begin(), line.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            numbers.append(QString::fromStdString(line));
        }
    }
    return numbers;
}

// Fills the calculator's inputs as a user would before "AddToPortfolio".
void EnterOption(const WindowDriver &driver, std::mt19937 &rng)
{
    driver.Click(Pick(rng, 0, 1) == 0 ? "callButton" : "putButton");
    driver.Click(Pick(rng, 1, kAmericanOneIn) == 1 ? "amerButton" : "euroButton");
    driver.DoubleInput("underlyingSpinBox")->setValue(Uniform(rng, 60.0, 140.0));
    driver.DoubleInput("strikeSpinBox")->setValue(Uniform(rng, 60.0, 140.0));
    driver.DoubleInput("timeSpinBox")->setValue(Pick(rng, 1, 730));
    driver.DoubleInput("rateSpinBox")->setValue(Uniform(rng, 0.0, 10.0));
    driver.DoubleInput("divRateSpinBox")->setValue(Uniform(rng, 0.0, 5.0));
    driver.DoubleInput("volSpinBox")->setValue(Uniform(rng, 5.0, 80.0));
    driver.IntInput("stepsSpinBox")->setValue(Pick(rng, 0, kMaxAmericanSteps));
}

// Evaluate in either mode, for the option in the inputs: Auto answers at
// once, like a step count, and an answer is always shown.
void EvaluateCalculator(const WindowDriver &driver, std::mt19937 &rng)
{
    driver.Click(Pick(rng, 0, 1) == 0 ? "priceButton" : "impVolButton");
    driver.DoubleInput("targetPriceSpinBox")->setValue(Uniform(rng, 0.0, 40.0));
    driver.Click("evaluateButton");
}

// One edit of one control of a random row: a step up, a step down, or any
// value of the control's range, as typing would give.
void EditRandomRow(const WindowDriver &driver, std::mt19937 &rng)
{
    const int row = Pick(rng, 0, driver.RowCount() - 1);
    const auto column =
        static_cast<WindowDriver::RowColumn>(Pick(rng, WindowDriver::kStrikeColumn, WindowDriver::kQuantityColumn));
    QWidget *control = driver.RowControl(row, column);
    // A row's steps stay within what the sanitized soak can afford.
    if (column == WindowDriver::kStepsColumn) {
        static_cast<QSpinBox *>(control)->setValue(Pick(rng, 0, kMaxAmericanSteps));
        return;
    }
    switch (Pick(rng, 0, 2)) {
    case 0:
        static_cast<QAbstractSpinBox *>(control)->stepUp();
        break;
    case 1:
        static_cast<QAbstractSpinBox *>(control)->stepDown();
        break;
    default:
        if (auto *box = qobject_cast<QSpinBox *>(control)) {
            box->setValue(Pick(rng, box->minimum(), box->maximum()));
        } else {
            auto *doubleBox = static_cast<QDoubleSpinBox *>(control);
            doubleBox->setValue(Uniform(rng, doubleBox->minimum(), doubleBox->maximum()));
        }
        break;
    }
}

QStringList RemovalTrace(int rowsBefore)
{
    return {QString::number(rowsBefore), QString::number(rowsBefore - 1)};
}

}  // namespace

class WindowSoakTest : public QObject {
    Q_OBJECT

private slots:
    void RowsComeAndGoWhileEditingAndReplotting();

private:
    // What every action must leave, once the plot is drawn: the rows on
    // screen as counted, no row widget left behind, no non-finite sample in
    // the curves.
    void VerifyState(const WindowDriver &driver, int rows);
};

void WindowSoakTest::VerifyState(const WindowDriver &driver, int rows)
{
    QVERIFY(driver.WaitForPlot());
    QCOMPARE(driver.RowCount(), rows);
    QCOMPARE(driver.LiveRowWidgets(), rows);
    const QString nonFinite = driver.FirstNonFiniteSample();
    QVERIFY2(nonFinite.isEmpty(), qPrintable(nonFinite));
    for (const QwtPlotCurve *curve : driver.Curves()) {
        QVERIFY(curve->dataSize() <= static_cast<size_t>(kGridCount));
    }
}

void WindowSoakTest::RowsComeAndGoWhileEditingAndReplotting()
{
    VelmoraAdmin window;
    window.show();
    const WindowDriver driver(window);
    std::mt19937 rng(kSeed);
    int rows = 0;
    int edits = 0;
    bool plotShown = true;

    for (int cycle = 0; cycle < kCycles; ++cycle) {
        const int adds = Pick(rng, 1, std::max(1, std::min(3, kMaxRows - rows)));
        for (int i = 0; i < adds; ++i) {
            EnterOption(driver, rng);
            QVERIFY(TraceOf([&] { driver.Click("addToPortfolioButton"); }).empty());
            ++rows;
            VerifyState(driver, rows);
            if (QTest::currentTestFailed()) {
                return;
            }
        }

        // Spread the edits evenly over the cycles, with Greek choices and
        // "Show Plot" clicks now and then between them.
        const int editsDue = (cycle + 1) * kEdits / kCycles;
        for (; edits < editsDue; ++edits) {
            QVERIFY(TraceOf([&] { EditRandomRow(driver, rng); }).empty());
            if (Pick(rng, 0, 3) == 0) {
                const char *combo = Pick(rng, 0, 1) == 0 ? "plot1GreekComboBox" : "plot2GreekComboBox";
                const int greek = Pick(rng, 0, kGreekChoices - 1);
                QVERIFY(TraceOf([&] { driver.ComboBox(combo)->setCurrentIndex(greek); }).empty());
            }
            if (Pick(rng, 0, 9) == 0) {
                QVERIFY(TraceOf([&] { EvaluateCalculator(driver, rng); }).empty());
                QVERIFY(!driver.Label("priceValueLabel")->text().isEmpty());
            }
            if (Pick(rng, 0, 9) == 0) {
                driver.ToggleShowPlot();
                plotShown = !plotShown;
                QCOMPARE(driver.ShowPlotChecked(), plotShown);
            }
            VerifyState(driver, rows);
            if (QTest::currentTestFailed()) {
                return;
            }
        }

        // First, last or any row in between; sometimes several.
        const int removals = Pick(rng, 1, std::min(rows, 3));
        for (int i = 0; i < removals; ++i) {
            const int row = Pick(rng, 0, rows - 1);
            QCOMPARE(TraceOf([&] { driver.RemoveRow(row); }), RemovalTrace(rows));
            --rows;
            VerifyState(driver, rows);
            if (QTest::currentTestFailed()) {
                return;
            }
        }
    }
    QCOMPARE(edits, kEdits);

    // Once the last row is gone every Greek of the portfolio is 0 at every
    // price, and a shown plot draws exactly that.
    if (!plotShown) {
        driver.ToggleShowPlot();
    }
    if (rows == 0) {
        EnterOption(driver, rng);
        driver.Click("addToPortfolioButton");
        ++rows;
    }
    for (; rows > 0; --rows) {
        QCOMPARE(TraceOf([&] { driver.RemoveRow(0); }), RemovalTrace(rows));
    }
    VerifyState(driver, 0);
    for (const QwtPlotCurve *curve : driver.Curves()) {
        QCOMPARE(curve->dataSize(), static_cast<size_t>(kGridCount));
        for (size_t i = 0; i < curve->dataSize(); ++i) {
            QCOMPARE(curve->sample(i).y(), 0.0);
        }
    }
}

QTEST_MAIN(WindowSoakTest)
#include "windowsoak_test.moc"
