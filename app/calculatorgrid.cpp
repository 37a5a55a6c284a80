// Placing captions beside their inputs or values in the calculator's grid.
#include "calculatorgrid.h"

#include <QGridLayout>

void AddCaptionedRows(QGridLayout *grid, int firstRow, int captionColumn,
                      std::initializer_list<std::pair<QWidget *, QWidget *> > rows)
{
    int row = firstRow;
    for (const auto &captionAndPartner : rows) {
        grid->addWidget(captionAndPartner.first, row, captionColumn);
        grid->addWidget(captionAndPartner.second, row, captionColumn + 1);
        ++row;
    }
}
