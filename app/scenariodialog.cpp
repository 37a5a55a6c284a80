/*
 * Runs the dialog's two scenario tables, dates and volatility, each kept in a Table record with
 * its widget, the watcher of its run, a shared cancel flag, a request counter, the computed table
 * and its text. Changes to the book call Recompute, which folds every call made in one pass of the
 * event loop into a single RecomputeNow. RecomputeNow builds the two requests from the book, and
 * Start runs each one on a worker thread. A run that finishes is shown only while its number is
 * still its table's latest and its result is complete. Show fills the widget, and copy and export
 * read the text Show left.
 */
#include "scenariodialog.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent>
#include <cmath>

#include "pnlmarks.h"
#include "portfoliofile.h"
#include "portfoliomodel.h"
#include "scenariotext.h"

namespace {

// Decimals for every cell and for the reference price in the note. They also decide which cells
// count as zero and stay uncoloured.
constexpr int kDecimals = 2;
// Background of a cell whose shown value is above zero; kLossColor is for one below.
const QColor kProfitColor(0xd8, 0xf0, 0xd8);
const QColor kLossColor(0xf6, 0xd6, 0xd6);

}  // namespace

// The state of one table. It is owned by the dialog through unique_ptr, so pointers to it captured
// in lambdas stay valid as long as the dialog.
struct CScenarioDialog::Table {
    QTableWidget *widget = nullptr;
    QFutureWatcher<CScenarioTable> *watcher = nullptr;
    // Shared with the worker thread, so setting cancelled reaches a run in progress and the flag
    // outlives the record's later replacement.
    std::shared_ptr<_pricing_progress_t> progress;
    // Raised by each Start and by each clear in RecomputeNow. A run compares its own number with
    // it when it finishes, so any earlier run's result is dropped.
    int requests = 0;
    CScenarioTable table;
    _text_table_t text;
};

CScenarioDialog::CScenarioDialog(CPortfolioModel &model, QWidget *parent)
    : QDialog(parent), model(model), dates(std::make_unique<Table>()), volatility(std::make_unique<Table>())
{
    setObjectName(QStringLiteral("scenarioDialog"));
    setWindowTitle(QStringLiteral("Scenarios: the book's P&L"));
    auto *layout = new QVBoxLayout(this);
    note = new QLabel;
    note->setObjectName(QStringLiteral("scenarioNote"));
    note->setWordWrap(true);
    layout->addWidget(note);
    const struct {
        Table *table;
        const char *name;
        const char *caption;
        bool volatility;
    } tables[] = {
        {dates.get(), "datesScenarioTable", "P&L in currency by move of the underlying and date", false},
        {volatility.get(), "volatilityScenarioTable",
         "P&L in currency today by move of the underlying and shift of every volatility, in percentage points",
         true},
    };
    for (const auto &one : tables) {
        auto *caption = new QLabel(QLatin1String(one.caption));
        one.table->widget = new QTableWidget;
        one.table->widget->setObjectName(QLatin1String(one.name));
        one.table->widget->setEditTriggers(QAbstractItemView::NoEditTriggers);
        one.table->widget->verticalHeader()->hide();
        one.table->widget->setToolTip(QStringLiteral("Ctrl+C copies the table as tab-separated text"));
        auto *copy = new QAction(QStringLiteral("Copy"), one.table->widget);
        copy->setShortcut(QKeySequence::Copy);
        copy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // The lambda captures the record, not its text, so Ctrl+C copies whatever the last Show or
        // clear left there.
        Table *table = one.table;
        connect(copy, &QAction::triggered, this,
                [table] { QApplication::clipboard()->setText(TabSeparatedText(table->text)); });
        one.table->widget->addAction(copy);
        auto *exportButton = new QPushButton(QStringLiteral("Export CSV\u2026"));
        exportButton->setObjectName(QLatin1String(one.volatility ? "exportVolatilityButton" : "exportDatesButton"));
        exportButton->setToolTip(QStringLiteral("Saves the table as comma-separated values, P&L in currency"));
        const bool isVolatility = one.volatility;
        connect(exportButton, &QPushButton::clicked, this, [this, isVolatility] { AskExport(isVolatility); });
        auto *captionRow = new QHBoxLayout;
        captionRow->addWidget(caption, 1);
        captionRow->addWidget(exportButton, 0);
        layout->addLayout(captionRow);
        layout->addWidget(one.table->widget, 1);
    }
    connect(&model, &QAbstractItemModel::rowsInserted, this, [this] { Recompute(); });
    connect(&model, &QAbstractItemModel::rowsRemoved, this, [this] { Recompute(); });
    connect(&model, &QAbstractItemModel::modelReset, this, [this] { Recompute(); });
    connect(&model, &CPortfolioModel::PriceRangeChanged, this, [this] { Recompute(); });
    // Only the top-left index's column is checked, so a change that starts in a result column asks
    // for nothing.
    connect(&model, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &from) {
        if (!CPortfolioModel::IsResultColumn(from.column()))
            Recompute();
    });
    resize(760, 620);
}

