#include "portfoliofile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QLocale>
#include <QSaveFile>
#include <QStringList>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <algorithm>
#include <limits>

#include "greeknames.h"
#include "expirydates.h"
#include "optionfields.h"

const char kPortfolioFormatName[] = "Velmora portfolio";
const char kPortfolioFileSuffix[] = "velmora";
const char kPortfolioNameFilter[] = "Velmora portfolios (*.velmora)";

namespace {

// QJsonObject keeps its keys sorted, so the format's own keys are chosen to
// come first.
const QString kFormatKey = QStringLiteral("format");
const QString kVersionKey = QStringLiteral("formatVersion");
const QString kPlot1Key = QStringLiteral("plot1Greek");
const QString kPlot2Key = QStringLiteral("plot2Greek");
const QString kRowsKey = QStringLiteral("rows");
const QString kReferenceKey = QStringLiteral("referencePrice");
const QString kSpanKey = QStringLiteral("priceSpan");
const QString kValuationKey = QStringLiteral("valuationDate");
const QString kExpiryKey = QStringLiteral("expiryDate");
constexpr int kFirstVersionWithRange = 2;
// Also the first with "Auto" steps (0).
constexpr int kFirstVersionWithDates = 3;

QString Quoted(const QString &text)
{
    return QStringLiteral("\"%1\"").arg(text);
}

QString Number(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// A number in a message: plain digits up to the limits that occur here.
QString Shown(double value)
{
    constexpr int kShownDigits = 15;
    return QString::number(value, 'g', kShownDigits);
}

// The value in the row's unit (days, percent) from which the row's division
// gives back exactly `modelValue`. The product is at most a couple of units
// in the last place away from such a value, so the neighbours are tried and
// the one with the shortest text wins ("2.5", not "2.5000000000000004").
double ExactDisplayValue(double modelValue, double scale)
{
    const double guess = modelValue * scale;
    constexpr int kNeighbours = 4;
    double candidate = guess;
    for (int i = 0; i < kNeighbours; ++i) {
        candidate = std::nextafter(candidate, -std::numeric_limits<double>::infinity());
    }
    double best = guess;
    int bestLength = std::numeric_limits<int>::max();
    for (int i = 0; i <= 2 * kNeighbours; ++i) {
        if (candidate / scale == modelValue) {
            const int length = Number(candidate).size();
            if (length < bestLength) {
                best = candidate;
                bestLength = length;
            }
        }
        candidate = std::nextafter(candidate, std::numeric_limits<double>::infinity());
    }
    return best;
}

// Reads the fields of one JSON object and remembers the first problem; every
// later read after a problem returns without looking.
class FieldReader {
public:
    FieldReader(const QJsonObject &object, const QString &where, QString &problem)
        : object(object), where(where), problem(problem)
    {
    }

    bool Failed() const { return !problem.isEmpty(); }
    bool Has(const QString &key) const { return object.contains(key); }

    QDate Date(const QString &key)
    {
        const QJsonValue value = Present(key);
        if (Failed())
            return QDate();
        const QDate date = QDate::fromString(value.toString(), Qt::ISODate);
        if (!value.isString() || !date.isValid())
            Fail(key, QStringLiteral("must be a date as YYYY-MM-DD"));
        return date;
    }

    double Number(const QString &key, double minimum, double maximum)
    {
        const QJsonValue value = Present(key);
        if (Failed()) {
            return 0.0;
        }
        if (!value.isDouble()) {
            return Fail(key, QStringLiteral("must be a number"));
        }
        const double number = value.toDouble();
        if (!(number >= minimum && number <= maximum)) {
            return Fail(key, QStringLiteral("must be from %1 to %2, not %3")
                                 .arg(Shown(minimum), Shown(maximum), Shown(number)));
        }
        return number;
    }

    int WholeNumber(const QString &key, int minimum, int maximum)
    {
        const double number = Number(key, minimum, maximum);
        if (!Failed() && number != std::trunc(number)) {
            Fail(key, QStringLiteral("must be a whole number, not %1").arg(Shown(number)));
        }
        return Failed() ? 0 : static_cast<int>(number);
    }

    // The index of the text among `words`.
    template <int count>
    int Word(const QString &key, const char *const (&words)[count])
    {
        const QJsonValue value = Present(key);
        if (Failed()) {
            return 0;
        }
        for (int i = 0; i < count; ++i) {
            if (value.isString() && value.toString() == QLatin1String(words[i])) {
                return i;
            }
        }
        QStringList quoted;
        for (const char *word : words) {
            quoted << Quoted(QLatin1String(word));
        }
        Fail(key, QStringLiteral("must be one of %1").arg(quoted.join(QStringLiteral(", "))));
        return 0;
    }

private:
    QJsonValue Present(const QString &key)
    {
        if (Failed()) {
            return QJsonValue();
        }
        const auto found = object.constFind(key);
        if (found == object.constEnd()) {
            Fail(key, QStringLiteral("is missing"));
            return QJsonValue();
        }
        return found.value();
    }

    double Fail(const QString &key, const QString &what)
    {
        problem = where + Quoted(key) + QLatin1Char(' ') + what;
        return 0.0;
    }

    const QJsonObject &object;
    const QString where;
    QString &problem;
};

// The fields the file keeps, in the option table's order, which is also the
// order in which a row's problems are looked for.
template <typename Visit>
void ForEachFileField(Visit visit)
{
    for (const _option_field_t &field : kOptionFields) {
        if (field.fileKey != nullptr)
            visit(field, QLatin1String(field.fileKey));
    }
}

// The days as the row shows them: 3/365 years is 3.0 days, not a hair
// below.
double ShownDays(const _argument_t &args)
{
    return AsShown(OptionField::Time, ShownValue(args, OptionField::Time));
}

// A field kept in the unit shown is written as it is; the others as the
// shortest number that the row's conversion turns back into the record's.
QJsonObject EncodeRow(const _portfolio_file_row_t &row, const QDate &valuationDate)
{
    QJsonObject object;
    const QDate expiry = ExpiryDate(valuationDate, ShownDays(row.args));
    if (expiry.isValid())
        object[kExpiryKey] = expiry.toString(Qt::ISODate);
    ForEachFileField([&](const _option_field_t &field, const QString &key) {
        if (field.field == OptionField::Quantity)
            object[key] = row.quantity;
        else if (field.field == OptionField::EntryPrice) {
            if (!std::isnan(row.entryPrice))
                object[key] = row.entryPrice;
        }
        else if (IsChoice(field.field))
            object[key] = QLatin1String(field.words[row.args.*field.whole == 0 ? 0 : 1]);
        else if (field.whole != nullptr)
            object[key] = row.args.*field.whole;
        else if (field.shownPerModelUnit == 1.0)
            object[key] = row.args.*field.number;
        else
            object[key] = ExactDisplayValue(row.args.*field.number, field.shownPerModelUnit);
    });
    return object;
}

// The row the object describes, converted to model units exactly as a row's
// editors convert what the user types.
// A number with more decimals than its row shows is read as the row would
// show it, so that the row prices exactly what it shows.
double ToShownDecimals(double value, OptionField field, bool &rounded)
{
    const double shown = AsShown(field, value);
    rounded = !BitwiseEqual(shown, value);
    return shown;
}

_portfolio_file_row_t DecodeRow(const QJsonObject &object, int rowNumber, int version, QString &problem,
                                QStringList &roundedFields)
{
    FieldReader reader(object, QStringLiteral("row %1: ").arg(rowNumber), problem);
    _portfolio_file_row_t row;
    ForEachFileField([&](const _option_field_t &field, const QString &key) {
        if (field.field == OptionField::EntryPrice && !reader.Has(key))
            return;
        if (IsChoice(field.field)) {
            StoreShownValue(row.args, field.field, reader.Word(key, field.words));
        } else if (IsWholeNumber(field.field)) {
            // From version 3 a row's steps may be 0, "Auto".
            const int minimum = field.field == OptionField::Steps && version >= kFirstVersionWithDates
                                    ? 0
                                    : static_cast<int>(field.minimum);
            const int whole = reader.WholeNumber(key, minimum, static_cast<int>(field.maximum));
            if (field.field == OptionField::Quantity)
                row.quantity = whole;
            else
                StoreShownValue(row.args, field.field, whole);
        } else {
            bool rounded = false;
            const double shown = ToShownDecimals(reader.Number(key, field.minimum, field.maximum), field.field, rounded);
            if (rounded && !reader.Failed())
                roundedFields << QStringLiteral("row %1 %2").arg(rowNumber).arg(key);
            if (field.field == OptionField::EntryPrice)
                row.entryPrice = shown;
            else
                StoreShownValue(row.args, field.field, shown);
        }
    });
    row.args.tolerance = kDefaultTolerance;
    return row;
}

// A curve shows a Greek or, from version 3, the book's P&L.
const char *const kCurveNames[] = {"Price", "Delta", "Gamma", "Theta", "Rho", "Vega", "P&L"};

QString DecodeGreek(FieldReader &reader, const QString &key)
{
    return QLatin1String(kCurveNames[reader.Word(key, kCurveNames)]);
}

QString Described(const QString &path)
{
    return Quoted(QDir::toNativeSeparators(path));
}

}  // namespace

bool SameFileSettings(const _portfolio_file_t &a, const _portfolio_file_t &b)
{
    return a.plot1Greek == b.plot1Greek && a.plot2Greek == b.plot2Greek
           && BitwiseEqual(a.referencePrice, b.referencePrice) && BitwiseEqual(a.priceSpan, b.priceSpan);
}

// An entry price not known on one side is the model's price, which the row
// takes as soon as it is priced: no change of the user's. Asked of every row
// of a long book, so the fields' keys are not made.
bool SameFileRow(const _portfolio_file_row_t &first, const _portfolio_file_row_t &second)
{
    for (const _option_field_t &field : kOptionFields) {
        if (field.fileKey == nullptr)
            continue;
        bool same = true;
        if (field.field == OptionField::Quantity)
            same = first.quantity == second.quantity;
        else if (field.field == OptionField::EntryPrice)
            same = std::isnan(first.entryPrice) || std::isnan(second.entryPrice)
                   || BitwiseEqual(first.entryPrice, second.entryPrice);
        else if (field.whole != nullptr)
            same = first.args.*field.whole == second.args.*field.whole;
        else
            same = BitwiseEqual(first.args.*field.number, second.args.*field.number);
        if (!same)
            return false;
    }
    return true;
}

// A field the file writes is a function of the record's own number (the
// shortest text that turns back into it), so equal records write equal text
// and different ones different text.
bool SameFileContents(const _portfolio_file_t &a, const _portfolio_file_t &b)
{
    if (!SameFileSettings(a, b) || a.rows.size() != b.rows.size())
        return false;
    for (std::size_t r = 0; r < a.rows.size(); ++r) {
        if (!SameFileRow(a.rows[r], b.rows[r]))
            return false;
    }
    return true;
}

QByteArray EncodePortfolio(const _portfolio_file_t &portfolio)
{
    const QDate valuationDate = portfolio.valuationDate.isValid() ? portfolio.valuationDate : QDate::currentDate();
    QJsonArray rows;
    for (const _portfolio_file_row_t &row : portfolio.rows) {
        rows.append(EncodeRow(row, valuationDate));
    }
    QJsonObject document;
    document[kFormatKey] = QLatin1String(kPortfolioFormatName);
    document[kVersionKey] = kPortfolioFormatVersion;
    document[kPlot1Key] = portfolio.plot1Greek;
    document[kPlot2Key] = portfolio.plot2Greek;
    document[kReferenceKey] = portfolio.referencePrice;
    document[kSpanKey] = portfolio.priceSpan;
    document[kValuationKey] = valuationDate.toString(Qt::ISODate);
    document[kRowsKey] = rows;
    return QJsonDocument(document).toJson(QJsonDocument::Indented);
}

bool DecodePortfolio(const QByteArray &bytes, _portfolio_file_t &portfolio, QString &problem, const QDate &today)
{
    problem.clear();
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        problem = QStringLiteral("not a JSON document (%1 at byte %2)")
                      .arg(parseError.errorString())
                      .arg(parseError.offset);
        return false;
    }
    const QJsonObject top = document.object();
    if (!document.isObject() || top.value(kFormatKey) != QJsonValue(QLatin1String(kPortfolioFormatName))) {
        problem = QStringLiteral("not a %1 (its %2 is not %3)")
                      .arg(QLatin1String(kPortfolioFormatName), Quoted(kFormatKey),
                           Quoted(QLatin1String(kPortfolioFormatName)));
        return false;
    }
    FieldReader reader(top, QString(), problem);
    // Checked apart from its range, so that a newer file is named as such.
    const int version = reader.WholeNumber(kVersionKey, std::numeric_limits<int>::min(),
                                           std::numeric_limits<int>::max());
    if (reader.Failed()) {
        return false;
    }
    if (version > kPortfolioFormatVersion) {
        problem = QStringLiteral("written by a newer Velmora (format version %1; this one reads up to %2)")
                      .arg(version)
                      .arg(kPortfolioFormatVersion);
        return false;
    }
    if (version < 1) {
        problem = QStringLiteral("%1 %2 is no version of this format").arg(Quoted(kVersionKey)).arg(version);
        return false;
    }
    _portfolio_file_t decoded;
    decoded.plot1Greek = DecodeGreek(reader, kPlot1Key);
    decoded.plot2Greek = DecodeGreek(reader, kPlot2Key);
    if (version >= kFirstVersionWithRange) {
        decoded.referencePrice = reader.Number(kReferenceKey, kMinimumReferencePrice, kMaximumReferencePrice);
        decoded.priceSpan = reader.Number(kSpanKey, kMinimumPriceSpan, kMaximumPriceSpan);
    }
    // Rows of an older file count their days from the day it is read.
    QDate valuationDate = today;
    if (version >= kFirstVersionWithDates)
        valuationDate = reader.Date(kValuationKey);
    if (reader.Failed()) {
        return false;
    }
    const QJsonValue rows = top.value(kRowsKey);
    if (!rows.isArray()) {
        problem = Quoted(kRowsKey) + (rows.isUndefined() ? QStringLiteral(" is missing")
                                                         : QStringLiteral(" must be a list of rows"));
        return false;
    }
    int rowNumber = 0;
    for (const QJsonValue &row : rows.toArray()) {
        ++rowNumber;
        if (!row.isObject()) {
            problem = QStringLiteral("row %1 must be an object of fields").arg(rowNumber);
            return false;
        }
        decoded.rows.push_back(DecodeRow(row.toObject(), rowNumber, version, problem, decoded.rounded));
        if (!problem.isEmpty()) {
            return false;
        }
        _portfolio_file_row_t &added = decoded.rows.back();
        const _row_expiry_t expiry = ExpiryAsOf(ShownDays(added.args), valuationDate, today);
        if (expiry.valid) {
            StoreShownValue(added.args, OptionField::Time,
                            std::min(expiry.days, OptionFieldOf(OptionField::Time).maximum));
            added.daysPastExpiry = expiry.daysPast;
        }
    }
    decoded.valuationDate = today;
    portfolio = std::move(decoded);
    return true;
}

