/*
 * Vector kernels for the boundary integrals and the premium sums, each compiled once per
 * instruction set that Highway targets and picked at run time. Each kernel walks the arrays of
 * QuadraturePoints one or more vectors at a time. For each point it forms two standardised
 * arguments, minus and plus: a shared term plus that point's drift, over sigmaZ. It adds weighted
 * normal distributions and densities into per-lane totals, which are summed across lanes at the
 * end. The boundary kernels rebuild a per-point h from Chebyshev coefficients and take sqrt(h)
 * minus the node's root as the shared term. The premium kernels use lnSpot plus the stored
 * per-point sqrtH.
 */
#include "boundarykernel.h"

#undef HWY_TARGET_INCLUDE
// Highway's foreach_target includes this file again once per enabled target, so the code between
// HWY_BEFORE_NAMESPACE and HWY_AFTER_NAMESPACE is compiled once in each target's namespace.
#define HWY_TARGET_INCLUDE "boundarykernel.cpp"
#include <hwy/foreach_target.h>  // must come before highway.h

#include <hwy/highway.h>
#include <hwy/contrib/math/math-inl.h>

#include "errorfunction.h"

// Applies the current target's compile attributes to everything up to HWY_AFTER_NAMESPACE.
HWY_BEFORE_NAMESPACE();
namespace velmora {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

using Tag = hn::ScalableTag<double>;
using Vector = hn::Vec<Tag>;

// 1/sqrt(2) and 1/sqrt(2 pi).
constexpr double kRootHalf = 0.70710678118654752440;
constexpr double kInverseRootTwoPi = 0.39894228040143267794;

// p0 + t (p1 + t (p2 + ...)), the coefficients chosen per lane between two
// sets by `first`.
template <int Count>
HWY_INLINE Vector Polynomial(Tag d, hn::Mask<Tag> first, Vector t, const double (&a)[Count], const double (&b)[Count])
{
    // Horner's scheme from the highest coefficient down: for Count 3 the sum goes a2, then a2 t +
    // a1, then (a2 t + a1) t + a0. Both sets must have the same length, so a shorter set is padded
    // at the top with zeros, which only add vanishing leading terms.
    Vector sum = hn::IfThenElse(first, hn::Set(d, a[Count - 1]), hn::Set(d, b[Count - 1]));
    for (int k = Count - 2; k >= 0; --k)
        sum = hn::MulAdd(sum, t, hn::IfThenElse(first, hn::Set(d, a[k]), hn::Set(d, b[k])));
    return sum;
}

// erfc(a) for a >= 0 from the rational approximations of the engine's
// erf (errorfunction.h), both pairs of pieces at once and the right one
// chosen per lane: absolute error near the last place of 1.
// e^x, and exactly 0 below kLeastExponent: values near the smallest
// normal double would make every product they enter crawl through the
// processor's subnormal path.
constexpr double kLeastExponent = -690.0;

HWY_INLINE Vector Exponential(Tag d, Vector x)
{
    const Vector least = hn::Set(d, kLeastExponent);
    // The Max keeps every lane's argument at or above the cutoff before the exponential, and the
    // Lt then sets lanes that were below it to exactly 0; at exactly -690 the exponential itself
    // is kept.
    const Vector value = hn::Exp(d, hn::Max(x, least));
    return hn::IfThenElse(hn::Lt(x, least), hn::Zero(d), value);
}

HWY_INLINE Vector SmallArgumentPart(Tag d, Vector a, hn::Mask<Tag> nearZero)
{
    using namespace erfcoefficients;
    const Vector one = hn::Set(d, 1.0);
    // Near zero (a below 0.84375) the series run in t = a^2; from there up to 1.25 they run in t =
    // a - 1.
    const Vector t = hn::IfThenElse(nearZero, hn::Mul(a, a), hn::Sub(a, one));
    // The coefficient sets are padded to seven entries with zeros so one Horner loop serves both
    // pieces.
    constexpr double kNearP[7] = {pp0, pp1, pp2, pp3, pp4, 0.0, 0.0};
    constexpr double kMiddleP[7] = {pa0, pa1, pa2, pa3, pa4, pa5, pa6};
    constexpr double kNearQ[7] = {1.0, qq1, qq2, qq3, qq4, qq5, 0.0};
    constexpr double kMiddleQ[7] = {1.0, qa1, qa2, qa3, qa4, qa5, qa6};
    const Vector ratio = hn::Div(Polynomial(d, nearZero, t, kNearP, kMiddleP), Polynomial(d, nearZero, t, kNearQ, kMiddleQ));
    // Near zero erf = a + a P/Q; otherwise erf = erx + P/Q, and the result is 1 - erf.
    const Vector erf = hn::IfThenElse(nearZero, hn::MulAdd(a, ratio, a), hn::Add(hn::Set(d, erx), ratio));
    return hn::Sub(one, erf);
}

HWY_INLINE Vector TailPart(Tag d, Vector a)
{
    using namespace erfcoefficients;
    // Lanes below 1.25 are raised to 1.25, so 1/far stays finite when ComplementaryErrorFunction
    // forms this part for a mixed vector and then discards it for those lanes.
    const Vector far = hn::Max(a, hn::Set(d, 1.25));
    const Vector inverse = hn::Div(hn::Set(d, 1.0), far);
    // The first tail piece covers 1.25 up to 1/0.35 (about 2.857), the last piece everything
    // beyond; both are rational in s = 1/a^2.
    const auto second = hn::Lt(far, hn::Set(d, 1.0 / 0.35));
    const Vector s = hn::Mul(inverse, inverse);
    constexpr double kSecondR[8] = {ra0, ra1, ra2, ra3, ra4, ra5, ra6, ra7};
    constexpr double kTailR[8] = {rb0, rb1, rb2, rb3, rb4, rb5, rb6, 0.0};
    constexpr double kSecondS[9] = {1.0, sa1, sa2, sa3, sa4, sa5, sa6, sa7, sa8};
    constexpr double kTailS[9] = {1.0, sb1, sb2, sb3, sb4, sb5, sb6, sb7, 0.0};
    const Vector ratio = hn::Div(Polynomial(d, second, s, kSecondR, kTailR), Polynomial(d, second, s, kSecondS, kTailS));
    // exponent = -a^2 - 0.5625 + R(s)/S(s), and erfc(a) = e^exponent / a.
    const Vector exponent = hn::Add(hn::NegMulAdd(far, far, hn::Set(d, -0.5625)), ratio);
    const Vector large = hn::Mul(Exponential(d, exponent), inverse);
    // From 28 on erfc is taken as exactly 0.
    return hn::IfThenElse(hn::Lt(a, hn::Set(d, 28.0)), large, hn::Zero(d));
}

// erfc(a) for a >= 0 from the rational approximations of the engine's erf
// (errorfunction.h): below 1.25 erf itself (in a^2, or in a - 1 from
// 0.84375), from there erfc by its exponential form (in 1/a^2, two pieces
// split at 1/0.35), each pair of pieces formed at once and chosen per lane.
// Neighbouring quadrature points mostly share a side of 1.25, and then only
// that side is formed. Absolute error near the last place of 1.
HWY_INLINE Vector ComplementaryErrorFunction(Tag d, Vector a)
{
    // When every lane lies on one side of 1.25, only that part is formed; a mixed vector forms
    // both and picks per lane.
    const auto belowTail = hn::Lt(a, hn::Set(d, 1.25));
    const auto nearZero = hn::Lt(a, hn::Set(d, 0.84375));
    if (hn::AllTrue(d, belowTail))
        return SmallArgumentPart(d, a, nearZero);
    if (hn::AllFalse(d, belowTail))
        return TailPart(d, a);
    return hn::IfThenElse(belowTail, SmallArgumentPart(d, a, nearZero), TailPart(d, a));
}

// Phi(x) = erfc(-x / sqrt 2) / 2, formed from the side of the smaller tail.
HWY_INLINE Vector Normal(Tag d, Vector x)
{
    // a = |x|/sqrt 2, so halfTail = erfc(a)/2 = Phi(-|x|), the smaller tail. For x <= 0 it is the
    // result; above 0 it is subtracted from 1. At x = 0, erfc(0) = 1 gives 0.5.
    const Vector a = hn::Mul(hn::Abs(x), hn::Set(d, kRootHalf));
    const Vector halfTail = hn::Mul(hn::Set(d, 0.5), ComplementaryErrorFunction(d, a));
    return hn::IfThenElse(hn::Le(x, hn::Zero(d)), halfTail, hn::Sub(hn::Set(d, 1.0), halfTail));
}

HWY_INLINE Vector Density(Tag d, Vector x)
{
    // phi(x) = e^(-x^2/2)/sqrt(2 pi) through Exponential, so once x^2/2 passes 690 (|x| above
    // about 37.15) the density is exactly 0.
    return hn::Mul(hn::Set(d, kInverseRootTwoPi), Exponential(d, hn::Mul(hn::Set(d, -0.5), hn::Mul(x, x))));
}

HWY_INLINE double Total(Tag d, Vector v)
{
    // SumOfLanes puts the total of all lanes in each lane, and GetLane reads the first.
    return hn::GetLane(hn::SumOfLanes(d, v));
}

// The least H whose square root the slopes divide by (sqrt 1e-30 = 1e-15):
// closer to expiry the boundary is X to the last digits and its share in
// the slopes is taken as 0.
constexpr double kLeastH = 1e-30;
// Floor for the divisor in the slopes' 1/sqrtH, so lanes that the h > kLeastH test then discards
// still divide by a finite number.
constexpr double kLeastRootH = 1e-15;

// Where the kernel writes the derivatives of each point's integrands in the
// node's ln(B(node)/B(u)), divided by sqrtH(u) (see BoundaryIntegralsWithSlopes),
// and accumulates their sums; null for the integrals alone.
struct SlopeOutput {
    // Per-point slopes of the R integrand, indexed like the QuadraturePoints arrays and written in
    // whole vectors.
    double *slopeR = nullptr;
    // The same for the Q integrand.
    double *slopeQ = nullptr;
};

// `Count` vectors of points from j on: their Chebyshev sums side by side,
// so that the recurrences' latencies overlap.
template <int Count, bool Slopes>
HWY_INLINE void IntegrandBlock(Tag d, const double *coefficients, int coefficientCount, Vector node,
                               const QuadraturePoints &points, bool densities, int j, Vector &sumR, Vector &sumQ,
                               const SlopeOutput &out, Vector &slopeSumR, Vector &slopeSumQ)
{
    const int lanes = static_cast<int>(hn::Lanes(d));
    Vector x[Count];
    Vector twoX[Count];
    Vector b1[Count];
    Vector b2[Count];
    for (int v = 0; v < Count; ++v) {
        // Loads whole vectors at j + v*lanes, so each point array must reach the next multiple of
        // the lane count past count.
        x[v] = hn::LoadU(d, points.chebyshev + j + v * lanes);
        twoX[v] = hn::Add(x[v], x[v]);
        b1[v] = hn::Zero(d);
        b2[v] = hn::Zero(d);
    }
    // Clenshaw's recurrence from the top coefficient down to 1: b_k = 2x b_(k+1) - b_(k+2) + c_k.
    // The Count vectors are interleaved in the inner loop, so their multiply-adds do not wait on
    // one another.
    for (int k = coefficientCount - 1; k >= 1; --k) {
        const Vector c = hn::Set(d, coefficients[k]);
        for (int v = 0; v < Count; ++v) {
            const Vector b0 = hn::Sub(hn::MulAdd(twoX[v], b1[v], c), b2[v]);
            b2[v] = b1[v];
            b1[v] = b0;
        }
    }
    const Vector c0 = hn::Set(d, coefficients[0]);
    for (int v = 0; v < Count; ++v) {
        const int at = j + v * lanes;
        // The last step uses x rather than 2x, which gives h = c0 + sum of c_k T_k(x). For {c0,
        // c1} the loop leaves b1 = c1 and b2 = 0, so h = c0 + c1 x. coefficients[0] is always
        // read, so coefficientCount must be at least 1.
        const Vector h = hn::Sub(hn::MulAdd(x[v], b1[v], c0), b2[v]);
        // A negative h is clamped to 0 before the square root.
        const Vector sqrtH = hn::Sqrt(hn::Max(h, hn::Zero(d)));
        // The shared term of minus and plus: this point's sqrtH minus the node's. Each argument
        // then adds its own drift and is scaled by 1/sigmaZ.
        const Vector ratio = hn::Sub(sqrtH, node);
        const Vector inverse = hn::Div(hn::Set(d, 1.0), hn::LoadU(d, points.sigmaZ + at));
        const Vector minus = hn::Mul(hn::Add(ratio, hn::LoadU(d, points.driftMinus + at)), inverse);
        const Vector plus = hn::Mul(hn::Add(ratio, hn::LoadU(d, points.driftPlus + at)), inverse);
        const Vector weightR = hn::LoadU(d, points.weightR + at);
        const Vector weightQ = hn::LoadU(d, points.weightQ + at);
        Vector slopeR;
        Vector slopeQ;
        // With densities, sumR adds weightR phi(minus)/sigmaZ and sumQ adds weightQ (Phi(plus) +
        // phi(plus)/sigmaZ). Without, each sum adds its weight times Phi of its argument.
        if (densities) {
            const Vector densityMinus = hn::Mul(hn::Mul(weightR, Density(d, minus)), inverse);
            const Vector densityPlus = hn::Mul(hn::Mul(weightQ, Density(d, plus)), inverse);
            sumR = hn::Add(densityMinus, sumR);
            sumQ = hn::Add(hn::MulAdd(weightQ, Normal(d, plus), densityPlus), sumQ);
            if (Slopes) {
                // d/dx of phi(d)/sigmaZ is -d phi(d)/sigmaZ^2; of Phi(d), phi(d)/sigmaZ.
                slopeR = hn::Neg(hn::Mul(hn::Mul(densityMinus, minus), inverse));
                // For the Q integrand the slopes of Phi(plus), phi/sigmaZ, and of
                // phi(plus)/sigmaZ, -plus phi/sigmaZ^2, combine into densityPlus (1 -
                // plus/sigmaZ).
                slopeQ = hn::Mul(densityPlus, hn::NegMulAdd(plus, inverse, hn::Set(d, 1.0)));
            }
        } else {
            sumR = hn::MulAdd(weightR, Normal(d, minus), sumR);
            sumQ = hn::MulAdd(weightQ, Normal(d, plus), sumQ);
            if (Slopes) {
                // Without densities each integrand is weight Phi(arg), whose slope in the shared
                // term is weight phi(arg)/sigmaZ.
                slopeR = hn::Mul(hn::Mul(weightR, Density(d, minus)), inverse);
                slopeQ = hn::Mul(hn::Mul(weightQ, Density(d, plus)), inverse);
            }
        }
        if (Slopes) {
            // The totals that reach sums[2] and sums[3] gather the slopes before the 1/sqrtH
            // factor; only the per-point outputs carry it.
            slopeSumR = hn::Add(slopeSumR, slopeR);
            slopeSumQ = hn::Add(slopeSumQ, slopeQ);
            // Points with h at most 1e-30 store slope 0. The Max keeps the division finite in
            // those lanes, and IfThenElse then drops their quotient.
            const auto inside = hn::Gt(h, hn::Set(d, kLeastH));
            const Vector overRoot = hn::IfThenElse(inside, hn::Div(hn::Set(d, 1.0), hn::Max(sqrtH, hn::Set(d, kLeastRootH))),
                                                   hn::Zero(d));
            hn::StoreU(hn::Mul(slopeR, overRoot), d, out.slopeR + at);
            hn::StoreU(hn::Mul(slopeQ, overRoot), d, out.slopeQ + at);
        }
    }
}

template <bool Slopes>
void BoundaryIntegralsOf(const double *coefficients, int coefficientCount, double sqrtHNode,
                         const QuadraturePoints &points, bool densities, double *sums, const SlopeOutput &out)
{
    const Tag d;
    const int lanes = static_cast<int>(hn::Lanes(d));
    Vector sumR = hn::Zero(d);
    Vector sumQ = hn::Zero(d);
    Vector slopeSumR = hn::Zero(d);
    Vector slopeSumQ = hn::Zero(d);
    const Vector node = hn::Set(d, sqrtHNode);
    int j = 0;
    // The slopes' blocks go one vector at a time: unrolled, their code
    // grows past what the fuzzing build's compiler handles in good time.
    if constexpr (!Slopes) {
        // Without slopes the points go in blocks of three vectors, then two, then one. With 4
        // lanes and 22 points: one block of three covers 0-11, one of two 12-19, and one single
        // 20-23. The last load thus runs two entries past count, and those lanes are added to the
        // sums, so such entries must be readable and add nothing.
        for (; j + 3 * lanes <= points.count; j += 3 * lanes)
            IntegrandBlock<3, Slopes>(d, coefficients, coefficientCount, node, points, densities, j, sumR, sumQ, out,
                                      slopeSumR, slopeSumQ);
        for (; j + 2 * lanes <= points.count; j += 2 * lanes)
            IntegrandBlock<2, Slopes>(d, coefficients, coefficientCount, node, points, densities, j, sumR, sumQ, out,
                                      slopeSumR, slopeSumQ);
    }
    for (; j < points.count; j += lanes)
        IntegrandBlock<1, Slopes>(d, coefficients, coefficientCount, node, points, densities, j, sumR, sumQ, out,
                                  slopeSumR, slopeSumQ);
    // sums receives two totals, or four with slopes.
    sums[0] = Total(d, sumR);
    sums[1] = Total(d, sumQ);
    if (Slopes) {
        sums[2] = Total(d, slopeSumR);
        sums[3] = Total(d, slopeSumQ);
    }
}

void BoundaryIntegralsVector(const double *coefficients, int coefficientCount, double sqrtHNode,
                             const QuadraturePoints &points, bool densities, double *sums)
{
    // With Slopes false the null pointers of the empty SlopeOutput are never written.
    BoundaryIntegralsOf<false>(coefficients, coefficientCount, sqrtHNode, points, densities, sums, SlopeOutput{});
}

void BoundaryIntegralsWithSlopesVector(const double *coefficients, int coefficientCount, double sqrtHNode,
                                       const QuadraturePoints &points, bool densities, double *sums, double *slopeR,
                                       double *slopeQ)
{
    BoundaryIntegralsOf<true>(coefficients, coefficientCount, sqrtHNode, points, densities, sums,
                              SlopeOutput{slopeR, slopeQ});
}

void PremiumSumsVector(double lnSpot, const QuadraturePoints &points, double *sums)
{
    const Tag d;
    const int lanes = static_cast<int>(hn::Lanes(d));
    Vector total[6];
    for (Vector &v : total)
        v = hn::Zero(d);
    const Vector spot = hn::Set(d, lnSpot);
    // Steps one vector at a time over the same padded arrays; the shared term is lnSpot plus the
    // stored per-point sqrtH.
    for (int j = 0; j < points.count; j += lanes) {
        const Vector ratio = hn::Add(spot, hn::LoadU(d, points.sqrtH + j));
        const Vector inverse = hn::Div(hn::Set(d, 1.0), hn::LoadU(d, points.sigmaZ + j));
        const Vector minus = hn::Mul(hn::Add(ratio, hn::LoadU(d, points.driftMinus + j)), inverse);
        const Vector plus = hn::Mul(hn::Add(ratio, hn::LoadU(d, points.driftPlus + j)), inverse);
        const Vector weightR = hn::LoadU(d, points.weightR + j);
        const Vector weightQ = hn::LoadU(d, points.weightQ + j);
        // Totals: [0] weightR Phi(-minus), [1] weightQ Phi(-plus), [2] and [3] weight phi/sigmaZ,
        // [4] and [5] those densities times arg/sigmaZ, which is minus their slope in the shared
        // term.
        total[0] = hn::MulAdd(weightR, Normal(d, hn::Neg(minus)), total[0]);
        total[1] = hn::MulAdd(weightQ, Normal(d, hn::Neg(plus)), total[1]);
        const Vector densityR = hn::Mul(hn::Mul(weightR, Density(d, minus)), inverse);
        const Vector densityQ = hn::Mul(hn::Mul(weightQ, Density(d, plus)), inverse);
        total[2] = hn::Add(total[2], densityR);
        total[3] = hn::Add(total[3], densityQ);
        total[4] = hn::MulAdd(densityR, hn::Mul(minus, inverse), total[4]);
        total[5] = hn::MulAdd(densityQ, hn::Mul(plus, inverse), total[5]);
    }
    for (int i = 0; i < 6; ++i)
        sums[i] = Total(d, total[i]);
}

void PremiumSensitivitiesVector(double lnSpot, const QuadraturePoints &points, const SensitivityPoints *parameters,
                                int parameterCount, double *sums)
{
    const Tag d;
    const int lanes = static_cast<int>(hn::Lanes(d));
    // Sized for kMostSensitivities, so parameterCount must not exceed it. Only the first 8 + 4
    // parameterCount totals are written, so sums needs that many entries: 16 for two parameters.
    Vector total[8 + 4 * kMostSensitivities];
    const int used = 8 + 4 * parameterCount;
    for (Vector &v : total)
        v = hn::Zero(d);
    const Vector spot = hn::Set(d, lnSpot);
    for (int j = 0; j < points.count; j += lanes) {
        const Vector ratio = hn::Add(spot, hn::LoadU(d, points.sqrtH + j));
        const Vector inverse = hn::Div(hn::Set(d, 1.0), hn::LoadU(d, points.sigmaZ + j));
        const Vector minus = hn::Mul(hn::Add(ratio, hn::LoadU(d, points.driftMinus + j)), inverse);
        const Vector plus = hn::Mul(hn::Add(ratio, hn::LoadU(d, points.driftPlus + j)), inverse);
        const Vector weightR = hn::LoadU(d, points.weightR + j);
        const Vector weightQ = hn::LoadU(d, points.weightQ + j);
        const Vector belowMinus = Normal(d, hn::Neg(minus));
        const Vector belowPlus = Normal(d, hn::Neg(plus));
        total[0] = hn::MulAdd(weightR, belowMinus, total[0]);
        total[1] = hn::MulAdd(weightQ, belowPlus, total[1]);
        const Vector weighedR = hn::Mul(weightR, Density(d, minus));
        const Vector weighedQ = hn::Mul(weightQ, Density(d, plus));
        const Vector densityR = hn::Mul(weighedR, inverse);
        const Vector densityQ = hn::Mul(weighedQ, inverse);
        total[2] = hn::Add(total[2], densityR);
        total[3] = hn::Add(total[3], densityQ);
        total[4] = hn::MulAdd(densityR, hn::Mul(minus, inverse), total[4]);
        total[5] = hn::MulAdd(densityQ, hn::Mul(plus, inverse), total[5]);
        // weight phi(arg) times arg, without the 1/sigmaZ factors of [4] and [5].
        total[6] = hn::MulAdd(weighedR, minus, total[6]);
        total[7] = hn::MulAdd(weighedQ, plus, total[7]);
        for (int p = 0; p < parameterCount; ++p) {
            const SensitivityPoints &parameter = parameters[p];
            // Each parameter owns four totals after the first eight. Its own weights go against
            // the shared Phi(-minus) and Phi(-plus), and its shifts against the unscaled weighted
            // densities.
            Vector *out = total + 8 + 4 * p;
            out[0] = hn::MulAdd(hn::LoadU(d, parameter.weightR + j), belowMinus, out[0]);
            out[1] = hn::MulAdd(hn::LoadU(d, parameter.weightQ + j), belowPlus, out[1]);
            out[2] = hn::MulAdd(weighedR, hn::LoadU(d, parameter.shiftMinus + j), out[2]);
            out[3] = hn::MulAdd(weighedQ, hn::LoadU(d, parameter.shiftPlus + j), out[3]);
        }
    }
    for (int i = 0; i < used; ++i)
        sums[i] = Total(d, total[i]);
}

void DiscountFactorsVector(const double *times, double rate, int count, double *out)
{
    const Tag d;
    const int lanes = static_cast<int>(hn::Lanes(d));
    const Vector minusRate = hn::Set(d, -rate);
    // out[j] = e^(-rate times[j]) through hn::CallExp, without Exponential's cutoff; out is stored
    // in whole vectors, so it too must reach the next lane multiple.
    for (int j = 0; j < count; j += lanes)
        hn::StoreU(hn::CallExp(d, hn::Mul(minusRate, hn::LoadU(d, times + j))), d, out + j);
}

void NormalDistributionsVector(const double *x, int count, double *out)
{
    const Tag d;
    const int lanes = static_cast<int>(hn::Lanes(d));
    // Phi per element by the same Normal the sums use, storing whole vectors.
    for (int j = 0; j < count; j += lanes)
        hn::StoreU(Normal(d, hn::LoadU(d, x + j)), d, out + j);
}

} // namespace HWY_NAMESPACE
} // namespace velmora
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace velmora {
// HWY_EXPORT builds for each kernel a table of its per-target versions, and HWY_DYNAMIC_DISPATCH
// picks the entry for the best target the running processor supports.
HWY_EXPORT(BoundaryIntegralsVector);
HWY_EXPORT(BoundaryIntegralsWithSlopesVector);
HWY_EXPORT(PremiumSumsVector);
HWY_EXPORT(PremiumSensitivitiesVector);
HWY_EXPORT(DiscountFactorsVector);
HWY_EXPORT(NormalDistributionsVector);

// Inside the namespace, so that the dispatch also resolves where a build
// compiles a single target and dispatches statically.
void CallBoundaryIntegrals(const double *coefficients, int coefficientCount, double sqrtHNode,
                           const QuadraturePoints &points, bool densities, double *sums)
{
    HWY_DYNAMIC_DISPATCH(BoundaryIntegralsVector)(coefficients, coefficientCount, sqrtHNode, points, densities, sums);
}

void CallBoundaryIntegralsWithSlopes(const double *coefficients, int coefficientCount, double sqrtHNode,
                                     const QuadraturePoints &points, bool densities, double *sums, double *slopeR,
                                     double *slopeQ)
{
    HWY_DYNAMIC_DISPATCH(BoundaryIntegralsWithSlopesVector)(coefficients, coefficientCount, sqrtHNode, points,
                                                            densities, sums, slopeR, slopeQ);
}

void CallPremiumSums(double lnSpot, const QuadraturePoints &points, double *sums)
{
    HWY_DYNAMIC_DISPATCH(PremiumSumsVector)(lnSpot, points, sums);
}

void CallPremiumSensitivities(double lnSpot, const QuadraturePoints &points, const SensitivityPoints *parameters,
                              int parameterCount, double *sums)
{
    HWY_DYNAMIC_DISPATCH(PremiumSensitivitiesVector)(lnSpot, points, parameters, parameterCount, sums);
}

void CallDiscountFactors(const double *times, double rate, int count, double *out)
{
    HWY_DYNAMIC_DISPATCH(DiscountFactorsVector)(times, rate, count, out);
}

void CallNormalDistributions(const double *x, int count, double *out)
{
    HWY_DYNAMIC_DISPATCH(NormalDistributionsVector)(x, count, out);
}
} // namespace velmora

