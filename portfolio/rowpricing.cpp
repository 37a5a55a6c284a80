#include "rowpricing.h"

#include <QRunnable>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "binomialcrr.h"
#include "boundarypricing.h"
#include "model.h"
#include "optionfields.h"
#include "threadhandover.h"

namespace {

// A field added to the arguments must join the comparison below.
static_assert(sizeof(_argument_t) == 120, "compare every field of _argument_t in _row_inputs_t::SameAs");

// A horizon set at a row's expiry as the row shows it, in tenths of a day,
// may miss the expiry in the last bits of the time in years; so little time
// left is none.
constexpr double kExpiredWithinDays = 1e-9;

// The evaluations of a snapshot in one numbering: first each grid row at
// every grid price and then at the reference (count + 1 each), then each
// horizon row at every grid price.
// Whether a row is an Auto row that the exercise-boundary engine prices: an
// American option before expiry with steps 0.
bool OnBoundary(const _argument_t &args)
{
    return args.steps == kAutoRowSteps && args.euroAmer != 0 && args.time != 0.0;
}

// The boundary pricer of a row's inputs: the record's underlying is not
// read (each price is handed to Evaluate), so it is set to 1 for the check.
std::unique_ptr<CBoundaryPricer> BoundaryPricerOf(const _argument_t &args, bool withEstimate)
{
    _argument_t record = args;
    record.underlying = 1.0;
    return std::make_unique<CBoundaryPricer>(record, withEstimate);
}

// A row priced at one price by its boundary pricer, with the checks of
// PriceRow.
_row_point_t PointOnBoundary(const CBoundaryPricer &pricer, const _row_inputs_t &inputs, double underlying,
                             _greeks_error_t *error)
{
    _row_point_t point;
    if (error != nullptr)
        pricer.Evaluate(underlying, point.greeks, *error);
    else
        pricer.Evaluate(underlying, point.greeks);
    point.greeks.impVol = inputs.impVol;
    _argument_t checked = inputs.args;
    checked.underlying = underlying;
    checked.steps = 1;
    point.failure = point.greeks.errorCode != kErrorNone ? point.greeks.errorCode : ValidateArguments(checked, kKindBinomial);
    return point;
}

// The inputs of a row at a horizon, with the time it then has left; false
// once it has expired by then.
bool InputsAtHorizon(const _row_inputs_t &inputs, double days, _row_inputs_t &later)
{
    const double daysLeft = ShownValue(inputs.args, OptionField::Time) - days;
    if (daysLeft <= kExpiredWithinDays)
        return false;
    later = inputs;
    StoreShownValue(later.args, OptionField::Time, daysLeft);
    // Rho and vega would cost four more evaluations each and are not shown.
    later.args.skipRhoVega = 1;
    return true;
}

// An Auto row's boundary pricer, solved once by the first evaluation that
// needs it, on whichever thread; the others wait for it and then read it.
class CSharedPricer {
public:
    const CBoundaryPricer &Get(const _argument_t &args, bool withEstimate)
    {
        std::call_once(once, [&] { pricer = BoundaryPricerOf(args, withEstimate); });
        return *pricer;
    }

private:
    std::once_flag once;
    std::unique_ptr<CBoundaryPricer> pricer;
};

class Jobs {
public:
    Jobs(const _portfolio_snapshot_t &snapshot, _priced_snapshot_t &priced)
        : snapshot(snapshot), priced(priced), count(std::max(0, snapshot.grid.count)),
          gridJobs(static_cast<int>(snapshot.rows.size()) * (count + 1)),
          rowPricers(new CSharedPricer[snapshot.rows.size()]),
          horizonPricers(new CSharedPricer[snapshot.horizonRows.size()])
    {
    }

    int Count() const { return gridJobs + static_cast<int>(snapshot.horizonRows.size()) * count; }

