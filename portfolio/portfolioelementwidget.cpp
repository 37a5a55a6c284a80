/*
 * Builds and drives one editable portfolio row: a strip of two choice labels, eight spin boxes and
 * a remove button. Construction runs in a fixed order (create, configure, fill from the record,
 * fit widths, then connect), so filling fires no edits. Each edit passes through ApplyEdit. It
 * writes via the model's setData when the row belongs to a model, or straight into the bare record
 * otherwise, and then emits RePlotSignal. Refresh and ShowRow reuse the widget for changed or
 * other rows, updating controls with signals blocked and only where the shown text differs.
 */
#include "portfolioelementwidget.h"

#include <QDoubleSpinBox>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "expirydates.h"
#include "portfoliocolumns.h"
#include "portfolioelement.h"
#include "portfoliomodel.h"
#include "widgetstyle.h"

namespace {

// Fixed size of the "X" button in pixels, applied in ConfigureControls.
constexpr int kRemoveButtonWidth = 20;
constexpr int kRemoveButtonHeight = 22;

}  // namespace

PortfolioElementWidget::PortfolioElementWidget(_portfolio_element_t *element, QWidget *parent)
    : QWidget(parent), element(element)
{
    CreateControls();
    ConfigureControls();
    FillFromElement();
    FitOwnValues();
    // Connected only after filling, so building a row neither writes the
    // record nor asks for a replot.
    ConnectControls();
}

// The delegated constructor also fits widths to this row's own values, since model is still null
// there; a view of many rows can set shared widths afterwards through SetColumnWidth.
PortfolioElementWidget::PortfolioElementWidget(CPortfolioModel *model, RowId id, QWidget *parent)
    : PortfolioElementWidget(model->Element(id), parent)
{
    this->model = model;
    this->id = id;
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
    stepsSpinBox = new QSpinBox;
    quantitySpinBox = new QSpinBox;
    entrySpinBox = new QDoubleSpinBox;
    removeButton = new QPushButton("X");
}

void PortfolioElementWidget::ConfigureControls()
{
    rowLayout->setAlignment(Qt::AlignHCenter);
    rowLayout->setSpacing(0);
    rowLayout->setContentsMargins(0, 0, 0, 0);

    const QFont font = ControlFont();
    // The two choices are plain labels, not editors; their text is set when the row is filled.
    SetupFramedLabel(callPutLabel, PortfolioColumnWidth(OptionField::CallPut), font, Qt::AlignCenter);
    SetupFramedLabel(euroAmerLabel, PortfolioColumnWidth(OptionField::EuroAmer), font, Qt::AlignCenter);
    SetupPortfolioSpinBox(strikeSpinBox, OptionField::Strike);
    SetupPortfolioSpinBox(timeSpinBox, OptionField::Time);
    SetupPortfolioSpinBox(rateSpinBox, OptionField::Rate);
    SetupPortfolioSpinBox(divRateSpinBox, OptionField::DivRate);
    SetupPortfolioSpinBox(volSpinBox, OptionField::Vol);
    SetupPortfolioSpinBox(stepsSpinBox, OptionField::Steps);
    stepsSpinBox->setToolTip(QStringLiteral(
        "Binomial tree steps of an American row; Auto, below 1, values it on its exercise boundary instead"));
    SetupPortfolioSpinBox(quantitySpinBox, OptionField::Quantity);
    SetupPortfolioSpinBox(entrySpinBox, OptionField::EntryPrice);
    // A row's fields name their units, as the calculator's inputs do.
    strikeSpinBox->setToolTip(QStringLiteral("Strike price, in currency"));
    rateSpinBox->setToolTip(QStringLiteral("Interest rate, in percent a year"));
    divRateSpinBox->setToolTip(QStringLiteral("Dividend yield, in percent a year"));
    volSpinBox->setToolTip(QStringLiteral("Volatility, in percent a year"));
    quantitySpinBox->setToolTip(QStringLiteral("Quantity, in options: above 0 bought, below 0 sold"));
    entrySpinBox->setToolTip(
        QStringLiteral("Entry price, in currency per option: what one option was bought or sold at"));
    removeButton->setToolTip(QStringLiteral("Removes the row from the portfolio"));

    removeButton->setFixedWidth(kRemoveButtonWidth);
    removeButton->setFixedHeight(kRemoveButtonHeight);
    removeButton->setFont(font);
    removeButton->setFlat(false);
    SetWidgetStyleColors("black", "red", removeButton);

    // Left to right: the two choices, the eight boxes, then the remove button.
    for (QWidget *control : std::initializer_list<QWidget *>{callPutLabel, euroAmerLabel, strikeSpinBox, timeSpinBox,
                                                             rateSpinBox, divRateSpinBox, volSpinBox, stepsSpinBox,
                                                             quantitySpinBox, entrySpinBox, removeButton})
        rowLayout->addWidget(control);
    setLayout(rowLayout);
}

