#include "rowpricing.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <system_error>
#include <thread>

#include "binomialcrr.h"
#include "model.h"

namespace {

// A field added to the arguments must join the comparison below.
static_assert(sizeof(_argument_t) == 120, "compare every field of _argument_t in _row_inputs_t::SameAs");

// The evaluations still to do, handed out one at a time: a thread on a
// faster or less loaded core takes more of them, and none waits for
// another's share. Evaluation j is the price j % count of the row j / count;
// each writes its own point.
void PriceJobs(const _portfolio_snapshot_t &snapshot, std::vector<_priced_row_t> &priced, std::atomic<int> &next)
{
    const int count = snapshot.grid.count;
    const int jobs = static_cast<int>(snapshot.rows.size()) * count;
    for (int j = next++; j < jobs; j = next++) {
        const std::size_t row = static_cast<std::size_t>(j / count);
        const int i = j % count;
        priced[row].results.points[static_cast<std::size_t>(i)] =
            PriceRow(snapshot.rows[row].second, snapshot.grid.PriceAt(i));
    }
}

int ThreadCount(int requested, int jobs)
{
    const int threads = requested > 0 ? requested : static_cast<int>(std::thread::hardware_concurrency());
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

bool _row_inputs_t::SameAs(const _row_inputs_t &other) const
{
    const _argument_t &a = args;
    const _argument_t &b = other.args;
    return a.callPut == b.callPut && a.euroAmer == b.euroAmer && BitwiseEqual(a.strike, b.strike)
           && BitwiseEqual(a.time, b.time) && BitwiseEqual(a.rate, b.rate) && BitwiseEqual(a.divRate, b.divRate)
           && BitwiseEqual(a.vol, b.vol) && a.steps == b.steps && BitwiseEqual(a.auxStrike1, b.auxStrike1)
           && BitwiseEqual(a.auxStrike2, b.auxStrike2) && BitwiseEqual(a.auxTime1, b.auxTime1)
           && BitwiseEqual(a.auxTime2, b.auxTime2) && BitwiseEqual(a.targetPrice, b.targetPrice)
           && BitwiseEqual(a.tolerance, b.tolerance) && a.skipRhoVega == b.skipRhoVega && BitwiseEqual(impVol, other.impVol);
}

// The model writes every Greek and the error code of the record it is
// handed and carries only the implied volatility through, so a record that
// starts with nothing but that gives what the row's own record would.
_row_point_t PriceRow(const _row_inputs_t &inputs, double underlying)
{
    _argument_t args = inputs.args;
    args.underlying = underlying;
    _row_point_t point;
    point.greeks.impVol = inputs.impVol;
    CBinomialCRR().CalculateControlVariate(args, point.greeks);
    point.failure = point.greeks.errorCode != kErrorNone ? point.greeks.errorCode
                                                         : ValidateArguments(args, kKindBinomial);
    return point;
}

bool _row_results_t::Fit(const _row_inputs_t &rowInputs, const _price_grid_t &onGrid) const
{
    return grid.SameAs(onGrid) && points.size() == static_cast<std::size_t>(onGrid.count) && inputs.SameAs(rowInputs);
}

// Threads that cannot be started leave their share to the calling thread.
std::vector<_priced_row_t> PriceSnapshot(const _portfolio_snapshot_t &snapshot, int threads)
{
    std::vector<_priced_row_t> priced(snapshot.rows.size());
    for (std::size_t r = 0; r < priced.size(); ++r) {
        priced[r].id = snapshot.rows[r].first;
        priced[r].results.inputs = snapshot.rows[r].second;
        priced[r].results.grid = snapshot.grid;
        priced[r].results.points.resize(static_cast<std::size_t>(std::max(0, snapshot.grid.count)));
    }
    const int jobs = static_cast<int>(snapshot.rows.size()) * std::max(0, snapshot.grid.count);
    if (jobs == 0)
        return priced;

    std::atomic<int> next{0};
    std::vector<std::thread> workers;
    const int threadCount = ThreadCount(threads, jobs);
    for (int t = 1; t < threadCount; ++t) {
        try {
            workers.emplace_back(PriceJobs, std::cref(snapshot), std::ref(priced), std::ref(next));
        } catch (const std::system_error &) {
            break;
        }
    }
    PriceJobs(snapshot, priced, next);
    for (std::thread &worker : workers)
        worker.join();
    return priced;
}
