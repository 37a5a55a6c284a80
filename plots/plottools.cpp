#include "plottools.h"

#include <QBrush>
#include <QColor>
#include <QPointF>
#include <QStack>
#include <QStringList>
#include <algorithm>
#include <qwt_picker_machine.h>
#include <qwt_plot.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_panner.h>
#include <qwt_plot_picker.h>
#include <qwt_plot_zoomer.h>
#include <qwt_scale_map.h>
#include <qwt_text.h>

namespace {

const int kReadOutDigits = 6;
// The read-out sits on the curves, so it gets a background it can be read on.
const QColor kReadOutBackground(255, 255, 255, 220);
const int kPlotAxes[] = {QwtPlot::xBottom, QwtPlot::yLeft, QwtPlot::yRight};

QString Value(double value)
{
    return QString::number(value, 'g', kReadOutDigits);
}

// The curve's value at x on the straight line between the samples around it;
// false outside the samples. The samples are in increasing x.
bool ValueAt(const QwtPlotCurve *curve, double x, double &y)
{
    const int count = static_cast<int>(curve->dataSize());
    if (count == 0 || x < curve->sample(0).x() || x > curve->sample(count - 1).x()) {
        return false;
    }
    int upper = 0;
    while (upper < count - 1 && curve->sample(upper).x() < x) {
        ++upper;
    }
    const QPointF right = curve->sample(upper);
    if (upper == 0 || right.x() == x) {
        y = right.y();
        return true;
    }
    const QPointF left = curve->sample(upper - 1);
    y = left.y() + (right.y() - left.y()) * (x - left.x()) / (right.x() - left.x());
    return true;
}

class ReadOutPicker : public QwtPlotPicker {
public:
    ReadOutPicker(const CPlotTools &tools, QWidget *canvas)
        : QwtPlotPicker(QwtPlot::xBottom, QwtPlot::yLeft, QwtPicker::NoRubberBand, QwtPicker::AlwaysOn, canvas),
          tools(tools)
    {
    }

protected:
    QwtText trackerTextF(const QPointF &position) const override
    {
        QwtText text(tools.ReadOut(position.x()));
        text.setBackgroundBrush(QBrush(kReadOutBackground));
        return text;
    }

private:
    const CPlotTools &tools;
};

// Zooms the bottom and left axes as Qwt's zoomer does and keeps the right
// axis in step, so that both curves stay under the rectangle that was drawn.
// Back at the bottom of its stack it hands every axis back to autoscaling,
// so the whole view is always the whole of the current data.
class GreekZoomer : public QwtPlotZoomer {
public:
    explicit GreekZoomer(QWidget *canvas) : QwtPlotZoomer(QwtPlot::xBottom, QwtPlot::yLeft, canvas, false)
    {
        setTrackerMode(QwtPicker::AlwaysOff);
        setMousePattern(QwtEventPattern::MouseSelect2, Qt::RightButton, Qt::ControlModifier);
        setMousePattern(QwtEventPattern::MouseSelect3, Qt::RightButton);
        // A zoom, a step back or the whole view ends a run of pans.
        QObject::connect(this, &QwtPlotZoomer::zoomed, this, [this] { panStep = -1; });
    }

    // Makes the view a pan left, which the panner has already drawn, a step
    // on the stack that a right-click goes back from. A run of pans is one
    // step: back goes to where the user started panning, the zoom they were
    // on, not to each place the drag let go on the way.
    void TakePan()
    {
        const QwtPlot *target = plot();
        const QwtInterval x = target->axisScaleDiv(xAxis()).interval();
        const QwtInterval y = target->axisScaleDiv(yAxis()).interval();
        const QRectF shown = QRectF(x.minValue(), y.minValue(), x.width(), y.width()).normalized();
        QStack<QRectF> stack = zoomStack();
        int index = static_cast<int>(zoomRectIndex());
        if (index != panStep) {
            stack.resize(++index);
            stack.push(shown);
        } else {
            stack[index] = shown;
        }
        // Emits zoomed(), which ends any run of pans; this one goes on.
        setZoomStack(stack, index);
        panStep = index;
    }

protected:
    void begin() override
    {
        // The data may have changed since the last zoom; start from what is shown.
        if (zoomRectIndex() == 0) {
            setZoomBase(false);
        }
        QwtPlotZoomer::begin();
    }

    void rescale() override
    {
        QwtPlot *target = plot();
        if (target == nullptr) {
            return;
        }
        if (zoomRectIndex() == 0) {
            AutoScale();
            return;
        }
        // The left axis's new range through the pixels the two y axes share now.
        const QRectF rect = zoomRect();
        const QwtScaleMap left = target->canvasMap(QwtPlot::yLeft);
        const QwtScaleMap right = target->canvasMap(QwtPlot::yRight);
        const double first = right.invTransform(left.transform(rect.top()));
        const double second = right.invTransform(left.transform(rect.bottom()));
        target->setAxisScale(QwtPlot::yRight, std::min(first, second), std::max(first, second));
        QwtPlotZoomer::rescale();
    }

private:
    // The stack's index of the step the last pans made, while no other
    // step came after them; -1 otherwise.
    int panStep = -1;

    void AutoScale()
    {
        QwtPlot *target = plot();
        for (int axis : kPlotAxes) {
            target->setAxisAutoScale(axis, true);
        }
        target->replot();
    }
};

}  // namespace

CPlotTools::CPlotTools(QwtPlot *plot) : QObject(plot), plot(plot)
{
    QWidget *canvas = plot->canvas();
    zoomer = new GreekZoomer(canvas);
    picker = new ReadOutPicker(*this, canvas);
    panner = new QwtPlotPanner(canvas);
    panner->setMouseButton(Qt::MiddleButton);
    // After the panner's own connection, which has moved the axes by then.
    connect(panner, &QwtPlotPanner::panned, this, [this] { static_cast<GreekZoomer *>(zoomer)->TakePan(); });
}

QString CPlotTools::ReadOut(double s) const
{
    QStringList lines;
    lines << QStringLiteral("S = %1").arg(Value(s));
    for (const QwtPlotItem *item : plot->itemList(QwtPlotItem::Rtti_PlotCurve)) {
        const QwtPlotCurve *curve = static_cast<const QwtPlotCurve *>(item);
        double y = 0.0;
        if (curve->dataSize() > 0 && ValueAt(curve, s, y)) {
            lines << QStringLiteral("%1 = %2").arg(curve->title().text(), Value(y));
        }
    }
    return lines.join(QLatin1Char('\n'));
}

void CPlotTools::ZoomTo(const QRectF &rect)
{
    if (zoomer->zoomRectIndex() == 0) {
        zoomer->setZoomBase(false);
    }
    zoomer->zoom(rect);
}

void CPlotTools::ZoomBack()
{
    zoomer->zoom(-1);
}

void CPlotTools::ShowWholeView()
{
    zoomer->zoom(0);
}

int CPlotTools::ZoomDepth() const
{
    return static_cast<int>(zoomer->zoomRectIndex());
}
