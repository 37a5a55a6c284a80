// The calculator window's result column: the captions and values beside the
// inputs, and what they show after an evaluation or a failed one.
#include "velmoraadmin.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>

#include "autoevaluation.h"
#include "calculatorgrid.h"
#include "resulttexts.h"
#include "shownresult.h"
#include "units.h"
#include "unittips.h"
#include "widgetnaming.h"

void VelmoraAdmin::CreateResultLabels()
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
                                   [this] { return CShownResult::Question{calcType, ReadArguments()}; }, this);
    shownResult->Watch({underlyingSpinBox, strikeSpinBox, timeSpinBox, rateSpinBox, divRateSpinBox, volSpinBox,
                        targetPriceSpinBox},
                       {stepsSpinBox});

    autoEvaluation = new CAutoEvaluation(
        [this](const CShownResult::Question &asked, const _window_evaluation_t &evaluation) {
            DisplayEvaluation(asked, evaluation);
            emit UpdateEvaluateControlSignal(false);
        },
        kAutoTimeLimitSeconds, this);
    // Auto's answer to a question the window no longer asks is never shown.
    shownResult->SetQuestionListener([this](const CShownResult::Question &now) {
        if (autoEvaluation->Pending() && !CShownResult::SameAnswer(now, autoEvaluation->Asked())) {
            autoEvaluation->Drop();
            emit UpdateEvaluateControlSignal(false);
        }
    });
}

void VelmoraAdmin::DisplayEvaluation(const CShownResult::Question &asked, const _window_evaluation_t &evaluation)
{
    shownResult->Forget();
    const _result_texts_t texts = ResultTextsOf(evaluation);
    priceValueLabel->setText(texts.headline);
    QLabel *const greekLabels[] = {deltaValueLabel, gammaValueLabel, rhoValueLabel, thetaValueLabel, vegaValueLabel};
    for (int i = 0; i < 5; ++i) {
        greekLabels[i]->setText(texts.greeks[i]);
    }
    // Switching modes then starts from this answer.
    if (evaluation.errorCode == kErrorNone) {
        if (evaluation.calcType == 0) {
            targetPriceSpinBox->setValue(evaluation.greeks.price);
        } else if (evaluation.volatility.outcome == kVolatilityFound) {
            volSpinBox->setValue(evaluation.greeks.impVol * kPercent);
        }
    }
    // The steps an Auto figure shows; a range or a failure shows none.
    const bool figureShown = evaluation.errorCode == kErrorNone &&
                             (evaluation.calcType == 0 || evaluation.volatility.outcome == kVolatilityFound);
    shownAutoSteps = evaluation.automatic && figureShown ? evaluation.steps : 0;
    shownResult->Adopt(asked, texts.headlineNote, texts.greeksNote);
}
