#ifndef VELMORA_PORTFOLIO_WIDGETSTYLE_H
#define VELMORA_PORTFOLIO_WIDGETSTYLE_H

#include <QFont>
#include <Qt>
#include <string>

class QLabel;
class QWidget;

// Styling shared by the main window and the portfolio rows.

// The widths of a portfolio row's columns, which the window's header above
// the rows repeats so that they line up.
constexpr int kPortfolioLabelWidth = 30;  // C/P and E/A
constexpr int kPortfolioStrikeWidth = 80;
constexpr int kPortfolioTimeWidth = 60;
constexpr int kPortfolioRateWidth = 50;
constexpr int kPortfolioDivRateWidth = 50;
constexpr int kPortfolioVolWidth = 60;
constexpr int kPortfolioQuantityWidth = 50;

// Arial 12, normal weight, upright: the buttons, the portfolio header and
// the rows.
QFont ControlFont();

// A sunken panel of fixed width with the given font and text alignment.
void SetupFramedLabel(QLabel *label, int width, QFont font, Qt::Alignment alignment);

// Replaces the widget's style sheet by "color: <text>;background-color: <background>;".
void SetWidgetStyleColors(std::string textColor, std::string backgroundColor, QWidget *widget);

#endif
