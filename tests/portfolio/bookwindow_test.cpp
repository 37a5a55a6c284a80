// A book of thousands of rows in the real window: the rows' view makes
// widgets for the rows on screen only and shows each row as its record
// holds it wherever the view is scrolled; edits reach the model through the
// rows' own spin boxes and through the model's setData alike, and every view
// follows; after many edits the book's totals and the plotted series equal
// pricing the same rows afresh.
#include <algorithm>
#include <QAbstractItemModel>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QSignalSpy>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <cstring>
#include <memory>
#include <random>

#include "booktable.h"
#include "portfolioelement.h"
#include "portfolioelementwidget.h"
#include "portfoliomodel.h"
#include "portfoliorowsview.h"
#include "rowpricing.h"
#include "stdoutcapture.h"
#include "tabletext.h"
#include "testoptions.h"
#include "velmoraadmin.h"
#include "windowdriver.h"
#include <QLayout>

namespace {

constexpr int kRows = 3000;

// Around 100, as the window's grid is at first; every tenth row American on
// a short tree, so that the book is priced within a second or two.
std::vector<std::pair<_argument_t, int> > Book(int rows)
{
    std::vector<std::pair<_argument_t, int> > book;
    for (int r = 0; r < rows; ++r) {
        const int euroAmer = r % 10 == 0 ? kAmerican : kEuropean;
        _argument_t args = MakeOption(r % 3 == 0 ? kPut : kCall, euroAmer, 100.0, 80.0 + (r % 41), (20 + r % 200) / 365.0,
                                      0.02, 0.01, 0.15 + (r % 7) * 0.05, 25);
        args.tolerance = 0.001;
        book.emplace_back(args, r % 9 - 4);
    }
    return book;
}

bool SameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The strike and the quantity a row widget shows.
double ShownStrike(PortfolioElementWidget *row)
{
    return row->findChildren<QDoubleSpinBox *>().at(0)->value();
}

QSpinBox *QuantityBox(PortfolioElementWidget *row)
{
    return static_cast<QSpinBox *>(row->layout()->itemAt(WindowDriver::kQuantityColumn)->widget());
}

}  // namespace

class BookWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void aFileOfRowsIsOneInsertionAndAScreenfulOfWidgets();
    void aMessageLeavesTheRowsAScreenful();
    void insertedRowsComeIntoViewFromTheFirst();
    void everyRowShowsItsRecordWhereverTheViewIsScrolled_data();
    void everyRowShowsItsRecordWhereverTheViewIsScrolled();
    void tabGoesDownTheRowsAsTheyStand();
    void editsThroughTheViewAndTheModelReachEveryView();
    void totalsAfterManyEditsEqualAFreshSum();
    void copyingTheBookGoesASliceAtATimeAndStartsAgainWhenRowsChange();

private:
    CPortfolioModel &Model() const { return window->Document().Model(); }
    PortfolioRowsView *RowsView() const { return driver->Named<PortfolioRowsView>("portfolioRowsScrollArea"); }
    int Column(OptionField field) const { return CPortfolioModel::ColumnOf(field); }

    VelmoraAdmin *window = nullptr;
    std::unique_ptr<WindowDriver> driver;
    int tallestRowsArea = 0;
};

void BookWindowTest::init()
{
    window = new VelmoraAdmin;
    window->resize(1280, 720);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    driver = std::make_unique<WindowDriver>(*window);
    Model().AppendRows(Book(kRows));
    // The window may then be fitted to a smaller screen; the rows' view
    // keeps the widgets of its tallest screenful for reuse.
    tallestRowsArea = RowsView()->viewport()->height();
    window->ReplotCalculatedGreeks();
    QVERIFY(driver->WaitForPlot());
}

void BookWindowTest::cleanup()
{
    driver.reset();
    delete window;
    window = nullptr;
}

