// Every input of the calculator and of a portfolio row at its minimum and its
// maximum, in price and implied-volatility mode, European and American, call
// and put: the window must come back from each evaluation in a state a user
// can read (a number or a message in every result, never the text of a
// non-finite value, the Evaluate button no longer marked busy) and the plot
// must never receive a non-finite sample.
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTest>

#include <string>
#include <vector>

#include "stdoutcapture.h"
#include "velmoraadmin.h"
#include "windowdriver.h"

namespace {

constexpr int kGreekChoices = 6;
// Trees of rows kept small wherever the step count is not the input under
// test: every redraw evaluates each American row at 100 prices, 36 trees each,
// and these runs also go through the sanitizers.
constexpr int kRowSteps = 3;
const QColor kIdleColor(0xc0, 0xc0, 0xc0);
const char *const kResultLabels[] = {"priceValueLabel", "deltaValueLabel", "gammaValueLabel",
                                     "rhoValueLabel",   "thetaValueLabel", "vegaValueLabel"};

struct InputLimit {
    const char *spinBox;
    bool integer;
    double minimum;
    double maximum;
};

//  calculator input       integer  minimum  maximum  (the window's ranges)
const InputLimit kCalculatorInputs[] = {
    {"underlyingSpinBox", false, 0.0, 1000000.0},
    {"strikeSpinBox", false, 0.0, 1000000.0},
    {"timeSpinBox", false, 0.0, 1000000.0},
    {"rateSpinBox", false, 0.0, 100.0},
    {"divRateSpinBox", false, 0.0, 1000000.0},
    {"volSpinBox", false, 0.0, 1000000.0},
    {"targetPriceSpinBox", false, 0.0, 1000000.0},
    {"stepsSpinBox", true, 0.0, 1000.0},  // 0: Auto
};

struct RowLimit {
    const char *name;
    WindowDriver::RowColumn column;
    double minimum;
    double maximum;
};

//  row input        column                          minimum  maximum  (the row's ranges)
const RowLimit kRowInputs[] = {
    {"strike", WindowDriver::kStrikeColumn, 0.0, 1000000.0},
    {"time", WindowDriver::kTimeColumn, 0.0, 1000000.0},
    {"rate", WindowDriver::kRateColumn, 0.0, 100.0},
    {"divRate", WindowDriver::kDivRateColumn, 0.0, 1000000.0},
    {"vol", WindowDriver::kVolColumn, 0.0, 1000000.0},
    {"steps", WindowDriver::kStepsColumn, 0.0, 1000.0},  // 0: Auto
    {"quantity", WindowDriver::kQuantityColumn, -1000.0, 1000.0},
};

struct Choice {
    const char *tag;
    const char *button;
};

const Choice kModes[] = {{"price", "priceButton"}, {"impvol", "impVolButton"}};
const Choice kExercises[] = {{"euro", "euroButton"}, {"amer", "amerButton"}};
const Choice kTypes[] = {{"call", "callButton"}, {"put", "putButton"}};

void SetSpinBox(QAbstractSpinBox *box, double value)
{
    if (auto *integerBox = qobject_cast<QSpinBox *>(box)) {
        integerBox->setValue(static_cast<int>(value));
    } else {
        static_cast<QDoubleSpinBox *>(box)->setValue(value);
    }
}

void AddChoiceColumns()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("exercise");
    QTest::addColumn<QString>("type");
}

// Calls `row` once for every mode, exercise and type with a tag part naming them.
template <typename Row>
void ForEachChoice(const Row &row)
{
    for (const Choice &mode : kModes) {
        for (const Choice &exercise : kExercises) {
            for (const Choice &type : kTypes) {
                row(QString("%1 %2 %3").arg(mode.tag, exercise.tag, type.tag), mode.button, exercise.button,
                    type.button);
            }
        }
    }
}

}  // namespace

class ExtremeInputsTest : public QObject {
    Q_OBJECT

private slots:
    void CalculatorInputAtLimit_data();
    void CalculatorInputAtLimit();
    void RowInputAtLimit_data();
    void RowInputAtLimit();

private:
    void SelectChoices(const WindowDriver &driver);
    void VerifyReadableResults(const WindowDriver &driver);
    void VerifyFiniteCurvesForEveryGreek(const WindowDriver &driver);
    void VerifyRemovalOfOnlyRow(const WindowDriver &driver);
};

void ExtremeInputsTest::SelectChoices(const WindowDriver &driver)
{
    QFETCH(QString, mode);
    QFETCH(QString, exercise);
    QFETCH(QString, type);
    driver.Click(qPrintable(mode));
    driver.Click(qPrintable(exercise));
    driver.Click(qPrintable(type));
}

