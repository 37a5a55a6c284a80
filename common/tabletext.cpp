/*
 * Writes a table with a header and rows as text, one line per row. The tab format and the CSV
 * format share one joiner and differ only in the separator and the escaping applied to each cell.
 * TableNumber formats the numeric cells that callers put into such tables.
 */
#include "tabletext.h"

#include <cmath>

namespace {

// The cell is taken by value, so the copy is edited in place; "a\tb" becomes "a b".
QString TabCell(QString cell)
{
    for (QChar &c : cell) {
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            c = QLatin1Char(' ');
    }
    return cell;
}

QString CsvCell(const QString &cell)
{
    // A cell such as a"b is written as "a""b"; a cell with none of these characters is returned
    // unchanged.
    const bool quoted = cell.contains(QLatin1Char(',')) || cell.contains(QLatin1Char('"'))
                        || cell.contains(QLatin1Char('\n')) || cell.contains(QLatin1Char('\r'))
                        || cell.startsWith(QLatin1Char(' ')) || cell.endsWith(QLatin1Char(' '));
    if (!quoted)
        return cell;
    QString escaped = cell;
    escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

template <typename Cell>
QString Joined(const _text_table_t &table, QChar separator, Cell cell)
{
    QString text;
    const auto line = [&](const QStringList &cells) {
        for (int i = 0; i < cells.size(); ++i) {
            if (i > 0)
                text += separator;
            text += cell(cells[i]);
        }
        // Every line, the last one included, ends in a line feed, and an empty header still yields
        // one empty first line.
        text += QLatin1Char('\n');
    };
    line(table.header);
    for (const QStringList &row : table.rows)
        line(row);
    return text;
}

} // namespace

QString TabSeparatedText(const _text_table_t &table)
{
    return Joined(table, QLatin1Char('\t'), TabCell);
}

QString CommaSeparatedText(const _text_table_t &table)
{
    return Joined(table, QLatin1Char(','), CsvCell);
}

QString TableNumber(double value, int decimals)
{
    // A NaN gives an empty cell rather than the text Qt would print for it.
    if (std::isnan(value))
        return QString();
    QString text = QString::number(value, 'f', decimals);
    // Rounding -0.001 to two decimals gives "-0.00"; every digit is 0, so the sign is dropped and
    // "0.00" is returned, while "-0.01" keeps its sign.
    if (text.startsWith(QLatin1Char('-'))) {
        bool zero = true;
        for (const QChar c : text) {
            if (c.isDigit() && c != QLatin1Char('0'))
                zero = false;
        }
        if (zero)
            text.remove(0, 1);
    }
    return text;
}
