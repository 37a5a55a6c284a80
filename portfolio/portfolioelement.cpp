/*
 * Holds one portfolio row's option arguments, quantity and entry price, and reprices it. Every
 * named setter funnels into SetShown, which keeps quantity and entry price in the element itself
 * and hands the other fields to StoreShownValue for conversion into the arguments' model units;
 * Shown reads them back the same way.
 */
#include "portfolioelement.h"

#include <limits>

// Quantity starts at one, and the entry price starts as NaN, the mark for not known; greeks start
// value-initialized.
_portfolio_element_t::_portfolio_element_t(const _argument_t &arguments)
    : args(arguments), greeks(), quantity(1), entryPrice(std::numeric_limits<double>::quiet_NaN())
{
}

void _portfolio_element_t::SetUnderlying(double price)
{
    SetShown(OptionField::Underlying, price);
}

void _portfolio_element_t::SetStrike(double strike)
{
    SetShown(OptionField::Strike, strike);
}

void _portfolio_element_t::SetTimeDays(double days)
{
    SetShown(OptionField::Time, days);
}

void _portfolio_element_t::SetRatePercent(double percent)
{
    SetShown(OptionField::Rate, percent);
}

void _portfolio_element_t::SetDivRatePercent(double percent)
{
    SetShown(OptionField::DivRate, percent);
}

void _portfolio_element_t::SetVolPercent(double percent)
{
    SetShown(OptionField::Vol, percent);
}

void _portfolio_element_t::SetQuantity(int quantity)
{
    this->quantity = quantity;
}

double _portfolio_element_t::Shown(OptionField field) const
{
    if (field == OptionField::Quantity)
        return quantity;
    if (field == OptionField::EntryPrice)
        return entryPrice;
    return ShownValue(args, field);
}

void _portfolio_element_t::SetShown(OptionField field, double shown)
{
    // The cast truncates toward zero, so a shown 2.9 becomes quantity 2.
    if (field == OptionField::Quantity)
        SetQuantity(static_cast<int>(shown));
    else if (field == OptionField::EntryPrice)
        entryPrice = shown;
    else
        StoreShownValue(args, field, shown);
}

_row_inputs_t _portfolio_element_t::Inputs() const
{
    return _row_inputs_t{args, greeks.impVol};
}

void _portfolio_element_t::CalculateGreeks()
{
    greeks = PriceRow(Inputs(), args.underlying).greeks;
}
