// Placing captions beside their inputs or values in the calculator's grid.
#ifndef VELMORA_APP_CALCULATORGRID_H
#define VELMORA_APP_CALCULATORGRID_H

#include <initializer_list>
#include <utility>

class QGridLayout;
class QWidget;

// Puts each caption into captionColumn and its partner into the column to its
// right, one grid row per pair, starting at firstRow.
void AddCaptionedRows(QGridLayout *grid, int firstRow, int captionColumn,
                      std::initializer_list<std::pair<QWidget *, QWidget *> > rows);

#endif
