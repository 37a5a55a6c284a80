// Feeds arbitrary bytes to the engine as an _argument_t plus a validation
// kind. Besides the sanitizers' own findings, every contract that callers rely
// on (codes in range, zeroed results after a rejected record, return values
// that match errorCode) aborts the run when broken, and so does any result of
// the fast binomial model that strays from the plain reference's: a
// different code, or a value outside the bounds of the accuracy test.
#include "accuracy.h"
#include "binomialcrr.h"
#include "blackscholes.h"
#include "boundarypricing.h"
#include "plainbinomialcrr.h"
#include "referencebounds.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// The tree is O(steps^2) and an American evaluation runs 36 of them, so the
// harness keeps step counts small enough for thousands of inputs a second;
// the engine's handling of huge counts is covered by regular tests.
constexpr std::int32_t kMaxFuzzSteps = 64;
// An American implied-volatility search may price 1002 times, four trees each.
constexpr std::int32_t kMaxAmericanSearchSteps = 8;
constexpr int kValidationKinds = 5;

// Takes the next sizeof(T) bytes as the raw representation of a T, so every
// bit pattern (NaN payloads, infinities, subnormals) can arrive; missing bytes
// read as zero.
template <typename T>
T Take(const std::uint8_t *&data, std::size_t &size)
{
    unsigned char bytes[sizeof(T)] = {};
    const std::size_t n = size < sizeof(T) ? size : sizeof(T);
    std::memcpy(bytes, data, n);
    data += n;
    size -= n;
    T value;
    std::memcpy(&value, bytes, sizeof(T));
    return value;
}