void PortfolioElementWidget::FillFromElement()
{
    for (const auto &labelAndField : {std::make_pair(callPutLabel, OptionField::CallPut),
                                      std::make_pair(euroAmerLabel, OptionField::EuroAmer)}) {
        const _option_field_t &field = OptionFieldOf(labelAndField.second);
        // letters holds a choice's two texts; Shown reads a choice as 0 or 1, so any nonzero value
        // picks the second.
        labelAndField.first->setText(field.letters[element->Shown(labelAndField.second) == 0.0 ? 0 : 1]);
    }
    strikeSpinBox->setValue(element->Shown(OptionField::Strike));
    // Rounded to the box's tenths: 3/365 years, a hair below 3 days in
    // double, shows 3.0.
    timeSpinBox->setValue(element->Shown(OptionField::Time));
    rateSpinBox->setValue(element->Shown(OptionField::Rate));
    divRateSpinBox->setValue(element->Shown(OptionField::DivRate));
    volSpinBox->setValue(element->Shown(OptionField::Vol));
    // Steps are a whole number that Shown returns as a double.
    stepsSpinBox->setValue(static_cast<int>(element->Shown(OptionField::Steps)));
    // Only an American row's steps mean anything.
    stepsSpinBox->setEnabled(element->args.euroAmer != 0);
    quantitySpinBox->setValue(element->quantity);
    // The entry box and the Time tooltip depend on more than one value, so they are filled by a
    // routine that FillQuietly shares.
    ShowEntryAndExpiry();
}

// Does nothing for a row of no model or when the id is already shown. If the model gives no record
// for the id, element stays null, after which edits are ignored and Refresh does nothing.
void PortfolioElementWidget::ShowRow(RowId shownId)
{
    if (model == nullptr || shownId == id)
        return;
    id = shownId;
    element = model->Element(id);
    if (element != nullptr)
        FillQuietly();
}

RowId PortfolioElementWidget::Id() const
{
    return id;
}

void PortfolioElementWidget::Refresh()
{
    if (element != nullptr)
        FillQuietly();
}

// A row of no portfolio is as wide as its own values; a view of many rows
// sets the widths its rows need together.
void PortfolioElementWidget::FitOwnValues()
{
    // Columns with no usual whole digits are skipped and keep the width set in ConfigureControls.
    // Otherwise the width fits the larger of the usual digits and those the current value shows: a
    // usual 3 and a value showing 5 gives a width for 5.
    for (int field = 0; field < kOptionFieldCount; ++field) {
        const auto column = static_cast<OptionField>(field);
        if (UsualWholeDigits(column) == 0)
            continue;
        const int digits = std::max(UsualWholeDigits(column), WholeDigitsShown(column, element->Shown(column)));
        SetColumnWidth(column, PortfolioColumnWidth(column, digits));
    }
}

void PortfolioElementWidget::SetColumnWidth(OptionField column, int width)
{
    if (QWidget *control = ColumnControl(column))
        control->setFixedWidth(width);
}

