#include "resulttexts.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

#include "failuretext.h"
#include "resultdisplay.h"
#include "units.h"

namespace {

// Two significant digits of an estimate, enough to read it by in a tooltip.
const int kEstimateDigits = 2;

// Where a volatility range ends at the search's limits it has no end there.
bool AtLeastVolatility(double volatility) { return volatility <= kLeastVolatility; }
bool AtLargestVolatility(double volatility) { return volatility >= kLargestVolatility; }

bool HasEstimate(double value, double estimate)
{
    return std::isfinite(value) && std::isfinite(estimate) && estimate > 0.0;
}

// The estimate to two significant digits, rounded up, and never fewer
// decimals than the figures carry.
QString EstimateInWords(double estimate)
{
    const int decimals = std::max(kResultDecimals, kEstimateDigits - 1 - static_cast<int>(std::floor(std::log10(estimate))));
    return FormatEstimate(estimate, decimals);
}

QString Percent(double fraction) { return FormatValue(fraction * kPercent, kResultDecimals); }

QString AutoLine(const _window_evaluation_t &evaluation)
{
    if (!evaluation.automatic || evaluation.steps == 0)
        return QString();
    QString line = QStringLiteral("\nAuto: %1 steps").arg(evaluation.steps);
    if (evaluation.greekSteps != evaluation.steps)
        line += QStringLiteral(", Greeks %1").arg(evaluation.greekSteps);
    return line;
}

QString PriceHeadline(const _window_evaluation_t &evaluation)
{
    const double price = evaluation.greeks.price;
    const double estimate = evaluation.error.price;
    if (!evaluation.automatic)
        return FormatValue(price, kResultDecimals) + PlusMinus(price, estimate, kResultDecimals);
    // Auto's figure carries only the digits its estimate supports; where
    // not even the units are, it says how far off it may be.
    const int decimals = SupportedDecimals(estimate, kResultDecimals);
    QString text = FormatValue(price, std::max(decimals, 0));
    if (decimals < 0)
        text += PlusMinus(price, estimate, 0);
    return text + AutoLine(evaluation);
}

QString PriceNote(const _window_evaluation_t &evaluation)
{
    const double estimate = evaluation.error.price;
    if (!HasEstimate(evaluation.greeks.price, estimate))
        return QString();
    const QString error = EstimateInWords(estimate);
    if (!evaluation.automatic) {
        return QStringLiteral(
                   "± %1: the estimated error of this %2-step price against the model's exact value (the "
                   "tree's limit as its steps grow), from how far the price moves at fewer steps. It covers "
                   "the true error about 19 times in 20 and is most often two to three times it. More steps, "
                   "or Auto, make it smaller.")
            .arg(FormatEstimate(estimate, kResultDecimals))
            .arg(evaluation.steps);
    }
    QString note =
        QStringLiteral("Auto: %1 steps, doubled from %2 until the price's estimated error came to at most %3 "
                       "(half a unit of the fourth decimal) or the time bound of %4 s would have been passed. ")
            .arg(evaluation.steps)
            .arg(kAutoFirstSteps)
            .arg(FormatEstimate(kAutoPriceTolerance, kResultDecimals + 1))
            .arg(kAutoTimeLimitSeconds);
    note += evaluation.reached ? QStringLiteral("Its estimated error is %1. ").arg(error)
                               : QStringLiteral("It stopped short, at an estimated error of %1. ").arg(error);
    note += QStringLiteral(
        "A decimal is shown only where the estimated error is at most half a unit of it: an error of 0.003 "
        "shows two decimals, 0.0004 three.");
    if (evaluation.greekSteps != evaluation.steps)
        note += QStringLiteral(" The Greeks come from %1 steps.").arg(evaluation.greekSteps);
    return note;
}

QString VolatilityHeadline(const _window_evaluation_t &evaluation)
{
    const _volatility_digits_t &volatility = evaluation.volatility;
    if (volatility.outcome == kVolatilityFound) {
        const double percent = evaluation.greeks.impVol * kPercent;
        return Percent(evaluation.greeks.impVol) +
               PlusMinus(percent, evaluation.volatilityError, kResultDecimals) + AutoLine(evaluation);
    }
    QString range;
    const bool noLower = AtLeastVolatility(volatility.lower);
    const bool noUpper = AtLargestVolatility(volatility.upper);
    if (noLower && noUpper)
        range = QStringLiteral("any");
    else if (noLower)
        range = QStringLiteral("up to %1").arg(Percent(volatility.upper));
    else if (noUpper)
        range = QStringLiteral("%1 and above").arg(Percent(volatility.lower));
    else
        range = QStringLiteral("%1 to %2").arg(Percent(volatility.lower), Percent(volatility.upper));
    return QStringLiteral("undetermined:\n") + range;
}

QString VolatilityNote(const _window_evaluation_t &evaluation)
{
    if (evaluation.volatility.outcome != kVolatilityFound) {
        return QStringLiteral(
            "The price hardly moves with the volatility here: every volatility in this range gives P within "
            "the price's own rounding, so no digit of it can be known.");
    }
    if (evaluation.steps == 0) {
        return QStringLiteral(
            "Exact to the four decimals shown: the closed-form price at either end of the last digit lies on "
            "either side of P.");
    }
    QString note = QStringLiteral(
                       "Exact to the four decimals shown for the %1-step tree: its price at either end of the "
                       "last digit lies on either side of P.")
                       .arg(evaluation.steps);
    if (HasEstimate(evaluation.greeks.impVol, evaluation.volatilityError)) {
        note += QStringLiteral(
                    " ± %1: how far the tree's own price error (estimated at %2) moves the volatility, that "
                    "estimate over vega.")
                    .arg(FormatEstimate(evaluation.volatilityError, kResultDecimals),
                         EstimateInWords(evaluation.error.price));
    }
    if (evaluation.automatic) {
        note += QStringLiteral(
                    " Auto chose the steps: those it settles on for the price at this volatility, at most %1.")
                    .arg(RowStepsOf(kAutoMaxSteps));
    }
    return note;
}

QString GreeksNote(const _window_evaluation_t &evaluation)
{
    const _greeks_error_t &error = evaluation.error;
    const double estimates[] = {error.delta, error.gamma, error.rho, error.theta, error.vega};
    if (std::none_of(std::begin(estimates), std::end(estimates), [](double e) { return std::isfinite(e) && e > 0.0; }))
        return QString();
    return QStringLiteral(
               "± is the estimated error of each Greek at %1 steps, from how far it moves at fewer steps; it "
               "covers the true error in most cases, rho least often (where early exercise sets in).")
        .arg(evaluation.greekSteps);
}

}  // namespace

