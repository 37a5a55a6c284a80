// The plot's read-out, zoom and pan, worked with the mouse on a shown plot.
#include <QMouseEvent>
#include <QtTest>
#include <qwt_plot.h>
#include <qwt_plot_canvas.h>
#include <qwt_scale_div.h>
#include <qwt_scale_map.h>
#include <vector>

#include "plottools.h"
#include "plotwidget.h"

namespace {

// A shown plot with a straight line on each axis: left y = x, right
// y = 100 + 10 x, for x from 0 to 10; both axes then run over the same pixels.
struct ShownPlot {
    ShownPlot()
    {
        widget.resize(800, 500);
        widget.show();
        Draw(1.0);
        plot = widget.findChild<QwtPlot *>();
        tools = plot->findChild<CPlotTools *>();
        canvas = plot->canvas();
    }

    void Draw(double slope)
    {
        std::vector<double> x, left, right;
        for (int i = 0; i <= 10; ++i) {
            x.push_back(i);
            left.push_back(slope * i);
            right.push_back(100.0 + 10.0 * i);
        }
        widget.UpdatePlot1(x, left, "Delta");
        widget.UpdatePlot2(x, right, "Vega");
    }

    QPoint Pixel(double x, double yLeft) const
    {
        return QPoint(qRound(plot->canvasMap(QwtPlot::xBottom).transform(x)),
                      qRound(plot->canvasMap(QwtPlot::yLeft).transform(yLeft)));
    }

    void Send(QEvent::Type type, const QPoint &at, Qt::MouseButton button, Qt::MouseButtons held,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        QMouseEvent event(type, at, canvas->mapToGlobal(at), button, held, modifiers);
        QApplication::sendEvent(canvas, &event);
    }

    void Drag(Qt::MouseButton button, const QPoint &from, const QPoint &to) const
    {
        Send(QEvent::MouseButtonPress, from, button, button);
        Send(QEvent::MouseMove, (from + to) / 2, Qt::NoButton, button);
        Send(QEvent::MouseMove, to, Qt::NoButton, button);
        Send(QEvent::MouseButtonRelease, to, button, Qt::NoButton);
    }

    void Click(Qt::MouseButton button, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        const QPoint middle = canvas->rect().center();
        Send(QEvent::MouseButtonPress, middle, button, button, modifiers);
        Send(QEvent::MouseButtonRelease, middle, button, Qt::NoButton, modifiers);
    }

    // At a point given as fractions of the canvas's width and height.
    QPoint At(double across, double down) const
    {
        return QPoint(qRound(across * canvas->width()), qRound(down * canvas->height()));
    }

    QwtInterval Shown(int axis) const { return plot->axisScaleDiv(axis).interval().normalized(); }

    PlotWidget widget;
    QwtPlot *plot = nullptr;
    CPlotTools *tools = nullptr;
    QWidget *canvas = nullptr;
};

// Pixels round the corners of a dragged rectangle, by up to half a pixel.
void CompareRange(const QwtInterval &actual, double low, double high, double tolerance)
{
    QVERIFY2(qAbs(actual.minValue() - low) <= tolerance && qAbs(actual.maxValue() - high) <= tolerance,
             qPrintable(QString("[%1, %2] instead of [%3, %4]")
                            .arg(actual.minValue())
                            .arg(actual.maxValue())
                            .arg(low)
                            .arg(high)));
}

}  // namespace

class PlotToolsTest : public QObject {
    Q_OBJECT
private slots:
    void readOutShowsSAndBothCurvesThere_data();
    void readOutShowsSAndBothCurvesThere();
    void dragZoomsBothYAxesAndTheZoomOutlivesRedraws();
    void zoomGoesBackStepByStepAndToTheWholeView();
    void middleButtonPansUntilTheWholeViewIsAskedFor();
    void rightClickGoesBackThroughPansAndZooms_data();
    void rightClickGoesBackThroughPansAndZooms();
};

void PlotToolsTest::readOutShowsSAndBothCurvesThere_data()
{
    QTest::addColumn<double>("s");
    QTest::addColumn<QString>("readOut");
    QTest::newRow("on a sample") << 2.0 << "S = 2\nDelta = 2\nVega = 120";
    QTest::newRow("between samples, on the drawn line") << 2.25 << "S = 2.25\nDelta = 2.25\nVega = 122.5";
    QTest::newRow("first sample") << 0.0 << "S = 0\nDelta = 0\nVega = 100";
    QTest::newRow("past the curves") << 10.5 << "S = 10.5";
}

void PlotToolsTest::readOutShowsSAndBothCurvesThere()
{
    QFETCH(double, s);
    QFETCH(QString, readOut);
    ShownPlot shown;
    QCOMPARE(shown.tools->ReadOut(s), readOut);
}

void PlotToolsTest::dragZoomsBothYAxesAndTheZoomOutlivesRedraws()
{
    ShownPlot shown;
    CompareRange(shown.Shown(QwtPlot::yLeft), 0.0, 10.0, 0.0);
    const double pixel = 10.0 / shown.canvas->height();
    shown.Drag(Qt::LeftButton, shown.Pixel(2.0, 8.0), shown.Pixel(4.0, 2.0));
    QCOMPARE(shown.tools->ZoomDepth(), 1);
    CompareRange(shown.Shown(QwtPlot::xBottom), 2.0, 4.0, pixel);
    CompareRange(shown.Shown(QwtPlot::yLeft), 2.0, 8.0, pixel);
    // The right axis's line stays under the same pixels as the left one's.
    CompareRange(shown.Shown(QwtPlot::yRight), 120.0, 180.0, 10.0 * pixel);

    const QwtInterval zoomed = shown.Shown(QwtPlot::yLeft);
    shown.Draw(2.0);  // an edit redraws the curves
    QCOMPARE(shown.Shown(QwtPlot::yLeft), zoomed);
    QCOMPARE(shown.tools->ZoomDepth(), 1);

    shown.Click(Qt::RightButton);
    QCOMPARE(shown.tools->ZoomDepth(), 0);
    CompareRange(shown.Shown(QwtPlot::yLeft), 0.0, 20.0, 0.0);  // the new data, whole
    shown.Draw(3.0);
    CompareRange(shown.Shown(QwtPlot::yLeft), 0.0, 30.0, 0.0);  // the whole view follows the data
}

