#include "portfoliodocument.h"

#include <QRunnable>
#include <QTimer>
#include <algorithm>
#include <utility>

#include "expirydates.h"
#include "portfoliomodel.h"
#include "threadhandover.h"

// A file to read or write. The GUI thread fills it in, the file thread
// does the reading or writing and its outcome, and the GUI thread takes it
// back once told; the two never hold it at once.
struct CPortfolioDocument::FileJob {
    bool save = false;
    QString path;
    // Reading: the day the rows count their days to.
    QDate today;
    // Reading: the open it answers; saving: the portfolio it was taken from.
    int ticket = 0;
    // Saving: the rows as they were when asked for; reading: the file's.
    _portfolio_file_t contents;
    bool succeeded = false;
    QString message;
    // The GUI thread's alone: what runs once the file is written.
    QPointer<QObject> context;
    std::function<void()> written;
};

class CPortfolioDocument::FileTask : public QRunnable {
public:
    FileTask(CPortfolioDocument *document, FileJob *job) : document(document), job(job) {}

    void run() override
    {
        TakeOver(this);
        TakeOver(job);
        if (job->save)
            job->succeeded = SavePortfolioFile(job->path, job->contents, job->message);
        else
            job->succeeded = LoadPortfolioFile(job->path, job->contents, job->message, job->today);
        // The job is the GUI thread's again from here on.
        HandOver(job);
        emit document->FileJobDone(QPrivateSignal());
        // The document waits for this thread before it goes.
        HandOver(document);
    }

private:
    CPortfolioDocument *document;
    FileJob *job;
};

CPortfolioDocument::CPortfolioDocument(CPortfolioModel &model, QObject *parent)
    : QObject(parent), model(model), firstGreek(_portfolio_file_t().plot1Greek),
      secondGreek(_portfolio_file_t().plot2Greek)
{
    const auto rowsMoved = [this] {
        rowDiffersKnown = false;
        emit Changed();
    };
    connect(&model, &CPortfolioModel::rowsInserted, this, rowsMoved);
    connect(&model, &CPortfolioModel::rowsRemoved, this, rowsMoved);
    // The result columns change with every recomputation, which the file
    // does not keep.
    connect(&model, &CPortfolioModel::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                if (CPortfolioModel::IsResultColumn(topLeft.column()))
                    return;
                NoteRowsEdited(topLeft.row(), bottomRight.row());
                emit Changed();
            });
    connect(&model, &CPortfolioModel::PriceRangeChanged, this, &CPortfolioDocument::Changed);
    connect(this, &CPortfolioDocument::FileJobDone, this, &CPortfolioDocument::FinishFileJob, Qt::QueuedConnection);
    filePool.setMaxThreadCount(1);
    MarkSaved(QString());
}

CPortfolioDocument::~CPortfolioDocument()
{
    // A save asked for just before the window closed still reaches its file.
    filePool.waitForDone();
    TakeOver(this);
    for (const std::unique_ptr<FileJob> &job : fileJobs)
        TakeOver(job.get());
}

CPortfolioModel &CPortfolioDocument::Model() const
{
    return model;
}

QString CPortfolioDocument::FilePath() const
{
    return filePath;
}

// Asked at every change, so against what was saved without a copy of the
// book; rows edited are compared as they are edited, and the whole book only
// after rows were added or removed or a save was written.
bool CPortfolioDocument::HasUnsavedChanges() const
{
    const int rows = model.rowCount();
    if (filePath.isEmpty() && rows == 0)
        return false;
    if (!SameFileSettings(Settings(), saved) || static_cast<std::size_t>(rows) != saved.rows.size())
        return true;
    if (!rowDiffersKnown) {
        rowDiffers.assign(static_cast<std::size_t>(rows), 0);
        rowsDiffering = 0;
        rowDiffersKnown = true;
        NoteRowsEdited(0, rows - 1);
    }
    return rowsDiffering > 0;
}

