/*
 * Runs each question's evaluation on a one-thread pool and passes the answer to the delivery
 * callback on this object's thread. Start and Drop bump a generation counter, and each launch
 * carries the value it started with. Finished compares that value to decide whether to deliver,
 * relaunch for a newer question, or discard. The running flag keeps one evaluation in flight while
 * Start only records newer questions.
 */
#include "autoevaluation.h"

#include <QFutureWatcher>
#include <QLatin1String>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <utility>

CAutoEvaluation::CAutoEvaluation(Delivery deliver, double timeLimitSeconds, QObject *parent)
    : QObject(parent), deliver(std::move(deliver)), timeLimitSeconds(timeLimitSeconds), pool(new QThreadPool(this))
{
    // Named so that tests can wait for the evaluations in flight.
    pool->setObjectName(QLatin1String("autoEvaluationPool"));
    pool->setMaxThreadCount(1);
}

CAutoEvaluation::~CAutoEvaluation()
{
    pool->waitForDone();
}

void CAutoEvaluation::Start(const Question &asked)
{
    ++generation;
    this->asked = asked;
    pending = true;
    if (!running) {
        Launch();
    }
}

void CAutoEvaluation::Drop()
{
    if (pending) {
        pending = false;
        ++generation;
    }
}

void CAutoEvaluation::DropAndWait()
{
    Drop();
    pool->waitForDone();
}

void CAutoEvaluation::Launch()
{
    running = true;
    const std::uint64_t launchedGeneration = generation;
    // Copies taken now, so a later Start overwriting asked never touches the worker thread's
    // inputs.
    const Question question = asked;
    const double limit = timeLimitSeconds;
    auto *watcher = new QFutureWatcher<_window_evaluation_t>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, launchedGeneration] {
        const _window_evaluation_t evaluation = watcher->result();
        watcher->deleteLater();
        Finished(launchedGeneration, evaluation);
    });
    watcher->setFuture(QtConcurrent::run(pool, [question, limit] {
        return EvaluateQuestion(question.calcType, question.args, limit);
    }));
}

void CAutoEvaluation::Finished(std::uint64_t launchedGeneration, const _window_evaluation_t &evaluation)
{
    running = false;
    // Drop cleared pending, so this answer is discarded.
    if (!pending) {
        return;
    }
    // Example: a launch at generation 1, then Start during it makes generation 2, so this finish
    // relaunches.
    if (launchedGeneration != generation) {
        // A newer question waited for this one.
        Launch();
        return;
    }
    pending = false;
    const Question answered = asked;
    deliver(answered, evaluation);
}
