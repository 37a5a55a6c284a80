/*
 * Builds and drives the calculator's part of the window, and evaluates the option its inputs
 * describe. The Create methods must run in the order CreateToggles, CreateInputs, CreateResults,
 * CreateButtons: the later ones place widgets in calculatorLayout and use the spin boxes that the
 * earlier ones made. The Set methods store a mode, recolour its pair of toggles and show the
 * matching rows; several of them refresh shownResult, so they need CreateResults to have run.
 * Evaluate reads the inputs into a record and evaluates it, and DisplayEvaluation writes the
 * answer into the value labels. DisplayEvaluation also keeps the price and the arguments it
 * showed, so that EntryPriceFor can reuse that price for a row with the same inputs.
 */
#include "calculatorpanel.h"

#include <cmath>
#include <limits>

#include "rowpricing.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QLatin1String>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <utility>

#include "calculatorgrid.h"
#include "enterevaluates.h"
#include "inputsetup.h"
#include "optionfields.h"
#include "resultdisplay.h"
#include "resulttexts.h"
#include "togglepair.h"
#include "units.h"
#include "unittips.h"
#include "widgetnaming.h"
#include "widgetstyle.h"
#include "windowevaluation.h"

namespace {

// The Evaluate button's colour while an evaluation runs; ShowCalculating switches between this
// colour and kIdleColor.
const QColor kCalculatingColor(0xff, 0xff, 0x00);
const QColor kIdleColor(0xc0, 0xc0, 0xc0);

// Start values of the inputs.
constexpr double kInitialUnderlying = 100.0;
constexpr double kInitialStrike = 110.0;
// This is in the unit the Time input shows; ReadArguments turns shown values into the record's
// units through StoreShownValue.
constexpr double kInitialTimeDays = 60.0;
constexpr double kInitialRatePercent = 2.5;
constexpr double kInitialDivRatePercent = 1.0;
constexpr double kInitialVolPercent = 30.0;
constexpr double kInitialTargetPrice = 1.0;
constexpr int kInitialSteps = 20;

}  // namespace

// Only the callback is stored here. No widget exists until the Create methods run, and shownResult
// stays null until CreateResults.
CCalculatorPanel::CCalculatorPanel(std::function<void(bool)> calculating, QObject *parent)
    : QObject(parent), calculating(std::move(calculating))
{
    setObjectName(QStringLiteral("calculatorPanel"));
}

// Three rows of two toggles: the mode in row 0, call or put in row 1, and exercise in row 2. In
// each row the left button is the one that ColourPair marks when the Update methods' flag is true.
void CCalculatorPanel::CreateToggles(QVBoxLayout *column)
{
    priceButton = Named(new QPushButton("Price"), "priceButton");
    impVolButton = Named(new QPushButton("ImpVol"), "impVolButton");
    toggleLayout = Named(new QGridLayout, "toggleLayout");
    toggleLayout->setAlignment(Qt::AlignLeft);
    toggleLayout->addWidget(priceButton, 0, 0);
    toggleLayout->addWidget(impVolButton, 0, 1);
    callButton = Named(new QPushButton("Call"), "callButton");
    putButton = Named(new QPushButton("Put"), "putButton");
    euroButton = Named(new QPushButton("Euro"), "euroButton");
    amerButton = Named(new QPushButton("Amer"), "amerButton");
    toggleLayout->addWidget(callButton, 1, 0);
    toggleLayout->addWidget(putButton, 1, 1);
    toggleLayout->addWidget(euroButton, 2, 0);
    toggleLayout->addWidget(amerButton, 2, 1);
    column->addLayout(toggleLayout, 0);
}

