#ifndef VELMORA_PRICING_BOUNDARY_PUTBOUNDARY_H
#define VELMORA_PRICING_BOUNDARY_PUTBOUNDARY_H

#include "boundarykernel.h"

#include <vector>

// The exercise boundary of an American put of strike 1 and its value at any
// spot from it. Every American option of the engine is one of these: a put
// of strike K is K times the one at S/K, a call by put-call symmetry (the
// call at S, K, r, q is the put at K, S, q, r, that is S times the put of
// strike 1 at K/S with r and q exchanged).
//
// The boundary B(tau), tau the time left, solves B = e^(-(r-q)tau) N / D
// (the fixed point in the form that stays stable for any r - q) on the
// Chebyshev nodes of sqrt(tau) on [0, sqrt(T)], by Jacobi-Newton sweeps
// (the derivative of the terms outside the integrals) and, once near,
// Newton's method on all nodes at once, where it is kept as
// H = ln(B/X)^2, X = min(1, r/q) its value at expiry, fitted by a
// Chebyshev sum. The integrals along it run over u = tau sin^2(theta),
// theta in [0, pi/2], whose Gauss-Legendre rule sees the square roots of
// both the time elapsed and the time left as smooth functions.

// The model the boundary belongs to: rate > 0 (otherwise early exercise
// of a put never pays), divRate >= 0, vol > 0, time > 0.
struct PutModel {
    double rate = 0.0;
    double divRate = 0.0;
    double vol = 0.0;
    double time = 0.0;
};

// (l, m, n)/p: the quadrature order of the fixed point's integrals, its
// iterations at most (sweeps, then Newton steps; they stop once the
// boundary is still, see putboundary.cpp), the Chebyshev intervals of
// sqrt(tau), and the order of the price's integral.
struct BoundarySettings {
    int fixedPointOrder = 0;
    int sweeps = 0;
    int intervals = 0;
    int finalOrder = 0;
};

// The value of the unit-strike put at a spot and its first two derivatives
// in the spot. `exercised`: the spot is at or below the boundary, where the
// value is the payoff 1 - spot. `sensitivity`: the value's derivatives in
// the parameters of PrepareSensitivities, in its order (0 where exercised).
struct PutValue {
    double value = 0.0;
    double delta = 0.0;
    double gamma = 0.0;
    bool exercised = false;
    double sensitivity[kMostSensitivities] = {};
};

class CPutBoundary;

// A parameter of the put's model.
enum class PutParameter { Rate, DivRate, Vol };

// How ln B moves with one parameter: d ln B(u) / d parameter as the
// combination sum_b weights[b] ln B_b(u) of boundaries solved at nearby
// values of it (a difference quotient), all of the same settings and time.
struct BoundarySlope {
    PutParameter parameter = PutParameter::Vol;
    const CPutBoundary *boundaries[3] = {};
    double weights[3] = {};
    int count = 0;
};

class CPutBoundary {
public:
    // Finds the boundary from the engine's own start (an approximation
    // solved node by node) in at most settings.sweeps iterations.
    void Solve(const PutModel &model, const BoundarySettings &settings);
    // Finds the boundary of a model near `start`'s (the same time, a rate or
    // volatility bumped), starting from `start`'s boundary, in exactly
    // `steps` Newton steps of start's settings: from a converged start, one
    // step leaves an error of the order of the bump squared, and the same
    // step made for bumps up and down leaves their difference smooth.
    void SolveFrom(const PutModel &model, const CPutBoundary &start, int steps);

    // The value at `spot` (> 0). Any number of threads may call this at once.
    PutValue At(double spot) const;

    // Makes At give the value's derivatives in up to kMostSensitivities
    // parameters: at fixed B by differentiating the price integral, plus
    // B's own move from `slopes`. The boundaries the slopes name must stay
    // as they are for as long as this one is used.
    void PrepareSensitivities(const BoundarySlope *slopes, int count);

    // The boundary at a time left tau in [0, time], and B(time), below which
    // exercising now is optimal.
    double BoundaryAt(double tau) const;
    // Whether the fixed point takes its second form (phi in the integrals;
    // see boundarykernel.h) for this model: where r is near q. A boundary
    // solved from another keeps that one's form, so that bumped boundaries
    // move smoothly with the bump.
    static bool UsesDensityForm(const PutModel &model);
    double Critical() const { return critical; }
    const BoundarySettings &Settings() const { return settings; }

private:
    void Prepare(const PutModel &newModel, const BoundarySettings &newSettings);
    void StartFromApproximation();
    // The terms of N and D outside the integrals at node k, with their
    // derivatives in B there.
    struct NodeTerms {
        double boundary = 0.0;
        double numerator = 0.0;
        double denominator = 0.0;
        double numeratorSlope = 0.0;
        double denominatorSlope = 0.0;
    };
    NodeTerms NodeTermsAt(int k) const;
    double Sweep();  // the largest move of ln B at a node, times its tau / T
    double NewtonStep();  // likewise
    void Iterate(int sweeps);
    void Fit();
    void PrepareFinal();
    double SqrtH(double chebyshev) const;
    // The premium's sums over the layered rule near the boundary, with the
    // sensitivities' when prepared (PremiumSensitivities' layout).
    void LayeredSums(double logSpot, double layerEnd, double *sums) const;
    SensitivityPoints FillSensitivity(PutParameter parameter, const double *block, int stride,
                                      const double *lnBoundarySlope, double *out) const;

    PutModel model;
    BoundarySettings settings;
    bool densityForm = false;
    double exerciseLimit = 1.0;  // X
    double critical = 1.0;
    std::vector<double> tau;          // nodes, tau[0] = time, tau[n] = 0
    std::vector<double> sqrtH;        // -ln(B/X) at the nodes
    std::vector<double> coefficients; // of H, n + 1
    std::vector<double> cosines;      // cos(j k pi / n)
    // Per node: vol sqrt(tau), e^(-r tau), e^(-q tau).
    std::vector<double> nodeRoot;
    std::vector<double> nodeDiscountR;
    std::vector<double> nodeDiscountQ;
    // The fixed point's points, node after node, each padded.
    int nodeStride = 0;
    std::vector<double> nodeData;
    // The price integral's points.
    int finalCount = 0;
    std::vector<double> finalData;
    // The derivatives' per point arrays at the price integral's points
    // (SensitivityPoints' four arrays of finalCount for each parameter).
    int sensitivityCount = 0;
    BoundarySlope sensitivitySlopes[kMostSensitivities];
    std::vector<double> sensitivityData;
};

#endif
