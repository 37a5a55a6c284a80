#include "errorfunction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <limits>

namespace {

std::uint64_t Bits(double x)
{
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

// Distance in units in the last place, counted across zero.
std::int64_t UlpDistance(double a, double b)
{
    const auto ordered = [](double x) {
        const std::int64_t bits = static_cast<std::int64_t>(Bits(x));
        return bits < 0 ? std::numeric_limits<std::int64_t>::min() - bits : bits;
    };
    return std::llabs(ordered(a) - ordered(b));
}

// 2/sqrt(pi): erf(x) = 2x/sqrt(pi) * (1 - x^2/3 + ...), so for |x| below
// about 1e-8 the correctly rounded erf is 2x/sqrt(pi) rounded.
constexpr long double kTwoOverSqrtPi = 1.12837916709551257389615890312154517L;

double TinySeries(double x)
{
    return static_cast<double>(kTwoOverSqrtPi * x);
}

// Where the tiny-argument shortcut of the library's erf starts (2^-28); from
// 1e-10 up to here ours takes the rational branch instead.
const double kLibraryTinyLimit = std::ldexp(1.0, -28);
constexpr double kTinyLimit = 1e-10;

struct Coefficient {
    const char *name;
    double value;
    std::uint32_t high;
    std::uint32_t low;
};

using namespace erfcoefficients;

// The published high and low words of each constant.
const Coefficient kCoefficients[] = {
    {"erx", erx, 0x3FEB0AC1, 0x60000000},
    {"efx", efx, 0x3FC06EBA, 0x8214DB69},
    {"efx8", efx8, 0x3FF06EBA, 0x8214DB69},
    {"pp0", pp0, 0x3FC06EBA, 0x8214DB68},
    {"pp1", pp1, 0xBFD4CD7D, 0x691CB913},
    {"pp2", pp2, 0xBF9D2A51, 0xDBD7194F},
    {"pp3", pp3, 0xBF77A291, 0x236668E4},
    {"pp4", pp4, 0xBEF8EAD6, 0x120016AC},
    {"qq1", qq1, 0x3FD97779, 0xCDDADC09},
    {"qq2", qq2, 0x3FB0A54C, 0x5536CEBA},
    {"qq3", qq3, 0x3F74D022, 0xC4D36B0F},
    {"qq4", qq4, 0x3F215DC9, 0x221C1A10},
    {"qq5", qq5, 0xBED09C43, 0x42A26120},
    {"pa0", pa0, 0xBF6359B8, 0xBEF77538},
    {"pa1", pa1, 0x3FDA8D00, 0xAD92B34D},
    {"pa2", pa2, 0xBFD7D240, 0xFBB8C3F1},
    {"pa3", pa3, 0x3FD45FCA, 0x805120E4},
    {"pa4", pa4, 0xBFBC6398, 0x3D3E28EC},
    {"pa5", pa5, 0x3FA22A36, 0x599795EB},
    {"pa6", pa6, 0xBF61BF38, 0x0A96073F},
    {"qa1", qa1, 0x3FBB3E66, 0x18EEE323},
    {"qa2", qa2, 0x3FE14AF0, 0x92EB6F33},
    {"qa3", qa3, 0x3FB2635C, 0xD99FE9A7},
    {"qa4", qa4, 0x3FC02660, 0xE763351F},
    {"qa5", qa5, 0x3F8BEDC2, 0x6B51DD1C},
    {"qa6", qa6, 0x3F888B54, 0x5735151D},
    {"ra0", ra0, 0xBF843412, 0x600D6435},
    {"ra1", ra1, 0xBFE63416, 0xE4BA7360},
    {"ra2", ra2, 0xC0251E04, 0x41B0E726},
    {"ra3", ra3, 0xC04F300A, 0xE4CBA38D},
    {"ra4", ra4, 0xC0644CB1, 0x84282266},
    {"ra5", ra5, 0xC067135C, 0xEBCCABB2},
    {"ra6", ra6, 0xC0545265, 0x57E4D2F2},
    {"ra7", ra7, 0xC023A0EF, 0xC69AC25C},
    {"sa1", sa1, 0x4033A6B9, 0xBD707687},
    {"sa2", sa2, 0x4061350C, 0x526AE721},
    {"sa3", sa3, 0x407B290D, 0xD58A1A71},
    {"sa4", sa4, 0x40842B19, 0x21EC2868},
    {"sa5", sa5, 0x407AD021, 0x57700314},
    {"sa6", sa6, 0x405B28A3, 0xEE48AE2C},
    {"sa7", sa7, 0x401A47EF, 0x8E484A93},
    {"sa8", sa8, 0xBFAEEFF2, 0xEE749A62},
    {"rb0", rb0, 0xBF843412, 0x39E86F4A},
    {"rb1", rb1, 0xBFE993BA, 0x70C285DE},
    {"rb2", rb2, 0xC031C209, 0x555F995A},
    {"rb3", rb3, 0xC064145D, 0x43C5ED98},
    {"rb4", rb4, 0xC083EC88, 0x1375F228},
    {"rb5", rb5, 0xC0900461, 0x6A2E5992},
    {"rb6", rb6, 0xC07E384E, 0x9BDC383F},
    {"sb1", sb1, 0x403E568B, 0x261D5190},
    {"sb2", sb2, 0x40745CAE, 0x221B9F0A},
    {"sb3", sb3, 0x409802EB, 0x189D5118},
    {"sb4", sb4, 0x40A8FFB7, 0x688C246A},
    {"sb5", sb5, 0x40A3F219, 0xCEDF3BE6},
    {"sb6", sb6, 0x407DA874, 0xE79FE763},
    {"sb7", sb7, 0xC03670E2, 0x42712D62},
};

TEST(ErrorFunction, EveryCoefficientHasItsPublishedBits)
{
    for (const Coefficient &c : kCoefficients) {
        const std::uint64_t expected = (static_cast<std::uint64_t>(c.high) << 32) | c.low;
        EXPECT_EQ(Bits(c.value), expected) << c.name;
    }
}

// Away from the tiny band where the thresholds differ, the library's erf runs
// the same algorithm and is a tight oracle.
TEST(ErrorFunction, AgreesWithLibraryErfOnDenseSweep)
{
    constexpr double kRange = 7.0;
    constexpr double kStep = 1.0 / 8192.0 + 1e-9;  // off the binary grid, so inner points vary in all bits
    constexpr std::int64_t kMaxUlps = 1;
    for (double x = -kRange; x <= kRange; x += kStep) {
        if (std::fabs(x) >= kTinyLimit && std::fabs(x) < kLibraryTinyLimit)
            continue;
        const std::int64_t distance = UlpDistance(ErrorFunction(x), std::erf(x));
        ASSERT_LE(distance, kMaxUlps) << "x = " << x;
    }
    // Small arguments on a logarithmic grid, both sides of the shortcut.
    for (double x = 1e-300; x < 1.0; x *= 1.001) {
        if (x >= kTinyLimit && x < kLibraryTinyLimit)
            continue;
        ASSERT_LE(UlpDistance(ErrorFunction(x), std::erf(x)), kMaxUlps) << "x = " << x;
        ASSERT_LE(UlpDistance(ErrorFunction(-x), std::erf(-x)), kMaxUlps) << "x = " << -x;
    }
}

TEST(ErrorFunction, IntervalEdgesAgreeWithLibraryErf)
{
    const double edges[] = {0.84375, 1.25, 1.0 / 0.35, 6.0};
    for (double edge : edges) {
        for (double x : {std::nextafter(edge, 0.0), edge, std::nextafter(edge, 10.0)}) {
            EXPECT_LE(UlpDistance(ErrorFunction(x), std::erf(x)), 1) << "x = " << x;
            EXPECT_EQ(ErrorFunction(-x), -ErrorFunction(x)) << "x = " << x;
        }
    }
}

// From 1e-10 to 2^-28 the rational branch replaces the library's shortcut;
// the series is the reference there.
TEST(ErrorFunction, TinyBandFollowsTheSeries)
{
    for (double x = kTinyLimit; x <= 1e-8; x *= 1.0001) {
        ASSERT_LE(UlpDistance(ErrorFunction(x), TinySeries(x)), 1) << "x = " << x;
        ASSERT_EQ(ErrorFunction(-x), -ErrorFunction(x)) << "x = " << x;
    }
}

TEST(ErrorFunction, EdgeArguments)
{
    constexpr double kInf = std::numeric_limits<double>::infinity();
    constexpr double kMin = std::numeric_limits<double>::min();
    constexpr double kDenormMin = std::numeric_limits<double>::denorm_min();

    struct Case {
        const char *what;
        double x;
        double expected;
    };
    // Columns: description, argument, exact expected result.
    const Case exact[] = {
        {"just below 1e-10: the shortcut x + efx*x", std::nextafter(kTinyLimit, 0.0),
         std::nextafter(kTinyLimit, 0.0) + efx * std::nextafter(kTinyLimit, 0.0)},
        {"exactly 6: the tail formula rounds to 1", 6.0, 1.0},
        {"just above 6", std::nextafter(6.0, 7.0), 1.0},
        {"-6", -6.0, -1.0},
        {"far above 6", 1e300, 1.0},
        {"largest double", std::numeric_limits<double>::max(), 1.0},
        {"lowest double", std::numeric_limits<double>::lowest(), -1.0},
        {"+infinity", kInf, 1.0},
        {"-infinity", -kInf, -1.0},
        {"+0", 0.0, 0.0},
        {"smallest subnormal", kDenormMin, kDenormMin},
    };
    for (const Case &c : exact)
        EXPECT_EQ(Bits(ErrorFunction(c.x)), Bits(c.expected)) << c.what;

    EXPECT_TRUE(std::signbit(ErrorFunction(-0.0))) << "-0 keeps its sign";
    EXPECT_TRUE(std::isnan(ErrorFunction(std::numeric_limits<double>::quiet_NaN())));
    EXPECT_TRUE(std::isnan(ErrorFunction(-std::numeric_limits<double>::quiet_NaN())));

    // Subnormal and barely normal arguments: the scaled shortcut keeps the
    // result at the series value instead of losing bits to underflow.
    for (double x : {kDenormMin * 7, 1e-310, kMin / 3, std::nextafter(kMin, 0.0), kMin, kMin * 100}) {
        EXPECT_LE(UlpDistance(ErrorFunction(x), TinySeries(x)), 1) << "x = " << x;
        EXPECT_EQ(ErrorFunction(-x), -ErrorFunction(x)) << "x = " << x;
    }
}

} // namespace
