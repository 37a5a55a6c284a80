#include "portfolioelement.h"

#include "binomialcrr.h"
#include "units.h"

_portfolio_element_t::_portfolio_element_t(const _argument_t &arguments)
    : args(arguments), greeks(), quantity(1)
{
}

void _portfolio_element_t::SetUnderlying(double price)
{
    args.underlying = price;
}

void _portfolio_element_t::SetStrike(double strike)
{
    args.strike = strike;
}

void _portfolio_element_t::SetTimeDays(double days)
{
    args.time = days / kDaysPerYear;
}

void _portfolio_element_t::SetRatePercent(double percent)
{
    args.rate = percent / kPercent;
}

void _portfolio_element_t::SetDivRatePercent(double percent)
{
    args.divRate = percent / kPercent;
}

void _portfolio_element_t::SetVolPercent(double percent)
{
    args.vol = percent / kPercent;
}

void _portfolio_element_t::SetQuantity(int quantity)
{
    this->quantity = quantity;
}

void _portfolio_element_t::CalculateGreeks()
{
    CBinomialCRR model;
    model.CalculateControlVariate(args, greeks);
}