    // Each evaluation writes its own point. An Auto row's boundary is found
    // once, with its estimate, and serves every grid price and the
    // reference; its horizon row's once more, at the time then left.
    void Run(int j) const
    {
        const _price_grid_t &grid = snapshot.grid;
        if (j < gridJobs) {
            const std::size_t row = static_cast<std::size_t>(j / (count + 1));
            const int i = j % (count + 1);
            const _row_inputs_t &inputs = snapshot.rows[row].second;
            _row_results_t &results = priced.rows[row].results;
            if (OnBoundary(inputs.args)) {
                const CBoundaryPricer &pricer = rowPricers[row].Get(inputs.args, true);
                if (i == count)
                    results.atReference = PointOnBoundary(pricer, inputs, snapshot.reference, &results.referenceError);
                else
                    results.points[static_cast<std::size_t>(i)] = PointOnBoundary(pricer, inputs, grid.PriceAt(i), nullptr);
                return;
            }
            if (i == count)
                results.atReference = PriceRowWithEstimate(inputs, snapshot.reference, results.referenceError);
            else
                results.points[static_cast<std::size_t>(i)] = PriceRow(inputs, grid.PriceAt(i));
            return;
        }
        const int k = j - gridJobs;
        const std::size_t row = static_cast<std::size_t>(k / count);
        const int i = k % count;
        const _row_inputs_t &inputs = snapshot.horizonRows[row].second;
        _row_inputs_t later;
        if (OnBoundary(inputs.args) && InputsAtHorizon(inputs, snapshot.horizonDays, later)) {
            const CBoundaryPricer &pricer = horizonPricers[row].Get(later.args, false);
            priced.horizons[row].horizon.points[static_cast<std::size_t>(i)] =
                PriceOnly(PointOnBoundary(pricer, later, grid.PriceAt(i), nullptr));
            return;
        }
        priced.horizons[row].horizon.points[static_cast<std::size_t>(i)] =
            PriceRowAtHorizon(inputs, grid.PriceAt(i), snapshot.horizonDays);
    }

    static _row_point_t PriceOnly(_row_point_t point)
    {
        for (const auto field : kGreekFields) {
            if (field != &_greeks_t::price)
                point.greeks.*field = 0.0;
        }
        return point;
    }

private:
    const _portfolio_snapshot_t &snapshot;
    _priced_snapshot_t &priced;
    const int count;
    const int gridJobs;
    std::unique_ptr<CSharedPricer[]> rowPricers;
    std::unique_ptr<CSharedPricer[]> horizonPricers;
};

// The evaluations still to do, handed out one at a time: a thread on a
// faster or less loaded core takes more of them, and none waits for
// another's share. A cancelled pricing hands out no more.
void PriceJobs(const Jobs &jobs, std::atomic<int> &next, _pricing_progress_t *progress)
{
    const int total = jobs.Count();
    for (int j = next++; j < total; j = next++) {
        if (progress != nullptr && progress->cancelled.load(std::memory_order_relaxed))
            return;
        jobs.Run(j);
        if (progress != nullptr)
            progress->done.fetch_add(1, std::memory_order_relaxed);
    }
}

int ThreadCount(int requested, int jobs)
{
    const int threads = requested > 0 ? requested : QThread::idealThreadCount();
    return std::max(1, std::min(threads, jobs));
}

// The threads that help the calling thread with one pricing: tasks on a
// pool kept for the purpose, each pricing what is left and then saying it
// is done, under a lock the calling thread waits on.
class Helpers {
public:
    Helpers(const Jobs &jobs, std::atomic<int> &next, _pricing_progress_t *progress)
        : jobs(jobs), next(next), progress(progress)
    {
    }

    void Start(int count)
    {
        static QThreadPool pool;
        // Enough threads for the most any pricing asked for; idle ones wait.
        if (pool.maxThreadCount() < count)
            pool.setMaxThreadCount(count);
        running = count;
        for (int t = 0; t < count; ++t) {
            auto *helper = new Helper(this);
            HandOver(helper);
            pool.start(helper);
        }
    }

    void Wait()
    {
        std::unique_lock<std::mutex> lock(mutex);
        done.wait(lock, [this] { return running == 0; });
    }

private:
    class Helper : public QRunnable {
    public:
        explicit Helper(Helpers *owner) : owner(owner) {}
        void run() override
        {
            TakeOver(this);
            PriceJobs(owner->jobs, owner->next, owner->progress);
            // The owner may go as soon as the lock is let go.
            const std::lock_guard<std::mutex> lock(owner->mutex);
            --owner->running;
            owner->done.notify_all();
        }

    private:
        Helpers *const owner;
    };

