#ifndef VELMORA_PORTFOLIO_PORTFOLIOELEMENT_H
#define VELMORA_PORTFOLIO_PORTFOLIOELEMENT_H

#include "optionfields.h"
#include "records.h"
#include "rowpricing.h"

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

    // Any field of the option table in the unit the row shows, the quantity
    // included; a choice reads 0 or 1.
    double Shown(OptionField field) const;
    void SetShown(OptionField field, double shown);

    // What pricing the row reads: its arguments and the implied volatility
    // left in its results.
    _row_inputs_t Inputs() const;

    // Re-evaluates the option at its current arguments into greeks; a failure
    // stays visible in greeks.errorCode.
    void CalculateGreeks();

    _argument_t args;
    _greeks_t greeks;
    int quantity;
    // What one option was bought or sold at, in currency; not a number until
    // it is known (a row from a file that kept none takes the model's price
    // once the row is first priced).
    double entryPrice;
    // Above 0 for a row whose time ran out that many whole days before the
    // book was opened: it has 0 days and is worth its payoff.
    int daysPastExpiry = 0;
};

#endif
