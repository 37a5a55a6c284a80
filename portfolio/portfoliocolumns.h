#ifndef VELMORA_PORTFOLIO_PORTFOLIOCOLUMNS_H
#define VELMORA_PORTFOLIO_PORTFOLIOCOLUMNS_H

class QAbstractSpinBox;

// The portfolio's columns, left to right: the window's header names them and
// every row's controls fill them.
enum class PortfolioColumn { CallPut, EuroAmer, Strike, Time, Rate, DivRate, Vol, Quantity };

// The header's caption over the column.
const char *PortfolioColumnCaption(PortfolioColumn column);

// The width of a column, shared by its caption and every row's control: wide
// enough, at the control font's metrics and the style's frames and arrows,
// for the caption in its framed label and for the control's every value,
// its minimum and maximum included, and no wider.
int PortfolioColumnWidth(PortfolioColumn column);

// Gives a row's spin box its column's range, step and decimals, the control
// font, centred text, accelerated arrows and the column's width. The ranges
// hold every value the calculator can add, at the calculator's decimals, so
// that a row shows exactly the option it prices.
void SetupPortfolioSpinBox(QAbstractSpinBox *spinBox, PortfolioColumn column);

#endif
