#include "plainbinomialcrr.h"
#include "blackscholes.h"
#include "impliedvolatility.h"
#include "units.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <limits>
#include <memory>
#include <new>

namespace {

// Fewer steps would leave no level two steps after today for theta.
constexpr int kMinSteps = 3;
// The tree has two levels more than steps: level 2 is today and the root,
// level 0, lies two steps earlier.
constexpr int kExtraLevels = 2;
constexpr int kTodayLevel = 2;
constexpr int kTwoStepsAfterTodayLevel = 4;

// Node storage is refused above 1 GiB per array (about 134 million steps).
// Such a tree would need some 10^16 node updates and could never finish, and
// refusing it here keeps an overcommitted allocation from being granted now
// and failing later, page by page, outside any error path.
constexpr std::size_t kMaxNodeStorageBytes = std::size_t{1} << 30;
constexpr std::size_t kMaxNodes = kMaxNodeStorageBytes / sizeof(double);

// Bumps that shrink with the step count: the volatility's by the cube root
// of the steps, the rate's by their square root, from these sizes at one
// step. The steps count in bands from a power of two to the next, at the
// band's geometric middle, so that a tree and the tree with one step more
// mostly bump alike.
constexpr double kVolBumpAtOneStep = 0.3;   // share of the volatility
constexpr double kRateBumpAtOneStep = 0.06; // absolute
// Below a rate of the bump's size the bump is the rate itself, but at least
// this (unless the bump was smaller anyway), and the lower end does not go
// below zero.
constexpr double kLeastRateBump = 1e-4;

// The fields that averaging and the control variate combine one by one.
constexpr double _greeks_t::*kCombinedFields[] = {
    &_greeks_t::price, &_greeks_t::delta, &_greeks_t::gamma,
    &_greeks_t::theta, &_greeks_t::rho, &_greeks_t::vega,
};

int FirstFailure(int first, int second)
{
    return first != kErrorNone ? first : second;
}

// steps + 1 without overflow; at the largest count the tree refuses the
// storage anyway.
std::int32_t OneMoreStep(std::int32_t steps)
{
    return steps < std::numeric_limits<std::int32_t>::max() ? steps + 1 : steps;
}

std::unique_ptr<double[]> AllocateNodes(std::size_t count)
{
    if (count > kMaxNodes)
        return nullptr;
    return std::unique_ptr<double[]>(new (std::nothrow) double[count]);
}

// u^j for an integer j; a negative power is formed as 1/u^-j.
double IntegerPower(double u, int j)
{
    return j >= 0 ? std::pow(u, j) : 1.0 / std::pow(u, -j);
}

double ExercisePayoff(double sign, double nodePrice, double strike)
{
    return sign * (nodePrice - strike);
}

double PriceAt(const _argument_t &args, const CModel &model)
{
    _greeks_t scratch;
    model.Evaluate(args, scratch);
    return scratch.price;
}

// The middle of the band of step counts that `steps` lies in: for 2^k to
// 2^(k+1) - 1 steps, 2^(k + 1/2).
double BandMiddle(int steps)
{
    int exponent = 0;
    std::frexp(static_cast<double>(std::max(steps, kMinSteps)), &exponent);
    return std::exp2(exponent - 0.5);
}

// Rho per unit of rate by central difference of full evaluations; `args`
// comes back unchanged. Below a zero rate validation would fail, so the
// lower end stops there.
double RateSensitivity(_argument_t &args, const CModel &model)
{
    const double rate = args.rate;
    double bump = kRateBumpAtOneStep / std::sqrt(BandMiddle(args.steps));
    if (rate < bump)
        bump = std::max(rate, std::min(bump, kLeastRateBump));
    const double lowerRate = rate - bump > 0.0 ? rate - bump : 0.0;
    const double upperRate = rate + bump;
    const double width = upperRate - lowerRate;
    args.rate = lowerRate;
    const double lower = PriceAt(args, model);
    args.rate = upperRate;
    const double upper = PriceAt(args, model);
    args.rate = rate;
    return (upper - lower) / width;
}

// Vega per unit of volatility by central difference; `args` comes back
// unchanged.
double VolSensitivity(_argument_t &args, const CModel &model)
{
    const double vol = args.vol;
    const double bump = vol * kVolBumpAtOneStep / std::cbrt(BandMiddle(args.steps));
    args.vol = vol - bump;
    const double lower = PriceAt(args, model);
    args.vol = vol + bump;
    const double upper = PriceAt(args, model);
    args.vol = vol;
    return (upper - lower) / (2.0 * bump);
}

// One tree plus rho and vega by bump-and-reprice, scaled to per day and per
// percentage point.
int BumpGreeks(const _argument_t &args, _greeks_t &result, const CModel &model)
{
    // Evaluations started from here must not bump again.
    _argument_t bumped = args;
    bumped.skipRhoVega = 1;
    model.Calculate(bumped, result);

    if (args.skipRhoVega != 0) {
        result.rho = 0.0;
        result.vega = 0.0;
    } else {
        result.rho = RateSensitivity(bumped, model);
        result.vega = VolSensitivity(bumped, model);
    }
    result.theta /= kDaysPerYear;
    result.rho /= kPercent;
    result.vega /= kPercent;
    return kErrorNone;
}

} // namespace

void CPlainBinomialCRR::Evaluate(const _argument_t &args, _greeks_t &result) const
{
    ClearGreeks(result);
    const int code = ValidateArguments(args, kKindBinomial);
    if (code != kErrorNone) {
        result.errorCode = code;
        return;
    }
    CalculateControlVariate(args, result);
}