void CCalculatorPanel::CreateInputs(QVBoxLayout *column)
{
    calculatorLayout = Named(new QGridLayout, "calculatorLayout");
    calculatorLayout->setAlignment(Qt::AlignLeft);
    // With no spacing and no margins, the captions sit tight against their inputs and the results.
    calculatorLayout->setSpacing(0);
    calculatorLayout->setContentsMargins(0, 0, 0, 0);

    // Each caption's text comes from the field table, so the labels read the same as that field
    // elsewhere.
    const auto caption = [](OptionField field, const char *name) {
        return Named(new QLabel(QLatin1String(OptionFieldOf(field).calculatorCaption)), name);
    };
    underlyingLabel = caption(OptionField::Underlying, "underlyingLabel");
    strikeLabel = caption(OptionField::Strike, "strikeLabel");
    timeLabel = caption(OptionField::Time, "timeLabel");
    volLabel = caption(OptionField::Vol, "volLabel");
    rateLabel = caption(OptionField::Rate, "rateLabel");
    divRateLabel = caption(OptionField::DivRate, "divRateLabel");
    stepsLabel = caption(OptionField::Steps, "stepsLabel");
    targetPriceLabel = caption(OptionField::TargetPrice, "targetPriceLabel");

    underlyingSpinBox = NewDoubleSpinBox("underlyingSpinBox", OptionField::Underlying);
    strikeSpinBox = NewDoubleSpinBox("strikeSpinBox", OptionField::Strike);
    timeSpinBox = NewDoubleSpinBox("timeSpinBox", OptionField::Time);
    rateSpinBox = NewDoubleSpinBox("rateSpinBox", OptionField::Rate);
    divRateSpinBox = NewDoubleSpinBox("divRateSpinBox", OptionField::DivRate);
    volSpinBox = NewDoubleSpinBox("volSpinBox", OptionField::Vol);
    stepsSpinBox = NewIntSpinBox("stepsSpinBox", OptionField::Steps);
    // Below the least count, "Auto": the exercise-boundary engine, no steps.
    stepsSpinBox->setMinimum(kAutoSteps);
    // A spin box shows its special-value text whenever its value equals its minimum. Setting the
    // minimum to kAutoSteps, after NewIntSpinBox has applied the field's range, therefore makes
    // kAutoSteps read as kAutoStepsText.
    stepsSpinBox->setSpecialValueText(QLatin1String(kAutoStepsText));
    targetPriceSpinBox = NewDoubleSpinBox("targetPriceSpinBox", OptionField::TargetPrice);

    // These inputs fill rows 0 to 7 in columns 0 and 1: underlying in row 0, strike 1, time 2,
    // rate 3, dividend rate 4, vol 5, target price 6 and steps 7. The vol and target price rows
    // each keep their own row, although only one of them shows in each mode.
    AddCaptionedRows(calculatorLayout, 0, 0, {
        {underlyingLabel, underlyingSpinBox}, {strikeLabel, strikeSpinBox},
        {timeLabel, timeSpinBox},             {rateLabel, rateSpinBox},
        {divRateLabel, divRateSpinBox},       {volLabel, volSpinBox},
        {targetPriceLabel, targetPriceSpinBox}, {stepsLabel, stepsSpinBox},
    });
    // Each tip goes on both the caption and its input, so hovering over either one shows the same
    // text.
    SetTip(kUnderlyingTip, {underlyingLabel, underlyingSpinBox});
    SetTip(kStrikeTip, {strikeLabel, strikeSpinBox});
    SetTip(kTimeTip, {timeLabel, timeSpinBox});
    SetTip(kRateTip, {rateLabel, rateSpinBox});
    SetTip(kDivRateTip, {divRateLabel, divRateSpinBox});
    SetTip(kVolTip, {volLabel, volSpinBox});
    SetTip(kTargetPriceTip, {targetPriceLabel, targetPriceSpinBox});
    SetTip(kStepsTip, {stepsLabel, stepsSpinBox});
    column->addLayout(calculatorLayout, 0);
}

