/*
 * Drives the main window in tests by finding its children by type and object name and acting on
 * them through QTest clicks, so the window's own signals and slots run as they would for a user.
 * Rows are reached through the rows view, and a row's controls by position in the row's layout.
 * Waiting for the portfolio's recomputation spins the event loop through a signal spy.
 */
#include "windowdriver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QWidget>
#include <qwt_plot_curve.h>

#include <cmath>

#include "plotcurves.h"
#include "portfolioelementwidget.h"
#include "portfoliorowsview.h"
#include "portfoliorecompute.h"

namespace {

// Far more than any recomputation the tests start takes, sanitizers and a
// loaded machine included.
constexpr int kPlotTimeoutMs = 60000;

}  // namespace

WindowDriver::WindowDriver(QWidget &window) : window(window) {}

void WindowDriver::Click(const char *buttonName) const
{
    QTest::mouseClick(Named<QPushButton>(buttonName), Qt::LeftButton);
}

void WindowDriver::ToggleShowPlot() const
{
    QTest::mouseClick(Named<QCheckBox>("showPlotCheckBox"), Qt::LeftButton);
}

bool WindowDriver::ShowPlotChecked() const { return Named<QCheckBox>("showPlotCheckBox")->isChecked(); }

QDoubleSpinBox *WindowDriver::DoubleInput(const char *name) const { return Named<QDoubleSpinBox>(name); }

QSpinBox *WindowDriver::IntInput(const char *name) const { return Named<QSpinBox>(name); }

QLabel *WindowDriver::Label(const char *name) const { return Named<QLabel>(name); }

QComboBox *WindowDriver::ComboBox(const char *name) const { return Named<QComboBox>(name); }

// The rows' view makes widgets only for the rows on screen: a row is
// scrolled into view before its widget is read.
int WindowDriver::RowCount() const { return Named<PortfolioRowsView>("portfolioRowsScrollArea")->RowCount(); }

PortfolioElementWidget *WindowDriver::Row(int row) const
{
    return Named<PortfolioRowsView>("portfolioRowsScrollArea")->RowWidget(row);
}

QWidget *WindowDriver::RowControl(int row, RowColumn column) const
{
    // The RowColumn value is used as the layout item index, so the row layout's order must match
    // the enum's.
    return Row(row)->layout()->itemAt(column)->widget();
}

void WindowDriver::RemoveRow(int row) const
{
    QTest::mouseClick(static_cast<QPushButton *>(RowControl(row, kRemoveColumn)), Qt::LeftButton);
    // Sending the deferred deletions now, rather than at the event loop's next turn, lets the test
    // read rows and live widgets right after the removal.
    RunDeferredDeletions();
}

// A null receiver sends the DeferredDelete events posted to every object.
void WindowDriver::RunDeferredDeletions() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

bool WindowDriver::WaitForPlot() const { return WaitForPlot(window); }

bool WindowDriver::WaitForPlot(QWidget &window)
{
    const CPortfolioRecompute *recompute = window.findChild<CPortfolioRecompute *>();
    if (recompute == nullptr) {
        qFatal("the window has no portfolio recomputation");
    }
    // Busy is checked again after each Finished, since a recomputation can be followed by another;
    // each wait has its own minute, and only a wait that times out gives false. A window that is
    // not busy returns true at once.
    QSignalSpy finished(recompute, &CPortfolioRecompute::Finished);
    while (recompute->Busy()) {
        if (!finished.wait(kPlotTimeoutMs)) {
            return false;
        }
    }
    return true;
}

// Counts every PortfolioElementWidget descendant still alive, including one no longer shown in the
// rows view but not yet deleted.
int WindowDriver::LiveRowWidgets() const { return window.findChildren<PortfolioElementWidget *>().size(); }

QList<QwtPlotCurve *> WindowDriver::Curves() const { return CurvesIn(window); }

QString WindowDriver::FirstNonFiniteSample() const
{
    // Curves and their samples are scanned in plot order, so the point reported is the first
    // non-finite one in that order.
    for (const QwtPlotCurve *curve : Curves()) {
        const QVector<QPointF> samples = SamplesOf(curve);
        for (int i = 0; i < samples.size(); ++i) {
            const QPointF &point = samples[i];
            if (!std::isfinite(point.x()) || !std::isfinite(point.y())) {
                return QString("curve \"%1\" sample %2 is (%3, %4)")
                    .arg(curve->title().text())
                    .arg(i)
                    .arg(point.x())
                    .arg(point.y());
            }
        }
    }
    return QString();
}
