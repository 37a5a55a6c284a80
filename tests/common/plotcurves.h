#ifndef VELMORA_TESTS_COMMON_PLOTCURVES_H
#define VELMORA_TESTS_COMMON_PLOTCURVES_H

#include <QList>
#include <QPointF>
#include <QString>
#include <QVector>

class QObject;
class QwtPlot;
class QwtPlotCurve;

// The plot under `parent` (a plot widget or a window holding one) and what
// its curves hold.
QwtPlot *PlotIn(const QObject &parent);
QList<QwtPlotCurve *> CurvesIn(const QObject &parent);
// The plot's curve at `index`, or nullptr when it has fewer.
QwtPlotCurve *CurveIn(const QObject &parent, int index);
QVector<QPointF> SamplesOf(const QwtPlotCurve *curve);
QVector<QPointF> SamplesIn(const QObject &parent, int index);
// The words the plot shows on its canvas, or empty when it shows none.
QString PlotMessageIn(const QObject &parent);

#endif
