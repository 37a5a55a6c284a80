/*
 * Drives the main window through its own inputs and buttons via WindowDriver, checking that a
 * portfolio row copies the inputs, that rows can be removed in any order, and that editing a row
 * replots. Each removal writes two lines to stdout, the row count before and after, captured with
 * CapturedStdout. A removed row is hidden and loses its record at once, but its widget is
 * destroyed only after deferred deletions run. The tests therefore hold rows through QPointer and
 * call RunDeferredDeletions before checking that the widget is gone. Late signals to a removed
 * row, and removal requests that name no record of this window, must leave the trace, the rows and
 * the curves as they were.
 */
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QtTest>
#include <qwt_plot.h>
#include <qwt_plot_curve.h>

#include "plotcurves.h"
#include "portfolioelement.h"
#include "portfolioelementwidget.h"
#include "stdoutcapture.h"
#include "velmoraadmin.h"
#include "windowdriver.h"
#include <QLayout>

namespace {

// Rows come back in the driver's index order, 0 to RowCount() - 1, which AddRow and Strikes rely
// on.
QList<PortfolioElementWidget *> Rows(VelmoraAdmin &window)
{
    const WindowDriver driver(window);
    QList<PortfolioElementWidget *> rows;
    for (int i = 0; i < driver.RowCount(); ++i)
        rows.append(driver.Row(i));
    return rows;
}

// Adds a row through the window's inputs and its "AddToPortfolio" button,
// and waits for the plot.
PortfolioElementWidget *AddRow(VelmoraAdmin &window, double strike)
{
    const WindowDriver driver(window);
    driver.DoubleInput("strikeSpinBox")->setValue(strike);
    driver.Click("addToPortfolioButton");
    // The plot is awaited before returning, so a caller can read the curves at once; last()
    // assumes the new row is appended at the end.
    driver.WaitForPlot();
    return Rows(window).last();
}

QPushButton *RemoveButtonOf(PortfolioElementWidget *row)
{
    // The first push button among the row's children is taken to be its remove button.
    return row->findChild<QPushButton *>();
}

QVector<double> Strikes(VelmoraAdmin &window)
{
    QVector<double> strikes;
    for (PortfolioElementWidget *row : Rows(window))
        strikes.append(row->element->args.strike);
    return strikes;
}

void ExpectSamplesNear(const QVector<QPointF> &actual, const QVector<QPointF> &expected)
{
    QCOMPARE(actual.size(), expected.size());
    for (int i = 0; i < actual.size(); ++i) {
        QCOMPARE(actual[i].x(), expected[i].x());
        // x values must match exactly, since both windows sample one grid; y is allowed a relative
        // error, so an expected 1000 tolerates a difference of about 1.001e-6.
        QVERIFY2(qAbs(actual[i].y() - expected[i].y()) <= 1e-9 * (1.0 + qAbs(expected[i].y())),
                 qPrintable(QString("S %1: %2 vs %3").arg(actual[i].x()).arg(actual[i].y()).arg(expected[i].y())));
    }
}

// The removal tests index into these three strikes.
const double kStrikes[] = {100.0, 110.0, 120.0};

}  // namespace

class PortfolioWindowTest : public QObject {
    Q_OBJECT
private slots:
    void addedRowCopiesTheInputs();
    void removingRowsInAnyOrder_data();
    void removingRowsInAnyOrder();
    void aRemovedRowIgnoresLateSignals();
    void removalRequestsWithoutARecordChangeNothing();
    void editsInARowReplot();
};

void PortfolioWindowTest::addedRowCopiesTheInputs()
{
    VelmoraAdmin window;
    const WindowDriver driver(window);
    driver.Click("putButton");
    driver.Click("amerButton");
    driver.DoubleInput("timeSpinBox")->setValue(3.0);
    driver.DoubleInput("volSpinBox")->setValue(25.0);
    driver.IntInput("stepsSpinBox")->setValue(40);
    PortfolioElementWidget *row = AddRow(window, 95.0);

    QCOMPARE(driver.RowCount(), 1);
    QVERIFY(window.isAncestorOf(row));
    const _portfolio_element_t &element = *row->element;
    QCOMPARE(element.quantity, 1);
    QCOMPARE(element.args.callPut, 1);
    QCOMPARE(element.args.euroAmer, 1);
    QCOMPARE(element.args.strike, 95.0);
    // Time is entered in days and stored in years (3 becomes 3/365); volatility is entered in
    // percent (25 becomes 0.25).
    QCOMPARE(element.args.time, 3 / 365.0);
    QCOMPARE(element.args.vol, 0.25);
    QCOMPARE(element.args.rate, 0.025);
    QCOMPARE(element.args.divRate, 0.01);
    QCOMPARE(element.args.steps, 40);
    QCOMPARE(element.args.tolerance, 0.001);
    const QList<QLabel *> labels = row->findChildren<QLabel *>();
    // The labels are read by position: the first shows the kind (P for put), the second the style
    // (A for American).
    QCOMPARE(labels.at(0)->text(), QString("P"));
    QCOMPARE(labels.at(1)->text(), QString("A"));
    QCOMPARE(static_cast<QDoubleSpinBox *>(driver.RowControl(0, WindowDriver::kTimeColumn))->value(), 3.0);
    QCOMPARE(static_cast<QSpinBox *>(driver.RowControl(0, WindowDriver::kQuantityColumn))->value(), 1);
}