void BookWindowTest::aFileOfRowsIsOneInsertionAndAScreenfulOfWidgets()
{
    QSignalSpy inserted(&Model(), &QAbstractItemModel::rowsInserted);
    Model().AppendRows(Book(kRows));
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(driver->RowCount(), 2 * kRows);
    QCOMPARE(window->findChild<BookTable *>()->Book()->rowCount(), 2 * kRows + 1);
    const int onScreen = std::max(tallestRowsArea, RowsView()->viewport()->height()) / RowsView()->RowHeight() + 3;
    QVERIFY2(driver->LiveRowWidgets() <= onScreen, qPrintable(QString::number(driver->LiveRowWidgets())));
    QVERIFY(driver->LiveRowWidgets() > 0);
}

// A wrapped line of text under the plot (a file's notice) leaves the rows'
// view as tall as the window, not as tall as every row, and the widgets a
// screenful.
void BookWindowTest::aMessageLeavesTheRowsAScreenful()
{
    emit window->Document().Notice(QStringLiteral("Read to the decimals the rows show: row 1 entryPrice."));
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
    QVERIFY(driver->Named<QLabel>("messageBar")->isVisible());
    QVERIFY2(RowsView()->height() <= window->height(), qPrintable(QString::number(RowsView()->height())));
    const int onScreen = std::max(tallestRowsArea, RowsView()->viewport()->height()) / RowsView()->RowHeight() + 3;
    QVERIFY2(driver->LiveRowWidgets() <= onScreen, qPrintable(QString::number(driver->LiveRowWidgets())));
}

// Rows inserted at once come into view from the first of them: a book
// opened shows its first rows, as the book's table beside it does, and a
// strategy's legs added at the end show all together; a row added alone
// shows itself.
void BookWindowTest::insertedRowsComeIntoViewFromTheFirst()
{
    QScrollBar *bar = RowsView()->verticalScrollBar();
    const auto wholeOnScreen = [&](int row) {
        const int top = row * RowsView()->RowHeight();
        return top >= bar->value() && top + RowsView()->RowHeight() <= bar->value() + RowsView()->viewport()->height();
    };
    QCoreApplication::processEvents();
    QCOMPARE(bar->value(), 0);
    Model().AppendRows(Book(4));
    QCoreApplication::processEvents();
    for (int row = kRows; row < kRows + 4; ++row)
        QVERIFY2(wholeOnScreen(row), qPrintable(QString::number(row)));
    bar->setValue(0);
    Model().AppendRow(Book(1).front().first, 1);
    QCoreApplication::processEvents();
    QVERIFY(wholeOnScreen(kRows + 4));
}

void BookWindowTest::everyRowShowsItsRecordWhereverTheViewIsScrolled_data()
{
    QTest::addColumn<QVector<int> >("rows");  // visited in this order
    QTest::newRow("down the book") << QVector<int>{0, 1, 17, 400, 1999, 2998, kRows - 1};
    QTest::newRow("up the book") << QVector<int>{kRows - 1, 2500, 1200, 3, 0};
    QTest::newRow("back and forth") << QVector<int>{10, kRows - 2, 11, kRows - 3, 12};
}

void BookWindowTest::everyRowShowsItsRecordWhereverTheViewIsScrolled()
{
    QFETCH(QVector<int>, rows);
    for (int row : rows) {
        PortfolioElementWidget *widget = driver->Row(row);
        QVERIFY2(widget != nullptr, qPrintable(QString("row %1").arg(row)));
        const _portfolio_element_t *element = Model().Element(Model().IdAt(row));
        QCOMPARE(widget->element, element);
        QVERIFY(widget->isVisible());
        QCOMPARE(ShownStrike(widget), element->args.strike);
        QCOMPARE(QuantityBox(widget)->value(), element->quantity);
        QCOMPARE(widget->findChild<QLabel *>()->text(), QString(element->args.callPut == kPut ? "P" : "C"));
    }
}