// The tree starts two steps before today, so that today's three nodes give
// delta and gamma and the middle nodes two steps before and after today give
// theta, all from one backward pass.
int CPlainBinomialCRR::Calculate(const _argument_t &args, _greeks_t &result) const
{
    const int n = std::max(args.steps, kMinSteps);
    const double s = args.underlying;
    const double strike = args.strike;

    const double dt = args.time / n;
    const double disc = std::exp(-args.rate * dt);
    const double u = std::exp(args.vol * std::sqrt(dt));
    const double d = 1.0 / u;
    const double growth = std::exp((args.rate - args.divRate) * dt);
    const double p = (growth - d) / (u - d);
    const double sign = args.callPut == 0 ? 1.0 : -1.0;
    const bool american = args.euroAmer == 1;

    // Counted in size_t so that the largest step count cannot overflow; once
    // storage is granted n is below the cap and the int indices below are safe.
    const std::size_t nodeCount = static_cast<std::size_t>(n) + kExtraLevels + 1;
    const std::unique_ptr<double[]> price = AllocateNodes(nodeCount);
    const std::unique_ptr<double[]> value = AllocateNodes(nodeCount);
    if (!price || !value) {
        result.errorCode = kErrorNoMemory;
        return kErrorNoMemory;
    }

    const int expiryLevel = n + kExtraLevels;
    errno = 0;
    for (int k = 0; k <= expiryLevel; ++k) {
        price[k] = s * IntegerPower(u, expiryLevel - 2 * k);
        const double payoff = ExercisePayoff(sign, price[k], strike);
        value[k] = payoff > 0.0 ? payoff : 0.0;
    }
    // pow reports an overflowing power only through the error indicator. Two
    // overflows leave it clear: u itself infinite (exp overflowed before the
    // indicator was cleared, and pow of infinity is exact) and S times a finite
    // power beyond the largest double. Both make the highest node infinite,
    // and the tree would carry NaN into every Greek with code 0.
    if (errno != 0 || std::isinf(price[0])) {
        result.errorCode = kErrorVol;
        return kErrorVol;
    }

    double valueTwoStepsAfter = 0.0;
    double valueUp = 0.0;
    double valueMiddle = 0.0;
    double valueDown = 0.0;
    double priceUp = 0.0;
    double priceDown = 0.0;
    // In place: k rises within a level, so value[k + 1] still belongs to the
    // level above when value[k] is formed.
    for (int level = expiryLevel - 1; level >= 0; --level) {
        for (int k = 0; k <= level; ++k) {
            price[k] = price[k] / u;
            value[k] = disc * (p * value[k] + (1.0 - p) * value[k + 1]);
            if (american) {
                const double exercise = ExercisePayoff(sign, price[k], strike);
                if (exercise >= value[k])
                    value[k] = exercise;
            }
        }
        if (level == kTwoStepsAfterTodayLevel) {
            valueTwoStepsAfter = value[2];
        } else if (level == kTodayLevel) {
            valueUp = value[0];
            valueMiddle = value[1];
            valueDown = value[2];
            priceUp = price[0];
            priceDown = price[2];
        }
    }
    const double valueTwoStepsBefore = value[0];

    result.price = valueMiddle;
    result.delta = (valueUp - valueDown) / (priceUp - priceDown);
    result.gamma = ((valueUp - valueMiddle) / (priceUp - s) - (valueMiddle - valueDown) / (s - priceDown))
                   / (s * (u - d));
    result.theta = (valueTwoStepsAfter - valueTwoStepsBefore) / (4.0 * dt);
    result.errorCode = kErrorNone;
    return kErrorNone;
}

int CPlainBinomialCRR::ImpliedVolatility(const _argument_t &args, _greeks_t &result) const
{
    ClearGreeks(result);
    const CPlainBinomialCRR model;
    return SolveImpliedVolatility(args, result, model);
}

// Averaging a tree with one more step damps the odd-even swing of binomial
// values.
void CPlainBinomialCRR::CalculateAveraged(const _argument_t &args, _greeks_t &result) const
{
    const CPlainBinomialCRR model;
    _greeks_t first;
    BumpGreeks(args, first, model);
    _argument_t longer = args;
    longer.steps = OneMoreStep(args.steps);
    _greeks_t second;
    BumpGreeks(longer, second, model);

    for (const auto field : kCombinedFields)
        result.*field = (first.*field + second.*field) * 0.5;
    result.errorCode = FirstFailure(first.errorCode, second.errorCode);
}

// An American value is corrected by the error that the same trees make on
// the European option, whose exact value the closed form knows.
int CPlainBinomialCRR::CalculateControlVariate(const _argument_t &args, _greeks_t &result) const
{
    const CBlackScholes closedForm;
    // At expiry an American option is worth its exercise value, which the
    // closed form gives; the tree would divide by a zero step.
    if (args.euroAmer == 0 || args.time == 0.0) {
        closedForm.Evaluate(args, result);
        return result.errorCode;
    }

    const CPlainBinomialCRR model;
    _greeks_t american;
    model.CalculateAveraged(args, american);
    _argument_t europeanArgs = args;
    europeanArgs.euroAmer = 0;
    _greeks_t european;
    model.CalculateAveraged(europeanArgs, european);
    _greeks_t exact;
    closedForm.Evaluate(europeanArgs, exact);

    for (const auto field : kCombinedFields)
        result.*field = (american.*field - european.*field) + exact.*field;
    result.errorCode = FirstFailure(american.errorCode, european.errorCode);
    return result.errorCode;
}
