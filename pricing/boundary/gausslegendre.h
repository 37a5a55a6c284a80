#ifndef VELMORA_PRICING_BOUNDARY_GAUSSLEGENDRE_H
#define VELMORA_PRICING_BOUNDARY_GAUSSLEGENDRE_H

#include <vector>

// The Gauss-Legendre rule of one order on [-1, 1]: the roots of the
// Legendre polynomial and their weights, to the last place or so.
struct GaussLegendreRule {
    std::vector<double> nodes;
    std::vector<double> weights;
    // sin and cos of theta = pi/4 (1 + node), the angle on [0, pi/2] that
    // the integrals along the boundary run over (putboundary.cpp).
    std::vector<double> sines;
    std::vector<double> cosines;
};

// The rule of `order` points (1 to kMostGaussLegendrePoints), formed on
// first use and kept for the process; safe to call from any thread.
constexpr int kMostGaussLegendrePoints = 128;
const GaussLegendreRule &GaussLegendre(int order);

#endif