// However often the view has scrolled and its widgets changed rows, Tab
// goes from a row's last control to the strike of the row below it.
void BookWindowTest::tabGoesDownTheRowsAsTheyStand()
{
    for (int row : {kRows - 1, 700, 20, 2100})
        driver->Row(row);
    QApplication::setActiveWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
    for (int row : {2100, 2101, 40, 41}) {
        PortfolioElementWidget *above = driver->Row(row);
        PortfolioElementWidget *below = driver->Row(row + 1);
        QVERIFY(above->isVisible() && below->isVisible());
        auto *remove = qobject_cast<QWidget *>(driver->RowControl(row, WindowDriver::kRemoveColumn));
        remove->setFocus(Qt::TabFocusReason);
        QTest::keyClick(remove, Qt::Key_Tab);
        QWidget *strike = driver->RowControl(row + 1, WindowDriver::kStrikeColumn);
        QVERIFY2(QApplication::focusWidget() == strike || strike->isAncestorOf(QApplication::focusWidget()),
                 qPrintable(QString("from row %1 to %2").arg(row).arg(QApplication::focusWidget()
                                                                          ? QApplication::focusWidget()->metaObject()->className()
                                                                          : "nothing")));
    }
}

// A row's spin box writes the model, which every view hears of; the model's
// setData shows in the row widget on screen, and in a row scrolled to later.
void BookWindowTest::editsThroughTheViewAndTheModelReachEveryView()
{
    const int row = 1234;
    PortfolioElementWidget *widget = driver->Row(row);
    QSignalSpy changed(&Model(), &QAbstractItemModel::dataChanged);
    QSignalSpy replots(widget, &PortfolioElementWidget::RePlotSignal);
    QuantityBox(widget)->setValue(7);
    QCOMPARE(Model().data(Model().index(row, Column(OptionField::Quantity))).toInt(), 7);
    QCOMPARE(Model().Element(Model().IdAt(row))->quantity, 7);
    QCOMPARE(replots.count(), 1);
    QVERIFY(!changed.isEmpty());

    QVERIFY(Model().setData(Model().index(row, Column(OptionField::Strike)), 123.5));
    QCOMPARE(ShownStrike(widget), 123.5);
    QCOMPARE(replots.count(), 1);  // the model's own edit is not the row's

    const int farRow = kRows - 5;
    QVERIFY(Model().setData(Model().index(farRow, Column(OptionField::Quantity)), -9));
    QVERIFY(Model().setData(Model().index(farRow, Column(OptionField::Strike)), 77.0));
    QCOMPARE(QuantityBox(driver->Row(farRow))->value(), -9);
    QCOMPARE(ShownStrike(driver->Row(farRow)), 77.0);

    // The book's line greys, and shows the new value once the row is priced
    // again.
    const CBookTableModel *book = window->findChild<BookTable *>()->Book();
    const QModelIndex line = book->index(CBookTableModel::LineOf(farRow), 0);
    const QString before = book->data(line).toString();
    QVERIFY(book->data(line, Qt::ForegroundRole).isValid());
    window->ReplotCalculatedGreeks();
    QVERIFY(driver->WaitForPlot());
    QVERIFY(!book->data(line, Qt::ForegroundRole).isValid());
    QVERIFY(book->data(line).toString() != before);
}

