#include "putboundary.h"
#include "boundarykernel.h"
#include "gausslegendre.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <mutex>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRootHalf = 0.70710678118654752440;
constexpr double kInverseRootTwoPi = 0.39894228040143267794;

// The fixed point in its second form (densities) where |r - q| is at most
// this share of vol^2: about ten times as accurate at r = q, it oscillates
// where r - q is large against the volatility.
constexpr double kDensityFormReach = 0.1;

// The iteration ends once no node of the boundary moves by more than this
// share of itself, each move weighed by the node's share tau/T of the time
// (the price hardly sees the boundary's last moments before expiry, where
// the fit of H bends hardest and the iteration converges slowest): after a
// sweep, which converges linearly, by kSweepTolerance; after a Newton step,
// which leaves an error of about the square of its move, by
// kNewtonTolerance.
constexpr double kSweepTolerance = 1e-8;
constexpr double kNewtonTolerance = 1e-6;

// The largest move of a sweep from which Newton's method takes over.
constexpr double kNewtonFrom = 1e-2;

// A Newton step on the whole boundary that would move ln B at a node by
// more than this is not trusted: a sweep is made instead.
constexpr double kLargestNewtonMove = 0.5;

// Newton steps of the start at one node: a start need not be exact.
constexpr int kStartIterations = 4;

// The arrays of a block of points; the kernels read the first seven, the
// derivatives in the model's parameters the time left and the bare weight.
enum PointArray {
    kChebyshev,
    kSqrtH,
    kSigmaZ,
    kDriftMinus,
    kDriftPlus,
    kWeightR,
    kWeightQ,
    kTimeLeft,
    kBareWeight,
    kPointArrays
};

double Normal(double x)
{
    return 0.5 * std::erfc(-x * kRootHalf);
}

double Density(double x)
{
    return kInverseRootTwoPi * std::exp(-0.5 * x * x);
}

// The fit's cardinal functions l_i (the polynomial through 1 at node i and
// 0 at the others, on x = cos(k pi / n)) at the fixed point's points of every
// node: entry ((k * order + j) * n + i) is l_i at point j of node k, for
// i < n (node n, expiry, is fixed). The points depend only on the order and
// n, so each table is formed once per process.
const std::vector<double> &CardinalTable(int order, int n)
{
    static std::mutex mutex;
    static std::map<std::pair<int, int>, std::unique_ptr<const std::vector<double> > > tables;
    const std::lock_guard<std::mutex> lock(mutex);
    auto &table = tables[{order, n}];
    if (table == nullptr) {
        const GaussLegendreRule &rule = GaussLegendre(order);
        std::vector<double> nodes(static_cast<std::size_t>(n + 1));
        std::vector<double> weights(static_cast<std::size_t>(n + 1));
        for (int i = 0; i <= n; ++i) {
            nodes[static_cast<std::size_t>(i)] = std::cos(kPi * i / n);
            weights[static_cast<std::size_t>(i)] = (i % 2 == 0 ? 1.0 : -1.0) * (i == 0 || i == n ? 0.5 : 1.0);
        }
        auto values = std::make_unique<std::vector<double> >(static_cast<std::size_t>(n * order * n), 0.0);
        std::vector<double> terms(static_cast<std::size_t>(n + 1));
        for (int k = 0; k < n; ++k) {
            const double rootRatio = 0.5 * (1.0 + std::cos(kPi * k / n));
            for (int j = 0; j < order; ++j) {
                const double x = 2.0 * rootRatio * rule.sines[static_cast<std::size_t>(j)] - 1.0;
                double *row = values->data() + static_cast<std::size_t>((k * order + j) * n);
                int at = -1;
                double total = 0.0;
                for (int i = 0; i <= n; ++i) {
                    const double gap = x - nodes[static_cast<std::size_t>(i)];
                    if (gap == 0.0) {
                        at = i;
                        break;
                    }
                    terms[static_cast<std::size_t>(i)] = weights[static_cast<std::size_t>(i)] / gap;
                    total += terms[static_cast<std::size_t>(i)];
                }
                for (int i = 0; i < n; ++i)
                    row[i] = at >= 0 ? (i == at ? 1.0 : 0.0) : terms[static_cast<std::size_t>(i)] / total;
            }
        }
        table = std::move(values);
    }
    return *table;
}

QuadraturePoints PointsOf(const double *base, int stride, int count)
{
    QuadraturePoints points;
    points.chebyshev = base + kChebyshev * stride;
    points.sqrtH = base + kSqrtH * stride;
    points.sigmaZ = base + kSigmaZ * stride;
    points.driftMinus = base + kDriftMinus * stride;
    points.driftPlus = base + kDriftPlus * stride;
    points.weightR = base + kWeightR * stride;
    points.weightQ = base + kWeightQ * stride;
    points.count = count;
    return points;
}

