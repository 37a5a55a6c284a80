/*
 * Reads back what a Qwt plot under a widget shows: the first QwtPlot found below the parent, its
 * curves in the plot's own item order, each curve's samples as points, and the text of the first
 * visible label. Every reader starts from PlotIn, so a parent with several plots is read through
 * whichever one findChild returns.
 */
#include "plotcurves.h"

#include <QObject>
#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_textlabel.h>

QwtPlot *PlotIn(const QObject &parent) { return parent.findChild<QwtPlot *>(); }

QList<QwtPlotCurve *> CurvesIn(const QObject &parent)
{
    QList<QwtPlotCurve *> curves;
    for (QwtPlotItem *item : PlotIn(parent)->itemList(QwtPlotItem::Rtti_PlotCurve)) {
        curves.append(static_cast<QwtPlotCurve *>(item));
    }
    return curves;
}

QwtPlotCurve *CurveIn(const QObject &parent, int index)
{
    const QList<QwtPlotCurve *> curves = CurvesIn(parent);
    // An index at or past the count gives nullptr instead of an out-of-range read.
    return index < curves.size() ? curves.at(index) : nullptr;
}

QVector<QPointF> SamplesOf(const QwtPlotCurve *curve)
{
    QVector<QPointF> samples;
    for (size_t i = 0; i < curve->dataSize(); ++i) {
        samples.append(curve->sample(static_cast<int>(i)));
    }
    return samples;
}

QVector<QPointF> SamplesIn(const QObject &parent, int index) { return SamplesOf(CurveIn(parent, index)); }

QString PlotMessageIn(const QObject &parent)
{
    for (QwtPlotItem *item : PlotIn(parent)->itemList(QwtPlotItem::Rtti_PlotTextLabel)) {
        if (item->isVisible()) {
            return static_cast<QwtPlotTextLabel *>(item)->text().text();
        }
    }
    return QString();
}
