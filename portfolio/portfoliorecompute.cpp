#include "portfoliorecompute.h"

#include <QRunnable>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <iterator>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "portfoliomodel.h"
#include "threadhandover.h"

namespace {

// How often a pricing in flight tells how far it has come.
constexpr qint64 kProgressEveryMs = 50;

// What an evaluation costs, in units of about a microsecond: a closed form
// one, or a tree whose cost grows with the square of its steps. A piece of
// the pricing takes about kPieceCost, some ten milliseconds of one thread,
// so that the first prices come at once and a cancelled pricing stops soon;
// and at most kPieceRows rows, so that taking one in stays short.
constexpr double kClosedFormCost = 1.0;
constexpr double kTreeBaseCost = 10.0;
constexpr double kTreeStepsSquaredPerUnit = 1000.0;
constexpr double kAutoRowCost = 10.0;
// A price at the reference also estimates its error, from coarser trees
// and, for a tree, an early-exercise boundary as a yardstick: about eight
// times the price alone.
constexpr double kEstimateFactor = 8.0;
constexpr double kPieceCost = 14000.0;
constexpr std::size_t kPieceRows = 256;
constexpr int kReferenceFirstRounds = 4;
// The pieces taken into the model in one turn of the event loop: in a book
// of ten thousand rows one piece's lines already cost the book several
// milliseconds to format and measure, so each turn takes one.
constexpr std::size_t kPiecesPerTurn = 1;

double EvaluationCost(const _row_inputs_t &inputs)
{
    if (inputs.args.euroAmer == 0)
        return kClosedFormCost;
    // An Auto row's boundaries are solved once and serve every price, each
    // price with rho and vega from them about as dear as a short tree.
    if (inputs.args.steps == kAutoRowSteps)
        return kAutoRowCost;
    const double steps = inputs.args.steps;
    return kTreeBaseCost + steps * steps / kTreeStepsSquaredPerUnit;
}

using SnapshotRows = std::vector<std::pair<RowId, _row_inputs_t> >;

bool SameRows(const SnapshotRows &a, const SnapshotRows &b)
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

// One pricing: its snapshot cut into pieces, and each piece's results. The
// pool's threads take the pieces in order; a thread writes only the results
// of the pieces it took, and hands each over under the lock.
struct CPortfolioRecompute::Job {
    explicit Job(_portfolio_snapshot_t whole) : snapshot(std::move(whole)) {}

    // Appends pieces for `rows`, priced on the snapshot's grid, at the
    // reference alone (`referenceOnly`), or at the horizon (`horizon`).
    void AddPieces(const SnapshotRows &rows, bool referenceOnly, bool horizon)
    {
        const int prices = referenceOnly ? 1 : horizon ? snapshot.grid.count : snapshot.grid.count + 1;
        const double factor = referenceOnly ? kEstimateFactor : 1.0;
        std::size_t begin = 0;
        while (begin < rows.size()) {
            double cost = 0.0;
            std::size_t end = begin;
            while (end < rows.size() && end - begin < kPieceRows && (end == begin || cost < kPieceCost)) {
                cost += prices * factor * EvaluationCost(rows[end].second);
                ++end;
            }
            _portfolio_snapshot_t piece;
            piece.generation = snapshot.generation;
            piece.grid = snapshot.grid;
            if (referenceOnly)
                piece.grid.count = 0;
            piece.reference = snapshot.reference;
            piece.horizonDays = snapshot.horizonDays;
            (horizon ? piece.horizonRows : piece.rows).assign(rows.begin() + begin, rows.begin() + end);
            evaluations += piece.Evaluations();
            pieces.push_back(std::move(piece));
            begin = end;
        }
    }

    const _portfolio_snapshot_t snapshot;
    std::vector<_portfolio_snapshot_t> pieces;
    std::vector<_priced_snapshot_t> priced;
    int evaluations = 0;
    _pricing_progress_t progress;
    std::atomic<int> next{0};
    std::mutex mutex;
    // Under the lock: the pieces priced and not yet taken, and the threads
    // still working on this pricing.
    std::vector<int> ready;
    int running = 0;
};

class CPortfolioRecompute::Task : public QRunnable {
public:
    Task(Job *job, CPortfolioRecompute *receiver) : job(job), receiver(receiver) {}