_result_texts_t ResultTextsOf(const _window_evaluation_t &evaluation)
{
    _result_texts_t texts;
    if (evaluation.errorCode != kErrorNone) {
        texts.headline = EvaluationFailureText(evaluation.errorCode);
        return texts;
    }
    if (evaluation.calcType == 1) {
        texts.headline = VolatilityHeadline(evaluation);
        texts.headlineNote = VolatilityNote(evaluation);
        // Greeks need a volatility.
        if (evaluation.volatility.outcome != kVolatilityFound)
            return texts;
    } else {
        texts.headline = PriceHeadline(evaluation);
        texts.headlineNote = PriceNote(evaluation);
    }
    const _greeks_t &greeks = evaluation.greeks;
    const _greeks_error_t &error = evaluation.error;
    const std::pair<double, double> shown[] = {
        {greeks.delta, error.delta}, {greeks.gamma, error.gamma}, {greeks.rho, error.rho},
        {greeks.theta, error.theta}, {greeks.vega, error.vega},
    };
    for (int i = 0; i < 5; ++i) {
        texts.greeks[i] =
            FormatValue(shown[i].first, kResultDecimals) + PlusMinus(shown[i].first, shown[i].second, kResultDecimals);
    }
    texts.greeksNote = GreeksNote(evaluation);
    return texts;
}

QString PlusMinus(double value, double estimate, int decimals)
{
    return HasEstimate(value, estimate) ? QStringLiteral(" ± ") + FormatEstimate(estimate, decimals) : QString();
}

QString FormatEstimate(double estimate, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    // A hair below the product, so that an estimate on a digit, which the
    // product lands a rounding above, keeps that digit.
    const double units = std::ceil(estimate * scale * (1.0 - 1e-12));
    return FormatValue(units / scale, decimals);
}

int SupportedDecimals(double estimate, int most)
{
    for (int decimals = most; decimals >= 0; --decimals) {
        if (estimate <= 0.5 / std::pow(10.0, decimals))
            return decimals;
    }
    return -1;
}
