// How far the calculator's figures can be trusted, as the real window shows
// them: an American result with the engine's estimate of its error beside
// it; Auto's steps with only the digits its estimate supports; the implied
// volatility to its four shown decimals, or why no digits can be shown; and
// Auto computing off the GUI thread: an answer to a question no longer asked
// is never shown, the event loop turns meanwhile, and a portfolio row added
// under Auto gets an explicit step count.
#include <QApplication>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <memory>

#include "accuracy.h"
#include "portfolioelementwidget.h"
#include "quantlibreference.h"
#include "testoptions.h"
#include "velmoraadmin.h"
#include "volatilitydigits.h"
#include "windowdriver.h"
#include "windowevaluation.h"

namespace {

const int kAuto = kAutoSteps;
const double kHalfFourthDecimal = 5e-5;
const double kFourthDecimal = 1e-4;
// A hair for the rounding of the decimal texts themselves.
const double kTextRounding = 1e-9;
// Long enough for Auto's time bound under the sanitizers, many times over.
const int kAnswerTimeoutMs = 60000;
const QColor kYellow(0xff, 0xff, 0x00);
const QColor kLightGray(0xc0, 0xc0, 0xc0);

const char *const kGreekLabels[] = {"deltaValueLabel", "gammaValueLabel", "rhoValueLabel", "thetaValueLabel",
                                    "vegaValueLabel"};

// An option as the window takes it, in the units it shows.
struct WindowOption {
    int callPut;
    int euroAmer;
    double underlying;
    double strike;
    double days;
    double ratePercent;
    double divRatePercent;
    double volPercent;
    int steps;  // kAuto for Auto
    double targetPrice;
};

_argument_t ArgumentsOf(const WindowOption &option)
{
    _argument_t args = MakeOption(option.callPut, option.euroAmer, option.underlying, option.strike,
                                  option.days / kDaysPerYear, option.ratePercent / kPercent,
                                  option.divRatePercent / kPercent, option.volPercent / kPercent, option.steps);
    args.targetPrice = option.targetPrice;
    return args;
}

_argument_t AtSteps(_argument_t args, int steps)
{
    args.steps = steps;
    return args;
}

// What a result label shows: a figure, the estimate beside it (not a
// number where none), and Auto's steps on a second line (0 where none).
struct Shown {
    QString figureText;
    double figure = 0.0;
    int decimals = 0;
    double estimate = std::nan("");
    int autoSteps = 0;
    int autoGreekSteps = 0;
};

Shown Parse(const QString &text)
{
    Shown shown;
    const QString firstLine = text.section(QLatin1Char('\n'), 0, 0);
    shown.figureText = firstLine.section(QStringLiteral(" ± "), 0, 0);
    shown.figure = shown.figureText.toDouble();
    const int point = shown.figureText.indexOf(QLatin1Char('.'));
    shown.decimals = point < 0 ? 0 : shown.figureText.size() - point - 1;
    if (firstLine.contains(QStringLiteral(" ± "))) {
        shown.estimate = firstLine.section(QStringLiteral(" ± "), 1).toDouble();
    }
    static const QRegularExpression autoLine("^Auto: (\\d+) steps(?:, Greeks (\\d+))?$");
    const QRegularExpressionMatch match = autoLine.match(text.section(QLatin1Char('\n'), 1));
    if (match.hasMatch()) {
        shown.autoSteps = match.captured(1).toInt();
        shown.autoGreekSteps = match.captured(2).isEmpty() ? shown.autoSteps : match.captured(2).toInt();
    }
    return shown;
}

// The estimate beside a figure of four decimals stands for the engine's:
// at least it, rounded up at the last decimal.
QString EstimateMisread(const char *what, const Shown &shown, double engineEstimate)
{
    if (!(shown.estimate >= engineEstimate - kTextRounding && shown.estimate < engineEstimate + kFourthDecimal)) {
        return QString("%1: estimate %2 shown for the engine's %3").arg(what).arg(shown.estimate).arg(engineEstimate);
    }
    return QString();
}

bool IsAutoStepCount(int steps)
{
    for (int count = kAutoFirstSteps; count <= kAutoMaxSteps; count *= 2) {
        if (count == steps) {
            return true;
        }
    }
    return false;
}

}  // namespace

