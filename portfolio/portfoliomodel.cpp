/*
 * Keeps the portfolio's rows, each an owned element with a fixed id, and shows them to Qt views as
 * input columns followed by result columns. Every change to inputs, rows, grid, reference or
 * horizon bumps a generation counter. Snapshot hands out only the rows whose results no longer
 * fit. ApplyResults keeps only the results that still match a row's current inputs. UpdateSeries
 * sums the rows across the price grid once every row fits, and records what it used so that
 * SeriesIsCurrent and UpToDate can tell later whether anything has moved.
 */
#include "portfoliomodel.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <sstream>

#include "failuretext.h"
#include "greeknames.h"

namespace {

// The fields a row has a column for, in the option table's order.
std::vector<OptionField> Columns()
{
    // Only fields with a column caption get a column, so a field without one has no column and
    // ColumnOf returns -1 for it.
    std::vector<OptionField> columns;
    for (const _option_field_t &field : kOptionFields) {
        if (field.columnCaption != nullptr)
            columns.push_back(field.field);
    }
    return columns;
}

const std::vector<OptionField> &ColumnFields()
{
    // Built once on first use; every column lookup below reads this same list, so column numbers
    // stay fixed for the run.
    static const std::vector<OptionField> columns = Columns();
    return columns;
}

bool SameGreeks(const _greeks_t &a, const _greeks_t &b)
{
    // Each Greek is compared bit for bit, so two NaNs with the same bits count as equal, and a
    // different sign of zero counts as a change.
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
    // A flat table: only the invisible root has rows.
    return parent.isValid() ? 0 : static_cast<int>(rows.size());
}

int CPortfolioModel::columnCount(const QModelIndex &parent) const
{
    // The input columns come first, then kResultColumnCount result columns.
    return parent.isValid() ? 0 : FirstResultColumn() + kResultColumnCount;
}

int CPortfolioModel::FirstResultColumn()
{
    return static_cast<int>(ColumnFields().size());
}

bool CPortfolioModel::IsResultColumn(int column)
{
    return column >= FirstResultColumn() && column < FirstResultColumn() + kResultColumnCount;
}

double _greeks_t::*CPortfolioModel::ResultField(int column)
{
    // Precondition: IsResultColumn(column); the first result column maps to the first entry of
    // kGreekFields, with no bounds check here.
    return kGreekFields[column - FirstResultColumn()];
}

double _greeks_error_t::*CPortfolioModel::ErrorField(int column)
{
    return kGreekErrorFields[column - FirstResultColumn()];
}

OptionField CPortfolioModel::ColumnField(int column)
{
    // at() throws std::out_of_range for a column past the input columns.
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
    // Also turns away an index left over from a row that has since been removed.
    if (!index.isValid() || index.row() >= rowCount())
        return QVariant();
    const Row &row = rows[static_cast<std::size_t>(index.row())];
    if (IsResultColumn(index.column())) {
        // True while a row's results no longer match its inputs, the grid or the reference price.
        if (role == kStaleRole)
            return !LineFits(row);
        // Numbers appear only for the display and error roles, and only once the row has been
        // priced at the reference.
        if ((role != Qt::DisplayRole && role != kErrorRole) || !row.referencePriced)
            return QVariant();
        const _row_point_t &point = row.results.atReference;
        if (role == kErrorRole) {
            // The error bound is scaled by the absolute quantity, so a short row of -3 with an
            // error of 0.02 shows 0.06; a failed point shows no error.
            return point.failure != kErrorNone ? QVariant()
                                               : std::abs(row.element->quantity)
                                                     * (row.results.referenceError.*ErrorField(index.column()));
        }
        if (point.failure != kErrorNone) {
            // The failure text goes in the first result column only, leaving the row's other
            // result cells empty.
            return index.column() == FirstResultColumn() ? QVariant(EvaluationFailureText(point.failure))
                                                         : QVariant();
        }
        // Scaled by the signed quantity: a quantity of -2 with a delta of 0.5 shows -1.
        return row.element->quantity * (point.greeks.*ResultField(index.column()));
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return QVariant();
    const OptionField field = ColumnField(index.column());
    const double shown = row.element->Shown(field);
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
    if (IsResultColumn(section)) {
        // A row's price times its quantity is what it is worth.
        const int greek = section - FirstResultColumn();
        return greek == 0 ? QStringLiteral("Value") : QString::fromLatin1(kGreekNames[greek]);
    }
    return QString::fromLatin1(OptionFieldOf(ColumnField(section)).columnCaption);
}

// A row's call or put and its exercise are fixed once it is made.
Qt::ItemFlags CPortfolioModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags itemFlags = QAbstractTableModel::flags(index);
    // Input columns are editable unless they hold a choice; result columns never are.
    if (index.isValid() && !IsResultColumn(index.column()) && !IsChoice(ColumnField(index.column())))
        itemFlags |= Qt::ItemIsEditable;
    return itemFlags;
}

bool CPortfolioModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    bool isNumber = false;
    const double shown = value.toDouble(&isNumber);
    // Text that is not a number is refused, and so is any cell that flags do not mark editable, so
    // a view cannot write to a result or choice cell.
    if (!index.isValid() || role != Qt::EditRole || !isNumber || !(flags(index) & Qt::ItemIsEditable))
        return false;
    return SetField(IdAt(index.row()), ColumnField(index.column()), shown);
}

