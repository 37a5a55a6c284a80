#ifndef VELMORA_PLOTS_PLOTTOOLS_H
#define VELMORA_PLOTS_PLOTTOOLS_H

#include <QObject>
#include <QRectF>
#include <QString>

class QwtPlot;
class QwtPlotPanner;
class QwtPlotPicker;
class QwtPlotZoomer;

// The ways to read and move the plot: a read-out that follows the mouse with
// S and both curves' values there; zoom by dragging a rectangle with the left
// button, one step back with the right button or "-", the whole view with
// Ctrl and the right button or Escape; pan with the middle button, where a
// run of pans is one step that the right button goes back from, to the view
// the panning started on. A zoomed or panned view stays while the curves are
// redrawn; the whole view follows the data again. Owned by the plot it works
// on.
class CPlotTools : public QObject {
    Q_OBJECT
public:
    explicit CPlotTools(QwtPlot *plot);

    // The read-out at the underlying price s: "S" and each curve's value
    // there, on the line the curve draws between its points.
    QString ReadOut(double s) const;

    // Zooms to `rect`, in the units of the bottom and left axes, as a drag
    // over it would.
    void ZoomTo(const QRectF &rect);
    void ZoomBack();
    void ShowWholeView();
    // How many steps (zooms and runs of pans) the view is away from the
    // whole view.
    int ZoomDepth() const;

private:
    QwtPlot *plot;
    QwtPlotPicker *picker;
    QwtPlotZoomer *zoomer;
    QwtPlotPanner *panner;
};

#endif