    const Jobs &jobs;
    std::atomic<int> &next;
    _pricing_progress_t *const progress;
    std::mutex mutex;
    std::condition_variable done;
    int running = 0;
};

double Payoff(const _argument_t &args, double underlying)
{
    const double intrinsic = args.callPut == 0 ? underlying - args.strike : args.strike - underlying;
    return std::max(intrinsic, 0.0);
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

namespace {

// The model writes every Greek and the error code of the record it is
// handed and carries only the implied volatility through, so a record that
// starts with nothing but that gives what the row's own record would; the
// estimate returns the model's figures as they are.
_row_point_t PriceRowWith(const _row_inputs_t &inputs, double underlying, _greeks_error_t *error)
{
    if (OnBoundary(inputs.args))
        return PointOnBoundary(*BoundaryPricerOf(inputs.args, error != nullptr), inputs, underlying, error);
    _argument_t args = inputs.args;
    args.underlying = underlying;
    _row_point_t point;
    point.greeks.impVol = inputs.impVol;
    if (error != nullptr)
        CalculateWithErrorEstimate(args, point.greeks, *error);
    else
        CBinomialCRR().CalculateControlVariate(args, point.greeks);
    // An Auto row that the closed form prices (European, or at expiry)
    // reads no step count.
    _argument_t checked = args;
    if (checked.steps == kAutoRowSteps)
        checked.steps = 1;
    point.failure = point.greeks.errorCode != kErrorNone ? point.greeks.errorCode
                                                         : ValidateArguments(checked, kKindBinomial);
    return point;
}

} // namespace

_row_point_t PriceRow(const _row_inputs_t &inputs, double underlying)
{
    return PriceRowWith(inputs, underlying, nullptr);
}

_row_point_t PriceRowWithEstimate(const _row_inputs_t &inputs, double underlying, _greeks_error_t &error)
{
    return PriceRowWith(inputs, underlying, &error);
}

_row_point_t PriceRowAtHorizon(const _row_inputs_t &inputs, double underlying, double days)
{
    _row_inputs_t later;
    if (!InputsAtHorizon(inputs, days, later)) {
        _row_point_t point;
        point.greeks.price = Payoff(inputs.args, underlying);
        return point;
    }
    return Jobs::PriceOnly(PriceRow(later, underlying));
}

bool _row_results_t::Fit(const _row_inputs_t &rowInputs, const _price_grid_t &onGrid, double atPrice) const
{
    return grid.SameAs(onGrid) && points.size() == static_cast<std::size_t>(onGrid.count)
           && BitwiseEqual(reference, atPrice) && inputs.SameAs(rowInputs);
}

bool _row_horizon_t::Fit(const _row_inputs_t &rowInputs, const _price_grid_t &onGrid, double horizonDays) const
{
    return grid.SameAs(onGrid) && points.size() == static_cast<std::size_t>(onGrid.count)
           && BitwiseEqual(days, horizonDays) && inputs.SameAs(rowInputs);
}

int _portfolio_snapshot_t::Evaluations() const
{
    const int count = std::max(0, grid.count);
    return static_cast<int>(rows.size()) * (count + 1) + static_cast<int>(horizonRows.size()) * count;
}

// The calling thread prices too, so that the pricing goes on however busy
// the pool is.
_priced_snapshot_t PriceSnapshot(const _portfolio_snapshot_t &snapshot, int threads, _pricing_progress_t *progress)
{
    const std::size_t count = static_cast<std::size_t>(std::max(0, snapshot.grid.count));
    _priced_snapshot_t priced;
    priced.rows.resize(snapshot.rows.size());
    for (std::size_t r = 0; r < priced.rows.size(); ++r) {
        priced.rows[r].id = snapshot.rows[r].first;
        _row_results_t &results = priced.rows[r].results;
        results.inputs = snapshot.rows[r].second;
        results.grid = snapshot.grid;
        results.reference = snapshot.reference;
        results.points.resize(count);
    }
    priced.horizons.resize(snapshot.horizonRows.size());
    for (std::size_t r = 0; r < priced.horizons.size(); ++r) {
        priced.horizons[r].id = snapshot.horizonRows[r].first;
        _row_horizon_t &horizon = priced.horizons[r].horizon;
        horizon.inputs = snapshot.horizonRows[r].second;
        horizon.grid = snapshot.grid;
        horizon.days = snapshot.horizonDays;
        horizon.points.resize(count);
    }
    const Jobs jobs(snapshot, priced);
    if (jobs.Count() == 0)
        return priced;

    std::atomic<int> next{0};
    const int threadCount = ThreadCount(threads, jobs.Count());
    if (threadCount == 1) {
        PriceJobs(jobs, next, progress);
        return priced;
    }
    Helpers helpers(jobs, next, progress);
    helpers.Start(threadCount - 1);
    PriceJobs(jobs, next, progress);
    helpers.Wait();
    return priced;
}

CRowValues::CRowValues(const _row_inputs_t &inputs, double days) : inputs(inputs), later(inputs), days(days)
{
    if (days != 0.0)
        expired = !InputsAtHorizon(inputs, days, later);
    if (!expired && OnBoundary(later.args))
        pricer = BoundaryPricerOf(later.args, false);
}

_row_point_t CRowValues::At(double underlying) const
{
    if (expired) {
        _row_point_t point;
        point.greeks.price = Payoff(inputs.args, underlying);
        return point;
    }
    const _row_point_t point =
        pricer != nullptr ? PointOnBoundary(*pricer, later, underlying, nullptr) : PriceRow(later, underlying);
    return days != 0.0 ? Jobs::PriceOnly(point) : point;
}
