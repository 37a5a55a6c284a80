#ifndef VELMORA_APP_PORTFOLIOPANEL_H
#define VELMORA_APP_PORTFOLIOPANEL_H

#include <QObject>
#include <utility>
#include <vector>

#include "optionfields.h"

#include "portfolio.h"
#include "portfoliodocument.h"
#include "records.h"

class BookTable;
class CPortfolioRecompute;
class CPriceRangeControls;
class PortfolioElementWidget;
class PortfolioRowsView;
class QDoubleSpinBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The portfolio's part of the window: the portfolio itself with the
// document the File menu works on and its recomputation off the GUI thread,
// the header over the rows, the rows' view, the "AddToPortfolio" button, the
// controls of the price range and the horizon, and the book. The window
// places the parts and hands its slots' work here.
class CPortfolioPanel : public QObject {
    Q_OBJECT
public:
    explicit CPortfolioPanel(QObject *parent);
    // The book and the pricing go first: both read the portfolio to the
    // last.
    ~CPortfolioPanel() override;

    CPortfolioModel &Model();
    CPortfolioDocument &Document();
    CPortfolioRecompute *Recompute() const;

    // The captions over the rows, added to `column`.
    void CreateHeader(QVBoxLayout *column);
    // The button in the calculator's grid, and the rows' view under the
    // header in `column`.
    void CreateRows(QVBoxLayout *column, QGridLayout *calculatorGrid);
    QPushButton *AddButton() const;
    PortfolioRowsView *RowsView() const;
    void CreateRecompute();
    // The reference price, which follows `underlying` at first, the span and
    // the horizon, each on a row of its own in `column`.
    void CreateRangeControls(QVBoxLayout *column, QDoubleSpinBox *underlying);
    CPriceRangeControls *RangeControls() const;
    void CreateBook(QVBoxLayout *column);
    void ShowBook(bool shown);

    // A row of `args` entered at `entryPrice` per option (not a number: the
    // model's price, once priced).
    void AddRow(const _argument_t &args, double entryPrice);
    // Takes out the row that the widget shows; false for a widget of no row
    // of this portfolio, or one already taken out.
    bool Remove(PortfolioElementWidget *pew);
    // The series is kept while nothing in the portfolio changed since it was
    // made: true where it is current now; otherwise the pricing it needs is
    // started, and the recomputation's Finished says when it is in.
    bool Update();

private:
    CPortfolio portfolio;
    CPortfolioDocument document{portfolio.Model()};
    PortfolioRowsView *rowsView = nullptr;
    CPortfolioRecompute *recompute = nullptr;
    CPriceRangeControls *rangeControls = nullptr;
    BookTable *bookTable = nullptr;
    QPushButton *addToPortfolioButton = nullptr;
    // The captions over the rows, each with its column, which follow the
    // rows' widths.
    std::vector<std::pair<QLabel *, OptionField> > headerCaptions;
};

#endif
