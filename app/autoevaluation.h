// Evaluations with Auto steps, off the GUI thread: Auto raises its steps for
// up to its time bound, far longer than the window may stop answering.
#ifndef VELMORA_APP_AUTOEVALUATION_H
#define VELMORA_APP_AUTOEVALUATION_H

#include <QObject>
#include <cstdint>
#include <functional>

#include "shownresult.h"
#include "windowevaluation.h"

class QThreadPool;

// Runs one question at a time on a thread of its own, from a copy of the
// window's inputs taken when Evaluate was pressed. Only the newest question
// is ever answered: a result is delivered only if no newer Start and no Drop
// came since its question was asked. A Start while an earlier evaluation
// still runs waits for it (it cannot be stopped half-way, and Auto's time
// bound ends it soon) and replaces any question waiting before it, so at
// most one evaluation runs and one waits.
class CAutoEvaluation : public QObject {
public:
    using Question = CShownResult::Question;
    // Called on the GUI thread with the newest question and its answer.
    using Delivery = std::function<void(const Question &, const _window_evaluation_t &)>;

    CAutoEvaluation(Delivery deliver, double timeLimitSeconds, QObject *parent);
    // Waits for an evaluation still running, whose result goes nowhere, so
    // that no computation outlives the window.
    ~CAutoEvaluation() override;

    void Start(const Question &asked);
    // The question waiting or running is no longer asked.
    void Drop();
    // Drop, and wait for an evaluation still running (ending the process
    // under a running computation would pull its data away from under it).
    void DropAndWait();
    // Whether an answer is still to come, and to which question.
    bool Pending() const { return pending; }
    const Question &Asked() const { return asked; }

private:
    void Launch();
    void Finished(std::uint64_t launchedGeneration, const _window_evaluation_t &evaluation);

    Delivery deliver;
    double timeLimitSeconds;
    QThreadPool *pool;
    Question asked;
    std::uint64_t generation = 0;
    bool pending = false;
    bool running = false;
};

#endif
