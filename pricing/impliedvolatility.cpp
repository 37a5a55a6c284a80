#include "impliedvolatility.h"

#include <cmath>

namespace {

constexpr double kLowerStartVol = 0.1;
constexpr double kUpperStartVol = 1.0;
constexpr int kMaxTrials = 1000;

} // namespace

int SolveImpliedVolatility(const _argument_t &args, _greeks_t &result, const CModel &model)
{
    _argument_t trial = args;
    trial.skipRhoVega = 1;
    result.errorCode = kErrorNone;

    _greeks_t scratch;
    // Prices the trial record at `vol`; false (with the code stored) when the
    // model refuses it.
    const auto priceAt = [&](double vol, double &price) {
        trial.vol = vol;
        model.Evaluate(trial, scratch);
        if (scratch.errorCode != kErrorNone) {
            result.errorCode = scratch.errorCode;
            return false;
        }
        price = scratch.price;
        return true;
    };

    double lo = kLowerStartVol;
    double hi = kUpperStartVol;
    double priceLo;
    double priceHi;
    if (!priceAt(lo, priceLo) || !priceAt(hi, priceHi))
        return kErrorImpliedVol;

    // The newest trial always replaces one end, without checking that the
    // ends still bracket the target: the line may lead outside 0.1 to 1.0.
    for (int trialCount = 0; trialCount < kMaxTrials; ++trialCount) {
        const double vol = hi - (priceHi - args.targetPrice) / ((priceHi - priceLo) / (hi - lo));
        double price;
        if (!priceAt(vol, price))
            return kErrorImpliedVol;
        if (std::fabs(price - args.targetPrice) < args.tolerance) {
            result.impVol = vol;
            return kErrorNone;
        }
        if (price <= args.targetPrice) {
            lo = vol;
            priceLo = price;
        } else {
            hi = vol;
            priceHi = price;
        }
    }
    result.errorCode = kErrorImpliedVol;
    return kErrorImpliedVol;
}
