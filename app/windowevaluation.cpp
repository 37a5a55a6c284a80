#include "windowevaluation.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "boundarypricing.h"
#include "model.h"

namespace {

// The closed form reads no step count, but the check of the record does.
constexpr std::int32_t kClosedFormSteps = 1;

// A search that ends without a volatility: out of reach, or so far out that
// the tree overflows on the way (107), which no input of the user's caused.
std::int32_t SearchFailureCode(const _volatility_digits_t &volatility)
{
    const std::int32_t code = volatility.errorCode;
    return code == kErrorNone || code == kErrorVol ? static_cast<std::int32_t>(kErrorImpliedVol) : code;
}

std::int32_t StepsShown(const _argument_t &args)
{
    return args.euroAmer != 0 ? args.steps : 0;
}

bool AllFinite(const _greeks_t &greeks)
{
    return std::all_of(std::begin(kGreekFields), std::end(kGreekFields),
                       [&](double _greeks_t::*field) { return std::isfinite(greeks.*field); });
}

double ExerciseValue(const _argument_t &args)
{
    return std::max(args.callPut == 0 ? args.underlying - args.strike : args.strike - args.underlying, 0.0);
}

void PriceAtSteps(const _argument_t &args, _window_evaluation_t &evaluation)
{
    // The control variate's American branch checks nothing itself.
    evaluation.errorCode = ValidateArguments(args, kKindBinomial);
    if (evaluation.errorCode != kErrorNone)
        return;
    evaluation.errorCode = CalculateWithErrorEstimate(args, evaluation.greeks, evaluation.error);
    evaluation.steps = StepsShown(args);
}

void PriceByAuto(const _argument_t &args, _window_evaluation_t &evaluation)
{
    _auto_result_t automatic;
    evaluation.errorCode = EvaluateAuto(args, kAutoPriceTolerance, 0.0, automatic);
    evaluation.greeks = automatic.greeks;
    evaluation.error = automatic.error;
    evaluation.reached = automatic.reached;
}

// An American option priced at its exercise value is worth exactly that at
// every volatility up to some, where exercising at once is optimal: the
// price says only that the volatility lies at or below it, whatever the
// steps of a tree that approximates the option's value. The exercise
// boundary gives that edge; a tree's search near it sees only its own
// noise. False where the price is not the exercise value.
bool RangeAtExerciseValue(const _argument_t &args, _window_evaluation_t &evaluation)
{
    const double exercise = ExerciseValue(args);
    if (args.euroAmer == 0 || exercise <= 0.0 || std::fabs(args.targetPrice - exercise) > kAutoPriceTolerance)
        return false;
    _volatility_digits_t range;
    if (SolveVolatilityOnBoundary(args, kVolatilityDecimals, range) != kVolatilityUndetermined ||
        range.lower > kLeastVolatility)
        return false;
    evaluation.volatility = range;
    evaluation.atExerciseValue = true;
    return true;
}

// The Greeks at the volatility found; where they cannot be had there (a
// tree at a volatility so low that its probabilities leave 0 to 1), the
// volatility is no answer either, and the cell it was found in is shown as
// a range.
void GreeksAtFound(_argument_t args, _window_evaluation_t &evaluation)
{
    args.vol = evaluation.volatility.volatility;
    if (evaluation.automatic) {
        PriceByAuto(args, evaluation);
    } else {
        evaluation.errorCode = CalculateWithErrorEstimate(args, evaluation.greeks, evaluation.error);
    }
    if (evaluation.errorCode != kErrorNone || !AllFinite(evaluation.greeks)) {
        evaluation.errorCode = kErrorNone;
        evaluation.greeks = _greeks_t{};
        evaluation.error = _greeks_error_t{};
        evaluation.volatility.outcome = kVolatilityUndetermined;
        evaluation.volatility.volatility = 0.0;
        return;
    }
    evaluation.greeks.impVol = evaluation.volatility.volatility;
    // The volatility is exact for this model; the model's own price error
    // moves it by about that error over vega (per percentage point).
    if (evaluation.error.price != 0.0)
        evaluation.volatilityError = evaluation.error.price / std::fabs(evaluation.greeks.vega);
}

void Volatility(const _argument_t &args, _window_evaluation_t &evaluation)
{
    if (!RangeAtExerciseValue(args, evaluation)) {
        if (evaluation.automatic)
            SolveVolatilityOnBoundary(args, kVolatilityDecimals, evaluation.volatility);
        else
            SolveVolatilityToDigits(args, kVolatilityDecimals, evaluation.volatility);
    }
    if (evaluation.volatility.outcome == kVolatilityFailed) {
        evaluation.errorCode = SearchFailureCode(evaluation.volatility);
        return;
    }
    if (evaluation.volatility.outcome == kVolatilityFound)
        GreeksAtFound(args, evaluation);
}

}  // namespace

_window_evaluation_t EvaluateQuestion(int calcType, _argument_t args)
{
    _window_evaluation_t evaluation;
    evaluation.calcType = calcType;
    const bool autoChosen = args.steps == kAutoSteps;
    evaluation.automatic = autoChosen && args.euroAmer != 0;
    if (autoChosen && !evaluation.automatic)
        args.steps = kClosedFormSteps;
    if (!evaluation.automatic)
        evaluation.steps = StepsShown(args);
    if (calcType == 0) {
        if (evaluation.automatic)
            PriceByAuto(args, evaluation);
        else
            PriceAtSteps(args, evaluation);
    } else if (calcType == 1) {
        Volatility(args, evaluation);
    }
    return evaluation;
}