// Fills one block of points for an integral over u in [0, tau] of the
// kernel at time left s = tau - u, by u = tau sin^2(theta): the Chebyshev
// coordinate of sqrt(u), sigma sqrt(s), the drifts and the weights (the
// discount factors still to be multiplied in; `times` receives s).
void FillPoints(double *block, int stride, const GaussLegendreRule &rule, double tau, double time,
                const PutModel &model, double *times)
{
    const int order = static_cast<int>(rule.nodes.size());
    const double rootRatio = std::sqrt(tau / time);
    const double halfVariance = 0.5 * model.vol * model.vol;
    for (int j = 0; j < stride; ++j) {
        if (j >= order) {
            block[kChebyshev * stride + j] = 0.0;
            block[kSqrtH * stride + j] = 0.0;
            block[kSigmaZ * stride + j] = 1.0;
            block[kDriftMinus * stride + j] = 0.0;
            block[kDriftPlus * stride + j] = 0.0;
            block[kWeightR * stride + j] = 0.0;
            block[kWeightQ * stride + j] = 0.0;
            block[kTimeLeft * stride + j] = 0.0;
            block[kBareWeight * stride + j] = 0.0;
            times[j] = 0.0;
            continue;
        }
        const auto index = static_cast<std::size_t>(j);
        const double sine = rule.sines[index];
        const double cosine = rule.cosines[index];
        const double s = tau * cosine * cosine;
        const double weight = 0.25 * kPi * rule.weights[index] * 2.0 * tau * sine * cosine;
        block[kChebyshev * stride + j] = 2.0 * rootRatio * sine - 1.0;
        block[kSqrtH * stride + j] = 0.0;
        block[kSigmaZ * stride + j] = model.vol * std::sqrt(tau) * cosine;
        block[kDriftMinus * stride + j] = (model.rate - model.divRate - halfVariance) * s;
        block[kDriftPlus * stride + j] = (model.rate - model.divRate + halfVariance) * s;
        block[kWeightR * stride + j] = weight * model.rate;
        block[kWeightQ * stride + j] = weight * model.divRate;
        block[kTimeLeft * stride + j] = s;
        block[kBareWeight * stride + j] = weight;
        times[j] = s;
    }
}

// Multiplies the weights by e^(-r s) and e^(-q s).
void Discount(double *block, int stride, const PutModel &model, const double *times, double *scratch)
{
    DiscountFactors(times, model.rate, stride, scratch);
    for (int j = 0; j < stride; ++j)
        block[kWeightR * stride + j] *= scratch[j];
    DiscountFactors(times, model.divRate, stride, scratch);
    for (int j = 0; j < stride; ++j)
        block[kWeightQ * stride + j] *= scratch[j];
}

// The start: the boundary of the quadratic approximation with its
// correction term (Li's QD+), solved at one node by Newton's method on a
// forward difference quotient; the previous node's solution is the guess.
// Everything that does not depend on the trial boundary b is formed once.
double ApproximateBoundary(double tau, const PutModel &m, double limit, double guess)
{
    const double h = -std::expm1(-m.rate * tau);
    const double variance = m.vol * m.vol;
    const double alpha = 2.0 * m.rate / variance;
    const double beta = 2.0 * (m.rate - m.divRate) / variance;
    const double root = std::sqrt((beta - 1.0) * (beta - 1.0) + 4.0 * alpha / h);
    const double lambda = 0.5 * (-(beta - 1.0) - root);
    const double lambdaDerivative = alpha / (h * h * root);
    const double denominator = 2.0 * lambda + beta - 1.0;
    const double rootTau = m.vol * std::sqrt(tau);
    const double discountR = std::exp(-m.rate * tau);
    const double discountQ = std::exp(-m.divRate * tau);
    const double drift = (m.rate - m.divRate) * tau / rootTau + 0.5 * rootTau;
    const double premiumShare = -(1.0 - h) * alpha / denominator;
    const double constantPart = 1.0 / h + lambdaDerivative / denominator;
    const double thetaScale = 1.0 / (discountR * m.rate);
    const auto equation = [&](double b) {
        const double plus = std::log(b) / rootTau + drift;
        const double minus = plus - rootTau;
        const double belowMinus = Normal(-minus);
        const double belowPlus = Normal(-plus);
        const double european = discountR * belowMinus - b * discountQ * belowPlus;
        const double theta = m.rate * discountR * belowMinus - m.divRate * b * discountQ * belowPlus
                             - m.vol * b * discountQ * Density(plus) / (2.0 * std::sqrt(tau));
        const double premium = 1.0 - b - european;
        const double c0 = premiumShare * (constantPart - theta * thetaScale / premium);
        return (1.0 - discountQ * belowPlus) * b + (lambda + c0) * premium;
    };
    double b = std::min(guess, limit * (1.0 - 1e-9));
    for (int iteration = 0; iteration < kStartIterations; ++iteration) {
        const double step = 1e-7 * b;
        const double value = equation(b);
        const double slope = (equation(b + step) - value) / step;
        double next = b - value / slope;
        if (!std::isfinite(next))
            break;
        next = std::min(std::max(next, 0.5 * b), 0.5 * (b + limit));
        const bool done = std::fabs(next - b) <= 1e-10 * b;
        b = next;
        if (done)
            break;
    }
    return std::isfinite(b) && b > 0.0 && b < limit ? b : guess;
}

} // namespace

