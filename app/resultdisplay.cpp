#include "resultdisplay.h"

#include <QLatin1Char>
#include <QPalette>
#include <QWidget>

#include <cmath>

#include "records.h"

QString FormatValue(float value, int precision)
{
    // Gamma and theta at expiry are 0 divided by 0, and a double beyond single
    // precision narrows to infinity; "nan" or "inf" in a result would read as
    // a fault of the program rather than as what the value is.
    if (std::isnan(value)) {
        return QStringLiteral("undefined");
    }
    if (std::isinf(value)) {
        return QStringLiteral("out of range");
    }
    return QString("%1").arg(static_cast<double>(value), 0, 'f', precision, QLatin1Char(' '));
}

QString EvaluationFailureText(int errorCode)
{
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
    case kErrorNoMemory:
        return QStringLiteral("not enough memory for the tree");
    default:
        return QStringLiteral("invalid option settings");
    }
}

void SetWidgetColor(QColor color, QWidget *widget)
{
    widget->setPalette(QPalette(color));
    widget->update();
}
