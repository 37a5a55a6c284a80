// The calculator window's portfolio: the header over the rows, the button
// that adds a row, and putting rows in and taking them out of the window.
#include "velmoraadmin.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLatin1String>
#include <QPushButton>
#include <QVBoxLayout>

#include "portfoliocolumns.h"
#include "portfolioelementwidget.h"
#include "portfoliorows.h"
#include "widgetnaming.h"
#include "widgetstyle.h"

void VelmoraAdmin::CreatePortfolioHeader()
{
    headerFont = ControlFont();
    portfolioHeaderLayout = Named(new QHBoxLayout, "portfolioHeaderLayout");
    portfolioHeaderLayout->setAlignment(Qt::AlignLeft);

    callPutHeaderLabel = Named(new QLabel, "callPutHeaderLabel");
    euroAmerHeaderLabel = Named(new QLabel, "euroAmerHeaderLabel");
    strikeHeaderLabel = Named(new QLabel, "strikeHeaderLabel");
    timeHeaderLabel = Named(new QLabel, "timeHeaderLabel");
    rateHeaderLabel = Named(new QLabel, "rateHeaderLabel");
    divRateHeaderLabel = Named(new QLabel, "divRateHeaderLabel");
    volHeaderLabel = Named(new QLabel, "volHeaderLabel");
    quantityHeaderLabel = Named(new QLabel, "quantityHeaderLabel");

    // Captions and widths come from the rows' columns, so the header cannot
    // drift from the rows below it.
    const std::pair<QLabel *, PortfolioColumn> columns[] = {
        {callPutHeaderLabel, PortfolioColumn::CallPut}, {euroAmerHeaderLabel, PortfolioColumn::EuroAmer},
        {strikeHeaderLabel, PortfolioColumn::Strike},   {timeHeaderLabel, PortfolioColumn::Time},
        {rateHeaderLabel, PortfolioColumn::Rate},       {divRateHeaderLabel, PortfolioColumn::DivRate},
        {volHeaderLabel, PortfolioColumn::Vol},         {quantityHeaderLabel, PortfolioColumn::Quantity},
    };
    for (const auto &labelAndColumn : columns) {
        labelAndColumn.first->setText(QLatin1String(PortfolioColumnCaption(labelAndColumn.second)));
        SetupFramedLabel(labelAndColumn.first, PortfolioColumnWidth(labelAndColumn.second), headerFont,
                         Qt::AlignCenter);
        portfolioHeaderLayout->addWidget(labelAndColumn.first, 0);
    }
    mainLayout->addLayout(portfolioHeaderLayout, 0);
}

void VelmoraAdmin::CreatePortfolioControls()
{
    addToPortfolioButton = Named(new QPushButton("AddToPortfolio"), "addToPortfolioButton");
    addToPortfolioButton->setFont(ControlFont());
    calculatorLayout->addWidget(addToPortfolioButton, 9, 0, 1, 3);
    connect(addToPortfolioButton, SIGNAL(clicked()), this, SLOT(AddToPortfolioClicked()));
    portfolioRowsLayout = Named(new QVBoxLayout, "portfolioRowsLayout");
    portfolioRowsLayout->setAlignment(Qt::AlignLeft);
    mainLayout->addLayout(portfolioRowsLayout, 0);
}

void VelmoraAdmin::AppendPortfolioRow(_portfolio_element_t *element)
{
    PortfolioElementWidget *row = new PortfolioElementWidget(element);
    portfolioRowsLayout->addWidget(row, 0);
    connect(row, SIGNAL(RePlotSignal()), this, SLOT(ReplotCalculatedGreeks()));
    connect(row, SIGNAL(RemoveWidgetSignal(PortfolioElementWidget*)),
            this, SLOT(RemoveFromPortfolio(PortfolioElementWidget*)));
}

// Runs inside the row's own "X" click, so the row cannot be deleted here: it
// leaves the layout, loses its record and its connections at once and is
// destroyed when control is back in the event loop. Any signal it still
// sends until then finds no record and no receiver here.
void VelmoraAdmin::DetachPortfolioRow(PortfolioElementWidget *pew)
{
    _portfolio_element_t *element = pew->element;
    portfolioRowsLayout->removeWidget(pew);
    pew->element = nullptr;
    disconnect(pew, nullptr, this, nullptr);
    TakeFocusOutOf(pew);
    pew->hide();
    pew->deleteLater();
    portfolio.RemoveElement(element);
    delete element;
}
