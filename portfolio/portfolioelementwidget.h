#ifndef VELMORA_PORTFOLIO_PORTFOLIOELEMENTWIDGET_H
#define VELMORA_PORTFOLIO_PORTFOLIOELEMENTWIDGET_H

#include <QWidget>

#include "optionfields.h"
#include "rowpricing.h"

class CPortfolioModel;
struct _portfolio_element_t;
class QDoubleSpinBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSpinBox;

// One editable portfolio row. Every edit is written into the record at once
// and then announced with RePlotSignal(); "X" only asks the owner to remove
// the row. The row neither owns nor frees its record.
class PortfolioElementWidget : public QWidget {
    Q_OBJECT
public:
    // A row over a bare record, which its edits write directly.
    explicit PortfolioElementWidget(_portfolio_element_t *element, QWidget *parent = 0);
    // A row of the portfolio model, whose edits go through the model, so
    // that every view of the portfolio hears of them.
    PortfolioElementWidget(CPortfolioModel *model, RowId id, QWidget *parent = 0);

    // Shows another row of the same model, as a view that keeps widgets
    // only for the rows on screen reuses them; nothing is written or asked.
    void ShowRow(RowId shownId);
    RowId Id() const;
    // Brings the controls in line with the record after a change made
    // elsewhere; a control that already shows the record's value is left
    // alone, so that an edit under way keeps its text and cursor.
    void Refresh();
    // Sets the width of the row's control in a column, which the header
    // above it shares.
    void SetColumnWidth(OptionField column, int width);

    // The record the row shows: read by the window to find the record of a
    // row it removes, and cleared when the row is taken out, so that a late
    // signal from a dying row reaches no freed record. In a row of the model
    // it points into the model's row, which keeps its record in place.
    _portfolio_element_t *element;

signals:
    void RePlotSignal();
    void RemoveWidgetSignal(PortfolioElementWidget *pew);

public slots:
    void StrikeValueChanged(double value);
    // Whole days, for callers through the meta-object; the days box itself
    // shows tenths of a day and writes them through a connection of its own.
    void TimeValueChanged(int value);
    void QuantityValueChanged(int value);
    void RateValueChanged(double value);
    void DivRateValueChanged(double value);
    void VolValueChanged(double value);
    void RemoveButtonClicked();

private:
    void CreateControls();
    void ConfigureControls();
    void FillFromElement();
    // FillFromElement without a sound from the controls, each control set
    // only where it shows another value.
    void FillQuietly();
    void ConnectControls();
    // Writes one edit into the record, then asks for a replot; does nothing
    // once the row is detached from its record.
    void ApplyEdit(OptionField field, double value);
    // The entry price, or a word while it is not known; the Time box's date
    // in its tooltip, and "expired" for a row that ran out.
    void ShowEntryAndExpiry();
    // Each column as wide as the row's own value needs, in a row of no
    // portfolio.
    void FitOwnValues();
    // The control of a column: its box, or the label of a choice.
    QWidget *ColumnControl(OptionField column) const;

    QHBoxLayout *rowLayout;
    QLabel *callPutLabel;
    QLabel *euroAmerLabel;
    QDoubleSpinBox *strikeSpinBox;
    QDoubleSpinBox *timeSpinBox;
    QDoubleSpinBox *rateSpinBox;
    QDoubleSpinBox *divRateSpinBox;
    QDoubleSpinBox *volSpinBox;
    // The tree's steps of an American row, or Auto (0): its exercise
    // boundary. Written through a connection of its own.
    QSpinBox *stepsSpinBox;
    QSpinBox *quantitySpinBox;
    // What one option was bought or sold at.
    QDoubleSpinBox *entrySpinBox;
    QPushButton *removeButton;
    CPortfolioModel *model = nullptr;
    RowId id = kNoRow;
};

#endif