bool CPutBoundary::UsesDensityForm(const PutModel &m)
{
    return std::fabs(m.rate - m.divRate) <= kDensityFormReach * m.vol * m.vol;
}

void CPutBoundary::Prepare(const PutModel &newModel, const BoundarySettings &newSettings)
{
    model = newModel;
    settings = newSettings;
    const int n = settings.intervals;
    exerciseLimit = model.divRate > model.rate ? model.rate / model.divRate : 1.0;

    tau.assign(static_cast<std::size_t>(n + 1), 0.0);
    for (int k = 0; k <= n; ++k) {
        const double z = 0.5 * std::sqrt(model.time) * (1.0 + std::cos(kPi * k / n));
        tau[static_cast<std::size_t>(k)] = k == n ? 0.0 : z * z;
    }
    tau[0] = model.time;
    // cos(j k pi / n) takes 2n values, cos(m pi / n) for m = j k mod 2n.
    std::vector<double> turns(static_cast<std::size_t>(2 * n));
    for (int m = 0; m < 2 * n; ++m)
        turns[static_cast<std::size_t>(m)] = std::cos(kPi * m / n);
    cosines.resize(static_cast<std::size_t>((n + 1) * (n + 1)));
    for (int j = 0; j <= n; ++j) {
        for (int k = 0; k <= n; ++k)
            cosines[static_cast<std::size_t>(j * (n + 1) + k)] = turns[static_cast<std::size_t>(j * k % (2 * n))];
    }
    nodeRoot.assign(static_cast<std::size_t>(n), 0.0);
    nodeDiscountR.assign(static_cast<std::size_t>(n), 0.0);
    nodeDiscountQ.assign(static_cast<std::size_t>(n), 0.0);
    for (int k = 0; k < n; ++k) {
        const double t = tau[static_cast<std::size_t>(k)];
        nodeRoot[static_cast<std::size_t>(k)] = model.vol * std::sqrt(t);
        nodeDiscountR[static_cast<std::size_t>(k)] = std::exp(-model.rate * t);
        nodeDiscountQ[static_cast<std::size_t>(k)] = std::exp(-model.divRate * t);
    }

    const GaussLegendreRule &rule = GaussLegendre(settings.fixedPointOrder);
    nodeStride = PaddedCount(settings.fixedPointOrder);
    const int blockSize = kPointArrays * nodeStride;
    nodeData.assign(static_cast<std::size_t>(n * blockSize), 0.0);
    std::vector<double> times(static_cast<std::size_t>(nodeStride));
    std::vector<double> scratch(static_cast<std::size_t>(nodeStride));
    for (int k = 0; k < n; ++k) {
        double *block = nodeData.data() + static_cast<std::size_t>(k * blockSize);
        FillPoints(block, nodeStride, rule, tau[static_cast<std::size_t>(k)], model.time, model, times.data());
        Discount(block, nodeStride, model, times.data(), scratch.data());
    }
}

void CPutBoundary::StartFromApproximation()
{
    const int n = settings.intervals;
    sqrtH.assign(static_cast<std::size_t>(n + 1), 0.0);
    // From expiry backward, each node guessed from the one before.
    double guess = exerciseLimit * (1.0 - 1e-6);
    for (int k = n - 1; k >= 0; --k) {
        const double b = ApproximateBoundary(tau[static_cast<std::size_t>(k)], model, exerciseLimit, guess);
        sqrtH[static_cast<std::size_t>(k)] = -std::log(b / exerciseLimit);
        guess = b;
    }
    Fit();
}

void CPutBoundary::Fit()
{
    const int n = settings.intervals;
    coefficients.assign(static_cast<std::size_t>(n + 1), 0.0);
    for (int j = 0; j <= n; ++j) {
        double sum = 0.0;
        for (int k = 0; k <= n; ++k) {
            const double h = sqrtH[static_cast<std::size_t>(k)] * sqrtH[static_cast<std::size_t>(k)];
            const double term = h * cosines[static_cast<std::size_t>(j * (n + 1) + k)];
            sum += (k == 0 || k == n) ? 0.5 * term : term;
        }
        double a = 2.0 / n * sum;
        if (j == 0 || j == n)
            a *= 0.5;
        coefficients[static_cast<std::size_t>(j)] = a;
    }
}

