#ifndef VELMORA_APP_INPUTSETUP_H
#define VELMORA_APP_INPUTSETUP_H

class QDoubleSpinBox;
class QSpinBox;

// The calculator's inputs share one look: centred decimals, right-aligned
// counts, and arrows that speed up while held.
void SetupDoubleSpinBox(QDoubleSpinBox *spinBox, double minimum, double maximum, double singleStep,
                        int decimals);
void SetupIntSpinBox(QSpinBox *spinBox, int minimum, int maximum, int singleStep);

#endif
