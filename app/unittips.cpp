/*
 * Sets each listed widget's tooltip to the same Latin-1 text.
 */
#include "unittips.h"

#include <QString>
#include <QWidget>

void SetTip(const char *tip, std::initializer_list<QWidget *> widgets)
{
    for (QWidget *widget : widgets) {
        widget->setToolTip(QString::fromLatin1(tip));
    }
}
