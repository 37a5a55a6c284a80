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

#include "portfolioelement.h"
#include "portfolioelementwidget.h"
#include "stdoutcapture.h"
#include "velmoraadmin.h"

namespace {

template <typename Widget>
Widget *Find(QObject &window, const char *name)
{
    Widget *widget = window.findChild<Widget *>(name);
    if (!widget)
        qFatal("no child named %s", name);
    return widget;
}

QVBoxLayout *RowsLayout(VelmoraAdmin &window)
{
    return Find<QVBoxLayout>(window, "portfolioRowsLayout");
}

QList<PortfolioElementWidget *> Rows(VelmoraAdmin &window)
{
    QList<PortfolioElementWidget *> rows;
    QVBoxLayout *layout = RowsLayout(window);
    for (int i = 0; i < layout->count(); ++i)
        rows.append(qobject_cast<PortfolioElementWidget *>(layout->itemAt(i)->widget()));
    return rows;
}

// Adds a row through the window's inputs and its "AddToPortfolio" button.
PortfolioElementWidget *AddRow(VelmoraAdmin &window, double strike)
{
    Find<QDoubleSpinBox>(window, "strikeSpinBox")->setValue(strike);
    QTest::mouseClick(Find<QPushButton>(window, "addToPortfolioButton"), Qt::LeftButton);
    return Rows(window).last();
}

QPushButton *RemoveButtonOf(PortfolioElementWidget *row)
{
    return row->findChild<QPushButton *>();
}

QVector<double> Strikes(VelmoraAdmin &window)
{
    QVector<double> strikes;
    for (PortfolioElementWidget *row : Rows(window))
        strikes.append(row->element->args.strike);
    return strikes;
}

QwtPlotCurve *Curve(VelmoraAdmin &window, int index)
{
    const QwtPlotItemList curves = window.findChild<QwtPlot *>()->itemList(QwtPlotItem::Rtti_PlotCurve);
    return static_cast<QwtPlotCurve *>(curves.at(index));
}

QVector<QPointF> Samples(VelmoraAdmin &window, int index)
{
    const QwtPlotCurve *curve = Curve(window, index);
    QVector<QPointF> samples;
    for (size_t i = 0; i < curve->dataSize(); ++i)
        samples.append(curve->sample(static_cast<int>(i)));
    return samples;
}

void ExpectSamplesNear(const QVector<QPointF> &actual, const QVector<QPointF> &expected)
{
    QCOMPARE(actual.size(), expected.size());
    for (int i = 0; i < actual.size(); ++i) {
        QCOMPARE(actual[i].x(), expected[i].x());
        QVERIFY2(qAbs(actual[i].y() - expected[i].y()) <= 1e-9 * (1.0 + qAbs(expected[i].y())),
                 qPrintable(QString("S %1: %2 vs %3").arg(actual[i].x()).arg(actual[i].y()).arg(expected[i].y())));
    }
}

void DestroyDeferred()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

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
    QTest::mouseClick(Find<QPushButton>(window, "putButton"), Qt::LeftButton);
    QTest::mouseClick(Find<QPushButton>(window, "amerButton"), Qt::LeftButton);
    Find<QDoubleSpinBox>(window, "timeSpinBox")->setValue(3.0);
    Find<QDoubleSpinBox>(window, "volSpinBox")->setValue(25.0);
    Find<QSpinBox>(window, "stepsSpinBox")->setValue(40);
    PortfolioElementWidget *row = AddRow(window, 95.0);

    QCOMPARE(RowsLayout(window)->count(), 1);
    QCOMPARE(row->parentWidget(), &window);
    const _portfolio_element_t &element = *row->element;
    QCOMPARE(element.quantity, 1);
    QCOMPARE(element.args.callPut, 1);
    QCOMPARE(element.args.euroAmer, 1);
    QCOMPARE(element.args.strike, 95.0);
    QCOMPARE(element.args.time, 3 / 365.0);
    QCOMPARE(element.args.vol, 0.25);
    QCOMPARE(element.args.rate, 0.025);
    QCOMPARE(element.args.divRate, 0.01);
    QCOMPARE(element.args.steps, 40);
    QCOMPARE(element.args.tolerance, 0.001);
    const QList<QLabel *> labels = row->findChildren<QLabel *>();
    QCOMPARE(labels.at(0)->text(), QString("P"));
    QCOMPARE(labels.at(1)->text(), QString("A"));
    const QList<QSpinBox *> intBoxes = row->findChildren<QSpinBox *>();
    QCOMPARE(intBoxes.at(0)->value(), 3);
    QCOMPARE(intBoxes.at(1)->value(), 1);
}