RowId CPortfolioModel::AppendRow(const _argument_t &args, int quantity, double entryPrice)
{
    const int row = rowCount();
    beginInsertRows(QModelIndex(), row, row);
    Row added;
    // lastId is incremented before it is used, so each new row's id is larger than any before it;
    // RowOf's binary search relies on this.
    added.id = ++lastId;
    added.element = std::make_unique<_portfolio_element_t>(args);
    added.element->SetQuantity(quantity);
    added.element->entryPrice = entryPrice;
    rows.push_back(std::move(added));
    // Clearing the cached total and bumping the generation make results from an earlier snapshot
    // no longer count for the set of rows.
    rowsChanged = true;
    referenceTotalKept = false;
    ++generation;
    endInsertRows();
    return lastId;
}

void CPortfolioModel::AppendRows(const std::vector<std::pair<_argument_t, int> > &added,
                                 const std::vector<double> &entryPrices)
{
    if (added.empty())
        return;
    const int first = rowCount();
    // One insert notification covers the whole batch.
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(added.size()) - 1);
    rows.reserve(rows.size() + added.size());
    for (std::size_t r = 0; r < added.size(); ++r) {
        const auto &argsAndQuantity = added[r];
        Row row;
        row.id = ++lastId;
        row.element = std::make_unique<_portfolio_element_t>(argsAndQuantity.first);
        row.element->SetQuantity(argsAndQuantity.second);
        // Rows past the end of entryPrices keep the entry price their element is made with.
        if (r < entryPrices.size())
            row.element->entryPrice = entryPrices[r];
        rows.push_back(std::move(row));
    }
    rowsChanged = true;
    referenceTotalKept = false;
    ++generation;
    endInsertRows();
}

// The trace is written at once, as the removals one by one would write it.
void CPortfolioModel::TakeAllRows()
{
    if (rows.empty())
        return;
    std::ostringstream trace;
    // Writes each removal's row count before and after it: for 3 rows the lines are 3, 2, 2, 1, 1,
    // 0.
    for (std::size_t count = rows.size(); count > 0; --count)
        trace << count << '\n' << count - 1 << '\n';
    beginRemoveRows(QModelIndex(), 0, rowCount() - 1);
    rows.clear();
    rowsChanged = true;
    referenceTotalKept = false;
    ++generation;
    endRemoveRows();
    std::cout << trace.str() << std::flush;
}

