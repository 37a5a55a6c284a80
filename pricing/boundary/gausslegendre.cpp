/*
 * Builds Gauss-Legendre rules on [-1, 1] and keeps one per order for the life of the process. Form
 * finds each root by Newton's method, evaluating the Legendre polynomial by its three-term
 * recurrence. It writes each root and its mirror at once, since the roots pair up about zero, then
 * tables the angle terms. GaussLegendre guards each order with its own once_flag, so the first
 * calls from several threads form a rule only once.
 */
#include "gausslegendre.h"

#include <array>
#include <cmath>
#include <mutex>

namespace {

constexpr double kPi = 3.14159265358979323846;

// The roots by Newton's method from the asymptotic guesses, each weight from
// the derivative at its root.
GaussLegendreRule Form(int order)
{
    GaussLegendreRule rule;
    rule.nodes.resize(static_cast<std::size_t>(order));
    rule.weights.resize(static_cast<std::size_t>(order));
    // For odd orders the middle root at 0 is met when low equals high. Order 5 gives half 3, and i
    // = 2 writes index 2.
    const int half = (order + 1) / 2;
    for (int i = 0; i < half; ++i) {
        // i = 0 guesses the largest root, so storing -x at low keeps the nodes ascending.
        double x = std::cos(kPi * (i + 0.75) / (order + 0.5));
        double derivative = 1.0;
        for (int iteration = 0; iteration < 100; ++iteration) {
            double p0 = 1.0;
            double p1 = 0.0;
            for (int k = 1; k <= order; ++k) {
                const double p2 = p1;
                p1 = p0;
                p0 = ((2.0 * k - 1.0) * x * p1 - (k - 1.0) * p2) / k;
            }
            // On leaving the loop, p0 is P_order and p1 is P_(order-1), which gives P' = n (x P_n
            // - P_(n-1)) / (x^2 - 1).
            derivative = order * (x * p0 - p1) / (x * x - 1.0);
            const double step = p0 / derivative;
            x -= step;
            if (std::fabs(step) <= 1e-16)
                break;
        }
        const double weight = 2.0 / ((1.0 - x * x) * derivative * derivative);
        const auto low = static_cast<std::size_t>(i);
        const auto high = static_cast<std::size_t>(order - 1 - i);
        rule.nodes[low] = -x;
        rule.nodes[high] = x;
        rule.weights[low] = weight;
        rule.weights[high] = weight;
    }
    for (const double node : rule.nodes) {
        const double theta = 0.25 * kPi * (1.0 + node);
        rule.sines.push_back(std::sin(theta));
        rule.cosines.push_back(std::cos(theta));
    }
    return rule;
}

} // namespace

const GaussLegendreRule &GaussLegendre(int order)
{
    static std::array<GaussLegendreRule, kMostGaussLegendrePoints + 1> rules;
    static std::array<std::once_flag, kMostGaussLegendrePoints + 1> formed;
    // The order is the index itself, so it must lie in 1 to kMostGaussLegendrePoints.
    const auto index = static_cast<std::size_t>(order);
    std::call_once(formed[index], [&] { rules[index] = Form(order); });
    return rules[index];
}
