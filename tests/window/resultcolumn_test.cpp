// The result column of the real window tells what its figures are and
// whether they still answer the inputs beside them: a caption never stands
// over a figure it does not describe, a result whose inputs changed reads as
// stale until the next evaluation or until the inputs are put back, Return
// or Enter in an input evaluates what was just typed, and every input and
// result says its unit.
#include <QApplication>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <cmath>
#include <initializer_list>
#include <memory>

#include "velmoraadmin.h"
#include "windowdriver.h"

namespace {

// The six result labels in the fixed order ResultTexts reads them: the headline figure first, then
// the five Greeks. Two snapshots therefore compare position by position.
const char *const kResultValueLabels[] = {"priceValueLabel", "deltaValueLabel", "gammaValueLabel",
                                          "rhoValueLabel",   "thetaValueLabel", "vegaValueLabel"};
// The Greeks alone, without the headline. Some rows of captionsShowOnlyWhatTheyDescribe expect the
// headline to be blank while every Greek still shows a figure.
const char *const kGreekValueLabels[] = {"deltaValueLabel", "gammaValueLabel", "rhoValueLabel",
                                         "thetaValueLabel", "vegaValueLabel"};

// A unit of the fourth decimal the labels show and of the third that V holds.
const double kFourthDecimal = 1e-4;
// Tolerance for a volatility written back into V: it is rounded to the third decimal there and to
// the fourth on the label. So the headline may sit up to 0.0005 + 0.00005 = 0.00055 away from V.
const double kThirdDecimal = 1e-3;

}  // namespace

// QTest runs each private slot, once per data row where a _data slot exists. init builds a fresh
// window before every run and cleanup destroys it afterwards, so no clicks or inputs carry from
// one row to the next.
class ResultColumnTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void captionsShowOnlyWhatTheyDescribe_data();
    void captionsShowOnlyWhatTheyDescribe();
    void staleWhileAnInputDiffersCurrentWhenPutBack_data();
    void staleWhileAnInputDiffersCurrentWhenPutBack();
    void enterInAnInputEvaluatesTheTypedValue_data();
    void enterInAnInputEvaluatesTheTypedValue();
    void tooltipsNameEveryUnit_data();
    void tooltipsNameEveryUnit();

private:
    // Looks a label up by object name through the driver and returns what it shows right now.
    QString Text(const char *labelName) const { return driver->Label(labelName)->text(); }
    // The value the double spin box holds, not its text. Its precision can differ from what a
    // label shows.
    double Value(const char *spinBoxName) const { return driver->DoubleInput(spinBoxName)->value(); }
    // Snapshot of all six result texts, used to prove that an action left the figures untouched or
    // reproduced them.
    QStringList ResultTexts() const;
    // Empty when every one of the labels reads as stale (grey, and its tip
    // says so) or every one as current (the captions' colour, a tip without
    // that note); otherwise what the first other one shows.
    template <typename Labels>
    QString Misread(const Labels &labelNames, bool stale) const;
    // Sets an input by object name whether it is an integer box or a double box.
    void SetInput(const QString &name, double value) const;

    // Created in init and deleted in cleanup by hand; null between tests.
    VelmoraAdmin *window = nullptr;
    // Built on the window in init, and reset in cleanup before the window is deleted.
    std::unique_ptr<WindowDriver> driver;
};

void ResultColumnTest::init()
{
    // A new window for every test run, so each starts with no result and default inputs.
    window = new VelmoraAdmin;
    window->show();
    // The driver is made only once the window exists and is shown.
    driver = std::make_unique<WindowDriver>(*window);
}

void ResultColumnTest::cleanup()
{
    // The driver goes first, before the window it was built on.
    driver.reset();
    delete window;
    // Reset so that no pointer to the deleted window stays in the member.
    window = nullptr;
}

QStringList ResultColumnTest::ResultTexts() const
{
    QStringList texts;
    // Order follows kResultValueLabels, so equal lists mean equal figures in equal places.
    for (const char *label : kResultValueLabels) {
        texts << Text(label);
    }
    return texts;
}