double CPutBoundary::SqrtH(double x) const
{
    double b1 = 0.0;
    double b2 = 0.0;
    for (std::size_t k = coefficients.size() - 1; k >= 1; --k) {
        const double b0 = coefficients[k] + 2.0 * x * b1 - b2;
        b2 = b1;
        b1 = b0;
    }
    return std::sqrt(std::max(coefficients[0] + x * b1 - b2, 0.0));
}

double CPutBoundary::BoundaryAt(double t) const
{
    const double x = 2.0 * std::sqrt(std::min(std::max(t, 0.0), model.time) / model.time) - 1.0;
    return exerciseLimit * std::exp(-SqrtH(x));
}

CPutBoundary::NodeTerms CPutBoundary::NodeTermsAt(int k) const
{
    const auto node = static_cast<std::size_t>(k);
    const double t = tau[node];
    NodeTerms terms;
    const double b = exerciseLimit * std::exp(-sqrtH[node]);
    const double root = nodeRoot[node];
    const double minus = (std::log(exerciseLimit) - sqrtH[node] + (model.rate - model.divRate) * t) / root - 0.5 * root;
    const double plus = minus + root;
    const double discountR = nodeDiscountR[node];
    const double discountQ = nodeDiscountQ[node];
    // b e^(-q t) phi(d+) = e^(-r t) phi(d-) for the put of strike 1.
    const double densityMinus = discountR * Density(minus);
    const double densityPlus = densityMinus / b;
    terms.boundary = b;
    if (densityForm) {
        // N = phi(d-)/(vol sqrt t) + ..., D = phi(d+)/(vol sqrt t) + Phi(d+) + ...
        terms.numerator = densityMinus / root;
        terms.denominator = densityPlus / root + discountQ * Normal(plus);
        terms.numeratorSlope = -densityMinus * minus / (b * root * root);
        terms.denominatorSlope = densityPlus * (1.0 / root - plus / (root * root)) / b;
    } else {
        terms.numerator = discountR * Normal(minus);
        terms.denominator = discountQ * Normal(plus);
        terms.numeratorSlope = densityMinus / (b * root);
        terms.denominatorSlope = densityPlus / (b * root);
    }
    return terms;
}

double CPutBoundary::Sweep()
{
    const int n = settings.intervals;
    const int blockSize = kPointArrays * nodeStride;
    std::vector<double> next(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
        const auto node = static_cast<std::size_t>(k);
        const double *block = nodeData.data() + static_cast<std::size_t>(k * blockSize);
        double sums[2];
        BoundaryIntegrals(coefficients.data(), n + 1, sqrtH[node], PointsOf(block, nodeStride, nodeStride), densityForm,
                          sums);
        const NodeTerms terms = NodeTermsAt(k);
        const double b = terms.boundary;
        const double numerator = terms.numerator + sums[0];
        const double denominator = terms.denominator + sums[1];
        const double numeratorSlope = terms.numeratorSlope;
        const double denominatorSlope = terms.denominatorSlope;
        const double f = numerator / denominator;
        double updated = f;
        const double slope = f * (numeratorSlope / numerator - denominatorSlope / denominator);
        const double stepped = b + (b - f) / (slope - 1.0);
        if (std::isfinite(stepped) && stepped > 0.0)
            updated = stepped;
        if (!(updated > 0.0) || !std::isfinite(updated))
            updated = b;
        next[node] = std::min(updated, exerciseLimit);
    }
    double largestMove = 0.0;
    for (int k = 0; k < n; ++k) {
        const auto node = static_cast<std::size_t>(k);
        const double moved = -std::log(next[node] / exerciseLimit);
        largestMove = std::max(largestMove, std::fabs(moved - sqrtH[node]) * tau[node] / model.time);
        sqrtH[node] = moved;
    }
    Fit();
    return std::isnan(largestMove) ? 0.0 : largestMove;
}

