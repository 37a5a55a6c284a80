#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "portfolio.h"
#include "stdoutcapture.h"
#include "testoptions.h"

// The grid sweep spread over threads, and the sweep that reprices only the
// rows whose arguments changed since the last series, against the serial
// definition: at each grid price every record recalculated in list order,
// then summed.

namespace {

using Series = std::vector<std::pair<double, _greeks_t> >;

constexpr double kGridFrom = 100 / 1.2;
constexpr double kGridTo = 120.0;
constexpr int kGridCount = 100;

_argument_t Option(int callPut, int euroAmer, double strike, double vol, int steps)
{
    _argument_t args = MakeOption(callPut, euroAmer, 100.0, strike, 60 / 365.0, 0.025, 0.01, vol, steps);
    args.tolerance = 0.001;
    return args;
}

// Rows of both styles and both kinds, a short position, and a European row
// that fails validation at every price (volatility 0) once switched on.
// Returns the records in list order.
std::vector<_portfolio_element_t *> FillPortfolio(CPortfolio &portfolio, bool withFailingRow)
{
    std::vector<_portfolio_element_t *> rows;
    rows.push_back(portfolio.AddElement(Option(kPut, kAmerican, 110.0, 0.30, 20)));
    rows.push_back(portfolio.AddElement(Option(kCall, kAmerican, 95.0, 0.45, 33)));
    rows.back()->SetQuantity(-3);
    rows.push_back(portfolio.AddElement(Option(kCall, kEuropean, 100.0, 0.20, 20)));
    rows.back()->SetQuantity(2);
    rows.push_back(portfolio.AddElement(Option(kPut, kAmerican, 90.0, 0.15, 7)));
    if (withFailingRow)
        rows.push_back(portfolio.AddElement(Option(kPut, kEuropean, 100.0, 0.0, 20)));
    return rows;
}

Series SerialSeries(CPortfolio &portfolio, double from, double to, int count)
{
    Series series;
    const double step = (to - from) / count;
    for (int i = 0; i < count; ++i) {
        portfolio.RecalculateAt(from + i * step);
        const _greeks_t total = portfolio.SumGreeks();
        if (total.errorCode == 0)
            series.emplace_back(from + i * step, total);
    }
    return series;
}

bool SameBits(const _greeks_t &a, const _greeks_t &b)
{
    const double aFields[] = {a.price, a.delta, a.gamma, a.theta, a.rho, a.vega, a.impVol};
    const double bFields[] = {b.price, b.delta, b.gamma, b.theta, b.rho, b.vega, b.impVol};
    return std::memcmp(aFields, bFields, sizeof aFields) == 0 && a.errorCode == b.errorCode;
}

void ExpectSameSeries(const Series &actual, const Series &expected, const std::string &what)
{
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_EQ(actual[i].first, expected[i].first) << what << " point " << i;
        EXPECT_TRUE(SameBits(actual[i].second, expected[i].second)) << what << " point " << i;
    }
}

// Whatever the number of threads, and also with more threads than grid
// prices, the series and the records' final state are bit for bit those of
// the serial sweep.
TEST(PortfolioSweep, AnyThreadCountGivesTheSerialSeriesAndFinalState)
{
    for (bool withFailingRow : {false, true}) {
        CPortfolio serial;
        FillPortfolio(serial, withFailingRow);
        const Series expected = SerialSeries(serial, kGridFrom, kGridTo, kGridCount);
        ASSERT_EQ(expected.size(), withFailingRow ? 0u : static_cast<std::size_t>(kGridCount));

        for (int threads : {1, 2, 3, 7, 0, 150}) {
            const std::string what =
                std::to_string(threads) + " threads" + (withFailingRow ? ", failing row" : "");
            CPortfolio portfolio;
            FillPortfolio(portfolio, withFailingRow);
            portfolio.SetSweepThreads(threads);
            ExpectSameSeries(portfolio.CreateGreeksSeries(kGridFrom, kGridTo, kGridCount), expected, what);

            // Recalculating every record at the last grid price changes nothing
            // if the sweep left them there.
            const _greeks_t left = portfolio.SumGreeks();
            serial.RecalculateAt(kGridFrom + (kGridCount - 1) * (kGridTo - kGridFrom) / kGridCount);
            EXPECT_TRUE(SameBits(left, serial.SumGreeks())) << what;
            portfolio.RecalculateAt(kGridFrom + (kGridCount - 1) * (kGridTo - kGridFrom) / kGridCount);
            EXPECT_TRUE(SameBits(left, portfolio.SumGreeks())) << what;
        }
    }
}

// Short grids, down to a single price, split over more threads than prices.
TEST(PortfolioSweep, ShortGridsOverManyThreads)
{
    for (int count : {1, 2, 3}) {
        CPortfolio serial;
        FillPortfolio(serial, false);
        const Series expected = SerialSeries(serial, 90.0, 110.0, count);
        CPortfolio portfolio;
        FillPortfolio(portfolio, false);
        portfolio.SetSweepThreads(4);
        ExpectSameSeries(portfolio.CreateGreeksSeries(90.0, 110.0, count), expected, std::to_string(count) + " prices");
    }
}

// One change to a portfolio, applied alike to the portfolio that keeps its
// rows' results and to its mirror, which is swept serially from scratch.
enum class Change {
    kStrike,    // value: strike
    kTime,      // value: days
    kVol,       // value: percent
    kQuantity,  // value: quantity
    kImpVol,    // value: the record's greeks.impVol, as any writer could leave it
    kAdd,       // value: strike of a new American call at 20 steps
    kRemove,    // the row; value unused
    kGrid,      // value: number of grid prices from now on
};

struct Edit {
    Change change;
    int row;
    double value;
    int repriced; // rows the series after this edit reprices; -1: no series yet
};

