#ifndef VELMORA_PORTFOLIO_PORTFOLIODOCUMENT_H
#define VELMORA_PORTFOLIO_PORTFOLIODOCUMENT_H

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QThreadPool>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "portfoliofile.h"

class CPortfolioModel;

// The portfolio as a file holds it: the model's rows and price range and the
// two Greeks the plot shows, with the file they were last saved to or opened
// from and whether they have changed since. Opening and New take the rows
// out in one removal, traced as the "X" button's one by one would be, and
// put the file's in as one insertion. Files are read and written off the
// GUI thread, one at a time in the order asked for, so that a book of many
// thousand rows holds nothing up.
class CPortfolioDocument : public QObject {
    Q_OBJECT
public:
    // The portfolio as it is now counts as saved, to no file.
    explicit CPortfolioDocument(CPortfolioModel &model, QObject *parent = nullptr);
    // Every file asked for is written before the document goes.
    ~CPortfolioDocument() override;

    CPortfolioModel &Model() const;
    // Empty for a portfolio never saved or opened.
    QString FilePath() const;
    // An empty portfolio that was never saved or opened has nothing to lose,
    // whatever its Greeks or price range.
    bool HasUnsavedChanges() const;

    QString FirstGreek() const;
    QString SecondGreek() const;
    void SetPlottedGreeks(const QString &first, const QString &second);

    // The rows and Greeks as the file would keep them.
    _portfolio_file_t Contents() const;

    // An empty portfolio showing Price and Delta around the default price
    // range, saved to no file.
    void New();
    // The same, showing the two Greeks named; at start, the ones the plot
    // showed last time.
    void New(const QString &first, const QString &second);
    // Replaces the portfolio with the file's, all or nothing, with the file
    // read and checked off the GUI thread: the portfolio is replaced once
    // the file is in, or OpenFailed names the file and the first problem. A
    // later open or New wins over one still reading.
    void OpenInBackground(const QString &path);
    // Writes the portfolio as it is at this call to `path`, replacing the
    // file in one step. The rows are copied here; the text is made and
    // written off the GUI thread, so that edits meanwhile reach neither the
    // file nor what counts as saved. Once written, the file is the
    // portfolio's (unless New or an open replaced the portfolio meanwhile),
    // OpenedOrSaved follows, and then `written` runs while `context` lives;
    // otherwise SaveFailed names the file and why.
    void SaveInBackground(const QString &path, QObject *context = nullptr, std::function<void()> written = {});
    // Whether a file asked to be saved is not written yet.
    bool Saving() const;
    // Runs `then` once every save asked for so far has ended, written or
    // not, and its signals have been handled, while `context` lives.
    void AfterSaves(QObject *context, std::function<void()> then);

signals:
    // Rows, a field, the Greeks, the file or the saved state changed.
    void Changed();
    // New or Open put other rows and Greeks in place.
    void Replaced();
    // The portfolio was opened from or saved to `path`.
    void OpenedOrSaved(const QString &path);
    // OpenInBackground could not open its file.
    void OpenFailed(const QString &message);
    // SaveInBackground could not write its file; the old file, if any, is
    // as it was.
    void SaveFailed(const QString &message);
    // Something the user should know of a file just opened: values read to
    // the rows' decimals, rows that expired meanwhile.
    void Notice(const QString &message);
    // From the file thread: the oldest file job is done.
    void FileJobDone(QPrivateSignal);

private:
    struct FileJob;
    class FileTask;

    // Contents without the rows, and one row as the file keeps it.
    _portfolio_file_t Settings() const;
    _portfolio_file_row_t FileRow(int r) const;
    void Show(const _portfolio_file_t &contents);
    void ShowOpened(const QString &path, const _portfolio_file_t &contents);
    void MarkSaved(const QString &path);
    // `asTheyAre`: the contents are the rows as they stand.
    void MarkSaved(const QString &path, const _portfolio_file_t &contents, bool asTheyAre);
    void StartFileJob(std::unique_ptr<FileJob> job);
    // The oldest file job is done: its outcome reaches the portfolio.
    void FinishFileJob();
    void Opened(const FileJob &job);
    void Saved(const FileJob &job);

    CPortfolioModel &model;
    QString firstGreek;
    QString secondGreek;
    QString filePath;
    // The portfolio as last saved or opened; it has unsaved changes while it
    // would write another file.
    _portfolio_file_t saved;
    // Which rows differ from the saved row in their place, and how many do,
    // kept up to date by the edits of rows while the rows stand where the
    // saved ones did: a book of thousands of rows whose entry prices come in
    // piece by piece is not walked at every piece. Unknown after rows were
    // added or removed, or a save written while rows may have been edited;
    // the next question then walks the book once.
    void NoteRowsEdited(int first, int last) const;
    mutable std::vector<char> rowDiffers;
    mutable int rowsDiffering = 0;
    mutable bool rowDiffersKnown = false;
    // Counts the opens and News asked for, so that a file read in the
    // background after another open or New was asked for is let go.
    int opensAsked = 0;
    // Counts the times the portfolio was replaced, so that a save finished
    // after that does not take the other portfolio as saved.
    int replacements = 0;
    // The files being read or written, oldest first: the file thread takes
    // them in that order and reports each through FileJobDone.
    std::deque<std::unique_ptr<FileJob> > fileJobs;
    int savesPending = 0;
    std::vector<std::pair<QPointer<QObject>, std::function<void()> > > afterSaves;
    // One thread, so that a file is read after a save to it asked for
    // earlier has written it.
    QThreadPool filePool;
};

#endif