QWidget *PortfolioElementWidget::ColumnControl(OptionField column) const
{
    // Columns without a control of their own map to nullptr, which SetColumnWidth ignores.
    switch (column) {
    case OptionField::CallPut: return callPutLabel;
    case OptionField::EuroAmer: return euroAmerLabel;
    case OptionField::Strike: return strikeSpinBox;
    case OptionField::Time: return timeSpinBox;
    case OptionField::Rate: return rateSpinBox;
    case OptionField::DivRate: return divRateSpinBox;
    case OptionField::Vol: return volSpinBox;
    case OptionField::Steps: return stepsSpinBox;
    case OptionField::Quantity: return quantitySpinBox;
    case OptionField::EntryPrice: return entrySpinBox;
    default: return nullptr;
    }
}

namespace {

// Compared as the box shows them: a record's 2.9999999999999996 days is the
// "3.0" already there.
void SetQuietly(QDoubleSpinBox *box, double value)
{
    // Comparing texts, not doubles, leaves a box alone when the record differs only below the
    // shown decimals, so an edit under way keeps its text and cursor.
    if (box->textFromValue(box->value()) == box->textFromValue(value))
        return;
    // Blocked so that setting the box does not fire valueChanged and write the value straight back
    // through ApplyEdit.
    const QSignalBlocker quiet(box);
    box->setValue(value);
}

void SetQuietly(QSpinBox *box, int value)
{
    // Integers compare exactly, so no text comparison is needed.
    if (box->value() == value)
        return;
    const QSignalBlocker quiet(box);
    box->setValue(value);
}

}  // namespace

void PortfolioElementWidget::FillQuietly()
{
    // Labels emit no edit signals, so they are set directly.
    for (const auto &labelAndField : {std::make_pair(callPutLabel, OptionField::CallPut),
                                      std::make_pair(euroAmerLabel, OptionField::EuroAmer)}) {
        const _option_field_t &field = OptionFieldOf(labelAndField.second);
        labelAndField.first->setText(field.letters[element->Shown(labelAndField.second) == 0.0 ? 0 : 1]);
    }
    SetQuietly(strikeSpinBox, element->Shown(OptionField::Strike));
    SetQuietly(timeSpinBox, element->Shown(OptionField::Time));
    SetQuietly(rateSpinBox, element->Shown(OptionField::Rate));
    SetQuietly(divRateSpinBox, element->Shown(OptionField::DivRate));
    SetQuietly(volSpinBox, element->Shown(OptionField::Vol));
    SetQuietly(stepsSpinBox, static_cast<int>(element->Shown(OptionField::Steps)));
    // Re-evaluated on every fill, since the shown row may have switched between European and
    // American.
    stepsSpinBox->setEnabled(element->args.euroAmer != 0);
    SetQuietly(quantitySpinBox, element->quantity);
    ShowEntryAndExpiry();
}

void PortfolioElementWidget::ShowEntryAndExpiry()
{
    // NaN marks an unknown entry price; the box then sits at its minimum so that its special-value
    // text shows instead of a number.
    const bool known = !std::isnan(element->entryPrice);
    {
        // Blocked so that parking the box at its minimum is not taken as an entry price; otherwise
        // ApplyEdit would write that minimum over the NaN.
        const QSignalBlocker quiet(entrySpinBox);
        entrySpinBox->setSpecialValueText(known ? QString() : QLatin1String(kModelEntryText));
        if (!known)
            entrySpinBox->setValue(entrySpinBox->minimum());
    }
    // A known price goes through SetQuietly, so an edit in progress that already shows it is kept.
    if (known)
        SetQuietly(entrySpinBox, element->entryPrice);
    const int past = element->daysPastExpiry;
    // QDoubleSpinBox shows special-value text only while its value equals its minimum, and an
    // expired row holds 0 days.
    timeSpinBox->setSpecialValueText(past > 0 ? QLatin1String(kExpiredDaysText) : QString());
    // The days are rounded through the box's own text so the date matches what the box shows:
    // 2.9999999999999996 days becomes 3.0 before ExpiryDate sees it.
    const double days = timeSpinBox->valueFromText(timeSpinBox->textFromValue(element->Shown(OptionField::Time)));
    // An expired row dates its expiry back from the book's today by its days past: 4 days past
    // gives today minus 4 days.
    const QDate expiry = past > 0 ? BookToday().addDays(-past) : ExpiryDate(BookToday(), days);
    timeSpinBox->setToolTip(
        past > 0 ? QStringLiteral("Expired on %1, %2 day(s) ago: worth its payoff")
                       .arg(QLocale().toString(expiry, QLocale::ShortFormat))
                       .arg(past)
                 : QStringLiteral("Time to expiry, in calendar days from today: expires on %1")
                       .arg(QLocale().toString(expiry, QLocale::ShortFormat)));
}

