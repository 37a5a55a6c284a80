#ifndef VELMORA_PORTFOLIO_PORTFOLIOCOLUMNS_H
#define VELMORA_PORTFOLIO_PORTFOLIOCOLUMNS_H

#include <QObject>
#include <array>
#include <cstdint>
#include <vector>

#include "optionfields.h"

class CPortfolioModel;
class QAbstractSpinBox;
class QModelIndex;

// The portfolio's columns are the option fields with a column caption, left
// to right in the option table's order: the window's header names them and
// every row's controls fill them.

// What a row's box shows in place of a number: the days of a row that ran
// out, and the entry price of a row whose model price is not known yet.
inline constexpr char kExpiredDaysText[] = "expired";
inline constexpr char kModelEntryText[] = "model";

// The header's caption over the column.
const char *PortfolioColumnCaption(OptionField column);

// The columns whose values can run to many whole digits (a strike, a time,
// the rates, a volatility, an entry price) are as wide as the widest value
// the rows hold, and never narrower than the values rows usually hold:
// a million days would otherwise take the book's room on every screen. The
// whole digits usually held, and 0 for a column that always fits its every
// value (the choices, the steps, the quantity).
int UsualWholeDigits(OptionField column);
// The whole digits of `shown` as its column shows it, at least one;
// conservative at a rounding boundary (9.996 at two decimals counts two).
int WholeDigitsShown(OptionField column, double shown);

// The width of a column, shared by its caption and every row's control: wide
// enough, at the control font's metrics and the style's frames, for the
// caption in its framed label and for every value of up to `wholeDigits`
// whole digits (the column's every value where it always fits them), the
// words a row shows in place of a number included, and no wider.
int PortfolioColumnWidth(OptionField column, int wholeDigits);
// At the digits rows usually hold.
int PortfolioColumnWidth(OptionField column);

// Gives a row's spin box its column's range, step and decimals, the control
// font, centred text, accelerated arrows and the column's usual width.
void SetupPortfolioSpinBox(QAbstractSpinBox *spinBox, OptionField column);

// The widths of the columns over the rows of a model: each column as wide as
// the widest value any of its rows holds, at least its usual width. Each
// row's digits are kept, and how many rows hold each count, so that a change
// costs the rows it touches; Changed() says when a width moved.
class CPortfolioColumnWidths : public QObject {
    Q_OBJECT
public:
    explicit CPortfolioColumnWidths(const CPortfolioModel &model, QObject *parent = nullptr);

    int Width(OptionField column) const;

signals:
    void Changed();

private:
    static constexpr int kWidened = 5;
    static constexpr int kMostDigits = 16;
    using Digits = std::array<std::uint8_t, kWidened>;

    Digits RowDigits(int row) const;
    void Count(const Digits &digits, int by);
    void Inserted(const QModelIndex &parent, int first, int last);
    void AboutToRemove(const QModelIndex &parent, int first, int last);
    void FieldsChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight);
    void Reset();
    // Sets the widths from the counts and says so where one moved.
    void Update();

    const CPortfolioModel &model;
    std::vector<Digits> rowDigits;
    std::array<std::array<int, kMostDigits + 1>, kWidened> rowsWithDigits{};
    std::array<int, kOptionFieldCount> widths{};
};

#endif
