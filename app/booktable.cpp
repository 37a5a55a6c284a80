#include "booktable.h"

#include <QColor>
#include <QElapsedTimer>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "portfolioelement.h"

#include "optionfields.h"
#include "portfoliomodel.h"
#include "resultdisplay.h"
#include "resulttexts.h"
#include "unittips.h"

namespace {

// As the calculator shows its results.
constexpr int kBookPrecision = 4;
// Between a figure and its estimated error.
const QString kPlusMinusText = QString::fromUtf8(" \u00b1 ");
// Numbers that no longer answer for the row as it is, as the calculator's
// stale results.
const QColor kStaleColor(Qt::gray);
// The lines the table shows however low the window: the totals and the first
// rows, all of a small book; and the most it asks room for, beyond which a
// long book scrolls and leaves the room to the plot.
constexpr int kMinimumLines = 7;
constexpr int kMostLines = 15;
// Text height and a little air, rather than the style's roomy default; and
// the air beside a number in its cell.
constexpr int kLinePadding = 6;
constexpr int kCellPadding = 8;
// The window's thread spends at most about this long at a time on a copy.
constexpr qint64 kCopySliceMilliseconds = 8;

const char *const kColumnTips[CBookTableModel::kColumnCount] = {
    "Value: the option price times the quantity, in currency",
    kDeltaTip, kGammaTip, kThetaTip, kRhoTip, kVegaTip,
    "Cost: the entry price times the quantity, in currency (below 0 for a credit taken in)",
    "P&L: the value less the cost, in currency",
};

// A number as the calculator shows it: with " ± " and its estimated error
// beside it where it is not exact (an American row's tree), so that the
// four decimals never claim more than the steps give.
QString Number(double value, double error)
{
    return FormatValue(value, kBookPrecision) + PlusMinus(value, error, kBookPrecision);
}

QString Number(const QVariant &value, const QVariant &error)
{
    return value.userType() == QMetaType::Double ? Number(value.toDouble(), error.toDouble()) : value.toString();
}

// An Auto row's number, from its exercise boundary, as the calculator's Auto
// shows it: without " ± " where its estimate is at most half a unit of the
// last decimal, so every decimal is right; likewise a total so well known.
QString AutoNumber(const QVariant &value, const QVariant &error)
{
    const double estimate = error.toDouble();
    if (value.userType() == QMetaType::Double && std::isfinite(estimate) &&
        estimate <= 0.5 / std::pow(10.0, kBookPrecision))
        return FormatValue(value.toDouble(), kBookPrecision);
    return Number(value, error);
}

}  // namespace

CBookTableModel::CBookTableModel(CPortfolioModel &source, QObject *parent) : QAbstractTableModel(parent), source(source)
{
    ConnectSource();
}

// The rows come and go with the source's, below the totals; any change of a
// row changes its line and the totals.
void CBookTableModel::ConnectSource()
{
    connect(&source, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this](const QModelIndex &, int first, int last) {
                beginInsertRows(QModelIndex(), LineOf(first), LineOf(last));
            });
    connect(&source, &QAbstractItemModel::rowsInserted, this, [this] {
        endInsertRows();
        LinesChanged(kTotalsLine, kTotalsLine);
    });
    connect(&source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex &, int first, int last) {
                beginRemoveRows(QModelIndex(), LineOf(first), LineOf(last));
            });
    connect(&source, &QAbstractItemModel::rowsRemoved, this, [this] {
        endRemoveRows();
        LinesChanged(kTotalsLine, kTotalsLine);
    });
    connect(&source, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(&source, &QAbstractItemModel::modelReset, this, [this] { endResetModel(); });
    // Results that only stopped fitting keep their numbers and turn grey; a
    // line's tooltip names the row's fields.
    connect(&source, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &from, const QModelIndex &to, const QVector<int> &roles) {
                const bool onlyStale = CPortfolioModel::IsResultColumn(from.column()) && !roles.isEmpty()
                                       && !roles.contains(Qt::DisplayRole);
                const QVector<int> shown = onlyStale ? QVector<int>{Qt::ForegroundRole} : QVector<int>{};
                LinesChanged(LineOf(from.row()), LineOf(to.row()), shown);
                LinesChanged(kTotalsLine, kTotalsLine, shown);
                if (!CPortfolioModel::IsResultColumn(from.column()))
                    emit headerDataChanged(Qt::Vertical, LineOf(from.row()), LineOf(to.row()));
            });
}

