#include "portfoliorowsview.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "portfolioelement.h"
#include "portfolioelementwidget.h"
#include "portfoliomodel.h"

namespace {

// The rows shown at least, however low the window.
constexpr int kMinimumVisibleRows = 2;
// Room for a row cut at the top and one cut at the bottom.
constexpr int kPartRows = 2;
// Before the view has a place on screen it takes a screen of this height.
constexpr int kFallbackScreenHeight = 1080;

// Clears the keyboard focus when it is inside a row about to be hidden or to
// show another row. A hidden widget hands the focus on to the next one in
// the chain, which after a row's "X" is the next row's strike with its text
// selected, where one stray key would rewrite it.
void TakeFocusOutOf(QWidget *row)
{
    QWidget *focused = QApplication::focusWidget();
    if (focused && row->isAncestorOf(focused))
        focused->clearFocus();
}

}  // namespace

PortfolioRowsView::PortfolioRowsView(CPortfolioModel &model, QWidget *parent)
    : QScrollArea(parent),
      model(model),
      widths(model),
      rows(new QWidget),
      column(new QVBoxLayout(rows)),
      rowsLayout(new QVBoxLayout)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rows->setObjectName(QStringLiteral("portfolioRows"));
    rowsLayout->setObjectName(QStringLiteral("portfolioRowsLayout"));
    rowsLayout->setAlignment(Qt::AlignLeft);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(rowsLayout, 0);
    // The rows stay at the top of their area.
    column->addStretch(1);
    setWidget(rows);

    const QSize rowSize = MeasuredRowSize();
    rowWidth = rowSize.width();
    rowHeight = std::max(1, rowSize.height());
    connect(&widths, &CPortfolioColumnWidths::Changed, this, &PortfolioRowsView::ColumnWidthsChanged);

    connect(&model, &CPortfolioModel::rowsInserted, this, &PortfolioRowsView::Inserted);
    connect(&model, &CPortfolioModel::rowsAboutToBeRemoved, this, &PortfolioRowsView::AboutToRemove);
    connect(&model, &CPortfolioModel::rowsRemoved, this, [this] {
        ShowRowsOnScreen();
        updateGeometry();
    });
    connect(&model, &CPortfolioModel::modelReset, this, [this] {
        ShowRowsOnScreen();
        for (PortfolioElementWidget *widget : shown)
            widget->Refresh();
        updateGeometry();
    });
    connect(&model, &CPortfolioModel::dataChanged, this, &PortfolioRowsView::FieldsChanged);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { ShowRowsOnScreen(); });
}

QVBoxLayout *PortfolioRowsView::RowsLayout() const
{
    return rowsLayout;
}

int PortfolioRowsView::RowCount() const
{
    return model.rowCount();
}

int PortfolioRowsView::RowHeight() const
{
    return rowHeight;
}

PortfolioElementWidget *PortfolioRowsView::RowWidget(int row)
{
    if (row < 0 || row >= model.rowCount())
        return nullptr;
    ScrollTo(row);
    return WidgetOf(model.IdAt(row));
}

PortfolioElementWidget *PortfolioRowsView::WidgetOf(RowId id) const
{
    for (PortfolioElementWidget *widget : shown) {
        if (widget->Id() == id)
            return widget;
    }
    return nullptr;
}

void PortfolioRowsView::ScrollTo(int row)
{
    ShowRowsOnScreen();
    ensureVisible(0, row * rowHeight + rowHeight / 2, 0, (rowHeight + 1) / 2);
    ShowRowsOnScreen();
}

QSize PortfolioRowsView::sizeHint() const
{
    const int width = rowWidth + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    return QSize(width, model.rowCount() * rowHeight);
}

QSize PortfolioRowsView::minimumSizeHint() const
{
    const int rowsHeight = model.rowCount() * rowHeight;
    return QSize(sizeHint().width(), std::min(rowsHeight, kMinimumVisibleRows * rowHeight));
}

void PortfolioRowsView::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    ShowRowsOnScreen();
}

void PortfolioRowsView::showEvent(QShowEvent *event)
{
    QScrollArea::showEvent(event);
    ShowRowsOnScreen();
}

int PortfolioRowsView::ShownHeight() const
{
    if (isVisible())
        return viewport()->height();
    const QScreen *onScreen = screen();
    return onScreen != nullptr ? onScreen->availableGeometry().height() : kFallbackScreenHeight;
}

const CPortfolioColumnWidths &PortfolioRowsView::ColumnWidths() const
{
    return widths;
}

void PortfolioRowsView::FitColumns(PortfolioElementWidget *row) const
{
    for (int field = 0; field < kOptionFieldCount; ++field) {
        const auto column = static_cast<OptionField>(field);
        if (OptionFieldOf(column).columnCaption != nullptr)
            row->SetColumnWidth(column, widths.Width(column));
    }
}

// A row of no portfolio, only to be measured, at the columns' widths.
QSize PortfolioRowsView::MeasuredRowSize() const
{
    _portfolio_element_t measured{_argument_t{}};
    PortfolioElementWidget measuredRow(&measured);
    FitColumns(&measuredRow);
    return measuredRow.sizeHint();
}

void PortfolioRowsView::ColumnWidthsChanged()
{
    for (PortfolioElementWidget *row : shown)
        FitColumns(row);
    for (PortfolioElementWidget *row : spare)
        FitColumns(row);
    rowWidth = MeasuredRowSize().width();
    updateGeometry();
    ShowRowsOnScreen();
}

