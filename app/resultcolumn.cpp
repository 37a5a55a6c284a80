// The calculator window's result column: the captions and values beside the
// inputs, and what they show after an evaluation or a failed one.
#include "velmoraadmin.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <initializer_list>

#include "calculatorgrid.h"
#include "failuretext.h"
#include "resultdisplay.h"
#include "shownresult.h"
#include "units.h"
#include "unittips.h"
#include "widgetnaming.h"

namespace {

const int kResultPrecision = 4;

}  // namespace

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
}

void VelmoraAdmin::DisplayResults(const _greeks_t &result, char kind)
{
    switch (kind) {
    case 'p':
        priceValueLabel->setText(FormatValue(result.price, kResultPrecision));
        targetPriceSpinBox->setValue(result.price);
        break;
    case 'i':
        priceValueLabel->setText(FormatValue(result.impVol * kPercent, kResultPrecision));
        volSpinBox->setValue(result.impVol * kPercent);
        break;
    case 'g':
        deltaValueLabel->setText(FormatValue(result.delta, kResultPrecision));
        gammaValueLabel->setText(FormatValue(result.gamma, kResultPrecision));
        rhoValueLabel->setText(FormatValue(result.rho, kResultPrecision));
        thetaValueLabel->setText(FormatValue(result.theta, kResultPrecision));
        vegaValueLabel->setText(FormatValue(result.vega, kResultPrecision));
        break;
    default:
        break;
    }
}

void VelmoraAdmin::DisplayFailure(int errorCode)
{
    priceValueLabel->setText(EvaluationFailureText(errorCode));
    for (QLabel *greek : {deltaValueLabel, gammaValueLabel, rhoValueLabel, thetaValueLabel, vegaValueLabel}) {
        greek->clear();
    }
}
