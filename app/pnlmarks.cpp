/*
 * Turns the book's rows into positions and finds the plot's P&L marks on a worker thread. Request
 * first cancels any earlier request, then runs a QtConcurrent task over its own copies of the
 * positions and today's curve. A watcher hands the result to `ready` only if no newer request or
 * Cancel came meanwhile. Summary and ShortSummary turn the marks into text for the plot.
 */
#include "pnlmarks.h"

#include <QFutureWatcher>
#include <QStringList>
#include <QtConcurrent>
#include <cmath>

#include "portfolioelement.h"
#include "portfoliomodel.h"
#include "tabletext.h"

bool BookPositions(const CPortfolioModel &model, std::vector<_position_t> &positions)
{
    positions.clear();
    positions.reserve(static_cast<std::size_t>(model.rowCount()));
    for (int row = 0; row < model.rowCount(); ++row) {
        const _portfolio_element_t &element = *model.Element(model.IdAt(row));
        // One unknown entry price leaves the whole book unpriced, so the positions gathered so far
        // are cleared rather than returned partially.
        if (std::isnan(element.entryPrice)) {
            positions.clear();
            return false;
        }
        positions.push_back(_position_t{element.args, element.quantity, element.entryPrice});
    }
    return true;
}

CPnlMarks::CPnlMarks(std::function<void(const _pnl_marks_t &)> ready, QObject *parent)
    : QObject(parent), ready(std::move(ready))
{
}

CPnlMarks::~CPnlMarks()
{
    // Cancelling first drops the answer. Waiting keeps the task from running on past the object
    // whose watcher is its child.
    Cancel();
    if (watcher != nullptr)
        watcher->waitForFinished();
}

void CPnlMarks::Cancel()
{
    // Bumping the counter makes a pending finished handler see a stale number and drop its marks.
    // The flag reaches the running task through the shared progress.
    ++requests;
    if (progress)
        progress->cancelled = true;
}

bool CPnlMarks::Busy() const
{
    return watcher != nullptr && watcher->isRunning();
}

void CPnlMarks::WaitForDone()
{
    if (watcher != nullptr)
        watcher->waitForFinished();
}

void CPnlMarks::Request(std::vector<_position_t> positions, _pnl_curve_t today)
{
    Cancel();
    // For example, if the previous request held 3, Cancel makes this one 4. A later Request makes
    // it 5, so this handler's check fails and its marks go unheard.
    const int request = requests;
    auto shared = std::make_shared<_pricing_progress_t>();
    progress = shared;
    auto *next = new QFutureWatcher<_pnl_marks_t>(this);
    connect(next, &QFutureWatcher<_pnl_marks_t>::finished, this, [this, next, request] {
        const _pnl_marks_t marks = next->result();
        // A newer request may already have installed its own watcher, which must stay.
        if (watcher == next)
            watcher = nullptr;
        next->deleteLater();
        if (request == requests)
            ready(marks);
    });
    watcher = next;
    // The task owns moved copies and its own share of the progress, which stays alive after the
    // member moves to a newer request.
    next->setFuture(QtConcurrent::run([positions = std::move(positions), today = std::move(today), shared] {
        _pnl_marks_t marks;
        marks.todayExtremes = PnlExtremes(today);
        marks.todayBreakevens = Breakevens(positions, today, shared.get());
        marks.expiry = PnlCurve(positions, today.grid, kAtExpiry, shared.get());
        // With an incomplete expiry curve, its breakevens stay empty and its extremes unfound,
        // which print as "none on the grid" and "no figures".
        if (marks.expiry.complete) {
            marks.expiryBreakevens = Breakevens(positions, marks.expiry, shared.get());
            marks.expiryExtremes = PnlExtremes(marks.expiry);
        }
        return marks;
    }));
}

namespace {

constexpr int kShownDecimals = 2;

QString Prices(const std::vector<double> &prices)
{
    if (prices.empty())
        return QStringLiteral("none on the grid");
    QStringList texts;
    for (const double price : prices)
        texts << TableNumber(price, kShownDecimals);
    return texts.join(QStringLiteral(", "));
}

QString Extremes(const _pnl_extremes_t &extremes)
{
    if (!extremes.found)
        return QStringLiteral("no figures");
    const auto at = [](double price, bool edge) {
        return QStringLiteral("at %1%2").arg(TableNumber(price, kShownDecimals),
                                            edge ? QStringLiteral(" (grid edge, or beyond)") : QString());
    };
    return QStringLiteral("largest profit %1 %2, largest loss %3 %4")
        .arg(TableNumber(extremes.largestProfit, kShownDecimals), at(extremes.profitPrice, extremes.profitAtEdge),
             TableNumber(extremes.largestLoss, kShownDecimals), at(extremes.lossPrice, extremes.lossAtEdge));
}

}  // namespace

QString CPnlMarks::Summary(const _pnl_marks_t &marks)
{
    return QStringLiteral("P&L today: breakevens %1; %2.\nAt expiry: breakevens %3; %4.")
        .arg(Prices(marks.todayBreakevens), Extremes(marks.todayExtremes), Prices(marks.expiryBreakevens),
             Extremes(marks.expiryExtremes));
}

QString CPnlMarks::ShortSummary(const _pnl_marks_t &marks)
{
    // An extreme at the grid's edge may be passed beyond it: "≥" and "≤"
    // say so in the little room of one line; the tooltip has it in words.
    QString range = QStringLiteral("no figures");
    if (marks.todayExtremes.found) {
        const _pnl_extremes_t &today = marks.todayExtremes;
        range = QStringLiteral("%1%2 to %3%4")
                    .arg(today.lossAtEdge ? QStringLiteral("\u2264 ") : QString(),
                         TableNumber(today.largestLoss, kShownDecimals),
                         today.profitAtEdge ? QStringLiteral("\u2265 ") : QString(),
                         TableNumber(today.largestProfit, kShownDecimals));
    }
    return QStringLiteral("Breakevens today %1, at expiry %2; P&L today %3")
        .arg(Prices(marks.todayBreakevens), Prices(marks.expiryBreakevens), range);
}
