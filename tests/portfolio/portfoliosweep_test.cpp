#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "portfolio.h"
#include "testoptions.h"

// The grid sweep spread over threads against the serial definition: at
// each grid price every record recalculated in list order, then summed.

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
void FillPortfolio(CPortfolio &portfolio, bool withFailingRow)
{
    portfolio.AddElement(Option(kPut, kAmerican, 110.0, 0.30, 20));
    portfolio.AddElement(Option(kCall, kAmerican, 95.0, 0.45, 33))->SetQuantity(-3);
    portfolio.AddElement(Option(kCall, kEuropean, 100.0, 0.20, 20))->SetQuantity(2);
    portfolio.AddElement(Option(kPut, kAmerican, 90.0, 0.15, 7));
    if (withFailingRow)
        portfolio.AddElement(Option(kPut, kEuropean, 100.0, 0.0, 20));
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

} // namespace