std::unique_ptr<_portfolio_element_t> CPortfolioModel::TakeRow(RowId id)
{
    std::cout << rows.size() << std::endl;
    std::unique_ptr<_portfolio_element_t> taken;
    // An unknown id removes nothing and returns null; otherwise the caller takes ownership of the
    // element.
    const int row = RowOf(id);
    if (row >= 0) {
        beginRemoveRows(QModelIndex(), row, row);
        taken = std::move(rows[static_cast<std::size_t>(row)].element);
        rows.erase(rows.begin() + row);
        rowsChanged = true;
        referenceTotalKept = false;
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

// Ids grow with every row appended and rows are only ever appended, so the
// rows stay in the order of their ids.
int CPortfolioModel::RowOf(RowId id) const
{
    // Binary search over the ascending ids; kNoRow is checked afterwards, so it never finds a row.
    const auto found = std::lower_bound(rows.begin(), rows.end(), id,
                                        [](const Row &row, RowId wanted) { return row.id < wanted; });
    if (id == kNoRow || found == rows.end() || found->id != id)
        return -1;
    return static_cast<int>(found - rows.begin());
}

RowId CPortfolioModel::IdOf(const _portfolio_element_t *element) const
{
    for (const Row &row : rows) {
        // A null element never matches a row.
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

void CPortfolioModel::MarkExpired(RowId id, int daysPast)
{
    const int row = RowOf(id);
    if (row < 0)
        return;
    // The generation stays as it is; only the tooltip of the row's time cell is announced as
    // changed.
    rows[static_cast<std::size_t>(row)].element->daysPastExpiry = daysPast;
    const QModelIndex changed = index(row, ColumnOf(OptionField::Time));
    emit dataChanged(changed, changed, {Qt::ToolTipRole});
}

bool CPortfolioModel::SetField(RowId id, OptionField field, double shown)
{
    const int row = RowOf(id);
    const int column = ColumnOf(field);
    if (row < 0 || column < 0)
        return false;
    // The value arrives in the units the column shows.
    rows[static_cast<std::size_t>(row)].element->SetShown(field, shown);
    // Bumping the generation makes any result priced from the old inputs stop fitting.
    ++generation;
    referenceTotalKept = false;
    const QModelIndex changed = index(row, column);
    emit dataChanged(changed, changed, {Qt::DisplayRole, Qt::EditRole});
    // Stale now, or weighted otherwise.
    ResultsChanged(row, row);
    return true;
}

void CPortfolioModel::ResultsChanged(int first, int last, bool numbers)
{
    // The cached total is dropped even when the range is empty, so the next TotalAtReference sums
    // again.
    referenceTotalKept = false;
    if (first > last)
        return;
    // With numbers false only staleness is announced, since the shown figures themselves have not
    // changed.
    const QVector<int> roles = numbers ? QVector<int>{Qt::DisplayRole, kStaleRole} : QVector<int>{kStaleRole};
    emit dataChanged(index(first, FirstResultColumn()), index(last, FirstResultColumn() + kResultColumnCount - 1),
                     roles);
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
    // An equal grid changes nothing and bumps nothing.
    if (grid.SameAs(newGrid))
        return;
    grid = newGrid;
    ++generation;
    // The numbers stay; they no longer fit.
    ResultsChanged(0, rowCount() - 1, false);
}

void CPortfolioModel::SetPriceRange(double newReference, double newSpan)
{
    const _price_grid_t around = GridAround(newReference, newSpan);
    // Compared bit for bit, so setting the same reference and span again emits nothing; unlike
    // SetGrid, a change here also emits PriceRangeChanged.
    if (BitwiseEqual(reference, newReference) && BitwiseEqual(span, newSpan) && grid.SameAs(around))
        return;
    reference = newReference;
    span = newSpan;
    grid = around;
    ++generation;
    // The numbers stay; they no longer fit.
    ResultsChanged(0, rowCount() - 1, false);
    emit PriceRangeChanged();
}

double CPortfolioModel::ReferencePrice() const
{
    return reference;
}

double CPortfolioModel::PriceSpan() const
{
    return span;
}

void CPortfolioModel::SetHorizon(double days)
{
    // The table shows only reference results, so a new horizon announces no cells, only the range
    // signal.
    if (BitwiseEqual(horizonDays, days))
        return;
    horizonDays = days;
    ++generation;
    emit PriceRangeChanged();
}

double CPortfolioModel::Horizon() const
{
    return horizonDays;
}

bool CPortfolioModel::Fits(const Row &row) const
{
    // Full results: the whole grid priced at the current reference for the current inputs.
    return row.results.Fit(row.element->Inputs(), grid, reference);
}

bool CPortfolioModel::FitsAtReference(const Row &row) const
{
    // Only the reference point must match: the row was priced at this reference and from these
    // same inputs.
    return row.referencePriced && BitwiseEqual(row.results.reference, reference)
           && row.results.inputs.SameAs(row.element->Inputs());
}

bool CPortfolioModel::LineFits(const Row &row) const
{
    // A row with grid results is judged by the whole grid; one without is judged by its reference
    // point alone. The stale role and the total's current flag both use this.
    return row.results.Priced() ? Fits(row) : FitsAtReference(row);
}

bool CPortfolioModel::ReferenceFits(int row) const
{
    return FitsAtReference(rows.at(static_cast<std::size_t>(row)));
}

bool CPortfolioModel::HorizonFits(const Row &row) const
{
    // With no horizon set, every row fits.
    return horizonDays == kNoHorizon || row.horizon.Fit(row.element->Inputs(), grid, horizonDays);
}

_portfolio_snapshot_t CPortfolioModel::Snapshot() const
{
    // The snapshot carries copies of the inputs, and only for rows whose results or horizon
    // results need work.
    _portfolio_snapshot_t snapshot;
    snapshot.generation = generation;
    snapshot.grid = grid;
    snapshot.reference = reference;
    snapshot.horizonDays = horizonDays;
    for (const Row &row : rows) {
        if (!Fits(row))
            snapshot.rows.emplace_back(row.id, row.element->Inputs());
        if (!HorizonFits(row))
            snapshot.horizonRows.emplace_back(row.id, row.element->Inputs());
    }
    return snapshot;
}

// The rows that took results are announced as one range.
void CPortfolioModel::ApplyResults(_priced_snapshot_t priced)
{
    int first = rowCount();
    int last = -1;
    // Entry prices taken from the model, announced as one range.
    int firstEntry = rowCount();
    int lastEntry = -1;
    for (_priced_row_t &one : priced.rows) {
        const int row = RowOf(one.id);
        if (row < 0)
            continue;
        Row &target = rows[static_cast<std::size_t>(row)];
        // Results for a removed row are skipped. A full grid fit is always taken; a reference-only
        // result (an empty grid) is taken only while the row has no fitting grid results, and only
        // for this reference and these inputs.
        const bool full = one.results.Fit(target.element->Inputs(), grid, reference);
        const bool atReference = !full && one.results.grid.count == 0 && !Fits(target)
                                 && BitwiseEqual(one.results.reference, reference)
                                 && one.results.inputs.SameAs(target.element->Inputs());
        if (full || atReference) {
            target.results = std::move(one.results);
            target.referencePriced = true;
            // A row that had no entry price takes the model's price here, once.
            if (TakeModelPriceAsEntry(row)) {
                firstEntry = std::min(firstEntry, row);
                lastEntry = std::max(lastEntry, row);
            }
            first = std::min(first, row);
            last = std::max(last, row);
        }
    }
    if (firstEntry <= lastEntry) {
        const int column = ColumnOf(OptionField::EntryPrice);
        // One range covers every row that took a model price, including any unchanged rows between
        // them.
        emit dataChanged(index(firstEntry, column), index(lastEntry, column), {Qt::DisplayRole, Qt::EditRole});
    }
    ResultsChanged(first, last);
    for (_priced_horizon_t &one : priced.horizons) {
        const int row = RowOf(one.id);
        if (row < 0)
            continue;
        Row &target = rows[static_cast<std::size_t>(row)];
        // Horizon results are kept only when they fit the current inputs, grid and horizon.
        if (one.horizon.Fit(target.element->Inputs(), grid, horizonDays))
            target.horizon = std::move(one.horizon);
    }
}

// A row whose entry price is not known (a file that kept none) was entered
// at the model's price where it was first priced, as its row shows it: to
// the entry's decimals, so that the cost is what the row shows and a saved
// book reads back as it was.
bool CPortfolioModel::TakeModelPriceAsEntry(int row)
{
    Row &target = rows[static_cast<std::size_t>(row)];
    const _row_point_t &point = target.results.atReference;
    // Applies only while the entry price is NaN and the reference point priced without failure;
    // once set, the price is no longer NaN, so it is never taken again.
    if (!std::isnan(target.element->entryPrice) || point.failure != kErrorNone || std::isnan(point.greeks.price))
        return false;
    // Rounded to the entry column's decimals, so the stored cost is exactly what the row shows.
    target.element->entryPrice = AsShown(OptionField::EntryPrice, point.greeks.price);
    return true;
}

const _row_results_t &CPortfolioModel::Results(int row) const
{
    return rows.at(static_cast<std::size_t>(row)).results;
}

const _row_horizon_t &CPortfolioModel::HorizonResults(int row) const
{
    return rows.at(static_cast<std::size_t>(row)).horizon;
}

bool CPortfolioModel::ResultsFit(int row) const
{
    return Fits(rows.at(static_cast<std::size_t>(row)));
}

CPortfolioModel::ReferenceTotal CPortfolioModel::TotalAtReference() const
{
    // Cached until a change clears referenceTotalKept; every row, range or field change above
    // clears it.
    if (!referenceTotalKept) {
        referenceTotal = SumAtReference();
        referenceTotalKept = true;
    }
    return referenceTotal;
}

CPortfolioModel::ReferenceTotal CPortfolioModel::SumAtReference() const
{
    ReferenceTotal sum;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const Row &row = rows[r];
        // Cost is summed over every row, priced or not; a NaN entry price leaves the cost NaN
        // until that row takes a model price.
        sum.cost += row.element->quantity * row.element->entryPrice;
        // A row not yet priced at the reference makes the total incomplete and adds nothing to the
        // Greeks or errors.
        if (!row.referencePriced) {
            sum.priced = false;
            continue;
        }
        // One stale priced row marks the whole total as not current.
        sum.current = sum.current && LineFits(row);
        // Keeps only the first failing row, counting from 0.
        if (row.results.atReference.failure != kErrorNone && sum.failingRow < 0)
            sum.failingRow = static_cast<int>(r);
        sum.total = CombineGreeks(1, sum.total, row.element->quantity, row.results.atReference.greeks);
        for (const auto field : kGreekErrorFields)
            sum.error.*field += std::abs(row.element->quantity) * (row.results.referenceError.*field);
    }
    return sum;
}

const CPortfolioModel::Series &CPortfolioModel::UpdateSeries()
{
    // Results still missing or out of date (a recomputation in flight while
    // a row changed) leave the last series and the records as they were.
    for (const Row &row : rows) {
        // All or nothing: a single row without fitting grid or horizon results keeps the previous
        // series and records.
        if (!Fits(row) || !HorizonFits(row))
            return series;
    }
    series.clear();
    horizonSeries.clear();
    seriesHorizon = horizonDays;
    // An empty grid leaves both series cleared.
    if (grid.count <= 0)
        return series;
    series.reserve(static_cast<std::size_t>(grid.count));
    // A grid point whose combined Greeks carry an error is left out, so a series can have fewer
    // points than the grid has.
    for (int i = 0; i < grid.count; ++i) {
        _greeks_t total;
        for (const Row &row : rows)
            total = CombineGreeks(1, total, row.element->quantity, row.results.points[static_cast<std::size_t>(i)].greeks);
        if (total.errorCode == kErrorNone)
            series.emplace_back(grid.PriceAt(i), total);
    }
    if (horizonDays != kNoHorizon) {
        horizonSeries.reserve(static_cast<std::size_t>(grid.count));
        for (int i = 0; i < grid.count; ++i) {
            _greeks_t total;
            for (const Row &row : rows)
                total = CombineGreeks(1, total, row.element->quantity,
                                      row.horizon.points[static_cast<std::size_t>(i)].greeks);
            if (total.errorCode == kErrorNone)
                horizonSeries.emplace_back(grid.PriceAt(i), total.price);
        }
    }
    // Records what this series used: each element's underlying at the grid's last price, its
    // Greeks at that price, and its quantity as the row weight. Untouched compares against these
    // later.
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

const CPortfolioModel::HorizonSeries &CPortfolioModel::LastHorizonSeries() const
{
    return horizonSeries;
}

double CPortfolioModel::LastSeriesHorizon() const
{
    return seriesHorizon;
}

bool CPortfolioModel::Untouched(const Row &row, const _price_grid_t &onGrid) const
{
    const _portfolio_element_t &element = *row.element;
    // A row is untouched only if its results still fit the grid, its quantity equals the recorded
    // weight, and its element still holds the underlying and Greeks this series set.
    return row.results.Fit(element.Inputs(), onGrid, reference) && row.weight == element.quantity
           && BitwiseEqual(element.args.underlying, onGrid.LastPrice())
           && SameGreeks(element.greeks, row.results.points.back().greeks);
}

bool CPortfolioModel::SeriesIsCurrent(const _price_grid_t &onGrid) const
{
    // Any added or removed row since the series, an empty grid or a different grid makes the
    // series out of date.
    if (rowsChanged || onGrid.count <= 0 || !seriesGrid.SameAs(onGrid))
        return false;
    for (const Row &row : rows) {
        if (!Untouched(row, onGrid))
            return false;
    }
    return true;
}

bool CPortfolioModel::UpToDate() const
{
    // Beyond the series, the horizon must match the one the series used, and every row's horizon
    // results must fit.
    if (!SeriesIsCurrent(grid) || !BitwiseEqual(seriesHorizon, horizonDays))
        return false;
    for (const Row &row : rows) {
        if (!HorizonFits(row))
            return false;
    }
    return true;
}