namespace {

// Solves a x = b in place by Gaussian elimination with partial pivoting (a
// is n x n by rows); false where a is singular to working precision.
bool SolveLinear(std::vector<double> &a, std::vector<double> &b, int n)
{
    for (int c = 0; c < n; ++c) {
        int pivot = c;
        for (int r = c + 1; r < n; ++r) {
            if (std::fabs(a[static_cast<std::size_t>(r * n + c)]) > std::fabs(a[static_cast<std::size_t>(pivot * n + c)]))
                pivot = r;
        }
        const double top = a[static_cast<std::size_t>(pivot * n + c)];
        if (!(std::fabs(top) > 1e-300))
            return false;
        if (pivot != c) {
            for (int k = 0; k < n; ++k)
                std::swap(a[static_cast<std::size_t>(c * n + k)], a[static_cast<std::size_t>(pivot * n + k)]);
            std::swap(b[static_cast<std::size_t>(c)], b[static_cast<std::size_t>(pivot)]);
        }
        for (int r = c + 1; r < n; ++r) {
            const double factor = a[static_cast<std::size_t>(r * n + c)] / top;
            if (factor == 0.0)
                continue;
            for (int k = c; k < n; ++k)
                a[static_cast<std::size_t>(r * n + k)] -= factor * a[static_cast<std::size_t>(c * n + k)];
            b[static_cast<std::size_t>(r)] -= factor * b[static_cast<std::size_t>(c)];
        }
    }
    for (int r = n - 1; r >= 0; --r) {
        double sum = b[static_cast<std::size_t>(r)];
        for (int k = r + 1; k < n; ++k)
            sum -= a[static_cast<std::size_t>(r * n + k)] * b[static_cast<std::size_t>(k)];
        b[static_cast<std::size_t>(r)] = sum / a[static_cast<std::size_t>(r * n + r)];
    }
    return true;
}

} // namespace

// One step of Newton's method on the whole fixed point at once, in the
// unknowns y_k = sqrtH at the nodes: the residual at node k is
// ln(e^(-(r-q)tau) N / D) - ln B(tau_k), and its derivative in every y_i
// comes from the node's own terms and from the integrals, where y_i enters
// through the fit of H = y^2 at each point (H(u) = sum_i l_i(x) y_i^2, l_i
// the fit's cardinal functions, tabled once per order and n) and through
// the node's own y_k. The integrands' derivatives come with the integrals
// from the kernel. Where the system cannot be solved, or its step would
// move a node by more than kLargestNewtonMove, a sweep is made instead.
double CPutBoundary::NewtonStep()
{
    const int n = settings.intervals;
    const int blockSize = kPointArrays * nodeStride;
    const double lnLimit = std::log(exerciseLimit);
    std::vector<double> slopeR(static_cast<std::size_t>(nodeStride));
    std::vector<double> slopeQ(static_cast<std::size_t>(nodeStride));
    const std::vector<double> *cardinalTable = &CardinalTable(settings.fixedPointOrder, n);
    std::vector<double> jacobian(static_cast<std::size_t>(n * n));
    std::vector<double> step(static_cast<std::size_t>(n));
    const int order = settings.fixedPointOrder;
    for (int k = 0; k < n; ++k) {
        const auto node = static_cast<std::size_t>(k);
        const double *block = nodeData.data() + static_cast<std::size_t>(k * blockSize);
        double sums[4];
        BoundaryIntegralsWithSlopes(coefficients.data(), n + 1, sqrtH[node], PointsOf(block, nodeStride, nodeStride),
                                    densityForm, sums, slopeR.data(), slopeQ.data());
        const NodeTerms terms = NodeTermsAt(k);
        const double numerator = terms.numerator + sums[0];
        const double denominator = terms.denominator + sums[1];
        // f = N / D, the discount factors e^(-r tau) and e^(-q tau) in both.
        step[node] = -(std::log(numerator) - std::log(denominator) - lnLimit + sqrtH[node]);
        const double overN = 1.0 / numerator;
        const double overD = 1.0 / denominator;
        // d/dy_i of the integrals' share: 2 y_i sum_j s_j l_i(x_j) / 2.
        double *row = jacobian.data() + static_cast<std::size_t>(k * n);
        std::fill(row, row + n, 0.0);
        const double *cardinals = cardinalTable->data() + static_cast<std::size_t>(k * order * n);
        for (int j = 0; j < order; ++j) {
            const double weight = slopeR[static_cast<std::size_t>(j)] * overN - slopeQ[static_cast<std::size_t>(j)] * overD;
            if (weight == 0.0)
                continue;
            const double *cardinal = cardinals + static_cast<std::size_t>(j * n);
            for (int i = 0; i < n; ++i)
                row[i] += weight * cardinal[i];
        }
        for (int i = 0; i < n; ++i)
            row[i] *= sqrtH[static_cast<std::size_t>(i)];
        const double b = terms.boundary;
        jacobian[static_cast<std::size_t>(k * n + k)] +=
            1.0 + (-b * terms.numeratorSlope - sums[2]) * overN - (-b * terms.denominatorSlope - sums[3]) * overD;
    }
    bool solved = SolveLinear(jacobian, step, n);
    double largestMove = 0.0;
    double weightedMove = 0.0;
    for (int k = 0; k < n && solved; ++k) {
        const double move = std::fabs(step[static_cast<std::size_t>(k)]);
        if (!std::isfinite(move))
            solved = false;
        largestMove = std::max(largestMove, move);
        weightedMove = std::max(weightedMove, move * tau[static_cast<std::size_t>(k)] / model.time);
    }
    if (!solved || largestMove > kLargestNewtonMove)
        return Sweep();
    for (int k = 0; k < n; ++k)
        sqrtH[static_cast<std::size_t>(k)] = std::max(sqrtH[static_cast<std::size_t>(k)] + step[static_cast<std::size_t>(k)], 0.0);
    Fit();
    return weightedMove;
}

