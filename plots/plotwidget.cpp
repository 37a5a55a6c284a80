#include "plotwidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPen>
#include <QPointF>
#include <QProgressBar>
#include <QString>
#include <QVBoxLayout>
#include <QVector>
#include <algorithm>
#include <qwt_legend.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_marker.h>
#include <qwt_text.h>
#include <qwt_scale_div.h>
#include <qwt_series_data.h>

#include "noiseawarescaleengine.h"
#include "plotexport.h"
#include "plotmessage.h"
#include "plottools.h"

namespace {
constexpr double kLegendRatioDefault = -1.0;
constexpr int kPlotMinimumHeight = 100;
// Width 0 is a cosmetic one-pixel line; Qt 5's colour-only pen would be 1 wide.
constexpr double kCosmeticPenWidth = 0.0;
// The horizon line beside the blue and beside the red curve: a darker shade
// of the same colour, dashed, so that it reads as the same quantity later.
const QColor kHorizonColors[] = {Qt::darkBlue, Qt::darkRed};
// The updating note's place in the canvas's corner and its bar's width.
constexpr int kNoteMargin = 8;
constexpr int kProgressWidth = 120;
const QSize kPreferredSize(900, 550);
}

PlotWidget::PlotWidget(QWidget *parent) : QWidget(parent)
{
    plotLayout = new QVBoxLayout;
    plot = new QwtPlot(this);
    plot1Curve = new QwtPlotCurve(QString("Plot1"));
    plot2Curve = new QwtPlotCurve(QString("Plot2"));
    // Attached only while shown, after the two curves.
    horizonCurve = new QwtPlotCurve(QString("Horizon"));
    expiryCurve = new QwtPlotCurve(QString("At expiry"));
    legend = new QwtLegend;
    plot1Curve->attach(plot);
    plot2Curve->attach(plot);
    plot->insertLegend(legend, QwtPlot::TopLegend, kLegendRatioDefault);
    plot->setAxisTitle(QwtPlot::xBottom, QString("S"));
    plotLayout->addWidget(plot);
    setLayout(plotLayout);
    plot->setMinimumHeight(kPlotMinimumHeight);
    plot->setAxisScaleEngine(QwtPlot::yLeft, new NoiseAwareScaleEngine);
    plot->setAxisScaleEngine(QwtPlot::yRight, new NoiseAwareScaleEngine);
    message = new PlotMessage;
    message->attach(plot);
    // The read-out, zoom and pan; the plot owns them.
    tools = new CPlotTools(plot);

    // Over the canvas, not in the plot: it never moves the axes, and an
    // exported picture leaves it out.
    updatingNote = new QWidget(plot->canvas());
    updatingNote->setObjectName(QStringLiteral("updatingNote"));
    updatingNote->setAutoFillBackground(true);
    auto *noteLayout = new QHBoxLayout(updatingNote);
    noteLayout->addWidget(new QLabel(QStringLiteral("Updating\u2026")));
    updatingProgress = new QProgressBar;
    updatingProgress->setObjectName(QStringLiteral("updatingProgress"));
    updatingProgress->setRange(0, 100);
    updatingProgress->setFixedWidth(kProgressWidth);
    noteLayout->addWidget(updatingProgress);
    updatingNote->move(kNoteMargin, kNoteMargin);
    updatingNote->hide();
}

PlotWidget::~PlotWidget()
{
    // Owned by the plot only while attached.
    if (horizonCurve->plot() == nullptr)
        delete horizonCurve;
    if (expiryCurve->plot() == nullptr)
        delete expiryCurve;
}

void PlotWidget::UpdateExpiryCurve(const std::vector<double> &x, const std::vector<double> &y, int alongCurve)
{
    ShowLaterCurve(expiryCurve, x, y, alongCurve, Qt::DotLine);
}

void PlotWidget::ShowBreakevens(const std::vector<double> &prices)
{
    for (QwtPlotMarker *mark : breakevenMarks) {
        mark->detach();
        delete mark;
    }
    breakevenMarks.clear();
    for (const double price : prices) {
        auto *mark = new QwtPlotMarker(QStringLiteral("Breakeven"));
        mark->setLineStyle(QwtPlotMarker::VLine);
        mark->setLinePen(QPen(QBrush(Qt::darkGreen), kCosmeticPenWidth, Qt::DashDotLine));
        mark->setXValue(price);
        QwtText label(QString::number(price, 'f', 2));
        label.setColor(Qt::darkGreen);
        mark->setLabel(label);
        mark->setLabelAlignment(Qt::AlignTop | Qt::AlignRight);
        mark->attach(plot);
        breakevenMarks.push_back(mark);
    }
    plot->replot();
}