void ExtremeInputsTest::VerifyReadableResults(const WindowDriver &driver)
{
    const QRegularExpression nonFinite("\\b(nan|inf)\\b", QRegularExpression::CaseInsensitiveOption);
    for (const char *name : kResultLabels) {
        const QString text = driver.Label(name)->text();
        QVERIFY2(!nonFinite.match(text).hasMatch(), qPrintable(QString("%1 shows \"%2\"").arg(name, text)));
    }
    QVERIFY2(!driver.Label("priceValueLabel")->text().isEmpty(), "no price, volatility or message after Evaluate");
}

// Shows the six Greeks two at a time, so that every field of the portfolio
// totals reaches the plot.
void ExtremeInputsTest::VerifyFiniteCurvesForEveryGreek(const WindowDriver &driver)
{
    for (int greek = 0; greek < kGreekChoices; greek += 2) {
        driver.ComboBox("plot1GreekComboBox")->setCurrentIndex(greek);
        driver.ComboBox("plot2GreekComboBox")->setCurrentIndex(greek + 1);
        QVERIFY(driver.WaitForPlot());
        const QString nonFinite = driver.FirstNonFiniteSample();
        QVERIFY2(nonFinite.isEmpty(), qPrintable(nonFinite));
    }
}

void ExtremeInputsTest::VerifyRemovalOfOnlyRow(const WindowDriver &driver)
{
    const std::vector<std::string> trace = LinesOf(CapturedStdout([&] { driver.RemoveRow(0); }));
    QCOMPARE(trace, (std::vector<std::string>{"1", "0"}));
    QCOMPARE(driver.RowCount(), 0);
    QCOMPARE(driver.LiveRowWidgets(), 0);
}

void ExtremeInputsTest::CalculatorInputAtLimit_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<double>("value");
    AddChoiceColumns();
    for (const InputLimit &limit : kCalculatorInputs) {
        for (const double value : {limit.minimum, limit.maximum}) {
            ForEachChoice([&](const QString &choices, const char *mode, const char *exercise, const char *type) {
                QTest::newRow(qPrintable(QString("%1=%2 %3").arg(limit.spinBox).arg(value).arg(choices)))
                    << QString(limit.spinBox) << value << QString(mode) << QString(exercise) << QString(type);
            });
        }
    }
}

void ExtremeInputsTest::CalculatorInputAtLimit()
{
    QFETCH(QString, input);
    QFETCH(double, value);
    QFETCH(QString, exercise);
    VelmoraAdmin window;
    window.show();
    const WindowDriver driver(window);
    SelectChoices(driver);
    driver.IntInput("stepsSpinBox")->setValue(kRowSteps);
    SetSpinBox(driver.Named<QAbstractSpinBox>(qPrintable(input)), value);

    driver.Click("evaluateButton");
    VerifyReadableResults(driver);
    QCOMPARE(driver.Named<QPushButton>("evaluateButton")->palette().color(QPalette::Button), kIdleColor);

    // An American row of 1000 steps costs 3600 such trees per redraw; the
    // step count's maximum is covered by the evaluation above.
    if (input == "stepsSpinBox" && exercise == "amerButton") {
        return;
    }
    driver.Click("addToPortfolioButton");
    QCOMPARE(driver.RowCount(), 1);
    VerifyFiniteCurvesForEveryGreek(driver);
    VerifyRemovalOfOnlyRow(driver);
}

void ExtremeInputsTest::RowInputAtLimit_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<double>("value");
    AddChoiceColumns();
    for (const RowLimit &limit : kRowInputs) {
        for (const double value : {limit.minimum, limit.maximum}) {
            ForEachChoice([&](const QString &choices, const char *mode, const char *exercise, const char *type) {
                QTest::newRow(qPrintable(QString("row %1=%2 %3").arg(limit.name).arg(value).arg(choices)))
                    << static_cast<int>(limit.column) << value << QString(mode) << QString(exercise)
                    << QString(type);
            });
        }
    }
}

void ExtremeInputsTest::RowInputAtLimit()
{
    QFETCH(int, column);
    QFETCH(double, value);
    VelmoraAdmin window;
    window.show();
    const WindowDriver driver(window);
    SelectChoices(driver);
    driver.IntInput("stepsSpinBox")->setValue(kRowSteps);
    driver.Click("evaluateButton");
    driver.Click("addToPortfolioButton");

    auto *box = static_cast<QAbstractSpinBox *>(driver.RowControl(0, static_cast<WindowDriver::RowColumn>(column)));
    SetSpinBox(box, value);
    VerifyFiniteCurvesForEveryGreek(driver);
    // One arrow step in from the limit and back, as a user would go.
    if (value > 0.0) {
        box->stepDown();
        box->stepUp();
    } else {
        box->stepUp();
        box->stepDown();
    }
    VerifyFiniteCurvesForEveryGreek(driver);
    VerifyRemovalOfOnlyRow(driver);
}

QTEST_MAIN(ExtremeInputsTest)
#include "extremeinputs_test.moc"