void CBookTableModel::LinesChanged(int first, int last, const QVector<int> &roles)
{
    emit dataChanged(index(first, 0), index(last, columnCount() - 1), roles);
}

int CBookTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : source.rowCount() + 1;
}

int CBookTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kColumnCount;
}

// Cost and P&L of a line: the row's quantity times its entry price, and its
// value less that; the totals' from the model's sums.
QVariant CBookTableModel::CostOrPnl(int line, int column, QVariant *error) const
{
    const int value = CPortfolioModel::FirstResultColumn();
    double cost = 0.0;
    QVariant worth;
    QVariant worthError;
    if (line == kTotalsLine) {
        const CPortfolioModel::ReferenceTotal sum = source.TotalAtReference();
        cost = sum.cost;
        if (sum.priced && sum.failingRow < 0) {
            worth = sum.total.price;
            worthError = sum.error.price;
        }
    } else {
        const _portfolio_element_t *element = source.Element(source.IdAt(line - 1));
        cost = element->quantity * element->entryPrice;
        const QModelIndex cell = source.index(line - 1, value);
        worth = source.data(cell);
        worthError = source.data(cell, CPortfolioModel::kErrorRole);
    }
    if (column == kCostColumn) {
        if (error != nullptr)
            *error = 0.0;
        return std::isnan(cost) ? QVariant() : QVariant(cost);
    }
    if (worth.userType() != QMetaType::Double || std::isnan(cost))
        return QVariant();
    if (error != nullptr)
        *error = worthError;
    return worth.toDouble() - cost;
}

bool CBookTableModel::HasText(int line) const
{
    return line == kTotalsLine || source.data(source.index(line - 1, CPortfolioModel::FirstResultColumn())).isValid()
           || ExplainsFailure(line);
}

bool CBookTableModel::ExplainsFailure(int line) const
{
    if (line != kTotalsLine) {
        const _row_results_t &results = source.Results(line - 1);
        return source.data(source.index(line - 1, CPortfolioModel::FirstResultColumn())).userType()
                   == QMetaType::QString
               && results.atReference.failure != kErrorNone;
    }
    const CPortfolioModel::ReferenceTotal sum = source.TotalAtReference();
    return sum.priced && sum.failingRow >= 0;
}

// The column's meaning, and where the cell shows an estimate, what that is.
QString CBookTableModel::ToolTip(const QModelIndex &index) const
{
    QString tip = QString::fromLatin1(kColumnTips[index.column()]);
    const QString full = data(index, kFullTextRole).toString();
    if (!full.contains(kPlusMinusText))
        return tip;
    return tip + QStringLiteral("\nEstimated error") + kPlusMinusText + full.section(kPlusMinusText, 1)
           + (index.row() == kTotalsLine
                  ? QStringLiteral("\n± bounds the total's error: the sum of the rows' estimates")
                  : QStringLiteral("\n± is the estimated error of the American tree at the row's steps, from how "
                                   "far the number moves at fewer steps (an Auto row's, from its exercise "
                                   "boundary, shows only where it reaches the fourth decimal)"));
}

