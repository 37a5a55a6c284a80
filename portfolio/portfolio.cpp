#include "portfolio.h"

#include "binomialcrr.h"

#include <algorithm>
#include <atomic>
#include <iostream>
#include <system_error>
#include <thread>

namespace {

// The grid indices still to evaluate, handed out one at a time: a thread on
// a faster or less loaded core takes more of them, and none waits for
// another's share. Each index writes its own total and, for the last index,
// each record's greeks there. Records are only read; every evaluation works
// on a copy of the record's arguments and greeks, as the record itself would
// be at that price.
void SweepGrid(const std::vector<_portfolio_element_t *> &elements, double from, double step, int count,
               std::atomic<int> &next, std::vector<_greeks_t> &totals, std::vector<_greeks_t> &lastGreeks)
{
    const CBinomialCRR model;
    for (int i = next++; i < count; i = next++) {
        const double underlying = from + i * step;
        _greeks_t total;
        for (std::size_t e = 0; e < elements.size(); ++e) {
            _argument_t args = elements[e]->args;
            args.underlying = underlying;
            _greeks_t greeks = elements[e]->greeks;
            model.CalculateControlVariate(args, greeks);
            total = CombineGreeks(1, total, elements[e]->quantity, greeks);
            if (i == count - 1)
                lastGreeks[e] = greeks;
        }
        totals[static_cast<std::size_t>(i)] = total;
    }
}

int SweepThreadCount(int requested, int count)
{
    int threads = requested > 0 ? requested : static_cast<int>(std::thread::hardware_concurrency());
    return std::max(1, std::min(threads, count));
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
    return elements.back();
}

void CPortfolio::RemoveElement(_portfolio_element_t *element)
{
    std::cout << elements.size() << std::endl;
    elements.erase(std::remove(elements.begin(), elements.end(), element), elements.end());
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

// The grid prices are independent: the threads take them one by one and
// write their own slots, and the series is assembled in grid order
// afterwards, so the result does not depend on the number of threads or
// their timing. Threads that cannot be started leave their share to the
// calling thread.
std::vector<std::pair<double, _greeks_t> > CPortfolio::CreateGreeksSeries(double from, double to, int count)
{
    std::vector<std::pair<double, _greeks_t> > series;
    if (count <= 0)
        return series;
    const double step = (to - from) / count;
    std::vector<_greeks_t> totals(static_cast<std::size_t>(count));
    std::vector<_greeks_t> lastGreeks(elements.size());

    const int threads = SweepThreadCount(sweepThreads, count);
    std::atomic<int> next{0};
    std::vector<std::thread> workers;
    for (int t = 1; t < threads; ++t) {
        try {
            workers.emplace_back(SweepGrid, std::cref(elements), from, step, count, std::ref(next), std::ref(totals),
                                 std::ref(lastGreeks));
        } catch (const std::system_error &) {
            break;
        }
    }
    SweepGrid(elements, from, step, count, next, totals, lastGreeks);
    for (std::thread &worker : workers)
        worker.join();

    series.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        // Each price comes from i, so no rounding error builds up along the grid.
        if (totals[static_cast<std::size_t>(i)].errorCode == kErrorNone)
            series.emplace_back(from + i * step, totals[static_cast<std::size_t>(i)]);
    }
    for (std::size_t e = 0; e < elements.size(); ++e) {
        elements[e]->SetUnderlying(from + (count - 1) * step);
        elements[e]->greeks = lastGreeks[e];
    }
    return series;
}

void CPortfolio::SetSweepThreads(int threads)
{
    sweepThreads = threads;
}
