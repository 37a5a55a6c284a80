#ifndef VELMORA_PRICING_BOUNDARY_BOUNDARYKERNEL_H
#define VELMORA_PRICING_BOUNDARY_BOUNDARYKERNEL_H

// The vector kernels of the exercise-boundary engine, written once over
// Google Highway's vectors and compiled for every instruction set Highway
// targets; the calls go through HWY_DYNAMIC_DISPATCH, whose choice of
// instruction set is made once per process for every kernel of the engine,
// the tree's included (see tree/vectordispatch.h).
//
// Arrays hold `count` points and are padded to a multiple of
// kKernelPadding; a padding point carries weights 0 and finite inputs
// (sigmaZ 1), so that it adds exactly 0.

// The most doubles a vector of any target holds (AVX-512: 8).
constexpr int kKernelPadding = 8;

// Rounds a point count up to the padding.
constexpr int PaddedCount(int count)
{
    return (count + kKernelPadding - 1) / kKernelPadding * kKernelPadding;
}

// The points of one quadrature along the boundary. At point j the time left
// is s_j and the boundary's time u_j; the arrays hold, per point:
//   chebyshev   the Chebyshev coordinate of sqrt(u_j) on [0, sqrt(T)] (only
//               where the boundary is looked up from its fit),
//   sqrtH       -ln(B(u_j)/X) (where it is known ahead),
//   sigmaZ      sigma sqrt(s_j),
//   driftMinus  (r - q) s_j - sigma^2 s_j / 2, driftPlus the same with +,
//   weightR     the quadrature weight times r e^(-r s_j), weightQ with q.
struct QuadraturePoints {
    const double *chebyshev = nullptr;
    const double *sqrtH = nullptr;
    const double *sigmaZ = nullptr;
    const double *driftMinus = nullptr;
    const double *driftPlus = nullptr;
    const double *weightR = nullptr;
    const double *weightQ = nullptr;
    int count = 0;  // padded
};

// The integrals of the boundary's fixed point at one node: with
// sqrtH(u) = sqrt(max(H(x), 0)) from the Chebyshev sum
// sum_k coefficients[k] T_k(x) at each point's coordinate,
// L_j = sqrtH(u_j) - sqrtHNode (= ln(B(node)/B(u_j))) and
// d-+_j = (L_j + drift-+_j) / sigmaZ_j, in the form of the fixed point that
// holds for any r - q (densities false)
//   sums[0] = sum_j weightR_j Phi(d-_j),   sums[1] = sum_j weightQ_j Phi(d+_j),
// and in the form for r near q (densities true)
//   sums[0] = sum_j weightR_j phi(d-_j) / sigmaZ_j,
//   sums[1] = sum_j weightQ_j (Phi(d+_j) + phi(d+_j) / sigmaZ_j).
void BoundaryIntegrals(const double *coefficients, int coefficientCount, double sqrtHNode,
                       const QuadraturePoints &points, bool densities, double sums[2]);

// The same integrals and what Newton's method on the fixed point needs of
// them: with e_j the derivative of point j's term of either sum in
// L_j (the node's ln(B(node)/B(u_j))),
//   sums[2] = sum_j e_j of sums[0],   sums[3] = the same of sums[1],
// and per point slopeR[j] = e_j / sqrtH(u_j) of sums[0], slopeQ[j] of sums[1]
// (0 where H(u_j) is within 1e-30 of 0), `points.count` of each.
void BoundaryIntegralsWithSlopes(const double *coefficients, int coefficientCount, double sqrtHNode,
                                 const QuadraturePoints &points, bool densities, double sums[4], double *slopeR,
                                 double *slopeQ);

// The sums of the early-exercise premium at one spot, from the points'
// sqrtH: with d-+_j = (lnSpot + sqrtH_j + drift-+_j) / sigmaZ_j,
//   sums[0] = sum weightR Phi(-d-),   sums[1] = sum weightQ Phi(-d+),
//   sums[2] = sum weightR phi(d-) / sigmaZ,   sums[3] = sum weightQ phi(d+) / sigmaZ,
//   sums[4] = sum weightR phi(d-) d- / sigmaZ^2,  sums[5] = sum weightQ phi(d+) d+ / sigmaZ^2,
// where lnSpot = ln(S / X).
void PremiumSums(double lnSpot, const QuadraturePoints &points, double sums[6]);

// What the premium's derivative in one parameter of the model (a rate, the
// volatility) needs per point, besides the points themselves: with
// d-+_j' = shiftMinus/Plus_j - g d-+_j the derivative of d-+_j (g the
// derivative of ln sigmaZ, the same at every point), and weightR/Q the
// derivatives of the points' weights.
struct SensitivityPoints {
    const double *shiftMinus = nullptr;
    const double *shiftPlus = nullptr;
    const double *weightR = nullptr;
    const double *weightQ = nullptr;
};

constexpr int kMostSensitivities = 2;

// PremiumSums' six sums, then
//   sums[6] = sum weightR phi(d-) d-,   sums[7] = sum weightQ phi(d+) d+,
// and for each of `parameterCount` (at most kMostSensitivities) parameters p
// from sums[8 + 4p] on:
//   sum weightR' Phi(-d-),  sum weightQ' Phi(-d+),
//   sum weightR phi(d-) shiftMinus,  sum weightQ phi(d+) shiftPlus.
void PremiumSensitivities(double lnSpot, const QuadraturePoints &points, const SensitivityPoints *parameters,
                          int parameterCount, double *sums);

// out[j] = exp(-rate * times[j]) for j < count (padded).
void DiscountFactors(const double *times, double rate, int count, double *out);

// The standard normal distribution at x, as the kernels form it (for tests
// of the vector form against the scalar one).
void NormalDistributions(const double *x, int count, double *out);

#endif
