#include "portfoliomodel.h"

#include <iostream>

namespace {

// The fields a row has a column for, in the option table's order.
std::vector<OptionField> Columns()
{
    std::vector<OptionField> columns;
    for (const _option_field_t &field : kOptionFields) {
        if (field.columnCaption != nullptr)
            columns.push_back(field.field);
    }
    return columns;
}

const std::vector<OptionField> &ColumnFields()
{
    static const std::vector<OptionField> columns = Columns();
    return columns;
}

bool SameGreeks(const _greeks_t &a, const _greeks_t &b)
{
    for (const auto field : kGreekFields) {
        if (!BitwiseEqual(a.*field, b.*field))
            return false;
    }
    return BitwiseEqual(a.impVol, b.impVol) && a.errorCode == b.errorCode;
}

}  // namespace

CPortfolioModel::CPortfolioModel(QObject *parent) : QAbstractTableModel(parent) {}

CPortfolioModel::~CPortfolioModel() = default;

int CPortfolioModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(rows.size());
}

int CPortfolioModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(ColumnFields().size());
}

OptionField CPortfolioModel::ColumnField(int column)
{
    return ColumnFields().at(static_cast<std::size_t>(column));
}

int CPortfolioModel::ColumnOf(OptionField field)
{
    for (std::size_t c = 0; c < ColumnFields().size(); ++c) {
        if (ColumnFields()[c] == field)
            return static_cast<int>(c);
    }
    return -1;
}

QVariant CPortfolioModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    const OptionField field = ColumnField(index.column());
    const double shown = rows[static_cast<std::size_t>(index.row())].element->Shown(field);
    if (IsChoice(field))
        return QString::fromLatin1(OptionFieldOf(field).letters[shown == 0.0 ? 0 : 1]);
    if (IsWholeNumber(field))
        return static_cast<int>(shown);
    return shown;
}

QVariant CPortfolioModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    return QString::fromLatin1(OptionFieldOf(ColumnField(section)).columnCaption);
}

// A row's call or put and its exercise are fixed once it is made.
Qt::ItemFlags CPortfolioModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags itemFlags = QAbstractTableModel::flags(index);
    if (index.isValid() && !IsChoice(ColumnField(index.column())))
        itemFlags |= Qt::ItemIsEditable;
    return itemFlags;
}

bool CPortfolioModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    bool isNumber = false;
    const double shown = value.toDouble(&isNumber);
    if (!index.isValid() || role != Qt::EditRole || !isNumber || !(flags(index) & Qt::ItemIsEditable))
        return false;
    return SetField(IdAt(index.row()), ColumnField(index.column()), shown);
}

RowId CPortfolioModel::AppendRow(const _argument_t &args, int quantity)
{
    const int row = rowCount();
    beginInsertRows(QModelIndex(), row, row);
    Row added;
    added.id = ++lastId;
    added.element = std::make_unique<_portfolio_element_t>(args);
    added.element->SetQuantity(quantity);
    rows.push_back(std::move(added));
    rowsChanged = true;
    ++generation;
    endInsertRows();
    return lastId;
}

std::unique_ptr<_portfolio_element_t> CPortfolioModel::TakeRow(RowId id)
{
    std::cout << rows.size() << std::endl;
    std::unique_ptr<_portfolio_element_t> taken;
    const int row = RowOf(id);
    if (row >= 0) {
        beginRemoveRows(QModelIndex(), row, row);
        taken = std::move(rows[static_cast<std::size_t>(row)].element);
        rows.erase(rows.begin() + row);
        rowsChanged = true;
        ++generation;
        endRemoveRows();
    }
    std::cout << rows.size() << std::endl;
    return taken;
}

RowId CPortfolioModel::IdAt(int row) const
{
    return row >= 0 && row < rowCount() ? rows[static_cast<std::size_t>(row)].id : kNoRow;
}

int CPortfolioModel::RowOf(RowId id) const
{
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (id != kNoRow && rows[r].id == id)
            return static_cast<int>(r);
    }
    return -1;
}

