#include "boundarypricing.h"
#include "blackscholes.h"
#include "model.h"
#include "putboundary.h"
#include "units.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The settings of the results and of the coarser evaluation their estimate
// is measured against ((l, m, n)/p; see putboundary.h), and the Newton
// steps of a bumped boundary started from the found one.
// Chosen on Ju's table and a generated one (to five years, volatilities to
// 120 %): the price's own integral needs the finer rule for long, volatile
// options whose boundary lies far below the strike.
constexpr BoundarySettings kFineSettings{12, 16, 12, 40};
constexpr BoundarySettings kCoarseSettings{10, 16, 10, 32};
constexpr int kBumpedSteps = 1;
// A boundary near a zero rate, solved from the start because the option at
// the record's rate has none: its fixed point converges slowest of all.
constexpr int kColdSweeps = 24;

// The rate's bump, and below it the bump near a zero rate, where the
// American value bends sharply in the rate: rho there is the one-sided
// slope over that bump.
constexpr double kRateBump = 1e-5;
constexpr double kSmallRateBump = 1e-5;
constexpr double kVolBumpShare = 1e-3;

// The estimate: the spread to the coarser setting times this, and never
// below rounding (of the price, a share of the magnitudes it is made of;
// of rho and vega, differences over small bumps, that share over the bump).
constexpr double kSafety = 4.0;
constexpr double kRoundingShare = 1e-11;
constexpr double kBumpedRounding = 1e-7;

constexpr double kNotANumber = std::numeric_limits<double>::quiet_NaN();

_greeks_error_t Unknown()
{
    return {kNotANumber, kNotANumber, kNotANumber, kNotANumber, kNotANumber, kNotANumber};
}

constexpr double kRootHalf = 0.70710678118654752440;
constexpr double kInverseRootTwoPi = 0.39894228040143267794;

double Normal(double x)
{
    return 0.5 * std::erfc(-x * kRootHalf);
}

double Density(double x)
{
    return kInverseRootTwoPi * std::exp(-0.5 * x * x);
}

// The put of strike 1 that an option is, for one set of (r, q, vol): a put
// keeps its rates, a call exchanges them.
struct Side {
    PutModel model;
    bool american = false;  // early exercise pays (EarlyExercisePays)
    CPutBoundary boundary;

    PutValue At(double spot) const
    {
        if (american)
            return boundary.At(spot);
        PutValue v;
        const double t = model.time;
        const double root = model.vol * std::sqrt(t);
        const double plus = (std::log(spot) + (model.rate - model.divRate) * t) / root + 0.5 * root;
        const double minus = plus - root;
        const double discountQ = std::exp(-model.divRate * t);
        v.value = std::exp(-model.rate * t) * Normal(-minus) - spot * discountQ * Normal(-plus);
        v.delta = -discountQ * Normal(-plus);
        v.gamma = discountQ * Density(plus) / (spot * root);
        return v;
    }
};

PutModel PutModelOf(const _argument_t &args, double rate, double vol)
{
    PutModel model;
    model.rate = args.callPut == 0 ? args.divRate : rate;
    model.divRate = args.callPut == 0 ? rate : args.divRate;
    model.vol = vol;
    model.time = args.time;
    return model;
}

// Whether early exercise of the put can pay anything the price shows. Its
// premium over the European put is at most X (1 - exp(-rT)), about X r T:
// below a rate times time of 1e-16 that is under the price's rounding, and a
// boundary solved at such a rate (a subnormal one, say) would only carry
// the rate's own rounding into the price.
bool EarlyExercisePays(const PutModel &model)
{
    constexpr double kLeastRateTime = 1e-16;
    return model.rate * model.time > kLeastRateTime;
}

void SolveSide(Side &side, const PutModel &model, const BoundarySettings &settings, const Side *start)
{
    side.model = model;
    side.american = EarlyExercisePays(model);
    if (!side.american)
        return;
    if (start == nullptr) {
        side.boundary.Solve(model, settings);
    } else if (start->american) {
        side.boundary.SolveFrom(model, start->boundary, kBumpedSteps);
    } else {
        BoundarySettings cold = settings;
        cold.sweeps = std::max(cold.sweeps, kColdSweeps);
        side.boundary.Solve(model, cold);
    }
}

