#ifndef VELMORA_PRICING_BOUNDARY_PUTBOUNDARY_H
#define VELMORA_PRICING_BOUNDARY_PUTBOUNDARY_H

#include <vector>

// The exercise boundary of an American put of strike 1 and its value at any
// spot from it. Every American option of the engine is one of these: a put
// of strike K is K times the one at S/K, a call by put-call symmetry (the
// call at S, K, r, q is the put at K, S, q, r, that is S times the put of
// strike 1 at K/S with r and q exchanged).
//
// The boundary B(tau), tau the time left, solves B = e^(-(r-q)tau) N / D
// (the fixed point in the form that stays stable for any r - q), iterated
// on the Chebyshev nodes of sqrt(tau) on [0, sqrt(T)] by Jacobi-Newton
// steps (the derivative of the terms outside the integrals), where it is
// kept as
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
// sweeps at most (each a Jacobi-Newton step; they stop once the boundary
// moves by less than 1e-8 of itself), the Chebyshev intervals of
// sqrt(tau), and the order of the price's integral.
struct BoundarySettings {
    int fixedPointOrder = 0;
    int sweeps = 0;
    int intervals = 0;
    int finalOrder = 0;
    // Sweeps made first on a boundary of half the intervals and half the
    // order, whose result starts the sweeps above: the fixed point
    // converges at the same rate per sweep on either, and these cost a
    // quarter as much.
    int roughSweeps = 0;
};

// The value of the unit-strike put at a spot and its first two derivatives
// in the spot. `exercised`: the spot is at or below the boundary, where the
// value is the payoff 1 - spot.
struct PutValue {
    double value = 0.0;
    double delta = 0.0;
    double gamma = 0.0;
    bool exercised = false;
};

class CPutBoundary {
public:
    // Finds the boundary from the engine's own start (an approximation
    // solved node by node) in settings.sweeps sweeps.
    void Solve(const PutModel &model, const BoundarySettings &settings);
    // Finds the boundary of a model near `start`'s (the same time, a rate or
    // volatility bumped), starting from `start`'s boundary, in exactly
    // `sweeps` sweeps of start's settings.
    void SolveFrom(const PutModel &model, const CPutBoundary &start, int sweeps);

    // The value at `spot` (> 0). Any number of threads may call this at once.
    PutValue At(double spot) const;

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
    void StartFrom(const CPutBoundary &start);
    double Sweep();  // the largest move of ln B at a node
    void Iterate(int sweeps, bool untilStill);
    void Fit();
    void PrepareFinal();
    double SqrtH(double chebyshev) const;
    void LayeredSums(double logSpot, double layerEnd, double sums[6]) const;

    PutModel model;
    BoundarySettings settings;
    bool densityForm = false;
    double exerciseLimit = 1.0;  // X
    double critical = 1.0;
    std::vector<double> tau;          // nodes, tau[0] = time, tau[n] = 0
    std::vector<double> sqrtH;        // -ln(B/X) at the nodes
    std::vector<double> coefficients; // of H, n + 1
    std::vector<double> cosines;      // cos(j k pi / n)
    // The fixed point's points, node after node, each padded.
    int nodeStride = 0;
    std::vector<double> nodeData;
    // The price integral's points.
    int finalCount = 0;
    std::vector<double> finalData;
};

#endif
