/*
 * Explains why a curve of the portfolio plot has nothing to draw, using the results the portfolio
 * model already holds for each row and grid price, without pricing anything again.
 * PlotFailureMessage picks the case: an empty series goes to NoPriceMessage, which looks for the
 * first evaluation error; otherwise each empty curve gets a NoValueMessage line, which finds the
 * first row whose Greek is not finite at the series' first price.
 */
#include "plotfailure.h"

#include <QStringList>
#include <cmath>

#include "failuretext.h"
#include "optionfields.h"
#include "portfoliomodel.h"

namespace {

const _row_point_t &PointOf(const CPortfolioModel &portfolio, int row, int gridIndex)
{
    return portfolio.Results(row).points[static_cast<std::size_t>(gridIndex)];
}

QString RowName(const CPortfolioModel &portfolio, int row)
{
    const double strike = portfolio.Element(portfolio.IdAt(row))->Shown(OptionField::Strike);
    // Rows are shown counting from 1, so row 0 with strike 100 and 2 decimals reads "row 1 (strike
    // 100.00)".
    return QString("row %1 (strike %2)").arg(row + 1).arg(strike, 0, 'f', OptionFieldOf(OptionField::Strike).decimals);
}

QString NoPriceMessage(const CPortfolioModel &portfolio)
{
    // Prices form the outer loop, so the earliest failing price decides, and at that price the
    // lowest row.
    for (int i = 0; i < portfolio.Grid().count; ++i) {
        for (int row = 0; row < portfolio.rowCount(); ++row) {
            const int errorCode = PointOf(portfolio, row, i).greeks.errorCode;
            if (errorCode != kErrorNone)
                return QString("Cannot plot any price: %1: %2")
                    .arg(RowName(portfolio, row), EvaluationFailureText(errorCode));
        }
    }
    return QStringLiteral("Cannot plot any price");
}

// A row's value that is not a number comes with the code of the argument
// the calculator would reject, where there is one.
QString NoValueMessage(const std::vector<std::pair<double, _greeks_t> > &series, const std::string &greekName,
                       const CPortfolioModel &portfolio)
{
    const QString what = QString("Cannot plot %1").arg(QString::fromStdString(greekName));
    const GreekField field = FieldOf(greekName);
    // FieldOf gives no member pointer for a name with no matching Greek, leaving only the heading.
    if (field == nullptr)
        return what;
    const int gridIndex = portfolio.Grid().IndexOf(series.front().first);
    // A first price that is not on the grid gives a negative index, which skips the rows and falls
    // through to the portfolio total.
    for (int row = 0; gridIndex >= 0 && row < portfolio.rowCount(); ++row) {
        const _row_point_t &point = PointOf(portfolio, row, gridIndex);
        const double value = point.greeks.*field;
        if (std::isfinite(value))
            continue;
        const QString reason =
            point.failure != kErrorNone ? EvaluationFailureText(point.failure) : NonFiniteValueText(value);
        return QString("%1: %2: %3").arg(what, RowName(portfolio, row), reason);
    }
    return QString("%1: portfolio total: %2").arg(what, NonFiniteValueText(series.front().second.*field));
}

}  // namespace

QString PlotFailureMessage(const std::vector<std::pair<double, _greeks_t> > &series, const PlottedCurve &first,
                           const PlottedCurve &second, const CPortfolioModel &portfolio)
{
    if (series.empty())
        return NoPriceMessage(portfolio);
    QStringList lines;
    if (first.points.x.empty())
        lines << NoValueMessage(series, first.greekName, portfolio);
    // When both curves show the same empty Greek, one line already says it.
    if (second.points.x.empty() && !(first.points.x.empty() && first.greekName == second.greekName))
        lines << NoValueMessage(series, second.greekName, portfolio);
    return lines.join('\n');
}
