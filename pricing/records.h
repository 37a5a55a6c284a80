#ifndef VELMORA_PRICING_RECORDS_H
#define VELMORA_PRICING_RECORDS_H

#include <cstdint>

// The inputs of one evaluation, in years and fractions. A value-initialised
// record has every field zero; the auxiliary levels are never set by the
// application and stay so.
struct _argument_t {
    std::int32_t callPut = 0;      // 0 call, 1 put
    std::int32_t euroAmer = 0;     // 0 European, 1 American
    double underlying = 0.0;
    double strike = 0.0;
    double time = 0.0;             // years
    double rate = 0.0;             // fraction per year, continuously compounded
    double divRate = 0.0;          // continuous dividend yield
    double vol = 0.0;              // fraction per year
    std::int32_t steps = 0;        // binomial steps
    double auxStrike1 = 0.0;
    double auxStrike2 = 0.0;
    double auxTime1 = 0.0;
    double auxTime2 = 0.0;
    double targetPrice = 0.0;      // market price the implied volatility must reproduce
    double tolerance = 0.0;        // absolute price tolerance of that search
    std::int32_t skipRhoVega = 0;  // 1: the tree returns rho and vega as 0
};

// The results of one evaluation. Theta is per calendar day, rho and vega per
// percentage point; impVol stays a fraction.
struct _greeks_t {
    double price = 0.0;
    double delta = 0.0;
    double gamma = 0.0;
    double theta = 0.0;
    double rho = 0.0;
    double vega = 0.0;
    double impVol = 0.0;
    std::int32_t errorCode = 0;
};

// The six results, in the order above, for code that treats them alike
// (averaging, weighting, plotting).
inline constexpr double _greeks_t::*kGreekFields[] = {
    &_greeks_t::price, &_greeks_t::delta, &_greeks_t::gamma, &_greeks_t::theta, &_greeks_t::rho, &_greeks_t::vega,
};

// Error codes carried in _greeks_t::errorCode and as return values.
enum VelmoraErrorCode : std::int32_t {
    kErrorNone = 0,
    kErrorCallPut = 100,
    kErrorEuroAmer = 101,
    kErrorUnderlying = 102,
    kErrorStrike = 103,
    kErrorTime = 104,
    kErrorRate = 105,
    kErrorDivRate = 106,
    kErrorVol = 107,          // also the tree's overflow exit
    kErrorSteps = 108,
    kErrorSkipRhoVega = 109,  // also a portfolio total with a failed element
    kErrorKind = 120,
    kErrorImpliedVol = 150,
    // Why an implied volatility cannot be had (volatilitydigits.h): at
    // expiry the value is the payoff whatever the volatility; the target is
    // below the least price any volatility gives (for an American option at
    // least its exercise value, for a European one the discounted intrinsic
    // value); the target is above the most any volatility gives (the
    // underlying, or the discounted strike for a European put).
    kErrorImpliedVolAtExpiry = 151,
    kErrorPriceBelowBound = 152,
    kErrorPriceAboveBound = 153,
    kErrorNoMemory = 200,     // the tree found no node storage
};

#endif
