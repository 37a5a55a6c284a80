#ifndef VELMORA_PORTFOLIO_ROWPRICING_H
#define VELMORA_PORTFOLIO_ROWPRICING_H

// Pricing portfolio rows: one entry point for a row at one price, and the
// pricing of a whole snapshot of rows over a grid. Everything here works on
// copies it is handed, so it may run on any thread.

#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "accuracy.h"
#include "pricegrid.h"
#include "records.h"

class CBoundaryPricer;

// weight1 * first + weight2 * second field by field over price to vega;
// impVol is 0 and errorCode 109 once either side carries an error.
_greeks_t CombineGreeks(int weight1, const _greeks_t &first, int weight2, const _greeks_t &second);

// A portfolio row's name for as long as it lives; never reused, never 0.
using RowId = std::uint64_t;
constexpr RowId kNoRow = 0;

// What pricing a row reads, copied out of the row: the option's arguments,
// of which the price replaces the underlying, and the implied volatility
// that the model carries through from the result record it starts from.
struct _row_inputs_t {
    _argument_t args;
    double impVol = 0.0;

    // Bit for bit the same inputs, the underlying apart.
    bool SameAs(const _row_inputs_t &other) const;
};

// A row priced at one underlying price: the engine's results, its error
// code included, and the code that says why they cannot be trusted: the
// engine's own where it reports one, else the first argument its checks
// reject. The American tree computes without those checks, so a volatility
// of 0 gives values that are not numbers and no error code; `failure` still
// names the volatility. 0 where the values are sound, or are not numbers
// for a reason of their own (gamma at expiry).
struct _row_point_t {
    _greeks_t greeks;
    int failure = kErrorNone;
};

// The step count of an Auto row: an American row with it before expiry is
// priced on its exercise boundary (CBoundaryPricer, boundarypricing.h), a
// European one or one at expiry by the closed form, as the calculator's
// Auto does; no step count is checked for it.
constexpr std::int32_t kAutoRowSteps = 0;

// The one way to price a row. The point's greeks are bit for bit what the
// control-variate model gives for these inputs (for an Auto row, what
// CBoundaryPricer gives: the same from a pricer of its own as from the one
// PriceSnapshot shares), so a total over rows is the same wherever and
// whenever its rows were priced.
_row_point_t PriceRow(const _row_inputs_t &inputs, double underlying);

// PriceRow, bit for bit, and beside it the estimated error of each of the
// point's results (CalculateWithErrorEstimate; for an Auto row the boundary
// engine's own estimate): zero for a European row, not a number where the
// row cannot be priced.
_row_point_t PriceRowWithEstimate(const _row_inputs_t &inputs, double underlying, _greeks_error_t &error);

// The row `days` from today at `underlying`: priced with the time it then
// has left, or worth its payoff once it has expired by then. Only the price
// is computed; the other Greeks are 0.
_row_point_t PriceRowAtHorizon(const _row_inputs_t &inputs, double underlying, double days);

// No horizon: the portfolio's value is shown today only.
constexpr double kNoHorizon = -1.0;

// A row's points on a grid and at the reference price, kept with what they
// were priced from: while the row's inputs, the grid and the reference are
// the same, the points are the very numbers a new pricing would give. The
// quantity is not among them; it only weights.
struct _row_results_t {
    _row_inputs_t inputs;
    _price_grid_t grid;
    double reference = 0.0;
    std::vector<_row_point_t> points;  // one per grid price
    _row_point_t atReference;
    // How far each of atReference's results can be trusted: an American
    // row's tree is only as good as its steps.
    _greeks_error_t referenceError;

    bool Fit(const _row_inputs_t &rowInputs, const _price_grid_t &onGrid, double atPrice) const;
    // Whether the results were ever priced, for any inputs.
    bool Priced() const { return !points.empty(); }
};

// A row's value at a horizon at every grid price, kept with what it was
// priced from, as above.
struct _row_horizon_t {
    _row_inputs_t inputs;
    _price_grid_t grid;
    double days = kNoHorizon;
    std::vector<_row_point_t> points;  // one per grid price, only the price set

    bool Fit(const _row_inputs_t &rowInputs, const _price_grid_t &onGrid, double horizonDays) const;
};

// What a recomputation prices, taken from the portfolio at one generation:
// the grid, the reference price and the horizon, and a copy of the inputs of
// every row whose results, or whose values at the horizon, no longer fit. It
// shares nothing with the portfolio.
struct _portfolio_snapshot_t {
    std::uint64_t generation = 0;
    _price_grid_t grid;
    double reference = kDefaultReferencePrice;
    double horizonDays = kNoHorizon;
    std::vector<std::pair<RowId, _row_inputs_t> > rows;         // on the grid and at the reference
    std::vector<std::pair<RowId, _row_inputs_t> > horizonRows;  // at the horizon on the grid

    bool Empty() const { return rows.empty() && horizonRows.empty(); }
    // The evaluations the snapshot takes, each row at one price.
    int Evaluations() const;
};

struct _priced_row_t {
    RowId id = kNoRow;
    _row_results_t results;
};

struct _priced_horizon_t {
    RowId id = kNoRow;
    _row_horizon_t horizon;
};

// A snapshot priced, in the snapshot's order.
struct _priced_snapshot_t {
    std::vector<_priced_row_t> rows;
    std::vector<_priced_horizon_t> horizons;
};

// Between the thread that asks for a pricing and the threads that do it:
// how many evaluations are done, and whether the pricing is still wanted.
// A cancelled pricing stops after the evaluations under way; what it
// returns is then incomplete and must be thrown away.
struct _pricing_progress_t {
    std::atomic<bool> cancelled{false};
    std::atomic<int> done{0};
};

// Every row of the snapshot at every price of its grid and at the reference,
// and every horizon row at every grid price. The evaluations are spread
// over `threads` threads (0: one per hardware thread), and the results are
// the same whatever their number. An Auto row's exercise boundary (with the
// bumped ones for rho and vega and the coarser ones of its estimate) is
// solved once, by the first evaluation that needs it, and serves its every
// grid price and the reference; its horizon row's likewise, once.
_priced_snapshot_t PriceSnapshot(const _portfolio_snapshot_t &snapshot, int threads,
                                 _pricing_progress_t *progress = nullptr);

// A row's value at many underlying prices on one date, each bit for bit
// PriceRow's (days 0) or PriceRowAtHorizon's: an Auto row's exercise
// boundary is solved once, when this is made, and serves every price; other
// rows cost what those cost. Nothing changes once made, so threads may
// share it.
class CRowValues {
public:
    CRowValues(const _row_inputs_t &inputs, double days);
    _row_point_t At(double underlying) const;

private:
    _row_inputs_t inputs;
    _row_inputs_t later;
    double days;
    bool expired = false;
    std::shared_ptr<const CBoundaryPricer> pricer;
};

#endif