void PlotToolsTest::zoomGoesBackStepByStepAndToTheWholeView()
{
    ShownPlot shown;
    shown.tools->ZoomTo(QRectF(1.0, 1.0, 8.0, 8.0));
    shown.Drag(Qt::LeftButton, shown.Pixel(2.0, 8.0), shown.Pixel(4.0, 2.0));
    QCOMPARE(shown.tools->ZoomDepth(), 2);
    shown.Click(Qt::RightButton);
    QCOMPARE(shown.tools->ZoomDepth(), 1);
    CompareRange(shown.Shown(QwtPlot::xBottom), 1.0, 9.0, 0.0);
    shown.Drag(Qt::LeftButton, shown.Pixel(2.0, 8.0), shown.Pixel(4.0, 2.0));
    shown.Click(Qt::RightButton, Qt::ControlModifier);
    QCOMPARE(shown.tools->ZoomDepth(), 0);
    CompareRange(shown.Shown(QwtPlot::xBottom), 0.0, 10.0, 0.0);
    CompareRange(shown.Shown(QwtPlot::yRight), 100.0, 200.0, 0.0);
}

void PlotToolsTest::middleButtonPansUntilTheWholeViewIsAskedFor()
{
    ShownPlot shown;
    shown.Drag(Qt::MiddleButton, shown.Pixel(5.0, 5.0), shown.Pixel(3.0, 5.0));
    // Dragged two units to the left: the view now shows two units further right.
    CompareRange(shown.Shown(QwtPlot::xBottom), 2.0, 12.0, 10.0 / shown.canvas->width());
    shown.Draw(2.0);
    CompareRange(shown.Shown(QwtPlot::xBottom), 2.0, 12.0, 10.0 / shown.canvas->width());
    shown.tools->ShowWholeView();
    CompareRange(shown.Shown(QwtPlot::xBottom), 0.0, 10.0, 0.0);
    CompareRange(shown.Shown(QwtPlot::yLeft), 0.0, 20.0, 0.0);
}

void PlotToolsTest::rightClickGoesBackThroughPansAndZooms_data()
{
    // steps: what the user does, in order: "zoom" drags a rectangle, "pan"
    // drags with the middle button. backTo: the view each right-click then
    // shows, as the number of steps after which the user saw it (0: the
    // whole view). A run of pans is one step, the one the right-click leaves.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QList<int> >("backTo");
    QTest::newRow("pan from the whole view") << QStringList{"pan"} << QList<int>{0};
    QTest::newRow("pans from a zoom go back to the zoom") << QStringList{"zoom", "pan", "pan"} << QList<int>{1, 0};
    QTest::newRow("zoom after a pan") << QStringList{"pan", "zoom"} << QList<int>{1, 0};
    QTest::newRow("zooms and pans in turn") << QStringList{"zoom", "pan", "zoom", "pan"} << QList<int>{3, 2, 1, 0};
}

// Every right-click goes one step back, to a view the user saw, until the
// whole view; none is skipped and none is a view the user never saw.
void PlotToolsTest::rightClickGoesBackThroughPansAndZooms()
{
    QFETCH(QStringList, steps);
    QFETCH(QList<int>, backTo);
    ShownPlot shown;
    const int axes[] = {QwtPlot::xBottom, QwtPlot::yLeft, QwtPlot::yRight};
    const auto view = [&shown, &axes] {
        QVector<QwtInterval> intervals;
        for (int axis : axes) {
            intervals << shown.Shown(axis);
        }
        return intervals;
    };
    QVector<QVector<QwtInterval> > seen{view()};
    for (const QString &step : steps) {
        if (step == "zoom") {
            shown.Drag(Qt::LeftButton, shown.At(0.2, 0.2), shown.At(0.4, 0.8));
        } else {
            shown.Drag(Qt::MiddleButton, shown.At(0.5, 0.5), shown.At(0.25, 0.6));
        }
        QVERIFY2(view() != seen.last(), qPrintable(step));
        seen << view();
    }
    for (int i = 0; i < backTo.size(); ++i) {
        shown.Click(Qt::RightButton);
        const QVector<QwtInterval> expected = seen[backTo[i]];
        for (int a = 0; a < 3; ++a) {
            // A pixel of the view, on each axis.
            const double pixel = expected[a].width() / (a == 0 ? shown.canvas->width() : shown.canvas->height());
            CompareRange(shown.Shown(axes[a]), expected[a].minValue(), expected[a].maxValue(), pixel);
            if (QTest::currentTestFailed()) {
                qWarning("right-click %d, axis %d", i + 1, axes[a]);
                return;
            }
        }
    }
    QCOMPARE(shown.tools->ZoomDepth(), 0);
}

QTEST_MAIN(PlotToolsTest)
#include "plottools_test.moc"
