#ifndef VELMORA_PORTFOLIO_ROWSWEEP_H
#define VELMORA_PORTFOLIO_ROWSWEEP_H

#include <vector>

#include "portfolioelement.h"
#include "records.h"

// An evenly spaced grid of underlying prices: from + i * (to - from) / count
// for i below count.
struct _price_grid_t {
    double from = 0.0;
    double to = 0.0;
    int count = 0;

    double Step() const { return (to - from) / count; }
    // Each price comes from i, so no rounding error builds up along the grid.
    double PriceAt(int i) const { return from + i * Step(); }
    double LastPrice() const { return PriceAt(count - 1); }
    // Bit for bit the same bounds and count.
    bool SameAs(const _price_grid_t &other) const;
};

// One portfolio row's results at every price of a grid, kept with everything
// they were computed from: the record's arguments apart from the underlying,
// which the grid sets, the record's implied volatility, which the model
// carries through from the result record it is handed, and the grid. While
// all of these are the same the results are the very numbers a new
// evaluation would give, so the row needs no repricing. The quantity is not
// among them: it only weights the results.
class CRowSweep {
public:
    // Whether the kept results belong to the record as it is now, on this grid.
    bool Fits(const _portfolio_element_t &element, const _price_grid_t &grid) const;

    // Takes the record's inputs and makes room for its results on the grid.
    // From here on the row counts as fitting, so the caller must Reprice
    // every price before it reads a result.
    void Reset(const _portfolio_element_t &element, const _price_grid_t &grid);

    // Evaluates the record, as it stood at Reset, at the grid's price i. Calls
    // for different prices touch different results and may run side by side.
    void Reprice(int i);

    const _greeks_t &At(int i) const { return results[static_cast<std::size_t>(i)]; }

    // Leaves the record as a sweep over every grid price would: at the last
    // price with its results there. Notes the quantity the series weighted
    // the results with.
    void Leave(_portfolio_element_t &element);

    // Whether the record is still as Leave left it, on this grid, with the
    // same quantity: a new sweep would change nothing.
    bool Untouched(const _portfolio_element_t &element, const _price_grid_t &grid) const;

private:
    _argument_t args;
    _greeks_t start;
    _price_grid_t grid;
    std::vector<_greeks_t> results;
    int weight = 0;
};

#endif
