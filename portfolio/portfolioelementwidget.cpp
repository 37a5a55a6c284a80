#include "portfolioelementwidget.h"

#include <QDoubleSpinBox>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include <initializer_list>

#include "portfolioelement.h"
#include "portfoliocolumns.h"
#include "units.h"
#include "widgetstyle.h"

namespace {

constexpr int kRemoveButtonWidth = 20;
constexpr int kRemoveButtonHeight = 22;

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
    timeSpinBox = new QDoubleSpinBox;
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
    SetupFramedLabel(callPutLabel, PortfolioColumnWidth(PortfolioColumn::CallPut), font, Qt::AlignCenter);
    SetupFramedLabel(euroAmerLabel, PortfolioColumnWidth(PortfolioColumn::EuroAmer), font, Qt::AlignCenter);
    SetupPortfolioSpinBox(strikeSpinBox, PortfolioColumn::Strike);
    SetupPortfolioSpinBox(timeSpinBox, PortfolioColumn::Time);
    SetupPortfolioSpinBox(rateSpinBox, PortfolioColumn::Rate);
    SetupPortfolioSpinBox(divRateSpinBox, PortfolioColumn::DivRate);
    SetupPortfolioSpinBox(volSpinBox, PortfolioColumn::Vol);
    SetupPortfolioSpinBox(quantitySpinBox, PortfolioColumn::Quantity);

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
    // Rounded to the box's tenths: 3/365 years, a hair below 3 days in
    // double, shows 3.0.
    timeSpinBox->setValue(args.time * kDaysPerYear);
    rateSpinBox->setValue(args.rate * kPercent);
    divRateSpinBox->setValue(args.divRate * kPercent);
    volSpinBox->setValue(args.vol * kPercent);
    quantitySpinBox->setValue(element->quantity);
}

void PortfolioElementWidget::ConnectControls()
{
    connect(strikeSpinBox, SIGNAL(valueChanged(double)), this, SLOT(StrikeValueChanged(double)));
    // Days keep the calculator's tenths, which TimeValueChanged(int) cannot carry.
    connect(timeSpinBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            [this](double days) { ApplyEdit(&_portfolio_element_t::SetTimeDays, days); });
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
    ApplyEdit(&_portfolio_element_t::SetTimeDays, static_cast<double>(value));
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
