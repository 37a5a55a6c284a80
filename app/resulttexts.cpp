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
// Decimals of percent at the ends of a range of volatilities: a bound, not
// a figure.
const int kRangeDecimals = 2;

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

// A range's end in percent to kRangeDecimals, rounded away from the range's
// inside so that the range shown holds the one found.
QString RangeEnd(double fraction, bool upper)
{
    const double scale = std::pow(10.0, kRangeDecimals);
    const double units = fraction * kPercent * scale;
    // A hair inside, so that an end on a digit keeps that digit.
    const double rounded = upper ? std::ceil(units * (1.0 - 1e-12)) : std::floor(units * (1.0 + 1e-12));
    return FormatValue(rounded / scale, kRangeDecimals) + QStringLiteral(" %");
}

// A figure of the exercise-boundary engine keeps the decimals its estimate
// supports, four wherever it is known that well (it always should be);
// where not even the units are, it says how far off it may be.
QString SupportedFigure(double value, double estimate)
{
    if (!std::isfinite(value) || !std::isfinite(estimate))
        return FormatValue(value, kResultDecimals);
    const int decimals = SupportedDecimals(estimate, kResultDecimals);
    QString text = FormatValue(value, std::max(decimals, 0));
    if (decimals < 0)
        text += PlusMinus(value, estimate, 0);
    return text;
}

QString PriceHeadline(const _window_evaluation_t &evaluation)
{
    const double price = evaluation.greeks.price;
    const double estimate = evaluation.error.price;
    if (!evaluation.automatic)
        return FormatValue(price, kResultDecimals) + PlusMinus(price, estimate, kResultDecimals);
    return SupportedFigure(price, estimate);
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
    QString note = QStringLiteral(
        "Auto: valued on the option's exercise boundary, without steps, so every decimal shown is the "
        "model's exact value rounded. ");
    note += evaluation.reached ? QStringLiteral("Its estimated error is %1. ").arg(error)
                               : QStringLiteral("Its estimated error is %1, more than half the fourth decimal. ").arg(error);
    note += QStringLiteral(
        "A decimal is shown only where the estimated error is at most half a unit of it.");
    return note;
}

QString VolatilityHeadline(const _window_evaluation_t &evaluation)
{
    const _volatility_digits_t &volatility = evaluation.volatility;
    if (volatility.outcome == kVolatilityFound) {
        const double percent = evaluation.greeks.impVol * kPercent;
        if (!evaluation.automatic)
            return Percent(evaluation.greeks.impVol) + PlusMinus(percent, evaluation.volatilityError, kResultDecimals);
        // On the exercise boundary the volatility keeps the decimals that
        // its price estimate over vega supports, as Auto's price does: four
        // nearly everywhere; fewer just above the exercise value, where the
        // price barely moves with the volatility. Below four, the found
        // cell's own width counts too.
        const double error = evaluation.volatilityError;
        int decimals = SupportedDecimals(error, kResultDecimals);
        if (decimals < kResultDecimals)
            decimals = SupportedDecimals(error + 0.5 / std::pow(10.0, kResultDecimals), kResultDecimals);
        return FormatValue(percent, std::max(decimals, 0)) + (decimals < 0 ? PlusMinus(percent, error, 0) : QString());
    }
    const bool noLower = AtLeastVolatility(volatility.lower);
    const bool noUpper = AtLargestVolatility(volatility.upper);
    if (noLower && noUpper)
        return QStringLiteral("any volatility");
    if (noLower)
        return QStringLiteral("≤ ") + RangeEnd(volatility.upper, true);
    if (noUpper)
        return QStringLiteral("≥ ") + RangeEnd(volatility.lower, false);
    return RangeEnd(volatility.lower, false) + QStringLiteral(" to ") + RangeEnd(volatility.upper, true);
}

QString VolatilityNote(const _window_evaluation_t &evaluation)
{
    if (evaluation.volatility.outcome != kVolatilityFound) {
        if (evaluation.atExerciseValue) {
            return QStringLiteral(
                "P is the exercise value: exercising at once is worth the most at every volatility up to the "
                "end shown (found on the option's exercise boundary, whatever the steps), so the price says "
                "only that the volatility lies there.");
        }
        return QStringLiteral(
            "The price hardly moves with the volatility here: every volatility in this range gives P within "
            "the price's own rounding, so no digit of it can be known.");
    }
    if (evaluation.automatic) {
        QString note = QStringLiteral(
            "Found on the option's exercise boundary (Auto): its price at either end of the fourth decimal "
            "lies on either side of P.");
        if (HasEstimate(evaluation.greeks.impVol, evaluation.volatilityError) &&
            HasEstimate(evaluation.greeks.price, evaluation.error.price)) {
            note += QStringLiteral(
                        " Its price's estimated error (%1) moves the volatility by up to %2, that estimate over "
                        "vega; a decimal is shown only where that leaves it right.")
                        .arg(EstimateInWords(evaluation.error.price), EstimateInWords(evaluation.volatilityError));
        }
        return note;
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
    if (HasEstimate(evaluation.greeks.impVol, evaluation.volatilityError) &&
            HasEstimate(evaluation.greeks.price, evaluation.error.price)) {
        note += QStringLiteral(
                    " ± %1: how far the tree's own price error (estimated at %2) moves the volatility, that "
                    "estimate over vega.")
                    .arg(FormatEstimate(evaluation.volatilityError, kResultDecimals),
                         EstimateInWords(evaluation.error.price));
    }
    return note;
}

QString GreeksNote(const _window_evaluation_t &evaluation)
{
    const _greeks_error_t &error = evaluation.error;
    const double estimates[] = {error.delta, error.gamma, error.rho, error.theta, error.vega};
    if (std::none_of(std::begin(estimates), std::end(estimates), [](double e) { return std::isfinite(e) && e > 0.0; }))
        return QString();
    if (evaluation.automatic) {
        return QStringLiteral(
            "Each Greek is from the option's exercise boundary (Auto), shown to the decimals its estimated "
            "error supports: at most half a unit of the last.");
    }
    return QStringLiteral(
               "± is the estimated error of each Greek at %1 steps, from how far it moves at fewer steps; it "
               "covers the true error in most cases, rho least often (where early exercise sets in).")
        .arg(evaluation.steps);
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
        texts.greeks[i] = evaluation.automatic ? SupportedFigure(shown[i].first, shown[i].second)
                                               : FormatValue(shown[i].first, kResultDecimals) +
                                                     PlusMinus(shown[i].first, shown[i].second, kResultDecimals);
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
