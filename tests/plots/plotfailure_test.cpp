#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "greekseries.h"
#include "plotfailure.h"
#include "portfolio.h"
#include "pricegrid.h"
#include "testoptions.h"

namespace {

using Series = std::vector<std::pair<double, _greeks_t> >;

// One healthy grid price, so that only the curves decide.
Series OnePrice(double price = 1.0)
{
    _greeks_t total;
    total.price = price;
    return {{kPortfolioGrid.from, total}};
}

const CurvePoints kDrawn{{kPortfolioGrid.from}, {1.0}};
const CurvePoints kEmpty{};

// A portfolio of these rows, priced on the plotting grid: the message reads
// the rows' results from it.
struct PricedPortfolio {
    explicit PricedPortfolio(const std::vector<_argument_t> &rows)
    {
        for (const _argument_t &row : rows)
            portfolio.AddElement(row);
        portfolio.CreateGreeksSeries(kPortfolioGrid.from, kPortfolioGrid.to, kPortfolioGrid.count);
    }

    CPortfolio portfolio;
};

QString Message(const Series &series, const PlottedCurve &first, const PlottedCurve &second,
                const std::vector<_argument_t> &rows)
{
    const PricedPortfolio priced(rows);
    return PlotFailureMessage(series, first, second, priced.portfolio.Model());
}

}  // namespace

// Every reason a row can fail for, in the calculator's words, naming the
// first failing row by its position and strike.
TEST(PlotFailureMessage, NamesTheFirstFailingRowAndItsReason)
{
    struct Case {
        const char *what;
        void (*spoil)(_argument_t &);
        const char *reason;
    };
    //  what             how the second row is spoilt                               the calculator's text
    const Case cases[] = {
        {"call or put", [](_argument_t &a) { a.callPut = 2; }, "invalid option settings"},
        {"strike", [](_argument_t &a) { a.strike = -1.0; }, "strike must not be negative"},
        {"time", [](_argument_t &a) { a.time = -1.0; }, "time must not be negative"},
        {"rate", [](_argument_t &a) { a.rate = -0.01; }, "interest rate must not be negative"},
        {"dividend", [](_argument_t &a) { a.divRate = -0.01; }, "dividend rate must not be negative"},
        {"volatility", [](_argument_t &a) { a.vol = 0.0; }, "volatility must be above 0 and not too large"},
    };
    for (const Case &c : cases) {
        std::vector<_argument_t> rows = {StartOption(), StartOption(kPut)};
        rows[1].strike = 95.0;
        c.spoil(rows[1]);
        const std::string strike = rows[1].strike < 0 ? "-1.00" : "95.00";
        EXPECT_EQ(Message(Series(), {"Price", kEmpty}, {"Delta", kEmpty}, rows).toStdString(),
                  "Cannot plot any price: row 2 (strike " + strike + "): " + c.reason)
            << c.what;
    }
}

TEST(PlotFailureMessage, SaysNothingWhileBothCurvesHavePoints)
{
    std::vector<_argument_t> rows = {StartOption()};
    rows[0].vol = 0.0;  // would fail, but nothing asks
    EXPECT_TRUE(Message(OnePrice(), {"Price", kDrawn}, {"Delta", kDrawn}, rows).isEmpty());
}

// A Greek that is not finite in any row's value comes from the sum itself.
TEST(PlotFailureMessage, BlamesTheTotalWhenEveryRowIsFinite)
{
    const std::vector<_argument_t> rows = {StartOption()};
    const double infinity = std::numeric_limits<double>::infinity();
    EXPECT_EQ(Message(OnePrice(infinity), {"Price", kEmpty}, {"Delta", kDrawn}, rows).toStdString(),
              "Cannot plot Price: portfolio total: out of range");
    EXPECT_EQ(Message(OnePrice(infinity), {"Delta", kDrawn}, {"Price", kEmpty}, rows).toStdString(),
              "Cannot plot Price: portfolio total: out of range");
}
