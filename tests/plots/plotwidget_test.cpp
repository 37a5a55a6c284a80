/*
 * Qt Test cases that build a PlotWidget, feed it through UpdatePlot1 and UpdatePlot2, and inspect
 * the QwtPlot inside it through the PlotIn, CurveIn and SamplesIn helpers. Each test makes its own
 * widget, so no state carries between tests. The data-driven tests pair a _data function with a
 * body that reads each row through QFETCH. Together they cover the state after construction, which
 * pen, axis and title each update sets, how data is replaced, one replot per update, and how y
 * axes are scaled for empty, flat and noisy curves.
 */
#include <QLayout>
#include <QPen>
#include <QtTest>
#include <qwt_legend.h>
#include <qwt_plot.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_layout.h>
#include <qwt_scale_div.h>
#include <qwt_scale_engine.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "plotcurves.h"
#include "plotwidget.h"

namespace {

// With immediate painting a shown canvas repaints inside every replot
// instead of coalescing updates, so its paint events count the replots.
class PaintCounter : public QObject {
public:
    // Cumulative number of paint events seen. The test reads it after each update, so it must
    // start at zero when the filter is installed.
    int count = 0;

protected:
    // Returning false lets every event, paint included, still reach the canvas, so the filter only
    // counts and never changes what is drawn.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

}  // namespace

class PlotWidgetTest : public QObject {
    Q_OBJECT
private slots:
    void constructionBuildsOnePlotWithTwoCurvesAndALegend();
    void updatesInstallDataTitlesPensAndAxes_data();
    void updatesInstallDataTitlesPensAndAxes();
    void rightAxisAppearsAtTheFirstSecondUpdateAndStays();
    void updateReplacesTheWholeDataSet();
    void eachUpdateReplotsOnce();
    void anEmptyCurvesAxisShowsNoNumbersUntilDataReturns();
    void yAxesDoNotMagnifyRoundingNoise_data();
    void yAxesDoNotMagnifyRoundingNoise();
};

void PlotWidgetTest::constructionBuildsOnePlotWithTwoCurvesAndALegend()
{
    PlotWidget widget;
    QwtPlot *plot = PlotIn(widget);
    QVERIFY(plot);
    QCOMPARE(plot->parentWidget(), &widget);
    // The layout holds nothing but the plot, so the plot is the widget's whole content.
    QCOMPARE(widget.layout()->count(), 1);
    QCOMPARE(widget.layout()->itemAt(0)->widget(), plot);
    QCOMPARE(plot->minimumHeight(), 100);
    QVERIFY(plot->title().isEmpty());
    // With auto replot off, changing a curve does not redraw the plot by itself, so each update
    // has to replot explicitly, as eachUpdateReplotsOnce counts.
    QVERIFY(!plot->autoReplot());

    // Only curves are kept by this filter, so the legend and any other items do not count toward
    // the two expected here.
    const QwtPlotItemList curves = plot->itemList(QwtPlotItem::Rtti_PlotCurve);
    QCOMPARE(curves.size(), 2);
    QCOMPARE(curves.at(0)->title().text(), QString("Plot1"));
    QCOMPARE(curves.at(1)->title().text(), QString("Plot2"));
    // Both curves start with no samples and keep their placeholder titles until their first
    // update.
    QCOMPARE(CurveIn(widget, 0)->dataSize(), size_t(0));
    QCOMPARE(CurveIn(widget, 1)->dataSize(), size_t(0));

    QVERIFY(qobject_cast<QwtLegend *>(plot->legend()));
    QCOMPARE(plot->plotLayout()->legendPosition(), QwtPlot::TopLegend);
    QCOMPARE(plot->axisTitle(QwtPlot::xBottom).text(), QString("S"));
    QVERIFY(plot->axisTitle(QwtPlot::yLeft).text().isEmpty());
    QVERIFY(plot->axisEnabled(QwtPlot::yLeft));
    // The right axis stays off until the second curve gets data.
    QVERIFY(!plot->axisEnabled(QwtPlot::yRight));
}

void PlotWidgetTest::updatesInstallDataTitlesPensAndAxes_data()
{
    QTest::addColumn<int>("curveIndex");
    QTest::addColumn<QString>("greekName");
    QTest::addColumn<int>("yAxis");
    QTest::addColumn<QColor>("color");
    // The first curve is blue on the left axis and the second is red on the right axis.
    QTest::newRow("first curve") << 0 << "Gamma" << int(QwtPlot::yLeft) << QColor(0, 0, 255);
    QTest::newRow("second curve") << 1 << "Theta" << int(QwtPlot::yRight) << QColor(255, 0, 0);
}

void PlotWidgetTest::updatesInstallDataTitlesPensAndAxes()
{
    QFETCH(int, curveIndex);
    QFETCH(QString, greekName);
    QFETCH(int, yAxis);
    QFETCH(QColor, color);

    PlotWidget widget;
    // The y values include a negative value and a zero, to show that no sample is dropped or
    // clamped.
    const std::vector<double> x = {83.3, 90.0, 119.6};
    const std::vector<double> y = {-0.5, 0.0, 2.25};
    if (curveIndex == 0)
        widget.UpdatePlot1(x, y, greekName.toStdString());
    else
        widget.UpdatePlot2(x, y, greekName.toStdString());

    QwtPlot *plot = PlotIn(widget);
    QwtPlotCurve *curve = CurveIn(widget, curveIndex);
    // The curve not updated must keep its empty data and its placeholder title.
    QwtPlotCurve *other = CurveIn(widget, 1 - curveIndex);
    QCOMPARE(plot->itemList(QwtPlotItem::Rtti_PlotCurve).size(), 2);
    QCOMPARE(SamplesOf(curve), (QVector<QPointF>{{83.3, -0.5}, {90.0, 0.0}, {119.6, 2.25}}));
    QCOMPARE(curve->title().text(), greekName);
    QCOMPARE(plot->axisTitle(yAxis).text(), greekName);
    QCOMPARE(curve->yAxis(), yAxis);
    QCOMPARE(curve->xAxis(), int(QwtPlot::xBottom));
    QCOMPARE(curve->pen().color(), color);
    // In Qt a pen width of 0 is cosmetic: one pixel wide at any scale.
    QCOMPARE(curve->pen().widthF(), 0.0);
    QCOMPARE(curve->pen().style(), Qt::SolidLine);
    QCOMPARE(curve->style(), QwtPlotCurve::Lines);
    QVERIFY(curve->testLegendAttribute(QwtPlotCurve::LegendShowLine));
    QCOMPARE(other->dataSize(), size_t(0));
    QCOMPARE(other->title().text(), QString(curveIndex == 0 ? "Plot2" : "Plot1"));
}

void PlotWidgetTest::rightAxisAppearsAtTheFirstSecondUpdateAndStays()
{
    PlotWidget widget;
    QwtPlot *plot = PlotIn(widget);
    widget.UpdatePlot1({1.0, 2.0}, {3.0, 4.0}, "Vega");
    QVERIFY(!plot->axisEnabled(QwtPlot::yRight));
    // Identical data and title on both curves, so the two sample lists below must match exactly.
    widget.UpdatePlot2({1.0, 2.0}, {3.0, 4.0}, "Vega");
    QVERIFY(plot->axisEnabled(QwtPlot::yRight));
    QCOMPARE(plot->axisTitle(QwtPlot::yLeft).text(), QString("Vega"));
    QCOMPARE(plot->axisTitle(QwtPlot::yRight).text(), QString("Vega"));
    QCOMPARE(SamplesIn(widget, 0), SamplesIn(widget, 1));

    // An update with no points still changes the title, the axis title and the pen, and the right
    // axis is not turned off again.
    widget.UpdatePlot2({}, {}, "Rho");
    QVERIFY(plot->axisEnabled(QwtPlot::yRight));
    QCOMPARE(CurveIn(widget, 1)->dataSize(), size_t(0));
    QCOMPARE(CurveIn(widget, 1)->title().text(), QString("Rho"));
    QCOMPARE(plot->axisTitle(QwtPlot::yRight).text(), QString("Rho"));
    QCOMPARE(CurveIn(widget, 1)->pen().color(), QColor(Qt::red));
}

void PlotWidgetTest::updateReplacesTheWholeDataSet()
{
    PlotWidget widget;
    widget.UpdatePlot1({1.0, 2.0, 3.0}, {1.0, 4.0, 9.0}, "Price");
    // The second call replaces the three points of the first; it does not append to them.
    widget.UpdatePlot1({5.0}, {7.0}, "Delta");
    QCOMPARE(SamplesIn(widget, 0), QVector<QPointF>{QPointF(5.0, 7.0)});
    QCOMPARE(CurveIn(widget, 0)->title().text(), QString("Delta"));
    // A y list shorter than x draws only the points that have both.
    widget.UpdatePlot1({1.0, 2.0}, {3.0}, "Delta");
    // Traced: x {1, 2} with y {3} pairs only index 0, which gives the single point (1, 3).
    QCOMPARE(SamplesIn(widget, 0), QVector<QPointF>{QPointF(1.0, 3.0)});
}

void PlotWidgetTest::eachUpdateReplotsOnce()
{
    PlotWidget widget;
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    // Flushes the paints caused by showing the window, so they do not count toward the replots
    // below.
    QCoreApplication::processEvents();
    QwtPlotCanvas *canvas = qobject_cast<QwtPlotCanvas *>(PlotIn(widget)->canvas());
    QVERIFY(canvas);
    // Without immediate painting, repaints could be merged and the count would not match the
    // number of replots.
    canvas->setPaintAttribute(QwtPlotCanvas::ImmediatePaint, true);
    PaintCounter paints;
    canvas->installEventFilter(&paints);
    widget.UpdatePlot1({1.0, 2.0}, {3.0, 4.0}, "Price");
    // One paint per update, so the count goes 1 and then 2.
    QCOMPARE(paints.count, 1);
    widget.UpdatePlot2({1.0, 2.0}, {3.0, 4.0}, "Delta");
    QCOMPARE(paints.count, 2);
}

void PlotWidgetTest::anEmptyCurvesAxisShowsNoNumbersUntilDataReturns()
{
    PlotWidget widget;
    QwtPlot *plot = PlotIn(widget);
    // The lambda reads the scale again on every call, so each check sees the state after the last
    // update.
    const auto ticks = [&] { return plot->axisScaleDiv(QwtPlot::yLeft).ticks(QwtScaleDiv::MajorTick); };
    widget.UpdatePlot1({1.0, 2.0}, {3.0, 4.0}, "Price");
    QVERIFY(!ticks().isEmpty());
    widget.UpdatePlot1({}, {}, "Price");
    // An empty curve leaves its axis without major ticks, so no numbers are drawn.
    QVERIFY(ticks().isEmpty());
    widget.UpdatePlot1({1.0, 2.0}, {3.0, 4.0}, "Price");
    QVERIFY(!ticks().isEmpty());
    // Once data returns, autoscaling again covers the whole y range from 3 to 4.
    QVERIFY(plot->axisScaleDiv(QwtPlot::yLeft).contains(3.0));
    QVERIFY(plot->axisScaleDiv(QwtPlot::yLeft).contains(4.0));
    // A scale fixed from outside, as a zoom does, stays through updates.
    plot->setAxisScale(QwtPlot::yLeft, -10.0, 10.0);
    widget.UpdatePlot1({1.0, 2.0}, {30.0, 40.0}, "Price");
    // In Qwt, setAxisScale turns autoscaling off for that axis, so data up to 40 leaves the upper
    // bound at 10.
    QCOMPARE(plot->axisScaleDiv(QwtPlot::yLeft).upperBound(), 10.0);
}

void PlotWidgetTest::yAxesDoNotMagnifyRoundingNoise_data()
{
    QTest::addColumn<QVector<double> >("values");
    QTest::addColumn<bool>("flat");  // false: scaled as the plain linear engine scales it
    // Neighbouring doubles from nextafter differ only in the last bits of this value.
    const double delta = -0.998358;
    //                                       values                                          flat
    QTest::newRow("delta with noise in the last bits")
        << QVector<double>{delta, std::nextafter(delta, 0.0), std::nextafter(delta, -1.0), delta} << true;
    // The spread is about 5e-15 against max(1, |values|) = 1, far below 1e-9, so the curve is
    // flat.
    QTest::newRow("gamma that is only noise") << QVector<double>{1e-15, -2e-15, 3e-16, 0.0} << true;
    QTest::newRow("exactly flat") << QVector<double>{0.3, 0.3} << true;
    // 1e-4 / 1e6 = 1e-10, below the 1e-9 threshold, so the curve is flat.
    QTest::newRow("large price, relative spread 1e-10") << QVector<double>{1e6, 1e6 + 1e-4} << true;
    // The spread of 2e-6 against max(1, |values|) = 1 is well above 1e-9, so it is plotted as real
    // variation.
    QTest::newRow("small but genuine spread") << QVector<double>{1e-6, 3e-6, 2e-6} << false;
    // 1e-2 / 1e6 = 1e-8, above the threshold, so the ordinary linear scaling applies.
    QTest::newRow("large price, relative spread 1e-8") << QVector<double>{1e6, 1e6 + 1e-2} << false;
    QTest::newRow("ordinary curve") << QVector<double>{-0.5, 0.0, 2.25} << false;
}

// An axis never spreads differences below a relative 1e-9 of
// max(1, |values|) over its height: such a curve lies flat in a band
// reaching max(1, |middle|) / 2 to either side of its middle, under tick
// labels that differ.
void PlotWidgetTest::yAxesDoNotMagnifyRoundingNoise()
{
    QFETCH(QVector<double>, values);
    QFETCH(bool, flat);
    std::vector<double> x;
    // One x per value, at 90, 91 and so on, since only the y axes are under test.
    for (int i = 0; i < values.size(); ++i)
        x.push_back(90.0 + i);
    const std::vector<double> y(values.begin(), values.end());
    PlotWidget widget;
    widget.UpdatePlot1(x, y, "Delta");
    // The same data goes to both curves, so the left and right axes are held to the same rule.
    widget.UpdatePlot2(x, y, "Delta");

    const auto [low, high] = std::minmax_element(y.begin(), y.end());
    for (QwtPlot::Axis axis : {QwtPlot::yLeft, QwtPlot::yRight}) {
        const QwtScaleDiv &scale = PlotIn(widget)->axisScaleDiv(axis);
        if (flat) {
            // Worked for the delta row: middle ≈ -0.998358 and halfBand = 0.5, so the axis must
            // reach at least -1.498358 to -0.498358, span at most 2.0, and space its ticks at
            // least 0.05 apart.
            const double middle = 0.5 * (*low + *high);
            const double halfBand = 0.5 * std::max(1.0, std::fabs(middle));
            QVERIFY(scale.lowerBound() <= middle - halfBand);
            QVERIFY(scale.upperBound() >= middle + halfBand);
            QVERIFY(scale.range() <= 4 * halfBand);
            const QList<double> ticks = scale.ticks(QwtScaleDiv::MajorTick);
            QVERIFY(ticks.size() >= 2);
            for (int i = 1; i < ticks.size(); ++i)
                QVERIFY(ticks[i] - ticks[i - 1] >= 0.1 * halfBand);
        } else {
            // A fresh QwtLinearScaleEngine given the data range and this axis's maximum number of
            // major steps gives the bounds the plot must match exactly.
            QwtLinearScaleEngine plain;
            double x1 = *low, x2 = *high, step = 0.0;
            plain.autoScale(PlotIn(widget)->axisMaxMajor(axis), x1, x2, step);
            QCOMPARE(scale.lowerBound(), x1);
            QCOMPARE(scale.upperBound(), x2);
        }
    }
}

// QTEST_MAIN supplies main(). The moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(PlotWidgetTest)
#include "plotwidget_test.moc"
