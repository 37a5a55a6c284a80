#ifndef VELMORA_APP_CALCULATORPANEL_H
#define VELMORA_APP_CALCULATORPANEL_H

#include <QObject>
#include <cstdint>
#include <functional>

#include "records.h"
#include "shownresult.h"
#include "tabletext.h"

struct _window_evaluation_t;

class QDoubleSpinBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QSpinBox;
class QVBoxLayout;

// The calculator's part of the window: the three pairs of toggles, the
// inputs, the result column, and the buttons beneath them; which mode each
// pair has chosen; the evaluation of the option in the inputs and the
// results it shows. The window places the parts in its column and hands its
// slots' work here; what the calculator asks of the window (the Evaluate
// button's colour) goes through the callback it is given.
class CCalculatorPanel : public QObject {
    Q_OBJECT
public:
    // Each mode is the value the option's record carries for it.
    enum class CalcType { Price = 0, ImpliedVolatility = 1 };
    enum class CallPut { Call = 0, Put = 1 };
    enum class Exercise { European = 0, American = 1 };

    // `calculating` is told when an evaluation starts and when its answer is
    // shown (or dropped).
    CCalculatorPanel(std::function<void(bool)> calculating, QObject *parent);

    // The toggles and the grid of inputs, results and buttons, added to
    // `column` in this order; the inputs at their start values.
    void CreateToggles(QVBoxLayout *column);
    void CreateInputs(QVBoxLayout *column);
    void CreateResults();
    void CreateButtons();
    // The grid, where the portfolio's button joins the calculator's.
    QGridLayout *Grid() const;
    void SetStartValues();

    QPushButton *PriceButton() const;
    QPushButton *ImpVolButton() const;
    QPushButton *CallButton() const;
    QPushButton *PutButton() const;
    QPushButton *EuroButton() const;
    QPushButton *AmerButton() const;
    QPushButton *EvaluateButton() const;
    QPushButton *QuitButton() const;
    // The underlying price, which the portfolio's reference follows.
    QDoubleSpinBox *UnderlyingInput() const;

    void SetCalcType(CalcType type);
    void SetCallPut(CallPut type);
    void SetExercise(Exercise exercise);
    // The toggles' colours, and the inputs and the caption the mode shows.
    void UpdateCalcTypeButtons();
    void UpdateCallPutButtons();
    void UpdateEuroAmerButtons();
    void UpdateInputControls();
    void ShowCalculating(bool calculatingFlag);

    // The inputs as an option's record, in years and fractions; "Auto"
    // steps as kAutoSteps, which a portfolio row keeps as its Auto.
    _argument_t ReadArguments() const;
    // What a row of these arguments was entered at, per option, to the four
    // decimals the calculator shows: the price the calculator shows where it
    // answers exactly these inputs, else the model's price of the row.
    double EntryPriceFor(const _argument_t &rowArgs) const;
    // The result column as it shows, a line per result: its caption and its
    // figure (with its estimate where it shows one), for the clipboard.
    _text_table_t ResultsText() const;
    // Whether the last answer shown was an implied-volatility search that
    // found none (V then kept its value).
    bool VolatilityNotFound() const;
    // Values the option in the inputs and shows the answer.
    void Evaluate();

private:
    // Shows the answer to `asked` in the result column, and writes the price
    // or the volatility found into the other mode's input.
    void DisplayEvaluation(const CShownResult::Question &asked, const _window_evaluation_t &evaluation);

    std::function<void(bool)> calculating;
    CalcType calcType = CalcType::Price;
    CallPut callPut = CallPut::Call;
    Exercise euroAmer = Exercise::European;
    // Copied into the record's field of the same name; nothing changes it.
    int skipRhoVega = 0;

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
    QPushButton *evaluateButton = nullptr;
    QPushButton *quitButton = nullptr;
    // Which mode and inputs the result labels answer.
    CShownResult *shownResult = nullptr;
    // The option's price in the result shown, where it has one.
    bool priceShown = false;
    bool volatilityNotFound = false;
    double shownPrice = 0.0;
    _argument_t shownArgs{};
};

#endif
