#include "plotpanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <algorithm>
#include <cmath>
#include <limits>
#include <QLatin1String>
#include <QSignalBlocker>
#include <QStringList>
#include <QVBoxLayout>

#include "greeknames.h"
#include "greekseries.h"
#include "plotfailure.h"
#include "pnlmarks.h"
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
// The book's profit and loss against its entry prices, beside the Greeks.
const char kPnl[] = "P&L";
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
    greekNames << QLatin1String(kPnl);
    plot1GreekComboBox->addItems(greekNames);
    plot2GreekComboBox->addItems(greekNames);
    plot1GreekComboBox->setCurrentIndex(kFirstGreekIndex);
    plot2GreekComboBox->setCurrentIndex(kSecondGreekIndex);
    plotControlsLayout->addWidget(showPlotCheckBox);
    plotControlsLayout->addWidget(plot1GreekComboBox);
    plotControlsLayout->addWidget(plot2GreekComboBox);
    plotControlsRow = Named(new QHBoxLayout, "plotControlsRowLayout");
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
    pnlSummaryLabel = Named(new QLabel, "pnlSummaryLabel");
    // One line, which never widens the column; the tooltip holds it all.
    pnlSummaryLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    pnlSummaryLabel->setToolTip(QStringLiteral(
        "Prices of the underlying where the book's P&L (value less cost, in currency) changes sign, and its "
        "largest profit and loss over the plotted prices"));
    pnlSummaryLabel->hide();
    column->addWidget(pnlSummaryLabel, 0);
    pnlMarks = new CPnlMarks([this](const _pnl_marks_t &marks) { ShowPnlMarks(marks); }, this);
}

QLabel *CPlotPanel::PnlSummary() const
{
    return pnlSummaryLabel;
}

CPnlMarks *CPlotPanel::PnlMarks() const
{
    return pnlMarks;
}

void CPlotPanel::ShowPnlMarks(const _pnl_marks_t &marks)
{
    if (pnlAlong == 0)
        return;
    std::vector<double> x;
    std::vector<double> y;
    if (marks.expiry.complete) {
        for (int i = 0; i < marks.expiry.grid.count; ++i) {
            const double pnl = marks.expiry.pnl[static_cast<std::size_t>(i)];
            if (std::isfinite(pnl)) {
                x.push_back(marks.expiry.grid.PriceAt(i));
                y.push_back(pnl);
            }
        }
    }
    plotWidget->UpdateExpiryCurve(x, y, pnlAlong);
    plotWidget->ShowBreakevens(marks.todayBreakevens);
    pnlSummaryLabel->setText(CPnlMarks::ShortSummary(marks));
    pnlSummaryLabel->setToolTip(CPnlMarks::Summary(marks)
                                + QStringLiteral("\nP&L in currency: the book's value less its cost"));
    pnlSummaryLabel->show();
}

// The P&L curve, its horizon and expiry lines and its marks, where a curve
// shows it; the marks come once they are found.
void CPlotPanel::DrawPnlExtras(const CPortfolioModel &model, int along)
{
    pnlAlong = along;
    std::vector<_position_t> positions;
    const CPortfolioModel::Series &series = model.LastSeries();
    if (along == 0 || series.empty() || !BookPositions(model, positions)) {
        pnlMarks->Cancel();
        plotWidget->UpdateExpiryCurve({}, {}, 0);
        if (!plotWidget->Breakevens().empty())
            plotWidget->ShowBreakevens({});
        pnlSummaryLabel->hide();
        return;
    }
    const double cost = EntryCost(positions);
    _pnl_curve_t today;
    today.grid = model.LastSeriesGrid();
    today.days = kToday;
    today.pnl.assign(static_cast<std::size_t>(std::max(0, today.grid.count)), std::numeric_limits<double>::quiet_NaN());
    for (const auto &point : series) {
        const int i = today.grid.IndexOf(point.first);
        if (i >= 0)
            today.pnl[static_cast<std::size_t>(i)] = point.second.price - cost;
    }
    pnlMarks->Request(std::move(positions), std::move(today));
}

QHBoxLayout *CPlotPanel::ControlsRow() const
{
    return plotControlsRow;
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
    for (const QComboBox *box : {plot1GreekComboBox, plot2GreekComboBox}) {
        if (box->currentText() == QLatin1String(kPrice) || box->currentText() == QLatin1String(kPnl))
            return true;
    }
    return false;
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
    // The P&L is the value less what the rows cost, not a number while an
    // entry price is not known yet.
    const double cost = model.TotalAtReference().cost;
    const auto curveOf = [&](const std::string &name) {
        if (name != kPnl)
            return ExtractGreekSeries(name, portfolioDataSeries);
        std::vector<double> pnl = ExtractGreekSeries(kPrice, portfolioDataSeries);
        for (double &value : pnl)
            value -= cost;
        return pnl;
    };
    const CurvePoints first = FinitePoints(x, curveOf(firstGreek));
    const CurvePoints second = FinitePoints(x, curveOf(secondGreek));
    const int pnlCurve = firstGreek == kPnl ? 1 : secondGreek == kPnl ? 2 : 0;
    const int priceCurve = firstGreek == kPrice ? 1 : secondGreek == kPrice ? 2 : pnlCurve;
    DrawPnlExtras(model, pnlCurve);
    if (priceCurve != 0 && model.LastSeriesHorizon() != kNoHorizon) {
        const bool lessCost = priceCurve == pnlCurve;
        std::vector<double> horizonX;
        std::vector<double> horizonY;
        for (const auto &point : model.LastHorizonSeries()) {
            horizonX.push_back(point.first);
            horizonY.push_back(lessCost ? point.second - cost : point.second);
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
