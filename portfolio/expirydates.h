#ifndef VELMORA_PORTFOLIO_EXPIRYDATES_H
#define VELMORA_PORTFOLIO_EXPIRYDATES_H

// Calendar arithmetic for rows kept with dates: a book is valued on a day
// (its valuation date) and each row's time to expiry is counted in calendar
// days from that day, in the unit and decimals a row shows ("T: ", days with
// one decimal while the Time field shows one). Opened on a later day, a row
// has as many whole days fewer; a row whose time runs out before today has
// expired: it is given 0 days, and is then worth its payoff (PositionsPnl in
// profitloss.h). Qt Core only.
//
// A row's expiry date is the day on which its time runs out: the valuation
// date plus its whole days (60.0 and 60.5 days both run out 60 days later;
// the half day is time within that last day that dates cannot show).

#include <QDate>

// A row's time to expiry as of some day.
struct _row_expiry_t {
    // Days left, to the Time field's decimals; 0 once expired.
    double days = 0.0;
    // True where the row's time ran out before the day asked about: it is
    // then priced at its payoff. A row that expires that very day (0 days
    // left, or a fraction of one) has not expired yet.
    bool expired = false;
    // How many whole days ago it expired; 0 unless expired.
    int daysPast = 0;
    // False where a date was not a valid date; every other field is then 0.
    bool valid = false;
};

// The day a row with `days` to expiry on `valuationDate` runs out. An
// invalid date for an invalid valuation date or days below 0 or not a
// number.
QDate ExpiryDate(const QDate &valuationDate, double days);

// A row with `daysOnValuation` days to expiry on `valuationDate`, as of
// `today`: the days less the whole days from the valuation date to today. A
// valuation date after today (a book saved on a clock ahead of this one)
// gives the row more days, as counted.
_row_expiry_t ExpiryAsOf(double daysOnValuation, const QDate &valuationDate, const QDate &today);

// A row known only by its expiry date, as of `today`: the whole days from
// today to that date.
_row_expiry_t ExpiryAsOf(const QDate &expiry, const QDate &today);

// Whole calendar days from `from` to `to`, negative where `to` is earlier.
// 0 where either date is invalid.
int DaysFromTo(const QDate &from, const QDate &to);

#endif