Q_DECLARE_METATYPE(WindowOption)

class ResultAccuracyTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void americanFiguresCarryTheEnginesEstimate_data();
    void americanFiguresCarryTheEnginesEstimate();
    void autoShowsItsStepsAndTheDigitsItsEstimateSupports_data();
    void autoShowsItsStepsAndTheDigitsItsEstimateSupports();
    void impliedVolatilityToItsShownDigits_data();
    void impliedVolatilityToItsShownDigits();
    void searchesWithoutDigitsSaySo_data();
    void searchesWithoutDigitsSaySo();
    void autoAnswerToAnOldQuestionIsNeverShown_data();
    void autoAnswerToAnOldQuestionIsNeverShown();
    void eventLoopTurnsWhileAutoComputes();
    void autoResultTurnsStaleAndCurrentWithTheStepsInput();
    void portfolioRowUnderAutoGetsExplicitSteps_data();
    void portfolioRowUnderAutoGetsExplicitSteps();

private:
    QString Text(const char *labelName) const { return driver->Label(labelName)->text(); }
    QString Tip(const char *labelName) const { return driver->Label(labelName)->toolTip(); }
    QColor EvaluateButtonColor() const
    {
        return driver->Named<QPushButton>("evaluateButton")->palette().color(QPalette::Button);
    }
    // Sets every input and toggle of the option, in the mode given.
    void Enter(const WindowOption &option, const char *modeButton) const;
    // Waits until no answer is to come and every evaluation still running
    // has finished and told the window so.
    void WaitForAnswers() const;

    VelmoraAdmin *window = nullptr;
    std::unique_ptr<WindowDriver> driver;
};

void ResultAccuracyTest::init()
{
    window = new VelmoraAdmin;
    window->show();
    driver = std::make_unique<WindowDriver>(*window);
}

void ResultAccuracyTest::cleanup()
{
    driver.reset();
    delete window;
    window = nullptr;
}

void ResultAccuracyTest::Enter(const WindowOption &option, const char *modeButton) const
{
    driver->Click(modeButton);
    driver->Click(option.callPut == kPut ? "putButton" : "callButton");
    driver->Click(option.euroAmer == kAmerican ? "amerButton" : "euroButton");
    driver->DoubleInput("underlyingSpinBox")->setValue(option.underlying);
    driver->DoubleInput("strikeSpinBox")->setValue(option.strike);
    driver->DoubleInput("timeSpinBox")->setValue(option.days);
    driver->DoubleInput("rateSpinBox")->setValue(option.ratePercent);
    driver->DoubleInput("divRateSpinBox")->setValue(option.divRatePercent);
    driver->DoubleInput("volSpinBox")->setValue(option.volPercent);
    driver->DoubleInput("targetPriceSpinBox")->setValue(option.targetPrice);
    driver->IntInput("stepsSpinBox")->setValue(option.steps);
}

void ResultAccuracyTest::WaitForAnswers() const
{
    QTRY_VERIFY_WITH_TIMEOUT(EvaluateButtonColor() == kLightGray, kAnswerTimeoutMs);
    driver->Named<QThreadPool>("autoEvaluationPool")->waitForDone();
    QCoreApplication::sendPostedEvents();
    QCOMPARE(EvaluateButtonColor(), kLightGray);
}

void ResultAccuracyTest::americanFiguresCarryTheEnginesEstimate_data()
{
    QTest::addColumn<WindowOption>("option");
    //                                              C/P    E/A        S      X      T    R    D    V    I    P
    QTest::newRow("issue's put, 20 steps") << WindowOption{kPut, kAmerican, 90, 100, 180, 6, 0, 30, 20, 0};
    QTest::newRow("issue's call, 20 steps") << WindowOption{kCall, kAmerican, 120, 100, 270, 3, 8, 25, 20, 0};
    QTest::newRow("start put, 200 steps") << WindowOption{kPut, kAmerican, 100, 110, 60, 2.5, 1, 30, 200, 0};
    QTest::newRow("European start call") << WindowOption{kCall, kEuropean, 100, 110, 60, 2.5, 1, 30, 20, 0};
}

