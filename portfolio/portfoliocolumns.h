#ifndef VELMORA_PORTFOLIO_PORTFOLIOCOLUMNS_H
#define VELMORA_PORTFOLIO_PORTFOLIOCOLUMNS_H

#include "optionfields.h"

class QAbstractSpinBox;

// The portfolio's columns are the option fields with a column caption, left
// to right in the option table's order: the window's header names them and
// every row's controls fill them.

// The header's caption over the column.
const char *PortfolioColumnCaption(OptionField column);

// The width of a column, shared by its caption and every row's control: wide
// enough, at the control font's metrics and the style's frames and arrows,
// for the caption in its framed label and for the control's every value,
// its minimum and maximum included, and no wider.
int PortfolioColumnWidth(OptionField column);

// Gives a row's spin box its column's range, step and decimals, the control
// font, centred text, accelerated arrows and the column's width.
void SetupPortfolioSpinBox(QAbstractSpinBox *spinBox, OptionField column);

#endif
