#ifndef VELMORA_PRICING_BOUNDARYPRICING_H
#define VELMORA_PRICING_BOUNDARYPRICING_H

#include "accuracy.h"
#include "records.h"

#include <memory>

// American options from their exercise boundary (the fixed-point method of
// boundary/putboundary.h), without a step count: prices within 3e-6 of
// QuantLib's high-precision engine on Ju's options and about 1e-7
// typically (within 1.2e-5 over a table of 415 options to five years, where
// that engine itself strays by several 1e-6), Greeks within 1e-4 or 0.1 %
// of their truth, and an estimate of each result's error.
// European options and options at expiry take the closed form, as the
// binomial model does. Plain C++.
//
// Cost on this machine (bench/accuracy_bench.cpp, Ju's table and the
// generated one): about 25 to 30 microseconds per option for price, delta,
// gamma and theta; 60 to 65 with rho and vega; 110 to 120 with the
// estimate besides (Auto).
//
// Results, units and codes as the binomial model's (_greeks_t: theta per
// calendar day, rho and vega per percentage point); args.steps is not read.
// Validation as CBinomialCRR::Evaluate's but for the step count: a
// negative rate or dividend, a volatility <= 0, a negative time or strike
// and so on give their codes. impVol is 0.
//
// How each result comes about, for an American option before expiry:
// - the boundary B is solved once per (r, q, vol, T), independent of S;
// - price, delta and gamma are the integral along B and its exact
//   derivatives in S with B held (delta -1 and gamma 0 at or below the
//   boundary, where the value is the payoff);
// - theta from the pricing equation, rV - (r - q)S delta - vol^2 S^2 gamma/2
//   per year over 365 (0 where the value is the payoff);
// - rho and vega from the price integral differentiated in the rate and the
//   volatility, B's own move taken from boundaries solved again at
//   r +- 1e-5 and vol times 1 +- 1e-3, each one Newton step from B; below
//   r = 1e-5, where the model ends, B's slope is one-sided of second
//   order: r, r + 1e-5, r + 2e-5 (the American value bends sharply in r at
//   r = 0, and rho there is that slope);
// - where early exercise never pays (a put at r = 0, a call at q = 0) the
//   price, delta, gamma and theta are the European ones and rho and vega
//   come from the prices on the bumped boundaries (the American value's
//   slope at the edge).
// The error estimate is the difference to the same results from a coarser
// setting of the method, doubled, with a floor of rounding; and where S
// lies so near B(T) that the two settings could disagree on exercising,
// gamma's estimate is its jump there. Measured against QuantLib's
// high-precision engine in tests/pricing/referenceaccuracy_test.cpp.

// One option's inputs solved once, priced at any number of underlying
// prices. Built from a record: every field but the underlying price (and
// the step count) is fixed; Evaluate takes the underlying. The boundary at
// the record's r, q and vol is solved in the constructor, and with rho and
// vega (args.skipRhoVega 0) the bumped ones too, and with the error
// estimate the coarser ones as well: construction costs what the
// boundaries cost (above), each Evaluate then about 0.5 microseconds for
// price, delta, gamma and theta, 1 with rho and vega (one pass of the price
// integral gives all six), twice that with the estimate.
//
// Once constructed, an object is immutable: any number of threads may call
// its const members at once. Copying is cheap (the boundaries are shared).
class CBoundaryPricer {
public:
    CBoundaryPricer(const _argument_t &args, bool withErrorEstimate);

    // 0, or the validation code of the record (the record's underlying price
    // is checked too; the one given to Evaluate must be > 0).
    int Code() const { return code; }
    // Whether results are exact closed forms: a European option or one at
    // expiry (its error estimate is then 0 throughout).
    bool Exact() const { return exact; }
    // B(T) in units of the underlying: a put is exercised at or below it, a
    // call at or above it. Not a number for an exact pricer.
    double CriticalPrice() const;

    // The results at underlying price `underlying` (> 0; anything else gives
    // kErrorUnderlying). Rho and vega are 0 when the record skipped them.
    // Returns and stores the code.
    int Evaluate(double underlying, _greeks_t &result) const;
    // The same and, for a pricer built with the estimate, each result's
    // estimated error (_greeks_error_t; rho's and vega's not a number when
    // skipped). Without the estimate, `error` is every field not a number.
    int Evaluate(double underlying, _greeks_t &result, _greeks_error_t &error) const;

    struct Solved;

private:
    _argument_t args;
    int code = 0;
    bool exact = false;
    bool withEstimate = false;
    std::shared_ptr<const Solved> fine;
    std::shared_ptr<const Solved> coarse;
};

// CBoundaryPricer(args, false).Evaluate(args.underlying, result).
int CalculateOnBoundary(const _argument_t &args, _greeks_t &result);
// With the error estimate.
int CalculateOnBoundaryWithErrorEstimate(const _argument_t &args, _greeks_t &result, _greeks_error_t &error);

// Rho and vega of the record (its skipRhoVega and steps not read) from the
// engine at the coarser setting of its estimate ((10, 16, 10)/32, within
// about 1e-5 of the truth per percentage point): the yardstick that the
// binomial model's error estimate holds its rho and vega to (accuracy.h).
// About 50 microseconds. 0 or the validation code.
int RhoVegaYardstick(const _argument_t &args, double &rho, double &vega);

#endif
