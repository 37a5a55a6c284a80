#include "rowsweep.h"

#include <cstdint>
#include <cstring>

#include "binomialcrr.h"

namespace {

// Bit for bit, so that a not-a-number still matches itself and -0 never
// passes for +0.
bool SameBits(double a, double b)
{
    std::uint64_t aBits;
    std::uint64_t bBits;
    std::memcpy(&aBits, &a, sizeof a);
    std::memcpy(&bBits, &b, sizeof b);
    return aBits == bBits;
}

// A field added to the arguments must join the comparison below.
static_assert(sizeof(_argument_t) == 120, "compare every field of _argument_t in SameInputs");

// Every argument an evaluation reads, the underlying apart.
bool SameInputs(const _argument_t &a, const _argument_t &b)
{
    return a.callPut == b.callPut && a.euroAmer == b.euroAmer && SameBits(a.strike, b.strike)
           && SameBits(a.time, b.time) && SameBits(a.rate, b.rate) && SameBits(a.divRate, b.divRate)
           && SameBits(a.vol, b.vol) && a.steps == b.steps && SameBits(a.auxStrike1, b.auxStrike1)
           && SameBits(a.auxStrike2, b.auxStrike2) && SameBits(a.auxTime1, b.auxTime1)
           && SameBits(a.auxTime2, b.auxTime2) && SameBits(a.targetPrice, b.targetPrice)
           && SameBits(a.tolerance, b.tolerance) && a.skipRhoVega == b.skipRhoVega;
}

bool SameGreeks(const _greeks_t &a, const _greeks_t &b)
{
    for (const auto field : kGreekFields) {
        if (!SameBits(a.*field, b.*field))
            return false;
    }
    return SameBits(a.impVol, b.impVol) && a.errorCode == b.errorCode;
}

} // namespace

bool _price_grid_t::SameAs(const _price_grid_t &other) const
{
    return SameBits(from, other.from) && SameBits(to, other.to) && count == other.count;
}

bool CRowSweep::Fits(const _portfolio_element_t &element, const _price_grid_t &grid) const
{
    return this->grid.SameAs(grid) && results.size() == static_cast<std::size_t>(grid.count)
           && SameInputs(args, element.args)
           && SameBits(start.impVol, element.greeks.impVol);
}

void CRowSweep::Reset(const _portfolio_element_t &element, const _price_grid_t &grid)
{
    args = element.args;
    start = element.greeks;
    this->grid = grid;
    results.assign(static_cast<std::size_t>(grid.count), _greeks_t());
}

// Each price is evaluated on copies, starting from the record's greeks as
// they were at Reset, just as the record itself would be recalculated there.
void CRowSweep::Reprice(int i)
{
    const CBinomialCRR model;
    _argument_t atPrice = args;
    atPrice.underlying = grid.PriceAt(i);
    _greeks_t greeks = start;
    model.CalculateControlVariate(atPrice, greeks);
    results[static_cast<std::size_t>(i)] = greeks;
}

void CRowSweep::Leave(_portfolio_element_t &element)
{
    element.SetUnderlying(grid.LastPrice());
    element.greeks = At(grid.count - 1);
    weight = element.quantity;
}

bool CRowSweep::Untouched(const _portfolio_element_t &element, const _price_grid_t &grid) const
{
    return Fits(element, grid) && weight == element.quantity && SameBits(element.args.underlying, grid.LastPrice())
           && SameGreeks(element.greeks, At(grid.count - 1));
}