    void run() override
    {
        TakeOver(this);
        const int count = static_cast<int>(job->pieces.size());
        for (int p = job->next++; p < count; p = job->next++) {
            if (job->progress.cancelled.load(std::memory_order_relaxed))
                break;
            _priced_snapshot_t priced = PriceSnapshot(job->pieces[static_cast<std::size_t>(p)], 1, &job->progress);
            // A cancelled piece may be incomplete; nobody takes it.
            if (job->progress.cancelled.load(std::memory_order_relaxed))
                break;
            job->priced[static_cast<std::size_t>(p)] = std::move(priced);
            {
                const std::lock_guard<std::mutex> lock(job->mutex);
                job->ready.push_back(p);
            }
            emit receiver->PiecesPriced(QPrivateSignal());
        }
        {
            const std::lock_guard<std::mutex> lock(job->mutex);
            --job->running;
        }
        // The job may be gone from here on; the receiver stays until the pool
        // is done with every task.
        emit receiver->PiecesPriced(QPrivateSignal());
        HandOver(receiver);
    }

private:
    Job *const job;
    CPortfolioRecompute *const receiver;
};

CPortfolioRecompute::CPortfolioRecompute(CPortfolioModel &model, QObject *parent) : QObject(parent), model(model)
{
    SetThreads(0);
    connect(this, &CPortfolioRecompute::PiecesPriced, this, &CPortfolioRecompute::TakePriced, Qt::QueuedConnection);
}

CPortfolioRecompute::~CPortfolioRecompute()
{
    Stop();
}

void CPortfolioRecompute::Stop()
{
    Retire();
    pool.waitForDone();
    TakeOver(this);
    for (const std::unique_ptr<Job> &job : retired) {
        // Whatever the threads wrote is seen before the job goes.
        const std::lock_guard<std::mutex> lock(job->mutex);
    }
    retired.clear();
}

void CPortfolioRecompute::Retire()
{
    if (!current)
        return;
    current->progress.cancelled.store(true, std::memory_order_relaxed);
    retired.push_back(std::move(current));
}

void CPortfolioRecompute::Request()
{
    const bool wasBusy = Busy();
    _portfolio_snapshot_t snapshot = model.Snapshot();
    if (current && SameWork(current->snapshot, snapshot))
        return;
    Retire();
    if (snapshot.Empty()) {
        Settle();
        return;
    }
    if (!wasBusy) {
        busySince.start();
        lastProgress = 0;
    }
    Start(std::move(snapshot), retired.empty() ? nullptr : retired.back().get());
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
    return current ? current->evaluations : 0;
}

qint64 CPortfolioRecompute::Elapsed() const
{
    return Busy() ? busySince.elapsed() : 0;
}

void CPortfolioRecompute::SetThreads(int count)
{
    pool.setMaxThreadCount(count > 0 ? count : std::max(1, QThread::idealThreadCount()));
}

void CPortfolioRecompute::Start(_portfolio_snapshot_t snapshot, const Job *before)
{
    current = std::make_unique<Job>(std::move(snapshot));
    Job &job = *current;
    // The rows the superseded pricing did not have, those just changed, go
    // before those it had; the order of the rows is otherwise kept.
    SnapshotRows rows = job.snapshot.rows;
    if (before != nullptr) {
        std::unordered_map<RowId, const _row_inputs_t *> earlier;
        for (const auto &row : before->snapshot.rows)
            earlier.emplace(row.first, &row.second);
        std::stable_partition(rows.begin(), rows.end(), [&earlier](const SnapshotRows::value_type &row) {
            const auto found = earlier.find(row.first);
            return found == earlier.end() || !found->second->SameAs(row.second);
        });
    }
    job.AddPieces(rows, false, false);
    // A book that takes more than a round of pieces on every thread is
    // priced at the reference first.
    if (job.pieces.size() > static_cast<std::size_t>(kReferenceFirstRounds * pool.maxThreadCount())) {
        SnapshotRows atReference;
        atReference.reserve(rows.size());
        for (const auto &row : rows) {
            const int index = model.RowOf(row.first);
            if (index >= 0 && !model.ReferenceFits(index))
                atReference.push_back(row);
        }
        std::vector<_portfolio_snapshot_t> grid = std::move(job.pieces);
        job.pieces.clear();
        job.AddPieces(atReference, true, false);
        std::move(grid.begin(), grid.end(), std::back_inserter(job.pieces));
    }
    job.AddPieces(job.snapshot.horizonRows, false, true);
    job.priced.resize(job.pieces.size());

    const int threads = std::max(1, std::min(pool.maxThreadCount(), static_cast<int>(job.pieces.size())));
    job.running = threads;
    for (int t = 0; t < threads; ++t) {
        auto *task = new Task(&job, this);
        HandOver(task);
        pool.start(task);
    }
}

void CPortfolioRecompute::TakePriced()
{
    if (nextPassAsked)
        return;
    for (auto job = retired.begin(); job != retired.end();) {
        bool done = false;
        {
            const std::lock_guard<std::mutex> lock((*job)->mutex);
            done = (*job)->running == 0;
        }
        job = done ? retired.erase(job) : job + 1;
    }
    if (!current)
        return;
    Job *const job = current.get();
    std::vector<int> ready;
    bool finished = false;
    bool more = false;
    {
        const std::lock_guard<std::mutex> lock(job->mutex);
        const std::size_t taken = std::min(job->ready.size(), kPiecesPerTurn);
        ready.assign(job->ready.begin(), job->ready.begin() + static_cast<std::ptrdiff_t>(taken));
        job->ready.erase(job->ready.begin(), job->ready.begin() + static_cast<std::ptrdiff_t>(taken));
        more = !job->ready.empty();
        finished = job->running == 0 && !more;
    }
    // A few pieces at a time, with a turn of the event loop between: the
    // pool's signals queued while this thread was busy take nothing in this
    // pass, and the next pieces wait for a call queued behind them.
    if (!ready.empty()) {
        nextPassAsked = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                nextPassAsked = false;
                TakePriced();
            },
            Qt::QueuedConnection);
    }
    // A view that hears of the results may ask for another pricing, which
    // retires this one; what it priced is still good to take.
    for (int piece : ready)
        model.ApplyResults(std::move(job->priced[static_cast<std::size_t>(piece)]));
    if (current.get() != job)
        return;
    if (!finished) {
        if (!ready.empty() && busySince.elapsed() >= lastProgress + kProgressEveryMs) {
            lastProgress = busySince.elapsed();
            emit Progressed();
        }
        return;
    }
    // Whatever changed without a request since the snapshot is priced next,
    // still as part of this update; usually nothing is left and the series
    // is summed.
    const std::unique_ptr<Job> done = std::move(current);
    _portfolio_snapshot_t snapshot = model.Snapshot();
    if (snapshot.Empty()) {
        Settle();
        return;
    }
    Start(std::move(snapshot), done.get());
}

void CPortfolioRecompute::Settle()
{
    model.UpdateSeries();
    emit Finished();
}
