#include "portfoliocolumns.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QSpinBox>
#include <algorithm>
#include <memory>

#include "widgetstyle.h"

namespace {

// Everything but the width, which is derived from the result.
void ApplyRange(QAbstractSpinBox *spinBox, const _option_field_t &field)
{
    if (auto *integerBox = qobject_cast<QSpinBox *>(spinBox)) {
        integerBox->setRange(static_cast<int>(field.minimum), static_cast<int>(field.maximum));
        integerBox->setSingleStep(static_cast<int>(field.columnStep));
        // Below the least count, as in the calculator: Auto, steps 0.
        if (field.field == OptionField::Steps) {
            integerBox->setMinimum(0);
            integerBox->setSpecialValueText(QLatin1String(kAutoStepsText));
        }
    } else if (auto *decimalBox = qobject_cast<QDoubleSpinBox *>(spinBox)) {
        decimalBox->setRange(field.minimum, field.maximum);
        decimalBox->setSingleStep(field.columnStep);
    }
    spinBox->setFont(ControlFont());
    spinBox->setAlignment(Qt::AlignCenter);
    // A row is edited by typing, the wheel or the arrow keys; without the
    // arrows beside each field, the rows leave the book its room.
    spinBox->setButtonSymbols(QAbstractSpinBox::NoButtons);
    spinBox->setAccelerated(true);
    // After the range and step: the decimals are the last thing the box gets.
    if (auto *decimalBox = qobject_cast<QDoubleSpinBox *>(spinBox))
        decimalBox->setDecimals(field.decimals);
}

int FramedTextWidth(const char *text)
{
    QLabel label(QString::fromLatin1(text));
    label.setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label.setFont(ControlFont());
    return label.sizeHint().width();
}

// A spin box's size hint covers the texts of its minimum and maximum with
// the style's frame and arrows around them.
int SpinBoxWidth(const _option_field_t &field)
{
    std::unique_ptr<QAbstractSpinBox> probe;
    if (IsWholeNumber(field.field))
        probe = std::make_unique<QSpinBox>();
    else
        probe = std::make_unique<QDoubleSpinBox>();
    ApplyRange(probe.get(), field);
    return probe->sizeHint().width();
}

}  // namespace

const char *PortfolioColumnCaption(OptionField column)
{
    return OptionFieldOf(column).columnCaption;
}

int PortfolioColumnWidth(OptionField column)
{
    const _option_field_t &field = OptionFieldOf(column);
    int width = FramedTextWidth(field.columnCaption);
    if (IsChoice(column)) {
        for (const char *text : field.letters)
            width = std::max(width, FramedTextWidth(text));
    } else {
        width = std::max(width, SpinBoxWidth(field));
    }
    return width;
}

void SetupPortfolioSpinBox(QAbstractSpinBox *spinBox, OptionField column)
{
    ApplyRange(spinBox, OptionFieldOf(column));
    spinBox->setFixedWidth(PortfolioColumnWidth(column));
}
