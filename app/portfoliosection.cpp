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

namespace {

// The rows shown at least, however low the window.
constexpr int kMinimumVisibleRows = 2;

// The rows as tall as they are, while the window has room, and as wide as a
// row with the vertical scroll bar beside it, so that they scroll up and
// down only and do not move sideways when the bar comes and goes.
class RowsScrollArea : public QScrollArea {
public:
    explicit RowsScrollArea(int rowWidth, int rowHeight) : rowWidth(rowWidth), rowHeight(rowHeight)
    {
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }

    QSize sizeHint() const override { return QSize(Width(), widget()->sizeHint().height()); }
    QSize minimumSizeHint() const override
    {
        return QSize(Width(), std::min(widget()->sizeHint().height(), kMinimumVisibleRows * rowHeight));
    }

protected:
    // Rows that come or go change what the window around wants.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == widget() && event->type() == QEvent::LayoutRequest)
            updateGeometry();
        return QScrollArea::eventFilter(watched, event);
    }

private:
    int Width() const { return rowWidth + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this); }

    const int rowWidth;
    const int rowHeight;
};

}  // namespace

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
    connect(addToPortfolioButton, SIGNAL(clicked()), this, SLOT(AddToPortfolioClicked()));
    portfolioRowsLayout = Named(new QVBoxLayout, "portfolioRowsLayout");
    portfolioRowsLayout->setAlignment(Qt::AlignLeft);
    // The rows stay at the top of their area.
    auto *rows = Named(new QWidget, "portfolioRows");
    auto *rowsColumn = new QVBoxLayout(rows);
    rowsColumn->setContentsMargins(0, 0, 0, 0);
    rowsColumn->setSpacing(0);
    rowsColumn->addLayout(portfolioRowsLayout, 0);
    rowsColumn->addStretch(1);
    // A row of no portfolio, only to be measured.
    _portfolio_element_t measured{_argument_t{}};
    const QSize rowSize = PortfolioElementWidget(&measured).sizeHint();
    portfolioRowsScrollArea = Named(new RowsScrollArea(rowSize.width(), rowSize.height()), "portfolioRowsScrollArea");
    portfolioRowsScrollArea->setWidget(rows);
    mainLayout->addWidget(portfolioRowsScrollArea, 1);
    rowsView = new CPortfolioRowsView(portfolio.Model(), portfolioRowsLayout, this);
    connect(rowsView, &CPortfolioRowsView::RowAdded, this, &VelmoraAdmin::ConnectPortfolioRow);
}

// Connected as a row joins the window, before any replot it causes.
// A new row is scrolled into view once it has its place.
void VelmoraAdmin::ConnectPortfolioRow(PortfolioElementWidget *row)
{
    connect(row, SIGNAL(RePlotSignal()), this, SLOT(ReplotCalculatedGreeks()));
    connect(row, SIGNAL(RemoveWidgetSignal(PortfolioElementWidget*)),
            this, SLOT(RemoveFromPortfolio(PortfolioElementWidget*)));
    const QPointer<PortfolioElementWidget> added(row);
    QMetaObject::invokeMethod(
        this,
        [this, added] {
            if (added && !added->isHidden())
                portfolioRowsScrollArea->ensureWidgetVisible(added, 0, 0);
        },
        Qt::QueuedConnection);
}
