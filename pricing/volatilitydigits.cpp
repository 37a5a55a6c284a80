#include "volatilitydigits.h"
#include "binomialcrr.h"
#include "boundarypricing.h"
#include "model.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kEpsilon = 2.220446049250313e-16;
// The rounding of a price, in units of the last place of the magnitudes it
// is made of: a closed form's few operations, or a tree's one rounding per
// level for each of its four trees.
constexpr double kClosedFormRoundings = 16.0;
constexpr double kRoundingsPerLevel = 4.0;
// The exercise-boundary engine's price is a smooth function of the
// volatility to about this many units of the last place (its quadratures
// and sweeps are the same at every volatility).
constexpr double kBoundaryRoundings = 1e4;

constexpr double kFirstLower = 0.1;
constexpr double kFirstUpper = 1.0;
constexpr double kWidening = 4.0;
// False-position steps alternate with halvings, so the bracket at least
// halves every second step whatever the shape of the price.
constexpr int kMaxNarrowings = 400;
// A cell whose test fails moves by one cell toward the target this often
// before the search gives up (a bracket within a quarter cell needs one).
constexpr int kMaxCellMoves = 4;
constexpr int kRangeHalvings = 60;
constexpr int kMaxDecimals = 8;

class CPricer {
public:
    CPricer(const _argument_t &args, bool boundary) : trial(args), onBoundary(boundary)
    {
        trial.skipRhoVega = 1;
    }

    // The price at `vol`; false (with the code kept) when the model refuses.
    bool At(double vol, double &price)
    {
        trial.vol = vol;
        _greeks_t scratch;
        if (onBoundary)
            CalculateOnBoundary(trial, scratch);
        else
            model.Evaluate(trial, scratch);
        ++evaluations;
        if (scratch.errorCode != kErrorNone) {
            code = scratch.errorCode;
            return false;
        }
        price = scratch.price;
        return true;
    }

    int evaluations = 0;
    int code = kErrorNone;

private:
    _argument_t trial;
    bool onBoundary;
    const CBinomialCRR model;
};

struct Point {
    double vol;
    double price;
};

double Rounding(const _argument_t &args, bool onBoundary)
{
    const double units = args.euroAmer == 0 || args.time == 0.0 ? kClosedFormRoundings
                         : onBoundary                            ? kBoundaryRoundings
                                                                 : kRoundingsPerLevel * (std::max(args.steps, 3) + 4.0);
    return units * kEpsilon * (std::fabs(args.underlying) + std::fabs(args.strike) + std::fabs(args.targetPrice));
}

// The ends of the range of volatilities around `inside` whose prices pass
// `test`, by halving in the logarithm of the volatility toward
// kLeastVolatility and kLargestVolatility. A failed evaluation counts as not
// passing: the tree overflows at volatilities far beyond any price, and
// below some volatility its up-probability leaves 0 to 1 and its prices
// stop meaning anything, which the test rejects too.
template <typename Test>
void PassingRange(CPricer &pricer, double inside, Test test, double &lowest, double &highest)
{
    const int codeBefore = pricer.code;
    const auto passes = [&](double vol) {
        double price;
        return pricer.At(vol, price) && test(price);
    };
    const auto edge = [&](double pass, double fail) {
        if (passes(fail))
            return fail;
        for (int i = 0; i < kRangeHalvings && std::max(pass / fail, fail / pass) > 1.0 + 1e-9; ++i) {
            const double middle = std::sqrt(pass * fail);
            (passes(middle) ? pass : fail) = middle;
        }
        return pass;
    };
    lowest = edge(inside, kLeastVolatility);
    highest = edge(inside, kLargestVolatility);
    pricer.code = codeBefore;
}

void Fail(_volatility_digits_t &result, int code)
{
    result.outcome = kVolatilityFailed;
    result.volatility = 0.0;
    result.lower = 0.0;
    result.upper = 0.0;
    result.errorCode = code;
}

} // namespace

