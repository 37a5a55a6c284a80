#ifndef VELMORA_PORTFOLIO_PROFITLOSS_H
#define VELMORA_PORTFOLIO_PROFITLOSS_H

// Profit and loss of a book of positions against what was paid for them:
// the sum over positions of quantity * (value - entry price), at any
// underlying price, today, some days ahead or at expiry; its curve over a
// price grid, the prices where it breaks even, and its largest profit and
// loss over the grid. No Qt, no shared state: everything works on the
// copies it is handed and may run on any thread.
//
// Units as everywhere in the book: an option's arguments in years and
// fractions (_argument_t), prices and P&L in the underlying's currency per
// option times the quantity, days in calendar days from today.
//
// Values come from the rows' own pricing (rowpricing.h), so a European or
// American position is valued exactly as the book values it: today by
// PriceRow, bit for bit the book's figure; some days ahead by
// PriceRowAtHorizon, each position with that much less time left and worth
// its payoff once that runs out; at expiry by each position's payoff. A
// position with no time left (an expired row has 0 days) is worth its
// payoff on every date, also at its strike, where the engine has no value.
// The entry price does not change with time (no financing of the premium).
//
// The cost of a curve is one evaluation per position and price; finding the
// breakevens adds a few dozen evaluations per position for each breakeven
// of a today or horizon curve, and is exact and needs no evaluations at
// expiry.

#include <limits>
#include <vector>

#include "pricegrid.h"
#include "records.h"
#include "rowpricing.h"

// One position: an option as a row holds it, its signed quantity (bought
// above 0, sold below) and the price per option it was entered at: what was
// paid for a bought one or received for a sold one, so 0 or more, in the
// underlying's currency.
struct _position_t {
    _argument_t args;
    int quantity = 0;
    double entryPrice = 0.0;
};

// The days argument below: 0 is today, a number of days ahead is the
// horizon, and this is each position at its own expiry. Every position is
// then worth its payoff at the same underlying price, whatever its expiry;
// for a book whose positions expire on different days (a calendar spread),
// the curve at the earliest expiry is EarliestExpiryDays() ahead.
constexpr double kAtExpiry = std::numeric_limits<double>::infinity();
constexpr double kToday = 0.0;

// What the positions cost: quantity times entry price, summed. Above 0 for
// a book bought for a debit, below 0 for one that took in a credit.
double EntryCost(const std::vector<_position_t> &positions);

// The earliest of the positions' expiries in days from today, to the days a
// row shows; 0 for no positions.
double EarliestExpiryDays(const std::vector<_position_t> &positions);

// The option's payoff at `underlying`: what it is worth at expiry.
double Payoff(const _argument_t &args, double underlying);

// The book's P&L at one price and date. Where a position cannot be valued
// there (the engine rejects its arguments, or its value is not a number),
// pnl is not a number, failingPosition is the first such position and
// failure its code as PriceRow reports it (0 where the value is simply not
// a number).
// `error` bounds how far the P&L can be trusted when an estimate was asked
// for: the sum over positions of |quantity| times the estimated error of
// the value (CalculateWithErrorEstimate): 0 where every value is exact (a
// European position, a payoff), else about two to three times the tree's
// true error. 0 when no estimate was asked for.
struct _pnl_point_t {
    double pnl = 0.0;
    double error = 0.0;
    int failingPosition = -1;
    int failure = kErrorNone;
};

// `volShiftPoints` is added to every position's volatility in percentage
// points (2 turns 30 % into 32 %); a position left with no volatility
// cannot be valued. With `estimateError`, each American value also comes
// with its error estimate, at about three times the cost; the P&L is the
// same, bit for bit.
_pnl_point_t PositionsPnl(const std::vector<_position_t> &positions, double underlying, double days,
                          double volShiftPoints = 0.0, bool estimateError = false);

// The book on one date (today, days ahead, or at expiry) with every
// volatility shifted by `volShiftPoints`, for the P&L at many prices: each
// Auto position's exercise boundary is solved once, when this is made. Its
// P&L is PositionsPnl's without an estimate, bit for bit. Making it stops
// early when `progress` is cancelled (Complete() false; ask nothing more).
// It keeps a reference to `positions`, and nothing changes once it is made,
// so threads may share it.
class CBookOnDate {
public:
    CBookOnDate(const std::vector<_position_t> &positions, double days, double volShiftPoints = 0.0,
                const _pricing_progress_t *progress = nullptr);
    bool Complete() const;
    _pnl_point_t Pnl(double underlying) const;

private:
    const std::vector<_position_t> &positions;
    double days;
    std::vector<CRowValues> values;
    bool complete = true;
};

// The P&L at every price of a grid on one date.
struct _pnl_curve_t {
    _price_grid_t grid;
    double days = kToday;
    std::vector<double> pnl;       // one per grid price; not a number where a position failed; empty when cancelled
    std::vector<double> error;     // one per grid price when asked for, as _pnl_point_t's; else empty
    int failingPosition = -1;      // the first failure met along the grid, as in _pnl_point_t
    int failure = kErrorNone;
    // False when the computation was cancelled: pnl is then incomplete and
    // must be thrown away.
    bool complete = true;
};

// The curve, its prices spread over `threads` threads (0: one per hardware
// thread; 1 on the calling thread alone), the same whatever their number;
// `progress` counts one evaluation per position and price, and its
// cancelled flag stops the computation between prices. With
// `estimateError`, the error of each price's P&L too.
_pnl_curve_t PnlCurve(const std::vector<_position_t> &positions, const _price_grid_t &grid, double days,
                      _pricing_progress_t *progress = nullptr, bool estimateError = false, int threads = 1);

// The underlying prices, in rising order, where the curve's P&L changes sign
// between its first and last grid price. A grid price with a P&L of exactly
// 0 between a loss and a profit is itself the breakeven; between grid
// prices with a loss and a profit, today's and the horizon's are located by
// a bracketing search on the positions' P&L to about 1e-12 of the price, and
// the expiry curve's are computed exactly on its straight pieces between
// strikes, so a breakeven between grid prices with the same sign is found
// too. No breakeven is looked for across a price where a position failed.
// Empty when the search is cancelled.
std::vector<double> Breakevens(const std::vector<_position_t> &positions, const _pnl_curve_t &curve,
                               _pricing_progress_t *progress = nullptr);

// The largest and smallest P&L over the curve's grid and the prices where
// they are first reached (a largest loss above 0 is the smallest profit).
// `...AtEdge` says that it is reached at the grid's first or last price, so
// it may go on growing beyond the grid. `found` is false when the curve
// holds no number.
struct _pnl_extremes_t {
    bool found = false;
    double largestProfit = 0.0;
    double profitPrice = 0.0;
    bool profitAtEdge = false;
    double largestLoss = 0.0;
    double lossPrice = 0.0;
    bool lossAtEdge = false;
};

_pnl_extremes_t PnlExtremes(const _pnl_curve_t &curve);

#endif