// A figure with an estimate shows it in its tooltip, so that every column
// fits beside the rows; the number itself stands alone.
QVariant CBookTableModel::data(const QModelIndex &index, int role) const
{
    if (role == Qt::DisplayRole) {
        const QVariant full = data(index, kFullTextRole);
        return full.isValid() ? QVariant(full.toString().section(kPlusMinusText, 0, 0)) : full;
    }
    if (role == kFullTextRole)
        role = Qt::DisplayRole;
    if (!index.isValid() || index.row() >= rowCount())
        return QVariant();
    const int column = CPortfolioModel::FirstResultColumn() + index.column();
    if (role == Qt::ToolTipRole)
        return ToolTip(index);
    if (index.column() >= kCostColumn && !(role == Qt::DisplayRole || role == Qt::TextAlignmentRole)) {
        if (role == Qt::FontRole && index.row() == kTotalsLine) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        if (role == Qt::ForegroundRole && index.column() == kPnlColumn)
            return data(this->index(index.row(), 0), role);
        return QVariant();
    }
    if (index.column() >= kCostColumn) {
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        if (index.row() != kTotalsLine && ExplainsFailure(index.row()))
            return QVariant();
        QVariant error;
        const QVariant number = CostOrPnl(index.row(), index.column(), &error);
        if (!number.isValid())
            return QVariant();
        // A P&L that rounds to nothing shows no sign.
        return TableNumber(number.toDouble(), kBookPrecision)
               + PlusMinus(number.toDouble(), error.toDouble(), kBookPrecision);
    }
    if (index.row() != kTotalsLine) {
        const QModelIndex cell = source.index(index.row() - 1, column);
        const QVariant value = source.data(cell);
        switch (role) {
        case Qt::DisplayRole: {
            const _portfolio_element_t *element = source.Element(source.IdAt(index.row() - 1));
            const bool automatic = element != nullptr && element->args.euroAmer != 0 &&
                                   element->args.steps == kAutoRowSteps;
            const QVariant error = source.data(cell, CPortfolioModel::kErrorRole);
            return automatic ? AutoNumber(value, error) : Number(value, error);
        }
        case Qt::ForegroundRole:
            return source.data(cell, CPortfolioModel::kStaleRole).toBool() ? QVariant(kStaleColor) : QVariant();
        case Qt::TextAlignmentRole:
            return value.userType() == QMetaType::QString ? int(Qt::AlignLeft | Qt::AlignVCenter)
                                                          : int(Qt::AlignRight | Qt::AlignVCenter);
        default:
            return QVariant();
        }
    }
    const CPortfolioModel::ReferenceTotal sum = source.TotalAtReference();
    const bool explains = sum.priced && sum.failingRow >= 0;
    switch (role) {
    case Qt::DisplayRole:
        if (!sum.priced)
            return QVariant();
        if (explains)
            return index.column() == 0 ? QVariant(QString("no total: row %1 cannot be priced").arg(sum.failingRow + 1))
                                       : QVariant();
        // A total known to half its last digit (a book of Auto and European
        // rows) shows its digits alone, as those rows do.
        return AutoNumber(sum.total.*CPortfolioModel::ResultField(column), sum.error.*CPortfolioModel::ErrorField(column));
    case Qt::ForegroundRole:
        return sum.current ? QVariant() : QVariant(kStaleColor);
    case Qt::TextAlignmentRole:
        return explains ? int(Qt::AlignLeft | Qt::AlignVCenter) : int(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::FontRole: {
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    default:
        return QVariant();
    }
}

// A line is named by its row's number, counted down the rows beside it, and
// its tooltip names the option.
QVariant CBookTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        if (role == Qt::ToolTipRole && section >= 0 && section < kColumnCount)
            return QString::fromLatin1(kColumnTips[section]);
        if (role == Qt::DisplayRole && section >= kCostColumn)
            return section == kCostColumn ? QStringLiteral("Cost") : QStringLiteral("P&L");
        return role == Qt::DisplayRole ? source.headerData(CPortfolioModel::FirstResultColumn() + section, orientation, role)
                                       : QAbstractTableModel::headerData(section, orientation, role);
    }
    if (section == kTotalsLine)
        return role == Qt::DisplayRole ? QVariant(QStringLiteral("Total")) : QVariant();
    const int row = section - 1;
    if (role == Qt::DisplayRole)
        return QString::number(row + 1);
    if (role != Qt::ToolTipRole)
        return QVariant();
    const auto shown = [this, row](OptionField field) {
        return source.data(source.index(row, CPortfolioModel::ColumnOf(field)));
    };
    return QString("Row %1: %2 %3, strike %4, %5 days, quantity %6")
        .arg(row + 1)
        .arg(shown(OptionField::EuroAmer).toString(), shown(OptionField::CallPut).toString())
        .arg(shown(OptionField::Strike).toDouble(), 0, 'f', OptionFieldOf(OptionField::Strike).decimals)
        .arg(shown(OptionField::Time).toDouble(), 0, 'f', OptionFieldOf(OptionField::Time).decimals)
        .arg(shown(OptionField::Quantity).toInt());
}

