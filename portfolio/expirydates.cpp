#include "expirydates.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "optionfields.h"

namespace {

// Days to the Time field's shown decimals, so that a row shows exactly the
// time it is priced with.
double ToShownDays(double days)
{
    const double scale = std::pow(10.0, OptionFieldOf(OptionField::Time).decimals);
    return std::round(days * scale) / scale;
}

_row_expiry_t FromDaysLeft(double daysLeft, int daysPast)
{
    _row_expiry_t expiry;
    expiry.valid = true;
    if (daysLeft < 0.0) {
        expiry.expired = true;
        expiry.daysPast = daysPast;
        return expiry;
    }
    expiry.days = daysLeft;
    return expiry;
}

// QDate counts days in 64 bits; a time far beyond the calendar is not a date.
constexpr double kLongestDays = 1e9;

} // namespace

int DaysFromTo(const QDate &from, const QDate &to)
{
    if (!from.isValid() || !to.isValid())
        return 0;
    const qint64 days = from.daysTo(to);
    const qint64 limit = std::numeric_limits<int>::max();
    return static_cast<int>(std::max(-limit, std::min(limit, days)));
}

QDate ExpiryDate(const QDate &valuationDate, double days)
{
    if (!valuationDate.isValid() || !(days >= 0.0 && days <= kLongestDays))
        return QDate();
    return valuationDate.addDays(static_cast<qint64>(std::floor(days)));
}

_row_expiry_t ExpiryAsOf(double daysOnValuation, const QDate &valuationDate, const QDate &today)
{
    const QDate expiry = ExpiryDate(valuationDate, daysOnValuation);
    if (!expiry.isValid() || !today.isValid())
        return _row_expiry_t();
    const double daysLeft = ToShownDays(daysOnValuation - DaysFromTo(valuationDate, today));
    return FromDaysLeft(daysLeft, DaysFromTo(expiry, today));
}

_row_expiry_t ExpiryAsOf(const QDate &expiry, const QDate &today)
{
    if (!expiry.isValid() || !today.isValid())
        return _row_expiry_t();
    const int daysLeft = DaysFromTo(today, expiry);
    return FromDaysLeft(daysLeft, -daysLeft);
}