// While known, the record has one entry per saved row; an edit heard before
// the news of rows added or removed finds the count changed and leaves it
// unknown.
void CPortfolioDocument::NoteRowsEdited(int first, int last) const
{
    if (!rowDiffersKnown || static_cast<std::size_t>(model.rowCount()) != rowDiffers.size()) {
        rowDiffersKnown = false;
        return;
    }
    for (int r = std::max(first, 0); r <= last && r < model.rowCount(); ++r) {
        const auto at = static_cast<std::size_t>(r);
        const char differs = SameFileRow(FileRow(r), saved.rows[at]) ? 0 : 1;
        rowsDiffering += differs - rowDiffers[at];
        rowDiffers[at] = differs;
    }
}

QString CPortfolioDocument::FirstGreek() const
{
    return firstGreek;
}

QString CPortfolioDocument::SecondGreek() const
{
    return secondGreek;
}

void CPortfolioDocument::SetPlottedGreeks(const QString &first, const QString &second)
{
    firstGreek = first;
    secondGreek = second;
    emit Changed();
}

_portfolio_file_t CPortfolioDocument::Contents() const
{
    _portfolio_file_t contents = Settings();
    contents.rows.reserve(static_cast<std::size_t>(model.rowCount()));
    for (int r = 0; r < model.rowCount(); ++r)
        contents.rows.push_back(FileRow(r));
    return contents;
}

_portfolio_file_t CPortfolioDocument::Settings() const
{
    _portfolio_file_t settings;
    settings.plot1Greek = firstGreek;
    settings.plot2Greek = secondGreek;
    settings.referencePrice = model.ReferencePrice();
    settings.priceSpan = model.PriceSpan();
    settings.valuationDate = BookToday();
    return settings;
}

_portfolio_file_row_t CPortfolioDocument::FileRow(int r) const
{
    const _portfolio_element_t &element = *model.Element(model.IdAt(r));
    _portfolio_file_row_t row;
    row.args = element.args;
    row.quantity = element.quantity;
    row.entryPrice = element.entryPrice;
    row.daysPastExpiry = element.daysPastExpiry;
    return row;
}

void CPortfolioDocument::New()
{
    const _portfolio_file_t empty;
    New(empty.plot1Greek, empty.plot2Greek);
}

void CPortfolioDocument::New(const QString &first, const QString &second)
{
    _portfolio_file_t empty;
    empty.plot1Greek = first;
    empty.plot2Greek = second;
    ++opensAsked;
    ++replacements;
    Show(empty);
    MarkSaved(QString());
    emit Replaced();
}

void CPortfolioDocument::OpenInBackground(const QString &path)
{
    auto job = std::make_unique<FileJob>();
    job->path = path;
    job->today = BookToday();
    job->ticket = ++opensAsked;
    StartFileJob(std::move(job));
}

void CPortfolioDocument::SaveInBackground(const QString &path, QObject *context, std::function<void()> written)
{
    auto job = std::make_unique<FileJob>();
    job->save = true;
    job->path = path;
    job->ticket = replacements;
    job->contents = Contents();
    job->context = context != nullptr ? context : this;
    job->written = std::move(written);
    ++savesPending;
    StartFileJob(std::move(job));
}

bool CPortfolioDocument::Saving() const
{
    return savesPending > 0;
}

void CPortfolioDocument::AfterSaves(QObject *context, std::function<void()> then)
{
    if (savesPending == 0) {
        QTimer::singleShot(0, context, std::move(then));
        return;
    }
    afterSaves.emplace_back(context, std::move(then));
}

void CPortfolioDocument::StartFileJob(std::unique_ptr<FileJob> job)
{
    FileJob *handed = job.get();
    fileJobs.push_back(std::move(job));
    auto *task = new FileTask(this, handed);
    HandOver(handed);
    HandOver(task);
    filePool.start(task);
}

