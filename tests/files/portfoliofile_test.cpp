// The portfolio file without a window: what is written reads back bit for
// bit, every refused document names its first problem, and a save that
// cannot complete leaves the old file as it was.
#include <QByteArray>
#include <QDate>
#include <QStringList>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>

#include "portfoliofile.h"
#include "testoptions.h"

namespace {

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

bool WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The fields a row carries, compared as bits: 0.1 + 0.2 and 0.3 differ here.
void ExpectSameRow(const _portfolio_file_row_t &actual, const _portfolio_file_row_t &expected, int index)
{
    SCOPED_TRACE("row " + std::to_string(index));
    const auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    EXPECT_EQ(actual.args.callPut, expected.args.callPut);
    EXPECT_EQ(actual.args.euroAmer, expected.args.euroAmer);
    EXPECT_PRED2(same, actual.args.strike, expected.args.strike);
    EXPECT_PRED2(same, actual.args.time, expected.args.time);
    EXPECT_PRED2(same, actual.args.rate, expected.args.rate);
    EXPECT_PRED2(same, actual.args.divRate, expected.args.divRate);
    EXPECT_PRED2(same, actual.args.vol, expected.args.vol);
    EXPECT_EQ(actual.args.steps, expected.args.steps);
    EXPECT_EQ(actual.quantity, expected.quantity);
}

_portfolio_file_row_t Row(int callPut, int euroAmer, double strike, double days, double ratePercent,
                          double divRatePercent, double volPercent, int steps, int quantity)
{
    // Converted exactly as the window and the rows convert what is typed.
    _portfolio_file_row_t row;
    row.args = MakeOption(callPut, euroAmer, 100.0, strike, days / kDaysPerYear, ratePercent / kPercent,
                          divRatePercent / kPercent, volPercent / kPercent, steps);
    row.quantity = quantity;
    return row;
}

_portfolio_file_t Decoded(const QByteArray &bytes)
{
    _portfolio_file_t portfolio;
    QString problem;
    EXPECT_TRUE(DecodePortfolio(bytes, portfolio, problem)) << problem.toStdString();
    return portfolio;
}

TEST(PortfolioFile, RowsReadBackBitForBit)
{
    _portfolio_file_t portfolio;
    //                       C/P    E/A        strike  days  rate%  div%  vol%     steps quantity
    portfolio.rows.push_back(Row(kCall, kEuropean, 110.0, 60.0, 2.5, 1.0, 30.0, 20, 1));
    portfolio.rows.push_back(Row(kPut, kAmerican, 95.5, 60.5, 0.3, 0.7, 12.345, 1000, -1000));
    portfolio.rows.push_back(Row(kCall, kAmerican, 0.0, 0.0, 0.0, 0.0, 0.0, 1, 0));
    portfolio.rows.push_back(Row(kPut, kEuropean, 1e6, 1e6, 100.0, 1e6, 1e6, 7, 1000));
    portfolio.rows.push_back(Row(kCall, kEuropean, 123.45, 3.0, 5.7, 0.1, 0.01, 20, 3));
    portfolio.rows.back().entryPrice = 1.2345;
    portfolio.plot1Greek = "Vega";
    portfolio.plot2Greek = "Theta";
    portfolio.referencePrice = 512.37;
    portfolio.priceSpan = 1.35;
    const _portfolio_file_t back = Decoded(EncodePortfolio(portfolio));
    ASSERT_EQ(back.rows.size(), portfolio.rows.size());
    for (std::size_t i = 0; i < back.rows.size(); ++i) {
        ExpectSameRow(back.rows[i], portfolio.rows[i], static_cast<int>(i) + 1);
        EXPECT_EQ(back.rows[i].args.tolerance, 0.001);
    }
    EXPECT_EQ(back.rows[4].entryPrice, 1.2345);
    EXPECT_TRUE(std::isnan(back.rows[0].entryPrice)) << "a row entered at no price stays so";
    EXPECT_TRUE(back.rounded.isEmpty());
    EXPECT_EQ(back.plot1Greek, "Vega");
    EXPECT_EQ(back.plot2Greek, "Theta");
    EXPECT_EQ(back.referencePrice, 512.37);
    EXPECT_EQ(back.priceSpan, 1.35);
}

// Every value the inputs can hold, at their finest step, comes back exactly,
// and is written as the user typed it.
TEST(PortfolioFile, EveryTypedValueReadsBackExactly)
{
    struct Sweep {
        const char *field;
        double _argument_t::*member;
        double scale;  // days per year or percent
        double typedStep;
        int steps;
    };
    const Sweep sweeps[] = {
        {"days", &_argument_t::time, kDaysPerYear, 0.1, 50001},
        {"volPercent", &_argument_t::vol, kPercent, 0.001, 100001},
        {"ratePercent", &_argument_t::rate, kPercent, 0.1, 1001},
    };
    for (const Sweep &sweep : sweeps) {
        _portfolio_file_t portfolio;
        for (int k = 0; k < sweep.steps; ++k) {
            // The value a spin box holds after the user typed it.
            const double typed = QString::number(k * sweep.typedStep, 'f', 3).toDouble();
            _portfolio_file_row_t row = Row(kCall, kEuropean, 100.0, 30.0, 2.0, 1.0, 20.0, 20, 1);
            row.args.*sweep.member = typed / sweep.scale;
            portfolio.rows.push_back(row);
        }
        const QByteArray text = EncodePortfolio(portfolio);
        const _portfolio_file_t back = Decoded(text);
        ASSERT_EQ(back.rows.size(), portfolio.rows.size());
        for (std::size_t i = 0; i < back.rows.size(); ++i) {
            const double written = portfolio.rows[i].args.*sweep.member;
            const double read = back.rows[i].args.*sweep.member;
            if (std::memcmp(&written, &read, sizeof written) != 0) {
                ADD_FAILURE() << sweep.field << " typed as " << i * sweep.typedStep << " does not read back";
                break;
            }
        }
        EXPECT_TRUE(QString(text).contains(QRegularExpression(QString("\"%1\": 0.1[,\n]").arg(sweep.field))))
            << sweep.field;
    }
}

TEST(PortfolioFile, NamesItsFormatAndVersionFirst)
{
    const QByteArray text = EncodePortfolio(_portfolio_file_t());
    EXPECT_TRUE(text.startsWith("{\n    \"format\": \"Velmora portfolio\",\n    \"formatVersion\": 3,\n")) << text.constData();
}

// A valid document of the first version, which has no price range, with two
// rows, in which a test replaces one piece of text.
const char kValidDocument[] = R"({
    "format": "Velmora portfolio",
    "formatVersion": 1,
    "plot1Greek": "Price",
    "plot2Greek": "Delta",
    "rows": [
        {"type": "call", "exercise": "european", "strike": 110, "days": 60, "ratePercent": 2.5,
         "divRatePercent": 1, "volPercent": 30, "steps": 20, "quantity": 1},
        {"type": "put", "exercise": "american", "strike": 95, "days": 30, "ratePercent": 2.5,
         "divRatePercent": 1, "volPercent": 25, "steps": 50, "quantity": -2}
    ]
})";

