#ifndef VELMORA_APP_PLOTPANEL_H
#define VELMORA_APP_PLOTPANEL_H

#include <QObject>
#include <QString>
#include <QtGlobal>
#include <string>
#include <utility>
#include <vector>

#include "records.h"

class CPortfolioModel;
class PlotWidget;
class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QVBoxLayout;

// The plot's part of the window: the row of its controls ("Show Plot" and
// the two Greeks), the plot of the portfolio's series with its horizon line
// and its message, and whether it is shown. It draws what the portfolio
// model last summed; the window says when.
class CPlotPanel : public QObject {
    Q_OBJECT
public:
    explicit CPlotPanel(QObject *parent);

    // The row of controls, added to `column`; the selectors on their first
    // Greeks, the box checked.
    void CreateControls(QVBoxLayout *column);
    // The plot itself, added to `column`.
    void CreatePlot(QVBoxLayout *column);

    QCheckBox *ShowPlotBox() const;
    QComboBox *FirstGreekBox() const;
    QComboBox *SecondGreekBox() const;
    PlotWidget *Plot() const;

    // Whether the plot is shown and drawn.
    bool Shown() const;
    // The check box from the flag, without a click.
    void UpdateControls();
    // The flag from the check box; the plot shown or hidden as it says.
    void ShowOrHide();
    // Whether either curve shows the price, which the horizon goes with.
    bool PriceShown() const;
    // Puts the selectors on these Greeks without a sound.
    void SelectQuietly(const QString &first, const QString &second);

    // What the window shows of a recomputation under way: a note once it
    // takes longer than a glance, how far it is once it takes longer than a
    // moment; and that it is over.
    void ShowProgress(qint64 elapsedMs, int done, int total);
    void ShowDone();
    // Draws the curves, the horizon line and the plot's message from the
    // model's last series, while the plot is shown.
    void Draw(const CPortfolioModel &model);

private:
    std::vector<double> ExtractGreekSeries(std::string greekName,
                                           const std::vector<std::pair<double, _greeks_t> > &series) const;

    PlotWidget *plotWidget = nullptr;
    bool plotDisplayFlag = true;
    QHBoxLayout *plotControlsLayout = nullptr;
    QCheckBox *showPlotCheckBox = nullptr;
    QComboBox *plot1GreekComboBox = nullptr;
    QComboBox *plot2GreekComboBox = nullptr;
};

#endif
