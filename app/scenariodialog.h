#ifndef VELMORA_APP_SCENARIODIALOG_H
#define VELMORA_APP_SCENARIODIALOG_H

#include <QDialog>
#include <QString>
#include <memory>

#include "scenarios.h"
#include "tabletext.h"

class CPortfolioModel;
class QLabel;
class QTableWidget;
template <typename T>
class QFutureWatcher;

// The book's P&L in two scenario tables: moves of the underlying from the
// reference price (-20 % to +20 %) by dates (today, steps up to the horizon
// or, without one, to the earliest expiry, and expiry), and by shifts of
// every row's volatility (-10 to +10 points, today). Each cell is green for
// a profit and red for a loss. Both are computed off the GUI thread, again
// whenever the book changes while the dialog is open; a newer request
// cancels the one under way. Ctrl+C copies a table as tab-separated text,
// and each exports as CSV.
class CScenarioDialog : public QDialog {
public:
    CScenarioDialog(CPortfolioModel &model, QWidget *parent);
    ~CScenarioDialog() override;

    // Asks for both tables for the book as it is now, once the changes
    // under way are in.
    void Recompute();
    // Whether a table is still being computed.
    bool Busy() const;
    // Waits for both tables (tests).
    void WaitForTables();

    QTableWidget *DatesTable() const;
    QTableWidget *VolatilityTable() const;
    // The tables as text, in the decimals shown; empty while not computed.
    const _text_table_t &DatesText() const;
    const _text_table_t &VolatilityText() const;
    const CScenarioTable &Dates() const;
    const CScenarioTable &Volatility() const;
    // Writes a table as CSV to `path`; false with `message` on failure.
    bool ExportCsv(bool volatility, const QString &path, QString &message) const;

    // The moves and shifts the tables run over.
    static std::vector<double> Moves();
    static std::vector<double> VolatilityShifts();
    // The date columns' steps up to the horizon.
    static constexpr int kDateSteps = 3;

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct Table;
    void RecomputeNow();
    void Start(Table &table, _scenario_request_t request);
    void Show(Table &table, const CScenarioTable &computed);
    void AskExport(bool volatility);

    CPortfolioModel &model;
    std::unique_ptr<Table> dates;
    std::unique_ptr<Table> volatility;
    QLabel *note = nullptr;
    bool recomputeQueued = false;
};

#endif
