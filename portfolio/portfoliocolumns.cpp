#include "portfoliocolumns.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QSpinBox>
#include <algorithm>
#include <initializer_list>
#include <memory>

#include "inputlimits.h"
#include "widgetstyle.h"

namespace {

// A row takes each input as the calculator gives it: with one decimal
// (three for the volatility), within the calculator's limits.

struct ColumnLayout {
    const char *caption;
    const char *cellTexts[2];  // the texts of a label column; none for an input
    bool integer;              // a QSpinBox rather than a QDoubleSpinBox
    double minimum;
    double maximum;
    double step;
    int decimals;
};

//  caption     label texts   integer  minimum        maximum              step  decimals
const ColumnLayout kColumns[] = {
    {"C/P", {"C", "P"}, false, 0.0, 0.0, 0.0, 0},
    {"E/A", {"E", "A"}, false, 0.0, 0.0, 0.0, 0},
    {"Strike", {}, false, 0.0, kInputMaximum, 0.1, 1},
    {"Time", {}, false, 0.0, kInputMaximum, 1.0, 1},
    {"Rate", {}, false, 0.0, kRateMaximumPercent, 0.1, 1},
    {"DivRate", {}, false, 0.0, kInputMaximum, 0.1, 1},
    {"Vol", {}, false, 0.0, kInputMaximum, 0.1, 3},
    {"Quant", {}, true, -kQuantityLimit, kQuantityLimit, 1.0, 0},
};

const ColumnLayout &LayoutOf(PortfolioColumn column)
{
    return kColumns[static_cast<int>(column)];
}

// Everything but the width, which is derived from the result.
void ApplyRange(QAbstractSpinBox *spinBox, const ColumnLayout &layout)
{
    if (auto *integerBox = qobject_cast<QSpinBox *>(spinBox)) {
        integerBox->setRange(static_cast<int>(layout.minimum), static_cast<int>(layout.maximum));
        integerBox->setSingleStep(static_cast<int>(layout.step));
    } else if (auto *decimalBox = qobject_cast<QDoubleSpinBox *>(spinBox)) {
        decimalBox->setRange(layout.minimum, layout.maximum);
        decimalBox->setSingleStep(layout.step);
    }
    spinBox->setFont(ControlFont());
    spinBox->setAlignment(Qt::AlignCenter);
    spinBox->setAccelerated(true);
    // After the range and step: the decimals are the last thing the box gets.
    if (auto *decimalBox = qobject_cast<QDoubleSpinBox *>(spinBox))
        decimalBox->setDecimals(layout.decimals);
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
int SpinBoxWidth(const ColumnLayout &layout)
{
    std::unique_ptr<QAbstractSpinBox> probe;
    if (layout.integer)
        probe = std::make_unique<QSpinBox>();
    else
        probe = std::make_unique<QDoubleSpinBox>();
    ApplyRange(probe.get(), layout);
    return probe->sizeHint().width();
}

}  // namespace

const char *PortfolioColumnCaption(PortfolioColumn column)
{
    return LayoutOf(column).caption;
}

int PortfolioColumnWidth(PortfolioColumn column)
{
    const ColumnLayout &layout = LayoutOf(column);
    int width = FramedTextWidth(layout.caption);
    if (layout.cellTexts[0] != nullptr) {
        for (const char *text : layout.cellTexts)
            width = std::max(width, FramedTextWidth(text));
    } else {
        width = std::max(width, SpinBoxWidth(layout));
    }
    return width;
}

void SetupPortfolioSpinBox(QAbstractSpinBox *spinBox, PortfolioColumn column)
{
    ApplyRange(spinBox, LayoutOf(column));
    spinBox->setFixedWidth(PortfolioColumnWidth(column));
}
