#ifndef VELMORA_PORTFOLIO_PORTFOLIOMODEL_H
#define VELMORA_PORTFOLIO_PORTFOLIOMODEL_H

#include <QAbstractTableModel>
#include <cstdint>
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
// A recomputation takes a Snapshot of the rows whose results no longer fit
// (a copy, by id), prices it anywhere (PriceSnapshot), hands the results
// back by id (ApplyResults) and sums them (UpdateSeries). A row is stale
// when its inputs are not bit for bit those its results were priced from,
// so a record changed by any writer is priced again, and results for a row
// that changed or went since its snapshot are dropped.
class CPortfolioModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using Series = std::vector<std::pair<double, _greeks_t> >;

    explicit CPortfolioModel(QObject *parent = nullptr);
    ~CPortfolioModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    // A choice column shows its letter, the others their value in the unit
    // the row shows.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    // The field a column shows: the fields with a column caption, in the
    // option table's order.
    static OptionField ColumnField(int column);
    static int ColumnOf(OptionField field);

    // Appends a row made from a copy of `args`.
    RowId AppendRow(const _argument_t &args, int quantity = 1);
    // Takes the row out and hands its record to the caller; writes the
    // number of rows before and after to standard output, also when there
    // is no such row.
    std::unique_ptr<_portfolio_element_t> TakeRow(RowId id);
    RowId IdAt(int row) const;
    // -1 for an id that names no row.
    int RowOf(RowId id) const;
    RowId IdOf(const _portfolio_element_t *element) const;
    // The row's record, kept in place for as long as the row lives.
    _portfolio_element_t *Element(RowId id) const;
    // Sets one field of a row in the unit the row shows and says so.
    bool SetField(RowId id, OptionField field, double shown);

    // Counts every change made through the model: rows added or taken,
    // fields set, the grid.
    std::uint64_t Generation() const;

    const _price_grid_t &Grid() const;
    void SetGrid(const _price_grid_t &grid);

    // The rows whose results do not fit their inputs on the grid.
    _portfolio_snapshot_t Snapshot() const;
    // Keeps each row's results where they still fit the row; drops the rest.
    void ApplyResults(std::vector<_priced_row_t> priced);
    // The row's last results; they fit the row after a recomputation.
    const _row_results_t &Results(int row) const;

    // Once every row's results fit (Snapshot() is empty): the quantity-
    // weighted totals at each grid price, summed over the rows in order,
    // leaving out prices at which any row failed. Leaves every record at the
    // grid's last price with its results there, as a sweep over every price
    // would. While a row's results do not fit, changes nothing and gives the
    // last series.
    const Series &UpdateSeries();
    const Series &LastSeries() const;
    const _price_grid_t &LastSeriesGrid() const;
    // Whether UpdateSeries over this grid would give the series it gave
    // last: no row added, removed, changed or weighted otherwise since.
    bool SeriesIsCurrent(const _price_grid_t &grid) const;

private:
    struct Row {
        RowId id = kNoRow;
        std::unique_ptr<_portfolio_element_t> element;
        _row_results_t results;
        // The quantity the last series weighted the results with.
        int weight = 0;
    };

    bool Untouched(const Row &row, const _price_grid_t &grid) const;

    std::vector<Row> rows;
    RowId lastId = kNoRow;
    std::uint64_t generation = 0;
    _price_grid_t grid = kPortfolioGrid;
    Series series;
    _price_grid_t seriesGrid;
    // Whether rows came or went since the last series.
    bool rowsChanged = true;
};

#endif
