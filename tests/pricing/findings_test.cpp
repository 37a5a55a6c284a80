// Faults that the fuzzer and the extreme-input runs of the window found in the
// engine, kept as regular cases once mended.
#include "argumentprinter.h"
#include "binomialcrr.h"
#include "testoptions.h"

#include <gtest/gtest.h>

namespace {

struct OverflowCase {
    const char *what;
    _argument_t args;
};

_argument_t AmericanOption(int callPut, double underlying, double vol)
{
    _argument_t a = StartOption(callPut, kAmerican);
    a.underlying = underlying;
    a.vol = vol;
    return a;
}

// The window accepts volatilities up to 1000000 % and underlying prices up to
// 1000000; both overflows below came back as NaN prices and Greeks with code 0.
const OverflowCase kOverflowCases[] = {
    {"u = exp(vol * sqrt(dt)) itself overflows (the window's largest volatility)", AmericanOption(kPut, 100.0, 10000.0)},
    {"u = exp(vol * sqrt(dt)) itself overflows, call", AmericanOption(kCall, 100.0, 10000.0)},
    {"u^22 is finite but S * u^22 is not", AmericanOption(kCall, 1000000.0, 350.0)},
};

TEST(Findings, ExpiryLevelOverflowWithoutErrorIndicatorReports107)
{
    for (const OverflowCase &c : kOverflowCases) {
        _greeks_t tree;
        EXPECT_EQ(CBinomialCRR().Calculate(c.args, tree), kErrorVol) << c.what << ' ' << c.args;

        _greeks_t controlled;
        EXPECT_EQ(CBinomialCRR().CalculateControlVariate(c.args, controlled), kErrorVol) << c.what << ' ' << c.args;

        _greeks_t evaluated;
        CBinomialCRR().Evaluate(c.args, evaluated);
        EXPECT_EQ(evaluated.errorCode, kErrorVol) << c.what << ' ' << c.args;
    }
}

}  // namespace
