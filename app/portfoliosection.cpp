// The calculator window's portfolio: the header over the rows, the button
// that adds a row, and putting rows in and taking them out of the window.
#include "velmoraadmin.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLatin1String>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "portfoliocolumns.h"
#include "portfolioelement.h"
#include "portfolioelementwidget.h"
#include "portfoliorowsview.h"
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
    const std::pair<QLabel *, OptionField> columns[] = {
        {callPutHeaderLabel, OptionField::CallPut}, {euroAmerHeaderLabel, OptionField::EuroAmer},
        {strikeHeaderLabel, OptionField::Strike},   {timeHeaderLabel, OptionField::Time},
        {rateHeaderLabel, OptionField::Rate},       {divRateHeaderLabel, OptionField::DivRate},
        {volHeaderLabel, OptionField::Vol},         {quantityHeaderLabel, OptionField::Quantity},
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
    connect(addToPortfolioButton, &QPushButton::clicked, this, &VelmoraAdmin::AddToPortfolioClicked);
    // The rows scroll in their own area, which makes widgets only for the
    // rows on screen.
    rowsView = Named(new PortfolioRowsView(portfolio.Model()), "portfolioRowsScrollArea");
    portfolioRowsLayout = rowsView->RowsLayout();
    mainLayout->addWidget(rowsView, 1);
    connect(rowsView, &PortfolioRowsView::RowAdded, this, &VelmoraAdmin::ConnectPortfolioRow);
}

// Connected as a row widget is made, before any replot it causes.
void VelmoraAdmin::ConnectPortfolioRow(PortfolioElementWidget *row)
{
    connect(row, &PortfolioElementWidget::RePlotSignal, this, &VelmoraAdmin::ReplotCalculatedGreeks);
    connect(row, &PortfolioElementWidget::RemoveWidgetSignal, this, &VelmoraAdmin::RemoveFromPortfolio);
}
