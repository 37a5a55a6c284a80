/*
 * Turns the engine's error codes into the sentences the user reads, and gives the reason a value
 * that is not finite shows no number. Both functions return Qt strings and keep no state.
 */
#include "failuretext.h"

#include <cmath>

#include "records.h"

QString EvaluationFailureText(int errorCode)
{
    // Any code without a case here, kErrorNone among them, gets the default text, so this should
    // only be asked for the text of an actual failure.
    switch (errorCode) {
    case kErrorUnderlying:
        return QStringLiteral("underlying price must be above 0");
    case kErrorStrike:
        return QStringLiteral("strike must not be negative");
    case kErrorTime:
        return QStringLiteral("time must not be negative");
    case kErrorRate:
        return QStringLiteral("interest rate must not be negative");
    case kErrorDivRate:
        return QStringLiteral("dividend rate must not be negative");
    case kErrorVol:
        // The tree's overflow exit shares this code with a volatility of 0.
        return QStringLiteral("volatility must be above 0 and not too large");
    case kErrorSteps:
        return QStringLiteral("steps must be at least 1");
    case kErrorImpliedVol:
        return QStringLiteral("no volatility reproduces this price");
    case kErrorPriceBelowBound:
        return QStringLiteral("P is below the option's least value: no volatility gives it");
    case kErrorPriceAboveBound:
        return QStringLiteral("P is above the option's greatest value: no volatility gives it");
    case kErrorImpliedVolAtExpiry:
        return QStringLiteral("no volatility at expiry: the option is worth its payoff");
    case kErrorNoMemory:
        return QStringLiteral("not enough memory for the tree");
    default:
        return QStringLiteral("invalid option settings");
    }
}

QString NonFiniteValueText(double value)
{
    // NaN is tested first; std::isinf is false for NaN, so either order gives the same text.
    if (std::isnan(value))
        return QStringLiteral("undefined");
    if (std::isinf(value))
        return QStringLiteral("out of range");
    // Every finite value, zero and negatives included, falls through to an empty string.
    return QString();
}
