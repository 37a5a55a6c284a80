#ifndef VELMORA_APP_VELMORAADMIN_H
#define VELMORA_APP_VELMORAADMIN_H

#include <QFont>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "portfolio.h"
#include "portfoliodocument.h"
#include "records.h"
#include "shownresult.h"

class CCalculatorPanel;
class CPlotPanel;
class CRefusalNote;
class CScenarioDialog;
class QAbstractSpinBox;
class QLabel;
class CPortfolioDocument;
class CPortfolioPanel;
class PlotWidget;
class PortfolioElementWidget;
class QHBoxLayout;
class QVBoxLayout;

// The calculator window: toggles, inputs, results, the portfolio header and
// the portfolio rows in one column, and beside them the plot controls, the
// plot of the portfolio's Greeks and the book at the reference price. The
// window is the front: its slots are what its controls and rows reach, and
// each hands its work to the part it concerns, the calculator, the
// portfolio or the plot.
class VelmoraAdmin : public QWidget {
    Q_OBJECT

public:
    explicit VelmoraAdmin(QWidget *parent = 0);
    ~VelmoraAdmin() override;

    // The portfolio as its file holds it, for the File menu: opening or
    // renewing it redraws the plot at its whole view.
    CPortfolioDocument &Document();
    // The plot, for exporting its picture.
    PlotWidget *Plot() const;

signals:
    void UpdateEvaluateControlSignal(bool);

public slots:
    void CalcPriceButtonClicked();
    void CalcImpVolButtonClicked();
    void CallButtonClicked();
    void PutButtonClicked();
    void EuroButtonClicked();
    void AmerButtonClicked();
    void UpdateCalcTypeButtons();
    void UpdateCallPutButtons();
    void UpdateEuroAmerButtons();
    void UpdateEvaluateControlStatus(bool calculatingFlag);
    void EvaluateButtonClicked();
    void AddToPortfolioClicked();
    std::vector<std::pair<_argument_t,_greeks_t> > CreateDataSeries(_argument_t args);
    void ReplotCalculatedGreeks();
    void QuitButtonClicked();
    void UpdatePlotControls();
    void RemoveFromPortfolio(PortfolioElementWidget *pew);
    void PlotDisplayFlagClicked();
    void Plot1GreekIndexChanged(const QString &valueQStr);
    void Plot2GreekIndexChanged(const QString &valueQStr);

private:
    void CreateLayouts();
    void CreateParts();
    void ConnectControls();
    // Connects a new row widget's requests to the window's slots.
    void ConnectPortfolioRow(PortfolioElementWidget *row);
    // Shows the Greeks of a portfolio just opened or renewed and draws it at
    // its whole view.
    void ShowReplacedPortfolio();
    // The trader's tools beside the plot's controls: the strategies menu,
    // the scenario tables, the message bar and Ctrl+C.
    void CreateTradingTools();
    // Adds the legs of a strategy around the calculator's option as one
    // insertion, each at its entry price.
    void AddStrategy(int kind);
    void ShowScenarios();
    // Says something in the message bar under the book, until the next.
    void ShowMessage(const QString &message);
    // Ctrl+C where no control copies for itself: the book where it has the
    // focus, else the calculator's results.
    void CopyResults();
    // Says, beside the input and in the message bar, when a keystroke is
    // refused.
    void GuardTypedValues(QAbstractSpinBox *input);

    std::string titleText;
    // The calculator and the rows on the left, the plot and the book on the
    // right.
    QHBoxLayout *windowColumnsLayout = nullptr;
    QVBoxLayout *mainLayout = nullptr;
    QVBoxLayout *viewLayout = nullptr;
    CCalculatorPanel *calculator = nullptr;
    CPortfolioPanel *portfolioPanel = nullptr;
    CPlotPanel *plotPanel = nullptr;
    QLabel *messageBar = nullptr;
    // A refused keystroke said beside its field, for as long as it holds.
    CRefusalNote *refusalNote = nullptr;
    CScenarioDialog *scenarioDialog = nullptr;
};

#endif