RowId CPortfolioModel::IdOf(const _portfolio_element_t *element) const
{
    for (const Row &row : rows) {
        if (element != nullptr && row.element.get() == element)
            return row.id;
    }
    return kNoRow;
}

_portfolio_element_t *CPortfolioModel::Element(RowId id) const
{
    const int row = RowOf(id);
    return row >= 0 ? rows[static_cast<std::size_t>(row)].element.get() : nullptr;
}

bool CPortfolioModel::SetField(RowId id, OptionField field, double shown)
{
    const int row = RowOf(id);
    const int column = ColumnOf(field);
    if (row < 0 || column < 0)
        return false;
    rows[static_cast<std::size_t>(row)].element->SetShown(field, shown);
    ++generation;
    const QModelIndex changed = index(row, column);
    emit dataChanged(changed, changed, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

std::uint64_t CPortfolioModel::Generation() const
{
    return generation;
}

const _price_grid_t &CPortfolioModel::Grid() const
{
    return grid;
}

void CPortfolioModel::SetGrid(const _price_grid_t &newGrid)
{
    if (grid.SameAs(newGrid))
        return;
    grid = newGrid;
    ++generation;
}

_portfolio_snapshot_t CPortfolioModel::Snapshot() const
{
    _portfolio_snapshot_t snapshot;
    snapshot.generation = generation;
    snapshot.grid = grid;
    for (const Row &row : rows) {
        const _row_inputs_t inputs = row.element->Inputs();
        if (!row.results.Fit(inputs, grid))
            snapshot.rows.emplace_back(row.id, inputs);
    }
    return snapshot;
}

void CPortfolioModel::ApplyResults(std::vector<_priced_row_t> priced)
{
    for (_priced_row_t &one : priced) {
        const int row = RowOf(one.id);
        if (row < 0)
            continue;
        Row &target = rows[static_cast<std::size_t>(row)];
        if (one.results.Fit(target.element->Inputs(), grid))
            target.results = std::move(one.results);
    }
}

const _row_results_t &CPortfolioModel::Results(int row) const
{
    return rows.at(static_cast<std::size_t>(row)).results;
}

const CPortfolioModel::Series &CPortfolioModel::UpdateSeries()
{
    // Results still missing or out of date (a recomputation in flight while
    // a row changed) leave the last series and the records as they were.
    for (const Row &row : rows) {
        if (!row.results.Fit(row.element->Inputs(), grid))
            return series;
    }
    series.clear();
    if (grid.count <= 0)
        return series;
    series.reserve(static_cast<std::size_t>(grid.count));
    for (int i = 0; i < grid.count; ++i) {
        _greeks_t total;
        for (const Row &row : rows)
            total = CombineGreeks(1, total, row.element->quantity, row.results.points[static_cast<std::size_t>(i)].greeks);
        if (total.errorCode == kErrorNone)
            series.emplace_back(grid.PriceAt(i), total);
    }
    for (Row &row : rows) {
        row.element->SetUnderlying(grid.LastPrice());
        row.element->greeks = row.results.points.back().greeks;
        row.weight = row.element->quantity;
    }
    seriesGrid = grid;
    rowsChanged = false;
    return series;
}

const CPortfolioModel::Series &CPortfolioModel::LastSeries() const
{
    return series;
}

const _price_grid_t &CPortfolioModel::LastSeriesGrid() const
{
    return seriesGrid;
}

bool CPortfolioModel::Untouched(const Row &row, const _price_grid_t &onGrid) const
{
    const _portfolio_element_t &element = *row.element;
    return row.results.Fit(element.Inputs(), onGrid) && row.weight == element.quantity
           && BitwiseEqual(element.args.underlying, onGrid.LastPrice())
           && SameGreeks(element.greeks, row.results.points.back().greeks);
}

bool CPortfolioModel::SeriesIsCurrent(const _price_grid_t &onGrid) const
{
    if (rowsChanged || onGrid.count <= 0 || !seriesGrid.SameAs(onGrid))
        return false;
    for (const Row &row : rows) {
        if (!Untouched(row, onGrid))
            return false;
    }
    return true;
}