struct BadDocument {
    const char *from;  // text of the valid document...
    const char *to;    // ...replaced by this
    const char *problem;
};

//  what is changed in the valid document                            the first problem named
const BadDocument kBadDocuments[] = {
    {"{\n    \"format\"", "[\n    \"format\"", "not a JSON document (missing value separator at byte 16)"},
    {R"("rows": [)", R"("rows": [,)", "not a JSON document (illegal value at byte 129)"},
    {R"("Velmora portfolio")", R"("Velmora settings")", R"(not a Velmora portfolio (its "format" is not "Velmora portfolio"))"},
    {R"("format": "Velmora portfolio",)", "", R"(not a Velmora portfolio (its "format" is not "Velmora portfolio"))"},
    {R"("formatVersion": 1,)", "", R"("formatVersion" is missing)"},
    {R"("formatVersion": 1,)", R"("formatVersion": "1",)", R"("formatVersion" must be a number)"},
    {R"("formatVersion": 1,)", R"("formatVersion": 1.5,)", R"("formatVersion" must be a whole number, not 1.5)"},
    {R"("formatVersion": 1,)", R"("formatVersion": 4,)", "written by a newer Velmora (format version 4; this one reads up to 3)"},
    {R"("formatVersion": 1,)", R"("formatVersion": 3, "referencePrice": 100, "priceSpan": 1.2,)",
     R"("valuationDate" is missing)"},
    {R"("formatVersion": 1,)",
     R"("formatVersion": 3, "referencePrice": 100, "priceSpan": 1.2, "valuationDate": "2026-13-01",)",
     R"("valuationDate" must be a date as YYYY-MM-DD)"},
    {R"("quantity": -2)", R"("quantity": -2, "entryPrice": -0.5)",
     R"(row 2: "entryPrice" must be from 0 to 100000, not -0.5)"},
    {R"("formatVersion": 1,)", R"("formatVersion": 2,)", R"("referencePrice" is missing)"},
    {R"("formatVersion": 1,)", R"("formatVersion": 2, "referencePrice": 0, "priceSpan": 1.2,)",
     R"("referencePrice" must be from 0.01 to 1000000, not 0)"},
    {R"("formatVersion": 1,)", R"("formatVersion": 2, "referencePrice": 100, "priceSpan": "1.2",)",
     R"("priceSpan" must be a number)"},
    {R"("formatVersion": 1,)", R"("formatVersion": 2, "referencePrice": 100, "priceSpan": 1,)",
     R"("priceSpan" must be from 1.01 to 10, not 1)"},
    {R"("formatVersion": 1,)", R"("formatVersion": 0,)", R"("formatVersion" 0 is no version of this format)"},
    {R"("plot1Greek": "Price",)", "", R"("plot1Greek" is missing)"},
    {R"("plot2Greek": "Delta",)", R"("plot2Greek": "delta",)",
     R"("plot2Greek" must be one of "Price", "Delta", "Gamma", "Theta", "Rho", "Vega", "P&L")"},
    {R"("rows": [)", R"("rowz": [)", R"("rows" is missing)"},
    {R"("rows": [)", R"("rows": {"a": [)", "not a JSON document (unterminated object at byte 486)"},
    {R"("rows": [)", R"("rows": 3, "x": [)", R"("rows" must be a list of rows)"},
    {R"("rows": [)", R"("rows": [7,)", "row 1 must be an object of fields"},
    {R"("type": "call")", R"("type": "Call")", R"(row 1: "type" must be one of "call", "put")"},
    {R"("exercise": "american")", R"("exercise": 1)", R"(row 2: "exercise" must be one of "european", "american")"},
    {R"("strike": 95,)", "", R"(row 2: "strike" is missing)"},
    {R"("strike": 95,)", R"("strike": "95",)", R"(row 2: "strike" must be a number)"},
    {R"("strike": 95,)", R"("strike": -1,)", R"(row 2: "strike" must be from 0 to 1000000, not -1)"},
    {R"("days": 30,)", R"("days": 1e7,)", R"(row 2: "days" must be from 0 to 1000000, not 10000000)"},
    {R"("days": 30,)", R"("days": 1e400,)", "not a JSON document (illegal number at byte 377)"},
    {R"("ratePercent": 2.5,
         "divRatePercent": 1, "volPercent": 25)", R"("ratePercent": 100.5,
         "divRatePercent": 1, "volPercent": 25)", R"(row 2: "ratePercent" must be from 0 to 100, not 100.5)"},
    {R"("volPercent": 25,)", R"("volPercent": null,)", R"(row 2: "volPercent" must be a number)"},
    {R"("steps": 50,)", R"("steps": 0,)", R"(row 2: "steps" must be from 1 to 1000, not 0)"},
    {R"("steps": 50,)", R"("steps": 50.5,)", R"(row 2: "steps" must be a whole number, not 50.5)"},
    {R"("quantity": -2)", R"("quantity": -1001)", R"(row 2: "quantity" must be from -1000 to 1000, not -1001)"},
    {R"("quantity": 1})", R"("quantity": true})", R"(row 1: "quantity" must be a number)"},
    {"", "", nullptr},  // the valid document itself
};