std::vector<double> PlotWidget::Breakevens() const
{
    std::vector<double> prices;
    for (const QwtPlotMarker *mark : breakevenMarks)
        prices.push_back(mark->xValue());
    return prices;
}

QSize PlotWidget::sizeHint() const
{
    return kPreferredSize;
}

void PlotWidget::ShowUpdating(bool updating, int percent)
{
    const bool barShown = percent >= 0;
    if (barShown)
        updatingProgress->setValue(percent);
    if (updatingNote->isHidden() == !updating && updatingProgress->isHidden() == !barShown)
        return;
    updatingProgress->setVisible(barShown);
    updatingNote->adjustSize();
    updatingNote->setVisible(updating);
    if (updating)
        updatingNote->raise();
}

void PlotWidget::UpdateHorizonCurve(const std::vector<double> &x, const std::vector<double> &y,
                                    const std::string &title, int alongCurve)
{
    horizonCurve->setTitle(QString::fromStdString(title));
    ShowLaterCurve(horizonCurve, x, y, alongCurve, Qt::DashLine);
}

// A line of the portfolio at a later date beside curve 1 or 2 (any other
// number hides it), in a darker shade of that curve's colour.
void PlotWidget::ShowLaterCurve(QwtPlotCurve *curve, const std::vector<double> &x, const std::vector<double> &y,
                                int alongCurve, Qt::PenStyle style)
{
    if (alongCurve != 1 && alongCurve != 2) {
        curve->detach();
        return;
    }
    QVector<QPointF> points;
    const std::size_t pointCount = std::min(x.size(), y.size());
    points.reserve(static_cast<int>(pointCount));
    for (std::size_t i = 0; i < pointCount; ++i)
        points.append(QPointF(x[i], y[i]));
    auto *seriesData = new QwtPointSeriesData;
    seriesData->setSamples(points);
    curve->setData(seriesData);
    curve->setPen(QPen(QBrush(kHorizonColors[alongCurve - 1]), kCosmeticPenWidth, style));
    curve->setYAxis(alongCurve == 1 ? QwtPlot::yLeft : QwtPlot::yRight);
    curve->setLegendAttribute(QwtPlotCurve::LegendShowLine, true);
    curve->attach(plot);
}

void PlotWidget::ShowWholeView()
{
    tools->ShowWholeView();
}

bool PlotWidget::RenderPicture(const QString &suffix, QByteArray &bytes) const
{
    return RenderPlotPicture(plot, suffix, bytes);
}

void PlotWidget::ShowMessage(const QString &text)
{
    message->Show(text);
}

void PlotWidget::UpdatePlot1(const std::vector<double> &x, const std::vector<double> &y, std::string greekName)
{
    UpdateCurve(plot1Curve, QwtPlot::yLeft, Qt::blue, x, y, greekName);
}

void PlotWidget::UpdatePlot2(const std::vector<double> &x, const std::vector<double> &y, std::string greekName)
{
    // The right axis is hidden by default and stays on once the red curve has data.
    plot->enableAxis(QwtPlot::yRight, true);
    UpdateCurve(plot2Curve, QwtPlot::yRight, Qt::red, x, y, greekName);
}

void PlotWidget::UpdateCurve(QwtPlotCurve *curve, QwtPlot::Axis yAxis, const QColor &color,
                             const std::vector<double> &x, const std::vector<double> &y,
                             const std::string &greekName)
{
    QwtPointSeriesData *seriesData = new QwtPointSeriesData;
    QVector<QPointF> points;
    const QString title = QString::fromStdString(greekName);
    plot->setAxisTitle(yAxis, title);
    curve->setTitle(title);
    curve->setPen(QPen(QBrush(color), kCosmeticPenWidth, Qt::SolidLine));
    const std::size_t pointCount = std::min(x.size(), y.size());
    points.reserve(static_cast<int>(pointCount));
    for (std::size_t i = 0; i < pointCount; ++i)
        points.append(QPointF(x[i], y[i]));
    seriesData->setSamples(points);
    curve->setData(seriesData);
    curve->setYAxis(yAxis);
    // An axis without a curve keeps no numbers: the range of data that is
    // gone would read as if it were current. Only an axis emptied here is
    // handed back to autoscaling, so a scale set by anyone else stays.
    if (points.isEmpty())
        plot->setAxisScaleDiv(yAxis, QwtScaleDiv());
    else if (plot->axisScaleDiv(yAxis).isEmpty())
        plot->setAxisAutoScale(yAxis, true);
    curve->setLegendAttribute(QwtPlotCurve::LegendShowLine, true);
    curve->attach(plot);
    plot->replot();
}
