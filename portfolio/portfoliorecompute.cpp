#include "portfoliorecompute.h"

#include <QTimer>
#include <atomic>
#include <system_error>
#include <thread>
#include <utility>

#include "portfoliomodel.h"
#include "rowpricing.h"

namespace {

// How often this thread looks for a finished pricing: often enough that a
// result shows well within a frame, rarely enough to cost nothing; and how
// often it tells how far a pricing has come.
constexpr int kPollMs = 4;
constexpr qint64 kProgressEveryMs = 50;

bool SameRows(const std::vector<std::pair<RowId, _row_inputs_t> > &a,
              const std::vector<std::pair<RowId, _row_inputs_t> > &b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t r = 0; r < a.size(); ++r) {
        if (a[r].first != b[r].first || !a[r].second.SameAs(b[r].second))
            return false;
    }
    return true;
}

// Whether pricing `a` gives every result that `b` asks for.
bool SameWork(const _portfolio_snapshot_t &a, const _portfolio_snapshot_t &b)
{
    return a.grid.SameAs(b.grid) && BitwiseEqual(a.reference, b.reference)
           && BitwiseEqual(a.horizonDays, b.horizonDays) && SameRows(a.rows, b.rows)
           && SameRows(a.horizonRows, b.horizonRows);
}

}  // namespace

// One pricing on a thread of its own. The thread reads the snapshot and
// writes the results and the progress; this thread reads the results only
// after `stopped` is set and the thread joined.
struct CPortfolioRecompute::Job {
    explicit Job(_portfolio_snapshot_t snapshot) : snapshot(std::move(snapshot)) {}

    const _portfolio_snapshot_t snapshot;
    _pricing_progress_t progress;
    _priced_snapshot_t priced;
    std::atomic<bool> stopped{false};
    std::thread thread;
};

CPortfolioRecompute::CPortfolioRecompute(CPortfolioModel &model, QObject *parent)
    : QObject(parent), model(model), poll(new QTimer(this))
{
    poll->setInterval(kPollMs);
    connect(poll, &QTimer::timeout, this, [this] { Poll(); });
}

CPortfolioRecompute::~CPortfolioRecompute()
{
    Stop();
}

void CPortfolioRecompute::Stop()
{
    poll->stop();
    if (current) {
        current->progress.cancelled.store(true, std::memory_order_relaxed);
        retired.push_back(std::move(current));
    }
    for (const std::unique_ptr<Job> &job : retired) {
        if (job->thread.joinable())
            job->thread.join();
    }
    retired.clear();
}

void CPortfolioRecompute::Request()
{
    JoinRetired();
    const bool wasBusy = Busy();
    _portfolio_snapshot_t snapshot = model.Snapshot();
    if (current && SameWork(current->snapshot, snapshot))
        return;
    if (current) {
        current->progress.cancelled.store(true, std::memory_order_relaxed);
        retired.push_back(std::move(current));
    }
    if (snapshot.Empty()) {
        Settle();
        return;
    }
    if (!wasBusy) {
        busySince.start();
        lastProgress = 0;
    }
    current = std::make_unique<Job>(std::move(snapshot));
    Start();
}

bool CPortfolioRecompute::Busy() const
{
    return current != nullptr;
}

int CPortfolioRecompute::Done() const
{
    return current ? current->progress.done.load(std::memory_order_relaxed) : 0;
}

int CPortfolioRecompute::Total() const
{
    return current ? current->snapshot.Evaluations() : 0;
}

qint64 CPortfolioRecompute::Elapsed() const
{
    return Busy() ? busySince.elapsed() : 0;
}

void CPortfolioRecompute::SetThreads(int count)
{
    threads = count;
}

void CPortfolioRecompute::Start()
{
    Job *job = current.get();
    const int count = threads;
    const auto price = [job, count] {
        job->priced = PriceSnapshot(job->snapshot, count, &job->progress);
        job->stopped.store(true, std::memory_order_release);
    };
    try {
        job->thread = std::thread(price);
    } catch (const std::system_error &) {
        // No thread to be had: priced here, late but right.
        price();
    }
    poll->start();
}

void CPortfolioRecompute::Poll()
{
    JoinRetired();
    if (current && current->stopped.load(std::memory_order_acquire)) {
        if (current->thread.joinable())
            current->thread.join();
        const std::unique_ptr<Job> done = std::move(current);
        model.ApplyResults(std::move(done->priced));
        // Whatever changed without a request since the snapshot is priced
        // next, still as part of this update; usually nothing is left and
        // the series is summed.
        _portfolio_snapshot_t snapshot = model.Snapshot();
        if (snapshot.Empty()) {
            Settle();
            return;
        }
        current = std::make_unique<Job>(std::move(snapshot));
        Start();
    }
    if (current && busySince.elapsed() >= lastProgress + kProgressEveryMs) {
        lastProgress = busySince.elapsed();
        emit Progressed();
    } else if (!current && retired.empty()) {
        poll->stop();
    }
}

void CPortfolioRecompute::JoinRetired()
{
    for (auto job = retired.begin(); job != retired.end();) {
        if ((*job)->stopped.load(std::memory_order_acquire)) {
            if ((*job)->thread.joinable())
                (*job)->thread.join();
            job = retired.erase(job);
        } else {
            ++job;
        }
    }
}

void CPortfolioRecompute::Settle()
{
    model.UpdateSeries();
    if (retired.empty())
        poll->stop();
    emit Finished();
}