template <typename Labels>
QString ResultColumnTest::Misread(const Labels &labelNames, bool stale) const
{
    // The delta caption's colour stands for "current". A value label counts as coloured stale
    // exactly when its colour differs from it.
    const QColor captionColor = driver->Label("deltaCaptionLabel")->palette().color(QPalette::WindowText);
    for (const char *name : labelNames) {
        const QLabel *label = driver->Label(name);
        const QColor color = label->palette().color(QPalette::WindowText);
        // The tip must carry the word "Stale", matched case-sensitively as a substring.
        const bool saysStale = label->toolTip().contains("Stale");
        // Either signal disagreeing with the expectation fails. For example, a grey label whose
        // tip lacks "Stale" fails when stale is expected, and so does a label in the caption
        // colour whose tip says "Stale".
        if ((color != captionColor) != stale || saysStale != stale) {
            // Names the first offending label with both colours and its tip, so a failure shows
            // which signal disagreed.
            return QString("%1 should read as %2: colour %3 (captions %4), tip \"%5\"")
                .arg(name, stale ? "stale" : "current", color.name(), captionColor.name(), label->toolTip());
        }
    }
    // An empty string is the only success value; callers test it with isEmpty.
    return QString();
}

void ResultColumnTest::SetInput(const QString &name, double value) const
{
    // qobject_cast gives null for a double box, so only integer boxes such as the steps box take
    // this branch. The cast truncates: 21.0 becomes 21, 0.0 becomes 0.
    if (auto *count = qobject_cast<QSpinBox *>(driver->Named<QAbstractSpinBox>(qPrintable(name)))) {
        count->setValue(static_cast<int>(value));
    } else {
        // Every input that is not an integer box is treated as a double box.
        driver->DoubleInput(qPrintable(name))->setValue(value);
    }
}

void ResultColumnTest::captionsShowOnlyWhatTheyDescribe_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shows");  // "price", "volatility" or "nothing" beside the caption
    // Whether the shown figures should read as stale after the last click.
    QTest::addColumn<bool>("stale");

    const QString price = "price";
    const QString volatility = "volatility";
    const QString nothing = "nothing";
    const QString evaluate = "evaluateButton";
    // The evaluations' write-back into P or V must leave the result current.
    //                                          clicks                                         caption      shows     stale
    QTest::newRow("price") << QStringList{evaluate} << "Price: " << price << false;
    // Evaluating in ImpVol mode puts a volatility under the ImpVol caption and writes it into V.
    QTest::newRow("volatility") << QStringList{"impVolButton", evaluate} << "ImpVol: " << volatility << false;
    // After a price is evaluated, switching to ImpVol blanks the headline, since that price does
    // not describe a volatility. The Greeks stay but turn stale.
    QTest::newRow("price, ImpVol") << QStringList{evaluate, "impVolButton"} << "ImpVol: " << nothing << true;
    // Switching back to Price brings the last price back as current, because no input changed
    // since it was evaluated.
    QTest::newRow("price, ImpVol, Price") << QStringList{evaluate, "impVolButton", "priceButton"} << "Price: "
                                          << price << false;
    QTest::newRow("volatility, Price") << QStringList{"impVolButton", evaluate, "priceButton"} << "Price: "
                                       << nothing << true;
    QTest::newRow("volatility, Price, ImpVol")
        << QStringList{"impVolButton", evaluate, "priceButton", "impVolButton"} << "ImpVol: " << volatility << false;
    // A second evaluation after switching replaces the blank headline with a fresh, current
    // volatility.
    QTest::newRow("price, then volatility") << QStringList{evaluate, "impVolButton", evaluate} << "ImpVol: "
                                            << volatility << false;
    QTest::newRow("price, then volatility, Price")
        << QStringList{evaluate, "impVolButton", evaluate, "priceButton"} << "Price: " << nothing << true;
    // Changing the option's type keeps the figure but marks it stale. Clicking Call again restores
    // current, because the inputs match the evaluation once more.
    QTest::newRow("price, Put") << QStringList{evaluate, "putButton"} << "Price: " << price << true;
    QTest::newRow("price, Put, Call") << QStringList{evaluate, "putButton", "callButton"} << "Price: " << price
                                      << false;
    // The exercise style is treated like the type: Amer makes the figures stale and Euro makes
    // them current again.
    QTest::newRow("price, Amer") << QStringList{evaluate, "amerButton"} << "Price: " << price << true;
    QTest::newRow("price, Amer, Euro") << QStringList{evaluate, "amerButton", "euroButton"} << "Price: " << price
                                       << false;
    QTest::newRow("volatility, Amer") << QStringList{"impVolButton", evaluate, "amerButton"} << "ImpVol: "
                                      << volatility << true;
}