// From the start, sweeps take the Jacobi-Newton step (the derivative of the
// terms outside the integrals) until the boundary moves by less than
// kNewtonFrom and less than the sweep before: they are cheap and robust
// far from the fixed point. From there Newton's method on the whole system
// converges quadratically where the sweeps crawl (long, volatile options,
// whose boundary rings between neighbouring nodes); should a Newton step
// move more than the one before, the sweeps take over again. A solve stops
// once the boundary is still (kSweepTolerance, kNewtonTolerance).
void CPutBoundary::Iterate(int sweeps)
{
    bool newton = false;
    double previous = std::numeric_limits<double>::infinity();
    for (int sweep = 0; sweep < sweeps; ++sweep) {
        const double moved = newton ? NewtonStep() : Sweep();
        if (moved <= (newton ? kNewtonTolerance : kSweepTolerance))
            break;
        newton = moved < kNewtonFrom && moved < previous;
        previous = moved;
    }
}

void CPutBoundary::PrepareFinal()
{
    const GaussLegendreRule &rule = GaussLegendre(settings.finalOrder);
    finalCount = PaddedCount(settings.finalOrder);
    finalData.assign(static_cast<std::size_t>(kPointArrays * finalCount), 0.0);
    std::vector<double> times(static_cast<std::size_t>(finalCount));
    std::vector<double> scratch(static_cast<std::size_t>(finalCount));
    FillPoints(finalData.data(), finalCount, rule, model.time, model.time, model, times.data());
    Discount(finalData.data(), finalCount, model, times.data(), scratch.data());
    for (int j = 0; j < settings.finalOrder; ++j)
        finalData[static_cast<std::size_t>(kSqrtH * finalCount + j)] =
            SqrtH(finalData[static_cast<std::size_t>(kChebyshev * finalCount + j)]);
    critical = exerciseLimit * std::exp(-sqrtH[0]);
}

void CPutBoundary::Solve(const PutModel &newModel, const BoundarySettings &newSettings)
{
    densityForm = UsesDensityForm(newModel);
    Prepare(newModel, newSettings);
    StartFromApproximation();
    Iterate(settings.sweeps);
    PrepareFinal();
}

void CPutBoundary::SolveFrom(const PutModel &newModel, const CPutBoundary &start, int steps)
{
    densityForm = start.densityForm;
    Prepare(newModel, start.settings);
    // The start's boundary, moved to the new limit X.
    sqrtH.resize(start.sqrtH.size());
    for (std::size_t k = 0; k < sqrtH.size(); ++k) {
        const double b = start.exerciseLimit * std::exp(-start.sqrtH[k]);
        sqrtH[k] = k + 1 == sqrtH.size() ? 0.0 : std::max(-std::log(b / exerciseLimit), 0.0);
    }
    Fit();
    for (int step = 0; step < steps; ++step)
        NewtonStep();
    PrepareFinal();
}

namespace {

// The premium's integrand turns from its value far from expiry to 0 or 1
// within a time left of about (ln(S/B(T))/vol)^2 of expiry, which the
// fixed rule resolves only while that is not too small against T: closer
// to the boundary, that stretch gets a rule of its own, over
// z = sqrt(time left) up to kLayerWidth times that width, and the fixed
// rule's substitution covers the rest.
constexpr double kLayerWidth = 8.0;
constexpr double kLayerShare = 0.5;
constexpr int kLayerOrder = 32;

} // namespace

