#ifndef VELMORA_COMMON_TABLETEXT_H
#define VELMORA_COMMON_TABLETEXT_H

// A table as text, for the clipboard (tab-separated, as spreadsheets paste
// it) and for export (CSV). Numbers are the caller's texts, written with a
// point whatever the locale, so that a file reads the same everywhere.
// Qt Core only.

#include <QString>
#include <QStringList>
#include <QVector>

struct _text_table_t {
    QStringList header;
    QVector<QStringList> rows;
};

// One line per row, the header first, cells between tabs, every line ending
// in a line feed. A tab or line break within a cell becomes a space, so that
// a cell never splits.
QString TabSeparatedText(const _text_table_t &table);

// The same as comma-separated values (RFC 4180, lines ending in a line
// feed): a cell holding a comma, a double quote, a line break or leading or
// trailing spaces is quoted, its quotes doubled.
QString CommaSeparatedText(const _text_table_t &table);

// `value` with `decimals` decimals and a point; empty for a value that is
// not a number, and no minus sign on a value that rounds to zero.
QString TableNumber(double value, int decimals);

#endif
