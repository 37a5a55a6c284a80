#include "portfoliopanel.h"

#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLatin1String>
#include <QPushButton>
#include <QVBoxLayout>
#include <iterator>
#include <utility>

#include "booktable.h"
#include "portfoliocolumns.h"
#include "portfolioelementwidget.h"
#include "portfoliorecompute.h"
#include "portfoliorowsview.h"
#include "pricerangecontrols.h"
#include "widgetnaming.h"
#include "widgetstyle.h"

CPortfolioPanel::CPortfolioPanel(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("portfolioPanel"));
}

CPortfolioPanel::~CPortfolioPanel()
{
    delete bookTable;
    if (recompute != nullptr)
        recompute->Stop();
}

CPortfolioModel &CPortfolioPanel::Model()
{
    return portfolio.Model();
}

CPortfolioDocument &CPortfolioPanel::Document()
{
    return document;
}

CPortfolioRecompute *CPortfolioPanel::Recompute() const
{
    return recompute;
}

void CPortfolioPanel::CreateHeader(QVBoxLayout *column)
{
    const QFont headerFont = ControlFont();
    auto *portfolioHeaderLayout = Named(new QHBoxLayout, "portfolioHeaderLayout");
    portfolioHeaderLayout->setAlignment(Qt::AlignLeft);
    // Captions and widths come from the rows' columns, so the header cannot
    // drift from the rows below it.
    const std::pair<const char *, OptionField> columns[] = {
        {"callPutHeaderLabel", OptionField::CallPut}, {"euroAmerHeaderLabel", OptionField::EuroAmer},
        {"strikeHeaderLabel", OptionField::Strike},   {"timeHeaderLabel", OptionField::Time},
        {"rateHeaderLabel", OptionField::Rate},       {"divRateHeaderLabel", OptionField::DivRate},
        {"volHeaderLabel", OptionField::Vol},         {"stepsHeaderLabel", OptionField::Steps},
        {"quantityHeaderLabel", OptionField::Quantity}, {"entryHeaderLabel", OptionField::EntryPrice},
    };
    const char *const tips[] = {
        "C: call, P: put",
        "E: European, A: American exercise",
        "Strike price, in currency",
        "Time to expiry, in calendar days from today (the tooltip of a row's days shows its date)",
        "Interest rate, in percent a year",
        "Dividend yield, in percent a year",
        "Volatility, in percent a year",
        "Binomial tree steps of an American row, a count; Auto chooses them for an accuracy",
        "Quantity, in options: above 0 bought, below 0 sold",
        "Entry price, in currency per option: what one option was bought or sold at",
    };
    static_assert(std::size(tips) == std::size(columns), "a tip for every column");
    int tip = 0;
    for (const auto &nameAndColumn : columns) {
        QLabel *caption = Named(new QLabel, nameAndColumn.first);
        caption->setText(QLatin1String(PortfolioColumnCaption(nameAndColumn.second)));
        SetupFramedLabel(caption, PortfolioColumnWidth(nameAndColumn.second), headerFont, Qt::AlignCenter);
        caption->setToolTip(QLatin1String(tips[tip++]));
        portfolioHeaderLayout->addWidget(caption, 0);
        headerCaptions.emplace_back(caption, nameAndColumn.second);
    }
    column->addLayout(portfolioHeaderLayout, 0);
}

void CPortfolioPanel::CreateRows(QVBoxLayout *column, QGridLayout *calculatorGrid)
{
    addToPortfolioButton = Named(new QPushButton("AddToPortfolio"), "addToPortfolioButton");
    addToPortfolioButton->setFont(ControlFont());
    calculatorGrid->addWidget(addToPortfolioButton, 9, 0, 1, 3);
    // The rows scroll in their own area, which makes widgets only for the
    // rows on screen.
    rowsView = Named(new PortfolioRowsView(portfolio.Model()), "portfolioRowsScrollArea");
    column->addWidget(rowsView, 1);
    // A column widens for a large value in any row, and its caption with it.
    const CPortfolioColumnWidths &widths = rowsView->ColumnWidths();
    connect(&widths, &CPortfolioColumnWidths::Changed, this, [this, &widths] {
        for (const auto &captionAndColumn : headerCaptions)
            captionAndColumn.first->setFixedWidth(widths.Width(captionAndColumn.second));
    });
}

QPushButton *CPortfolioPanel::AddButton() const
{
    return addToPortfolioButton;
}

PortfolioRowsView *CPortfolioPanel::RowsView() const
{
    return rowsView;
}

void CPortfolioPanel::CreateRecompute()
{
    recompute = Named(new CPortfolioRecompute(portfolio.Model(), this), "portfolioRecompute");
}

void CPortfolioPanel::CreateRangeControls(QVBoxLayout *column, QDoubleSpinBox *underlying)
{
    // The price range and the horizon each on a row of its own, so that the
    // column stays narrow enough for a laptop beside the rows, even in a
    // font as wide as DejaVu Sans, a bare system's Arial.
    rangeControls = new CPriceRangeControls(portfolio.Model(), underlying, this);
    column->addLayout(rangeControls->RangeLayout(), 0);
    rangeControls->HorizonLayout()->setAlignment(Qt::AlignLeft);
    column->addLayout(rangeControls->HorizonLayout(), 0);
}

CPriceRangeControls *CPortfolioPanel::RangeControls() const
{
    return rangeControls;
}

void CPortfolioPanel::CreateBook(QVBoxLayout *column)
{
    bookTable = Named(new BookTable(portfolio.Model()), "bookTable");
    column->addWidget(bookTable, 0);
}

// The book goes with the plot: both show the last recomputation, which a
// row added while they are hidden does not start.
void CPortfolioPanel::ShowBook(bool shown)
{
    bookTable->setVisible(shown);
}

// The row's widget comes from the rows' view as the record joins the list.
void CPortfolioPanel::AddRow(const _argument_t &args, double entryPrice)
{
    portfolio.Model().AppendRow(args, 1, entryPrice);
}

// Taking the record out of the list takes the row out of the window (see
// PortfolioRowsView); a row of another portfolio is none of this one's.
bool CPortfolioPanel::Remove(PortfolioElementWidget *pew)
{
    if (!pew || !pew->element || portfolio.Model().IdOf(pew->element) == kNoRow) {
        return false;
    }
    _portfolio_element_t *element = pew->element;
    portfolio.RemoveElement(element);
    delete element;
    return true;
}

// Another Greek on a curve reprices nothing, since the series holds all
// six. A row added while the plot was hidden still counts as a change.
// Anything to price is priced off this thread; a change meanwhile
// supersedes it.
bool CPortfolioPanel::Update()
{
    if (recompute->Busy() || !portfolio.Model().UpToDate()) {
        recompute->Request();
        return false;
    }
    return true;
}
