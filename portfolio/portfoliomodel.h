#ifndef VELMORA_PORTFOLIO_PORTFOLIOMODEL_H
#define VELMORA_PORTFOLIO_PORTFOLIOMODEL_H

#include <QAbstractTableModel>
#include <cstdint>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "optionfields.h"
#include "portfolioelement.h"
#include "pricegrid.h"
#include "records.h"
#include "rowpricing.h"

// The portfolio: its rows in order, each by a stable id with its record
// (inputs, quantity, the results at the last price of the last series) and
// its results at every price of the grid, the grid itself, and the totals
// last summed from those results. Everything that reads or changes the
// portfolio goes through here; a table or the row widgets view it as an
// item model whose columns are the rows' editable fields.
//
// The rows are viewed around a reference price: the grid spans it, and
// each row is also priced at the reference itself, where the result columns
// after the input columns show its value and Greeks times its quantity. A
// horizon in days from today, when set, adds each row's value at that
// horizon on the grid.
//
// A recomputation takes a Snapshot of the rows whose results no longer fit
// (a copy, by id), prices it anywhere (PriceSnapshot), hands the results
// back by id (ApplyResults) and sums them (UpdateSeries). A row is stale
// when its inputs are not bit for bit those its results were priced from,
// or the grid, the reference or the horizon moved, so a record changed by
// any writer is priced again, and results for a row that changed or went
// since its snapshot are dropped.
class CPortfolioModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using Series = std::vector<std::pair<double, _greeks_t> >;
    // The portfolio's value at the horizon, by grid price.
    using HorizonSeries = std::vector<std::pair<double, double> >;

    // True in a result cell whose results were priced for other inputs, an
    // other grid or reference, or not yet at all.
    static constexpr int kStaleRole = Qt::UserRole + 1;
    // In a result cell: the estimated error of its number, as a double (0
    // where the number is exact, not a number where no estimate can be had).
    static constexpr int kErrorRole = Qt::UserRole + 2;
    // The result columns: the value, then the five Greeks.
    static constexpr int kResultColumnCount = 6;

    explicit CPortfolioModel(QObject *parent = nullptr);
    ~CPortfolioModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    // A choice column shows its letter, the others their value in the unit
    // the row shows. A result column shows its number times the quantity,
    // and for a row that cannot be priced at the reference the first shows
    // why, the others nothing.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    // The field a column shows: the fields with a column caption, in the
    // option table's order.
    static OptionField ColumnField(int column);
    static int ColumnOf(OptionField field);
    // The columns after the fields': value (price), delta, gamma, theta, rho
    // and vega at the reference price, times the quantity.
    static int FirstResultColumn();
    static bool IsResultColumn(int column);
    static double _greeks_t::*ResultField(int column);
    static double _greeks_error_t::*ErrorField(int column);

    // Appends a row made from a copy of `args`. An entry price that is not
    // a number is the model's price at the reference, once it is known.
    RowId AppendRow(const _argument_t &args, int quantity = 1,
                    double entryPrice = std::numeric_limits<double>::quiet_NaN());
    // Appends rows made from copies of the arguments, with their quantities
    // and entry prices (each as AppendRow's; none given, all not known yet),
    // as one insertion.
    void AppendRows(const std::vector<std::pair<_argument_t, int> > &added,
                    const std::vector<double> &entryPrices = {});
    // Takes the row out and hands its record to the caller; writes the
    // number of rows before and after to standard output, also when there
    // is no such row.
    std::unique_ptr<_portfolio_element_t> TakeRow(RowId id);
    // Takes every row out as one removal, traced as if they were taken out
    // one by one from the last.
    void TakeAllRows();
    RowId IdAt(int row) const;
    // -1 for an id that names no row.
    int RowOf(RowId id) const;
    RowId IdOf(const _portfolio_element_t *element) const;
    // The row's record, kept in place for as long as the row lives.
    _portfolio_element_t *Element(RowId id) const;
    // Marks a row whose time ran out `daysPast` whole days before the book
    // was opened (0: none), and says so in its Time column.
    void MarkExpired(RowId id, int daysPast);
    // Sets one field of a row in the unit the row shows and says so.
    bool SetField(RowId id, OptionField field, double shown);

    // Counts every change made through the model: rows added or taken,
    // fields set, the grid.
    std::uint64_t Generation() const;

    const _price_grid_t &Grid() const;
    // Any grid; the reference price and span stay as they are.
    void SetGrid(const _price_grid_t &grid);
    // The grid around `reference` by `span` (GridAround), and the price the
    // result columns are priced at.
    void SetPriceRange(double reference, double span);
    double ReferencePrice() const;
    double PriceSpan() const;
    // Days from today, or kNoHorizon.
    void SetHorizon(double days);
    double Horizon() const;

    // The rows whose results, or whose values at the horizon, do not fit
    // their inputs, the grid, the reference or the horizon.
    _portfolio_snapshot_t Snapshot() const;
    // Keeps each row's results where they still fit the row; drops the rest.
    // Results priced at the reference alone (on a grid of no prices) give
    // the row's line in the book while its prices on the grid are still to
    // come; they never replace results that fit.
    void ApplyResults(_priced_snapshot_t priced);
    // Whether the row's results at the reference price fit its inputs and
    // the reference, whether or not its prices on the grid do.
    bool ReferenceFits(int row) const;
    // The row's last results; they fit the row after a recomputation.
    const _row_results_t &Results(int row) const;
    const _row_horizon_t &HorizonResults(int row) const;
    bool ResultsFit(int row) const;

    // The book at the reference price: the rows' results there weighted
    // with their quantities and summed in row order, once after each change
    // and kept until the next. `failingRow` is the
    // first row that cannot be priced there (-1 for none), and `current`
    // whether every row's results fit. `error` bounds the total's error by
    // the sum of the rows' estimates times their quantities' sizes.
    struct ReferenceTotal {
        _greeks_t total;
        _greeks_error_t error;
        int failingRow = -1;
        bool current = true;
        bool priced = true;
        // What the rows cost: quantity times entry price, summed; not a
        // number while a row's entry price is not known yet.
        double cost = 0.0;
    };
    ReferenceTotal TotalAtReference() const;

    // Once every row's results fit (Snapshot() is empty): the quantity-
    // weighted totals at each grid price, summed over the rows in order,
    // leaving out prices at which any row failed. Leaves every record at the
    // grid's last price with its results there, as a sweep over every price
    // would. With a horizon set, also the value at the horizon at each grid
    // price, leaving out prices at which any row failed there. While a row's
    // results do not fit, changes nothing and gives the last series.
    const Series &UpdateSeries();
    const Series &LastSeries() const;
    const _price_grid_t &LastSeriesGrid() const;
    // Empty when the last series was made without a horizon.
    const HorizonSeries &LastHorizonSeries() const;
    double LastSeriesHorizon() const;
    // Whether UpdateSeries over this grid would give the series it gave
    // last: no row added, removed, changed or weighted otherwise since.
    bool SeriesIsCurrent(const _price_grid_t &grid) const;
    // Whether the last series is the one UpdateSeries would make now, on
    // the model's grid and horizon, with nothing to price first.
    bool UpToDate() const;