TEST(PortfolioFile, RefusesWhatItDoesNotUnderstandAndNamesTheFirstProblem)
{
    for (const BadDocument &bad : kBadDocuments) {
        QByteArray text(kValidDocument);
        ASSERT_TRUE(text.contains(bad.from)) << bad.from;
        text.replace(text.indexOf(bad.from), static_cast<int>(std::strlen(bad.from)), bad.to);
        _portfolio_file_t portfolio;
        portfolio.plot1Greek = "Rho";
        QString problem;
        const bool read = DecodePortfolio(text, portfolio, problem);
        if (bad.problem == nullptr) {
            EXPECT_TRUE(read) << problem.toStdString();
            EXPECT_EQ(portfolio.rows.size(), 2u);
            continue;
        }
        EXPECT_FALSE(read) << text.constData();
        EXPECT_EQ(problem.toStdString(), bad.problem) << "from " << bad.from << " to " << bad.to;
        EXPECT_TRUE(portfolio.rows.empty());
        EXPECT_EQ(portfolio.plot1Greek, "Rho") << "a refused file changed the record";
    }
}

// A file of the first version was drawn around 100 by 1.2, and opens so; a
// file of the second names its own range.
TEST(PortfolioFile, ReadsThePriceRangeOfEachVersion)
{
    struct Case {
        const char *version;  // replaces the valid document's version line
        double referencePrice;
        double priceSpan;
    };
    //  version line                                                               reference  span
    const Case cases[] = {
        {R"("formatVersion": 1,)", 100.0, 1.2},
        {R"("formatVersion": 2, "referencePrice": 512.37, "priceSpan": 1.05,)", 512.37, 1.05},
        {R"("formatVersion": 2, "referencePrice": 0.01, "priceSpan": 10,)", 0.01, 10.0},
    };
    for (const Case &c : cases) {
        const _portfolio_file_t read =
            Decoded(QByteArray(kValidDocument).replace(R"("formatVersion": 1,)", c.version));
        EXPECT_EQ(read.referencePrice, c.referencePrice) << c.version;
        EXPECT_EQ(read.priceSpan, c.priceSpan) << c.version;
        EXPECT_EQ(read.rows.size(), 2u) << c.version;
    }
}