// This needs calculatorLayout from CreateInputs. The results take columns 2 and 3: price in rows 0
// to 1, then delta in row 2 down to vega in row 6.
void CCalculatorPanel::CreateResults()
{
    priceCaptionLabel = Named(new QLabel("Price: "), "priceCaptionLabel");
    deltaCaptionLabel = Named(new QLabel("Delta: "), "deltaCaptionLabel");
    gammaCaptionLabel = Named(new QLabel("Gamma: "), "gammaCaptionLabel");
    rhoCaptionLabel = Named(new QLabel("Rho: "), "rhoCaptionLabel");
    thetaCaptionLabel = Named(new QLabel("Theta: "), "thetaCaptionLabel");
    vegaCaptionLabel = Named(new QLabel("Vega: "), "vegaCaptionLabel");
    priceValueLabel = Named(new QLabel, "priceValueLabel");
    deltaValueLabel = Named(new QLabel, "deltaValueLabel");
    gammaValueLabel = Named(new QLabel, "gammaValueLabel");
    rhoValueLabel = Named(new QLabel, "rhoValueLabel");
    thetaValueLabel = Named(new QLabel, "thetaValueLabel");
    vegaValueLabel = Named(new QLabel, "vegaValueLabel");

    // The price result spans two rows so that the Greeks line up with T to P.
    calculatorLayout->addWidget(priceCaptionLabel, 0, 2, 2, 1);
    calculatorLayout->addWidget(priceValueLabel, 0, 3, 2, 1);
    AddCaptionedRows(calculatorLayout, 2, 2, {
        {deltaCaptionLabel, deltaValueLabel}, {gammaCaptionLabel, gammaValueLabel},
        {rhoCaptionLabel, rhoValueLabel},     {thetaCaptionLabel, thetaValueLabel},
        {vegaCaptionLabel, vegaValueLabel},
    });

    // Only the captions get fixed tips here. The value labels' tips, and the price caption's tip,
    // are set by shownResult.
    SetTip(kDeltaTip, {deltaCaptionLabel});
    SetTip(kGammaTip, {gammaCaptionLabel});
    SetTip(kRhoTip, {rhoCaptionLabel});
    SetTip(kThetaTip, {thetaCaptionLabel});
    SetTip(kVegaTip, {vegaCaptionLabel});
    // The value labels' tips, and the first caption's, follow the mode and
    // say when a result is stale; the result keeps them.
    shownResult = new CShownResult(priceCaptionLabel, priceValueLabel,
                                   {{deltaValueLabel, kDeltaTip}, {gammaValueLabel, kGammaTip},
                                    {rhoValueLabel, kRhoTip}, {thetaValueLabel, kThetaTip},
                                    {vegaValueLabel, kVegaTip}},
                                   [this] { return CShownResult::Question{static_cast<int>(calcType), ReadArguments()}; }, this);
    // These are the seven decimal inputs, with the step count in a list of its own. The question
    // lambda above reads calcType and ReadArguments only when it is called, so it always reflects
    // the current mode and inputs.
    shownResult->Watch({underlyingSpinBox, strikeSpinBox, timeSpinBox, rateSpinBox, divRateSpinBox, volSpinBox,
                        targetPriceSpinBox},
                       {stepsSpinBox});
}

void CCalculatorPanel::DisplayEvaluation(const CShownResult::Question &asked, const _window_evaluation_t &evaluation)
{
    // The result is forgotten before the labels and the other mode's input are written, and it
    // adopts `asked` only after all of them are set.
    shownResult->Forget();
    const _result_texts_t texts = ResultTextsOf(evaluation);
    priceValueLabel->setText(texts.headline);
    QLabel *const greekLabels[] = {deltaValueLabel, gammaValueLabel, rhoValueLabel, thetaValueLabel, vegaValueLabel};
    // texts.greeks is read in the order delta, gamma, rho, theta, vega, the same order as
    // greekLabels.
    for (int i = 0; i < 5; ++i) {
        greekLabels[i]->setText(texts.greeks[i]);
    }
    // Switching modes then starts from this answer.
    if (evaluation.errorCode == kErrorNone) {
        if (evaluation.calcType == static_cast<int>(CalcType::Price)) {
            // A Price answer becomes the target price, so switching to ImpVol next searches for
            // the volatility that gives back this price.
            targetPriceSpinBox->setValue(evaluation.greeks.price);
        } else if (evaluation.volatility.outcome == kVolatilityFound) {
            // The volatility found is a fraction; multiplying by kPercent puts it in the units of
            // the Vol input.
            volSpinBox->setValue(evaluation.greeks.impVol * kPercent);
        }
    }
    // This is true only for a successful Price answer. A failed answer, or an ImpVol answer, never
    // lends its price to EntryPriceFor.
    priceShown = evaluation.errorCode == kErrorNone && evaluation.calcType == static_cast<int>(CalcType::Price);
    // This is false in Price mode. In ImpVol mode it is true on any error, and also when no error
    // occurred but the search did not report kVolatilityFound.
    volatilityNotFound = evaluation.calcType == static_cast<int>(CalcType::ImpliedVolatility)
                         && !(evaluation.errorCode == kErrorNone && evaluation.volatility.outcome == kVolatilityFound);
    // The price is stored even when the answer failed; priceShown decides whether anything reads
    // it.
    shownPrice = evaluation.greeks.price;
    shownArgs = asked.args;
    shownResult->Adopt(asked, texts.headlineNote, texts.greeksNote);
}