bool WriteFileAtomically(const QString &path, const QByteArray &bytes, QString &message)
{
    QSaveFile file(path);
    // QSaveFile keeps its first error, so a failed write also fails the commit
    // and the temporary file is removed; the old file is never opened. Its
    // own error text is often just "Unknown error", while the system's error
    // number still holds the reason.
    errno = 0;
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit()) {
        return true;
    }
    const int systemError = errno;
    const QString reason = systemError != 0 ? QString::fromLocal8Bit(std::strerror(systemError)) : file.errorString();
    message = QStringLiteral("Cannot save %1: %2.").arg(Described(path), reason);
    return false;
}

bool SavePortfolioFile(const QString &path, const _portfolio_file_t &portfolio, QString &message)
{
    return WriteFileAtomically(path, EncodePortfolio(portfolio), message);
}

bool LoadPortfolioFile(const QString &path, _portfolio_file_t &portfolio, QString &message, const QDate &today)
{
    QString problem;
    const QFileInfo info(path);
    QFile file(path);
    QByteArray bytes;
    if (!info.exists()) {
        problem = QStringLiteral("there is no such file");
    } else if (info.isDir()) {
        problem = QStringLiteral("it is a folder, not a file");
    } else if (!file.open(QIODevice::ReadOnly)) {
        problem = file.errorString();
    } else {
        // One byte past the limit tells an oversized file (or an endless
        // device) from one that just fits.
        bytes = file.read(kPortfolioFileMaxBytes + 1);
        if (file.error() != QFileDevice::NoError) {
            problem = file.errorString();
        } else if (bytes.size() > kPortfolioFileMaxBytes) {
            problem = QStringLiteral("it is larger than %1 MiB, far too large for a portfolio")
                          .arg(kPortfolioFileMaxBytes / (1024 * 1024));
        }
    }
    if (problem.isEmpty() && DecodePortfolio(bytes, portfolio, problem, today)) {
        return true;
    }
    message = QStringLiteral("Cannot open %1: %2.").arg(Described(path), problem);
    return false;
}
