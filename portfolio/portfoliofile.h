#ifndef VELMORA_PORTFOLIO_PORTFOLIOFILE_H
#define VELMORA_PORTFOLIO_PORTFOLIOFILE_H

// The portfolio file: a JSON document that a person can read, naming its
// format and version in its first keys, then the two plotted Greeks, the
// price range the portfolio is viewed over (from version 2) and every row in
// the units the row shows (days and percent). Qt Core only, so that it can be
// tested and fuzzed without a window.

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <limits>
#include <vector>

#include "pricegrid.h"
#include "records.h"

// One row as the file keeps it. Only the fields a row carries are written
// (call/put, European/American, strike, time, rate, dividend rate,
// volatility, steps, quantity); a row read back has every other field of
// `args` as a value-initialised record has it, tolerance excepted.
struct _portfolio_file_row_t {
    _argument_t args;
    int quantity = 1;
    // Per option, in currency; not a number where the file keeps none (before
    // version 3), and the row then takes the model's price.
    double entryPrice = std::numeric_limits<double>::quiet_NaN();
    // Read from a file valued on an earlier day: the row's time ran out
    // that many whole days before today; its days are then 0.
    int daysPastExpiry = 0;
};

struct _portfolio_file_t {
    std::vector<_portfolio_file_row_t> rows;
    QString plot1Greek = QStringLiteral("Price");
    QString plot2Greek = QStringLiteral("Delta");
    // The price the grid is centred on and its span; a version 1 file, made
    // when the grid was always around 100 by 1.2, reads as that.
    double referencePrice = kDefaultReferencePrice;
    double priceSpan = kDefaultPriceSpan;
    // The day the rows' days to expiry count from: written as the day of
    // saving, with each row's expiry date; read back, the rows' days are
    // counted again to today.
    QDate valuationDate;
    // Fields written with more decimals than their rows show, rounded to
    // them as the file was read: "row 3 strike" and so on.
    QStringList rounded;
};

extern const char kPortfolioFormatName[];
// 1: rows and Greeks; 2: also the reference price and the span; 3: also
// the valuation date, each row's expiry date and entry price, and steps 0
// for "Auto".
constexpr int kPortfolioFormatVersion = 3;
// For file dialogs: the extension without its dot, and the name filter.
extern const char kPortfolioFileSuffix[];
extern const char kPortfolioNameFilter[];
// A portfolio of a thousand rows is a few hundred kilobytes; anything this
// large is not one, and refusing it early keeps a mistaken pick (a device, a
// huge log) from filling memory.
constexpr qint64 kPortfolioFileMaxBytes = 16 * 1024 * 1024;

// The document's text. A percentage or day count is written as the shortest
// number that turns back into exactly the record's value, so a file that is
// read again gives the same records bit for bit.
QByteArray EncodePortfolio(const _portfolio_file_t &portfolio);
// Whether the two would be written as the same file: the same Greeks, price
// range and rows, every field the file keeps bit for bit. Costs a look at
// each row, not its text.
bool SameFileContents(const _portfolio_file_t &a, const _portfolio_file_t &b);
// Its parts: the Greeks and the price range, then one row.
bool SameFileSettings(const _portfolio_file_t &a, const _portfolio_file_t &b);
bool SameFileRow(const _portfolio_file_row_t &first, const _portfolio_file_row_t &second);

// Reads a whole document or nothing: on refusal `portfolio` is untouched and
// `problem` names the first thing wrong (for a row: its number, counting
// from 1, and the field). A number with more decimals than its row shows is
// read to the row's decimals and named in `rounded`; days to expiry are
// counted from the file's valuation date to `today`.
bool DecodePortfolio(const QByteArray &bytes, _portfolio_file_t &portfolio, QString &problem,
                     const QDate &today = QDate::currentDate());

// Replaces the file at `path` in one step: a failure anywhere leaves the
// previous file as it was. `message` says which file and why.
bool SavePortfolioFile(const QString &path, const _portfolio_file_t &portfolio, QString &message);

// Reads the file at `path` all or nothing; `message` names the file and the
// first problem.
bool LoadPortfolioFile(const QString &path, _portfolio_file_t &portfolio, QString &message,
                       const QDate &today = QDate::currentDate());

// Writes `bytes` to `path` in one step, as SavePortfolioFile does; used for
// every file the program writes.
bool WriteFileAtomically(const QString &path, const QByteArray &bytes, QString &message);

#endif