void PortfolioWindowTest::removingRowsInAnyOrder_data()
{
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
    QMap<int, QPointer<PortfolioElementWidget> > rows;
    for (int i = 0; i < 3; ++i)
        rows[i] = AddRow(window, kStrikes[i]);

    QVector<int> remaining = {0, 1, 2};
    for (int index : order) {
        const int before = remaining.size();
        remaining.removeOne(index);
        PortfolioElementWidget *row = rows[index];
        std::string trace;
        {
            StdoutCapture capture;
            QTest::mouseClick(RemoveButtonOf(row), Qt::LeftButton);
            trace = capture.Text();
        }
        QCOMPARE(QString::fromStdString(trace), QString("%1\n%2\n").arg(before).arg(before - 1));
        QCOMPARE(RowsLayout(window)->count(), remaining.size());
        QVERIFY(row->isHidden());
        QVERIFY(!row->element);

        QVector<double> expectedStrikes;
        VelmoraAdmin reference;
        for (int kept : remaining) {
            expectedStrikes.append(kStrikes[kept]);
            AddRow(reference, kStrikes[kept]);
        }
        QCOMPARE(Strikes(window), expectedStrikes);
        QCOMPARE(Curve(window, 0)->dataSize(), size_t(100));
        if (!remaining.isEmpty()) {
            ExpectSamplesNear(Samples(window, 0), Samples(reference, 0));
            ExpectSamplesNear(Samples(window, 1), Samples(reference, 1));
        }

        DestroyDeferred();
        QVERIFY(rows[index].isNull());
    }
    // With no rows left both curves lie flat at 0 over the whole grid.
    for (int curve = 0; curve < 2; ++curve) {
        const QVector<QPointF> samples = Samples(window, curve);
        QCOMPARE(samples.size(), 100);
        QVERIFY(qAbs(samples.first().x() - 100 / 1.2) < 1e-12);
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
    AddRow(window, kStrikes[0]);
    PortfolioElementWidget *row = AddRow(window, kStrikes[1]);
    AddRow(window, kStrikes[2]);
    std::string removalTrace;
    {
        StdoutCapture capture;
        QTest::mouseClick(RemoveButtonOf(row), Qt::LeftButton);
        removalTrace = capture.Text();
    }
    QCOMPARE(QString::fromStdString(removalTrace), QString("3\n2\n"));
    const QVector<QPointF> curveAfterRemoval = Samples(window, 0);

    QSignalSpy replots(row, SIGNAL(RePlotSignal()));
    std::string trace;
    {
        // Nothing in here may fail a check: the test log goes to standard output too.
        StdoutCapture capture;
        row->findChild<QDoubleSpinBox *>()->stepUp();
        row->RemoveButtonClicked();
        QTest::mouseClick(RemoveButtonOf(row), Qt::LeftButton);
        QMetaObject::invokeMethod(&window, "RemoveFromPortfolio", Q_ARG(PortfolioElementWidget *, row));
        trace = capture.Text();
    }
    QCOMPARE(QString::fromStdString(trace), QString());
    QCOMPARE(replots.count(), 0);
    QCOMPARE(RowsLayout(window)->count(), 2);
    QCOMPARE(Strikes(window), (QVector<double>{kStrikes[0], kStrikes[2]}));
    ExpectSamplesNear(Samples(window, 0), curveAfterRemoval);
    DestroyDeferred();
}

void PortfolioWindowTest::removalRequestsWithoutARecordChangeNothing()
{
    VelmoraAdmin window;
    AddRow(window, kStrikes[0]);
    _portfolio_element_t stray(_argument_t{});
    PortfolioElementWidget detached(&stray);
    detached.element = nullptr;

    bool invoked[2] = {false, false};
    std::string trace;
    {
        StdoutCapture capture;
        invoked[0] = QMetaObject::invokeMethod(&window, "RemoveFromPortfolio",
                                               Q_ARG(PortfolioElementWidget *, nullptr));
        invoked[1] = QMetaObject::invokeMethod(&window, "RemoveFromPortfolio",
                                               Q_ARG(PortfolioElementWidget *, &detached));
        trace = capture.Text();
    }
    QVERIFY(invoked[0] && invoked[1]);
    QCOMPARE(QString::fromStdString(trace), QString());
    QCOMPARE(RowsLayout(window)->count(), 1);
}

void PortfolioWindowTest::editsInARowReplot()
{
    VelmoraAdmin window;
    PortfolioElementWidget *row = AddRow(window, kStrikes[1]);
    const QVector<QPointF> single = Samples(window, 0);
    QSpinBox *quantity = row->findChildren<QSpinBox *>().at(1);
    quantity->setValue(-2);
    QVector<QPointF> doubledShort = single;
    for (QPointF &point : doubledShort)
        point.setY(-2 * point.y());
    ExpectSamplesNear(Samples(window, 0), doubledShort);
}

QTEST_MAIN(PortfolioWindowTest)
#include "portfoliowindow_test.moc"
