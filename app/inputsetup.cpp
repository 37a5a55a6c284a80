#include "inputsetup.h"

#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QWidget>

void SetupDoubleSpinBox(QDoubleSpinBox *spinBox, double minimum, double maximum, double singleStep,
                        int decimals)
{
    spinBox->setRange(minimum, maximum);
    spinBox->setSingleStep(singleStep);
    spinBox->setAlignment(Qt::AlignCenter);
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

void ShowRow(bool visible, QWidget *caption, QWidget *input)
{
    caption->setVisible(visible);
    input->setVisible(visible);
}
