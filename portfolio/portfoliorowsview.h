#ifndef VELMORA_PORTFOLIO_PORTFOLIOROWSVIEW_H
#define VELMORA_PORTFOLIO_PORTFOLIOROWSVIEW_H

#include <QObject>
#include <vector>

class CPortfolioModel;
class PortfolioElementWidget;
class QBoxLayout;
class QModelIndex;

// The portfolio's rows as row widgets in a layout, one for each row of the
// model and in its order: a row the model gains gets a widget at its place,
// and a row it loses has its widget taken out at once. A widget taken out
// is detached from its record and from its listeners, hidden, and destroyed
// once control is back in the event loop, since its own "X" may have
// started the removal.
class CPortfolioRowsView : public QObject {
    Q_OBJECT
public:
    CPortfolioRowsView(CPortfolioModel &model, QBoxLayout *layout, QObject *parent = nullptr);

signals:
    // A widget was made for a new row and placed in the layout.
    void RowAdded(PortfolioElementWidget *row);

private:
    void Insert(const QModelIndex &parent, int first, int last);
    void Remove(const QModelIndex &parent, int first, int last);

    CPortfolioModel &model;
    QBoxLayout *layout;
    std::vector<PortfolioElementWidget *> widgets;
};

#endif
