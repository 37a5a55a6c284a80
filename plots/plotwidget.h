#ifndef VELMORA_PLOTS_PLOTWIDGET_H
#define VELMORA_PLOTS_PLOTWIDGET_H

#include <QWidget>
#include <qwt_plot.h>
#include <string>
#include <vector>

class CPlotTools;
class QByteArray;
class QVBoxLayout;
class QwtLegend;
class QwtPlotCurve;
class QwtPlotMarker;
class PlotMessage;
class QLabel;
class QProgressBar;
class QString;

// Two Greeks against the underlying price: curve 1 in blue on the left axis,
// curve 2 in red on the right axis, sharing the x axis "S", and beside the
// curve that shows the price, when asked, the value at a horizon as a dashed
// line of that curve's colour family. Every update replaces a curve's whole
// data set and replots once. Both y axes ignore differences that are only
// rounding noise.
class PlotWidget : public QWidget {
    Q_OBJECT
public:
    explicit PlotWidget(QWidget *parent = 0);
    ~PlotWidget() override;

    // Room to read the curves where the screen has it.
    QSize sizeHint() const override;

    void UpdatePlot1(const std::vector<double> &x, const std::vector<double> &y, std::string greekName);
    void UpdatePlot2(const std::vector<double> &x, const std::vector<double> &y, std::string greekName);
    // The line beside curve `alongCurve` (1 or 2), titled `title` in the
    // legend; 0 takes it away. It is drawn with the next update's replot.
    void UpdateHorizonCurve(const std::vector<double> &x, const std::vector<double> &y, const std::string &title,
                            int alongCurve);
    // The P&L at expiry beside curve `alongCurve` (1 or 2), dotted; 0 takes
    // it away. Drawn with the next update's replot.
    void UpdateExpiryCurve(const std::vector<double> &x, const std::vector<double> &y, int alongCurve);
    // Vertical marks at the breakevens, each labelled with its price; an
    // empty list takes them away. Replots at once.
    void ShowBreakevens(const std::vector<double> &prices);
    // The breakevens marked now.
    std::vector<double> Breakevens() const;
    // A note on the canvas that the curves are being recomputed, with a bar
    // of the share done for `percent` from 0 to 100; false takes it away.
    // The curves stay as they are meanwhile.
    void ShowUpdating(bool updating, int percent = -1);
    // Words on the canvas saying why a curve is missing; empty removes them.
    // They appear with the next update's replot.
    void ShowMessage(const QString &text);
    // Back from any zoom or pan to the whole of the curves.
    void ShowWholeView();
    // The plot as it is shown, as a picture of the kind `suffix` names
    // (png, svg, pdf); false when it cannot be made.
    bool RenderPicture(const QString &suffix, QByteArray &bytes) const;

private:
    void UpdateCurve(QwtPlotCurve *curve, QwtPlot::Axis yAxis, const QColor &color, const std::vector<double> &x,
                     const std::vector<double> &y, const std::string &greekName);
    void ShowLaterCurve(QwtPlotCurve *curve, const std::vector<double> &x, const std::vector<double> &y,
                        int alongCurve, Qt::PenStyle style);

    QVBoxLayout *plotLayout;
    QwtPlot *plot;
    QwtPlotCurve *plot1Curve;
    QwtPlotCurve *plot2Curve;
    QwtPlotCurve *horizonCurve;
    QwtPlotCurve *expiryCurve;
    std::vector<QwtPlotMarker *> breakevenMarks;
    QwtLegend *legend;
    PlotMessage *message;
    CPlotTools *tools;
    QWidget *updatingNote;
    QProgressBar *updatingProgress;
};

#endif