void ResultColumnTest::captionsShowOnlyWhatTheyDescribe()
{
    QFETCH(QStringList, clicks);
    QFETCH(QString, caption);
    QFETCH(QString, shows);
    QFETCH(bool, stale);

    // Buttons are clicked in the row's order; the order decides which figure and caption remain.
    for (const QString &button : clicks) {
        driver->Click(qPrintable(button));
    }

    // The caption text includes its trailing colon and space.
    QCOMPARE(Text("priceCaptionLabel"), caption);
    // Each evaluation writes its figure into the other mode's input, so P
    // names the last price and V the last volatility.
    const QString headline = Text("priceValueLabel");
    // "nothing" requires an empty headline, not a zero.
    if (shows == "nothing") {
        QCOMPARE(headline, QString());
    } else if (shows == "price") {
        // A price is checked against P to within half a unit of the fourth decimal, the rounding
        // the label applies.
        QVERIFY2(std::fabs(headline.toDouble() - Value("targetPriceSpinBox")) < kFourthDecimal / 2,
                 qPrintable(headline));
    } else {
        // A volatility passed through two roundings, into V and then onto the label, so it gets
        // the wider allowance.
        QVERIFY2(std::fabs(headline.toDouble() - Value("volSpinBox")) < kThirdDecimal / 2 + kFourthDecimal / 2,
                 qPrintable(headline));
    }
    // A blank headline has no colour or tip worth checking.
    if (!headline.isEmpty()) {
        // Misread is a template over any range of names, so a single label is wrapped in an
        // initializer_list.
        const QString misread = Misread(std::initializer_list<const char *>{"priceValueLabel"}, stale);
        QVERIFY2(misread.isEmpty(), qPrintable(misread));
    }
    // In every row the Greeks keep their figures, even where the headline is blank.
    for (const char *label : kGreekValueLabels) {
        QVERIFY2(!Text(label).isEmpty(), label);
    }
    const QString misread = Misread(kGreekValueLabels, stale);
    QVERIFY2(misread.isEmpty(), qPrintable(misread));
}

void ResultColumnTest::staleWhileAnInputDiffersCurrentWhenPutBack_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("exercise");
    QTest::addColumn<QString>("input");
    QTest::addColumn<double>("changedTo");
    QTest::addColumn<bool>("stale");

    const QString price = "priceButton";
    const QString impVol = "impVolButton";
    const QString euro = "euroButton";
    const QString amer = "amerButton";
    //                                 mode      exercise  input                 changed to  stale
    QTest::newRow("price: S") << price << euro << "underlyingSpinBox" << 101.0 << true;
    QTest::newRow("price: X") << price << euro << "strikeSpinBox" << 110.5 << true;
    QTest::newRow("price: T") << price << euro << "timeSpinBox" << 59.0 << true;
    QTest::newRow("price: R") << price << euro << "rateSpinBox" << 2.6 << true;
    QTest::newRow("price: D") << price << euro << "divRateSpinBox" << 0.0 << true;
    QTest::newRow("price: V") << price << euro << "volSpinBox" << 30.01 << true;
    // P is ignored by a price evaluation, so changing it leaves the figures current.
    QTest::newRow("price: P is no input of a price") << price << euro << "targetPriceSpinBox" << 2.0 << false;
    // Steps matter only for American exercise: Euro rows stay current, Amer rows turn stale.
    QTest::newRow("price, Euro: I is no input") << price << euro << "stepsSpinBox" << 21.0 << false;
    QTest::newRow("price, Amer: I") << price << amer << "stepsSpinBox" << 21.0 << true;
    QTest::newRow("price, Amer: I to Auto") << price << amer << "stepsSpinBox" << 0.0 << true;
    QTest::newRow("price, Euro: Auto is no input") << price << euro << "stepsSpinBox" << 0.0 << false;
    QTest::newRow("ImpVol: S") << impVol << euro << "underlyingSpinBox" << 99.9 << true;
    QTest::newRow("ImpVol: P") << impVol << euro << "targetPriceSpinBox" << 1.0001 << true;
    // V is ignored when solving for a volatility.
    QTest::newRow("ImpVol: V is no input of a volatility") << impVol << euro << "volSpinBox" << 31.0 << false;
    QTest::newRow("ImpVol, Amer: I") << impVol << amer << "stepsSpinBox" << 19.0 << true;
    QTest::newRow("ImpVol, Amer: I to Auto") << impVol << amer << "stepsSpinBox" << 0.0 << true;
}

