#ifndef VELMORA_COMMON_WIDGETSTYLE_H
#define VELMORA_COMMON_WIDGETSTYLE_H

#include <QFont>
#include <Qt>
#include <string>

class QLabel;
class QWidget;

// Styling shared by the main window and the portfolio rows.

// Arial 12, normal weight, upright: the buttons, the portfolio header and
// the rows.
QFont ControlFont();

// A sunken panel of fixed width with the given font and text alignment.
void SetupFramedLabel(QLabel *label, int width, QFont font, Qt::Alignment alignment);

// Replaces the widget's style sheet by "color: <text>;background-color: <background>;".
void SetWidgetStyleColors(std::string textColor, std::string backgroundColor, QWidget *widget);

#endif