void ResultAccuracyTest::americanFiguresCarryTheEnginesEstimate()
{
    QFETCH(WindowOption, option);
    Enter(option, "priceButton");
    driver->Click("evaluateButton");

    const _argument_t args = ArgumentsOf(option);
    _greeks_t engine;
    _greeks_error_t estimate;
    QCOMPARE(CalculateWithErrorEstimate(args, engine, estimate), 0);
    const bool american = option.euroAmer == kAmerican;
    const struct {
        const char *label;
        double value;
        double estimate;
    } figures[] = {
        {"priceValueLabel", engine.price, estimate.price}, {"deltaValueLabel", engine.delta, estimate.delta},
        {"gammaValueLabel", engine.gamma, estimate.gamma}, {"rhoValueLabel", engine.rho, estimate.rho},
        {"thetaValueLabel", engine.theta, estimate.theta}, {"vegaValueLabel", engine.vega, estimate.vega},
    };
    for (const auto &figure : figures) {
        const QString text = Text(figure.label);
        const Shown shown = Parse(text);
        QVERIFY2(shown.decimals == 4 && std::fabs(shown.figure - figure.value) <= kHalfFourthDecimal + kTextRounding,
                 qPrintable(QString("%1 shows \"%2\" for %3").arg(figure.label, text).arg(figure.value, 0, 'g', 10)));
        if (american) {
            const QString misread = EstimateMisread(figure.label, shown, figure.estimate);
            QVERIFY2(misread.isEmpty(), qPrintable(misread));
        } else {
            QVERIFY2(std::isnan(shown.estimate), qPrintable(QString("%1 shows \"%2\"").arg(figure.label, text)));
        }
    }

    const Shown price = Parse(Text("priceValueLabel"));
    if (american) {
        // For these options the estimate covers the price's true error.
        const double truth = QuantLibAmericanHighPrecisionPrice(args);
        QVERIFY2(std::fabs(price.figure - truth) <= price.estimate + kHalfFourthDecimal,
                 qPrintable(QString("%1 ± %2 against %3").arg(price.figure).arg(price.estimate).arg(truth, 0, 'f', 6)));
        QVERIFY2(Tip("priceValueLabel").contains(QString("estimated error of this %1-step price").arg(option.steps)),
                 qPrintable(Tip("priceValueLabel")));
        QVERIFY2(Tip("vegaValueLabel").contains(QString("estimated error of each Greek at %1 steps").arg(option.steps)),
                 qPrintable(Tip("vegaValueLabel")));
    } else {
        QVERIFY(std::fabs(price.figure - QuantLibEuropean(args).price) <= kHalfFourthDecimal + kTextRounding);
        QVERIFY2(!Tip("priceValueLabel").contains("estimated error"), qPrintable(Tip("priceValueLabel")));
        QVERIFY2(!Tip("vegaValueLabel").contains("estimated error"), qPrintable(Tip("vegaValueLabel")));
    }
}

void ResultAccuracyTest::autoShowsItsStepsAndTheDigitsItsEstimateSupports_data()
{
    QTest::addColumn<WindowOption>("option");
    //                                                   C/P    E/A        S      X     T    R  D   V    I      P
    QTest::newRow("put out of the money") << WindowOption{kPut, kAmerican, 110, 100, 30, 5, 0, 20, kAuto, 0};
    QTest::newRow("issue's put") << WindowOption{kPut, kAmerican, 90, 100, 180, 6, 0, 30, kAuto, 0};
    QTest::newRow("issue's call") << WindowOption{kCall, kAmerican, 120, 100, 270, 3, 8, 25, kAuto, 0};
    QTest::newRow("three-year call with dividends") << WindowOption{kCall, kAmerican, 120, 100, 1095, 3, 7, 40, kAuto, 0};
}