void CPutBoundary::LayeredSums(double logSpot, double layerEnd, double *sums) const
{
    const double t = model.time;
    const GaussLegendreRule &mainRule = GaussLegendre(settings.finalOrder);
    const GaussLegendreRule &layerRule = GaussLegendre(kLayerOrder);
    const int mainCount = settings.finalOrder;
    const int stride = PaddedCount(mainCount) + PaddedCount(kLayerOrder);
    double block[kPointArrays * (PaddedCount(kMostGaussLegendrePoints) + PaddedCount(kLayerOrder))];
    double times[PaddedCount(kMostGaussLegendrePoints) + PaddedCount(kLayerOrder)];
    double scratch[PaddedCount(kMostGaussLegendrePoints) + PaddedCount(kLayerOrder)];
    const double halfVariance = 0.5 * model.vol * model.vol;
    const double drift = model.rate - model.divRate;
    // u = t sin^2(theta) for theta up to where the time left is layerEnd^2.
    const double lastTheta = std::asin(std::sqrt(std::max(1.0 - layerEnd * layerEnd / t, 0.0)));
    for (int j = 0; j < stride; ++j) {
        double s = 0.0;
        double weight = 0.0;
        double chebyshev = 0.0;
        if (j < mainCount) {
            const auto index = static_cast<std::size_t>(j);
            const double theta = 0.5 * lastTheta * (1.0 + mainRule.nodes[index]);
            const double sine = std::sin(theta);
            const double cosine = std::cos(theta);
            s = t * cosine * cosine;
            weight = 0.5 * lastTheta * mainRule.weights[index] * 2.0 * t * sine * cosine;
            chebyshev = 2.0 * sine - 1.0;
        } else if (j - mainCount < kLayerOrder) {
            const auto index = static_cast<std::size_t>(j - mainCount);
            const double z = 0.5 * layerEnd * (1.0 + layerRule.nodes[index]);
            s = z * z;
            weight = 0.5 * layerEnd * layerRule.weights[index] * 2.0 * z;
            chebyshev = 2.0 * std::sqrt(std::max(1.0 - s / t, 0.0)) - 1.0;
        }
        const bool used = weight != 0.0;
        block[kChebyshev * stride + j] = chebyshev;
        block[kSqrtH * stride + j] = used ? SqrtH(chebyshev) : 0.0;
        block[kSigmaZ * stride + j] = used ? model.vol * std::sqrt(s) : 1.0;
        block[kDriftMinus * stride + j] = (drift - halfVariance) * s;
        block[kDriftPlus * stride + j] = (drift + halfVariance) * s;
        block[kWeightR * stride + j] = weight * model.rate;
        block[kWeightQ * stride + j] = weight * model.divRate;
        block[kTimeLeft * stride + j] = s;
        block[kBareWeight * stride + j] = weight;
        times[j] = s;
    }
    Discount(block, stride, model, times, scratch);
    const QuadraturePoints points = PointsOf(block, stride, stride);
    if (sensitivityCount == 0) {
        PremiumSums(logSpot - std::log(exerciseLimit), points, sums);
        return;
    }
    constexpr int kMostLayered = PaddedCount(kMostGaussLegendrePoints) + PaddedCount(kLayerOrder);
    double slopes[kMostLayered];
    double arrays[kMostSensitivities][4 * kMostLayered];
    SensitivityPoints parameters[kMostSensitivities];
    for (int p = 0; p < sensitivityCount; ++p) {
        const BoundarySlope &slope = sensitivitySlopes[p];
        for (int j = 0; j < stride; ++j) {
            double moved = 0.0;
            if (block[kBareWeight * stride + j] != 0.0) {
                const double x = block[kChebyshev * stride + j];
                for (int b = 0; b < slope.count; ++b) {
                    const CPutBoundary &other = *slope.boundaries[b];
                    moved += slope.weights[b] * (std::log(other.exerciseLimit) - other.SqrtH(x));
                }
            }
            slopes[j] = moved;
        }
        parameters[p] = FillSensitivity(slope.parameter, block, stride, slopes, arrays[p]);
    }
    PremiumSensitivities(logSpot - std::log(exerciseLimit), points, parameters, sensitivityCount, sums);
}

SensitivityPoints CPutBoundary::FillSensitivity(PutParameter parameter, const double *block, int stride,
                                                const double *lnBoundarySlope, double *out) const
{
    SensitivityPoints points;
    points.shiftMinus = out;
    points.shiftPlus = out + stride;
    points.weightR = out + 2 * stride;
    points.weightQ = out + 3 * stride;
    for (int j = 0; j < stride; ++j) {
        const double s = block[kTimeLeft * stride + j];
        const double bare = block[kBareWeight * stride + j];
        const double sigmaZ = block[kSigmaZ * stride + j];
        double driftMinus = 0.0;
        double driftPlus = 0.0;
        double weightR = 0.0;
        double weightQ = 0.0;
        switch (parameter) {
        case PutParameter::Rate:
            driftMinus = driftPlus = s;
            weightR = bare == 0.0 ? 0.0 : bare * std::exp(-model.rate * s) * (1.0 - model.rate * s);
            break;
        case PutParameter::DivRate:
            driftMinus = driftPlus = -s;
            weightQ = bare == 0.0 ? 0.0 : bare * std::exp(-model.divRate * s) * (1.0 - model.divRate * s);
            break;
        case PutParameter::Vol:
            driftMinus = -model.vol * s;
            driftPlus = model.vol * s;
            break;
        }
        out[j] = (driftMinus - lnBoundarySlope[j]) / sigmaZ;
        out[stride + j] = (driftPlus - lnBoundarySlope[j]) / sigmaZ;
        out[2 * stride + j] = weightR;
        out[3 * stride + j] = weightQ;
    }
    return points;
}

