#include "putboundary.h"
#include "boundarykernel.h"
#include "gausslegendre.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRootHalf = 0.70710678118654752440;
constexpr double kInverseRootTwoPi = 0.39894228040143267794;

// The fixed point in its second form (densities) where |r - q| is at most
// this share of vol^2: about ten times as accurate at r = q, it oscillates
// where r - q is large against the volatility.
constexpr double kDensityFormReach = 0.1;

// The sweeps end once no node of the boundary moves by more than this share
// of itself.
constexpr double kSweepTolerance = 1e-8;

// Newton steps of the start at one node: a start need not be exact.
constexpr int kStartIterations = 4;

enum PointArray { kChebyshev, kSqrtH, kSigmaZ, kDriftMinus, kDriftPlus, kWeightR, kWeightQ, kPointArrays };

double Normal(double x)
{
    return 0.5 * std::erfc(-x * kRootHalf);
}

double Density(double x)
{
    return kInverseRootTwoPi * std::exp(-0.5 * x * x);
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

// The European put of strike 1 at `spot` and time left tau.
double EuropeanPut(double spot, double tau, const PutModel &m)
{
    const double root = m.vol * std::sqrt(tau);
    const double plus = (std::log(spot) + (m.rate - m.divRate) * tau) / root + 0.5 * root;
    return std::exp(-m.rate * tau) * Normal(root - plus) - spot * std::exp(-m.divRate * tau) * Normal(-plus);
}

// The start: the boundary of the quadratic approximation with its
// correction term (Li's QD+), solved at one node by Newton's method on a
// difference quotient; the previous node's solution is the guess.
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
    const auto equation = [&](double b) {
        const double plus = (std::log(b) + (m.rate - m.divRate) * tau) / rootTau + 0.5 * rootTau;
        const double minus = plus - rootTau;
        const double european = EuropeanPut(b, tau, m);
        const double theta = m.rate * std::exp(-m.rate * tau) * Normal(-minus)
                             - m.divRate * b * std::exp(-m.divRate * tau) * Normal(-plus)
                             - m.vol * b * std::exp(-m.divRate * tau) * Density(plus) / (2.0 * std::sqrt(tau));
        const double premium = 1.0 - b - european;
        const double c0 = -(1.0 - h) * alpha / denominator
                          * (1.0 / h - std::exp(m.rate * tau) * theta / (m.rate * premium) + lambdaDerivative / denominator);
        return (1.0 - std::exp(-m.divRate * tau) * Normal(-plus)) * b + (lambda + c0) * premium;
    };
    double b = std::min(guess, limit * (1.0 - 1e-9));
    for (int iteration = 0; iteration < kStartIterations; ++iteration) {
        const double step = 1e-7 * b;
        const double value = equation(b);
        const double slope = (equation(b + step) - equation(b - step)) / (2.0 * step);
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
    cosines.resize(static_cast<std::size_t>((n + 1) * (n + 1)));
    for (int j = 0; j <= n; ++j) {
        for (int k = 0; k <= n; ++k)
            cosines[static_cast<std::size_t>(j * (n + 1) + k)] = std::cos(kPi * j * k / n);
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

double CPutBoundary::Sweep()
{
    const int n = settings.intervals;
    const int blockSize = kPointArrays * nodeStride;
    std::vector<double> next(static_cast<std::size_t>(n));
    const double lnLimit = std::log(exerciseLimit);
    for (int k = 0; k < n; ++k) {
        const auto node = static_cast<std::size_t>(k);
        const double t = tau[node];
        const double *block = nodeData.data() + static_cast<std::size_t>(k * blockSize);
        double sums[2];
        BoundaryIntegrals(coefficients.data(), n + 1, sqrtH[node], PointsOf(block, nodeStride, nodeStride), densityForm,
                          sums);
        const double b = exerciseLimit * std::exp(-sqrtH[node]);
        const double root = model.vol * std::sqrt(t);
        const double minus = (lnLimit - sqrtH[node] + (model.rate - model.divRate) * t) / root - 0.5 * root;
        const double plus = minus + root;
        const double discountR = std::exp(-model.rate * t);
        const double discountQ = std::exp(-model.divRate * t);
        double numerator;
        double denominator;
        double numeratorSlope;
        double denominatorSlope;
        if (densityForm) {
            // N = phi(d-)/(vol sqrt t) + ..., D = phi(d+)/(vol sqrt t) + Phi(d+) + ...
            numerator = discountR * Density(minus) / root + sums[0];
            denominator = discountQ * (Density(plus) / root + Normal(plus)) + sums[1];
            numeratorSlope = -discountR * Density(minus) * minus / (b * root * root);
            denominatorSlope = discountQ * Density(plus) * (1.0 / root - plus / (root * root)) / b;
        } else {
            numerator = discountR * Normal(minus) + sums[0];
            denominator = discountQ * Normal(plus) + sums[1];
            numeratorSlope = discountR * Density(minus) / (b * root);
            denominatorSlope = discountQ * Density(plus) / (b * root);
        }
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
        largestMove = std::max(largestMove, std::fabs(moved - sqrtH[node]));
        sqrtH[node] = moved;
    }
    Fit();
    return std::isnan(largestMove) ? 0.0 : largestMove;
}

// Every sweep takes the Jacobi-Newton step: where the integrals weigh little
// against the terms the step differentiates (near expiry, at small rates)
// it converges quadratically where the plain sweep B = f(B) crawls. A
// solve from the start stops where no node moves by more than
// kSweepTolerance of itself; a solve from a nearby boundary makes its
// sweeps in full, so that two bumps of one boundary are treated alike and
// their difference is smooth.
void CPutBoundary::Iterate(int sweeps, bool untilStill)
{
    for (int sweep = 0; sweep < sweeps; ++sweep) {
        if (Sweep() <= kSweepTolerance && untilStill)
            break;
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

void CPutBoundary::StartFrom(const CPutBoundary &start)
{
    const std::size_t nodes = tau.size();
    sqrtH.assign(nodes, 0.0);
    for (std::size_t k = 0; k + 1 < nodes; ++k)
        sqrtH[k] = std::max(-std::log(start.BoundaryAt(tau[k]) / exerciseLimit), 0.0);
    Fit();
}

void CPutBoundary::Solve(const PutModel &newModel, const BoundarySettings &newSettings)
{
    densityForm = UsesDensityForm(newModel);
    if (newSettings.roughSweeps > 0 && newSettings.intervals >= 4) {
        BoundarySettings half{std::max(newSettings.fixedPointOrder / 2, 4), newSettings.roughSweeps,
                              newSettings.intervals / 2, 0, 0};
        CPutBoundary rough;
        rough.densityForm = densityForm;
        rough.Prepare(newModel, half);
        rough.StartFromApproximation();
        rough.Iterate(half.sweeps, true);
        Prepare(newModel, newSettings);
        StartFrom(rough);
    } else {
        Prepare(newModel, newSettings);
        StartFromApproximation();
    }
    Iterate(settings.sweeps, true);
    PrepareFinal();
}

void CPutBoundary::SolveFrom(const PutModel &newModel, const CPutBoundary &start, int sweeps)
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
    Iterate(sweeps, false);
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

void CPutBoundary::LayeredSums(double logSpot, double layerEnd, double sums[6]) const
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
        times[j] = s;
    }
    Discount(block, stride, model, times, scratch);
    PremiumSums(logSpot - std::log(exerciseLimit), PointsOf(block, stride, stride), sums);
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

    double sums[6];
    const double layerEnd = kLayerWidth * std::log(spot / critical) / model.vol;
    if (layerEnd < kLayerShare * std::sqrt(t))
        LayeredSums(logSpot, layerEnd, sums);
    else
        PremiumSums(logSpot - std::log(exerciseLimit), PointsOf(finalData.data(), finalCount, finalCount), sums);
    const double premium = sums[0] - spot * sums[1];
    const double premiumDelta = -sums[2] / spot - sums[1] + sums[3];
    const double premiumGamma = (sums[2] + sums[4]) / (spot * spot) + (sums[3] - sums[5]) / spot;

    result.value = std::max(europeanValue + premium, 1.0 - spot);
    result.delta = europeanDelta + premiumDelta;
    result.gamma = europeanGamma + premiumGamma;
    return result;
}