// The bumped boundaries, and for a one-sided rho the boundary at the
// record's own rate made by the same Newton step from the found one: the
// found boundary stops converging where its moves are small for the price
// (near expiry), and a one-sided difference would divide what is left by
// the bump; the same step taken at all three rates leaves the difference
// smooth.
enum BumpIndex { kRateFirst, kRateSecond, kVolUp, kVolDown, kRateStepped, kBumps };

double RateBumpAt(double rate)
{
    return rate >= kRateBump ? kRateBump : kSmallRateBump;
}

bool OneSidedRate(double rate)
{
    return rate < RateBumpAt(rate);
}

// The option's value at one underlying price from a side: the put of strike
// 1 scaled back, with its first two derivatives in the underlying.
struct OptionValue {
    double value;
    double delta;
    double gamma;
    bool exercised;
    // Per unit of the rate and of the volatility, where the side's boundary
    // carries its slopes (BoundarySlope): 0 otherwise.
    double rho;
    double vega;
};

OptionValue ValueOf(const _argument_t &args, const Side &side, double s)
{
    OptionValue v{};
    if (args.callPut == 1) {
        if (args.strike == 0.0)
            return v;  // a put of strike 0 is worth nothing
        const PutValue put = side.At(s / args.strike);
        v.value = put.exercised ? args.strike - s : args.strike * put.value;
        v.delta = put.delta;
        v.gamma = put.gamma / args.strike;
        v.exercised = put.exercised;
        v.rho = args.strike * put.sensitivity[0];
        v.vega = args.strike * put.sensitivity[1];
        // Never below the payoff, formed as the payoff is (K(1 - S/K) may
        // round off K - S).
        v.value = std::max(v.value, args.strike - s);
    } else {
        const double y = args.strike / s;
        const PutValue put = side.At(y);
        v.value = put.exercised ? s - args.strike : s * put.value;
        v.delta = put.value - y * put.delta;
        v.gamma = y * y * put.gamma / s;
        v.exercised = put.exercised;
        v.rho = s * put.sensitivity[0];
        v.vega = s * put.sensitivity[1];
        v.value = std::max(v.value, s - args.strike);
    }
    return v;
}

} // namespace

struct CBoundaryPricer::Solved {
    Side base;
    Side bumped[kBumps];
    bool withRhoVega = false;
    // Rho and vega from the base boundary's own derivatives (its slopes
    // from the bumped boundaries), where it has one: one evaluation of the
    // price integral gives all results. Otherwise (early exercise never
    // pays at the record's rates) from the bumped prices.
    bool fromSlopes = false;
};

