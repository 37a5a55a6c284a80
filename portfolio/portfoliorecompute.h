#ifndef VELMORA_PORTFOLIO_PORTFOLIORECOMPUTE_H
#define VELMORA_PORTFOLIO_PORTFOLIORECOMPUTE_H

#include <QElapsedTimer>
#include <QObject>
#include <memory>
#include <vector>

class CPortfolioModel;
class QTimer;

// Brings the portfolio model's series up to date without holding up the
// thread it lives on, the GUI thread: what is stale is copied out of the
// model (a snapshot) and priced on threads of its own, and the results come
// back into the model, and the series is summed, on this thread again.
//
// A newer request supersedes a pricing in flight that no longer prices what
// the model needs: that pricing is cancelled, stops after the evaluations
// under way, and its results are thrown away unseen. A pricing that still
// prices exactly what is needed goes on (a quantity changed meanwhile, say),
// since the sum that follows it weights the rows as they are then.
//
// The pricing threads touch nothing but their snapshot and their results,
// and hand them over through an atomic flag and a join, which this thread
// looks for every few milliseconds while a pricing runs; no event or signal
// crosses threads.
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

    // Threads of each pricing; 0 (the default) means one per hardware thread.
    void SetThreads(int threads);

signals:
    // A pricing in flight moved on (Done() and Total()); a few times a second.
    void Progressed();
    // The model's series is current: every row priced, the sum made.
    void Finished();

private:
    struct Job;

    void Start();
    void Poll();
    // Waits for the threads of cancelled pricings that have stopped.
    void JoinRetired();
    void Settle();

    CPortfolioModel &model;
    std::unique_ptr<Job> current;
    std::vector<std::unique_ptr<Job> > retired;
    QTimer *poll;
    QElapsedTimer busySince;
    qint64 lastProgress = 0;
    int threads = 0;
};

#endif
