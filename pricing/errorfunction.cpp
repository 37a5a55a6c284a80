#include "errorfunction.h"

#include <cmath>
#include <cstdint>
#include <cstring>

using namespace erfcoefficients;

namespace {

// Interval limits on |x|. The two middle splits are tested on the high 32-bit
// word of |x|, as the classic algorithm does.
constexpr double kTinyLimit = 1e-10;
constexpr double kSmallLimit = 0.84375;
constexpr std::uint32_t kMiddleLimitHigh = 0x3FF40000;  // 1.25
constexpr std::uint32_t kTailSplitHigh = 0x4006DB6E;    // 1/0.35
constexpr double kSaturationLimit = 6.0;
// Below this high word the shortcut works on 8x so that efx*x does not lose
// bits to underflow.
constexpr std::uint32_t kSubnormalHigh = 0x00800000;
// The tail's exp(-x^2) is split as exp(-z^2 - 0.5625) * exp((z - x)(z + x) + R/S).
constexpr double kTailShift = 0.5625;

std::uint64_t Bits(double x)
{
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

std::uint32_t HighWord(double x)
{
    return static_cast<std::uint32_t>(Bits(x) >> 32);
}

double WithLowWordCleared(double x)
{
    const std::uint64_t bits = Bits(x) & 0xFFFFFFFF00000000ull;
    double result;
    std::memcpy(&result, &bits, sizeof result);
    return result;
}

// x + x*P(x^2)/Q(x^2), for |x| below 0.84375.
double SmallRange(double x)
{
    const double z = x * x;
    const double r = pp0 + z * (pp1 + z * (pp2 + z * (pp3 + z * pp4)));
    const double s = 1.0 + z * (qq1 + z * (qq2 + z * (qq3 + z * (qq4 + z * qq5))));
    return x + x * (r / s);
}

// erx + P(s)/Q(s) with s = |x| - 1, for |x| from 0.84375 to 1.25.
double MiddleRange(double absX)
{
    const double s = absX - 1.0;
    const double p = pa0 + s * (pa1 + s * (pa2 + s * (pa3 + s * (pa4 + s * (pa5 + s * pa6)))));
    const double q = 1.0 + s * (qa1 + s * (qa2 + s * (qa3 + s * (qa4 + s * (qa5 + s * qa6)))));
    return erx + p / q;
}

// erfc(|x|) for |x| from 1.25 to 6. Clearing the low word of z makes z*z
// exact, so the large part of the exponent carries no rounding error.
double TailComplement(double absX)
{
    const double s = 1.0 / (absX * absX);
    double r;
    double q;
    if (HighWord(absX) < kTailSplitHigh) {
        r = ra0 + s * (ra1 + s * (ra2 + s * (ra3 + s * (ra4 + s * (ra5 + s * (ra6 + s * ra7))))));
        q = 1.0 + s * (sa1 + s * (sa2 + s * (sa3 + s * (sa4 + s * (sa5 + s * (sa6 + s * (sa7 + s * sa8)))))));
    } else {
        r = rb0 + s * (rb1 + s * (rb2 + s * (rb3 + s * (rb4 + s * (rb5 + s * rb6)))));
        q = 1.0 + s * (sb1 + s * (sb2 + s * (sb3 + s * (sb4 + s * (sb5 + s * (sb6 + s * sb7))))));
    }
    const double z = WithLowWordCleared(absX);
    const double e = std::exp(-z * z - kTailShift) * std::exp((z - absX) * (z + absX) + r / q);
    return e / absX;
}

} // namespace

double ErrorFunction(double x)
{
    if (std::isnan(x))
        return x;
    const double absX = std::fabs(x);
    const double sign = std::signbit(x) ? -1.0 : 1.0;
    if (absX < kTinyLimit) {
        if (HighWord(absX) < kSubnormalHigh)
            return 0.125 * (8.0 * x + efx8 * x);
        return x + efx * x;
    }
    if (absX < kSmallLimit)
        return SmallRange(x);
    if (HighWord(absX) < kMiddleLimitHigh)
        return sign * MiddleRange(absX);
    if (absX > kSaturationLimit)
        return sign;
    return sign * (1.0 - TailComplement(absX));
}