void CCalculatorPanel::CreateButtons()
{
    evaluateButton = Named(new QPushButton("Evaluate"), "evaluateButton");
    quitButton = Named(new QPushButton("Quit"), "quitButton");
    evaluateButton->setFont(ControlFont());
    quitButton->setFont(ControlFont());
    // Row 8 is the first row below the eight input rows (0 to 7). Evaluate spans columns 0 and 1,
    // and Quit sits beneath the result captions.
    calculatorLayout->addWidget(evaluateButton, 8, 0, 1, 2);
    calculatorLayout->addWidget(quitButton, 8, 2);
    // Return or Enter in any of the eight inputs clicks Evaluate.
    CEnterEvaluates::Install(evaluateButton, {underlyingSpinBox, strikeSpinBox, timeSpinBox, rateSpinBox,
                                              divRateSpinBox, volSpinBox, targetPriceSpinBox, stepsSpinBox});
}

// The window adds the portfolio's button to this same grid.
QGridLayout *CCalculatorPanel::Grid() const
{
    return calculatorLayout;
}

void CCalculatorPanel::SetStartValues()
{
    underlyingSpinBox->setValue(kInitialUnderlying);
    strikeSpinBox->setValue(kInitialStrike);
    timeSpinBox->setValue(kInitialTimeDays);
    rateSpinBox->setValue(kInitialRatePercent);
    divRateSpinBox->setValue(kInitialDivRatePercent);
    volSpinBox->setValue(kInitialVolPercent);
    targetPriceSpinBox->setValue(kInitialTargetPrice);
    // This starts at an explicit step count rather than Auto; the row shows only for American
    // options.
    stepsSpinBox->setValue(kInitialSteps);
}

QPushButton *CCalculatorPanel::PriceButton() const { return priceButton; }
QPushButton *CCalculatorPanel::ImpVolButton() const { return impVolButton; }
QPushButton *CCalculatorPanel::CallButton() const { return callButton; }
QPushButton *CCalculatorPanel::PutButton() const { return putButton; }
QPushButton *CCalculatorPanel::EuroButton() const { return euroButton; }
QPushButton *CCalculatorPanel::AmerButton() const { return amerButton; }
QPushButton *CCalculatorPanel::EvaluateButton() const { return evaluateButton; }
QPushButton *CCalculatorPanel::QuitButton() const { return quitButton; }
QDoubleSpinBox *CCalculatorPanel::UnderlyingInput() const { return underlyingSpinBox; }

void CCalculatorPanel::SetCalcType(CalcType type)
{
    // The mode decides whether the vol or the target price row shows, so the input controls are
    // updated as well as the toggles.
    calcType = type;
    UpdateCalcTypeButtons();
    UpdateInputControls();
}

void CCalculatorPanel::SetCallPut(CallPut type)
{
    // No row depends on call or put, so only the toggles change; UpdateCallPutButtons refreshes
    // the shown result itself.
    callPut = type;
    UpdateCallPutButtons();
}

void CCalculatorPanel::SetExercise(Exercise exercise)
{
    // The exercise decides whether the steps row shows, so the input controls follow.
    euroAmer = exercise;
    UpdateEuroAmerButtons();
    UpdateInputControls();
}

void CCalculatorPanel::UpdateCalcTypeButtons()
{
    // This only colours the toggles; the refresh comes from UpdateInputControls in SetCalcType.
    ColourPair(calcType == CalcType::Price, priceButton, impVolButton);
}

void CCalculatorPanel::UpdateCallPutButtons()
{
    ColourPair(callPut == CallPut::Call, callButton, putButton);
    shownResult->Refresh();
}

void CCalculatorPanel::UpdateEuroAmerButtons()
{
    ColourPair(euroAmer == Exercise::European, euroButton, amerButton);
}

void CCalculatorPanel::UpdateInputControls()
{
    // The step count matters only to the tree, which only American options use.
    ShowRow(euroAmer != Exercise::European, stepsLabel, stepsSpinBox);
    if (calcType == CalcType::Price) {
        ShowRow(true, volLabel, volSpinBox);
        ShowRow(false, targetPriceLabel, targetPriceSpinBox);
        // ResultsText trims this caption and drops its colon, so the first table line reads
        // "Price", or "ImpVol" in the other mode.
        priceCaptionLabel->setText("Price: ");
    } else {
        ShowRow(false, volLabel, volSpinBox);
        ShowRow(true, targetPriceLabel, targetPriceSpinBox);
        priceCaptionLabel->setText("ImpVol: ");
    }
    // Changing the mode can change which question the shown labels answer, so shownResult
    // re-checks them.
    shownResult->Refresh();
}

