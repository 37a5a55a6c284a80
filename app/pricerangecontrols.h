#ifndef VELMORA_APP_PRICERANGECONTROLS_H
#define VELMORA_APP_PRICERANGECONTROLS_H

#include <QObject>
#include <QString>

class CPortfolioModel;
class QCheckBox;
class QDoubleSpinBox;
class QHBoxLayout;

// Where the portfolio is looked at:
// - the reference price, which the grid is centred on and the book table is
//   priced at; it follows the calculator's "S: " (the "= S" box) until the
//   user sets one of their own, or a file brings one;
// - the span: the grid runs from the reference divided by it up to the
//   reference times it;
// - the horizon of the dashed value line, in days from today, from 0 up to
//   the earliest expiry among the rows; offered while a curve shows the
//   price.
// Every change goes into the model at once and is announced, so that the
// window can have the portfolio recomputed.
class CPriceRangeControls : public QObject {
    Q_OBJECT
public:
    CPriceRangeControls(CPortfolioModel &model, QDoubleSpinBox *underlying, QObject *parent = nullptr);

    // The reference price and the span, and the horizon, for the window to
    // place.
    QHBoxLayout *RangeLayout() const;
    QHBoxLayout *HorizonLayout() const;
    // Shows the model's reference price and span, as a file brought them,
    // or follows "S: " again at the model's span.
    void ShowModelRange(bool followUnderlying);
    // Whether a curve shows the price, without which there is no horizon line.
    void SetPriceShown(bool shown);
    // The horizon line's title in the legend.
    static QString HorizonTitle(double days);

signals:
    // The grid, the reference price or the horizon changed.
    void RangeChanged();

private:
    void CreateControls();
    void ConnectControls();
    void FollowUnderlying();
    void StoreRange();
    void StoreHorizon();
    // The earliest expiry among the rows bounds the horizon.
    void BoundHorizon();

    CPortfolioModel &model;
    QDoubleSpinBox *underlying;
    QHBoxLayout *rangeLayout = nullptr;
    QHBoxLayout *horizonLayout = nullptr;
    QDoubleSpinBox *referenceSpinBox = nullptr;
    QCheckBox *followCheckBox = nullptr;
    QDoubleSpinBox *spanSpinBox = nullptr;
    QCheckBox *horizonCheckBox = nullptr;
    QDoubleSpinBox *horizonSpinBox = nullptr;
    // The horizon the user asked for; a row's expiry typed shorter for a
    // moment bounds the box, and the horizon comes back once it is longer.
    double wantedHorizon = -1.0;
    bool bounding = false;
    bool priceShown = true;
};

#endif
