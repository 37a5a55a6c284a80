// The portfolio recomputed off the calling thread, as the window has it done
// off its GUI thread: the results equal a full recompute on one thread, the
// calling thread is free meanwhile, and a newer request
// supersedes a pricing in flight so that only the newest state is summed.
// Also run under ThreadSanitizer: the pricing threads and the calling thread
// share the snapshot, the results and the progress.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "portfoliomodel.h"
#include "portfoliorecompute.h"
#include "rowpricing.h"
#include "testoptions.h"

namespace {

constexpr int kTimeoutMs = 120000;

_argument_t Option(int callPut, int euroAmer, double strike, double days, double vol, int steps)
{
    _argument_t args = MakeOption(callPut, euroAmer, 250.0, strike, days / kDaysPerYear, 0.03, 0.01, vol, steps);
    args.tolerance = 0.001;
    return args;
}

// A small book around 250: American rows on short trees, European ones, a
// short position, expiries apart so that the horizon reaches one of them.
void FillBook(CPortfolioModel &model)
{
    model.AppendRow(Option(kPut, kAmerican, 260.0, 30.0, 0.30, 12));
    model.AppendRow(Option(kCall, kAmerican, 240.0, 90.0, 0.25, 9), -2);
    model.AppendRow(Option(kCall, kEuropean, 250.0, 60.0, 0.20, 0), 3);
    model.AppendRow(Option(kPut, kEuropean, 230.0, 120.0, 0.35, 0));
}

bool SameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool SameGreeks(const _greeks_t &a, const _greeks_t &b)
{
    for (const auto field : kGreekFields) {
        if (!SameBits(a.*field, b.*field))
            return false;
    }
    return a.errorCode == b.errorCode;
}

// What the model shows after its recomputation, next to what pricing its
// rows afresh, on one thread, gives.
struct Shown {
    CPortfolioModel::Series series;
    CPortfolioModel::HorizonSeries horizon;
    _greeks_t atReference;
};

Shown ShownBy(const CPortfolioModel &model)
{
    return {model.LastSeries(), model.LastHorizonSeries(), model.TotalAtReference().total};
}

Shown PricedAfresh(const CPortfolioModel &model)
{
    CPortfolioModel fresh;
    fresh.SetPriceRange(model.ReferencePrice(), model.PriceSpan());
    fresh.SetHorizon(model.Horizon());
    for (int row = 0; row < model.rowCount(); ++row) {
        const _portfolio_element_t &element = *model.Element(model.IdAt(row));
        fresh.AppendRow(element.args, element.quantity);
    }
    fresh.ApplyResults(PriceSnapshot(fresh.Snapshot(), 1));
    fresh.UpdateSeries();
    return ShownBy(fresh);
}

void ExpectSame(const Shown &actual, const Shown &expected)
{
    ASSERT_EQ(actual.series.size(), expected.series.size());
    for (std::size_t i = 0; i < actual.series.size(); ++i) {
        ASSERT_TRUE(SameBits(actual.series[i].first, expected.series[i].first)) << "price " << i;
        ASSERT_TRUE(SameGreeks(actual.series[i].second, expected.series[i].second)) << "totals at price " << i;
    }
    ASSERT_EQ(actual.horizon.size(), expected.horizon.size());
    for (std::size_t i = 0; i < actual.horizon.size(); ++i) {
        ASSERT_TRUE(SameBits(actual.horizon[i].first, expected.horizon[i].first)) << "horizon price " << i;
        ASSERT_TRUE(SameBits(actual.horizon[i].second, expected.horizon[i].second)) << "horizon value " << i;
    }
    EXPECT_TRUE(SameGreeks(actual.atReference, expected.atReference));
}

// Waits, without turning the event loop, until the pool has priced every
// evaluation of the pricing in flight; its results wait for the loop.
void WaitForThePool(const CPortfolioRecompute &recompute)
{
    QElapsedTimer waited;
    waited.start();
    while (recompute.Done() < recompute.Total() && waited.elapsed() < kTimeoutMs)
        QThread::msleep(1);
}

// Runs the event loop until the recomputation is done.
bool WaitUntilDone(const CPortfolioRecompute &recompute)
{
    QEventLoop loop;
    QObject::connect(&recompute, &CPortfolioRecompute::Finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(kTimeoutMs, &loop, &QEventLoop::quit);
    if (recompute.Busy())
        loop.exec();
    return !recompute.Busy();
}

TEST(PortfolioRecompute, PricesOffTheCallingThreadAndEqualsAFullRecompute)
{
    CPortfolioModel model;
    model.SetPriceRange(250.0, 1.3);
    model.SetHorizon(30.0);
    FillBook(model);
    CPortfolioRecompute recompute(model);
    recompute.SetThreads(3);
    int finished = 0;
    QObject::connect(&recompute, &CPortfolioRecompute::Finished, [&finished] { ++finished; });

    recompute.Request();
    ASSERT_TRUE(recompute.Busy());
    EXPECT_EQ(recompute.Total(), 4 * 101 + 4 * 100);
    EXPECT_FALSE(model.UpToDate());
    // The pool prices every evaluation while this thread neither prices nor
    // turns its loop; the results wait for the loop to take them.
    WaitForThePool(recompute);
    EXPECT_EQ(recompute.Done(), recompute.Total()) << "the pricing needs the calling thread";
    EXPECT_TRUE(recompute.Busy());
    EXPECT_EQ(finished, 0);
    EXPECT_FALSE(model.UpToDate());
    ASSERT_TRUE(WaitUntilDone(recompute));
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(model.UpToDate());
    EXPECT_EQ(model.LastSeries().size(), 100u);
    EXPECT_EQ(model.LastHorizonSeries().size(), 100u);
    ExpectSame(ShownBy(model), PricedAfresh(model));

    // Up to date, a request sums at once and prices nothing.
    recompute.Request();
    EXPECT_FALSE(recompute.Busy());
    EXPECT_EQ(finished, 2);
}

// An edit lands while a pricing is in flight. Whatever the edit, Finished
// comes once, for the book as it is after the edit, and equals pricing that
// book afresh: the pricing of the book before the edit is never summed.
TEST(PortfolioRecompute, ANewerRequestSupersedesAPricingInFlight)
{
    struct Case {
        const char *edit;
        OptionField field;
        int row;
        double from;  // the field as the first request saw it, in the row's unit
        double to;
    };
    //  edit                                field                 row  from   to
    const Case cases[] = {
        {"a strike: priced again", OptionField::Strike, 0, 260.0, 265.0},
        {"a quantity: the pricing goes on", OptionField::Quantity, 2, 3.0, -1.0},
        {"the range moves: everything priced again", OptionField::Strike, -1, 0.0, 0.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.edit);
        CPortfolioModel model;
        model.SetPriceRange(250.0, 1.2);
        FillBook(model);
        CPortfolioRecompute recompute(model);
        int finished = 0;
        std::vector<Shown> summed;
        QObject::connect(&recompute, &CPortfolioRecompute::Finished, [&] {
            ++finished;
            summed.push_back(ShownBy(model));
        });

        recompute.Request();
        ASSERT_TRUE(recompute.Busy());
        if (c.row >= 0)
            ASSERT_TRUE(model.SetField(model.IdAt(c.row), c.field, c.to));
        else
            model.SetPriceRange(275.0, 1.25);
        recompute.Request();
        ASSERT_TRUE(WaitUntilDone(recompute));
        ASSERT_EQ(finished, 1);
        ExpectSame(summed.front(), PricedAfresh(model));
        EXPECT_TRUE(model.UpToDate());
    }
}

// An edit undone before its pricing lands leaves nothing to price: the
// pricing in flight is dropped, and the book is summed at once as it was.
TEST(PortfolioRecompute, AnEditUndoneInFlightIsSummedAtOnce)
{
    CPortfolioModel model;
    FillBook(model);
    CPortfolioRecompute recompute(model);
    recompute.Request();
    ASSERT_TRUE(WaitUntilDone(recompute));
    const Shown before = ShownBy(model);

    int finished = 0;
    QObject::connect(&recompute, &CPortfolioRecompute::Finished, [&finished] { ++finished; });
    ASSERT_TRUE(model.SetField(model.IdAt(1), OptionField::Vol, 40.0));
    recompute.Request();
    ASSERT_TRUE(recompute.Busy());
    ASSERT_TRUE(model.SetField(model.IdAt(1), OptionField::Vol, 25.0));
    recompute.Request();
    EXPECT_FALSE(recompute.Busy());
    EXPECT_EQ(finished, 1);
    ExpectSame(ShownBy(model), before);
}

// Stopped, or destroyed, with a pricing in flight, it waits for the pricing
// threads and leaves the model alone (as "Quit" needs before the process
// ends).
TEST(PortfolioRecompute, StopsInFlight)
{
    CPortfolioModel model;
    FillBook(model);
    {
        CPortfolioRecompute recompute(model);
        int finished = 0;
        QObject::connect(&recompute, &CPortfolioRecompute::Finished, [&finished] { ++finished; });
        recompute.Request();
        ASSERT_TRUE(recompute.Busy());
        recompute.Stop();
        EXPECT_FALSE(recompute.Busy());
        QCoreApplication::processEvents();
        EXPECT_EQ(finished, 0);
        recompute.Request();
        ASSERT_TRUE(recompute.Busy());
    }
    EXPECT_FALSE(model.UpToDate());
    EXPECT_FALSE(model.Snapshot().Empty());
}

// A book of some hundreds of rows, every other one American.
void FillLargeBook(CPortfolioModel &model, int rows)
{
    for (int r = 0; r < rows; ++r) {
        const double strike = 200.0 + (r % 21) * 5.0;
        const double days = 30.0 + (r % 5) * 30.0;
        model.AppendRow(Option(r % 3 == 0 ? kPut : kCall, r % 2, strike, days, 0.2 + (r % 4) * 0.05, 40),
                        r % 7 - 3);
    }
}

// A large book is priced in pieces whose results reach the model as they
// come, the book at the reference price first: its totals are complete
// while the grid is still being priced, and the series is summed once, for
// the whole book, equal to pricing it afresh.
TEST(PortfolioRecompute, ALargeBookFillsInWithItsTotalsFirst)
{
    CPortfolioModel model;
    model.SetPriceRange(250.0, 1.2);
    FillLargeBook(model, 400);
    CPortfolioRecompute recompute(model);
    recompute.SetThreads(2);
    int resultSignals = 0;
    bool totalsBeforeSeries = false;
    QObject::connect(&model, &CPortfolioModel::dataChanged, [&](const QModelIndex &topLeft) {
        if (!CPortfolioModel::IsResultColumn(topLeft.column()))
            return;
        ++resultSignals;
        if (model.TotalAtReference().priced && model.TotalAtReference().current && !model.UpToDate())
            totalsBeforeSeries = true;
    });
    int finished = 0;
    QObject::connect(&recompute, &CPortfolioRecompute::Finished, [&finished] { ++finished; });

    recompute.Request();
    ASSERT_TRUE(recompute.Busy());
    EXPECT_GT(recompute.Total(), 400 * 101);
    ASSERT_TRUE(WaitUntilDone(recompute));
    EXPECT_EQ(finished, 1);
    EXPECT_GT(resultSignals, 2) << "the results came in one piece";
    EXPECT_TRUE(totalsBeforeSeries);
    EXPECT_TRUE(model.UpToDate());
    ExpectSame(ShownBy(model), PricedAfresh(model));
}

// Results that piled up while the calling thread was busy come in a few
// pieces per turn of its loop, not all in one stretch.
TEST(PortfolioRecompute, ABacklogIsTakenAFewPiecesPerTurn)
{
    CPortfolioModel model;
    model.SetPriceRange(250.0, 1.2);
    FillLargeBook(model, 400);
    CPortfolioRecompute recompute(model);
    recompute.SetThreads(2);
    int sinceTurn = 0;
    int mostPerTurn = 0;
    int resultSignals = 0;
    QObject::connect(&model, &CPortfolioModel::dataChanged, [&](const QModelIndex &topLeft) {
        if (!CPortfolioModel::IsResultColumn(topLeft.column()))
            return;
        ++resultSignals;
        mostPerTurn = std::max(mostPerTurn, ++sinceTurn);
    });
    QTimer turn;
    QObject::connect(&turn, &QTimer::timeout, [&sinceTurn] { sinceTurn = 0; });
    turn.start(0);

    recompute.Request();
    WaitForThePool(recompute);
    ASSERT_TRUE(WaitUntilDone(recompute));
    EXPECT_GT(resultSignals, 12) << "too few pieces to pile up";
    EXPECT_LE(mostPerTurn, 4);
    ExpectSame(ShownBy(model), PricedAfresh(model));
}

// An edit while a large book is priced cancels that pricing; the next one
// prices the edited row before the rows that were already waiting, so that
// its line shows its new price long before the book is done.
TEST(PortfolioRecompute, AnEditedRowGoesBeforeTheRowsStillWaiting)
{
    CPortfolioModel model;
    model.SetPriceRange(250.0, 1.2);
    FillLargeBook(model, 400);
    CPortfolioRecompute recompute(model);
    recompute.SetThreads(2);
    recompute.Request();
    ASSERT_TRUE(recompute.Busy());
    const int edited = model.rowCount() - 1;
    ASSERT_TRUE(model.SetField(model.IdAt(edited), OptionField::Strike, 333.0));
    recompute.Request();

    int unpricedWhenEditedShown = -1;
    QObject::connect(&model, &CPortfolioModel::dataChanged, [&] {
        if (unpricedWhenEditedShown >= 0 || !model.ReferenceFits(edited))
            return;
        unpricedWhenEditedShown = 0;
        for (int row = 0; row < model.rowCount(); ++row)
            unpricedWhenEditedShown += model.ResultsFit(row) ? 0 : 1;
    });
    ASSERT_TRUE(WaitUntilDone(recompute));
    EXPECT_GT(unpricedWhenEditedShown, model.rowCount() / 2);
    ExpectSame(ShownBy(model), PricedAfresh(model));
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