void Apply(const Edit &edit, std::vector<_portfolio_element_t *> &rows, CPortfolio &portfolio, int &count)
{
    _portfolio_element_t *row = edit.row < static_cast<int>(rows.size()) ? rows[edit.row] : nullptr;
    switch (edit.change) {
    case Change::kStrike: row->SetStrike(edit.value); break;
    case Change::kTime: row->SetTimeDays(static_cast<int>(edit.value)); break;
    case Change::kVol: row->SetVolPercent(edit.value); break;
    case Change::kQuantity: row->SetQuantity(static_cast<int>(edit.value)); break;
    case Change::kImpVol: row->greeks.impVol = edit.value; break;
    case Change::kAdd: rows.push_back(portfolio.AddElement(Option(kCall, kAmerican, edit.value, 0.35, 20))); break;
    case Change::kRemove:
        portfolio.RemoveElement(row);
        delete row;
        rows.erase(rows.begin() + edit.row);
        break;
    case Change::kGrid: count = static_cast<int>(edit.value); break;
    }
}

void ExpectSameRecords(const std::vector<_portfolio_element_t *> &actual,
                       const std::vector<_portfolio_element_t *> &expected, const std::string &what)
{
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t r = 0; r < actual.size(); ++r) {
        EXPECT_EQ(std::memcmp(&actual[r]->args.underlying, &expected[r]->args.underlying, sizeof(double)), 0)
            << what << " row " << r;
        EXPECT_TRUE(SameBits(actual[r]->greeks, expected[r]->greeks)) << what << " row " << r;
    }
}

// Sequences of edits, each started on the rows of FillPortfolio and swept
// once in full (4 rows repriced). After each edit that names a count, the
// series and the records' final state must be bit for bit those of the
// serial sweep over the mirror, and only that many rows may have been
// evaluated again. Every edit makes the last series out of date until the
// next one is made. A removal writes its trace as always.
TEST(PortfolioSweep, RepricesOnlyChangedRowsAndGivesTheSerialSeries)
{
    struct Sequence {
        const char *name;
        std::vector<Edit> edits;
    };
    //  change             row  value  repriced
    const Sequence sequences[] = {
        {"strike stepped up and back", {{Change::kStrike, 1, 95.1, 1}, {Change::kStrike, 1, 95.0, 1}}},
        {"quantities only, zero included",
         {{Change::kQuantity, 2, 5, 0}, {Change::kQuantity, 0, 0, 0}, {Change::kQuantity, 1, -1000, 0}}},
        {"two rows edited before one series", {{Change::kStrike, 0, 100.0, -1}, {Change::kVol, 3, 25.0, 2}}},
        // Volatility 0 fails the European row at every price, whatever its
        // quantity: the series is empty until the row is mended.
        {"failing row",
         {{Change::kVol, 2, 0.0, 1}, {Change::kQuantity, 2, 0, 0}, {Change::kStrike, 0, 120.0, 1},
          {Change::kVol, 2, 20.0, 1}}},
        // At time 0 the rows' Greeks are not numbers without an error code.
        {"rows at expiry", {{Change::kTime, 3, 0, 1}, {Change::kTime, 0, 0, 1}, {Change::kTime, 3, 30, 1},
          {Change::kTime, 0, 60, 1}}},
        {"add and remove",
         {{Change::kAdd, 4, 104.0, 1}, {Change::kRemove, 1, 0, 0}, {Change::kAdd, 4, 95.0, 1},
          {Change::kRemove, 4, 0, 0}, {Change::kRemove, 0, 0, 0}}},
        {"implied volatility left in a record", {{Change::kImpVol, 0, 0.5, 1}, {Change::kStrike, 2, 101.0, 1}}},
        {"another grid", {{Change::kGrid, 0, 37, 4}, {Change::kGrid, 0, kGridCount, 4}}},
    };

    for (const Sequence &sequence : sequences) {
        CPortfolio portfolio;
        CPortfolio mirror;
        std::vector<_portfolio_element_t *> rows = FillPortfolio(portfolio, false);
        std::vector<_portfolio_element_t *> mirrorRows = FillPortfolio(mirror, false);
        int count = kGridCount;
        portfolio.CreateGreeksSeries(kGridFrom, kGridTo, count);
        ASSERT_EQ(portfolio.RepricedRows(), 4) << sequence.name;
        SerialSeries(mirror, kGridFrom, kGridTo, count);

        for (std::size_t e = 0; e < sequence.edits.size(); ++e) {
            const Edit &edit = sequence.edits[e];
            const std::string what = std::string(sequence.name) + ", edit " + std::to_string(e);
            const std::size_t before = rows.size();
            const std::string trace = CapturedStdout([&] { Apply(edit, rows, portfolio, count); });
            CapturedStdout([&] { Apply(edit, mirrorRows, mirror, count); });
            EXPECT_FALSE(portfolio.SeriesIsCurrent(kGridFrom, kGridTo, count)) << what;
            const std::string expectedTrace = edit.change == Change::kRemove
                                                  ? std::to_string(before) + "\n" + std::to_string(before - 1) + "\n"
                                                  : "";
            EXPECT_EQ(trace, expectedTrace) << what;
            if (edit.repriced < 0)
                continue;
            const Series series = portfolio.CreateGreeksSeries(kGridFrom, kGridTo, count);
            EXPECT_EQ(portfolio.RepricedRows(), edit.repriced) << what;
            EXPECT_TRUE(portfolio.SeriesIsCurrent(kGridFrom, kGridTo, count)) << what;
            ExpectSameSeries(series, SerialSeries(mirror, kGridFrom, kGridTo, count), what);
            ExpectSameRecords(rows, mirrorRows, what);
        }
    }
}

} // namespace
