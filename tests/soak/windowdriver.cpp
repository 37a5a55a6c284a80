/*
 * Gives tests the window's widgets by object name, plus the portfolio rows by position. Every
 * lookup goes through Named, which stops the run with a message naming any widget it cannot find.
 * A row control is reached in two steps: first the row's position in portfolioRowsLayout, then the
 * RowColumn index inside that row's own layout. The driver keeps a reference to the window, so the
 * window must outlive it.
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
#include <QSpinBox>
#include <QTest>
#include <QWidget>
#include <qwt_plot.h>
#include <qwt_plot_curve.h>

#include <cmath>

#include "portfolioelementwidget.h"

WindowDriver::WindowDriver(QWidget &window) : window(window) {}

template <typename Widget>
Widget *WindowDriver::Named(const char *name) const
{
    // findChild searches all descendants, so a name must be unique under the window or the first
    // match is used.
    Widget *widget = window.findChild<Widget *>(QLatin1String(name));
    if (widget == nullptr) {
        // qFatal ends the test at once with the widget's class and name, so a misspelled name
        // never surfaces later as a null pointer.
        qFatal("the window has no %s named %s", Widget::staticMetaObject.className(), name);
    }
    return widget;
}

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

int WindowDriver::RowCount() const { return Named<QLayout>("portfolioRowsLayout")->count(); }

QWidget *WindowDriver::RowControl(int row, RowColumn column) const
{
    // Precondition: row must be below RowCount(), because itemAt returns no item past the end of
    // the layout.
    QWidget *rowWidget = Named<QLayout>("portfolioRowsLayout")->itemAt(row)->widget();
    return rowWidget->layout()->itemAt(column)->widget();
}

void WindowDriver::RemoveRow(int row) const
{
    // The remove column is expected to hold a push button, as the RowColumn order gives.
    QTest::mouseClick(static_cast<QPushButton *>(RowControl(row, kRemoveColumn)), Qt::LeftButton);
    // Widgets removed through deleteLater wait for a DeferredDelete event. Sending those events
    // here lets LiveRowWidgets see the removal without an event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// This counts row widgets anywhere under the window, so a row that was dropped from the layout but
// not yet deleted still counts.
int WindowDriver::LiveRowWidgets() const { return window.findChildren<PortfolioElementWidget *>().size(); }

QList<QwtPlotCurve *> WindowDriver::Curves() const
{
    QList<QwtPlotCurve *> curves;
    // Only the first QwtPlot found is read. Filtering on the curve RTTI makes every item a
    // QwtPlotCurve, which the cast relies on.
    for (QwtPlotItem *item : window.findChild<QwtPlot *>()->itemList(QwtPlotItem::Rtti_PlotCurve)) {
        curves.append(static_cast<QwtPlotCurve *>(item));
    }
    return curves;
}

QString WindowDriver::FirstNonFiniteSample() const
{
    for (const QwtPlotCurve *curve : Curves()) {
        for (size_t i = 0; i < curve->dataSize(); ++i) {
            const QPointF point = curve->sample(i);
            // A sample fails if either coordinate is NaN or infinite. The search stops at the
            // first such sample and reports its curve title and index.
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
