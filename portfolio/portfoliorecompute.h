#ifndef VELMORA_PORTFOLIO_PORTFOLIORECOMPUTE_H
#define VELMORA_PORTFOLIO_PORTFOLIORECOMPUTE_H

#include <QElapsedTimer>
#include <QObject>
#include <QThreadPool>
#include <memory>
#include <vector>

#include "rowpricing.h"

class CPortfolioModel;

// Brings the portfolio model's series up to date without holding up the
// thread it lives on, the GUI thread: what is stale is copied out of the
// model (a snapshot), cut into pieces of a few rows, and the pieces are
// priced on the threads of a pool of its own. Each piece's results come
// back to this thread as soon as it is priced and go into the model at
// once, so a large book shows its first prices while the rest are priced;
// the series is summed once every row is in.
//
// The rows are priced at the reference price first, each on its own, so
// that the book and its totals are complete long before the grid is; then
// on the grid. After a change, the rows that changed go first.
//
// A newer request supersedes a pricing in flight that no longer prices what
// the model needs: that pricing is cancelled, stops after the evaluations
// under way, and its results are thrown away unseen. A pricing that still
// prices exactly what is needed goes on (a quantity changed meanwhile, say),
// since the sum that follows it weights the rows as they are then.
//
// The pool's threads touch nothing but their pieces and their results; a
// piece's results are handed over under a lock, and a signal without
// arguments, queued to this thread, tells it to take them.
class CPortfolioRecompute : public QObject {
    Q_OBJECT
public:
    explicit CPortfolioRecompute(CPortfolioModel &model, QObject *parent = nullptr);
    // Stops, and touches no model.
    ~CPortfolioRecompute() override;

    // Starts bringing the series up to date. With nothing to price, the
    // series is summed at once and Finished comes before the call returns.
    void Request();
    // Whether a pricing is in flight: Finished is still to come.
    bool Busy() const;
    // Evaluations done and to do in the pricing in flight.
    int Done() const;
    int Total() const;
    // Milliseconds since the model was last up to date, while busy.
    qint64 Elapsed() const;

    // Cancels what is in flight and waits for its threads, at most for the
    // evaluations under way; the model stays as it is, and Finished does not
    // come.
    void Stop();

    // Threads of the pool; 0 (the default) means one per hardware thread.
    void SetThreads(int threads);

signals:
    // A pricing in flight moved on (Done() and Total()); a few times a second.
    void Progressed();
    // The model's series is current: every row priced, the sum made.
    void Finished();
    // From a pool's thread: a piece is priced, or a thread is done with a
    // pricing. Heard on this object's own thread, through the event loop.
    void PiecesPriced(QPrivateSignal);

private:
    // Takes the pieces priced since the last call into the model, and lets
    // go of cancelled pricings whose threads are done.
    void TakePriced();
    struct Job;
    class Task;

    // Prices `snapshot` in pieces; rows that `before` did not price go first.
    void Start(_portfolio_snapshot_t snapshot, const Job *before);
    void Retire();
    void Settle();

    CPortfolioModel &model;
    QThreadPool pool;
    std::unique_ptr<Job> current;
    std::vector<std::unique_ptr<Job> > retired;
    QElapsedTimer busySince;
    qint64 lastProgress = 0;
    // Pieces taken in, the next ones are asked for in the event loop's next
    // pass; the pool's signals queued meanwhile leave them to it.
    bool nextPassAsked = false;
};

#endif