void CPutBoundary::PrepareSensitivities(const BoundarySlope *slopes, int count)
{
    sensitivityCount = std::min(count, kMostSensitivities);
    sensitivityData.assign(static_cast<std::size_t>(4 * finalCount * sensitivityCount), 0.0);
    std::vector<double> moved(static_cast<std::size_t>(finalCount));
    for (int p = 0; p < sensitivityCount; ++p) {
        const BoundarySlope &slope = slopes[p];
        sensitivitySlopes[p] = slope;
        for (int j = 0; j < finalCount; ++j) {
            double sum = 0.0;
            if (j < settings.finalOrder) {
                for (int b = 0; b < slope.count; ++b) {
                    const CPutBoundary &other = *slope.boundaries[b];
                    const double otherSqrtH = other.finalData[static_cast<std::size_t>(kSqrtH * other.finalCount + j)];
                    sum += slope.weights[b] * (std::log(other.exerciseLimit) - otherSqrtH);
                }
            }
            moved[static_cast<std::size_t>(j)] = sum;
        }
        FillSensitivity(slope.parameter, finalData.data(), finalCount, moved.data(),
                        sensitivityData.data() + static_cast<std::size_t>(4 * finalCount * p));
    }
}

PutValue CPutBoundary::At(double spot) const
{
    PutValue result;
    if (spot <= critical) {
        result.value = 1.0 - spot;
        result.delta = -1.0;
        result.gamma = 0.0;
        result.exercised = true;
        return result;
    }
    const double t = model.time;
    const double root = model.vol * std::sqrt(t);
    const double logSpot = std::log(spot);
    const double plus = (logSpot + (model.rate - model.divRate) * t) / root + 0.5 * root;
    const double minus = plus - root;
    const double discountR = std::exp(-model.rate * t);
    const double discountQ = std::exp(-model.divRate * t);
    const double europeanValue = discountR * Normal(-minus) - spot * discountQ * Normal(-plus);
    const double europeanDelta = -discountQ * Normal(-plus);
    const double europeanGamma = discountQ * Density(plus) / (spot * root);

    double sums[8 + 4 * kMostSensitivities];
    const double layerEnd = kLayerWidth * std::log(spot / critical) / model.vol;
    if (layerEnd < kLayerShare * std::sqrt(t))
        LayeredSums(logSpot, layerEnd, sums);
    else if (sensitivityCount == 0)
        PremiumSums(logSpot - std::log(exerciseLimit), PointsOf(finalData.data(), finalCount, finalCount), sums);
    else {
        SensitivityPoints parameters[kMostSensitivities];
        for (int p = 0; p < sensitivityCount; ++p) {
            const double *arrays = sensitivityData.data() + static_cast<std::size_t>(4 * finalCount * p);
            parameters[p].shiftMinus = arrays;
            parameters[p].shiftPlus = arrays + finalCount;
            parameters[p].weightR = arrays + 2 * finalCount;
            parameters[p].weightQ = arrays + 3 * finalCount;
        }
        PremiumSensitivities(logSpot - std::log(exerciseLimit), PointsOf(finalData.data(), finalCount, finalCount),
                             parameters, sensitivityCount, sums);
    }
    const double premium = sums[0] - spot * sums[1];
    const double premiumDelta = -sums[2] / spot - sums[1] + sums[3];
    const double premiumGamma = (sums[2] + sums[4]) / (spot * spot) + (sums[3] - sums[5]) / spot;
    const bool floored = europeanValue + premium < 1.0 - spot;
    for (int p = 0; p < sensitivityCount && !floored; ++p) {
        // The European put's own derivative, then the premium's: d-+ move
        // by shift - g d-+ with g the derivative of ln(vol sqrt(s)).
        double european = 0.0;
        double g = 0.0;
        switch (sensitivitySlopes[p].parameter) {
        case PutParameter::Rate:
            european = -t * discountR * Normal(-minus);
            break;
        case PutParameter::DivRate:
            european = t * spot * discountQ * Normal(-plus);
            break;
        case PutParameter::Vol:
            european = spot * discountQ * Density(plus) * std::sqrt(t);
            g = 1.0 / model.vol;
            break;
        }
        const double *own = sums + 8 + 4 * p;
        result.sensitivity[p] =
            european + own[0] - spot * own[1] - (own[2] - g * sums[6]) + spot * (own[3] - g * sums[7]);
    }
    result.value = std::max(europeanValue + premium, 1.0 - spot);
    result.delta = europeanDelta + premiumDelta;
    result.gamma = europeanGamma + premiumGamma;
    return result;
}
