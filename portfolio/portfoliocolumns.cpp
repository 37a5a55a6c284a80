#include "portfoliocolumns.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QSpinBox>
#include <QStyle>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>

#include "portfolioelement.h"
#include "portfoliomodel.h"
#include "widgetstyle.h"

namespace {

// The columns widened by what their rows hold, in the order of a row's
// digits.
constexpr OptionField kWidenedColumns[] = {OptionField::Strike, OptionField::Time, OptionField::DivRate,
                                           OptionField::Vol, OptionField::EntryPrice};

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

// The largest value of `wholeDigits` whole digits at the field's decimals,
// or the field's maximum where that is less.
double LargestWithDigits(const _option_field_t &field, int wholeDigits)
{
    const double largest = std::pow(10.0, wholeDigits) - std::pow(10.0, -field.decimals);
    return std::min(field.maximum, largest);
}

// A spin box's size hint covers the texts of its minimum, its maximum and
// its special word with the style's frame around them.
int SpinBoxWidth(const _option_field_t &field, int wholeDigits)
{
    std::unique_ptr<QAbstractSpinBox> probe;
    if (IsWholeNumber(field.field))
        probe = std::make_unique<QSpinBox>();
    else
        probe = std::make_unique<QDoubleSpinBox>();
    ApplyRange(probe.get(), field);
    if (auto *decimalBox = qobject_cast<QDoubleSpinBox *>(probe.get())) {
        if (UsualWholeDigits(field.field) > 0)
            decimalBox->setMaximum(LargestWithDigits(field, wholeDigits));
        if (field.field == OptionField::Time)
            decimalBox->setSpecialValueText(QLatin1String(kExpiredDaysText));
        else if (field.field == OptionField::EntryPrice)
            decimalBox->setSpecialValueText(QLatin1String(kModelEntryText));
    }
    return probe->sizeHint().width();
}

}  // namespace

const char *PortfolioColumnCaption(OptionField column)
{
    return OptionFieldOf(column).columnCaption;
}

int UsualWholeDigits(OptionField column)
{
    switch (column) {
    case OptionField::Strike:  // 999.99; an index's strikes widen the column
    case OptionField::Time:    // 999.9 days, nearly three years
        return 3;
    case OptionField::DivRate:     // 99.99 %
    case OptionField::Vol:         // 99.999 %
    case OptionField::EntryPrice:  // 99.9999
        return 2;
    default:
        return 0;
    }
}

int WholeDigitsShown(OptionField column, double shown)
{
    const _option_field_t &field = OptionFieldOf(column);
    // A value a hair under the next power of ten may round up to it; the
    // margin counts such a value with the longer text.
    static constexpr double kUnitsInLastPlace[] = {1.0, 1e-1, 1e-2, 1e-3, 1e-4, 1e-5, 1e-6};
    const double roundsUp = 0.5001 * kUnitsInLastPlace[std::clamp(field.decimals, 0, 6)];
    const double size = std::fabs(shown);
    if (!(size < 1e15))
        return 1;
    int digits = 1;
    for (double next = 10.0; size >= next - roundsUp && digits < 16; next *= 10.0)
        ++digits;
    return digits;
}

int PortfolioColumnWidth(OptionField column, int wholeDigits)
{
    // Measuring makes widgets; each width is measured once for the style.
    static std::map<std::tuple<const QStyle *, OptionField, int>, int> measured;
    if (UsualWholeDigits(column) == 0)
        wholeDigits = 0;
    const auto key = std::make_tuple(QApplication::style(), column, wholeDigits);
    const auto found = measured.find(key);
    if (found != measured.end())
        return found->second;

    const _option_field_t &field = OptionFieldOf(column);
    int width = FramedTextWidth(field.columnCaption);
    if (IsChoice(column)) {
        for (const char *text : field.letters)
            width = std::max(width, FramedTextWidth(text));
    } else {
        width = std::max(width, SpinBoxWidth(field, wholeDigits));
    }
    measured.emplace(key, width);
    return width;
}

int PortfolioColumnWidth(OptionField column)
{
    return PortfolioColumnWidth(column, UsualWholeDigits(column));
}

