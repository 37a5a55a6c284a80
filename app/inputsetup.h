#ifndef VELMORA_APP_INPUTSETUP_H
#define VELMORA_APP_INPUTSETUP_H

#include "optionfields.h"

class QDoubleSpinBox;
class QSpinBox;
class QWidget;

// The calculator's inputs share one look: centred decimals, right-aligned
// counts, and arrows that speed up while held.
void SetupDoubleSpinBox(QDoubleSpinBox *spinBox, double minimum, double maximum, double singleStep,
                        int decimals);
void SetupIntSpinBox(QSpinBox *spinBox, int minimum, int maximum, int singleStep);

// A new input of that look for the field, with the field's range, decimals
// and the calculator's step, named after the member that holds it.
QDoubleSpinBox *NewDoubleSpinBox(const char *name, OptionField field);
QSpinBox *NewIntSpinBox(const char *name, OptionField field);

// Shows or hides one row of the calculator: its caption with its input.
void ShowRow(bool visible, QWidget *caption, QWidget *input);

#endif