void ResultAccuracyTest::autoShowsItsStepsAndTheDigitsItsEstimateSupports()
{
    QFETCH(WindowOption, option);
    Enter(option, "priceButton");
    QCOMPARE(driver->IntInput("stepsSpinBox")->text(), QString("Auto"));
    driver->Click("evaluateButton");
    // The answer comes from another thread, so not before the event loop turns.
    QCOMPARE(EvaluateButtonColor(), kYellow);
    WaitForAnswers();

    const QString text = Text("priceValueLabel");
    const Shown shown = Parse(text);
    QVERIFY2(IsAutoStepCount(shown.autoSteps), qPrintable(text));
    QCOMPARE(shown.autoGreekSteps, std::min(shown.autoSteps, kAutoMaxGreekSteps));

    // Auto's price and estimate are the control variate's at the steps it
    // shows, and its figure keeps exactly the decimals whose last is at
    // least twice the estimate.
    const _argument_t args = ArgumentsOf(option);
    _greeks_t engine;
    _greeks_error_t estimate;
    QCOMPARE(CalculateWithErrorEstimate(AtSteps(args, shown.autoSteps), engine, estimate), 0);
    const double unit = std::pow(10.0, -shown.decimals);
    const QString context = QString("\"%1\": engine %2 ± %3").arg(text).arg(engine.price, 0, 'f', 7).arg(estimate.price);
    QVERIFY2(std::fabs(shown.figure - engine.price) <= unit / 2 + kTextRounding, qPrintable(context));
    QVERIFY2(estimate.price <= unit / 2, qPrintable(context));
    QVERIFY2(shown.decimals == 4 || estimate.price > unit / 20, qPrintable(context));
    QVERIFY2(std::isnan(shown.estimate), qPrintable(context));
    // Those digits agree with the high-precision value.
    const double truth = QuantLibAmericanHighPrecisionPrice(args);
    QVERIFY2(std::fabs(shown.figure - truth) <= unit, qPrintable(context + QString(", truth %1").arg(truth, 0, 'f', 7)));

    // Where the engine's Auto, on its own, reaches the aim too, it stops at
    // the same steps (either may be stopped short by the time bound on a
    // slow or sanitized run).
    _auto_result_t automatic;
    QCOMPARE(EvaluateAuto(args, kAutoPriceTolerance, kAutoTimeLimitSeconds, automatic), 0);
    if (automatic.reached && estimate.price <= kAutoPriceTolerance) {
        QCOMPARE(shown.autoSteps, automatic.steps);
        QCOMPARE(engine.price, automatic.greeks.price);
    }

    // The Greeks are those at Auto's Greek steps, with their estimates.
    _greeks_t greeks;
    _greeks_error_t greekEstimate;
    CalculateWithErrorEstimate(AtSteps(args, shown.autoGreekSteps), greeks, greekEstimate);
    const Shown vega = Parse(Text("vegaValueLabel"));
    QVERIFY(std::fabs(vega.figure - greeks.vega) <= kHalfFourthDecimal + kTextRounding);
    const QString misread = EstimateMisread("vega", vega, greekEstimate.vega);
    QVERIFY2(misread.isEmpty(), qPrintable(misread));

    const QString tip = Tip("priceValueLabel");
    QVERIFY2(tip.contains(QString("Auto: %1 steps").arg(shown.autoSteps)) && tip.contains("half a unit of it"),
             qPrintable(tip));
}

void ResultAccuracyTest::impliedVolatilityToItsShownDigits_data()
{
    QTest::addColumn<WindowOption>("option");
    QTest::addColumn<QString>("expected");  // empty: the engine's search at the steps shown
    //                                                C/P    E/A        S    X    T   R    D  V    I     P
    QTest::newRow("cheap European put") << WindowOption{kPut, kEuropean, 100, 60, 90, 3, 0, 30, 20, 0.0054}
                                        << "34.9730";
    QTest::newRow("European call at the money")
        << WindowOption{kCall, kEuropean, 100, 100, 30, 5, 0, 30, 20, 2.4934} << "20.0002";
    QTest::newRow("American put, 20 steps") << WindowOption{kPut, kAmerican, 100, 110, 60, 2.5, 1, 20, 20, 11.404}
                                            << QString();
    QTest::newRow("American put, Auto") << WindowOption{kPut, kAmerican, 100, 110, 60, 2.5, 1, 20, kAuto, 11.404}
                                        << QString();
}

