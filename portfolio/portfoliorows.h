#ifndef VELMORA_PORTFOLIO_PORTFOLIOROWS_H
#define VELMORA_PORTFOLIO_PORTFOLIOROWS_H

#include <vector>

#include "records.h"

class QLayout;
class QWidget;

// What the window does with its portfolio rows as a whole.

// The arguments of the rows in the layout, in row order; rows already
// detached from their records are left out.
std::vector<_argument_t> RowArguments(const QLayout &rowsLayout);

// Clears the keyboard focus when it is inside a row about to be hidden. A
// hidden widget hands the focus on to the next one in the chain, which after
// a row's "X" is the next row's strike with its text selected, where one
// stray key would rewrite it.
void TakeFocusOutOf(QWidget *row);

#endif