BookTable::BookTable(CPortfolioModel &source, QWidget *parent)
    : QTableView(parent), book(new CBookTableModel(source, this))
{
    setModel(book);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    // Clicked, it takes the focus, so that the window's Ctrl+C copies the
    // whole book.
    setFocusPolicy(Qt::ClickFocus);
    setWordWrap(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + kLinePadding);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    connect(book, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first, int last) {
        // A new row has no numbers yet: nothing to measure.
        lineWidths.insert(lineWidths.begin() + first, static_cast<std::size_t>(last - first + 1),
                          std::vector<int>(static_cast<std::size_t>(book->columnCount()), 0));
        Refit(first, first - 1);
        updateGeometry();
    });
    connect(book, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex &, int first, int last) {
        lineWidths.erase(lineWidths.begin() + first, lineWidths.begin() + last + 1);
        Refit(first, first - 1);
        updateGeometry();
    });
    connect(book, &QAbstractItemModel::modelReset, this, [this] {
        lineWidths.assign(static_cast<std::size_t>(book->rowCount()),
                          std::vector<int>(static_cast<std::size_t>(book->columnCount()), 0));
        Refit(0, book->rowCount() - 1);
    });
    // A line that only greys keeps its width.
    connect(book, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &from, const QModelIndex &to, const QVector<int> &roles) {
                if (roles.isEmpty() || roles.contains(Qt::DisplayRole))
                    Refit(from.row(), to.row());
            });
    // Where the numbers are wider than the room beside the rows (a wide font
    // on a laptop's screen), the table scrolls sideways, and asks for the
    // scroll bar's height as well, so that its lines still show whole.
    connect(horizontalScrollBar(), &QScrollBar::rangeChanged, this, [this] { updateGeometry(); });
    // A copy under way starts again when the book's rows change: rows added
    // or removed, or a row's inputs edited (its line's caption changes).
    const auto restartCopy = [this] {
        if (copying != nullptr)
            copying->restart = true;
    };
    connect(book, &QAbstractItemModel::rowsInserted, this, restartCopy);
    connect(book, &QAbstractItemModel::rowsRemoved, this, restartCopy);
    connect(book, &QAbstractItemModel::modelReset, this, restartCopy);
    connect(book, &QAbstractItemModel::headerDataChanged, this, restartCopy);
    lineWidths.assign(static_cast<std::size_t>(book->rowCount()),
                      std::vector<int>(static_cast<std::size_t>(book->columnCount()), 0));
    Refit(0, book->rowCount() - 1);
}

// Each column wide enough for every number it shows, so that no number is
// ever cut short, and the room left shared out evenly; the table scrolls
// sideways before a number is cut. Only the lines that changed are
// measured; the widest of every line's kept widths is taken again.
void BookTable::Refit(int first, int last)
{
    // The fonts looked up once for the lines, not once a line.
    const QFontMetrics metrics = fontMetrics();
    if (first <= last) {
        QFont bold = font();
        bold.setBold(true);
        const QFontMetrics boldMetrics(bold);
        for (int line = first; line <= last; ++line)
            MeasureLine(line, line == CBookTableModel::kTotalsLine ? boldMetrics : metrics);
    }
    const int columns = book->columnCount();
    needed.assign(static_cast<std::size_t>(columns), 0);
    for (int column = 0; column < columns; ++column)
        needed[column] = metrics.horizontalAdvance(book->headerData(column, Qt::Horizontal).toString());
    for (const std::vector<int> &widths : lineWidths) {
        for (int column = 0; column < columns; ++column)
            needed[column] = std::max(needed[column], widths[static_cast<std::size_t>(column)]);
    }
    ShareWidth();
}

