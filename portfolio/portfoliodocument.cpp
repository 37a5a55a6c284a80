#include "portfoliodocument.h"

#include <QFutureWatcher>
#include <QtConcurrent>
#include <memory>

#include "expirydates.h"
#include "portfoliomodel.h"

CPortfolioDocument::CPortfolioDocument(CPortfolioModel &model, QObject *parent)
    : QObject(parent), model(model), firstGreek(_portfolio_file_t().plot1Greek),
      secondGreek(_portfolio_file_t().plot2Greek)
{
    connect(&model, &CPortfolioModel::rowsInserted, this, &CPortfolioDocument::Changed);
    connect(&model, &CPortfolioModel::rowsRemoved, this, &CPortfolioDocument::Changed);
    // The result columns change with every recomputation, which the file
    // does not keep.
    connect(&model, &CPortfolioModel::dataChanged, this, [this](const QModelIndex &topLeft) {
        if (!CPortfolioModel::IsResultColumn(topLeft.column()))
            emit Changed();
    });
    connect(&model, &CPortfolioModel::PriceRangeChanged, this, &CPortfolioDocument::Changed);
    MarkSaved(QString());
}

CPortfolioModel &CPortfolioDocument::Model() const
{
    return model;
}

QString CPortfolioDocument::FilePath() const
{
    return filePath;
}

bool CPortfolioDocument::HasUnsavedChanges() const
{
    if (filePath.isEmpty() && model.rowCount() == 0)
        return false;
    return !SameFileContents(Contents(), saved);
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
    _portfolio_file_t contents;
    for (int r = 0; r < model.rowCount(); ++r) {
        const _portfolio_element_t &element = *model.Element(model.IdAt(r));
        _portfolio_file_row_t row;
        row.args = element.args;
        row.quantity = element.quantity;
        row.entryPrice = element.entryPrice;
        row.daysPastExpiry = element.daysPastExpiry;
        contents.rows.push_back(row);
    }
    contents.plot1Greek = firstGreek;
    contents.plot2Greek = secondGreek;
    contents.referencePrice = model.ReferencePrice();
    contents.priceSpan = model.PriceSpan();
    contents.valuationDate = BookToday();
    return contents;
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
    ++replacements;
    Show(empty);
    MarkSaved(QString());
    emit Replaced();
}

bool CPortfolioDocument::Open(const QString &path, QString &message)
{
    _portfolio_file_t contents;
    if (!LoadPortfolioFile(path, contents, message, BookToday()))
        return false;
    ShowOpened(path, contents);
    return true;
}

namespace {

struct _loaded_file_t {
    bool loaded = false;
    _portfolio_file_t contents;
    QString message;
};

}  // namespace

void CPortfolioDocument::OpenInBackground(const QString &path)
{
    const int replacement = ++replacements;
    auto *watcher = new QFutureWatcher<_loaded_file_t>(this);
    connect(watcher, &QFutureWatcher<_loaded_file_t>::finished, this, [this, watcher, path, replacement] {
        const _loaded_file_t loaded = watcher->result();
        watcher->deleteLater();
        if (replacement != replacements)
            return;
        if (!loaded.loaded) {
            emit OpenFailed(loaded.message);
            return;
        }
        ShowOpened(path, loaded.contents);
    });
    const QDate today = BookToday();
    watcher->setFuture(QtConcurrent::run([path, today] {
        _loaded_file_t loaded;
        loaded.loaded = LoadPortfolioFile(path, loaded.contents, loaded.message, today);
        return loaded;
    }));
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

bool CPortfolioDocument::Save(const QString &path, QString &message)
{
    if (!SavePortfolioFile(path, Contents(), message))
        return false;
    MarkSaved(path);
    emit OpenedOrSaved(path);
    return true;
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

void CPortfolioDocument::MarkSaved(const QString &path)
{
    filePath = path;
    saved = Contents();
    emit Changed();
}
