#ifndef VELMORA_PLOTS_PLOTFAILURE_H
#define VELMORA_PLOTS_PLOTFAILURE_H

#include <QString>
#include <string>
#include <utility>
#include <vector>

#include "greekseries.h"
#include "records.h"

class CPortfolioModel;

// One curve of the portfolio plot as it is about to be drawn.
struct PlottedCurve {
    std::string greekName;
    const CurvePoints &points;
};

// Why a curve of the portfolio plot has no point to draw, in the words the
// calculator uses for the same failures; empty when both curves have points.
// `series` is the portfolio series on the model's grid, whose rows' results
// on that grid say what went wrong; nothing is priced again:
// - no grid price is left: the first row, at the first grid price where
//   any row fails, whose evaluation reports an error, with that error;
// - a Greek is not finite at any price left: the first row whose Greek is
//   not finite at the first of those prices, with the argument the
//   calculator would reject in it or else "undefined" or "out of range";
//   the portfolio's total when every row's value is finite there.
QString PlotFailureMessage(const std::vector<std::pair<double, _greeks_t> > &series, const PlottedCurve &first,
                           const PlottedCurve &second, const CPortfolioModel &portfolio);

#endif