void PortfolioWindowTest::removingRowsInAnyOrder_data()
{
    // Each entry is an index into kStrikes, so every row sets the order in which the three rows
    // are removed.
    QTest::addColumn<QVector<int> >("order");  // indexes into kStrikes, in removal order
    QTest::newRow("first to last") << QVector<int>{0, 1, 2};
    QTest::newRow("last to first") << QVector<int>{2, 1, 0};
    QTest::newRow("middle first") << QVector<int>{1, 0, 2};
    QTest::newRow("middle, last, first") << QVector<int>{1, 2, 0};
}

// Each removal takes the row out of the layout at once, drops its record
// from the totals, writes the trace and replots without it; the widget
// itself goes when control returns to the event loop.
void PortfolioWindowTest::removingRowsInAnyOrder()
{
    QFETCH(QVector<int>, order);
    VelmoraAdmin window;
    const WindowDriver driver(window);
    // A QPointer turns null once its widget is destroyed, which is how the check after
    // RunDeferredDeletions sees the deletion.
    QMap<int, QPointer<PortfolioElementWidget> > rows;
    for (int i = 0; i < 3; ++i)
        rows[i] = AddRow(window, kStrikes[i]);

    QVector<int> remaining = {0, 1, 2};
    for (int index : order) {
        const int before = remaining.size();
        remaining.removeOne(index);
        PortfolioElementWidget *row = rows[index];
        const std::string trace = CapturedStdout([&] { QTest::mouseClick(RemoveButtonOf(row), Qt::LeftButton); });
        // With three rows, the first removal is expected to print "3\n2\n".
        QCOMPARE(QString::fromStdString(trace), QString("%1\n%2\n").arg(before).arg(before - 1));
        QCOMPARE(driver.RowCount(), remaining.size());
        // The row is hidden and its record pointer cleared before the widget itself is deleted.
        QVERIFY(row->isHidden());
        QVERIFY(!row->element);

        QVector<double> expectedStrikes;
        // The reference window is built from scratch with only the kept strikes, in their original
        // order, so its curves are what the removal should leave.
        VelmoraAdmin reference;
        for (int kept : remaining) {
            expectedStrikes.append(kStrikes[kept]);
            AddRow(reference, kStrikes[kept]);
        }
        QCOMPARE(Strikes(window), expectedStrikes);
        QVERIFY(driver.WaitForPlot());
        // The curve keeps its 100 grid samples even once no rows remain.
        QCOMPARE(CurveIn(window, 0)->dataSize(), size_t(100));
        // With no rows left there is no reference to compare against; the flat curves are checked
        // after the loop instead.
        if (!remaining.isEmpty()) {
            ExpectSamplesNear(SamplesIn(window, 0), SamplesIn(reference, 0));
            ExpectSamplesNear(SamplesIn(window, 1), SamplesIn(reference, 1));
        }

        WindowDriver::RunDeferredDeletions();
        QVERIFY(rows[index].isNull());
    }
    // With no rows left both curves lie flat at 0 over the whole grid.
    for (int curve = 0; curve < 2; ++curve) {
        const QVector<QPointF> samples = SamplesIn(window, curve);
        QCOMPARE(samples.size(), 100);
        QVERIFY(qAbs(samples.first().x() - 100 / 1.2) < 1e-12);
        // The last grid price is 100/1.2 + 99 × (120 − 100/1.2)/100 = 83.333… + 36.3 = 119.6333….
        QVERIFY(qAbs(samples.last().x() - 119.63333333333334) < 1e-12);
        for (const QPointF &point : samples)
            QCOMPARE(point.y(), 0.0);
    }
}