// Edits of every kind, through the rows' spin boxes and through setData, on
// rows all over the book, with a removal by "X" among them: the totals, the
// book's totals line and the plotted series are those of the same rows
// priced afresh, bit for bit.
void BookWindowTest::totalsAfterManyEditsEqualAFreshSum()
{
    std::mt19937 rng(25);
    std::uniform_int_distribution<int> anyRow(0, kRows - 2);
    for (int edit = 0; edit < 60; ++edit) {
        const int row = anyRow(rng);
        switch (edit % 4) {
        case 0:
            QTest::keyClick(QuantityBox(driver->Row(row)), Qt::Key_Up);
            break;
        case 1:
            driver->Row(row)->findChildren<QDoubleSpinBox *>().at(0)->stepDown();
            break;
        case 2:
            QVERIFY(Model().setData(Model().index(row, Column(OptionField::Vol)), 10.0 + edit));
            break;
        default:
            QVERIFY(Model().setData(Model().index(row, Column(OptionField::Quantity)), edit % 11 - 5));
            break;
        }
        if (edit % 15 == 14) {
            const std::string trace = CapturedStdout([&] { driver->RemoveRow(row); });
            QCOMPARE(QString::fromStdString(trace), QString("%1\n%2\n").arg(Model().rowCount() + 1).arg(Model().rowCount()));
        }
    }
    window->ReplotCalculatedGreeks();
    QVERIFY(driver->WaitForPlot());

    CPortfolioModel fresh;
    fresh.SetPriceRange(Model().ReferencePrice(), Model().PriceSpan());
    std::vector<std::pair<_argument_t, int> > rows;
    for (int row = 0; row < Model().rowCount(); ++row) {
        const _portfolio_element_t &element = *Model().Element(Model().IdAt(row));
        rows.emplace_back(element.args, element.quantity);
    }
    fresh.AppendRows(rows);
    fresh.ApplyResults(PriceSnapshot(fresh.Snapshot(), 2));
    const CPortfolioModel::Series &freshSeries = fresh.UpdateSeries();

    const CPortfolioModel::ReferenceTotal shown = Model().TotalAtReference();
    const CPortfolioModel::ReferenceTotal expected = fresh.TotalAtReference();
    QVERIFY(shown.priced && shown.current);
    for (int column = 0; column < CPortfolioModel::kResultColumnCount; ++column) {
        const auto field = CPortfolioModel::ResultField(CPortfolioModel::FirstResultColumn() + column);
        QVERIFY2(SameBits(shown.total.*field, expected.total.*field), qPrintable(QString("column %1").arg(column)));
    }
    const CBookTableModel freshBook(fresh);
    const CBookTableModel *book = window->findChild<BookTable *>()->Book();
    for (int column = 0; column < CPortfolioModel::kResultColumnCount; ++column) {
        QCOMPARE(book->data(book->index(CBookTableModel::kTotalsLine, column)).toString(),
                 freshBook.data(freshBook.index(CBookTableModel::kTotalsLine, column)).toString());
    }
    const CPortfolioModel::Series &series = Model().LastSeries();
    QCOMPARE(series.size(), freshSeries.size());
    for (std::size_t i = 0; i < series.size(); ++i) {
        QVERIFY(SameBits(series[i].first, freshSeries[i].first));
        QVERIFY2(SameBits(series[i].second.price, freshSeries[i].second.price), qPrintable(QString::number(i)));
        QVERIFY(SameBits(series[i].second.delta, freshSeries[i].second.delta));
    }
}

// A book of thousands of lines is copied between turns of the event loop,
// not in one stretch; a row taken out meanwhile starts the copy again, so
// the text is the book as it then stands, the totals included.
void BookWindowTest::copyingTheBookGoesASliceAtATimeAndStartsAgainWhenRowsChange()
{
    auto *book = window->findChild<BookTable *>();
    QString copied;
    bool done = false;
    book->CopyText([&](const QString &text) {
        copied = text;
        done = true;
    });
    QVERIFY(!done);
    CapturedStdout([&] { Model().TakeRow(Model().IdAt(5)); });
    QTRY_VERIFY(done);
    QCOMPARE(copied, TabSeparatedText(book->Text()));
    QCOMPARE(copied.count('\n'), 2 + kRows - 1);  // the header, the totals and the rows left, each a line
    QVERIFY(copied.section('\n', 1, 1).startsWith("Total\t"));

    // A second copy replaces one under way, which then never ends.
    int firstCopies = 0;
    book->CopyText([&](const QString &) { ++firstCopies; });
    done = false;
    book->CopyText([&](const QString &text) {
        copied = text;
        done = true;
    });
    QTRY_VERIFY(done);
    QTest::qWait(20);
    QCOMPARE(firstCopies, 0);
    QCOMPARE(copied, TabSeparatedText(book->Text()));
}

QTEST_MAIN(BookWindowTest)

#include "bookwindow_test.moc"