// Version 3 reads every older file: the same rows, and since those kept no
// dates, their days count from the day they are read; no entry prices, so
// each row takes the model's.
TEST(PortfolioFile, TheNewestVersionReadsEveryOlderOne)
{
    const QDate today(2027, 3, 1);
    const char *const versions[] = {R"("formatVersion": 1,)",
                                    R"("formatVersion": 2, "referencePrice": 100, "priceSpan": 1.2,)"};
    _portfolio_file_t first;
    QString problem;
    ASSERT_TRUE(DecodePortfolio(QByteArray(kValidDocument), first, problem, today)) << problem.toStdString();
    for (const char *version : versions) {
        _portfolio_file_t read;
        ASSERT_TRUE(DecodePortfolio(QByteArray(kValidDocument).replace(R"("formatVersion": 1,)", version), read,
                                    problem, today))
            << problem.toStdString();
        ASSERT_EQ(read.rows.size(), 2u) << version;
        for (std::size_t i = 0; i < read.rows.size(); ++i) {
            ExpectSameRow(read.rows[i], first.rows[i], static_cast<int>(i) + 1);
            EXPECT_TRUE(std::isnan(read.rows[i].entryPrice));
            EXPECT_EQ(read.rows[i].daysPastExpiry, 0);
        }
        EXPECT_EQ(read.valuationDate, today);
        // Written again, it is a file of the newest version that reads the same.
        _portfolio_file_t again;
        const QByteArray newer = EncodePortfolio(read);
        ASSERT_TRUE(newer.contains("\"formatVersion\": 3")) << newer.constData();
        ASSERT_TRUE(DecodePortfolio(newer, again, problem, today)) << problem.toStdString();
        for (std::size_t i = 0; i < again.rows.size(); ++i)
            ExpectSameRow(again.rows[i], read.rows[i], static_cast<int>(i) + 1);
    }
}

