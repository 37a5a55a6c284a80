/*
 * Collects the arguments of the rows still tied to records, in layout order, and clears keyboard
 * focus held inside a given row.
 */
#include "portfoliorows.h"

#include <QApplication>
#include <QLayout>
#include <QWidget>

#include "portfolioelement.h"
#include "portfolioelementwidget.h"

std::vector<_argument_t> RowArguments(const QLayout &rowsLayout)
{
    std::vector<_argument_t> rows;
    for (int i = 0; i < rowsLayout.count(); ++i) {
        // Spacers and items that are not row widgets give null here and are skipped.
        const auto *row = qobject_cast<PortfolioElementWidget *>(rowsLayout.itemAt(i)->widget());
        if (row && row->element)
            rows.push_back(row->element->args);
    }
    return rows;
}

void TakeFocusOutOf(QWidget *row)
{
    QWidget *focused = QApplication::focusWidget();
    if (focused && row->isAncestorOf(focused))
        focused->clearFocus();
}
