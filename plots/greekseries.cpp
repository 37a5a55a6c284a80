/*
 * Turns samples of price and Greeks into curve data. It picks one named Greek from each sample,
 * lists the sample prices and drops points whose value is not finite. SweepUnderlying builds a
 * single option's samples by pricing a row at each price of a grid around its underlying.
 */
#include "greekseries.h"

#include <algorithm>
#include <cmath>

#include "pricegrid.h"
#include "rowpricing.h"

namespace {

constexpr double kSweepFactor = 1.2;
constexpr int kSweepCount = 100;

}  // namespace

std::vector<double> ExtractGreekSeries(std::string greekName,
                                       const std::vector<std::pair<double, _greeks_t> > &series)
{
    std::vector<double> values;
    // The name is resolved once; a null field means an unknown name, and the result is then empty.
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
    const double reference = args.underlying;
    // For S = 100 the grid is bounded by 100 / 1.2 ≈ 83.33 and 100 × 1.2 = 120, with 100 points.
    const _price_grid_t grid{reference / kSweepFactor, reference * kSweepFactor, kSweepCount};
    std::vector<std::pair<_argument_t, _greeks_t> > series;
    for (int i = 0; i < grid.count; ++i) {
        args.underlying = grid.PriceAt(i);
        // The row is priced with an entry price of 0 at the point's own underlying, and only its
        // Greeks are kept.
        const _greeks_t greeks = PriceRow(_row_inputs_t{args, 0.0}, args.underlying).greeks;
        // Failed points are skipped, so the series can hold fewer than 100 pairs and have gaps in
        // its prices.
        if (greeks.errorCode == kErrorNone)
            series.emplace_back(args, greeks);
    }
    return series;
}
