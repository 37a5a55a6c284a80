// Feeds arbitrary bytes to the portfolio file reader, which takes files from
// anywhere. Besides the sanitizers' own findings, the run aborts when the
// reader breaks its rule of all or nothing: a refused document must name a
// problem and leave the record untouched, an accepted one must hold only
// what the program itself could have written (its price range included),
// and writing it again must read back to the same record and the same text.
#include <QByteArray>
#include <QString>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "portfoliofile.h"

namespace {

void Require(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

bool Within(double value, double low, double high)
{
    return std::isfinite(value) && value >= low && value <= high;
}

bool IsGreekName(const QString &name)
{
    for (const char *greek : {"Price", "Delta", "Gamma", "Theta", "Rho", "Vega", "P&L"}) {
        if (name == QLatin1String(greek)) {
            return true;
        }
    }
    return false;
}

// The limits of the window's inputs, in model units; steps 0 is "Auto", which
// a file of version 3 may hold.
bool RowIsPossible(const _portfolio_file_row_t &row)
{
    const _argument_t &a = row.args;
    return (a.callPut == 0 || a.callPut == 1) && (a.euroAmer == 0 || a.euroAmer == 1)
           && Within(a.strike, 0.0, 1e6) && Within(a.time, 0.0, 1e6 / 365.0) && Within(a.rate, 0.0, 1.0)
           && Within(a.divRate, 0.0, 1e4) && Within(a.vol, 0.0, 1e4) && a.steps >= 0 && a.steps <= 1000
           && row.quantity >= -1000 && row.quantity <= 1000
           && (std::isnan(row.entryPrice) || Within(row.entryPrice, 0.0, 1e5)) && row.daysPastExpiry >= 0;
}

bool SameRecord(const _portfolio_file_t &a, const _portfolio_file_t &b)
{
    if (a.rows.size() != b.rows.size() || a.plot1Greek != b.plot1Greek || a.plot2Greek != b.plot2Greek
        || std::memcmp(&a.referencePrice, &b.referencePrice, sizeof(double)) != 0
        || std::memcmp(&a.priceSpan, &b.priceSpan, sizeof(double)) != 0) {
        return false;
    }
    for (std::size_t i = 0; i < a.rows.size(); ++i) {
        if (std::memcmp(&a.rows[i].args, &b.rows[i].args, sizeof(_argument_t)) != 0
            || a.rows[i].quantity != b.rows[i].quantity
            || std::memcmp(&a.rows[i].entryPrice, &b.rows[i].entryPrice, sizeof(double)) != 0) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<int>(size));
    _portfolio_file_t record;
    record.plot1Greek = QStringLiteral("untouched");
    record.referencePrice = -1.0;
    record.rows.resize(1);
    const _portfolio_file_t before = record;
    QString problem;
    if (!DecodePortfolio(bytes, record, problem)) {
        Require(!problem.isEmpty());
        Require(SameRecord(record, before));
        return 0;
    }
    Require(problem.isEmpty());
    Require(IsGreekName(record.plot1Greek) && IsGreekName(record.plot2Greek));
    Require(Within(record.referencePrice, kMinimumReferencePrice, kMaximumReferencePrice)
            && Within(record.priceSpan, kMinimumPriceSpan, kMaximumPriceSpan));
    for (const _portfolio_file_row_t &row : record.rows) {
        Require(RowIsPossible(row));
    }
    const QByteArray written = EncodePortfolio(record);
    _portfolio_file_t again;
    Require(DecodePortfolio(written, again, problem));
    Require(SameRecord(again, record));
    Require(EncodePortfolio(again) == written);
    return 0;
}
