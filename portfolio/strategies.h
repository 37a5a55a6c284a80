#ifndef VELMORA_PORTFOLIO_STRATEGIES_H
#define VELMORA_PORTFOLIO_STRATEGIES_H

// Common option strategies built around the calculator's inputs, each leg a
// portfolio row: the calculator's option with its strike, time or type
// changed, and a signed quantity (positive bought, negative sold). No Qt.
//
// Strikes. The legs' strikes lie at whole steps either side of the
// calculator's strike X, centred on X itself (X need not be a multiple of
// the step). The step is the largest "round" amount, 1, 2, 2.5 or 5 times a
// power of ten, that is at most 5 % of X and a whole number of the strike's
// last shown decimal (0.1 while strikes show one decimal); at least that one
// decimal. X = 100 gives 5 (95, 100, 105), X = 110 gives 5, X = 42 gives 2,
// X = 7.3 gives 0.2 (5 % is 0.365, and 0.25 has a decimal too many), X = 1
// gives 0.1. Every strike is the nearest double to its shown decimal,
// so a row shows exactly the strike it prices.
//
// Expiries. Every leg expires with the calculator's T, except the calendar
// spread's far leg, which expires one month (30 days) later: T + 30 days.
//
// The legs, by kind ("X ± n" meaning n steps):
//   vertical spread  the calculator's type, bought at X, sold one step
//                    further out of the money: X + 1 for a call (bull call
//                    spread), X - 1 for a put (bear put spread)
//   straddle         a call and a put at X, both bought
//   strangle         a put at X - 1 and a call at X + 1, both bought
//   butterfly        the calculator's type: one bought at X - 1, two sold at
//                    X, one bought at X + 1
//   iron condor      puts bought at X - 2 and sold at X - 1, calls sold at
//                    X + 1 and bought at X + 2 (a credit)
//   calendar spread  the calculator's type at X, sold at T and bought at
//                    T + 30 days
// Everything else (S, r, q, volatility, exercise, steps, the target price
// and tolerance) is the calculator's in every leg, so each leg is as valid
// for the engine as the calculator's own option.

#include <vector>

#include "records.h"

enum class StrategyKind {
    VerticalSpread,
    Straddle,
    Strangle,
    Butterfly,
    IronCondor,
    CalendarSpread,
};

constexpr int kStrategyKindCount = static_cast<int>(StrategyKind::CalendarSpread) + 1;

// The menu's words for a kind: "Vertical spread", "Straddle", ...
const char *StrategyName(StrategyKind kind);

// A leg: a row's option (model units: years, fractions) and its quantity.
struct _strategy_leg_t {
    _argument_t args;
    int quantity = 0;
};

// The legs of `kind` around `calculator`, in order of strike, then of
// expiry. Empty where a leg would leave the range a row accepts: a strike at
// or below 0 (X too small for its steps) or above the largest strike, or a
// far expiry beyond the largest time.
std::vector<_strategy_leg_t> StrategyLegs(StrategyKind kind, const _argument_t &calculator);

// The distance between neighbouring strikes around `strike`, as above.
double StrikeStep(double strike);

// The far leg of a calendar spread expires this many days after the near one.
constexpr double kCalendarGapDays = 30.0;

#endif