// Signals that reach a row after its removal, before the toolkit destroys
// it, touch no record and remove nothing twice.
void PortfolioWindowTest::aRemovedRowIgnoresLateSignals()
{
    VelmoraAdmin window;
    const WindowDriver driver(window);
    AddRow(window, kStrikes[0]);
    PortfolioElementWidget *row = AddRow(window, kStrikes[1]);
    AddRow(window, kStrikes[2]);
    const std::string removalTrace =
        CapturedStdout([&] { QTest::mouseClick(RemoveButtonOf(row), Qt::LeftButton); });
    QCOMPARE(QString::fromStdString(removalTrace), QString("3\n2\n"));
    QVERIFY(driver.WaitForPlot());
    const QVector<QPointF> curveAfterRemoval = SamplesIn(window, 0);

    // RePlotSignal is spied on only after the removal, so any count above zero comes from a late
    // signal.
    QSignalSpy replots(row, SIGNAL(RePlotSignal()));
    const std::string trace = CapturedStdout([&] {
        // Late input reaches the row by four paths: a spin box step, a direct slot call, a click
        // on its remove button, and invoking the window's removal slot by name.
        row->findChild<QDoubleSpinBox *>()->stepUp();
        row->RemoveButtonClicked();
        QTest::mouseClick(RemoveButtonOf(row), Qt::LeftButton);
        QMetaObject::invokeMethod(&window, "RemoveFromPortfolio", Q_ARG(PortfolioElementWidget *, row));
    });
    QCOMPARE(QString::fromStdString(trace), QString());
    QCOMPARE(replots.count(), 0);
    QCOMPARE(driver.RowCount(), 2);
    QCOMPARE(Strikes(window), (QVector<double>{kStrikes[0], kStrikes[2]}));
    QVERIFY(driver.WaitForPlot());
    ExpectSamplesNear(SamplesIn(window, 0), curveAfterRemoval);
    WindowDriver::RunDeferredDeletions();
}

void PortfolioWindowTest::removalRequestsWithoutARecordChangeNothing()
{
    VelmoraAdmin window;
    const WindowDriver driver(window);
    AddRow(window, kStrikes[0]);
    // The detached row is built over a stray record whose pointer is then cleared, giving a row
    // with no record at all.
    _portfolio_element_t stray(_argument_t{});
    PortfolioElementWidget detached(&stray);
    detached.element = nullptr;
    // A row over a record of no portfolio of this window's: freeing that
    // record would pull it from under its owner.
    _portfolio_element_t foreign(_argument_t{});
    foreign.SetStrike(kStrikes[2]);
    PortfolioElementWidget foreignRow(&foreign);

    // invokeMethod reports whether the slot was found and called. Checking it ensures the empty
    // trace does not come from calls that never happened.
    bool invoked[3] = {false, false, false};
    const std::string trace = CapturedStdout([&] {
        invoked[0] = QMetaObject::invokeMethod(&window, "RemoveFromPortfolio",
                                               Q_ARG(PortfolioElementWidget *, nullptr));
        invoked[1] = QMetaObject::invokeMethod(&window, "RemoveFromPortfolio",
                                               Q_ARG(PortfolioElementWidget *, &detached));
        invoked[2] = QMetaObject::invokeMethod(&window, "RemoveFromPortfolio",
                                               Q_ARG(PortfolioElementWidget *, &foreignRow));
    });
    QVERIFY(invoked[0] && invoked[1] && invoked[2]);
    QCOMPARE(QString::fromStdString(trace), QString());
    QCOMPARE(driver.RowCount(), 1);
    // The foreign row must keep its record, and the record's strike must be unchanged.
    QCOMPARE(foreignRow.element, &foreign);
    QCOMPARE(foreign.args.strike, kStrikes[2]);
}

void PortfolioWindowTest::editsInARowReplot()
{
    VelmoraAdmin window;
    PortfolioElementWidget *row = AddRow(window, kStrikes[1]);
    const QVector<QPointF> single = SamplesIn(window, 0);
    // The quantity spin box is taken from the row's layout at the quantity column.
    QSpinBox *quantity = static_cast<QSpinBox *>(row->layout()->itemAt(WindowDriver::kQuantityColumn)->widget());
    quantity->setValue(-2);
    QVERIFY(WindowDriver::WaitForPlot(window));
    // The test expects curve 0 to scale with quantity, so a value y at quantity 1 becomes −2y at
    // quantity −2.
    QVector<QPointF> doubledShort = single;
    for (QPointF &point : doubledShort)
        point.setY(-2 * point.y());
    ExpectSamplesNear(SamplesIn(window, 0), doubledShort);
}

QTEST_MAIN(PortfolioWindowTest)
#include "portfoliowindow_test.moc"
