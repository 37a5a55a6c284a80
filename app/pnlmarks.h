#ifndef VELMORA_APP_PNLMARKS_H
#define VELMORA_APP_PNLMARKS_H

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "profitloss.h"

class CPortfolioModel;
template <typename T>
class QFutureWatcher;

// The book's rows as positions: each row's option, quantity and entry
// price. False (and nothing) while a row's entry price is not known yet.
bool BookPositions(const CPortfolioModel &model, std::vector<_position_t> &positions);

// What the plot marks on a P&L curve: the curve at expiry, the breakevens
// of today's curve and of the expiry curve, and the largest profit and loss
// over the grid on both dates.
struct _pnl_marks_t {
    _pnl_curve_t expiry;
    std::vector<double> todayBreakevens;
    std::vector<double> expiryBreakevens;
    _pnl_extremes_t todayExtremes;
    _pnl_extremes_t expiryExtremes;
};

// The marks for `today` (the curve the plot draws, from the book's own
// figures), found off the GUI thread: the breakevens of today's curve cost
// a bracketing search each. A newer request cancels the one under way, whose
// answer is dropped; `ready` hears only the latest.
class CPnlMarks : public QObject {
public:
    CPnlMarks(std::function<void(const _pnl_marks_t &)> ready, QObject *parent);
    ~CPnlMarks() override;

    void Request(std::vector<_position_t> positions, _pnl_curve_t today);
    // Drops any request under way; nothing is heard of it.
    void Cancel();
    bool Busy() const;
    // Waits for the computation under way (tests).
    void WaitForDone();

    // The line under the plot: breakevens and the largest profit and loss,
    // each at the price where it is reached, "or beyond" at the grid's edge.
    static QString Summary(const _pnl_marks_t &marks);
    // The same in one short line: the breakevens on both dates and today's
    // P&L from its largest loss to its largest profit, "≤" or "≥" before
    // one reached at the grid's edge.
    static QString ShortSummary(const _pnl_marks_t &marks);

private:
    std::function<void(const _pnl_marks_t &)> ready;
    QFutureWatcher<_pnl_marks_t> *watcher = nullptr;
    std::shared_ptr<_pricing_progress_t> progress;
    int requests = 0;
};

#endif