CScenarioDialog::~CScenarioDialog()
{
    // Cancels the latest run of each table and waits for it to end before the dialog and its
    // records go.
    for (Table *table : {dates.get(), volatility.get()}) {
        if (table->progress)
            table->progress->cancelled = true;
        if (table->watcher != nullptr)
            table->watcher->waitForFinished();
    }
}

std::vector<double> CScenarioDialog::Moves()
{
    return EvenSteps(-20.0, 20.0, 5.0);
}

std::vector<double> CScenarioDialog::VolatilityShifts()
{
    return EvenSteps(-10.0, 10.0, 5.0);
}

void CScenarioDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Recompute();
}

void CScenarioDialog::Recompute()
{
    // A hidden dialog computes nothing; showEvent asks again once it is shown.
    if (!isVisible())
        return;
    // A run of changes (a file's entry prices coming in) asks once.
    if (!recomputeQueued) {
        recomputeQueued = true;
        // A zero-delay timer runs after the events already queued. The flag keeps every Recompute
        // in that pass to one call of RecomputeNow.
        QTimer::singleShot(0, this, [this] {
            recomputeQueued = false;
            RecomputeNow();
        });
    }
}

void CScenarioDialog::RecomputeNow()
{
    // The dialog may have been hidden between the queueing and this call.
    if (!isVisible())
        return;
    _scenario_request_t request;
    // With no positions, or not all of them priced, both tables are emptied. Their counters are
    // raised so that a run still under way is dropped when it finishes.
    if (!BookPositions(model, request.positions) || request.positions.empty()) {
        note->setText(model.rowCount() == 0 ? QStringLiteral("The book has no rows.")
                                            : QStringLiteral("Waiting for every row's entry price\u2026"));
        for (Table *table : {dates.get(), volatility.get()}) {
            ++table->requests;
            if (table->progress)
                table->progress->cancelled = true;
            table->table = CScenarioTable();
            table->text = _text_table_t();
            table->widget->clear();
            table->widget->setRowCount(0);
            table->widget->setColumnCount(0);
        }
        return;
    }
    request.reference = model.ReferencePrice();
    request.movesPercent = Moves();
    // Up to the horizon where one is set, else to the earliest expiry.
    const double horizon =
        model.Horizon() != kNoHorizon ? model.Horizon() : EarliestExpiryDays(request.positions);
    note->setText(QStringLiteral("Moves from the reference price %1; computing\u2026")
                      .arg(TableNumber(request.reference, kDecimals)));
    // Copied before the columns are set, so the two requests share positions, reference and moves
    // and differ only in their columns.
    _scenario_request_t byVolatility = request;
    request.columns = DateColumns(horizon, kDateSteps);
    byVolatility.columns = VolatilityColumns(VolatilityShifts(), kToday);
    Start(*dates, std::move(request));
    Start(*volatility, std::move(byVolatility));
}

void CScenarioDialog::Start(Table &table, _scenario_request_t request)
{
    // The previous run sees the cancel flag; if it still finishes, its number no longer matches
    // and its result is ignored.
    if (table.progress)
        table.progress->cancelled = true;
    const int asked = ++table.requests;
    auto progress = std::make_shared<_pricing_progress_t>();
    table.progress = progress;
    // Parented to the dialog and removed with deleteLater once finished, so a superseded watcher
    // also goes.
    auto *watcher = new QFutureWatcher<CScenarioTable>(this);
    Table *target = &table;
    connect(watcher, &QFutureWatcher<CScenarioTable>::finished, this, [this, watcher, target, asked] {
        const CScenarioTable computed = watcher->result();
        // A newer Start may already have put its own watcher here; that one must stay so Busy and
        // WaitForTables still see it.
        if (target->watcher == watcher)
            target->watcher = nullptr;
        watcher->deleteLater();
        // A newer request supersedes this one.
        if (asked == target->requests && computed.Complete())
            Show(*target, computed);
    });
    table.watcher = watcher;
    // The request moves into the worker, and the progress pointer is held by value, so neither
    // depends on the Table record while the run lasts.
    watcher->setFuture(QtConcurrent::run([request = std::move(request), progress] {
        return ComputeScenarioTable(request, 1, progress.get());
    }));
}