void ResultAccuracyTest::impliedVolatilityToItsShownDigits()
{
    QFETCH(WindowOption, option);
    QFETCH(QString, expected);
    Enter(option, "impVolButton");
    driver->Click("evaluateButton");
    WaitForAnswers();

    const QString text = Text("priceValueLabel");
    const Shown shown = Parse(text);
    const _argument_t args = ArgumentsOf(option);
    QCOMPARE(shown.decimals, 4);
    if (option.euroAmer == kEuropean) {
        QCOMPARE(text, expected);
        const double inverse = kPercent * QuantLibEuropeanImpliedVolatility(args, option.targetPrice);
        QVERIFY2(std::fabs(shown.figure - inverse) <= kHalfFourthDecimal + kTextRounding,
                 qPrintable(QString("%1 against QuantLib's %2").arg(text).arg(inverse, 0, 'f', 7)));
    } else {
        // The volatility is the tree's own at the steps shown; Auto chooses
        // them, at most the 1000 a row holds.
        const int steps = option.steps == kAuto ? shown.autoSteps : option.steps;
        QVERIFY2(steps >= 1 && steps <= 1000, qPrintable(text));
        _volatility_digits_t found;
        QCOMPARE(SolveVolatilityToDigits(AtSteps(args, steps), 4, found), int(kVolatilityFound));
        QVERIFY2(std::fabs(shown.figure - kPercent * found.volatility) <= kHalfFourthDecimal + kTextRounding,
                 qPrintable(QString("%1 against %2").arg(text).arg(kPercent * found.volatility, 0, 'f', 6)));
        // Beside it, how far the tree's price error moves it.
        _argument_t atFound = AtSteps(args, steps);
        atFound.vol = found.volatility;
        _greeks_t greeks;
        _greeks_error_t estimate;
        CalculateWithErrorEstimate(atFound, greeks, estimate);
        const QString misread = EstimateMisread("volatility", shown, estimate.price / std::fabs(greeks.vega));
        QVERIFY2(misread.isEmpty(), qPrintable(misread));
    }
    QVERIFY2(Tip("priceValueLabel").contains("Exact to the four decimals shown"), qPrintable(Tip("priceValueLabel")));
    // V takes it, to its own three decimals, and the Greeks are at it.
    QVERIFY(std::fabs(driver->DoubleInput("volSpinBox")->value() - shown.figure) <= 0.0005 + kTextRounding);
    for (const char *label : kGreekLabels) {
        QVERIFY2(!Text(label).isEmpty(), label);
    }
}

void ResultAccuracyTest::searchesWithoutDigitsSaySo_data()
{
    QTest::addColumn<WindowOption>("option");
    // %1 and %2: the ends of the engine's range of volatilities, in percent.
    QTest::addColumn<QString>("shows");
    // Deep in the money the American put is worth its exercise value at
    // every volatility up to some; far out of the money the call is worth
    // nothing at any low one.
    //                                                     C/P    E/A        S    X    T   R  D  V    I     P
    QTest::newRow("American put worth its exercise value")
        << WindowOption{kPut, kAmerican, 50, 100, 30, 5, 0, 30, 20, 50} << "undetermined:\n%1 to %2";
    QTest::newRow("European call worth nothing")
        << WindowOption{kCall, kEuropean, 100, 300, 30, 5, 0, 30, 20, 0} << "undetermined:\nup to %2";
    QTest::newRow("American put worth its exercise value, Auto")
        << WindowOption{kPut, kAmerican, 50, 100, 30, 5, 0, 30, kAuto, 50} << "undetermined:\n%1 to %2";
    QTest::newRow("American call above the underlying, Auto")
        << WindowOption{kCall, kAmerican, 100, 100, 30, 5, 0, 30, kAuto, 500}
        << "no volatility reproduces this price";
}

void ResultAccuracyTest::searchesWithoutDigitsSaySo()
{
    QFETCH(WindowOption, option);
    QFETCH(QString, shows);
    Enter(option, "impVolButton");
    driver->Click("evaluateButton");
    WaitForAnswers();

    if (shows.startsWith("undetermined")) {
        // Under Auto the range is the one found before Auto chooses steps.
        const int steps = option.steps == kAuto ? kAutoProbeSteps : option.steps;
        _volatility_digits_t range;
        QCOMPARE(SolveVolatilityToDigits(AtSteps(ArgumentsOf(option), steps), 4, range),
                 int(kVolatilityUndetermined));
        shows.replace("%1", QString::number(range.lower * kPercent, 'f', 4))
            .replace("%2", QString::number(range.upper * kPercent, 'f', 4));
        QVERIFY2(Tip("priceValueLabel").contains("no digit of it can be known"), qPrintable(Tip("priceValueLabel")));
    }
    QCOMPARE(Text("priceValueLabel"), shows);
    for (const char *label : kGreekLabels) {
        QVERIFY2(Text(label).isEmpty(), label);
    }
    QCOMPARE(driver->DoubleInput("volSpinBox")->value(), option.volPercent);
}

