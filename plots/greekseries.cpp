#include "greekseries.h"

#include <cmath>

#include "binomialcrr.h"

namespace {

constexpr double kSweepFactor = 1.2;
constexpr int kSweepCount = 100;

using GreekField = double _greeks_t::*;

// The field behind each name of kGreekNames, in the same order.
constexpr GreekField kGreekFields[kGreekCount] = {&_greeks_t::price, &_greeks_t::delta, &_greeks_t::gamma,
                                        &_greeks_t::theta, &_greeks_t::rho,   &_greeks_t::vega};

GreekField FieldOf(const std::string &greekName)
{
    for (int i = 0; i < kGreekCount; ++i) {
        if (greekName == kGreekNames[i])
            return kGreekFields[i];
    }
    return nullptr;
}

}  // namespace

std::vector<double> ExtractGreekSeries(std::string greekName,
                                       const std::vector<std::pair<double, _greeks_t> > &series)
{
    std::vector<double> values;
    const GreekField field = FieldOf(greekName);
    if (!field)
        return values;
    values.reserve(series.size());
    for (const auto &entry : series)
        values.push_back(entry.second.*field);
    return values;
}

GreekCurve ExtractGreekCurve(const std::string &greekName,
                             const std::vector<std::pair<double, _greeks_t> > &series)
{
    const std::vector<double> values = ExtractGreekSeries(greekName, series);
    GreekCurve curve;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (!std::isfinite(values[i]))
            continue;
        curve.x.push_back(series[i].first);
        curve.y.push_back(values[i]);
    }
    return curve;
}

std::vector<std::pair<_argument_t, _greeks_t> > SweepUnderlying(_argument_t args)
{
    const CBinomialCRR model;
    const double reference = args.underlying;
    const double first = reference / kSweepFactor;
    const double spacing = (reference * kSweepFactor - first) / kSweepCount;
    std::vector<std::pair<_argument_t, _greeks_t> > series;
    for (int i = 0; i < kSweepCount; ++i) {
        args.underlying = first + i * spacing;
        _greeks_t greeks;
        if (model.CalculateControlVariate(args, greeks) == kErrorNone)
            series.emplace_back(args, greeks);
    }
    return series;
}
