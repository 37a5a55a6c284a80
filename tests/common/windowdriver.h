#ifndef VELMORA_TESTS_COMMON_WINDOWDRIVER_H
#define VELMORA_TESTS_COMMON_WINDOWDRIVER_H

#include <QLatin1String>
#include <QList>
#include <QString>
#include <QWidget>
#include <QtGlobal>

class PortfolioElementWidget;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QSpinBox;
class QwtPlotCurve;

// Works the real main window as a user does: clicks its buttons and edits its
// spin boxes, found by their member names, and the portfolio rows in the
// order of the rows layout. Reads back what a user would see.
class WindowDriver {
public:
    // A row's controls, in the row layout's order.
    enum RowColumn {
        kCallPutColumn,
        kEuroAmerColumn,
        kStrikeColumn,
        kTimeColumn,
        kRateColumn,
        kDivRateColumn,
        kVolColumn,
        kStepsColumn,
        kQuantityColumn,
        kEntryColumn,
        kRemoveColumn,
    };

    explicit WindowDriver(QWidget &window);

    // The window's child of that type and member name; a missing one ends the
    // test program.
    template <typename Widget>
    Widget *Named(const char *name) const
    {
        Widget *widget = window.findChild<Widget *>(QLatin1String(name));
        if (widget == nullptr) {
            qFatal("the window has no %s named %s", Widget::staticMetaObject.className(), name);
        }
        return widget;
    }

    void Click(const char *buttonName) const;
    void ToggleShowPlot() const;
    bool ShowPlotChecked() const;
    QDoubleSpinBox *DoubleInput(const char *name) const;
    QSpinBox *IntInput(const char *name) const;
    QLabel *Label(const char *name) const;
    QComboBox *ComboBox(const char *name) const;

    int RowCount() const;
    PortfolioElementWidget *Row(int row) const;
    QWidget *RowControl(int row, RowColumn column) const;
    // Clicks the row's "X" and lets deferred deletions run.
    void RemoveRow(int row) const;
    // Deletes the widgets whose deletion was deferred to the event loop.
    static void RunDeferredDeletions();
    // Row widgets still alive anywhere under the window.
    int LiveRowWidgets() const;

    // Lets the event loop run until the portfolio's recomputation in flight,
    // if any, has been drawn; false if it took longer than a minute.
    bool WaitForPlot() const;
    static bool WaitForPlot(QWidget &window);

    QList<QwtPlotCurve *> Curves() const;
    // A description of the first curve sample that is not finite, or empty.
    QString FirstNonFiniteSample() const;

private:
    QWidget &window;
};

#endif
