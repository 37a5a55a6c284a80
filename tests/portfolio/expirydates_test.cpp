#include <gtest/gtest.h>

#include "expirydates.h"
#include "profitloss.h"
#include "testoptions.h"

// A row's days to expiry counted to dates: a book valued on one day and
// opened on another, expiry dates, and rows that expired meanwhile.

namespace {

const QDate kValuation(2026, 12, 1);

TEST(ExpiryDates, DaysOnAnotherDay)
{
    //  days on valuation, days from the valuation to today, days left, expired, days past
    const struct {
        double days;
        int later;
        double left;
        bool expired;
        int past;
    } cases[] = {
        {60.0, 7, 53.0, false, 0},
        {60.3, 7, 53.3, false, 0},   // to the tenth a row shows, not 53.29999...
        {60.0, 0, 60.0, false, 0},
        {60.0, 60, 0.0, false, 0},   // expires today: not yet expired
        {60.5, 60, 0.5, false, 0},
        {60.5, 61, 0.0, true, 1},    // ran out during day 60
        {60.0, 61, 0.0, true, 1},
        {60.0, 70, 0.0, true, 10},
        {0.0, 1, 0.0, true, 1},
        {60.0, -5, 65.0, false, 0},  // saved on a clock ahead of this one
    };
    for (const auto &c : cases) {
        const _row_expiry_t expiry = ExpiryAsOf(c.days, kValuation, kValuation.addDays(c.later));
        SCOPED_TRACE(testing::Message() << c.days << " days, opened " << c.later << " days later");
        EXPECT_TRUE(expiry.valid);
        EXPECT_EQ(expiry.days, c.left);
        EXPECT_EQ(expiry.expired, c.expired);
        EXPECT_EQ(expiry.daysPast, c.past);
    }
}

TEST(ExpiryDates, DatesAndBack)
{
    EXPECT_EQ(ExpiryDate(kValuation, 60.0), QDate(2027, 1, 30));
    EXPECT_EQ(ExpiryDate(kValuation, 60.9), QDate(2027, 1, 30));
    EXPECT_EQ(ExpiryDate(QDate(2028, 2, 28), 2.0), QDate(2028, 3, 1));  // a leap year
    EXPECT_FALSE(ExpiryDate(QDate(), 10.0).isValid());
    EXPECT_FALSE(ExpiryDate(kValuation, -1.0).isValid());

    // A row known by its date counts the same days as one known by its days.
    for (const int later : {0, 13, 59, 60, 61, 400}) {
        const QDate today = kValuation.addDays(later);
        const _row_expiry_t byDate = ExpiryAsOf(ExpiryDate(kValuation, 60.0), today);
        const _row_expiry_t byDays = ExpiryAsOf(60.0, kValuation, today);
        EXPECT_EQ(byDate.days, byDays.days) << later;
        EXPECT_EQ(byDate.expired, byDays.expired) << later;
        EXPECT_EQ(byDate.daysPast, byDays.daysPast) << later;
    }

    EXPECT_EQ(DaysFromTo(kValuation, QDate(2027, 12, 1)), 365);
    EXPECT_EQ(DaysFromTo(QDate(2027, 12, 1), kValuation), -365);
    EXPECT_EQ(DaysFromTo(QDate(), kValuation), 0);
    EXPECT_FALSE(ExpiryAsOf(60.0, QDate(), kValuation).valid);
    EXPECT_FALSE(ExpiryAsOf(60.0, kValuation, QDate()).valid);
    EXPECT_FALSE(ExpiryAsOf(QDate(), kValuation).valid);
}

// An expired row, given its 0 days, is worth its payoff.
TEST(ExpiryDates, AnExpiredRowIsWorthItsPayoff)
{
    const _row_expiry_t expiry = ExpiryAsOf(30.0, kValuation, kValuation.addDays(45));
    ASSERT_TRUE(expiry.expired);
    _position_t position;
    position.args = MakeOption(kCall, kAmerican, 100.0, 95.0, expiry.days / kDaysPerYear, 0.02, 0.0, 0.3, 50);
    position.quantity = 3;
    position.entryPrice = 2.0;
    EXPECT_EQ(PositionsPnl({position}, 99.0, kToday).pnl, 3 * (4.0 - 2.0));
    EXPECT_EQ(PositionsPnl({position}, 95.0, kToday).pnl, 3 * (0.0 - 2.0));
}

} // namespace