void ResultAccuracyTest::autoAnswerToAnOldQuestionIsNeverShown_data()
{
    QTest::addColumn<QString>("supersededBy");
    QTest::newRow("an input") << "input";
    QTest::newRow("a toggle") << "toggle";
    QTest::newRow("an evaluation at explicit steps") << "explicit";
    QTest::newRow("an Auto evaluation of other inputs") << "auto";
}

void ResultAccuracyTest::autoAnswerToAnOldQuestionIsNeverShown()
{
    QFETCH(QString, supersededBy);
    // Its Auto runs up to the largest step count: long enough to be
    // overtaken.
    const WindowOption slow{kCall, kAmerican, 120, 100, 1095, 3, 7, 40, kAuto, 0};
    Enter(slow, "priceButton");
    QSignalSpy busy(window, SIGNAL(UpdateEvaluateControlSignal(bool)));
    driver->Click("evaluateButton");
    QCOMPARE(EvaluateButtonColor(), kYellow);

    WindowOption newer = slow;
    if (supersededBy == "input") {
        newer.underlying = 121;
        driver->DoubleInput("underlyingSpinBox")->setValue(newer.underlying);
    } else if (supersededBy == "toggle") {
        driver->Click("putButton");
    } else if (supersededBy == "explicit") {
        newer.steps = 30;
        driver->IntInput("stepsSpinBox")->setValue(newer.steps);
        driver->Click("evaluateButton");
    } else {
        newer.underlying = 121;
        driver->DoubleInput("underlyingSpinBox")->setValue(newer.underlying);
        driver->Click("evaluateButton");
    }
    const bool answered = supersededBy == "explicit" || supersededBy == "auto";
    // Nothing is on its way for a question no one asks.
    QCOMPARE(EvaluateButtonColor(), supersededBy == "auto" ? kYellow : kLightGray);
    const QString shownRightAway = Text("priceValueLabel");
    WaitForAnswers();

    if (!answered) {
        // The first question's answer never arrives.
        QVERIFY2(Text("priceValueLabel").isEmpty(), qPrintable(Text("priceValueLabel")));
        QVERIFY2(Text("deltaValueLabel").isEmpty(), qPrintable(Text("deltaValueLabel")));
        QCOMPARE(busy.count(), 2);
        return;
    }
    if (supersededBy == "explicit") {
        QCOMPARE(Text("priceValueLabel"), shownRightAway);
    }
    // What is shown answers the newer question, at the steps it names.
    const Shown shown = Parse(Text("priceValueLabel"));
    const int steps = supersededBy == "explicit" ? newer.steps : shown.autoSteps;
    _greeks_t engine;
    _greeks_error_t estimate;
    QCOMPARE(CalculateWithErrorEstimate(AtSteps(ArgumentsOf(newer), steps), engine, estimate), 0);
    QVERIFY2(std::fabs(shown.figure - engine.price) <= std::pow(10.0, -shown.decimals) / 2 + kTextRounding,
             qPrintable(QString("\"%1\" for %2").arg(Text("priceValueLabel")).arg(engine.price, 0, 'f', 6)));
    QVERIFY2(!busy.isEmpty() && busy.last().at(0).toBool() == false, "the button still says busy");
}

