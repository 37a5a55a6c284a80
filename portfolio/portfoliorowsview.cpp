#include "portfoliorowsview.h"

#include <QApplication>
#include <QBoxLayout>

#include "portfolioelementwidget.h"
#include "portfoliomodel.h"

namespace {

// Clears the keyboard focus when it is inside a row about to be hidden. A
// hidden widget hands the focus on to the next one in the chain, which after
// a row's "X" is the next row's strike with its text selected, where one
// stray key would rewrite it.
void TakeFocusOutOf(QWidget *row)
{
    QWidget *focused = QApplication::focusWidget();
    if (focused && row->isAncestorOf(focused))
        focused->clearFocus();
}

}  // namespace

CPortfolioRowsView::CPortfolioRowsView(CPortfolioModel &model, QBoxLayout *layout, QObject *parent)
    : QObject(parent), model(model), layout(layout)
{
    connect(&model, &CPortfolioModel::rowsInserted, this, &CPortfolioRowsView::Insert);
    connect(&model, &CPortfolioModel::rowsAboutToBeRemoved, this, &CPortfolioRowsView::Remove);
}

void CPortfolioRowsView::Insert(const QModelIndex &, int first, int last)
{
    for (int row = first; row <= last; ++row) {
        auto *widget = new PortfolioElementWidget(&model, model.IdAt(row));
        widgets.insert(widgets.begin() + row, widget);
        layout->insertWidget(row, widget, 0);
        emit RowAdded(widget);
    }
}

void CPortfolioRowsView::Remove(const QModelIndex &, int first, int last)
{
    for (int row = last; row >= first; --row) {
        PortfolioElementWidget *widget = widgets[static_cast<std::size_t>(row)];
        widgets.erase(widgets.begin() + row);
        layout->removeWidget(widget);
        widget->element = nullptr;
        disconnect(widget, &PortfolioElementWidget::RePlotSignal, nullptr, nullptr);
        disconnect(widget, &PortfolioElementWidget::RemoveWidgetSignal, nullptr, nullptr);
        TakeFocusOutOf(widget);
        widget->hide();
        widget->deleteLater();
    }
}