void ResultColumnTest::staleWhileAnInputDiffersCurrentWhenPutBack()
{
    QFETCH(QString, mode);
    QFETCH(QString, exercise);
    QFETCH(QString, input);
    QFETCH(double, changedTo);
    QFETCH(bool, stale);

    // Mode and exercise are set before evaluating, so the figures describe exactly that
    // combination.
    driver->Click(qPrintable(mode));
    driver->Click(qPrintable(exercise));
    driver->Click("evaluateButton");
    const QStringList evaluated = ResultTexts();
    // Read through QAbstractSpinBox from the shown text, so integer and double boxes work alike
    // and the value put back matches what was displayed.
    const double original = driver->Named<QAbstractSpinBox>(qPrintable(input))->text().toDouble();

    // Changing an input must not re-evaluate: the figures stay as they were and only their look
    // may change.
    SetInput(input, changedTo);
    QCOMPARE(ResultTexts(), evaluated);
    const QString changed = Misread(kResultValueLabels, stale);
    QVERIFY2(changed.isEmpty(), qPrintable(changed));

    // Putting the old value back returns the figures to current without any evaluation. Staleness
    // is a comparison with the evaluated inputs, not a flag that only clears on Evaluate.
    SetInput(input, original);
    QCOMPARE(ResultTexts(), evaluated);
    // Current is expected in every row, whatever the changed state was.
    const QString putBack = Misread(kResultValueLabels, false);
    QVERIFY2(putBack.isEmpty(), qPrintable(putBack));
}

void ResultColumnTest::enterInAnInputEvaluatesTheTypedValue_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("exercise");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key");
    // Feeds setKeyboardTracking. When false, the box keeps its old value until editing finishes,
    // so Enter has to take the typed text itself.
    QTest::addColumn<bool>("takesDigitsAsTyped");

    const QString price = "priceButton";
    const QString euro = "euroButton";
    // Stored as int because the data column is declared int; it is cast back to Qt::Key at the key
    // press.
    const int enter = Qt::Key_Enter;
    const int returnKey = Qt::Key_Return;
    //                                  mode                exercise        input                 typed   key   as typed
    QTest::newRow("S") << price << euro << "underlyingSpinBox" << "105" << returnKey << true;
    QTest::newRow("X") << price << euro << "strikeSpinBox" << "100" << returnKey << true;
    QTest::newRow("T") << price << euro << "timeSpinBox" << "90" << returnKey << true;
    QTest::newRow("R") << price << euro << "rateSpinBox" << "5" << returnKey << true;
    QTest::newRow("D") << price << euro << "divRateSpinBox" << "0" << returnKey << true;
    QTest::newRow("V") << price << euro << "volSpinBox" << "25" << returnKey << true;
    // P is an input only in ImpVol mode, so that row switches mode first.
    QTest::newRow("P") << "impVolButton" << euro << "targetPriceSpinBox" << "2.5" << returnKey << true;
    // Steps are an input only for American exercise.
    QTest::newRow("I") << price << "amerButton" << "stepsSpinBox" << "50" << returnKey << true;
    QTest::newRow("V, keypad Enter") << price << euro << "volSpinBox" << "25" << enter << true;
    // Enter must read the text first even where the box has not taken it as
    // its value yet.
    QTest::newRow("V, text not yet taken") << price << euro << "volSpinBox" << "25" << returnKey << false;
}

void ResultColumnTest::enterInAnInputEvaluatesTheTypedValue()
{
    QFETCH(QString, mode);
    QFETCH(QString, exercise);
    QFETCH(QString, input);
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(bool, takesDigitsAsTyped);

    driver->Click(qPrintable(mode));
    driver->Click(qPrintable(exercise));
    // An evaluation first, so there is a prior result for Enter to replace.
    driver->Click("evaluateButton");

    auto *box = driver->Named<QAbstractSpinBox>(qPrintable(input));
    box->setKeyboardTracking(takesDigitsAsTyped);
    box->setFocus();
    // Selecting the existing text makes the typed digits replace it rather than append to it.
    box->selectAll();
    QTest::keyClicks(box, typed);
    // The spy is created after typing, so only emissions caused by the key press are counted.
    QSignalSpy evaluations(window, SIGNAL(UpdateEvaluateControlSignal(bool)));
    QTest::keyClick(box, Qt::Key(key));

    // Exactly two emissions of UpdateEvaluateControlSignal must follow the single Return or Enter.
    QCOMPARE(evaluations.count(), 2);
    // Compared as numbers, so "25" and "25.000" match.
    QCOMPARE(box->text().toDouble(), typed.toDouble());
    // Current means evaluated with the inputs as they now stand.
    const QString misread = Misread(kResultValueLabels, false);
    QVERIFY2(misread.isEmpty(), qPrintable(misread));
    // The button, with the typed value in place, finds the same.
    const QStringList entered = ResultTexts();
    driver->Click("evaluateButton");
    // Identical texts show that Enter had evaluated the typed value, not the box's earlier one.
    QCOMPARE(ResultTexts(), entered);
}

