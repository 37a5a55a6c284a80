#include "plotfailure.h"

#include <QStringList>
#include <cmath>

#include "binomialcrr.h"
#include "failuretext.h"
#include "model.h"

namespace {

constexpr int kStrikeDecimals = 1;  // as the row shows it

_greeks_t EvaluateAt(_argument_t args, double underlying)
{
    args.underlying = underlying;
    _greeks_t greeks;
    CBinomialCRR().CalculateControlVariate(args, greeks);
    return greeks;
}

QString RowName(const std::vector<_argument_t> &rows, std::size_t row)
{
    return QString("row %1 (strike %2)").arg(row + 1).arg(rows[row].strike, 0, 'f', kStrikeDecimals);
}

QString NoPriceMessage(const std::vector<_argument_t> &rows)
{
    const double step = (kPortfolioGridTo - kPortfolioGridFrom) / kPortfolioGridCount;
    for (int i = 0; i < kPortfolioGridCount; ++i) {
        const double underlying = kPortfolioGridFrom + i * step;
        for (std::size_t row = 0; row < rows.size(); ++row) {
            const int errorCode = EvaluateAt(rows[row], underlying).errorCode;
            if (errorCode != kErrorNone)
                return QString("Cannot plot any price: %1: %2").arg(RowName(rows, row), EvaluationFailureText(errorCode));
        }
    }
    return QStringLiteral("Cannot plot any price");
}

QString NoValueMessage(const std::vector<std::pair<double, _greeks_t> > &series, const std::string &greekName,
                       const std::vector<_argument_t> &rows)
{
    const QString what = QString("Cannot plot %1").arg(QString::fromStdString(greekName));
    const GreekField field = FieldOf(greekName);
    if (field == nullptr)
        return what;
    const double underlying = series.front().first;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const double value = EvaluateAt(rows[row], underlying).*field;
        if (std::isfinite(value))
            continue;
        // The American control variate computes without checking its
        // arguments, so a volatility of 0 gives no code but values that are
        // not numbers; the calculator names the argument, and so does the plot.
        const int errorCode = ValidateArguments(rows[row], kKindBinomial);
        const QString reason = errorCode != kErrorNone ? EvaluationFailureText(errorCode) : NonFiniteValueText(value);
        return QString("%1: %2: %3").arg(what, RowName(rows, row), reason);
    }
    return QString("%1: portfolio total: %2").arg(what, NonFiniteValueText(series.front().second.*field));
}

}  // namespace

QString PlotFailureMessage(const std::vector<std::pair<double, _greeks_t> > &series, const PlottedCurve &first,
                           const PlottedCurve &second, const std::vector<_argument_t> &rows)
{
    if (series.empty())
        return NoPriceMessage(rows);
    QStringList lines;
    if (first.points.x.empty())
        lines << NoValueMessage(series, first.greekName, rows);
    if (second.points.x.empty() && !(first.points.x.empty() && first.greekName == second.greekName))
        lines << NoValueMessage(series, second.greekName, rows);
    return lines.join('\n');
}