// A book saved on one day and opened on a later one: each row has as many
// days fewer, its expiry date written beside it; a row that ran out
// meanwhile has 0 days and says how long ago. Steps 0 ("Auto") and entry
// prices are kept.
TEST(PortfolioFile, DaysCountToTheExpiryDatesWhenOpenedLater)
{
    const QDate saved(2027, 1, 10);
    _portfolio_file_t portfolio;
    portfolio.valuationDate = saved;
    portfolio.rows.push_back(Row(kCall, kEuropean, 110.0, 60.0, 2.5, 1.0, 30.0, 20, 1));
    portfolio.rows.push_back(Row(kPut, kAmerican, 95.25, 10.5, 2.5, 1.0, 30.0, 0, -2));
    portfolio.rows.push_back(Row(kPut, kEuropean, 90.0, 3.0, 2.5, 1.0, 30.0, 20, 1));
    portfolio.rows[1].entryPrice = 2.7182;
    const QByteArray text = EncodePortfolio(portfolio);
    EXPECT_TRUE(text.contains("\"valuationDate\": \"2027-01-10\"")) << text.constData();
    EXPECT_TRUE(text.contains("\"expiryDate\": \"2027-03-11\"")) << text.constData();
    struct Case {
        QDate opened;
        double days[3];
        int daysPast[3];
    };
    const Case cases[] = {
        {saved, {60.0, 10.5, 3.0}, {0, 0, 0}},
        {saved.addDays(3), {57.0, 7.5, 0.0}, {0, 0, 0}},  // the third expires that very day
        {saved.addDays(7), {53.0, 3.5, 0.0}, {0, 0, 4}},
        {saved.addDays(-2), {62.0, 12.5, 5.0}, {0, 0, 0}},  // a clock behind the saver's
    };
    for (const Case &c : cases) {
        _portfolio_file_t read;
        QString problem;
        ASSERT_TRUE(DecodePortfolio(text, read, problem, c.opened)) << problem.toStdString();
        ASSERT_EQ(read.rows.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(read.rows[i].args.time, c.days[i] / kDaysPerYear) << c.opened.toString().toStdString() << " row " << i;
            EXPECT_EQ(read.rows[i].daysPastExpiry, c.daysPast[i]) << c.opened.toString().toStdString() << " row " << i;
        }
        EXPECT_EQ(read.rows[1].args.steps, 0);
        EXPECT_EQ(read.rows[1].entryPrice, 2.7182);
        EXPECT_EQ(read.valuationDate, c.opened);
    }
}

// A number with more decimals than its row shows is read as the row shows
// it, and named; one with no more is read as written.
TEST(PortfolioFile, ValuesReadToTheDecimalsTheRowsShow)
{
    QByteArray text(kValidDocument);
    text.replace("\"strike\": 95,", "\"strike\": 520.123456,");
    text.replace("\"volPercent\": 25,", "\"volPercent\": 25.1234,");
    text.replace("\"quantity\": -2}", "\"quantity\": -2, \"entryPrice\": 7.03256}");
    const _portfolio_file_t read = Decoded(text);
    ASSERT_EQ(read.rows.size(), 2u);
    EXPECT_EQ(read.rows[1].args.strike, 520.12);
    EXPECT_EQ(read.rows[1].args.vol, 25.123 / kPercent);
    EXPECT_EQ(read.rows[1].entryPrice, QString("7.0326").toDouble());
    EXPECT_EQ(read.rounded, QStringList({"row 2 strike", "row 2 volPercent", "row 2 entryPrice"}));
    EXPECT_TRUE(Decoded(QByteArray(kValidDocument)).rounded.isEmpty());
}

// Keys a later version may add are passed over.
TEST(PortfolioFile, ReadsPastFieldsItDoesNotKnow)
{
    QByteArray text(kValidDocument);
    text.replace("\"steps\": 20,", "\"steps\": 20, \"note\": \"hedge\",");
    text.replace("\"rows\":", "\"author\": \"someone\", \"rows\":");
    EXPECT_EQ(Decoded(text).rows.size(), 2u);
}

class FileOnDisk : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    QTemporaryDir folder;
};