void ResultColumnTest::tooltipsNameEveryUnit_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QStringList>("widgets");
    // A substring the tip must contain; longer tips pass.
    QTest::addColumn<QString>("unit");

    const QString price = "priceButton";
    //                      mode    caption and input or value                     what the tip must say
    QTest::newRow("S") << price << QStringList{"underlyingLabel", "underlyingSpinBox"} << "in currency";
    QTest::newRow("X") << price << QStringList{"strikeLabel", "strikeSpinBox"} << "in currency";
    QTest::newRow("T") << price << QStringList{"timeLabel", "timeSpinBox"} << "in calendar days";
    QTest::newRow("R") << price << QStringList{"rateLabel", "rateSpinBox"}
                       << "Interest rate, in percent a year, continuously compounded";
    QTest::newRow("D") << price << QStringList{"divRateLabel", "divRateSpinBox"}
                       << "Dividend yield, in percent a year, paid continuously";
    QTest::newRow("V") << price << QStringList{"volLabel", "volSpinBox"} << "Volatility of the underlying, in percent a year";
    QTest::newRow("P") << price << QStringList{"targetPriceLabel", "targetPriceSpinBox"}
                       << "market price, in currency";
    QTest::newRow("I") << price << QStringList{"stepsLabel", "stepsSpinBox"} << "steps (American options only)";
    // The same caption and value widgets carry the Price unit in one mode and the ImpVol unit in
    // the other.
    QTest::newRow("Price") << price << QStringList{"priceCaptionLabel", "priceValueLabel"}
                           << "Option price, in currency";
    QTest::newRow("ImpVol") << "impVolButton" << QStringList{"priceCaptionLabel", "priceValueLabel"}
                            << "Implied volatility, in percent a year";
    QTest::newRow("Delta") << price << QStringList{"deltaCaptionLabel", "deltaValueLabel"}
                           << "per unit change in the underlying price";
    QTest::newRow("Gamma") << price << QStringList{"gammaCaptionLabel", "gammaValueLabel"}
                           << "per unit of the underlying squared";
    QTest::newRow("Theta") << price << QStringList{"thetaCaptionLabel", "thetaValueLabel"}
                           << "in currency, per calendar day";
    QTest::newRow("Rho") << price << QStringList{"rhoCaptionLabel", "rhoValueLabel"}
                         << "in currency, per percentage point of the interest rate";
    QTest::newRow("Vega") << price << QStringList{"vegaCaptionLabel", "vegaValueLabel"}
                          << "in currency, per percentage point of volatility";
}

void ResultColumnTest::tooltipsNameEveryUnit()
{
    QFETCH(QString, mode);
    QFETCH(QStringList, widgets);
    QFETCH(QString, unit);

    // The mode is set first, since the shared headline's tip depends on it.
    driver->Click(qPrintable(mode));
    // Before any result, and on a stale one, whose tip adds why it is stale.
    for (const bool afterStaleResult : {false, true}) {
        if (afterStaleResult) {
            driver->Click("evaluateButton");
            // A changed S makes the fresh result stale, so the tip checked next includes the stale
            // note and must still name the unit.
            driver->DoubleInput("underlyingSpinBox")->setValue(101.0);
        }
        for (const QString &name : widgets) {
            const QString tip = driver->Named<QWidget>(qPrintable(name))->toolTip();
            // The failure message shows the widget's name and its whole tip.
            QVERIFY2(tip.contains(unit), qPrintable(QString("%1: \"%2\"").arg(name, tip)));
        }
    }
}

int main(int argc, char **argv)
{
    // The QApplication must exist before any widget is created in init.
    QApplication application(argc, argv);
    ResultColumnTest test;
    // qExec runs every private slot with its data rows, wrapping each run in init and cleanup.
    return QTest::qExec(&test, argc, argv);
}

#include "resultcolumn_test.moc"