// The one thread takes the jobs in order, so the oldest is the one done.
// The job leaves the queue before anything else happens: a message box
// about it runs an event loop, in which later jobs may finish.
void CPortfolioDocument::FinishFileJob()
{
    std::unique_ptr<FileJob> job = std::move(fileJobs.front());
    fileJobs.pop_front();
    TakeOver(job.get());
    if (!job->save) {
        Opened(*job);
        return;
    }
    --savesPending;
    Saved(*job);
    if (savesPending == 0) {
        // After this job's signals are all handled, as a retried action
        // expects.
        auto waiting = std::move(afterSaves);
        afterSaves.clear();
        for (auto &next : waiting) {
            if (next.first)
                QTimer::singleShot(0, next.first, std::move(next.second));
        }
    }
}

void CPortfolioDocument::Opened(const FileJob &job)
{
    if (job.ticket != opensAsked)
        return;
    if (!job.succeeded) {
        emit OpenFailed(job.message);
        return;
    }
    ShowOpened(job.path, job.contents);
}

void CPortfolioDocument::Saved(const FileJob &job)
{
    if (!job.succeeded) {
        emit SaveFailed(job.message);
        return;
    }
    if (job.ticket == replacements)
        MarkSaved(job.path, job.contents, false);
    emit OpenedOrSaved(job.path);
    if (job.written && job.context)
        job.written();
}

void CPortfolioDocument::ShowOpened(const QString &path, const _portfolio_file_t &contents)
{
    ++replacements;
    Show(contents);
    MarkSaved(path);
    emit Replaced();
    emit OpenedOrSaved(path);
    QStringList notes;
    if (!contents.rounded.isEmpty()) {
        constexpr int kNamed = 5;
        const QStringList named = contents.rounded.mid(0, kNamed);
        notes << QStringLiteral("Read to the decimals the rows show: %1%2.")
                     .arg(named.join(QStringLiteral(", ")))
                     .arg(contents.rounded.size() > kNamed
                              ? QStringLiteral(" and %1 more").arg(contents.rounded.size() - kNamed)
                              : QString());
    }
    int expired = 0;
    for (const _portfolio_file_row_t &row : contents.rows)
        expired += row.daysPastExpiry > 0 ? 1 : 0;
    if (expired > 0)
        notes << QStringLiteral("%1 row(s) expired since the book was saved; they are worth their payoff.")
                     .arg(expired);
    if (!notes.isEmpty())
        emit Notice(notes.join(QLatin1Char(' ')));
}

void CPortfolioDocument::Show(const _portfolio_file_t &contents)
{
    model.TakeAllRows();
    std::vector<std::pair<_argument_t, int> > added;
    std::vector<double> entryPrices;
    added.reserve(contents.rows.size());
    entryPrices.reserve(contents.rows.size());
    for (const _portfolio_file_row_t &row : contents.rows) {
        added.emplace_back(row.args, row.quantity);
        entryPrices.push_back(row.entryPrice);
    }
    model.AppendRows(added, entryPrices);
    for (std::size_t r = 0; r < contents.rows.size(); ++r) {
        if (contents.rows[r].daysPastExpiry > 0)
            model.MarkExpired(model.IdAt(static_cast<int>(r)), contents.rows[r].daysPastExpiry);
    }
    firstGreek = contents.plot1Greek;
    secondGreek = contents.plot2Greek;
    model.SetPriceRange(contents.referencePrice, contents.priceSpan);
}

// The rows as they are now: every one is its saved self, with no walk of the
// book to find that out.
void CPortfolioDocument::MarkSaved(const QString &path)
{
    MarkSaved(path, Contents(), true);
}

// A save's rows are those of the moment it was asked for; rows edited since
// are found on the next question.
void CPortfolioDocument::MarkSaved(const QString &path, const _portfolio_file_t &contents, bool asTheyAre)
{
    filePath = path;
    saved = contents;
    rowDiffersKnown = asTheyAre;
    if (asTheyAre) {
        rowDiffers.assign(saved.rows.size(), 0);
        rowsDiffering = 0;
    }
    emit Changed();
}
