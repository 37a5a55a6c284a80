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

// The steps input's value that reads "Auto": the window then asks for an
// accuracy instead of a step count. A record with it never reaches a model
// as it is (0 steps is no valid count).
constexpr std::int32_t kAutoSteps = 0;

// Auto's aim: the price to half a unit of the fourth decimal shown, so that
// all four are supported.
constexpr double kAutoPriceTolerance = 0.00005;
// Auto's time bound. It runs off the GUI thread, so the bound is about how
// long a user waits for a figure, not about the window answering: on the
// development machine the hardest options of Ju's table reach the largest
// step count in about 0.1 s, so the bound stops only a slower machine.
constexpr double kAutoTimeLimitSeconds = 0.5;
// Decimals of percent the implied volatility is shown to, and found to.
constexpr int kVolatilityDecimals = 4;
// In implied-volatility mode Auto first finds the volatility at this many
// steps, to know at which volatility to ask Auto for its step count.
constexpr std::int32_t kAutoProbeSteps = 100;

struct _window_evaluation_t {
    int calcType = 0;
    // 0, or the code of what failed (EvaluationFailureText explains it);
    // nothing else is shown then. A search that no volatility satisfies
    // reports kErrorImpliedVol.
    std::int32_t errorCode = 0;
    // Price mode: the price and the Greeks. Implied-volatility mode, found:
    // impVol (a fraction) and the Greeks and price at it.
    _greeks_t greeks;
    // The estimated error of each field of `greeks` (accuracy.h): 0 where
    // the closed form gives it exactly, not a number where none can be had.
    _greeks_error_t error;
    // Whether Auto chose the steps (an American option with "Auto").
    bool automatic = false;
    // The steps of the price, or of the model whose price the implied
    // volatility reproduces, and of the Greeks; 0 for the closed form.
    std::int32_t steps = 0;
    std::int32_t greekSteps = 0;
    // Auto: whether the price's estimate came within kAutoPriceTolerance.
    bool reached = false;
    // Implied-volatility mode: what the search could say.
    _volatility_digits_t volatility;
    // How far the tree's price error moves the found volatility, in
    // percentage points (the price's estimate over vega); 0 where exact.
    double volatilityError = 0.0;
};

// Evaluates the window's question: calcType 0 the price, 1 the implied
// volatility of args.targetPrice, with args as the window reads them (steps
// kAutoSteps for Auto). With explicit steps the price is the control
// variate's at those steps, bit for bit, with its estimate beside it. With
// Auto the price comes from EvaluateAuto (kAutoPriceTolerance within
// `autoTimeLimitSeconds`); an implied volatility inverts the model at the
// steps Auto settles on at the volatility found with kAutoProbeSteps, held
// to the steps a portfolio row can hold (1000), since each of the search's
// some twenty prices is a whole evaluation there.
_window_evaluation_t EvaluateQuestion(int calcType, _argument_t args, double autoTimeLimitSeconds);

// The step count a portfolio row gets for Auto's choice of `autoSteps`:
// held to the 1 to 1000 a row and its file hold, and at least Auto's first
// count where Auto chose none (a European option, one at expiry).
std::int32_t RowStepsOf(std::int32_t autoSteps);
// Auto's choice for these inputs, the price to kAutoPriceTolerance within
// `timeLimitSeconds`, as a row's step count.
std::int32_t AutoRowSteps(const _argument_t &args, double timeLimitSeconds);

#endif
