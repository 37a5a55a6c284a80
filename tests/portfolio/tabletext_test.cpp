#include <gtest/gtest.h>

#include <limits>

#include "scenariotext.h"
#include "tabletext.h"

// Tables as text for the clipboard and for CSV, and a scenario table in
// that form.

namespace {

TEST(TableText, TabsForTheClipboardAndQuotedCsv)
{
    _text_table_t table;
    table.header << "Name" << "Value";
    table.rows.push_back(QStringList() << "plain" << "1.5");
    table.rows.push_back(QStringList() << "a, b" << "say \"hi\"");
    table.rows.push_back(QStringList() << "two\nlines" << "tab\there");
    table.rows.push_back(QStringList() << " padded" << "");

    EXPECT_EQ(TabSeparatedText(table).toStdString(),
              "Name\tValue\n"
              "plain\t1.5\n"
              "a, b\tsay \"hi\"\n"
              "two lines\ttab here\n"
              " padded\t\n");
    EXPECT_EQ(CommaSeparatedText(table).toStdString(),
              "Name,Value\n"
              "plain,1.5\n"
              "\"a, b\",\"say \"\"hi\"\"\"\n"
              "\"two\nlines\",tab\there\n"
              "\" padded\",\n");
}

TEST(TableText, Numbers)
{
    EXPECT_EQ(TableNumber(1.23456, 4), "1.2346");
    EXPECT_EQ(TableNumber(-1.5, 2), "-1.50");
    EXPECT_EQ(TableNumber(-0.00001, 4), "0.0000");
    EXPECT_EQ(TableNumber(-0.0, 2), "0.00");
    EXPECT_EQ(TableNumber(1234567.891, 2), "1234567.89");
    EXPECT_EQ(TableNumber(std::numeric_limits<double>::quiet_NaN(), 2), "");
}

// Two moves by the columns given; the second row's first cell has an error
// estimate that shows at two decimals or one, the last cell one that shows
// at neither, and the first row's second cell failed.
CScenarioTable SmallTable(std::vector<_scenario_column_t> columns)
{
    std::vector<_pnl_point_t> cells(2 * columns.size());
    for (std::size_t i = 0; i < cells.size(); ++i)
        cells[i].pnl = 0.5 * static_cast<double>(i) - 1.0;
    cells[1].pnl = std::numeric_limits<double>::quiet_NaN();
    cells[1].failingPosition = 0;
    cells[columns.size()].error = 0.126;
    cells.back().error = 0.004;
    return CScenarioTable({-2.5, 10.0}, {97.5, 110.0}, std::move(columns), std::move(cells), true);
}

TEST(TableText, ScenarioTables)
{
    const CScenarioTable byDate = SmallTable({{kToday, 0.0}, {12.5, 0.0}, {kAtExpiry, 0.0}});
    EXPECT_EQ(TabSeparatedText(ScenarioTextTable(byDate, 2)).toStdString(),
              "Move (%)\tUnderlying\tToday\t12.5 d\tExpiry\n"
              "-2.5\t97.50\t-1.00\t\t0.00\n"
              "10\t110.00\t0.50 \u00b1 0.13\t1.00\t1.50\n");

    const CScenarioTable byVolatility = SmallTable({{kToday, -10.0}, {kToday, 0.0}});
    EXPECT_EQ(CommaSeparatedText(ScenarioTextTable(byVolatility, 1)).toStdString(),
              "Move (%),Underlying,Vol -10 pt,Vol +0 pt\n"
              "-2.5,97.5,-1.0,\n"
              "10,110.0,0.0 \u00b1 0.1,0.5\n");
    EXPECT_EQ(ScenarioColumnCaption({30.0, 2.5}, true), "Vol +2.5 pt, 30 d");
    EXPECT_EQ(ScenarioColumnCaption({kAtExpiry, 0.0}, true), "Vol +0 pt, Expiry");
}

} // namespace
