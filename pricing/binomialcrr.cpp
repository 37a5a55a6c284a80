#include "binomialcrr.h"
#include "blackscholes.h"
#include "impliedvolatility.h"
#include "nodestorage.h"
#include "treekernel.h"
#include "treememo.h"
#include "units.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <limits>

namespace {

// Fewer steps would leave no level two steps after today for theta.
constexpr int kMinSteps = 3;
// The tree has two levels more than steps: level 2 is today and the root,
// level 0, lies two steps earlier.
constexpr int kExtraLevels = 2;
constexpr int kTodayLevel = 2;
constexpr int kTwoStepsAfterTodayLevel = 4;

// The arrays of one tree in its node storage.
constexpr int kValuesArray = 0;
constexpr int kPowersArray = 1;
constexpr int kEvenExerciseArray = 2;
constexpr int kOddExerciseArray = 3;
// Powers of u are formed in blocks of this many from two calls of pow.
constexpr int kPowerBlock = 16;
// Below this spacing of neighbouring node prices (u - 1) the tree forms
// every node, the worthless ones included.
constexpr double kMinLiveRangeSpacing = 1e-12;

// Bumps relative to the parameter itself.
constexpr double kRateBumpShare = 0.01;
constexpr double kVolBumpShare = 0.2;
// At a zero rate the relative bump vanishes; rho then comes from a one-sided
// difference with this absolute step.
constexpr double kZeroRateStep = 0.0001;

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

// u^0 to u^expiryLevel into powers. Every sixteenth power comes from pow,
// the ones between from it times u^1 to u^15, formed by repeated
// multiplication: each entry is within a few roundings of pow's own, and a
// table of a thousand costs some sixty calls of pow instead of a thousand.
// The highest power comes from pow directly: pow reports an overflow only
// through the error indicator, and every lower power is finite when it is.
// No power above u^expiryLevel is formed: it might overflow where the
// tree's own powers do not.
void FillPowers(double u, int expiryLevel, double *powers)
{
    double low[kPowerBlock];
    low[0] = 1.0;
    for (int r = 1; r < std::min(kPowerBlock, expiryLevel); ++r)
        low[r] = low[r - 1] * u;
    for (int block = 0; block * kPowerBlock < expiryLevel; ++block) {
        const double high = block == 0 ? 1.0 : std::pow(u, block * kPowerBlock);
        const int end = std::min(kPowerBlock, expiryLevel - block * kPowerBlock);
        for (int r = 0; r < end; ++r)
            powers[block * kPowerBlock + r] = high * low[r];
    }
    powers[expiryLevel] = std::pow(u, expiryLevel);
}

// sign*(S*u^j - X) for the nodes j = top, top - 2, ..., -top of one level
// parity, highest price first; a negative power is formed as 1/u^-j. Two
// loops, one per sign of j, so that each vectorises.
void FillExercise(const CTreeMemo::Key &key, const double *powers, int top, double *exercise)
{
    const double sign = key.callPut == 0 ? 1.0 : -1.0;
    const double s = key.underlying;
    const double strike = key.strike;
    const int nonNegative = top / 2 + 1;  // j = top down to top % 2
    for (int i = 0; i < nonNegative; ++i)
        exercise[i] = sign * (s * powers[top - 2 * i] - strike);
    for (int i = nonNegative; i <= top; ++i)
        exercise[i] = sign * (s * (1.0 / powers[2 * i - top]) - strike);
}

CTreeMemo::Key TreeKey(const _argument_t &args)
{
    CTreeMemo::Key key;
    key.underlying = args.underlying;
    key.strike = args.strike;
    key.time = args.time;
    key.rate = args.rate;
    key.divRate = args.divRate;
    key.vol = args.vol;
    key.callPut = args.callPut == 0 ? 0 : 1;
    key.euroAmer = args.euroAmer == 1 ? 1 : 0;
    key.steps = std::max(args.steps, kMinSteps);
    return key;
}

struct TreeGeometry {
    double dt;
    double disc;
    double u;
    double d;
    double p;
};

TreeGeometry Geometry(const CTreeMemo::Key &key)
{
    TreeGeometry geometry;
    geometry.dt = key.time / key.steps;
    geometry.disc = std::exp(-key.rate * geometry.dt);
    geometry.u = std::exp(key.vol * std::sqrt(geometry.dt));
    geometry.d = 1.0 / geometry.u;
    const double growth = std::exp((key.rate - key.divRate) * geometry.dt);
    geometry.p = (growth - geometry.d) / (geometry.u - geometry.d);
    return geometry;
}

// The values and node prices that the Greeks are read from.
struct TreeReadings {
    double valueUp;            // today, one node up (price S*u^2)
    double valueMiddle;        // today, price S
    double valueDown;          // today, one node down (price S*u^-2)
    double priceUp;
    double priceDown;
    double valueTwoStepsAfter;
    double valueTwoStepsBefore;
};

void SetGreeks(const TreeGeometry &geometry, double s, const TreeReadings &r, CTreeMemo::Tree &tree)
{
    tree.price = r.valueMiddle;
    tree.delta = (r.valueUp - r.valueDown) / (r.priceUp - r.priceDown);
    tree.gamma = ((r.valueUp - r.valueMiddle) / (r.priceUp - s) - (r.valueMiddle - r.valueDown) / (s - r.priceDown))
                 / (s * (geometry.u - geometry.d));
    tree.theta = (r.valueTwoStepsAfter - r.valueTwoStepsBefore) / (4.0 * geometry.dt);
}

// A tree whose up probability leaves [0, 1] (a volatility too small for the
// drift) mixes its nodes with weights of both signs, and its values are
// rounding noise amplified level by level; the same noise, digit for digit,
// comes only from the same operations in the same order. A tree whose u is
// infinite (an absurd volatility) has node prices that the plain division
// turns into not-a-numbers, which decide its early exercise. Such trees are
// built the plain way: node prices divided down level by level, each value
// formed as disc*(p*value[k] + (1 - p)*value[k + 1]).
CTreeMemo::Tree BuildUnstableTree(const CTreeMemo::Key &key, const TreeGeometry &geometry, double *price,
                                  double *value)
{
    const int n = key.steps;
    const double s = key.underlying;
    const double u = geometry.u;
    const double p = geometry.p;
    const double disc = geometry.disc;
    const double sign = key.callPut == 0 ? 1.0 : -1.0;
    const bool american = key.euroAmer == 1;
    CTreeMemo::Tree tree{0.0, 0.0, 0.0, 0.0, kErrorNone};

    const int expiryLevel = n + kExtraLevels;
    errno = 0;
    for (int k = 0; k <= expiryLevel; ++k) {
        const int j = expiryLevel - 2 * k;
        price[k] = s * (j >= 0 ? std::pow(u, j) : 1.0 / std::pow(u, -j));
        const double payoff = sign * (price[k] - key.strike);
        value[k] = payoff > 0.0 ? payoff : 0.0;
    }
    // An infinite highest node (u itself infinite, or S times a finite power
    // beyond the largest double) leaves the indicator clear but would carry
    // NaN into every Greek.
    if (errno != 0 || std::isinf(price[0])) {
        tree.code = kErrorVol;
        return tree;
    }

    double valueTwoStepsAfter = 0.0;
    double valueUp = 0.0;
    double valueMiddle = 0.0;
    double valueDown = 0.0;
    double priceUp = 0.0;
    double priceDown = 0.0;
    for (int level = expiryLevel - 1; level >= 0; --level) {
        for (int k = 0; k <= level; ++k) {
            price[k] = price[k] / u;
            value[k] = disc * (p * value[k] + (1.0 - p) * value[k + 1]);
            if (american) {
                const double exercise = sign * (price[k] - key.strike);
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
    SetGreeks(geometry, s, {valueUp, valueMiddle, valueDown, priceUp, priceDown, valueTwoStepsAfter, value[0]}, tree);
    return tree;
}

// The nodes with a value at expiry; every node counts as live unless the
// exercise values at adjacent levels are certain to keep their sign: the
// prices of neighbouring levels must differ (u - 1) by far more than the
// few roundings in each tabled price, and the discounted probabilities must
// be finite so that zeros stay zeros.
void SetLiveRange(const TreeGeometry &geometry, TreeRollBack &rollBack)
{
    const int expiryLevel = rollBack.expiryLevel;
    rollBack.firstLive = 0;
    rollBack.lastLive = expiryLevel;
    if (!(geometry.u - 1.0 > kMinLiveRangeSpacing) || !std::isfinite(rollBack.up) || !std::isfinite(rollBack.down))
        return;
    const double *values = rollBack.values;
    int first = 0;
    while (first <= expiryLevel && values[first] == 0.0)
        ++first;
    int last = expiryLevel;
    while (last >= first && values[last] == 0.0)
        --last;
    rollBack.firstLive = first > last ? 0 : first;
    rollBack.lastLive = last;
}

// The fast tree: node prices never formed level by level; exercise values
// read from the two parity tables; the vectorised backward induction.
CTreeMemo::Tree BuildStableTree(const CTreeMemo::Key &key, const TreeGeometry &geometry, const CNodeStorage &storage)
{
    const int expiryLevel = key.steps + kExtraLevels;
    const double s = key.underlying;
    double *values = storage.Array(kValuesArray);
    double *powers = storage.Array(kPowersArray);
    double *evenExercise = storage.Array(kEvenExerciseArray);
    double *oddExercise = storage.Array(kOddExerciseArray);
    CTreeMemo::Tree tree{0.0, 0.0, 0.0, 0.0, kErrorNone};

    errno = 0;
    FillPowers(geometry.u, expiryLevel, powers);
    if (errno != 0 || std::isinf(s * powers[expiryLevel])) {
        tree.code = kErrorVol;
        return tree;
    }
    FillExercise(key, powers, expiryLevel, evenExercise);
    for (int k = 0; k <= expiryLevel; ++k)
        values[k] = evenExercise[k] > 0.0 ? evenExercise[k] : 0.0;
    std::fill(values + expiryLevel + 1, values + expiryLevel + 1 + kTreePadding, 0.0);

    TreeRollBack rollBack;
    rollBack.values = values;
    rollBack.expiryLevel = expiryLevel;
    rollBack.up = geometry.disc * geometry.p;
    rollBack.down = geometry.disc * (1.0 - geometry.p);
    if (key.euroAmer == 1) {
        FillExercise(key, powers, expiryLevel - 1, oddExercise);
        std::fill(evenExercise + expiryLevel + 1, evenExercise + expiryLevel + 1 + kTreePadding, 0.0);
        std::fill(oddExercise + expiryLevel, oddExercise + expiryLevel + kTreePadding, 0.0);
        rollBack.exercise[0] = evenExercise;
        rollBack.exercise[1] = oddExercise;
    }

    SetLiveRange(geometry, rollBack);

    TreeReadings readings;
    RollBackLevels(rollBack, expiryLevel - 1, kTwoStepsAfterTodayLevel);
    readings.valueTwoStepsAfter = values[2];
    RollBackLevels(rollBack, kTwoStepsAfterTodayLevel - 1, kTodayLevel);
    readings.valueUp = values[0];
    readings.valueMiddle = values[1];
    readings.valueDown = values[2];
    RollBackLevels(rollBack, kTodayLevel - 1, 0);
    readings.valueTwoStepsBefore = values[0];
    readings.priceUp = s * powers[2];
    readings.priceDown = s * (1.0 / powers[2]);
    SetGreeks(geometry, s, readings, tree);
    return tree;
}

CTreeMemo::Tree BuildTree(const CTreeMemo::Key &key)
{
    const TreeGeometry geometry = Geometry(key);
    // Counted in size_t so that the largest step count cannot overflow; once
    // storage is granted the step count is below the cap and int indices are
    // safe.
    const CNodeStorage storage(static_cast<std::size_t>(key.steps) + kExtraLevels + 1 + kTreePadding);
    if (!storage.Obtained())
        return CTreeMemo::Tree{0.0, 0.0, 0.0, 0.0, kErrorNoMemory};
    if (geometry.p >= 0.0 && geometry.p <= 1.0 && std::isfinite(geometry.u))
        return BuildStableTree(key, geometry, storage);
    return BuildUnstableTree(key, geometry, storage.Array(kPowersArray), storage.Array(kValuesArray));
}

double PriceAt(const _argument_t &args, const CModel &model)
{
    _greeks_t scratch;
    model.Evaluate(args, scratch);
    return scratch.price;
}

// Rho per unit of rate by central difference of full evaluations; `args`
// comes back unchanged.
double RateSensitivity(_argument_t &args, const CModel &model)
{
    const double rate = args.rate;
    const double bump = kRateBumpShare * rate;
    double lowerRate = rate - bump;
    double upperRate = rate + bump;
    double width = 2.0 * bump;
    if (bump == 0.0) {
        lowerRate = rate;
        upperRate = rate + kZeroRateStep;
        width = kZeroRateStep;
    }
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
    const double bump = kVolBumpShare * vol;
    args.vol = vol - bump;
    const double lower = PriceAt(args, model);
    args.vol = vol + bump;
    const double upper = PriceAt(args, model);
    args.vol = vol;
    return (upper - lower) / (2.0 * bump);
}

} // namespace

void CBinomialCRR::Evaluate(const _argument_t &args, _greeks_t &result) const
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
int CBinomialCRR::Calculate(const _argument_t &args, _greeks_t &result) const
{
    const CTreeMemo::Key key = TreeKey(args);
    const CTreeMemo::Tree *built = CTreeMemo::Find(key);
    const CTreeMemo::Tree tree = built != nullptr ? *built : BuildTree(key);
    if (built == nullptr)
        CTreeMemo::Store(key, tree);

    result.errorCode = tree.code;
    if (tree.code == kErrorNone) {
        result.price = tree.price;
        result.delta = tree.delta;
        result.gamma = tree.gamma;
        result.theta = tree.theta;
    }
    return tree.code;
}

int CBinomialCRR::ImpliedVolatility(const _argument_t &args, _greeks_t &result) const
{
    ClearGreeks(result);
    const CBinomialCRR model;
    return SolveImpliedVolatility(args, result, model);
}

// Averaging a tree with one more step damps the odd-even swing of binomial
// values.
void CBinomialCRR::CalculateAveraged(const _argument_t &args, _greeks_t &result) const
{
    const CTreeMemo::Scope sharedTrees;
    const CBinomialCRR model;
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
int CBinomialCRR::CalculateControlVariate(const _argument_t &args, _greeks_t &result) const
{
    const CBlackScholes closedForm;
    // At expiry an American option is worth its exercise value, which the
    // closed form gives; the tree would divide by a zero step.
    if (args.euroAmer == 0 || args.time == 0.0) {
        closedForm.Evaluate(args, result);
        return result.errorCode;
    }

    const CTreeMemo::Scope sharedTrees;
    const CBinomialCRR model;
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
