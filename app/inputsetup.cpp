/*
 * Builds the calculator's spin boxes from the field table and gives them one shared look.
 * NewDoubleSpinBox and NewIntSpinBox look up the field's range, step and decimals, name the
 * widget, and pass these to the matching Setup function. ShowRow shows or hides a caption together
 * with its input.
 */
#include "inputsetup.h"

#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QWidget>

#include "widgetnaming.h"

void SetupDoubleSpinBox(QDoubleSpinBox *spinBox, double minimum, double maximum, double singleStep,
                        int decimals)
{
    spinBox->setRange(minimum, maximum);
    spinBox->setSingleStep(singleStep);
    spinBox->setAlignment(Qt::AlignCenter);
    // Holding an arrow makes the steps speed up, so far values are reached quickly.
    spinBox->setAccelerated(true);
    spinBox->setDecimals(decimals);
}

void SetupIntSpinBox(QSpinBox *spinBox, int minimum, int maximum, int singleStep)
{
    spinBox->setRange(minimum, maximum);
    spinBox->setSingleStep(singleStep);
    spinBox->setAlignment(Qt::AlignRight);
    spinBox->setAccelerated(true);
}

QDoubleSpinBox *NewDoubleSpinBox(const char *name, OptionField field)
{
    const _option_field_t &description = OptionFieldOf(field);
    QDoubleSpinBox *spinBox = Named(new QDoubleSpinBox, name);
    SetupDoubleSpinBox(spinBox, description.minimum, description.maximum, description.calculatorStep,
                       description.decimals);
    return spinBox;
}

QSpinBox *NewIntSpinBox(const char *name, OptionField field)
{
    const _option_field_t &description = OptionFieldOf(field);
    QSpinBox *spinBox = Named(new QSpinBox, name);
    // The table's bounds and step are doubles, and the casts truncate them toward zero; a step of
    // 0.9, for example, would become 0.
    SetupIntSpinBox(spinBox, static_cast<int>(description.minimum), static_cast<int>(description.maximum),
                    static_cast<int>(description.calculatorStep));
    return spinBox;
}

void ShowRow(bool visible, QWidget *caption, QWidget *input)
{
    caption->setVisible(visible);
    input->setVisible(visible);
}