namespace {

void SolveAll(const _argument_t &args, const BoundarySettings &settings, CBoundaryPricer::Solved &solved)
{
    SolveSide(solved.base, PutModelOf(args, args.rate, args.vol), settings, nullptr);
    solved.withRhoVega = args.skipRhoVega == 0;
    if (!solved.withRhoVega)
        return;
    const double r = args.rate;
    const double h = RateBumpAt(r);
    const bool oneSided = OneSidedRate(r);
    const double rateFirst = r + h;
    const double rateSecond = oneSided ? r + 2.0 * h : r - h;
    const double volBump = kVolBumpShare * args.vol;
    const Side *start = &solved.base;
    SolveSide(solved.bumped[kRateFirst], PutModelOf(args, rateFirst, args.vol), settings, start);
    // A put at a zero rate has no boundary: the one at r + 2h starts from
    // the one at r + h.
    const Side *second = oneSided && !solved.base.american ? &solved.bumped[kRateFirst] : start;
    SolveSide(solved.bumped[kRateSecond], PutModelOf(args, rateSecond, args.vol), settings, second);
    SolveSide(solved.bumped[kVolUp], PutModelOf(args, r, args.vol + volBump), settings, start);
    SolveSide(solved.bumped[kVolDown], PutModelOf(args, r, args.vol - volBump), settings, start);
    if (!solved.base.american)
        return;
    for (int bump = kRateFirst; bump <= kVolDown; ++bump) {
        if (!solved.bumped[bump].american)
            return;
    }
    // The option's rate is the put's rate for a put and its dividend rate
    // for a call.
    BoundarySlope slopes[2];
    slopes[0].parameter = args.callPut == 1 ? PutParameter::Rate : PutParameter::DivRate;
    if (oneSided) {
        SolveSide(solved.bumped[kRateStepped], solved.base.model, settings, start);
        slopes[0].boundaries[0] = &solved.bumped[kRateStepped].boundary;
        slopes[0].boundaries[1] = &solved.bumped[kRateFirst].boundary;
        slopes[0].boundaries[2] = &solved.bumped[kRateSecond].boundary;
        slopes[0].weights[0] = -3.0 / (2.0 * h);
        slopes[0].weights[1] = 4.0 / (2.0 * h);
        slopes[0].weights[2] = -1.0 / (2.0 * h);
        slopes[0].count = 3;
    } else {
        slopes[0].boundaries[0] = &solved.bumped[kRateFirst].boundary;
        slopes[0].boundaries[1] = &solved.bumped[kRateSecond].boundary;
        slopes[0].weights[0] = 1.0 / (2.0 * h);
        slopes[0].weights[1] = -1.0 / (2.0 * h);
        slopes[0].count = 2;
    }
    slopes[1].parameter = PutParameter::Vol;
    slopes[1].boundaries[0] = &solved.bumped[kVolUp].boundary;
    slopes[1].boundaries[1] = &solved.bumped[kVolDown].boundary;
    slopes[1].weights[0] = 1.0 / (2.0 * volBump);
    slopes[1].weights[1] = -1.0 / (2.0 * volBump);
    slopes[1].count = 2;
    solved.base.boundary.PrepareSensitivities(slopes, 2);
    solved.fromSlopes = true;
}

// Every result at s from one set of boundaries, in the engine's units.
_greeks_t ResultsAt(const _argument_t &args, const CBoundaryPricer::Solved &solved, double s, OptionValue &base)
{
    _greeks_t result;
    base = ValueOf(args, solved.base, s);
    result.price = base.value;
    result.delta = base.delta;
    result.gamma = base.gamma;
    if (!base.exercised) {
        const double perYear = args.rate * base.value - (args.rate - args.divRate) * s * base.delta
                               - 0.5 * args.vol * args.vol * s * s * base.gamma;
        result.theta = perYear / kDaysPerYear;
    }
    if (solved.fromSlopes) {
        result.rho = base.rho / kPercent;
        result.vega = base.vega / kPercent;
    } else if (solved.withRhoVega) {
        const double first = ValueOf(args, solved.bumped[kRateFirst], s).value;
        const double second = ValueOf(args, solved.bumped[kRateSecond], s).value;
        const double h = RateBumpAt(args.rate);
        const double perUnit = OneSidedRate(args.rate) ? (-3.0 * base.value + 4.0 * first - second) / (2.0 * h)
                                                       : (first - second) / (2.0 * h);
        result.rho = perUnit / kPercent;
        const double up = ValueOf(args, solved.bumped[kVolUp], s).value;
        const double down = ValueOf(args, solved.bumped[kVolDown], s).value;
        result.vega = (up - down) / (2.0 * kVolBumpShare * args.vol) / kPercent;
    }
    return result;
}

} // namespace

CBoundaryPricer::CBoundaryPricer(const _argument_t &record, bool withErrorEstimate)
    : args(record), withEstimate(withErrorEstimate)
{
    args.steps = 1;
    code = ValidateArguments(args, kKindBinomial);
    if (code != kErrorNone)
        return;
    exact = args.euroAmer == 0 || args.time == 0.0;
    if (exact)
        return;
    auto solved = std::make_shared<Solved>();
    SolveAll(args, kFineSettings, *solved);
    fine = solved;
    if (withEstimate) {
        auto rough = std::make_shared<Solved>();
        SolveAll(args, kCoarseSettings, *rough);
        coarse = rough;
    }
}

double CBoundaryPricer::CriticalPrice() const
{
    if (fine == nullptr)
        return kNotANumber;
    const Side &side = fine->base;
    const double b = side.american ? side.boundary.Critical() : 0.0;
    return args.callPut == 1 ? args.strike * b : (b > 0.0 ? args.strike / b : std::numeric_limits<double>::infinity());
}

int CBoundaryPricer::Evaluate(double underlying, _greeks_t &result) const
{
    // Without the estimate's work.
    result = _greeks_t{};
    if (code != kErrorNone) {
        result.errorCode = code;
        return code;
    }
    if (!(underlying > 0.0)) {
        result.errorCode = kErrorUnderlying;
        return kErrorUnderlying;
    }
    _argument_t at = args;
    at.underlying = underlying;
    if (exact) {
        CBlackScholes().Calculate(at, result);
        if (args.skipRhoVega != 0)
            result.rho = result.vega = 0.0;
        return result.errorCode;
    }
    OptionValue base;
    result = ResultsAt(at, *fine, underlying, base);
    result.errorCode = kErrorNone;
    return kErrorNone;
}

