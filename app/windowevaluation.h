// What one press of Evaluate computes, as plain values: the price or the
// implied volatility with the Greeks, how far each can be trusted, and the
// steps they came from. No Qt and no state, so that an evaluation can run on
// any thread from a copy of the window's inputs.
#ifndef VELMORA_APP_WINDOWEVALUATION_H
#define VELMORA_APP_WINDOWEVALUATION_H

#include <cstdint>

#include "accuracy.h"
#include "records.h"
#include "volatilitydigits.h"

// The steps input's value that reads "Auto": an American option is then
// valued on its exercise boundary, without steps (EvaluateAuto), a European
// one by the closed form. A portfolio row keeps it as its step count too
// (kAutoRowSteps, rowpricing.h).
constexpr std::int32_t kAutoSteps = 0;

// Auto's aim: the price to half a unit of the fourth decimal shown, so that
// all four are supported.
constexpr double kAutoPriceTolerance = 0.00005;
// Decimals of percent the implied volatility is shown to, and found to.
constexpr int kVolatilityDecimals = 4;

struct _window_evaluation_t {
    int calcType = 0;
    // 0, or the code of what failed (EvaluationFailureText explains it);
    // nothing else is shown then. A search that no volatility satisfies
    // reports kErrorImpliedVol, or the bound the price breaks
    // (kErrorPriceBelowBound, kErrorPriceAboveBound), or
    // kErrorImpliedVolAtExpiry at expiry.
    std::int32_t errorCode = 0;
    // Price mode: the price and the Greeks. Implied-volatility mode, found:
    // impVol (a fraction) and the Greeks and price at it.
    _greeks_t greeks;
    // The estimated error of each field of `greeks` (accuracy.h): 0 where
    // the closed form gives it exactly, not a number where none can be had.
    _greeks_error_t error;
    // Whether the exercise-boundary engine answered (an American option
    // with "Auto").
    bool automatic = false;
    // The tree's steps behind the figures; 0 for the closed form and for
    // the exercise-boundary engine.
    std::int32_t steps = 0;
    // Auto: whether the price's estimate came within kAutoPriceTolerance.
    bool reached = false;
    // Implied-volatility mode: what the search could say.
    _volatility_digits_t volatility;
    // Whether a range of volatilities is the option's at its exercise
    // value, found on the exercise boundary whatever the steps: every
    // volatility up to the range's upper end gives exactly that price.
    bool atExerciseValue = false;
    // How far the model's price error moves the found volatility, in
    // percentage points (the price's estimate over vega); 0 where exact.
    double volatilityError = 0.0;
};

// Evaluates the window's question: calcType 0 the price, 1 the implied
// volatility of args.targetPrice, with args as the window reads them (steps
// kAutoSteps for Auto). With explicit steps the price is the control
// variate's at those steps, bit for bit, with its estimate beside it, and an
// implied volatility the tree's at those steps. With Auto an American
// option goes to the exercise-boundary engine: the price and Greeks from
// EvaluateAuto, the implied volatility from SolveVolatilityOnBoundary and
// the Greeks at it from EvaluateAuto. A few milliseconds at most either way.
_window_evaluation_t EvaluateQuestion(int calcType, _argument_t args);

#endif