// Not a timed pass or fail: the delays are printed. What must hold is that
// the event loop turns while Auto computes, as it cannot while a slot runs.
void ResultAccuracyTest::eventLoopTurnsWhileAutoComputes()
{
    const WindowOption slow{kCall, kAmerican, 120, 100, 1095, 3, 7, 40, kAuto, 0};
    Enter(slow, "priceButton");

    QElapsedTimer clock;
    qint64 lastTurn = 0;
    qint64 longestDelay = 0;
    int turns = 0;
    int turnsBeforeAnswer = -1;
    QTimer loopTurn;
    loopTurn.setInterval(0);
    connect(&loopTurn, &QTimer::timeout, this, [&] {
        const qint64 now = clock.elapsed();
        longestDelay = std::max(longestDelay, now - lastTurn);
        lastTurn = now;
        ++turns;
    });
    const QMetaObject::Connection answer =
        connect(window, &VelmoraAdmin::UpdateEvaluateControlSignal, this, [&](bool busy) {
            if (!busy) {
                turnsBeforeAnswer = turns;
            }
        });
    clock.start();
    loopTurn.start();
    driver->Click("evaluateButton");
    WaitForAnswers();
    loopTurn.stop();
    disconnect(answer);

    QVERIFY2(turnsBeforeAnswer > 0, "the event loop did not turn before the answer came");
    qInfo("Auto answered after %lld ms; the event loop turned %d times meanwhile, at most %lld ms apart",
          static_cast<long long>(clock.elapsed()), turnsBeforeAnswer, static_cast<long long>(longestDelay));
}

void ResultAccuracyTest::autoResultTurnsStaleAndCurrentWithTheStepsInput()
{
    const WindowOption put{kPut, kAmerican, 110, 100, 30, 5, 0, 20, kAuto, 0};
    Enter(put, "priceButton");
    driver->Click("evaluateButton");
    WaitForAnswers();
    const QString answer = Text("priceValueLabel");
    QVERIFY(!Tip("priceValueLabel").contains("Stale"));

    driver->IntInput("stepsSpinBox")->setValue(20);
    QCOMPARE(Text("priceValueLabel"), answer);
    QVERIFY2(Tip("priceValueLabel").contains("Stale"), qPrintable(Tip("priceValueLabel")));
    driver->IntInput("stepsSpinBox")->setValue(kAuto);
    QVERIFY2(!Tip("priceValueLabel").contains("Stale"), qPrintable(Tip("priceValueLabel")));
}

void ResultAccuracyTest::portfolioRowUnderAutoGetsExplicitSteps_data()
{
    QTest::addColumn<WindowOption>("option");
    QTest::addColumn<bool>("evaluateFirst");
    QTest::addColumn<int>("rowSteps");  // -1: the steps Auto shows, at most 1000
    //                                             C/P    E/A        S    X    T  R  D  V     I    P
    QTest::newRow("Auto result shown") << WindowOption{kPut, kAmerican, 110, 100, 30, 5, 0, 20, kAuto, 0} << true
                                       << -1;
    QTest::newRow("Auto result above 1000 steps")
        << WindowOption{kPut, kAmerican, 100, 100, 30, 5, 0, 20, kAuto, 0} << true << -1;
    // An American call without dividends is its European twin: Auto's
    // first count is exact.
    QTest::newRow("no result shown") << WindowOption{kCall, kAmerican, 100, 100, 60, 5, 0, 30, kAuto, 0} << false
                                     << kAutoFirstSteps;
    QTest::newRow("European") << WindowOption{kCall, kEuropean, 100, 100, 60, 5, 0, 30, kAuto, 0} << true
                              << kAutoFirstSteps;
}

void ResultAccuracyTest::portfolioRowUnderAutoGetsExplicitSteps()
{
    QFETCH(WindowOption, option);
    QFETCH(bool, evaluateFirst);
    QFETCH(int, rowSteps);
    // The row is not priced at 100 underlying prices while the plot is hidden.
    driver->ToggleShowPlot();
    Enter(option, "priceButton");
    if (evaluateFirst) {
        driver->Click("evaluateButton");
        WaitForAnswers();
    }
    if (rowSteps < 0) {
        const int shownSteps = Parse(Text("priceValueLabel")).autoSteps;
        QVERIFY(shownSteps > 0);
        rowSteps = std::min(shownSteps, 1000);
    }

    driver->Click("addToPortfolioButton");
    QCOMPARE(driver->RowCount(), 1);
    const _argument_t &row = driver->Row(0)->element->args;
    QCOMPARE(row.steps, rowSteps);
    QCOMPARE(row.underlying, option.underlying);
}

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    ResultAccuracyTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "resultaccuracy_test.moc"
