#include "portfolio.h"

#include "binomialcrr.h"

#include <algorithm>
#include <iostream>
#include <system_error>
#include <thread>

namespace {

// One thread's share of the grid: the totals at grid indices [begin, end),
// and, for the thread that holds the last index, each record's greeks there.
// Records are only read; every evaluation works on a copy of the record's
// arguments and greeks, as the record itself would be at that price.
struct SweepBlock {
    int begin;
    int end;
};

void SweepGrid(const std::vector<_portfolio_element_t *> &elements, double from, double step, int count,
               SweepBlock block, std::vector<_greeks_t> &totals, std::vector<_greeks_t> &lastGreeks)
{
    const CBinomialCRR model;
    for (int i = block.begin; i < block.end; ++i) {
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
    combined.price = weight1 * first.price + weight2 * second.price;
    combined.delta = weight1 * first.delta + weight2 * second.delta;
    combined.gamma = weight1 * first.gamma + weight2 * second.gamma;
    combined.theta = weight1 * first.theta + weight2 * second.theta;
    combined.rho = weight1 * first.rho + weight2 * second.rho;
    combined.vega = weight1 * first.vega + weight2 * second.vega;
    combined.impVol = 0.0;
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

// The grid prices are independent: each thread takes a contiguous block of
// them and writes its own slots, and the series is assembled in grid order
// afterwards, so the result does not depend on the number of threads or
// their timing. A thread that cannot be started leaves its block to the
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
    std::vector<std::thread> workers;
    std::vector<SweepBlock> leftOver{{0, count / threads}};
    for (int t = 1; t < threads; ++t) {
        const SweepBlock block{static_cast<int>(static_cast<long long>(count) * t / threads),
                               static_cast<int>(static_cast<long long>(count) * (t + 1) / threads)};
        try {
            workers.emplace_back(SweepGrid, std::cref(elements), from, step, count, block, std::ref(totals),
                                 std::ref(lastGreeks));
        } catch (const std::system_error &) {
            leftOver.push_back(block);
        }
    }
    for (const SweepBlock &block : leftOver)
        SweepGrid(elements, from, step, count, block, totals, lastGreeks);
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
