#include "portfolio.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <iostream>
#include <system_error>
#include <thread>
#include <utility>

namespace {

// The evaluations still to do, handed out one at a time: a thread on a
// faster or less loaded core takes more of them, and none waits for
// another's share. Evaluation j is the price j % count of the stale row
// j / count; each writes its own result.
void RepriceJobs(std::vector<CRowSweep> &sweeps, const std::vector<std::size_t> &stale, int count,
                 std::atomic<int> &next)
{
    const int jobs = static_cast<int>(stale.size()) * count;
    for (int j = next++; j < jobs; j = next++)
        sweeps[stale[static_cast<std::size_t>(j / count)]].Reprice(j % count);
}

int SweepThreadCount(int requested, int jobs)
{
    int threads = requested > 0 ? requested : static_cast<int>(std::thread::hardware_concurrency());
    return std::max(1, std::min(threads, jobs));
}

} // namespace

_greeks_t CombineGreeks(int weight1, const _greeks_t &first, int weight2, const _greeks_t &second)
{
    _greeks_t combined;
    for (const auto field : kGreekFields)
        combined.*field = weight1 * first.*field + weight2 * second.*field;
    const bool failed = first.errorCode != kErrorNone || second.errorCode != kErrorNone;
    combined.errorCode = failed ? kErrorSkipRhoVega : kErrorNone;
    return combined;
}

CPortfolio::~CPortfolio()
{
    for (_portfolio_element_t *element : elements)
        delete element;
}

_portfolio_element_t *CPortfolio::AddElement(_argument_t args)
{
    elements.push_back(new _portfolio_element_t(args));
    sweeps.emplace_back();
    rowsChanged = true;
    return elements.back();
}

void CPortfolio::RemoveElement(_portfolio_element_t *element)
{
    std::cout << elements.size() << std::endl;
    std::size_t kept = 0;
    for (std::size_t e = 0; e < elements.size(); ++e) {
        if (elements[e] == element)
            continue;
        if (kept != e) {
            elements[kept] = elements[e];
            sweeps[kept] = std::move(sweeps[e]);
        }
        ++kept;
    }
    rowsChanged = rowsChanged || kept != elements.size();
    elements.resize(kept);
    sweeps.resize(kept);
    std::cout << elements.size() << std::endl;
}

void CPortfolio::RecalculateAt(double underlying)
{
    for (_portfolio_element_t *element : elements) {
        element->SetUnderlying(underlying);
        element->CalculateGreeks();
    }
}

_greeks_t CPortfolio::SumGreeks() const
{
    _greeks_t total;
    for (const _portfolio_element_t *element : elements)
        total = CombineGreeks(1, total, element->quantity, element->greeks);
    return total;
}

// The rows whose kept results no longer fit are evaluated at every grid
// price, spread over the threads; threads that cannot be started leave their
// share to the calling thread. A row that fits costs nothing.
void CPortfolio::RepriceStaleRows(const _price_grid_t &grid)
{
    std::vector<std::size_t> stale;
    for (std::size_t e = 0; e < elements.size(); ++e) {
        if (sweeps[e].Fits(*elements[e], grid))
            continue;
        sweeps[e].Reset(*elements[e], grid);
        stale.push_back(e);
    }
    repricedRows = static_cast<int>(stale.size());
    if (stale.empty())
        return;

    const int threads = SweepThreadCount(sweepThreads, static_cast<int>(stale.size()) * grid.count);
    std::atomic<int> next{0};
    std::vector<std::thread> workers;
    for (int t = 1; t < threads; ++t) {
        try {
            workers.emplace_back(RepriceJobs, std::ref(sweeps), std::cref(stale), grid.count, std::ref(next));
        } catch (const std::system_error &) {
            break;
        }
    }
    RepriceJobs(sweeps, stale, grid.count, next);
    for (std::thread &worker : workers)
        worker.join();
}

// The totals are summed over the rows in list order at each price, as a
// sweep that evaluated every row there would sum them, so the series does not
// depend on which rows were repriced, nor on the number of threads or their
// timing.
std::vector<std::pair<double, _greeks_t> > CPortfolio::CreateGreeksSeries(double from, double to, int count)
{
    std::vector<std::pair<double, _greeks_t> > series;
    if (count <= 0)
        return series;
    const _price_grid_t grid{from, to, count};
    RepriceStaleRows(grid);

    series.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        _greeks_t total;
        for (std::size_t e = 0; e < elements.size(); ++e)
            total = CombineGreeks(1, total, elements[e]->quantity, sweeps[e].At(i));
        if (total.errorCode == kErrorNone)
            series.emplace_back(grid.PriceAt(i), total);
    }
    for (std::size_t e = 0; e < elements.size(); ++e)
        sweeps[e].Leave(*elements[e]);
    seriesGrid = grid;
    rowsChanged = false;
    return series;
}

bool CPortfolio::SeriesIsCurrent(double from, double to, int count) const
{
    const _price_grid_t grid{from, to, count};
    if (rowsChanged || count <= 0 || !seriesGrid.SameAs(grid))
        return false;
    for (std::size_t e = 0; e < elements.size(); ++e) {
        if (!sweeps[e].Untouched(*elements[e], grid))
            return false;
    }
    return true;
}

int CPortfolio::RepricedRows() const
{
    return repricedRows;
}

void CPortfolio::SetSweepThreads(int threads)
{
    sweepThreads = threads;
}