// A line that explains a failure has its words across the whole line and
// asks no width of the columns.
void BookTable::MeasureLine(int line, const QFontMetrics &metrics)
{
    std::vector<int> &widths = lineWidths[static_cast<std::size_t>(line)];
    std::fill(widths.begin(), widths.end(), 0);
    const bool explains = book->HasText(line) && book->ExplainsFailure(line);
    if (explains) {
        setSpan(line, 0, 1, book->columnCount());
        return;
    }
    if (columnSpan(line, 0) > 1)
        setSpan(line, 0, 1, 1);
    if (!book->HasText(line))
        return;
    for (int column = 0; column < book->columnCount(); ++column)
        widths[static_cast<std::size_t>(column)] =
            metrics.horizontalAdvance(book->data(book->index(line, column)).toString());
}

void BookTable::ShareWidth()
{
    const int columns = static_cast<int>(needed.size());
    int sum = 0;
    for (int &width : needed)
        sum += width + kCellPadding;
    const int spare = std::max(0, viewport()->width() - sum);
    for (int column = 0; column < columns; ++column) {
        // The pixels that do not divide evenly go to the first columns.
        const int share = spare / columns + (column < spare % columns ? 1 : 0);
        setColumnWidth(column, needed[column] + kCellPadding + share);
    }
}

// The viewport narrows when the table's scroll bar comes.
bool BookTable::viewportEvent(QEvent *event)
{
    const bool handled = QTableView::viewportEvent(event);
    if (event->type() == QEvent::Resize)
        ShareWidth();
    return handled;
}

CBookTableModel *BookTable::Book() const
{
    return book;
}

_text_table_t BookTable::Text() const
{
    _text_table_t text;
    text.header = HeaderCells();
    for (int line = 0; line < book->rowCount(); ++line)
        text.rows.push_back(LineCells(line));
    return text;
}

QStringList BookTable::HeaderCells() const
{
    QStringList cells;
    cells << QString();
    for (int column = 0; column < book->columnCount(); ++column)
        cells << book->headerData(column, Qt::Horizontal).toString();
    return cells;
}

QStringList BookTable::LineCells(int line) const
{
    QStringList cells;
    cells << book->headerData(line, Qt::Vertical).toString();
    for (int column = 0; column < book->columnCount(); ++column)
        cells << book->data(book->index(line, column), CBookTableModel::kFullTextRole).toString();
    return cells;
}

void BookTable::CopyText(std::function<void(const QString &)> done)
{
    copying = std::make_unique<Copying>();
    copying->done = std::move(done);
    CopySlice(++copyGeneration);
}

void BookTable::CopySlice(int generation)
{
    if (copying == nullptr || generation != copyGeneration)
        return;
    Copying &copy = *copying;
    if (copy.restart) {
        copy.text = _text_table_t();
        copy.text.header = HeaderCells();
        copy.nextLine = CBookTableModel::kTotalsLine + 1;
        copy.restart = false;
    }
    QElapsedTimer slice;
    slice.start();
    const int lines = book->rowCount();
    while (copy.nextLine < lines && !slice.hasExpired(kCopySliceMilliseconds))
        copy.text.rows.push_back(LineCells(copy.nextLine++));
    if (copy.nextLine < lines) {
        QTimer::singleShot(0, this, [this, generation] { CopySlice(generation); });
        return;
    }
    // The totals as they stand once every row's line is in.
    copy.text.rows.prepend(LineCells(CBookTableModel::kTotalsLine));
    const std::unique_ptr<Copying> finished = std::move(copying);
    finished->done(TabSeparatedText(finished->text));
}

QSize BookTable::sizeHint() const
{
    return QSize(QTableView::sizeHint().width(), HeightFor(kMostLines));
}

QSize BookTable::minimumSizeHint() const
{
    return QSize(QTableView::minimumSizeHint().width(), HeightFor(kMinimumLines));
}

int BookTable::HeightFor(int mostLines) const
{
    const int lines = verticalHeader()->defaultSectionSize() * std::min(book->rowCount(), mostLines);
    const int sideways = horizontalScrollBar()->maximum() > 0 ? horizontalScrollBar()->sizeHint().height() : 0;
    return horizontalHeader()->sizeHint().height() + lines + sideways + 2 * frameWidth();
}
