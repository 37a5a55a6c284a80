#include "portfolio.h"

template <typename Visit>
void CPortfolio::ForEachElement(Visit visit) const
{
    for (int row = 0; row < model.rowCount(); ++row)
        visit(*model.Element(model.IdAt(row)));
}

CPortfolioModel &CPortfolio::Model()
{
    return model;
}

const CPortfolioModel &CPortfolio::Model() const
{
    return model;
}

_portfolio_element_t *CPortfolio::AddElement(_argument_t args)
{
    return model.Element(model.AppendRow(args));
}

void CPortfolio::RemoveElement(_portfolio_element_t *element)
{
    model.TakeRow(model.IdOf(element)).release();
}

void CPortfolio::RecalculateAt(double underlying)
{
    ForEachElement([underlying](_portfolio_element_t &element) {
        element.SetUnderlying(underlying);
        element.CalculateGreeks();
    });
}

_greeks_t CPortfolio::SumGreeks() const
{
    _greeks_t total;
    ForEachElement([&total](const _portfolio_element_t &element) {
        total = CombineGreeks(1, total, element.quantity, element.greeks);
    });
    return total;
}

// The totals are summed over the rows in list order at each price, as a
// sweep that evaluated every row there would sum them, so the series does not
// depend on which rows were repriced, nor on the number of threads or their
// timing.
std::vector<std::pair<double, _greeks_t> > CPortfolio::CreateGreeksSeries(double from, double to, int count)
{
    if (count <= 0)
        return {};
    model.SetGrid(_price_grid_t{from, to, count});
    const _portfolio_snapshot_t snapshot = model.Snapshot();
    repricedRows = static_cast<int>(snapshot.rows.size());
    model.ApplyResults(PriceSnapshot(snapshot, sweepThreads));
    return model.UpdateSeries();
}

bool CPortfolio::SeriesIsCurrent(double from, double to, int count) const
{
    return model.SeriesIsCurrent(_price_grid_t{from, to, count});
}

int CPortfolio::RepricedRows() const
{
    return repricedRows;
}

void CPortfolio::SetSweepThreads(int threads)
{
    sweepThreads = threads;
}