void Require(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

bool IsValidationCode(int code)
{
    return code == kErrorNone || (code >= kErrorCallPut && code <= kErrorSkipRhoVega) || code == kErrorKind;
}

bool AllFieldsZero(const _greeks_t &r)
{
    return r.price == 0.0 && r.delta == 0.0 && r.gamma == 0.0 && r.theta == 0.0 && r.rho == 0.0 && r.vega == 0.0 &&
           r.impVol == 0.0;
}

_argument_t Decode(const std::uint8_t *data, std::size_t size, std::int32_t &kind)
{
    _argument_t a;
    a.callPut = Take<std::int32_t>(data, size);
    a.euroAmer = Take<std::int32_t>(data, size);
    a.underlying = Take<double>(data, size);
    a.strike = Take<double>(data, size);
    a.time = Take<double>(data, size);
    a.rate = Take<double>(data, size);
    a.divRate = Take<double>(data, size);
    a.vol = Take<double>(data, size);
    a.steps = Take<std::int32_t>(data, size);
    a.auxStrike1 = Take<double>(data, size);
    a.auxStrike2 = Take<double>(data, size);
    a.auxTime1 = Take<double>(data, size);
    a.auxTime2 = Take<double>(data, size);
    a.targetPrice = Take<double>(data, size);
    a.tolerance = Take<double>(data, size);
    a.skipRhoVega = Take<std::int32_t>(data, size);
    kind = Take<std::int32_t>(data, size);
    return a;
}

void CheckValidation(const _argument_t &args, std::int32_t kind)
{
    const int code = ValidateArguments(args, kind);
    Require(IsValidationCode(code));
    Require((kind >= 0 && kind < kValidationKinds) == (code != kErrorKind));
}

void CheckEvaluate(const CModel &model, const _argument_t &args)
{
    _greeks_t result;
    result.price = 1.0;  // Evaluate must clear what the caller left here
    model.Evaluate(args, result);
    const int code = ValidateArguments(args, model.kind);
    if (code != kErrorNone) {
        Require(result.errorCode == code);
        Require(AllFieldsZero(result));
    }
}

void CheckImpliedVolatility(const CModel &model, const _argument_t &args)
{
    _greeks_t result;
    const int code = model.ImpliedVolatility(args, result);
    Require(code == kErrorNone || code == kErrorImpliedVol);
    Require(result.price == 0.0 && result.delta == 0.0 && result.gamma == 0.0 && result.theta == 0.0 &&
            result.rho == 0.0 && result.vega == 0.0);
    if (code == kErrorNone) {
        Require(result.errorCode == kErrorNone);
    } else {
        Require(result.impVol == 0.0 && result.errorCode != kErrorNone);
    }
}

void CheckTree(const CBinomialCRR &model, const _argument_t &args)
{
    _greeks_t result;
    const int code = model.Calculate(args, result);
    Require(code == kErrorNone || code == kErrorVol || code == kErrorNoMemory);

    model.CalculateAveraged(args, result);

    const int controlCode = model.CalculateControlVariate(args, result);
    Require(controlCode == result.errorCode);
}

// Whether x lies in [low, high].
bool Within(double x, double low, double high)
{
    return x >= low && x <= high;
}

// Inputs whose values the accuracy bounds speak for: the reach of the
// accuracy test's table (underlying 100; strikes 0 to 10000; 0.1 day to 50
// years; volatilities 0.01 % to 4000 %; rates to 30 %, dividends to 20 %)
// widened a hundredfold or so each way. Beyond it (subnormal prices, say,
// where today's node prices S*u^2 and S/u^2 round to the same number) both
// models are rounding noise and only their codes are compared.
bool InComparableRange(const _argument_t &a)
{
    return Within(a.underlying, 1e-2, 1e6) && (a.strike == 0.0 || Within(a.strike, 1e-4, 1e8))
           && (a.time == 0.0 || Within(a.time, 1e-6, 500.0)) && Within(a.rate, 0.0, 3.0) && Within(a.divRate, 0.0, 2.0)
           && Within(a.vol, 1e-6, 400.0);
}

// The fast model against the plain one on the same record: one tree, and
// the whole evaluation with its validation.
void CheckAgainstReference(const CBinomialCRR &fast, const _argument_t &args)
{
    const CPlainBinomialCRR plain;
    const bool comparable = InComparableRange(args);
    _greeks_t actual;
    _greeks_t expected;
    const int code = fast.Calculate(args, actual);
    Require(code == plain.Calculate(args, expected));
    Require(actual.errorCode == expected.errorCode);
    if (comparable && code == kErrorNone)
        Require(referencebounds::WithinBounds(args, actual, expected, true));

    fast.Evaluate(args, actual);
    plain.Evaluate(args, expected);
    Require(actual.errorCode == expected.errorCode);
    if (comparable && actual.errorCode == kErrorNone)
        Require(referencebounds::WithinBounds(args, actual, expected, false));
}

// Inputs where the tree at kMaxFuzzSteps steps and its estimate speak for
// the model's value well enough to hold the boundary engine to them.
bool InTreeRange(const _argument_t &a)
{
    const double moneyness = a.underlying / a.strike;
    return Within(moneyness, 0.25, 4.0) && Within(a.time, 1.0 / 365.0, 10.0) && Within(a.rate, 0.0, 0.3)
           && Within(a.divRate, 0.0, 0.3) && Within(a.vol, 0.02, 2.0);
}

// The exercise-boundary engine: its code as validation gives it (the steps
// aside), and on comparable inputs finite results, a price never below the
// exercise value, an estimate that is a number, and agreement with the
// tree within a few of the tree's estimates where the tree is good.
void CheckBoundary(const _argument_t &args)
{
    _argument_t checked = args;
    checked.steps = 1;
    const int expected = ValidateArguments(checked, kKindBinomial);
    _greeks_t result;
    _greeks_error_t error;
    const int code = CalculateOnBoundaryWithErrorEstimate(args, result, error);
    // An underlying price that is not a number passes the validation's
    // ordered comparisons; the pricer, which takes it apart from the record,
    // refuses it by name.
    const int refused = expected == kErrorNone && std::isnan(args.underlying) ? kErrorUnderlying : expected;
    Require(code == refused && result.errorCode == code);
    if (code != kErrorNone || !InComparableRange(args) || args.strike == 0.0)
        return;
    Require(std::isfinite(result.price) && std::isfinite(result.delta) && std::isfinite(result.gamma)
            && std::isfinite(result.theta));
    if (args.skipRhoVega == 0)
        Require(std::isfinite(result.rho) && std::isfinite(result.vega));
    Require(std::isfinite(error.price) && error.price >= 0.0);
    const double sign = args.callPut == 0 ? 1.0 : -1.0;
    const double exercise = args.euroAmer != 0 ? sign * (args.underlying - args.strike) : 0.0;
    Require(result.price >= exercise);
    if (args.euroAmer == 0 || args.time == 0.0 || !InTreeRange(args))
        return;
    _argument_t tree = args;
    tree.steps = kMaxFuzzSteps;
    tree.skipRhoVega = 1;
    _greeks_t treeResult;
    _greeks_error_t treeError;
    if (CalculateWithErrorEstimate(tree, treeResult, treeError) != kErrorNone)
        return;
    constexpr double kTreeEstimates = 4.0;
    const double allowed = kTreeEstimates * treeError.price + error.price + 1e-9 * (args.underlying + args.strike);
    Require(std::fabs(result.price - treeResult.price) <= allowed);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::int32_t kind = 0;
    _argument_t args = Decode(data, size, kind);
    CheckValidation(args, kind);

    args.steps %= kMaxFuzzSteps;

    const CBlackScholes blackScholes;
    const CBinomialCRR binomial;
    CheckEvaluate(blackScholes, args);
    CheckEvaluate(binomial, args);
    CheckTree(binomial, args);
    CheckAgainstReference(binomial, args);
    CheckImpliedVolatility(blackScholes, args);
    CheckBoundary(args);
    if (args.euroAmer == 0 || std::abs(args.steps) <= kMaxAmericanSearchSteps) {
        CheckImpliedVolatility(binomial, args);
    }
    return 0;
}