void PortfolioElementWidget::ConnectControls()
{
    connect(strikeSpinBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &PortfolioElementWidget::StrikeValueChanged);
    // Days keep the calculator's tenths, which TimeValueChanged(int) cannot carry.
    connect(timeSpinBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            [this](double days) {
                // A user's edit of the days ends any expiry, so the expired mark is cleared before
                // the write; the null check covers a row detached from its record.
                if (element != nullptr)
                    element->daysPastExpiry = 0;
                ApplyEdit(OptionField::Time, days);
                // Redrawn after the write so that the tooltip's date and the expired text follow
                // the new days.
                if (element != nullptr)
                    ShowEntryAndExpiry();
            });
    // Entry price and steps have no slot of their own and write through lambdas instead.
    connect(entrySpinBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            [this](double price) { ApplyEdit(OptionField::EntryPrice, price); });
    connect(rateSpinBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &PortfolioElementWidget::RateValueChanged);
    connect(divRateSpinBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &PortfolioElementWidget::DivRateValueChanged);
    connect(volSpinBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &PortfolioElementWidget::VolValueChanged);
    connect(stepsSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
            [this](int steps) { ApplyEdit(OptionField::Steps, steps); });
    connect(quantitySpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &PortfolioElementWidget::QuantityValueChanged);
    connect(removeButton, &QPushButton::clicked, this, &PortfolioElementWidget::RemoveButtonClicked);
}

// A row of the model edits through the model's setData, like any other view.
void PortfolioElementWidget::ApplyEdit(OptionField field, double value)
{
    // A row whose record was cleared on removal ignores late signals.
    if (!element)
        return;
    if (model != nullptr) {
        // The row is looked up by id at each edit, so the edit lands on the row's current position
        // in the model.
        const int row = model->RowOf(id);
        model->setData(model->index(row, CPortfolioModel::ColumnOf(field)), value, Qt::EditRole);
    } else {
        // A bare record takes the value directly and refits its own widths, since no view sets
        // them.
        element->SetShown(field, value);
        FitOwnValues();
    }
    // Emitted on both paths, so the owner replots after every applied edit.
    emit RePlotSignal();
}

void PortfolioElementWidget::StrikeValueChanged(double value)
{
    ApplyEdit(OptionField::Strike, value);
}

// The whole days widen to double and write the same field as the days box does.
void PortfolioElementWidget::TimeValueChanged(int value)
{
    ApplyEdit(OptionField::Time, value);
}

void PortfolioElementWidget::QuantityValueChanged(int value)
{
    ApplyEdit(OptionField::Quantity, value);
}

void PortfolioElementWidget::RateValueChanged(double value)
{
    ApplyEdit(OptionField::Rate, value);
}

void PortfolioElementWidget::DivRateValueChanged(double value)
{
    ApplyEdit(OptionField::DivRate, value);
}

void PortfolioElementWidget::VolValueChanged(double value)
{
    ApplyEdit(OptionField::Vol, value);
}

void PortfolioElementWidget::RemoveButtonClicked()
{
    // Removal is left to the owner; the widget passes itself so that the owner can reach its
    // record through element.
    emit RemoveWidgetSignal(this);
}
