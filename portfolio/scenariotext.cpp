/*
 * Turns a computed scenario table into header and row texts. ScenarioTextTable decides once
 * whether the table shifts volatility, gets each column caption from ScenarioColumnCaption, and
 * formats each cell through CellText using the caller's decimals.
 */
#include "scenariotext.h"

#include <cmath>

namespace {

QString CellText(const _pnl_point_t &point, int decimals)
{
    QString text = TableNumber(point.pnl, decimals);
    // The error is appended only when it would not round to zero at these decimals: with 2
    // decimals an error of 0.005 gives 0.5 and is shown, while 0.004 is not. A NaN error fails the
    // test, and an empty cell text gets no error.
    if (!text.isEmpty() && point.error * std::pow(10.0, decimals) >= 0.5)
        text += QStringLiteral(" \u00b1 ") + TableNumber(point.error, decimals);
    return text;
}

// A move or a shift as typed: "-20", "2.5", no trailing zeros.
QString Plain(double value)
{
    constexpr int kDigits = 12;
    // The comparison maps -0 to 0 so "-0" is never printed; 'g' with 12 significant digits drops
    // trailing zeros, so 2.50 prints as "2.5".
    return QString::number(value == 0.0 ? 0.0 : value, 'g', kDigits);
}

QString DateCaption(double days)
{
    if (days == kAtExpiry)
        return QStringLiteral("Expiry");
    if (days == kToday)
        return QStringLiteral("Today");
    return QStringLiteral("%1 d").arg(Plain(days));
}

} // namespace

QString ScenarioColumnCaption(const _scenario_column_t &column, bool volatilityTable)
{
    if (!volatilityTable)
        return DateCaption(column.days);
    // Negative shifts already carry a minus from Plain, so only zero and positive shifts get the
    // "+", as in "Vol +0 pt".
    const QString sign = column.volShiftPoints < 0.0 ? QString() : QStringLiteral("+");
    QString caption = QStringLiteral("Vol %1%2 pt").arg(sign, Plain(column.volShiftPoints));
    if (column.days != kToday)
        caption += QStringLiteral(", ") + DateCaption(column.days);
    return caption;
}

_text_table_t ScenarioTextTable(const CScenarioTable &table, int decimals)
{
    bool volatilityTable = false;
    // A table counts as a volatility table as soon as any column has a nonzero shift; one whose
    // shifts are all zero gets date captions.
    for (int c = 0; c < table.ColumnCount(); ++c)
        volatilityTable = volatilityTable || table.Column(c).volShiftPoints != 0.0;

    _text_table_t text;
    text.header << QStringLiteral("Move (%)") << QStringLiteral("Underlying");
    for (int c = 0; c < table.ColumnCount(); ++c)
        text.header << ScenarioColumnCaption(table.Column(c), volatilityTable);
    for (int r = 0; r < table.RowCount(); ++r) {
        QStringList row;
        row << Plain(table.MovePercent(r)) << TableNumber(table.Underlying(r), decimals);
        for (int c = 0; c < table.ColumnCount(); ++c)
            row << CellText(table.Point(r, c), decimals);
        text.rows.push_back(row);
    }
    return text;
}