void SetupPortfolioSpinBox(QAbstractSpinBox *spinBox, OptionField column)
{
    ApplyRange(spinBox, OptionFieldOf(column));
    spinBox->setFixedWidth(PortfolioColumnWidth(column));
}

CPortfolioColumnWidths::CPortfolioColumnWidths(const CPortfolioModel &model, QObject *parent)
    : QObject(parent), model(model)
{
    for (int field = 0; field < kOptionFieldCount; ++field)
        widths[static_cast<std::size_t>(field)] = PortfolioColumnWidth(static_cast<OptionField>(field));
    connect(&model, &CPortfolioModel::rowsInserted, this, &CPortfolioColumnWidths::Inserted);
    connect(&model, &CPortfolioModel::rowsAboutToBeRemoved, this, &CPortfolioColumnWidths::AboutToRemove);
    connect(&model, &CPortfolioModel::rowsRemoved, this, &CPortfolioColumnWidths::Update);
    connect(&model, &CPortfolioModel::modelReset, this, &CPortfolioColumnWidths::Reset);
    connect(&model, &CPortfolioModel::dataChanged, this, &CPortfolioColumnWidths::FieldsChanged);
    Reset();
}

int CPortfolioColumnWidths::Width(OptionField column) const
{
    return widths[static_cast<std::size_t>(column)];
}

CPortfolioColumnWidths::Digits CPortfolioColumnWidths::RowDigits(int row) const
{
    Digits digits{};
    const _portfolio_element_t *element = model.Element(model.IdAt(row));
    for (int k = 0; k < kWidened; ++k) {
        const OptionField column = kWidenedColumns[k];
        const double shown = element != nullptr ? element->Shown(column) : 0.0;
        // An entry price not known yet shows a word, which every width fits.
        digits[static_cast<std::size_t>(k)] =
            static_cast<std::uint8_t>(std::isnan(shown) ? 1 : WholeDigitsShown(column, shown));
    }
    return digits;
}

void CPortfolioColumnWidths::Count(const Digits &digits, int by)
{
    for (std::size_t k = 0; k < digits.size(); ++k)
        rowsWithDigits[k][std::min<std::size_t>(digits[k], kMostDigits)] += by;
}

void CPortfolioColumnWidths::Inserted(const QModelIndex &, int first, int last)
{
    std::vector<Digits> added;
    added.reserve(static_cast<std::size_t>(last - first + 1));
    for (int row = first; row <= last; ++row) {
        added.push_back(RowDigits(row));
        Count(added.back(), 1);
    }
    rowDigits.insert(rowDigits.begin() + first, added.begin(), added.end());
    Update();
}

void CPortfolioColumnWidths::AboutToRemove(const QModelIndex &, int first, int last)
{
    for (int row = first; row <= last; ++row)
        Count(rowDigits[static_cast<std::size_t>(row)], -1);
    rowDigits.erase(rowDigits.begin() + first, rowDigits.begin() + last + 1);
}

void CPortfolioColumnWidths::FieldsChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight)
{
    if (topLeft.column() >= CPortfolioModel::FirstResultColumn())
        return;
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        Digits &kept = rowDigits[static_cast<std::size_t>(row)];
        Count(kept, -1);
        kept = RowDigits(row);
        Count(kept, 1);
    }
    Update();
}

void CPortfolioColumnWidths::Reset()
{
    rowDigits.clear();
    rowsWithDigits = {};
    for (int row = 0; row < model.rowCount(); ++row) {
        rowDigits.push_back(RowDigits(row));
        Count(rowDigits.back(), 1);
    }
    Update();
}

void CPortfolioColumnWidths::Update()
{
    bool moved = false;
    for (int k = 0; k < kWidened; ++k) {
        const OptionField column = kWidenedColumns[k];
        int most = UsualWholeDigits(column);
        for (int digits = kMostDigits; digits > most; --digits) {
            if (rowsWithDigits[static_cast<std::size_t>(k)][static_cast<std::size_t>(digits)] > 0) {
                most = digits;
                break;
            }
        }
        const int width = PortfolioColumnWidth(column, most);
        int &kept = widths[static_cast<std::size_t>(column)];
        moved = moved || kept != width;
        kept = width;
    }
    if (moved)
        emit Changed();
}