// Global forwarders to the velmora dispatchers. The bounds in sums[2], sums[4] and sums[6] only
// show how many totals each call writes; as parameters they are plain pointers.
void BoundaryIntegrals(const double *coefficients, int coefficientCount, double sqrtHNode,
                       const QuadraturePoints &points, bool densities, double sums[2])
{
    velmora::CallBoundaryIntegrals(coefficients, coefficientCount, sqrtHNode, points, densities, sums);
}

void BoundaryIntegralsWithSlopes(const double *coefficients, int coefficientCount, double sqrtHNode,
                                 const QuadraturePoints &points, bool densities, double sums[4], double *slopeR,
                                 double *slopeQ)
{
    velmora::CallBoundaryIntegralsWithSlopes(coefficients, coefficientCount, sqrtHNode, points, densities, sums, slopeR,
                                             slopeQ);
}

void PremiumSums(double lnSpot, const QuadraturePoints &points, double sums[6])
{
    velmora::CallPremiumSums(lnSpot, points, sums);
}

void PremiumSensitivities(double lnSpot, const QuadraturePoints &points, const SensitivityPoints *parameters,
                          int parameterCount, double *sums)
{
    velmora::CallPremiumSensitivities(lnSpot, points, parameters, parameterCount, sums);
}

void DiscountFactors(const double *times, double rate, int count, double *out)
{
    velmora::CallDiscountFactors(times, rate, count, out);
}

void NormalDistributions(const double *x, int count, double *out)
{
    velmora::CallNormalDistributions(x, count, out);
}
#endif
