#include "windowevaluation.h"

#include <algorithm>
#include <cmath>

#include "model.h"
#include "optionfields.h"

namespace {

std::int32_t MostRowSteps()
{
    return static_cast<std::int32_t>(OptionFieldOf(OptionField::Steps).maximum);
}

// A search that ends without a volatility: out of reach, or so far out that
// the tree overflows on the way (107), which no input of the user's caused.
std::int32_t SearchFailureCode(const _volatility_digits_t &volatility)
{
    const std::int32_t code = volatility.errorCode;
    return code == kErrorNone || code == kErrorVol ? static_cast<std::int32_t>(kErrorImpliedVol) : code;
}

// The closed form reads no step count, but the check of the record does.
std::int32_t StepsShown(const _argument_t &args)
{
    return args.euroAmer != 0 ? args.steps : 0;
}

void PriceAtSteps(const _argument_t &args, _window_evaluation_t &evaluation)
{
    // The control variate's American branch checks nothing itself.
    evaluation.errorCode = ValidateArguments(args, kKindBinomial);
    if (evaluation.errorCode != kErrorNone)
        return;
    evaluation.errorCode = CalculateWithErrorEstimate(args, evaluation.greeks, evaluation.error);
    evaluation.steps = StepsShown(args);
    evaluation.greekSteps = evaluation.steps;
}

void PriceByAuto(const _argument_t &args, double timeLimitSeconds, _window_evaluation_t &evaluation)
{
    _auto_result_t automatic;
    evaluation.errorCode = EvaluateAuto(args, kAutoPriceTolerance, timeLimitSeconds, automatic);
    evaluation.greeks = automatic.greeks;
    evaluation.error = automatic.error;
    evaluation.steps = automatic.steps;
    evaluation.greekSteps = automatic.greekSteps;
    evaluation.reached = automatic.reached;
}

void VolatilityAtSteps(_argument_t args, _window_evaluation_t &evaluation)
{
    SolveVolatilityToDigits(args, kVolatilityDecimals, evaluation.volatility);
    evaluation.steps = StepsShown(args);
    evaluation.greekSteps = evaluation.steps;
    if (evaluation.volatility.outcome == kVolatilityFailed) {
        evaluation.errorCode = SearchFailureCode(evaluation.volatility);
        return;
    }
    if (evaluation.volatility.outcome != kVolatilityFound)
        return;
    args.vol = evaluation.volatility.volatility;
    evaluation.errorCode = CalculateWithErrorEstimate(args, evaluation.greeks, evaluation.error);
    evaluation.greeks.impVol = evaluation.volatility.volatility;
    // The volatility is exact for this model; the model's own price error
    // moves it by about that error over vega (per percentage point).
    if (evaluation.errorCode == kErrorNone && evaluation.error.price != 0.0)
        evaluation.volatilityError = evaluation.error.price / std::fabs(evaluation.greeks.vega);
}

void VolatilityByAuto(const _argument_t &args, double timeLimitSeconds, _window_evaluation_t &evaluation)
{
    // Auto's steps depend on the volatility, and the volatility on the
    // steps: a coarse volatility first, whose few steps hardly move it.
    _argument_t probe = args;
    probe.steps = kAutoProbeSteps;
    VolatilityAtSteps(probe, evaluation);
    if (evaluation.volatility.outcome != kVolatilityFound)
        return;
    _argument_t atFound = args;
    atFound.vol = evaluation.volatility.volatility;
    _auto_result_t automatic;
    if (EvaluateAuto(atFound, kAutoPriceTolerance, timeLimitSeconds, automatic) != kErrorNone) {
        evaluation = _window_evaluation_t{};
        evaluation.calcType = 1;
        evaluation.automatic = true;
        evaluation.errorCode = automatic.greeks.errorCode;
        return;
    }
    _argument_t inverted = args;
    inverted.steps = RowStepsOf(automatic.steps);
    evaluation = _window_evaluation_t{};
    evaluation.calcType = 1;
    evaluation.automatic = true;
    VolatilityAtSteps(inverted, evaluation);
    evaluation.reached = evaluation.errorCode == kErrorNone && evaluation.error.price <= kAutoPriceTolerance;
}

}  // namespace

_window_evaluation_t EvaluateQuestion(int calcType, _argument_t args, double autoTimeLimitSeconds)
{
    _window_evaluation_t evaluation;
    evaluation.calcType = calcType;
    const bool autoChosen = args.steps == kAutoSteps;
    evaluation.automatic = autoChosen && args.euroAmer != 0;
    if (autoChosen && !evaluation.automatic)
        args.steps = kAutoFirstSteps;
    if (calcType == 0) {
        if (evaluation.automatic)
            PriceByAuto(args, autoTimeLimitSeconds, evaluation);
        else
            PriceAtSteps(args, evaluation);
    } else if (calcType == 1) {
        if (evaluation.automatic)
            VolatilityByAuto(args, autoTimeLimitSeconds, evaluation);
        else
            VolatilityAtSteps(args, evaluation);
    }
    return evaluation;
}

std::int32_t RowStepsOf(std::int32_t autoSteps)
{
    return std::clamp(autoSteps, kAutoFirstSteps, MostRowSteps());
}

std::int32_t AutoRowSteps(const _argument_t &args, double timeLimitSeconds)
{
    if (args.euroAmer == 0)
        return RowStepsOf(0);
    _auto_result_t automatic;
    EvaluateAuto(args, kAutoPriceTolerance, timeLimitSeconds, automatic);
    return RowStepsOf(automatic.steps);
}
