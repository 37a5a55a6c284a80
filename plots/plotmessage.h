#ifndef VELMORA_PLOTS_PLOTMESSAGE_H
#define VELMORA_PLOTS_PLOTMESSAGE_H

#include <QString>
#include <qwt_plot_textlabel.h>

// A few lines in plain words in the middle of the plot canvas, saying why a
// curve is missing. It takes no part in autoscaling or the legend, and an
// empty message hides it.
class PlotMessage : public QwtPlotTextLabel {
public:
    PlotMessage();

    // Takes effect with the plot's next replot.
    void Show(const QString &message);
};

#endif
