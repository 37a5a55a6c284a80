#ifndef VELMORA_PORTFOLIO_PORTFOLIODOCUMENT_H
#define VELMORA_PORTFOLIO_PORTFOLIODOCUMENT_H

#include <QByteArray>
#include <QObject>
#include <QString>

#include "portfoliofile.h"

class CPortfolioModel;

// The portfolio as a file holds it: the model's rows and price range and the
// two Greeks the plot shows, with the file they were last saved to or opened
// from and whether they have changed since. Opening and New take the rows
// out in one removal, traced as the "X" button's one by one would be, and
// put the file's in as one insertion.
class CPortfolioDocument : public QObject {
    Q_OBJECT
public:
    // The portfolio as it is now counts as saved, to no file.
    explicit CPortfolioDocument(CPortfolioModel &model, QObject *parent = nullptr);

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
    // Replaces the portfolio with the file's, all or nothing; `message`
    // names the file and the first problem.
    bool Open(const QString &path, QString &message);
    // Open with the file read and checked off the GUI thread, so that a
    // large book holds nothing up: the portfolio is replaced once the file
    // is in, or OpenFailed names the file and the first problem. A later
    // open or New wins over one still reading.
    void OpenInBackground(const QString &path);
    // Writes the portfolio to `path` in one step and takes it as the file.
    bool Save(const QString &path, QString &message);

signals:
    // Rows, a field, the Greeks, the file or the saved state changed.
    void Changed();
    // New or Open put other rows and Greeks in place.
    void Replaced();
    // The portfolio was opened from or saved to `path`.
    void OpenedOrSaved(const QString &path);
    // OpenInBackground could not open its file.
    void OpenFailed(const QString &message);

private:
    void Show(const _portfolio_file_t &contents);
    void ShowOpened(const QString &path, const _portfolio_file_t &contents);
    void MarkSaved(const QString &path);

    CPortfolioModel &model;
    QString firstGreek;
    QString secondGreek;
    QString filePath;
    // The portfolio as last saved or opened; it has unsaved changes while it
    // would write another file.
    _portfolio_file_t saved;
    // Counts the opens and News, so that a file read in the background
    // after the portfolio was replaced otherwise is let go.
    int replacements = 0;
};

#endif
