#ifndef VELMORA_PORTFOLIO_PORTFOLIOROWSVIEW_H
#define VELMORA_PORTFOLIO_PORTFOLIOROWSVIEW_H

#include <QScrollArea>
#include <vector>

#include "portfoliocolumns.h"
#include "rowpricing.h"

class CPortfolioModel;
class PortfolioElementWidget;
class QModelIndex;
class QVBoxLayout;

// The portfolio's rows as row widgets, one under the other in the model's
// order, that scroll in their own area. Widgets are made only for the rows
// that can be on screen: the area is as tall as every row would be, a margin
// above stands for the rows scrolled past, and as the view scrolls the
// widgets of rows that leave it show the rows that come in. A book of ten
// thousand rows therefore costs the widgets of a screenful.
//
// Every row widget edits through the model and shows what the model holds:
// a field changed by any writer shows in the row on screen. A row the model
// loses has its widget taken out at once, detached from its record and its
// listeners, hidden, and destroyed once control is back in the event loop,
// since its own "X" may have started the removal.
class PortfolioRowsView : public QScrollArea {
    Q_OBJECT
public:
    explicit PortfolioRowsView(CPortfolioModel &model, QWidget *parent = nullptr);

    // The widgets of the rows on screen, in the rows' order.
    QVBoxLayout *RowsLayout() const;
    // The model's rows, on screen or not.
    int RowCount() const;
    // The model's row `row` scrolled into view, and its widget.
    PortfolioElementWidget *RowWidget(int row);
    // The widget showing the row, or null while it is off screen.
    PortfolioElementWidget *WidgetOf(RowId id) const;
    // Scrolls the model's row `row` into view.
    void ScrollTo(int row);
    int RowHeight() const;
    // The columns' widths, which the header above the rows shares.
    const CPortfolioColumnWidths &ColumnWidths() const;

    // As wide as a row with the vertical scroll bar beside it, so that the
    // rows scroll up and down only; as tall as every row while the window
    // has room, and at least a few rows.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // A widget was made to show rows; it keeps showing rows until its own
    // row is removed.
    void RowAdded(PortfolioElementWidget *row);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void Inserted(const QModelIndex &parent, int first, int last);
    void AboutToRemove(const QModelIndex &parent, int first, int last);
    void FieldsChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight);
    // Gives the rows on screen their widgets and the area its height.
    void ShowRowsOnScreen();
    void LayRows();
    // The height rows may take on screen: the viewport's once the view is
    // laid out, the screen's before.
    int ShownHeight() const;
    PortfolioElementWidget *NewRowWidget(RowId id);
    void FitColumns(PortfolioElementWidget *row) const;
    QSize MeasuredRowSize() const;
    // Every row widget, on screen or spare, to the columns' new widths, and
    // the area as wide as a row.
    void ColumnWidthsChanged();

    CPortfolioModel &model;
    // Before the view's own connections to the model, so that a row's
    // widget is made at the widths that fit the row.
    CPortfolioColumnWidths widths;
    QWidget *rows;
    QVBoxLayout *column;
    QVBoxLayout *rowsLayout;
    // The widgets on screen, in row order; and those free to show rows.
    std::vector<PortfolioElementWidget *> shown;
    std::vector<PortfolioElementWidget *> spare;
    int rowWidth = 0;
    int rowHeight = 1;
    bool laying = false;
    bool layAgain = false;
};

#endif
