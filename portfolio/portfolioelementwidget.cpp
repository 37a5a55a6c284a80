#include "portfolioelementwidget.h"

#include <QDoubleSpinBox>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include <initializer_list>

#include "portfolioelement.h"
#include "units.h"
#include "widgetstyle.h"

namespace {

constexpr int kRemoveButtonWidth = 20;
constexpr int kRemoveButtonHeight = 22;

constexpr double kDecimalStep = 0.1;
constexpr int kOneDecimal = 1;
constexpr double kMaxStrike = 1000.0;
constexpr int kMaxDays = 5000;
constexpr double kMaxRatePercent = 100.0;
constexpr double kMaxDivRatePercent = 1000.0;
constexpr double kMaxVolPercent = 5000.0;
constexpr int kMaxQuantity = 1000;

template <typename SpinBox, typename Value>
void SetupRowSpinBox(SpinBox *spinBox, Value minimum, Value maximum, int width, Value step, const QFont &font)
{
    spinBox->setRange(minimum, maximum);
    spinBox->setFixedWidth(width);
    spinBox->setSingleStep(step);
    spinBox->setFont(font);
    spinBox->setAlignment(Qt::AlignCenter);
    spinBox->setAccelerated(true);
}

void SetupRowDoubleSpinBox(QDoubleSpinBox *spinBox, double maximum, int width, const QFont &font)
{
    SetupRowSpinBox(spinBox, 0.0, maximum, width, kDecimalStep, font);
    // After the range and step: the decimals are the last thing the box gets.
    spinBox->setDecimals(kOneDecimal);
}

// The day count passes through single precision before rounding, so a time
// entered as 3 days (3/365 years, a hair below 3 days in double) shows 3 again.
int RoundedDays(double years)
{
    const float days = static_cast<float>(years * kDaysPerYear);
    return static_cast<int>(days + 0.5);
}

}  // namespace

PortfolioElementWidget::PortfolioElementWidget(_portfolio_element_t *element, QWidget *parent)
    : QWidget(parent), element(element)
{
    CreateControls();
    ConfigureControls();
    FillFromElement();
    // Connected only after filling, so building a row neither writes the
    // record nor asks for a replot.
    ConnectControls();
}

void PortfolioElementWidget::CreateControls()
{
    rowLayout = new QHBoxLayout;
    callPutLabel = new QLabel;
    euroAmerLabel = new QLabel;
    strikeSpinBox = new QDoubleSpinBox;
    timeSpinBox = new QSpinBox;
    rateSpinBox = new QDoubleSpinBox;
    divRateSpinBox = new QDoubleSpinBox;
    volSpinBox = new QDoubleSpinBox;
    quantitySpinBox = new QSpinBox;
    removeButton = new QPushButton("X");
}

void PortfolioElementWidget::ConfigureControls()
{
    rowLayout->setAlignment(Qt::AlignHCenter);
    rowLayout->setSpacing(0);
    rowLayout->setContentsMargins(0, 0, 0, 0);

    const QFont font = ControlFont();
    SetupFramedLabel(callPutLabel, kPortfolioLabelWidth, font, Qt::AlignCenter);
    SetupFramedLabel(euroAmerLabel, kPortfolioLabelWidth, font, Qt::AlignCenter);
    SetupRowDoubleSpinBox(strikeSpinBox, kMaxStrike, kPortfolioStrikeWidth, font);
    SetupRowSpinBox(timeSpinBox, 0, kMaxDays, kPortfolioTimeWidth, 1, font);
    SetupRowDoubleSpinBox(rateSpinBox, kMaxRatePercent, kPortfolioRateWidth, font);
    SetupRowDoubleSpinBox(divRateSpinBox, kMaxDivRatePercent, kPortfolioDivRateWidth, font);
    SetupRowDoubleSpinBox(volSpinBox, kMaxVolPercent, kPortfolioVolWidth, font);
    SetupRowSpinBox(quantitySpinBox, -kMaxQuantity, kMaxQuantity, kPortfolioQuantityWidth, 1, font);

    removeButton->setFixedWidth(kRemoveButtonWidth);
    removeButton->setFixedHeight(kRemoveButtonHeight);
    removeButton->setFont(font);
    removeButton->setFlat(false);
    SetWidgetStyleColors("black", "red", removeButton);

    for (QWidget *control : std::initializer_list<QWidget *>{callPutLabel, euroAmerLabel, strikeSpinBox, timeSpinBox,
                                                             rateSpinBox, divRateSpinBox, volSpinBox, quantitySpinBox,
                                                             removeButton})
        rowLayout->addWidget(control);
    setLayout(rowLayout);
}

void PortfolioElementWidget::FillFromElement()
{
    const _argument_t &args = element->args;
    callPutLabel->setText(args.callPut == 0 ? "C" : "P");
    euroAmerLabel->setText(args.euroAmer == 0 ? "E" : "A");
    strikeSpinBox->setValue(args.strike);
    timeSpinBox->setValue(RoundedDays(args.time));
    rateSpinBox->setValue(args.rate * kPercent);
    divRateSpinBox->setValue(args.divRate * kPercent);
    volSpinBox->setValue(args.vol * kPercent);
    quantitySpinBox->setValue(element->quantity);
}

void PortfolioElementWidget::ConnectControls()
{
    connect(strikeSpinBox, SIGNAL(valueChanged(double)), this, SLOT(StrikeValueChanged(double)));
    connect(timeSpinBox, SIGNAL(valueChanged(int)), this, SLOT(TimeValueChanged(int)));
    connect(rateSpinBox, SIGNAL(valueChanged(double)), this, SLOT(RateValueChanged(double)));
    connect(divRateSpinBox, SIGNAL(valueChanged(double)), this, SLOT(DivRateValueChanged(double)));
    connect(volSpinBox, SIGNAL(valueChanged(double)), this, SLOT(VolValueChanged(double)));
    connect(quantitySpinBox, SIGNAL(valueChanged(int)), this, SLOT(QuantityValueChanged(int)));
    connect(removeButton, SIGNAL(clicked()), this, SLOT(RemoveButtonClicked()));
}

template <typename Value>
void PortfolioElementWidget::ApplyEdit(void (_portfolio_element_t::*setter)(Value), Value value)
{
    if (!element)
        return;
    (element->*setter)(value);
    emit RePlotSignal();
}

void PortfolioElementWidget::StrikeValueChanged(double value)
{
    ApplyEdit(&_portfolio_element_t::SetStrike, value);
}

void PortfolioElementWidget::TimeValueChanged(int value)
{
    ApplyEdit(&_portfolio_element_t::SetTimeDays, value);
}

void PortfolioElementWidget::QuantityValueChanged(int value)
{
    ApplyEdit(&_portfolio_element_t::SetQuantity, value);
}

void PortfolioElementWidget::RateValueChanged(double value)
{
    ApplyEdit(&_portfolio_element_t::SetRatePercent, value);
}

void PortfolioElementWidget::DivRateValueChanged(double value)
{
    ApplyEdit(&_portfolio_element_t::SetDivRatePercent, value);
}

void PortfolioElementWidget::VolValueChanged(double value)
{
    ApplyEdit(&_portfolio_element_t::SetVolPercent, value);
}

void PortfolioElementWidget::RemoveButtonClicked()
{
    emit RemoveWidgetSignal(this);
}
