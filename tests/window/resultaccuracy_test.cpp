// How far the calculator's figures can be trusted, as the real window shows
// them: an American result with the tree's estimate of its error beside it;
// Auto's figures from the exercise boundary, every digit right at once; the
// implied volatility to its four shown decimals, as a range where a range of
// volatilities gives the price, or why none can; options at expiry; and a
// portfolio row added under Auto, which stays an Auto row.
#include <QApplication>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <memory>

#include "accuracy.h"
#include "booktable.h"
#include "failuretext.h"
#include "portfolioelementwidget.h"
#include "quantlibreference.h"
#include "resulttexts.h"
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
};

Shown Parse(const QString &text)
{
    Shown shown;
    shown.figureText = text.section(QStringLiteral(" ± "), 0, 0);
    shown.figure = shown.figureText.toDouble();
    const int point = shown.figureText.indexOf(QLatin1Char('.'));
    shown.decimals = point < 0 ? 0 : shown.figureText.size() - point - 1;
    if (text.contains(QStringLiteral(" ± "))) {
        shown.estimate = text.section(QStringLiteral(" ± "), 1).toDouble();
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

// The upper end of a range of volatilities as the window shows it: in
// percent to two decimals, rounded up.
QString UpTo(double fraction)
{
    return QStringLiteral("≤ ") + QString::number(std::ceil(fraction * kPercent * 100.0 * (1.0 - 1e-12)) / 100.0, 'f', 2) +
           QStringLiteral(" %");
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
    void autoShowsEveryDigitRightAtOnce_data();
    void autoShowsEveryDigitRightAtOnce();
    void impliedVolatilityToItsShownDigits_data();
    void impliedVolatilityToItsShownDigits();
    void searchesWithoutDigitsSaySo_data();
    void searchesWithoutDigitsSaySo();
    void volatilityTextsHoldWhatWasFound_data();
    void volatilityTextsHoldWhatWasFound();
    void optionAtExpiryShowsItsPayoffsGreeks();
    void autoResultTurnsStaleAndCurrentWithTheStepsInput();
    void portfolioRowUnderAutoIsAnAutoRow();
    void expiredRowLeavesTheBookTotalsDefined();

private:
    QString Text(const char *labelName) const { return driver->Label(labelName)->text(); }
    QString Tip(const char *labelName) const { return driver->Label(labelName)->toolTip(); }
    QColor EvaluateButtonColor() const
    {
        return driver->Named<QPushButton>("evaluateButton")->palette().color(QPalette::Button);
    }
    // Sets every input and toggle of the option, in the mode given.
    void Enter(const WindowOption &option, const char *modeButton) const;
    // Presses Evaluate: the answer is shown when the press returns, the
    // button yellow only meanwhile.
    void Evaluate() const;
    // The book's line (0 the totals) in a column (0 the value, then delta,
    // gamma, theta, rho, vega), once the portfolio is priced.
    QString BookText(int line, int column) const;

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

void ResultAccuracyTest::Evaluate() const
{
    QSignalSpy busy(window, SIGNAL(UpdateEvaluateControlSignal(bool)));
    driver->Click("evaluateButton");
    QCOMPARE(busy.count(), 2);
    QCOMPARE(busy.at(0).at(0).toBool(), true);
    QCOMPARE(busy.at(1).at(0).toBool(), false);
    QCOMPARE(EvaluateButtonColor(), kLightGray);
}

QString ResultAccuracyTest::BookText(int line, int column) const
{
    if (!driver->WaitForPlot())
        return QStringLiteral("(not priced)");
    // The figure with its estimate, which the book shows in the cell's
    // tooltip and copies with it.
    QAbstractItemModel *book = driver->Named<QTableView>("bookTable")->model();
    return book->data(book->index(line, column), CBookTableModel::kFullTextRole).toString();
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

void ResultAccuracyTest::autoShowsEveryDigitRightAtOnce_data()
{
    QTest::addColumn<WindowOption>("option");
    // The first two are options whose fourth decimal the tree's Auto once
    // got wrong (true 0.87364 and 1.22664).
    //                                                   C/P    E/A        S      X     T    R  D   V    I      P
    QTest::newRow("one-day put at 20 %") << WindowOption{kPut, kAmerican, 52.17, 52.2, 1, 20, 0, 80, kAuto, 0};
    QTest::newRow("week call, no rate") << WindowOption{kCall, kAmerican, 97.59, 97.6, 7, 0, 15, 25, kAuto, 0};
    QTest::newRow("put out of the money") << WindowOption{kPut, kAmerican, 110, 100, 30, 5, 0, 20, kAuto, 0};
    QTest::newRow("put near the boundary") << WindowOption{kPut, kAmerican, 75.66, 100, 515, 3.6, 3.5, 13.8, kAuto, 0};
    QTest::newRow("three-year call with dividends") << WindowOption{kCall, kAmerican, 120, 100, 1095, 3, 7, 40, kAuto, 0};
}

void ResultAccuracyTest::autoShowsEveryDigitRightAtOnce()
{
    QFETCH(WindowOption, option);
    Enter(option, "priceButton");
    QCOMPARE(driver->IntInput("stepsSpinBox")->text(), QString("Auto"));
    Evaluate();

    // Each figure is the exercise-boundary engine's, to four decimals and
    // without a ± (its estimate lies far below half the last digit), and
    // each digit agrees with QuantLib's high-precision engine.
    const _argument_t args = ArgumentsOf(option);
    _auto_result_t automatic;
    QCOMPARE(EvaluateAuto(args, kAutoPriceTolerance, 0.0, automatic), 0);
    QVERIFY(automatic.reached);
    const ReferenceGreeks truth = QuantLibAmericanHighPrecision(args);
    const struct {
        const char *label;
        double engine;
        double truth;
    } figures[] = {
        {"priceValueLabel", automatic.greeks.price, truth.price}, {"deltaValueLabel", automatic.greeks.delta, truth.delta},
        {"gammaValueLabel", automatic.greeks.gamma, truth.gamma}, {"rhoValueLabel", automatic.greeks.rho, truth.rho},
        {"thetaValueLabel", automatic.greeks.theta, truth.theta}, {"vegaValueLabel", automatic.greeks.vega, truth.vega},
    };
    // The reference's Greeks are differences of its prices: a little noise.
    const double referenceNoise = 2e-6;
    for (const auto &figure : figures) {
        const QString text = Text(figure.label);
        const Shown shown = Parse(text);
        const QString context = QString("%1 shows \"%2\": engine %3, QuantLib %4")
                                    .arg(figure.label, text)
                                    .arg(figure.engine, 0, 'f', 8)
                                    .arg(figure.truth, 0, 'f', 8);
        QVERIFY2(shown.decimals == 4 && std::isnan(shown.estimate) && !text.contains('\n'), qPrintable(context));
        QVERIFY2(std::fabs(shown.figure - figure.engine) <= kHalfFourthDecimal + kTextRounding, qPrintable(context));
        QVERIFY2(std::fabs(shown.figure - figure.truth) <= kHalfFourthDecimal + referenceNoise, qPrintable(context));
    }
    QVERIFY2(Tip("priceValueLabel").contains("exercise boundary"), qPrintable(Tip("priceValueLabel")));
    QVERIFY2(!Tip("priceValueLabel").contains("time bound"), qPrintable(Tip("priceValueLabel")));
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
    // A hair above its exercise value the put's price moves with the
    // volatility again, slowly: the volatility is known near the range's
    // end, to the three decimals the engine's price estimate over vega
    // supports there (QuantLib's: 39.864).
    QTest::newRow("deep put just above its exercise value, Auto")
        << WindowOption{kPut, kAmerican, 100, 140, 90, 5, 0, 20, kAuto, 40.0001} << "39.864";
}

void ResultAccuracyTest::impliedVolatilityToItsShownDigits()
{
    QFETCH(WindowOption, option);
    QFETCH(QString, expected);
    Enter(option, "impVolButton");
    Evaluate();

    const QString text = Text("priceValueLabel");
    const Shown shown = Parse(text);
    const _argument_t args = ArgumentsOf(option);
    if (!expected.isEmpty())
        QCOMPARE(text, expected);
    else
        QCOMPARE(shown.decimals, 4);
    if (option.euroAmer == kEuropean) {
        const double inverse = kPercent * QuantLibEuropeanImpliedVolatility(args, option.targetPrice);
        QVERIFY2(std::fabs(shown.figure - inverse) <= kHalfFourthDecimal + kTextRounding,
                 qPrintable(QString("%1 against QuantLib's %2").arg(text).arg(inverse, 0, 'f', 7)));
    } else if (option.steps == kAuto) {
        // The volatility is the exercise boundary's, exact to its digits:
        // no ± beside it.
        _volatility_digits_t found;
        QCOMPARE(SolveVolatilityOnBoundary(args, 4, found), int(kVolatilityFound));
        QCOMPARE(shown.figureText, QString::number(kPercent * found.volatility, 'f', shown.decimals));
        QVERIFY2(std::isnan(shown.estimate), qPrintable(text));
        // QuantLib's high-precision price at the ends of the last digit
        // brackets P.
        const double halfDigit = 0.5 * std::pow(10.0, -shown.decimals);
        _argument_t below = args;
        _argument_t above = args;
        below.vol = (shown.figure - halfDigit) / kPercent;
        above.vol = (shown.figure + halfDigit) / kPercent;
        QVERIFY2(QuantLibAmericanHighPrecisionPrice(below) <= option.targetPrice &&
                     QuantLibAmericanHighPrecisionPrice(above) >= option.targetPrice,
                 qPrintable(text));
    } else {
        // The volatility is the tree's own at the steps shown.
        _volatility_digits_t found;
        QCOMPARE(SolveVolatilityToDigits(args, 4, found), int(kVolatilityFound));
        QVERIFY2(std::fabs(shown.figure - kPercent * found.volatility) <= kHalfFourthDecimal + kTextRounding,
                 qPrintable(QString("%1 against %2").arg(text).arg(kPercent * found.volatility, 0, 'f', 6)));
        // Beside it, how far the tree's price error moves it.
        _argument_t atFound = args;
        atFound.vol = found.volatility;
        _greeks_t greeks;
        _greeks_error_t estimate;
        CalculateWithErrorEstimate(atFound, greeks, estimate);
        const QString misread = EstimateMisread("volatility", shown, estimate.price / std::fabs(greeks.vega));
        QVERIFY2(misread.isEmpty(), qPrintable(misread));
    }
    const bool automatic = option.euroAmer == kAmerican && option.steps == kAuto;
    QVERIFY2(Tip("priceValueLabel").contains(automatic ? "exercise boundary" : "Exact to the four decimals shown"),
             qPrintable(Tip("priceValueLabel")));
    // V takes it, to its own three decimals, and the Greeks are at it.
    QVERIFY(std::fabs(driver->DoubleInput("volSpinBox")->value() - shown.figure) <= 0.0006 + kTextRounding);
    for (const char *label : kGreekLabels) {
        const Shown greek = Parse(Text(label));
        QVERIFY2(greek.decimals == 4 && std::isfinite(greek.figure), qPrintable(label + (": " + Text(label))));
    }
}

void ResultAccuracyTest::searchesWithoutDigitsSaySo_data()
{
    QTest::addColumn<WindowOption>("option");
    // "upTo": the range up to the exercise boundary's highest volatility
    // that gives P, the same at every step count; "upToClosedForm": up to
    // the closed form's; anything else the text itself.
    QTest::addColumn<QString>("shows");
    // Deep in the money the American put is worth its exercise value at
    // every volatility up to some; far out of the money the call is worth
    // nothing at any low one.
    //                                                     C/P    E/A        S    X    T   R  D  V    I     P
    QTest::newRow("American put worth its exercise value")
        << WindowOption{kPut, kAmerican, 50, 100, 30, 5, 0, 30, 20, 50} << "upTo";
    QTest::newRow("American put worth its exercise value, Auto")
        << WindowOption{kPut, kAmerican, 50, 100, 30, 5, 0, 30, kAuto, 50} << "upTo";
    for (const int steps : {200, 1000, kAuto}) {
        QTest::addRow("deep put at its exercise value, %s", steps == kAuto ? "Auto" : qPrintable(QString::number(steps)))
            << WindowOption{kPut, kAmerican, 100, 140, 90, 5, 0, 30, steps, 40} << "upTo";
    }
    QTest::newRow("European call worth nothing")
        << WindowOption{kCall, kEuropean, 100, 300, 30, 5, 0, 30, 20, 0} << "upToClosedForm";
    QTest::newRow("American call above the underlying, Auto")
        << WindowOption{kCall, kAmerican, 100, 100, 30, 5, 0, 30, kAuto, 500}
        << EvaluationFailureText(kErrorPriceAboveBound);
    QTest::newRow("American put below its exercise value, Auto")
        << WindowOption{kPut, kAmerican, 100, 140, 90, 5, 0, 30, kAuto, 39.9}
        << EvaluationFailureText(kErrorPriceBelowBound);
    QTest::newRow("European put below its discounted intrinsic value")
        << WindowOption{kPut, kEuropean, 100, 140, 90, 5, 0, 30, 20, 38}
        << EvaluationFailureText(kErrorPriceBelowBound);
    QTest::newRow("European call at expiry")
        << WindowOption{kCall, kEuropean, 100, 100, 0, 2, 1, 30, 20, 3} << EvaluationFailureText(kErrorImpliedVolAtExpiry);
    QTest::newRow("American put at expiry, Auto")
        << WindowOption{kPut, kAmerican, 90, 100, 0, 2, 1, 30, kAuto, 10} << EvaluationFailureText(kErrorImpliedVolAtExpiry);
}

void ResultAccuracyTest::searchesWithoutDigitsSaySo()
{
    QFETCH(WindowOption, option);
    QFETCH(QString, shows);
    Enter(option, "impVolButton");
    Evaluate();

    if (shows == "upTo" || shows == "upToClosedForm") {
        const bool atExercise = shows == "upTo";
        _volatility_digits_t range;
        if (atExercise)
            SolveVolatilityOnBoundary(AtSteps(ArgumentsOf(option), kAuto), 4, range);
        else
            SolveVolatilityToDigits(ArgumentsOf(option), 4, range);
        QCOMPARE(range.outcome, int(kVolatilityUndetermined));
        QCOMPARE(range.lower, kLeastVolatility);
        shows = UpTo(range.upper);
        const QString tip = Tip("priceValueLabel");
        QVERIFY2(tip.contains(atExercise ? "exercise value" : "no digit of it can be known"), qPrintable(tip));
    } else {
        // The failure names the bound or the reason.
        QVERIFY(shows.contains("below") || shows.contains("above") || shows.contains("expiry"));
    }
    QCOMPARE(Text("priceValueLabel"), shows);
    for (const char *label : kGreekLabels) {
        QVERIFY2(Text(label).isEmpty(), label);
    }
    QCOMPARE(driver->DoubleInput("volSpinBox")->value(), option.volPercent);
}

// The texts of a search's answer, from the answer alone: a range's ends
// rounded outward, so that the range shown holds the one found; Auto's
// volatility with the decimals its error supports.
void ResultAccuracyTest::volatilityTextsHoldWhatWasFound_data()
{
    QTest::addColumn<int>("outcome");
    QTest::addColumn<double>("lower");  // the volatility itself where found
    QTest::addColumn<double>("upper");
    QTest::addColumn<double>("volatilityError");  // Auto's, in percentage points
    QTest::addColumn<QString>("shows");
    const int range = kVolatilityUndetermined;
    const int found = kVolatilityFound;
    QTest::newRow("up to") << range << kLeastVolatility << 0.3971978378 << 0.0 << "≤ 39.72 %";
    QTest::newRow("up to an end on a digit") << range << kLeastVolatility << 0.3972 << 0.0 << "≤ 39.72 %";
    QTest::newRow("between") << range << 0.001667132 << 0.1026028165 << 0.0 << "0.16 % to 10.27 %";
    QTest::newRow("from") << range << 0.25 << kLargestVolatility << 0.0 << "≥ 25.00 %";
    QTest::newRow("any") << range << kLeastVolatility << kLargestVolatility << 0.0 << "any volatility";
    QTest::newRow("Auto, four decimals") << found << 0.398639 << 0.0 << 1e-6 << "39.8639";
    QTest::newRow("Auto, three decimals") << found << 0.398639 << 0.0 << 2.4e-4 << "39.864";
    QTest::newRow("Auto, not even units") << found << 0.398639 << 0.0 << 0.7 << "40 ± 1";
}

void ResultAccuracyTest::volatilityTextsHoldWhatWasFound()
{
    QFETCH(int, outcome);
    QFETCH(double, lower);
    QFETCH(double, upper);
    QFETCH(double, volatilityError);
    QFETCH(QString, shows);
    _window_evaluation_t evaluation;
    evaluation.calcType = 1;
    evaluation.automatic = true;
    evaluation.volatility.outcome = outcome;
    if (outcome == kVolatilityFound) {
        evaluation.volatility.volatility = lower;
        evaluation.greeks.impVol = lower;
        evaluation.volatilityError = volatilityError;
    } else {
        evaluation.volatility.lower = lower;
        evaluation.volatility.upper = upper;
    }
    QCOMPARE(ResultTextsOf(evaluation).headline, shows);
}

// At expiry the value is the payoff: gamma and theta are 0 there, at every
// step count and under Auto, European or American.
void ResultAccuracyTest::optionAtExpiryShowsItsPayoffsGreeks()
{
    for (const int euroAmer : {kEuropean, kAmerican}) {
        for (const int steps : {20, kAuto}) {
            const WindowOption call{kCall, euroAmer, 100, 100, 0, 2, 1, 30, steps, 0};
            Enter(call, "priceButton");
            Evaluate();
            const QString context = QString("exercise %1, steps %2").arg(euroAmer).arg(steps);
            QVERIFY2(Text("priceValueLabel") == "0.0000", qPrintable(context + ": " + Text("priceValueLabel")));
            QVERIFY2(Text("gammaValueLabel") == "0.0000", qPrintable(context + ": " + Text("gammaValueLabel")));
            QVERIFY2(Text("thetaValueLabel") == "0.0000", qPrintable(context + ": " + Text("thetaValueLabel")));
        }
    }
}

void ResultAccuracyTest::autoResultTurnsStaleAndCurrentWithTheStepsInput()
{
    const WindowOption put{kPut, kAmerican, 110, 100, 30, 5, 0, 20, kAuto, 0};
    Enter(put, "priceButton");
    Evaluate();
    const QString answer = Text("priceValueLabel");
    QVERIFY(!Tip("priceValueLabel").contains("Stale"));

    driver->IntInput("stepsSpinBox")->setValue(20);
    QCOMPARE(Text("priceValueLabel"), answer);
    QVERIFY2(Tip("priceValueLabel").contains("Stale"), qPrintable(Tip("priceValueLabel")));
    driver->IntInput("stepsSpinBox")->setValue(kAuto);
    QVERIFY2(!Tip("priceValueLabel").contains("Stale"), qPrintable(Tip("priceValueLabel")));
}

// A row added under Auto keeps Auto (steps 0), whether or not a result is
// shown, and its steps box says so; the book shows its figures as the
// calculator's Auto does, and a step count typed into the row makes it a
// tree's row with a ± again, until Auto is chosen back.
void ResultAccuracyTest::portfolioRowUnderAutoIsAnAutoRow()
{
    const WindowOption put{kPut, kAmerican, 100, 110, 60, 2.5, 1, 30, kAuto, 0};
    Enter(put, "priceButton");
    driver->Click("addToPortfolioButton");
    Evaluate();
    driver->Click("addToPortfolioButton");
    QCOMPARE(driver->RowCount(), 2);
    for (int row = 0; row < 2; ++row) {
        QCOMPARE(driver->Row(row)->element->args.steps, 0);
        auto *steps = static_cast<QSpinBox *>(driver->RowControl(row, WindowDriver::kStepsColumn));
        QCOMPARE(steps->text(), QString("Auto"));
        QVERIFY(steps->isEnabled());
    }

    // The calculator shows the same figure as the book's line.
    const QString price = Text("priceValueLabel");
    QCOMPARE(BookText(CBookTableModel::LineOf(0), 0), price);
    QCOMPARE(BookText(CBookTableModel::LineOf(1), 0), price);

    auto *steps = static_cast<QSpinBox *>(driver->RowControl(1, WindowDriver::kStepsColumn));
    steps->setValue(200);
    QCOMPARE(driver->Row(1)->element->args.steps, 200);
    QVERIFY2(BookText(CBookTableModel::LineOf(1), 0).contains(" ± "), qPrintable(BookText(CBookTableModel::LineOf(1), 0)));
    // One step down from 1 is Auto.
    steps->setValue(1);
    steps->stepDown();
    QCOMPARE(steps->text(), QString("Auto"));
    QCOMPARE(driver->Row(1)->element->args.steps, 0);
    QCOMPARE(BookText(CBookTableModel::LineOf(1), 0), price);
    // Two Auto rows: the totals are twice the one.
    const QString total = BookText(CBookTableModel::kTotalsLine, 0);
    QVERIFY2(std::fabs(Parse(total).figure - 2 * Parse(price).figure) <= 2 * kFourthDecimal, qPrintable(total));

    // An edit of an Auto row's volatility prices it on its new boundary.
    static_cast<QDoubleSpinBox *>(driver->RowControl(0, WindowDriver::kVolColumn))->setValue(40.0);
    WindowOption edited = put;
    edited.volPercent = 40.0;
    _auto_result_t automatic;
    QCOMPARE(EvaluateAuto(ArgumentsOf(edited), kAutoPriceTolerance, 0.0, automatic), 0);
    QCOMPARE(BookText(CBookTableModel::LineOf(0), 0), QString::number(automatic.greeks.price, 'f', 4));
    QCOMPARE(BookText(CBookTableModel::LineOf(0), 4), QString::number(automatic.greeks.rho, 'f', 4));

    // A European row has no use for steps: its box is off.
    driver->Click("euroButton");
    driver->Click("addToPortfolioButton");
    QVERIFY(!driver->RowControl(2, WindowDriver::kStepsColumn)->isEnabled());
    QCOMPARE(driver->Row(2)->element->args.steps, 0);
    _argument_t european = ArgumentsOf(put);
    european.euroAmer = kEuropean;
    QCOMPARE(BookText(CBookTableModel::LineOf(2), 0), QString::number(QuantLibEuropean(european).price, 'f', 4));
}

// An expired row is worth its payoff, gamma and theta 0: beside a live row
// the book's totals stay numbers.
void ResultAccuracyTest::expiredRowLeavesTheBookTotalsDefined()
{
    for (const int steps : {20, kAuto}) {
        const WindowOption live{kCall, kAmerican, 100, 100, 30, 2, 1, 30, steps, 0};
        Enter(live, "priceButton");
        driver->Click("addToPortfolioButton");
        const WindowOption expired{kCall, kAmerican, 100, 95, 0, 2, 1, 30, steps, 0};
        Enter(expired, "priceButton");
        driver->Click("addToPortfolioButton");
    }
    QCOMPARE(driver->RowCount(), 4);
    for (int column = 0; column < 6; ++column) {
        const QString total = BookText(CBookTableModel::kTotalsLine, column);
        bool isNumber = false;
        total.section(QStringLiteral(" ± "), 0, 0).toDouble(&isNumber);
        QVERIFY2(isNumber, qPrintable(QString("total %1: \"%2\"").arg(column).arg(total)));
        for (const int row : {1, 3}) {
            const QString line = BookText(CBookTableModel::LineOf(row), column);
            const QString expected = column == 0 ? "5.0000" : column == 1 ? "1.0000" : "0.0000";
            QVERIFY2(line == expected, qPrintable(QString("row %1, column %2: \"%3\"").arg(row).arg(column).arg(line)));
        }
    }
}

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    ResultAccuracyTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "resultaccuracy_test.moc"
