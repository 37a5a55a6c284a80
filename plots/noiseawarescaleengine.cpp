/*
 * Widens a near-empty autoscale interval to a fixed band around its middle before Qwt's linear
 * engine scales it.
 */
#include "noiseawarescaleengine.h"

#include <algorithm>
#include <cmath>

void NoiseAwareScaleEngine::autoScale(int maxNumSteps, double &x1, double &x2, double &stepSize) const
{
    const double magnitude = std::max({1.0, std::fabs(x1), std::fabs(x2)});
    // Infinite bounds make the magnitude infinite, so they skip the widening and go straight to
    // the base engine.
    if (std::isfinite(magnitude) && std::fabs(x2 - x1) < kRelativeNoise * magnitude) {
        // Halves first, so that the middle of two huge values cannot overflow.
        const double middle = 0.5 * x1 + 0.5 * x2;
        const double halfBand = 0.5 * std::max(1.0, std::fabs(middle));
        x1 = middle - halfBand;
        x2 = middle + halfBand;
    }
    QwtLinearScaleEngine::autoScale(maxNumSteps, x1, x2, stepSize);
}
