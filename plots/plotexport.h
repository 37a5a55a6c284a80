#ifndef VELMORA_PLOTS_PLOTEXPORT_H
#define VELMORA_PLOTS_PLOTEXPORT_H

// What leaves the program from the plot: a picture of it and its data. Both
// come back as bytes, so the caller writes them to a file in one step.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

#include "pricegrid.h"
#include "records.h"

class QwtPlot;

// The name filters of the picture formats, for a file dialog, and the file
// extension of each, in the same order.
QStringList PlotPictureNameFilters();
QStringList PlotPictureSuffixes();

// The plot as it is shown (zoom included) drawn into a picture of a fixed
// size that reads well on paper and on screen: "png", "svg" or "pdf" by
// `suffix`, compared without regard to case. False for any other suffix or
// when the picture cannot be made.
bool RenderPlotPicture(QwtPlot *plot, const QString &suffix, QByteArray &bytes);

// The series as comma-separated values: the header "S,Price,Delta,Gamma,
// Theta,Rho,Vega", then one line per price of the grid the series was made
// on, each number in the fewest digits that read back to the same double. A
// price the series lacks, or a value that is not finite, is left empty.
QByteArray GreekSeriesCsv(const std::vector<std::pair<double, _greeks_t> > &series, const _price_grid_t &grid);

#endif
