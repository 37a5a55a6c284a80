// The installed type of portfolio files as a desktop reads it: ctest puts
// the test install's share folder first on XDG_DATA_DIRS, and a file that the
// program's own writer made is known by its name and, renamed, by its
// content alone; other JSON is not taken for it; and the menu entry offers
// the program for that type.
#include <QByteArray>
#include <QFile>
#include <QMimeDatabase>
#include <QMimeType>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "portfoliofile.h"
#include "testoptions.h"

namespace {

const QString kPortfolioType = QStringLiteral("application/x-velmora-portfolio");

bool WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray SavedPortfolio()
{
    _portfolio_file_t portfolio;
    _portfolio_file_row_t row;
    row.args = StartOption(kPut, kAmerican);
    row.quantity = -3;
    portfolio.rows.push_back(row);
    return EncodePortfolio(portfolio);
}

TEST(InstalledMimeType, KnowsPortfoliosByNameAndByContent)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray portfolio = SavedPortfolio();
    const QByteArray otherJson = R"({"format": "something else", "rows": []})";
    struct Case {
        const char *name;
        QByteArray bytes;
        bool portfolio;
    };
    const Case cases[] = {
        {"saved.velmora", portfolio, true},
        {"renamed", portfolio, true},           // by content alone
        {"empty.velmora", QByteArray(), true},  // by name alone
        {"other", otherJson, false},            // JSON with another format's name
    };
    const QMimeDatabase database;
    for (const Case &c : cases) {
        const QString path = dir.filePath(QLatin1String(c.name));
        ASSERT_TRUE(WriteAll(path, c.bytes)) << c.name;
        const QMimeType type = database.mimeTypeForFile(path);
        EXPECT_EQ(type.name() == kPortfolioType, c.portfolio) << c.name << " is taken for " << type.name().toStdString();
        if (c.portfolio) {
            EXPECT_TRUE(type.inherits(QStringLiteral("application/json"))) << c.name;
        }
    }
}

TEST(InstalledMimeType, MenuEntryOffersTheProgramForPortfolios)
{
    QFile entry(QStringLiteral(VELMORA_INSTALLED_DESKTOP_ENTRY));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly | QIODevice::Text)) << VELMORA_INSTALLED_DESKTOP_ENTRY;
    const QByteArray key = "MimeType=";
    QByteArray mimeTypes;
    while (!entry.atEnd()) {
        const QByteArray line = entry.readLine().trimmed();
        if (line.startsWith(key)) {
            mimeTypes = line.mid(key.size());
        }
    }
    EXPECT_TRUE(mimeTypes.split(';').contains(kPortfolioType.toUtf8())) << mimeTypes.toStdString();
}

}  // namespace
