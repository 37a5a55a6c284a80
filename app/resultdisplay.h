#ifndef VELMORA_APP_RESULTDISPLAY_H
#define VELMORA_APP_RESULTDISPLAY_H

#include <QColor>
#include <QString>

class QWidget;

// Fixed-point text of a result, rounded from the double itself: a float in
// between would change the last digits of any price above a few thousand
// (12345.6789 would read 12345.6787). A value that is not a number reads
// "undefined", an infinite one "out of range".
QString FormatValue(double value, int precision);

// Gives the widget the palette derived from one button colour and asks for a
// repaint at the next turn of the event loop.
void SetWidgetColor(QColor color, QWidget *widget);

#endif