signals:
    // The reference price, the span or the horizon changed.
    void PriceRangeChanged();

private:
    struct Row {
        RowId id = kNoRow;
        std::unique_ptr<_portfolio_element_t> element;
        _row_results_t results;
        _row_horizon_t horizon;
        // The quantity the last series weighted the results with.
        int weight = 0;
        // Whether `results` hold a price at the reference, with or without
        // the grid's.
        bool referencePriced = false;
    };

    bool Untouched(const Row &row, const _price_grid_t &grid) const;
    bool Fits(const Row &row) const;
    bool FitsAtReference(const Row &row) const;
    // The book's line of the row answers for the row as it is.
    bool LineFits(const Row &row) const;
    bool HorizonFits(const Row &row) const;
    // The result cells of the rows from `first` to `last` changed: their
    // numbers, or (`numbers` false) only whether they fit.
    void ResultsChanged(int first, int last, bool numbers = true);
    ReferenceTotal SumAtReference() const;
    // True where the row took the model's price as its entry price.
    bool TakeModelPriceAsEntry(int row);

    std::vector<Row> rows;
    RowId lastId = kNoRow;
    std::uint64_t generation = 0;
    _price_grid_t grid = kPortfolioGrid;
    double reference = kDefaultReferencePrice;
    double span = kDefaultPriceSpan;
    double horizonDays = kNoHorizon;
    Series series;
    _price_grid_t seriesGrid;
    HorizonSeries horizonSeries;
    double seriesHorizon = kNoHorizon;
    // Whether rows came or went since the last series.
    bool rowsChanged = true;
    // The book's totals as last summed; every change of a row, its results
    // or the reference drops them.
    mutable ReferenceTotal referenceTotal;
    mutable bool referenceTotalKept = false;
};

#endif