void CCalculatorPanel::ShowCalculating(bool calculatingFlag)
{
    SetWidgetColor(calculatingFlag ? kCalculatingColor : kIdleColor, evaluateButton);
}

_argument_t CCalculatorPanel::ReadArguments() const
{
    // Hidden inputs are read too; the models ignore what they do not need.
    _argument_t args{};
    args.callPut = static_cast<int>(callPut);
    args.euroAmer = static_cast<int>(euroAmer);
    args.skipRhoVega = skipRhoVega;
    // The step count goes through the same field conversion as the decimal inputs; Auto arrives
    // here as kAutoSteps.
    StoreShownValue(args, OptionField::Steps, stepsSpinBox->value());
    const std::pair<OptionField, QDoubleSpinBox *> inputs[] = {
        {OptionField::Underlying, underlyingSpinBox}, {OptionField::Strike, strikeSpinBox},
        {OptionField::Time, timeSpinBox},             {OptionField::Rate, rateSpinBox},
        {OptionField::DivRate, divRateSpinBox},       {OptionField::Vol, volSpinBox},
        {OptionField::TargetPrice, targetPriceSpinBox},
    };
    for (const auto &fieldAndInput : inputs)
        StoreShownValue(args, fieldAndInput.first, fieldAndInput.second->value());
    args.tolerance = kDefaultTolerance;
    return args;
}

// Explicit steps cost at most a few milliseconds (1000 steps with the error
// estimate, or a volatility search at 1000 steps), and Auto's exercise
// boundary less, so every evaluation runs at once.
void CCalculatorPanel::Evaluate()
{
    // The question is captured before the callback runs, so the answer belongs to the inputs and
    // the mode as they stood when Evaluate was asked.
    const CShownResult::Question asked{static_cast<int>(calcType), ReadArguments()};
    // The callback brackets the whole evaluation and its display: it is told true before, and
    // false once the labels are written.
    calculating(true);
    DisplayEvaluation(asked, EvaluateQuestion(asked.calcType, asked.args));
    calculating(false);
}

bool CCalculatorPanel::VolatilityNotFound() const
{
    return volatilityNotFound;
}

_text_table_t CCalculatorPanel::ResultsText() const
{
    _text_table_t text;
    text.header << QStringLiteral("Result") << QStringLiteral("Value");
    const std::pair<QLabel *, QLabel *> lines[] = {
        {priceCaptionLabel, priceValueLabel}, {deltaCaptionLabel, deltaValueLabel},
        {gammaCaptionLabel, gammaValueLabel}, {rhoCaptionLabel, rhoValueLabel},
        {thetaCaptionLabel, thetaValueLabel}, {vegaCaptionLabel, vegaValueLabel},
    };
    // For example, a caption of "Delta: " is trimmed to "Delta:", then loses its colon to give
    // "Delta", and is paired with the value label's text as it shows.
    for (const auto &line : lines) {
        QString caption = line.first->text().trimmed();
        if (caption.endsWith(QLatin1Char(':')))
            caption.chop(1);
        text.rows.push_back({caption, line.second->text()});
    }
    return text;
}

double CCalculatorPanel::EntryPriceFor(const _argument_t &rowArgs) const
{
    double price = 0.0;
    // The price shown answers exactly these inputs: the ones it was asked for.
    const _row_inputs_t asRow{rowArgs, std::numeric_limits<double>::quiet_NaN()};
    if (priceShown && asRow.SameAs(_row_inputs_t{shownArgs, asRow.impVol})) {
        price = shownPrice;
    } else {
        // Otherwise the row is priced on its own at its own underlying, using the default impVol
        // of _greeks_t.
        const _row_point_t point = PriceRow(_row_inputs_t{rowArgs, _greeks_t().impVol}, rowArgs.underlying);
        // On a failure or a price that is not a number, the result is NaN unrounded, so no entry
        // price is made up.
        if (point.failure != kErrorNone || std::isnan(point.greeks.price))
            return std::numeric_limits<double>::quiet_NaN();
        price = point.greeks.price;
    }
    // Both the reused price and the freshly computed price are rounded the way the entry price
    // field shows them.
    return AsShown(OptionField::EntryPrice, price);
}

