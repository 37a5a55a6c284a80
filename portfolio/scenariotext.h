#ifndef VELMORA_PORTFOLIO_SCENARIOTEXT_H
#define VELMORA_PORTFOLIO_SCENARIOTEXT_H

// A scenario table as a table of texts (common/tabletext.h), for Ctrl+C
// (TabSeparatedText) and export (CommaSeparatedText). Qt Core only.
//
// The header is "Move (%)", "Underlying", then one caption per column:
// "Today", "10 d" (days from today), "Expiry" for a table of dates; "Vol -10
// pt", "Vol +0 pt", "Vol +5 pt" for one whose columns shift the volatility,
// with ", 10 d" or ", Expiry" after it on a day other than today. Each row
// then holds its move in percent, the underlying price and its P&L cells,
// both with `decimals` decimals; a cell that could not be valued is empty,
// and one whose error estimate shows at those decimals has it beside it as
// the book shows one ("12.53 ± 0.13").

#include "scenarios.h"
#include "tabletext.h"

QString ScenarioColumnCaption(const _scenario_column_t &column, bool volatilityTable);

_text_table_t ScenarioTextTable(const CScenarioTable &table, int decimals);

#endif
