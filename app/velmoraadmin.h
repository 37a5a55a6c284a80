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

struct _window_evaluation_t;

class BookTable;
class CAutoEvaluation;
class CPortfolioRecompute;
class CPriceRangeControls;
class CShownResult;
class PlotWidget;
class PortfolioElementWidget;
class PortfolioRowsView;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QVBoxLayout;

// The calculator window: toggles, inputs, results, the portfolio header and
// the portfolio rows in one column, and beside them the plot controls, the
// plot of the portfolio's Greeks and the book at the reference price. The
// portfolio is priced off the GUI thread; the plot and the book follow when
// the prices are in.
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
    void SetDefaultValues();
    void CreateCalcTypeButtons();
    void CreateOptionTypeButtons();
    void CreateInputControls();
    void CreateResultLabels();
    void CreateEvaluateButtons();
    void CreatePortfolioHeader();
    void CreatePortfolioControls();
    void CreatePlotControls();
    void CreatePlotWidget();
    // The portfolio's recomputation off the GUI thread, and what the window
    // shows of it.
    void CreateRecompute();
    void ShowRecomputeProgress();
    // Draws the curves, the horizon line and the plot's message from the
    // last series, while the plot is shown.
    void DrawSeries();
    // Connects a new row's requests to the window's slots.
    void ConnectPortfolioRow(PortfolioElementWidget *row);
    // Shows the Greeks of a portfolio just opened or renewed and draws it at
    // its whole view.
    void ShowReplacedPortfolio();
    void UpdateInputValues();
    void UpdateInputControls();
    _argument_t ReadArguments();
    // Shows the answer to `asked` in the result column, and writes the price
    // or the volatility found into the other mode's input.
    void DisplayEvaluation(const CShownResult::Question &asked, const _window_evaluation_t &evaluation);
    // The step count a portfolio row gets while the steps input reads "Auto".
    std::int32_t AutoStepsForRow(const _argument_t &args) const;
    std::vector<double> ExtractGreekSeries(std::string greekName,
                                           const std::vector<std::pair<double,_greeks_t> > &series) const;

    std::string titleText;
    int calcType;
    int callPut;
    int euroAmer;
    int skipRhoVega;
    double initialUnderlying;
    double initialStrike;
    double initialTimeDays;
    double initialRatePercent;
    double initialDivRatePercent;
    double initialVolPercent;
    double initialTargetPrice;
    int initialSteps;
    CPortfolio portfolio;
    CPortfolioDocument document{portfolio.Model()};
    PortfolioRowsView *rowsView = nullptr;
    CPortfolioRecompute *recompute = nullptr;
    // The calculator and the rows on the left, the plot and the book on the
    // right.
    QHBoxLayout *windowColumnsLayout = nullptr;
    QVBoxLayout *mainLayout = nullptr;
    QVBoxLayout *viewLayout = nullptr;
    QGridLayout *toggleLayout = nullptr;
    QPushButton *priceButton = nullptr;
    QPushButton *impVolButton = nullptr;
    QPushButton *callButton = nullptr;
    QPushButton *putButton = nullptr;
    QPushButton *euroButton = nullptr;
    QPushButton *amerButton = nullptr;
    QGridLayout *calculatorLayout = nullptr;
    QLabel *underlyingLabel = nullptr;
    QLabel *strikeLabel = nullptr;
    QLabel *timeLabel = nullptr;
    QLabel *volLabel = nullptr;
    QLabel *rateLabel = nullptr;
    QLabel *divRateLabel = nullptr;
    QLabel *stepsLabel = nullptr;
    QLabel *targetPriceLabel = nullptr;
    QDoubleSpinBox *underlyingSpinBox = nullptr;
    QDoubleSpinBox *strikeSpinBox = nullptr;
    QDoubleSpinBox *timeSpinBox = nullptr;
    QDoubleSpinBox *rateSpinBox = nullptr;
    QDoubleSpinBox *divRateSpinBox = nullptr;
    QDoubleSpinBox *volSpinBox = nullptr;
    QSpinBox *stepsSpinBox = nullptr;
    QDoubleSpinBox *targetPriceSpinBox = nullptr;
    QLabel *priceCaptionLabel = nullptr;
    QLabel *deltaCaptionLabel = nullptr;
    QLabel *gammaCaptionLabel = nullptr;
    QLabel *rhoCaptionLabel = nullptr;
    QLabel *thetaCaptionLabel = nullptr;
    QLabel *vegaCaptionLabel = nullptr;
    QLabel *priceValueLabel = nullptr;
    QLabel *deltaValueLabel = nullptr;
    QLabel *gammaValueLabel = nullptr;
    QLabel *rhoValueLabel = nullptr;
    QLabel *thetaValueLabel = nullptr;
    QLabel *vegaValueLabel = nullptr;
    // Which mode and inputs the result labels answer; owned by the window.
    CShownResult *shownResult = nullptr;
    // Evaluations with Auto steps, off the GUI thread; owned by the window.
    CAutoEvaluation *autoEvaluation = nullptr;
    // The steps Auto settled on for the result shown, 0 where it came from
    // an explicit count.
    std::int32_t shownAutoSteps = 0;
    QPushButton *evaluateButton = nullptr;
    QPushButton *quitButton = nullptr;
    QPushButton *addToPortfolioButton = nullptr;
    // The rows on screen, in the rows' view under the calculator and the
    // header.
    QVBoxLayout *portfolioRowsLayout = nullptr;
    QHBoxLayout *portfolioHeaderLayout = nullptr;
    QLabel *callPutHeaderLabel = nullptr;
    QLabel *euroAmerHeaderLabel = nullptr;
    QLabel *strikeHeaderLabel = nullptr;
    QLabel *timeHeaderLabel = nullptr;
    QLabel *rateHeaderLabel = nullptr;
    QLabel *divRateHeaderLabel = nullptr;
    QLabel *volHeaderLabel = nullptr;
    QLabel *quantityHeaderLabel = nullptr;
    QFont headerFont;
    PlotWidget *plotWidget = nullptr;
    bool plotDisplayFlag;
    QHBoxLayout *plotControlsLayout = nullptr;
    QCheckBox *showPlotCheckBox = nullptr;
    QComboBox *plot1GreekComboBox = nullptr;
    QComboBox *plot2GreekComboBox = nullptr;
    CPriceRangeControls *rangeControls = nullptr;
    BookTable *bookTable = nullptr;
};

#endif
