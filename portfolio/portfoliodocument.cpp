#include "portfoliodocument.h"

#include <QFutureWatcher>
#include <QtConcurrent>
#include <memory>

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
    for (int row = 0; row < model.rowCount(); ++row) {
        const _portfolio_element_t &element = *model.Element(model.IdAt(row));
        contents.rows.push_back({element.args, element.quantity});
    }
    contents.plot1Greek = firstGreek;
    contents.plot2Greek = secondGreek;
    contents.referencePrice = model.ReferencePrice();
    contents.priceSpan = model.PriceSpan();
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
    if (!LoadPortfolioFile(path, contents, message))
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
    watcher->setFuture(QtConcurrent::run([path] {
        _loaded_file_t loaded;
        loaded.loaded = LoadPortfolioFile(path, loaded.contents, loaded.message);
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
    added.reserve(contents.rows.size());
    for (const _portfolio_file_row_t &row : contents.rows)
        added.emplace_back(row.args, row.quantity);
    model.AppendRows(added);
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