TEST_F(FileOnDisk, LoadNamesTheFileAndTheProblem)
{
    const QString valid = folder.filePath("valid.velmora");
    ASSERT_TRUE(WriteAll(valid, kValidDocument));
    const QString large = folder.filePath("large.velmora");
    ASSERT_TRUE(WriteAll(large, QByteArray(kPortfolioFileMaxBytes + 1, ' ')));
    const QString rowProblem = folder.filePath("row.velmora");
    ASSERT_TRUE(WriteAll(rowProblem, QByteArray(kValidDocument).replace("\"steps\": 50", "\"steps\": 5000")));
    struct {
        QString path;
        QString message;  // empty: the file is read
    } cases[] = {
        {valid, ""},
        {folder.filePath("missing.velmora"), "Cannot open \"%1\": there is no such file."},
        {folder.path(), "Cannot open \"%1\": it is a folder, not a file."},
        {large, "Cannot open \"%1\": it is larger than 16 MiB, far too large for a portfolio."},
        {rowProblem, "Cannot open \"%1\": row 2: \"steps\" must be from 1 to 1000, not 5000."},
    };
    for (const auto &c : cases) {
        _portfolio_file_t portfolio;
        QString message;
        const bool read = LoadPortfolioFile(c.path, portfolio, message);
        EXPECT_EQ(read, c.message.isEmpty()) << c.path.toStdString();
        if (!c.message.isEmpty()) {
            EXPECT_EQ(message, c.message.arg(QDir::toNativeSeparators(c.path)));
        }
    }
}

// Runs as root too, which no permission bit stops, so the failures are ones
// root meets as well: a name with no room for the temporary file beside it
// (the file system's limit is 255 bytes a name, the temporary one is seven
// longer), and a file-size limit that stops the write half-way, as a full
// disk would.
TEST_F(FileOnDisk, FailedSaveLeavesTheOldFileAsItWas)
{
    _portfolio_file_t large;
    for (int i = 0; i < 200; ++i) {
        large.rows.push_back(Row(kPut, kAmerican, 100.0 + i, 30, 2, 1, 20, 20, i));
    }
    const QByteArray oldText("the previous portfolio");
    struct {
        const char *what;
        QString name;
        rlim_t fileSizeLimit;
        const char *reason;
    } cases[] = {
        {"no room for the temporary name", QString(242, 'n') + ".velmora", RLIM_INFINITY, "File name too long"},
        {"the disk fills up while writing", "full.velmora", 4096, "File too large"},
    };
    // Past the limit the kernel sends SIGXFSZ, which would end the test; the
    // write fails with EFBIG instead when it is ignored.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = folder.filePath(c.name);
        ASSERT_TRUE(WriteAll(path, oldText));
        rlimit previous{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
        rlimit limited = previous;
        limited.rlim_cur = c.fileSizeLimit;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
        QString message;
        const bool saved = SavePortfolioFile(path, large, message);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &previous), 0);
        EXPECT_FALSE(saved);
        EXPECT_TRUE(message.startsWith(QString("Cannot save \"%1\": ").arg(QDir::toNativeSeparators(path))))
            << message.toStdString();
        EXPECT_TRUE(message.contains(c.reason)) << message.toStdString();
        EXPECT_EQ(ReadAll(path), oldText);
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 1) << "a temporary file was left behind";
        QFile::remove(path);
    }
    std::signal(SIGXFSZ, previousHandler);
}

TEST_F(FileOnDisk, SaveReplacesTheFile)
{
    const QString path = folder.filePath("p.velmora");
    ASSERT_TRUE(WriteAll(path, "old"));
    _portfolio_file_t portfolio;
    portfolio.rows.push_back(Row(kCall, kEuropean, 110, 60, 2.5, 1, 30, 20, 4));
    QString message;
    ASSERT_TRUE(SavePortfolioFile(path, portfolio, message)) << message.toStdString();
    _portfolio_file_t back;
    ASSERT_TRUE(LoadPortfolioFile(path, back, message)) << message.toStdString();
    ASSERT_EQ(back.rows.size(), 1u);
    ExpectSameRow(back.rows[0], portfolio.rows[0], 1);
}

}  // namespace
