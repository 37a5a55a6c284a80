#ifndef VELMORA_APP_BOOKTABLE_H
#define VELMORA_APP_BOOKTABLE_H

#include <QAbstractTableModel>
#include <QFontMetrics>
#include <QTableView>
#include <functional>
#include <memory>
#include <vector>

#include "tabletext.h"

class CPortfolioModel;

// The book at the reference price as numbers: a first line with the
// portfolio's totals, where a long book that scrolls keeps them in view, and
// a line for each portfolio row, in the rows' order, with its value and its
// five Greeks times its quantity, in the calculator's units and decimals.
// The portfolio model's result columns are its source. Numbers priced for
// other inputs or around another price are grey until their row is priced
// again; a row that cannot be priced at the reference says why in its line,
// and the totals then say which row is missing.
class CBookTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit CBookTableModel(CPortfolioModel &source, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // A cell's figure with its estimated error beside it (" ± 0.0056")
    // where it has one; the display shows the figure alone, the tooltip
    // the estimate.
    static constexpr int kFullTextRole = Qt::UserRole + 20;
    // The line of the totals, before the rows'.
    static constexpr int kTotalsLine = 0;
    // After the value and the Greeks: what the line cost, and its value
    // less that.
    static constexpr int kCostColumn = 6;
    static constexpr int kPnlColumn = 7;
    static constexpr int kColumnCount = 8;
    // The line of the portfolio's row `row`.
    static int LineOf(int row) { return row + 1; }
    // Whether the line's first cell holds why it has no numbers.
    bool ExplainsFailure(int row) const;
    // Whether the line shows anything yet: a row priced once, or the totals.
    bool HasText(int line) const;

private:
    void ConnectSource();
    // An empty list of roles: anything in the lines may have changed.
    void LinesChanged(int first, int last, const QVector<int> &roles = {});
    QString ToolTip(const QModelIndex &index) const;
    // The number of the Cost or P&L column on a line, with the P&L's error
    // estimate; invalid where there is none.
    QVariant CostOrPnl(int line, int column, QVariant *error) const;

    CPortfolioModel &source;
};

// A read-only table over the book; a line that explains a failure has its
// words across the whole line, and no number is cut short.
class BookTable : public QTableView {
    Q_OBJECT
public:
    explicit BookTable(CPortfolioModel &source, QWidget *parent = nullptr);

    CBookTableModel *Book() const;
    // The book as it shows: the header, the totals and every row's line,
    // for the clipboard (Ctrl+C on the table).
    _text_table_t Text() const;
    // The same as tab-separated text, taken a slice of lines at a time, each
    // slice a few milliseconds of the window's thread between turns of its
    // event loop, so that a book of thousands of lines never holds the
    // window; `done` gets the text. Rows added, removed or edited meanwhile
    // start the copy again; results that come in as it goes are copied as
    // they stand when their line is read, the totals' line last. A new copy
    // replaces one under way.
    void CopyText(std::function<void(const QString &)> done);
    // Tall enough for the header and every line of a book of some size;
    // where the window is too low for that, the table and the plot above it
    // give up height alike, and the table scrolls.
    QSize sizeHint() const override;
    // The header, the totals and the first few rows.
    QSize minimumSizeHint() const override;

protected:
    bool viewportEvent(QEvent *event) override;

private:
    // Measures the lines from `first` to `last` again (their numbers, or
    // their words across the line) and sets the columns' widths.
    void Refit(int first, int last);
    // In the line's font: bold for the totals.
    void MeasureLine(int line, const QFontMetrics &metrics);
    void ShareWidth();
    // The header and up to `mostLines` lines, with the sideways scroll bar
    // where the table has one.
    int HeightFor(int mostLines) const;

    // The header's cells and a line's as Text() gives them: a caption (the
    // header's empty), then the columns.
    QStringList HeaderCells() const;
    QStringList LineCells(int line) const;
    // One slice of the copy `generation`, and the next queued behind it;
    // nothing once another copy replaced it.
    void CopySlice(int generation);

    CBookTableModel *book;
    // The copy under way: its lines so far (the totals' line comes last),
    // the next line to read, and whether the book's rows changed meanwhile.
    struct Copying {
        std::function<void(const QString &)> done;
        _text_table_t text;
        int nextLine = 0;
        bool restart = true;
    };
    std::unique_ptr<Copying> copying;
    int copyGeneration = 0;
    // The width each column's widest text takes, and the width of every
    // line's text in each column, kept so that a change measures only the
    // lines it changed.
    std::vector<int> needed;
    std::vector<std::vector<int> > lineWidths;
};

#endif