namespace {

int Solve(const _argument_t &args, int decimals, bool onBoundary, _volatility_digits_t &result)
{
    result = _volatility_digits_t{};
    _argument_t checked = args;
    checked.vol = kFirstLower;
    if (onBoundary)
        checked.steps = 1;
    const int invalid = ValidateArguments(checked, kKindBinomial);
    if (invalid != kErrorNone || decimals < 0 || decimals > kMaxDecimals) {
        Fail(result, invalid);
        return result.outcome;
    }
    if (args.time == 0.0) {
        Fail(result, kErrorImpliedVolAtExpiry);
        return result.outcome;
    }
    const double target = args.targetPrice;
    const double rounding = Rounding(args, onBoundary);
    const double cell = std::pow(10.0, -(decimals + 2));
    CPricer pricer(args, onBoundary);
    const auto finish = [&](int outcome) {
        result.evaluations = pricer.evaluations;
        if (outcome == kVolatilityFailed)
            Fail(result, pricer.code);
        else
            result.outcome = outcome;
        return result.outcome;
    };

    // A bracket: the price at `low` at most the target, at `high` at least.
    Point low{kFirstLower, 0.0};
    Point high{kFirstUpper, 0.0};
    if (!pricer.At(low.vol, low.price) || !pricer.At(high.vol, high.price))
        return finish(kVolatilityFailed);
    while (low.price > target) {
        if (low.vol <= kLeastVolatility) {
            pricer.code = kErrorPriceBelowBound;
            return finish(kVolatilityFailed);
        }
        high = low;
        low.vol = std::max(low.vol / (kWidening * kWidening), kLeastVolatility);
        if (!pricer.At(low.vol, low.price))
            return finish(kVolatilityFailed);
    }
    while (high.price < target) {
        if (high.vol >= kLargestVolatility) {
            pricer.code = kErrorPriceAboveBound;
            return finish(kVolatilityFailed);
        }
        low = high;
        high.vol = std::min(high.vol * kWidening, kLargestVolatility);
        if (!pricer.At(high.vol, high.price))
            return finish(kVolatilityFailed);
    }

    // Narrow it to a quarter of a cell.
    for (int step = 0; step < kMaxNarrowings && high.vol - low.vol > 0.25 * cell; ++step) {
        double vol = 0.5 * (low.vol + high.vol);
        const double rise = high.price - low.price;
        if (step % 2 == 0 && rise > 0.0)
            vol = low.vol + (target - low.price) / rise * (high.vol - low.vol);
        // A false-position step onto an end would not narrow anything.
        const double margin = 1e-3 * (high.vol - low.vol);
        vol = std::min(std::max(vol, low.vol + margin), high.vol - margin);
        double price;
        if (!pricer.At(vol, price))
            return finish(kVolatilityFailed);
        (price <= target ? low : high) = Point{vol, price};
    }

    // The cell of the last digit, tested at its ends.
    const double middle = 0.5 * (low.vol + high.vol);
    double shown = std::round(middle / cell) * cell;
    Point lower{};
    Point upper{};
    bool bracketed = false;
    for (int move = 0; move < kMaxCellMoves && !bracketed; ++move) {
        lower.vol = std::max(shown - 0.5 * cell, kLeastVolatility);
        upper.vol = shown + 0.5 * cell;
        if (!pricer.At(lower.vol, lower.price) || !pricer.At(upper.vol, upper.price))
            return finish(kVolatilityFailed);
        if (upper.price - lower.price <= rounding)
            break;  // flat: no digit can be known here
        if (lower.price > target)
            shown -= cell;
        else if (upper.price < target)
            shown += cell;
        else
            bracketed = true;
    }
    // A target within rounding of the price at a cell's end may be met just
    // as well across it, and a price that stays within rounding of it over a
    // range means any volatility there: only a range of such volatilities
    // no wider than the cell leaves the digit known.
    const bool nearEnd = lower.price >= target - rounding || upper.price <= target + rounding;
    if (bracketed && !nearEnd) {
        result.volatility = shown;
        result.lower = lower.vol;
        result.upper = upper.vol;
        return finish(kVolatilityFound);
    }

    double from;
    double to;
    PassingRange(
        pricer, middle, [&](double price) { return std::fabs(price - target) <= rounding; }, from, to);
    if (bracketed && to - from <= cell) {
        result.volatility = shown;
        result.lower = lower.vol;
        result.upper = upper.vol;
        return finish(kVolatilityFound);
    }
    result.lower = from;
    result.upper = to;
    return finish(kVolatilityUndetermined);
}

} // namespace

int SolveVolatilityToDigits(const _argument_t &args, int decimals, _volatility_digits_t &result)
{
    return Solve(args, decimals, false, result);
}

int SolveVolatilityOnBoundary(const _argument_t &args, int decimals, _volatility_digits_t &result)
{
    return Solve(args, decimals, args.euroAmer != 0, result);
}
