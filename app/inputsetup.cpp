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

QDoubleSpinBox *NewDoubleSpinBox(const char *name, double minimum, double maximum, double singleStep,
                                 int decimals)
{
    QDoubleSpinBox *spinBox = Named(new QDoubleSpinBox, name);
    SetupDoubleSpinBox(spinBox, minimum, maximum, singleStep, decimals);
    return spinBox;
}

QSpinBox *NewIntSpinBox(const char *name, int minimum, int maximum, int singleStep)
{
    QSpinBox *spinBox = Named(new QSpinBox, name);
    SetupIntSpinBox(spinBox, minimum, maximum, singleStep);
    return spinBox;
}

void ShowRow(bool visible, QWidget *caption, QWidget *input)
{
    caption->setVisible(visible);
    input->setVisible(visible);
}