int CBoundaryPricer::Evaluate(double underlying, _greeks_t &result, _greeks_error_t &error) const
{
    error = Unknown();
    const int evaluated = Evaluate(underlying, result);
    if (evaluated != kErrorNone)
        return evaluated;
    if (exact) {
        error = _greeks_error_t{};
        if (args.skipRhoVega != 0)
            error.rho = error.vega = kNotANumber;
        return evaluated;
    }
    if (!withEstimate)
        return evaluated;
    _argument_t at = args;
    at.underlying = underlying;
    OptionValue base;
    const _greeks_t rough = ResultsAt(at, *coarse, underlying, base);
    const double scale = underlying + args.strike + std::fabs(result.price);
    for (std::size_t i = 0; i < std::size(kGreekFields); ++i) {
        const double spread = std::fabs(result.*kGreekFields[i] - rough.*kGreekFields[i]);
        const double rounding = i == 0 ? kRoundingShare * scale : i < 4 ? kRoundingShare * scale / underlying : kBumpedRounding;
        error.*kGreekErrorFields[i] = kSafety * spread + rounding;
    }
    // Near B(T) the two settings may disagree on exercising: within the band
    // where they might, gamma may be off by its jump there,
    // 2(rK - qB)/(vol^2 B^2) for a put (a call alike), delta by that jump
    // times the band, the price by half of it times the band squared, and
    // theta by what the pricing equation makes of the gamma.
    const double fineCritical = CriticalPrice();
    const Side &roughSide = coarse->base;
    if (roughSide.american && std::isfinite(fineCritical)) {
        const double b = roughSide.boundary.Critical();
        const double roughCritical = args.callPut == 1 ? args.strike * b : args.strike / b;
        const double band = kSafety * std::fabs(fineCritical - roughCritical) + 1e-9 * underlying;
        const double distance = std::fabs(underlying - fineCritical);
        // A coarse boundary at 0 (a call's at infinity) says nothing of
        // where the fine one lies: the spread above stands alone.
        if (std::isfinite(roughCritical) && distance <= band) {
            const double r = args.callPut == 1 ? args.rate : args.divRate;
            const double q = args.callPut == 1 ? args.divRate : args.rate;
            const double jump = std::fabs(2.0 * (r * args.strike - q * fineCritical)
                                          / (args.vol * args.vol * fineCritical * fineCritical));
            const double reach = band - distance + band;
            error.price = std::max(error.price, 0.5 * jump * reach * reach);
            error.delta = std::max(error.delta, jump * reach);
            error.gamma = std::max(error.gamma, jump);
            error.theta = std::max(error.theta, 0.5 * args.vol * args.vol * underlying * underlying * jump / kDaysPerYear);
        }
    }
    // The price and its truth both lie between 0 and the larger of S and K.
    error.price = std::min(error.price, std::max(underlying, args.strike));
    if (args.skipRhoVega != 0)
        error.rho = error.vega = kNotANumber;
    return evaluated;
}

int CalculateOnBoundary(const _argument_t &args, _greeks_t &result)
{
    return CBoundaryPricer(args, false).Evaluate(args.underlying, result);
}

int CalculateOnBoundaryWithErrorEstimate(const _argument_t &args, _greeks_t &result, _greeks_error_t &error)
{
    return CBoundaryPricer(args, true).Evaluate(args.underlying, result, error);
}

int RhoVegaYardstick(const _argument_t &args, double &rho, double &vega)
{
    _argument_t record = args;
    record.steps = 1;
    record.skipRhoVega = 0;
    const int code = ValidateArguments(record, kKindBinomial);
    if (code != kErrorNone)
        return code;
    if (record.euroAmer == 0 || record.time == 0.0) {
        _greeks_t closed;
        CBlackScholes().Calculate(record, closed);
        rho = closed.rho;
        vega = closed.vega;
        return kErrorNone;
    }
    CBoundaryPricer::Solved solved;
    SolveAll(record, kCoarseSettings, solved);
    OptionValue base;
    const _greeks_t result = ResultsAt(record, solved, record.underlying, base);
    rho = result.rho;
    vega = result.vega;
    return kErrorNone;
}
