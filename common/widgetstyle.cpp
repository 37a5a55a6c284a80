/*
 * Holds the shared look of controls: one fixed font, a helper that makes a label a fixed-width
 * sunken panel, and a helper that writes text and background colours as a widget's style sheet.
 */
#include "widgetstyle.h"

#include <QFrame>
#include <QLabel>
#include <QString>
#include <QWidget>

namespace {

constexpr int kControlPointSize = 12;

} // namespace

QFont ControlFont()
{
    return QFont("Arial", kControlPointSize, QFont::Normal, false);
}

void SetupFramedLabel(QLabel *label, int width, QFont font, Qt::Alignment alignment)
{
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setFixedWidth(width);
    label->setFont(font);
    label->setAlignment(alignment);
}

void SetWidgetStyleColors(std::string textColor, std::string backgroundColor, QWidget *widget)
{
    const std::string styleSheet = "color: " + textColor + ";" + "background-color: " + backgroundColor + ";";
    // setStyleSheet replaces any sheet the widget had before.
    widget->setStyleSheet(QString::fromLatin1(styleSheet.c_str()));
}
