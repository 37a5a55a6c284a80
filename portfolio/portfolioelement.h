#ifndef VELMORA_PORTFOLIO_PORTFOLIOELEMENT_H
#define VELMORA_PORTFOLIO_PORTFOLIOELEMENT_H

#include "records.h"

// One portfolio row's data. The setters take the units the row shows (days,
// percent) and store model units; none of them checks its argument, because
// the row's spin boxes already bound every value.
struct _portfolio_element_t {
    explicit _portfolio_element_t(const _argument_t &arguments);

    void SetUnderlying(double price);
    void SetStrike(double strike);
    void SetTimeDays(double days);
    void SetRatePercent(double percent);
    void SetDivRatePercent(double percent);
    void SetVolPercent(double percent);
    void SetQuantity(int quantity);

    // Re-evaluates the option at its current arguments into greeks; a failure
    // stays visible in greeks.errorCode.
    void CalculateGreeks();

    _argument_t args;
    _greeks_t greeks;
    int quantity;
};

#endif