PortfolioElementWidget *PortfolioRowsView::NewRowWidget(RowId id)
{
    auto *widget = new PortfolioElementWidget(&model, id);
    FitColumns(widget);
    emit RowAdded(widget);
    return widget;
}

// A new row is scrolled into view once it has its place. Of many rows
// inserted at once (a strategy's legs, a book opened), as many as the view
// holds, from the first: a book opened shows its first rows, as the book's
// table beside it does.
void PortfolioRowsView::Inserted(const QModelIndex &, int first, int last)
{
    ShowRowsOnScreen();
    updateGeometry();
    const RowId firstAdded = model.IdAt(first);
    const RowId lastAdded = model.IdAt(last);
    QMetaObject::invokeMethod(
        this,
        [this, firstAdded, lastAdded] {
            const int firstRow = model.RowOf(firstAdded);
            const int lastRow = model.RowOf(lastAdded);
            // The last first, where the view holds them all; a book opened
            // at the top already shows no other rows on the way.
            if (lastRow >= 0 && (firstRow < 0 || (lastRow - firstRow + 1) * rowHeight <= viewport()->height()))
                ScrollTo(lastRow);
            if (firstRow >= 0)
                ScrollTo(firstRow);
        },
        Qt::QueuedConnection);
}

void PortfolioRowsView::AboutToRemove(const QModelIndex &, int first, int last)
{
    for (auto widget = shown.begin(); widget != shown.end();) {
        const int row = model.RowOf((*widget)->Id());
        if (row < first || row > last) {
            ++widget;
            continue;
        }
        PortfolioElementWidget *removed = *widget;
        widget = shown.erase(widget);
        rowsLayout->removeWidget(removed);
        removed->element = nullptr;
        disconnect(removed, &PortfolioElementWidget::RePlotSignal, nullptr, nullptr);
        disconnect(removed, &PortfolioElementWidget::RemoveWidgetSignal, nullptr, nullptr);
        TakeFocusOutOf(removed);
        removed->hide();
        removed->deleteLater();
    }
}

// Only the fields' columns concern the rows; the results change far more
// often and show elsewhere.
void PortfolioRowsView::FieldsChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight)
{
    if (topLeft.column() >= CPortfolioModel::FirstResultColumn())
        return;
    for (PortfolioElementWidget *widget : shown) {
        const int row = model.RowOf(widget->Id());
        if (row >= topLeft.row() && row <= bottomRight.row())
            widget->Refresh();
    }
}

// The scroll bar may move while the area's height changes; the rows then
// follow it once more.
void PortfolioRowsView::ShowRowsOnScreen()
{
    if (laying) {
        layAgain = true;
        return;
    }
    laying = true;
    do {
        layAgain = false;
        LayRows();
    } while (layAgain);
    laying = false;
}

void PortfolioRowsView::LayRows()
{
    const int count = model.rowCount();
    const int contentWidth = std::max(viewport()->width(), rowWidth);
    const int contentHeight = std::max(count * rowHeight, viewport()->height());
    if (rows->size() != QSize(contentWidth, contentHeight)) {
        rows->resize(contentWidth, contentHeight);
        // The scroll bar's range follows at once, also while hidden.
        QEvent request(QEvent::LayoutRequest);
        QScrollArea::event(&request);
    }
    // A screenful from the first row in view, or up to the last row.
    const int screenful = ShownHeight() / rowHeight + kPartRows;
    const int last = std::min(count, verticalScrollBar()->value() / rowHeight + screenful);
    const int first = std::max(0, last - screenful);

    std::vector<PortfolioElementWidget *> next(static_cast<std::size_t>(last - first), nullptr);
    std::vector<PortfolioElementWidget *> freed;
    for (PortfolioElementWidget *widget : shown) {
        const int row = model.RowOf(widget->Id());
        if (row >= first && row < last)
            next[static_cast<std::size_t>(row - first)] = widget;
        else
            freed.push_back(widget);
    }
    for (std::size_t k = 0; k < next.size(); ++k) {
        if (next[k] != nullptr)
            continue;
        const RowId id = model.IdAt(first + static_cast<int>(k));
        std::vector<PortfolioElementWidget *> &from = !freed.empty() ? freed : spare;
        if (from.empty()) {
            next[k] = NewRowWidget(id);
            continue;
        }
        next[k] = from.back();
        from.pop_back();
        TakeFocusOutOf(next[k]);
        next[k]->ShowRow(id);
    }
    for (PortfolioElementWidget *widget : freed) {
        TakeFocusOutOf(widget);
        widget->hide();
        spare.push_back(widget);
    }

    if (next != shown) {
        while (QLayoutItem *item = rowsLayout->takeAt(0))
            delete item;
        for (PortfolioElementWidget *widget : next) {
            rowsLayout->addWidget(widget, 0);
            if (widget->isHidden())
                widget->show();
        }
        shown = std::move(next);
        // Tab goes down the rows as they stand, whichever widget shows which.
        QWidget *previous = nullptr;
        for (PortfolioElementWidget *row : shown) {
            for (QWidget *control : row->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
                if (control->focusPolicy() == Qt::NoFocus)
                    continue;
                if (previous != nullptr)
                    QWidget::setTabOrder(previous, control);
                previous = control;
            }
        }
    }
    // The rows scrolled past are a margin above those on screen.
    if (column->contentsMargins().top() != first * rowHeight)
        column->setContentsMargins(0, first * rowHeight, 0, 0);
    column->activate();
}
