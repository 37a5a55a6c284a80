#ifndef VELMORA_PLOTS_GREEKSERIES_H
#define VELMORA_PLOTS_GREEKSERIES_H

#include <string>
#include <utility>
#include <vector>

#include "greeknames.h"
#include "records.h"

// The named Greek of every entry, one value per entry, for the six names
// above compared byte for byte; empty for any other name.
std::vector<double> ExtractGreekSeries(std::string greekName,
                                       const std::vector<std::pair<double, _greeks_t> > &series);

// The underlying prices of the series, in order.
std::vector<double> UnderlyingPrices(const std::vector<std::pair<double, _greeks_t> > &series);

// The points one curve draws.
struct CurvePoints {
    std::vector<double> x;
    std::vector<double> y;
};

// The pairs (x[i], y[i]) whose y is finite. A total can be NaN or infinite
// without an error code (a row at time 0, say), and one such sample ruins the
// plot's autoscaling, so the point is left out of the curve that would draw
// it, just as a failed price is left out of the series. Pairs past the
// shorter list are dropped too.
CurvePoints FinitePoints(const std::vector<double> &x, const std::vector<double> &y);

// One option's price and Greeks at 100 underlying prices from S / 1.2 up to
// just below S * 1.2, leaving out prices the model rejects. Each pair holds
// the arguments as evaluated, so its underlying is the price of that point.
std::vector<std::pair<_argument_t, _greeks_t> > SweepUnderlying(_argument_t args);

#endif
