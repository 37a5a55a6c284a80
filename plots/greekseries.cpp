#include "greekseries.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "binomialcrr.h"

namespace {

constexpr double kSweepFactor = 1.2;
constexpr int kSweepCount = 100;

// kGreekNames names the fields of kGreekFields, in the same order.
static_assert(std::size(kGreekFields) == kGreekCount);

}  // namespace

GreekField FieldOf(const std::string &greekName)
{
    for (int i = 0; i < kGreekCount; ++i) {
        if (greekName == kGreekNames[i])
            return kGreekFields[i];
    }
    return nullptr;
}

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

std::vector<double> UnderlyingPrices(const std::vector<std::pair<double, _greeks_t> > &series)
{
    std::vector<double> prices;
    prices.reserve(series.size());
    for (const auto &entry : series)
        prices.push_back(entry.first);
    return prices;
}

CurvePoints FinitePoints(const std::vector<double> &x, const std::vector<double> &y)
{
    CurvePoints points;
    const std::size_t count = std::min(x.size(), y.size());
    for (std::size_t i = 0; i < count; ++i) {
        if (!std::isfinite(y[i]))
            continue;
        points.x.push_back(x[i]);
        points.y.push_back(y[i]);
    }
    return points;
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
