// The document's files read and written on its file thread, without a
// window; runs under ThreadSanitizer in CI.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <memory>
#include <random>

#include "filewait.h"
#include "portfoliodocument.h"
#include "portfoliofile.h"
#include "portfoliomodel.h"
#include "testoptions.h"

namespace {

// Turns the event loop until `done` holds, for ten seconds at most.
template <typename Predicate>
bool TurnUntil(Predicate done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > 10000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

class PortfolioDocumentFiles : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    // `count` rows whose strikes count up from 100 by 1, their quantities
    // from 1 to 100.
    static void AddRows(CPortfolioModel &model, int count)
    {
        std::vector<std::pair<_argument_t, int> > rows;
        for (int i = 0; i < count; ++i) {
            _argument_t args = StartOption(i % 2 == 0 ? kCall : kPut, i % 3 == 0 ? kAmerican : kEuropean);
            args.strike = 100.0 + i;
            rows.emplace_back(args, i % 100 + 1);
        }
        model.AppendRows(rows);
    }

    static void SetQuantity(CPortfolioModel &model, int row, int quantity)
    {
        ASSERT_TRUE(model.setData(model.index(row, CPortfolioModel::ColumnOf(OptionField::Quantity)), quantity));
    }

    static _portfolio_file_t Load(const QString &path)
    {
        _portfolio_file_t contents;
        QString message;
        EXPECT_TRUE(LoadPortfolioFile(path, contents, message)) << message.toStdString();
        return contents;
    }

    QTemporaryDir folder;
};

// A book of a few thousand rows goes to its file and comes back the same,
// and the document takes the file as its own both ways.
TEST_F(PortfolioDocumentFiles, SavedBookOpensAgainTheSame)
{
    CPortfolioModel model;
    CPortfolioDocument document(model);
    AddRows(model, 3000);
    document.SetPlottedGreeks(QStringLiteral("Gamma"), QStringLiteral("Vega"));
    const _portfolio_file_t before = document.Contents();
    const QString path = folder.filePath(QStringLiteral("book.velmora"));
    QString message;
    ASSERT_TRUE(SaveAndWait(document, path, &message)) << message.toStdString();
    EXPECT_EQ(document.FilePath(), path);
    EXPECT_FALSE(document.HasUnsavedChanges());

    CPortfolioModel otherModel;
    CPortfolioDocument other(otherModel);
    QSignalSpy replaced(&other, &CPortfolioDocument::Replaced);
    ASSERT_TRUE(OpenAndWait(other, path, &message)) << message.toStdString();
    EXPECT_EQ(replaced.count(), 1);
    EXPECT_EQ(otherModel.rowCount(), 3000);
    EXPECT_TRUE(SameFileContents(other.Contents(), before));
    EXPECT_EQ(other.FirstGreek(), QStringLiteral("Gamma"));
    EXPECT_EQ(other.FilePath(), path);
    EXPECT_FALSE(other.HasUnsavedChanges());
}

// The rows are taken when the save is asked for: what changes before the
// file is written stays unsaved, and the file has the rows as they were.
TEST_F(PortfolioDocumentFiles, EditsWhileSavingStayOutOfTheFile)
{
    CPortfolioModel model;
    CPortfolioDocument document(model);
    AddRows(model, 500);
    const QString path = folder.filePath(QStringLiteral("edited.velmora"));
    ASSERT_TRUE(WaitForFile(document, [&] {
        document.SaveInBackground(path);
        EXPECT_TRUE(document.Saving());
        SetQuantity(model, 7, 99);
        model.AppendRow(StartOption(), 1);
    }));
    EXPECT_FALSE(document.Saving());
    EXPECT_TRUE(document.HasUnsavedChanges());
    const _portfolio_file_t saved = Load(path);
    ASSERT_EQ(saved.rows.size(), 500u);
    EXPECT_EQ(saved.rows[7].quantity, 8);
}

// Saves take their turns in the order asked for, each reported in turn,
// and the second of two saves to one file is the one kept; AfterSaves' work
// runs once both are in.
TEST_F(PortfolioDocumentFiles, SavesAreWrittenInTheOrderAskedFor)
{
    CPortfolioModel model;
    CPortfolioDocument document(model);
    AddRows(model, 2000);
    const QString path = folder.filePath(QStringLiteral("twice.velmora"));
    QStringList events;
    QObject::connect(&document, &CPortfolioDocument::OpenedOrSaved, &document, [&] { events << "file"; });
    document.SaveInBackground(path, &document, [&] { events << "first written"; });
    SetQuantity(model, 0, -5);
    document.SaveInBackground(path, &document, [&] { events << "second written"; });
    document.AfterSaves(&document, [&] { events << "after saves"; });
    EXPECT_TRUE(document.Saving());
    ASSERT_TRUE(TurnUntil([&] { return events.contains("after saves"); }));
    EXPECT_EQ(events, (QStringList{"file", "first written", "file", "second written", "after saves"}));
    EXPECT_FALSE(document.HasUnsavedChanges());
    EXPECT_EQ(Load(path).rows[0].quantity, -5);
}

// Whether the book differs from its file is kept row by row as rows are
// edited, so that a long book is not compared whole at every edit: after any
// mix of edits, edits made back, rows removed and the same rows added again,
// after a save or after an open, it is what comparing the whole book with the
// file says.
TEST_F(PortfolioDocumentFiles, UnsavedChangesFollowEveryEdit)
{
    CPortfolioModel model;
    CPortfolioDocument document(model);
    AddRows(model, 300);
    const QString path = folder.filePath(QStringLiteral("edits.velmora"));
    ASSERT_TRUE(SaveAndWait(document, path));
    const _portfolio_file_t saved = Load(path);
    const int strike = CPortfolioModel::ColumnOf(OptionField::Strike);
    std::mt19937 rng(7);
    // First from the book as saved, then from the file opened again.
    for (int round = 0; round < 2; ++round) {
        if (round == 1) {
            // Left with unsaved changes, which the file opened again clears.
            SetQuantity(model, 0, saved.rows[0].quantity + 1);
            ASSERT_TRUE(document.HasUnsavedChanges());
            ASSERT_TRUE(OpenAndWait(document, path));
            ASSERT_FALSE(document.HasUnsavedChanges());
        }
        for (int step = 0; step < 600; ++step) {
            const int rows = model.rowCount();
            const int row = static_cast<int>(rng() % static_cast<unsigned>(rows));
            const _portfolio_file_row_t &original = saved.rows[static_cast<std::size_t>(row)];
            switch (rng() % 6) {
            case 0:
                SetQuantity(model, row, original.quantity + 1);
                break;
            case 1:
                SetQuantity(model, row, original.quantity);
                break;
            case 2:
                ASSERT_TRUE(model.setData(model.index(row, strike), original.args.strike + 0.5));
                break;
            case 3:
                ASSERT_TRUE(model.setData(model.index(row, strike), original.args.strike));
                break;
            case 4:
                if (rows > 250)
                    model.TakeRow(model.IdAt(rows - 1));
                break;
            default:
                if (static_cast<std::size_t>(rows) < saved.rows.size()) {
                    const _portfolio_file_row_t &back = saved.rows[static_cast<std::size_t>(rows)];
                    model.AppendRow(back.args, back.quantity, back.entryPrice);
                }
                break;
            }
            ASSERT_EQ(document.HasUnsavedChanges(), !SameFileContents(document.Contents(), saved))
                << "round " << round << ", step " << step;
        }
    }
}

// A file is read only after the saves asked for before it are written.
TEST_F(PortfolioDocumentFiles, OpenAfterASaveReadsWhatWasWritten)
{
    CPortfolioModel model;
    CPortfolioDocument document(model);
    AddRows(model, 2000);
    SetQuantity(model, 0, -5);
    const QString path = folder.filePath(QStringLiteral("written.velmora"));
    document.SaveInBackground(path);
    SetQuantity(model, 0, 9);
    QSignalSpy replaced(&document, &CPortfolioDocument::Replaced);
    QSignalSpy failed(&document, &CPortfolioDocument::OpenFailed);
    // The file does not exist until the save writes it.
    document.OpenInBackground(path);
    ASSERT_TRUE(TurnUntil([&] { return replaced.count() + failed.count() > 0; }));
    ASSERT_EQ(failed.count(), 0) << failed.first().first().toString().toStdString();
    EXPECT_EQ(model.rowCount(), 2000);
    EXPECT_EQ(model.Element(model.IdAt(0))->quantity, -5);
    EXPECT_FALSE(document.HasUnsavedChanges());
}

// A file that cannot be written is named, the old one stays, and nothing
// counts as saved.
TEST_F(PortfolioDocumentFiles, FailedSaveKeepsTheOldFileAndTheChanges)
{
    CPortfolioModel model;
    CPortfolioDocument document(model);
    AddRows(model, 3);
    const QString missing = folder.filePath(QStringLiteral("nowhere/book.velmora"));
    bool written = false;
    QString message;
    EXPECT_FALSE(WaitForFile(document, [&] { document.SaveInBackground(missing, &document, [&] { written = true; }); },
                             &message));
    EXPECT_TRUE(message.contains(missing)) << message.toStdString();
    EXPECT_FALSE(written);
    EXPECT_TRUE(document.FilePath().isEmpty());
    EXPECT_TRUE(document.HasUnsavedChanges());
}

// New, or a later open, wins over a file still being read.
TEST_F(PortfolioDocumentFiles, LaterOpenOrNewWinsOverAFileStillReading)
{
    const QString first = folder.filePath(QStringLiteral("first.velmora"));
    const QString second = folder.filePath(QStringLiteral("second.velmora"));
    {
        CPortfolioModel model;
        CPortfolioDocument document(model);
        AddRows(model, 200);
        ASSERT_TRUE(SaveAndWait(document, first));
        AddRows(model, 1);
        ASSERT_TRUE(SaveAndWait(document, second));
    }
    CPortfolioModel model;
    CPortfolioDocument document(model);
    QSignalSpy replaced(&document, &CPortfolioDocument::Replaced);
    document.OpenInBackground(first);
    ASSERT_TRUE(OpenAndWait(document, second));
    EXPECT_EQ(model.rowCount(), 201);
    EXPECT_EQ(document.FilePath(), second);

    document.OpenInBackground(first);
    document.New();
    const int replacements = replaced.count();
    ASSERT_TRUE(SaveAndWait(document, folder.filePath(QStringLiteral("empty.velmora"))));  // after the read
    EXPECT_EQ(replaced.count(), replacements);
    EXPECT_EQ(model.rowCount(), 0);
}

// A document that goes while its save is asked for still writes the file.
TEST_F(PortfolioDocumentFiles, SaveAskedForBeforeTheDocumentGoesIsWritten)
{
    const QString path = folder.filePath(QStringLiteral("last.velmora"));
    {
        CPortfolioModel model;
        auto document = std::make_unique<CPortfolioDocument>(model);
        AddRows(model, 4000);
        document->SaveInBackground(path);
        document.reset();
    }
    EXPECT_EQ(Load(path).rows.size(), 4000u);
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
