#ifndef VELMORA_PLOTS_NOISEAWARESCALEENGINE_H
#define VELMORA_PLOTS_NOISEAWARESCALEENGINE_H

#include <qwt_scale_engine.h>

// A linear scale that does not magnify rounding noise. Greeks that cancel
// across rows (a call, a put and two short calls at one strike) come out as
// a constant plus noise in the last bits; scaled to their own spread they
// would fill the axis with a jagged line and identical tick labels. An
// interval narrower than a relative 1e-9 of max(1, |values|) is therefore
// taken as flat and shown in a band reaching max(1, |middle|) / 2 to either
// side of its middle, so a flat Delta of -0.998 reads about -1.5 to -0.5 and
// noise around 0 reads -0.5 to 0.5; an exactly flat curve gets the same
// band. Wider intervals scale as the plain linear engine scales them.
class NoiseAwareScaleEngine : public QwtLinearScaleEngine {
public:
    static constexpr double kRelativeNoise = 1e-9;

    void autoScale(int maxNumSteps, double &x1, double &x2, double &stepSize) const override;
};

#endif
