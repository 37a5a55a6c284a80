#include "plotpanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLatin1String>
#include <QSignalBlocker>
#include <QStringList>
#include <QVBoxLayout>

#include "greeknames.h"
#include "greekseries.h"
#include "plotfailure.h"
#include "plotwidget.h"
#include "portfoliomodel.h"
#include "pricerangecontrols.h"
#include "widgetnaming.h"

namespace {

// Small enough that on a laptop's screen the plot fits beside the
// calculator and the rows, large enough to read.
const int kPlotMinimumWidth = 400;
const int kPlotMinimumHeight = 300;
// A recomputation says so once it has taken longer than a glance, and shows
// how far it is once it has taken longer than a moment; quicker ones just
// redraw.
const qint64 kUpdatingNoteAfterMs = 100;
const qint64 kProgressAfterMs = 400;
const char kPrice[] = "Price";
const int kFirstGreekIndex = 0;   // "Price"
const int kSecondGreekIndex = 1;  // "Delta"

}  // namespace

CPlotPanel::CPlotPanel(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("plotPanel"));
}

void CPlotPanel::CreateControls(QVBoxLayout *column)
{
    plotControlsLayout = Named(new QHBoxLayout, "plotControlsLayout");
    showPlotCheckBox = Named(new QCheckBox("Show Plot"), "showPlotCheckBox");
    plot1GreekComboBox = Named(new QComboBox, "plot1GreekComboBox");
    plot2GreekComboBox = Named(new QComboBox, "plot2GreekComboBox");
    plotControlsLayout->setAlignment(Qt::AlignLeft);
    QStringList greekNames;
    for (const char *name : kGreekNames) {
        greekNames << QLatin1String(name);
    }
    plot1GreekComboBox->addItems(greekNames);
    plot2GreekComboBox->addItems(greekNames);
    plot1GreekComboBox->setCurrentIndex(kFirstGreekIndex);
    plot2GreekComboBox->setCurrentIndex(kSecondGreekIndex);
    plotControlsLayout->addWidget(showPlotCheckBox);
    plotControlsLayout->addWidget(plot1GreekComboBox);
    plotControlsLayout->addWidget(plot2GreekComboBox);
    auto *plotControlsRow = Named(new QHBoxLayout, "plotControlsRowLayout");
    plotControlsRow->addLayout(plotControlsLayout, 0);
    plotControlsRow->addStretch(1);
    column->addLayout(plotControlsRow, 0);
}

void CPlotPanel::CreatePlot(QVBoxLayout *column)
{
    plotWidget = Named(new PlotWidget, "plotWidget");
    plotWidget->setMinimumWidth(kPlotMinimumWidth);
    plotWidget->setMinimumHeight(kPlotMinimumHeight);
    // The plot takes what room is left over; where there is too little, the
    // plot and the book give up height alike (a stretch factor would have
    // the plot give up all of it first).
    plotWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    column->addWidget(plotWidget, 0);
}

QCheckBox *CPlotPanel::ShowPlotBox() const { return showPlotCheckBox; }
QComboBox *CPlotPanel::FirstGreekBox() const { return plot1GreekComboBox; }
QComboBox *CPlotPanel::SecondGreekBox() const { return plot2GreekComboBox; }
PlotWidget *CPlotPanel::Plot() const { return plotWidget; }

bool CPlotPanel::Shown() const
{
    return plotDisplayFlag;
}

void CPlotPanel::UpdateControls()
{
    showPlotCheckBox->setChecked(plotDisplayFlag);
}

// Only shows or hides: checking the box again shows the curves last drawn.
void CPlotPanel::ShowOrHide()
{
    plotDisplayFlag = showPlotCheckBox->isChecked();
    plotWidget->setVisible(plotDisplayFlag);
}

bool CPlotPanel::PriceShown() const
{
    return plot1GreekComboBox->currentText() == QLatin1String(kPrice)
           || plot2GreekComboBox->currentText() == QLatin1String(kPrice);
}

void CPlotPanel::SelectQuietly(const QString &first, const QString &second)
{
    const QSignalBlocker blockFirst(plot1GreekComboBox);
    const QSignalBlocker blockSecond(plot2GreekComboBox);
    plot1GreekComboBox->setCurrentText(first);
    plot2GreekComboBox->setCurrentText(second);
}

void CPlotPanel::ShowProgress(qint64 elapsedMs, int done, int total)
{
    const int percent = elapsedMs >= kProgressAfterMs && total > 0 ? static_cast<int>(100LL * done / total) : -1;
    plotWidget->ShowUpdating(elapsedMs >= kUpdatingNoteAfterMs, percent);
}

void CPlotPanel::ShowDone()
{
    plotWidget->ShowUpdating(false);
}

void CPlotPanel::Draw(const CPortfolioModel &model)
{
    // The portfolio keeps the series of the last sweep.
    const std::vector<std::pair<double, _greeks_t> > &portfolioDataSeries = model.LastSeries();
    const std::string firstGreek = plot1GreekComboBox->currentText().toStdString();
    const std::string secondGreek = plot2GreekComboBox->currentText().toStdString();
    if (!plotDisplayFlag) {
        return;
    }
    // A curve without points is drawn empty, not left as it was, and the
    // plot says why.
    const std::vector<double> x = UnderlyingPrices(portfolioDataSeries);
    const CurvePoints first = FinitePoints(x, ExtractGreekSeries(firstGreek, portfolioDataSeries));
    const CurvePoints second = FinitePoints(x, ExtractGreekSeries(secondGreek, portfolioDataSeries));
    const int priceCurve = firstGreek == kPrice ? 1 : secondGreek == kPrice ? 2 : 0;
    if (priceCurve != 0 && model.LastSeriesHorizon() != kNoHorizon) {
        std::vector<double> horizonX;
        std::vector<double> horizonY;
        for (const auto &point : model.LastHorizonSeries()) {
            horizonX.push_back(point.first);
            horizonY.push_back(point.second);
        }
        const CurvePoints horizon = FinitePoints(horizonX, horizonY);
        plotWidget->UpdateHorizonCurve(horizon.x, horizon.y,
                                       CPriceRangeControls::HorizonTitle(model.LastSeriesHorizon()).toStdString(),
                                       priceCurve);
    } else {
        plotWidget->UpdateHorizonCurve({}, {}, std::string(), 0);
    }
    plotWidget->ShowMessage(
        PlotFailureMessage(portfolioDataSeries, {firstGreek, first}, {secondGreek, second}, model));
    plotWidget->UpdatePlot1(first.x, first.y, firstGreek);
    plotWidget->UpdatePlot2(second.x, second.y, secondGreek);
}

std::vector<double> CPlotPanel::ExtractGreekSeries(std::string greekName,
                                                   const std::vector<std::pair<double, _greeks_t> > &series) const
{
    return ::ExtractGreekSeries(greekName, series);
}
