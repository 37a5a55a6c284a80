#include "blackscholes.h"
#include "errorfunction.h"
#include "impliedvolatility.h"
#include "units.h"

#include <cmath>

namespace {

// Two pi to ten decimals: the density at d1 uses this rounded figure.
constexpr double kTwoPi = 6.2831853072;

double NormalDistribution(double x)
{
    return 0.5 * (1.0 + ErrorFunction(x / std::sqrt(2.0)));
}

// At expiry the value is the payoff, which does not change with time,
// volatility or rate: theta, rho and vega are 0, and so is gamma (the
// payoff is straight on either side of the strike). Delta is the payoff's
// slope, and at the strike itself the mean of its two slopes, which is
// where the delta of an option an instant before expiry tends. Not a
// number only where an input is.
void ExpiryValue(const _argument_t &args, _greeks_t &result)
{
    const double sign = args.callPut == 0 ? 1.0 : -1.0;
    const double intrinsic = sign * (args.underlying - args.strike);
    if (intrinsic > 0.0) {
        result.price = intrinsic;
        result.delta = sign;
    } else if (intrinsic < 0.0) {
        result.price = 0.0;
        result.delta = 0.0;
    } else if (intrinsic == 0.0) {
        result.price = 0.0;
        result.delta = 0.5 * sign;
    } else {
        result.price = intrinsic;
        result.delta = intrinsic;
    }
    const double unchanged = std::isnan(intrinsic) ? intrinsic : 0.0;
    result.gamma = unchanged;
    result.theta = unchanged;
    result.rho = unchanged;
    result.vega = unchanged;
    result.errorCode = kErrorNone;
}

} // namespace

void CBlackScholes::Evaluate(const _argument_t &args, _greeks_t &result) const
{
    ClearGreeks(result);
    const int code = ValidateArguments(args, kKindBlackScholes);
    if (code != kErrorNone) {
        result.errorCode = code;
        return;
    }
    Calculate(args, result);
}

int CBlackScholes::Calculate(const _argument_t &args, _greeks_t &result) const
{
    const double s = args.underlying;
    const double x = args.strike;
    const double t = args.time;
    const double r = args.rate;
    const double q = args.divRate;
    const double sigma = args.vol;
    if (t == 0.0) {
        ExpiryValue(args, result);
        return kErrorNone;
    }

    const double dq = std::exp(-q * t);
    const double dr = std::exp(-r * t);
    const double sqrtT = std::sqrt(t);
    const double sT = sigma * sqrtT;

    const double d1 = (std::log(s / x) + t * (0.5 * sigma * sigma + (r - q))) / sT;
    const double d2 = d1 - sT;

    const double nd1 = NormalDistribution(d1);
    const double nd2 = NormalDistribution(d2);
    const double nMinusD1 = NormalDistribution(-d1);
    const double nMinusD2 = NormalDistribution(-d2);

    const double density = std::exp(-0.5 * d1 * d1) * (1.0 / std::sqrt(kTwoPi));
    const double decay = dq * sigma * s * density / (2.0 * sqrtT);

    double thetaPerYear;
    double rhoPerUnit;
    if (args.callPut == 0) {
        result.price = s * dq * nd1 - x * dr * nd2;
        result.delta = dq * nd1;
        thetaPerYear = q * s * dq * nd1 - decay - r * x * dr * nd2;
        rhoPerUnit = x * t * dr * nd2;
    } else {
        result.price = x * dr * nMinusD2 - s * dq * nMinusD1;
        result.delta = dq * (nd1 - 1.0);
        thetaPerYear = r * x * dr * nMinusD2 - decay - q * s * dq * nMinusD1;
        rhoPerUnit = -x * t * dr * nMinusD2;
    }
    result.gamma = density * dq / (s * sT);
    result.theta = thetaPerYear / kDaysPerYear;
    result.rho = rhoPerUnit / kPercent;
    result.vega = dq * density * s * sqrtT / kPercent;
    result.errorCode = kErrorNone;
    return kErrorNone;
}

int CBlackScholes::ImpliedVolatility(const _argument_t &args, _greeks_t &result) const
{
    ClearGreeks(result);
    const CBlackScholes model;
    return SolveImpliedVolatility(args, result, model);
}
