#ifndef VELMORA_TESTS_SOAK_WINDOWDRIVER_H
#define VELMORA_TESTS_SOAK_WINDOWDRIVER_H

#include <QList>
#include <QString>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QSpinBox;
class QWidget;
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
        kQuantityColumn,
        kRemoveColumn,
    };

    explicit WindowDriver(QWidget &window);

    void Click(const char *buttonName) const;
    void ToggleShowPlot() const;
    bool ShowPlotChecked() const;
    QDoubleSpinBox *DoubleInput(const char *name) const;
    QSpinBox *IntInput(const char *name) const;
    QLabel *Label(const char *name) const;
    QComboBox *ComboBox(const char *name) const;

    int RowCount() const;
    QWidget *RowControl(int row, RowColumn column) const;
    // Clicks the row's "X" and lets deferred deletions run.
    void RemoveRow(int row) const;
    // Row widgets still alive anywhere under the window.
    int LiveRowWidgets() const;

    QList<QwtPlotCurve *> Curves() const;
    // A description of the first curve sample that is not finite, or empty.
    QString FirstNonFiniteSample() const;

private:
    template <typename Widget>
    Widget *Named(const char *name) const;

    QWidget &window;
};

#endif