void CScenarioDialog::Show(Table &table, const CScenarioTable &computed)
{
    table.table = computed;
    table.text = ScenarioTextTable(computed, kDecimals);
    QTableWidget *widget = table.widget;
    widget->clear();
    widget->setColumnCount(table.text.header.size());
    widget->setRowCount(table.text.rows.size());
    widget->setHorizontalHeaderLabels(table.text.header);
    for (int r = 0; r < table.text.rows.size(); ++r) {
        const QStringList &row = table.text.rows[r];
        for (int c = 0; c < row.size(); ++c) {
            auto *item = new QTableWidgetItem(row[c]);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The first two text columns describe the row; the tooltip shows column 1 with column
            // 0 as a percentage. Text column c holds computed cell c - 2.
            const int cell = c - 2;
            if (cell >= 0) {
                const double pnl = computed.Cell(r, cell);
                const QString shown = TableNumber(pnl, kDecimals);
                // By the sign it shows: a cell that rounds to 0.00 is neither.
                if (!std::isnan(pnl) && shown != TableNumber(0.0, kDecimals))
                    item->setBackground(pnl > 0.0 ? kProfitColor : kLossColor);
                item->setToolTip(QStringLiteral("P&L in currency at %1 (%2 %)").arg(row[1], row[0]));
            }
            widget->setItem(r, c, item);
        }
    }
    widget->resizeColumnsToContents();
    // The "computing" note stays until both runs have finished, so the first table to arrive
    // leaves it in place.
    if (!Busy())
        note->setText(QStringLiteral("Moves from the reference price %1; green a profit, red a loss.")
                          .arg(TableNumber(model.ReferencePrice(), kDecimals)));
}

bool CScenarioDialog::Busy() const
{
    // A watcher that is still set but no longer running, with its finished signal not yet
    // delivered, does not count as busy.
    return (dates->watcher != nullptr && dates->watcher->isRunning())
           || (volatility->watcher != nullptr && volatility->watcher->isRunning());
}

void CScenarioDialog::WaitForTables()
{
    // Runs a queued recompute at once rather than leaving it to the event loop, which may not run
    // again before the waiting below.
    if (recomputeQueued) {
        recomputeQueued = false;
        RecomputeNow();
    }
    for (Table *table : {dates.get(), volatility.get()}) {
        while (table->watcher != nullptr) {
            table->watcher->waitForFinished();
            // Delivers the finished signal, which clears the watcher and may show the table. The
            // loop ends only once that has happened.
            QCoreApplication::processEvents();
        }
    }
}

QTableWidget *CScenarioDialog::DatesTable() const
{
    return dates->widget;
}

QTableWidget *CScenarioDialog::VolatilityTable() const
{
    return volatility->widget;
}

const _text_table_t &CScenarioDialog::DatesText() const
{
    return dates->text;
}

const _text_table_t &CScenarioDialog::VolatilityText() const
{
    return volatility->text;
}

const CScenarioTable &CScenarioDialog::Dates() const
{
    return dates->table;
}

const CScenarioTable &CScenarioDialog::Volatility() const
{
    return volatility->table;
}

bool CScenarioDialog::ExportCsv(bool byVolatility, const QString &path, QString &message) const
{
    // Exports the text as shown, rounded to kDecimals, not the raw figures; before any table is
    // computed this text is empty.
    const _text_table_t &text = byVolatility ? volatility->text : dates->text;
    return WriteFileAtomically(path, CommaSeparatedText(text).toUtf8(), message);
}

void CScenarioDialog::AskExport(bool byVolatility)
{
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Export scenarios as CSV"), QString(),
                                                      QStringLiteral("CSV files (*.csv)"));
    // An empty path means the user cancelled the file dialog.
    if (path.isEmpty())
        return;
    QString message;
    if (!ExportCsv(byVolatility, path, message))
        QMessageBox::warning(this, windowTitle(), message);
}
