#include "resultdisplay.h"

#include <QLatin1Char>
#include <QPalette>
#include <QWidget>

#include <cmath>

#include "failuretext.h"

QString FormatValue(double value, int precision)
{
    // Gamma and theta at expiry are 0 divided by 0; "nan" or "inf" in a
    // result would read as a fault of the program rather than as what the
    // value is.
    if (!std::isfinite(value)) {
        return NonFiniteValueText(value);
    }
    return QString("%1").arg(value, 0, 'f', precision, QLatin1Char(' '));
}

void SetWidgetColor(QColor color, QWidget *widget)
{
    widget->setPalette(QPalette(color));
    widget->update();
}
