#include "velmoraadmin.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLatin1String>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStringList>
#include <QVBoxLayout>
#include <utility>

#include "autoevaluation.h"
#include "booktable.h"
#include "calculatorgrid.h"
#include "enterevaluates.h"
#include "greekseries.h"
#include "inputsetup.h"
#include "plotfailure.h"
#include "plotwidget.h"
#include "portfolioelementwidget.h"
#include "portfoliorecompute.h"
#include "pricerangecontrols.h"
#include "resultdisplay.h"
#include "screenfitter.h"
#include "shownresult.h"
#include "togglepair.h"
#include "units.h"
#include "unittips.h"
#include "optionfields.h"
#include "widgetnaming.h"
#include "widgetstyle.h"
#include "windowevaluation.h"

namespace {

// Small enough that on a laptop's screen the plot fits beside the
// calculator and the rows, large enough to read.
const int kPlotMinimumWidth = 400;
const int kPlotMinimumHeight = 300;
// A recomputation says so once it has taken longer than a glance, and shows
// how far it is once it has taken longer than a moment; quicker ones just
// redraw.
const qint64 kUpdatingNoteAfterMs = 100;
const qint64 kProgressAfterMs = 400;
const char kPrice[] = "Price";
const int kFirstGreekIndex = 0;   // "Price"
const int kSecondGreekIndex = 1;  // "Delta"

const QColor kCalculatingColor(0xff, 0xff, 0x00);
const QColor kIdleColor(0xc0, 0xc0, 0xc0);

// Auto's time bound where it chooses a portfolio row's steps on the GUI
// thread: most options settle within it at the row's 1000 steps or fewer.
const double kRowAutoTimeLimitSeconds = 0.02;

}  // namespace

VelmoraAdmin::VelmoraAdmin(QWidget *parent) : QWidget(parent)
{
    titleText = "Velmora 2.2";
    SetDefaultValues();

    windowColumnsLayout = Named(new QHBoxLayout, "windowColumnsLayout");
    windowColumnsLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout = Named(new QVBoxLayout, "mainLayout");
    mainLayout->setAlignment(Qt::AlignTop);
    mainLayout->setSpacing(0);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    viewLayout = Named(new QVBoxLayout, "viewLayout");
    windowColumnsLayout->addLayout(mainLayout, 0);
    windowColumnsLayout->addLayout(viewLayout, 1);
    setLayout(windowColumnsLayout);

    CreateCalcTypeButtons();
    CreateOptionTypeButtons();
    CreateInputControls();
    CreateResultLabels();
    CreateEvaluateButtons();
    CreatePortfolioHeader();
    CreatePortfolioControls();
    CreateRecompute();
    CreatePlotControls();

    setWindowTitle(QString::fromStdString(titleText));
    UpdateCalcTypeButtons();
    UpdateEuroAmerButtons();
    UpdateCallPutButtons();
    UpdateInputValues();
    UpdateInputControls();
    // Before the plot exists: setting the box programmatically emits no
    // clicked(), so PlotDisplayFlagClicked cannot reach a missing plot.
    UpdatePlotControls();
    CreatePlotWidget();
    ScreenFitter::Install(this);
}

// The book reads the portfolio, a member, to the last; it goes first, before
// the members and long before the widget tree. Auto's time bound ends it
// within half a second; a portfolio pricing stops after the evaluations
// under way. Neither may still run once the portfolio and the engine's
// shared tables go.
VelmoraAdmin::~VelmoraAdmin()
{
    delete bookTable;
    autoEvaluation->DropAndWait();
    recompute->Stop();
}

CPortfolioDocument &VelmoraAdmin::Document()
{
    return document;
}

PlotWidget *VelmoraAdmin::Plot() const
{
    return plotWidget;
}

void VelmoraAdmin::SetDefaultValues()
{
    calcType = 0;
    callPut = 0;
    euroAmer = 0;
    skipRhoVega = 0;
    initialUnderlying = 100.0;
    initialStrike = 110.0;
    initialTimeDays = 60.0;
    initialRatePercent = 2.5;
    initialDivRatePercent = 1.0;
    initialVolPercent = 30.0;
    initialTargetPrice = 1.0;
    initialSteps = 20;
    plotDisplayFlag = true;
}

void VelmoraAdmin::CreateCalcTypeButtons()
{
    priceButton = Named(new QPushButton("Price"), "priceButton");
    impVolButton = Named(new QPushButton("ImpVol"), "impVolButton");
    toggleLayout = Named(new QGridLayout, "toggleLayout");
    toggleLayout->setAlignment(Qt::AlignLeft);
    toggleLayout->addWidget(priceButton, 0, 0);
    toggleLayout->addWidget(impVolButton, 0, 1);
    connect(priceButton, &QPushButton::clicked, this, &VelmoraAdmin::CalcPriceButtonClicked);
    connect(impVolButton, &QPushButton::clicked, this, &VelmoraAdmin::CalcImpVolButtonClicked);
}

void VelmoraAdmin::CreateOptionTypeButtons()
{
    callButton = Named(new QPushButton("Call"), "callButton");
    putButton = Named(new QPushButton("Put"), "putButton");
    euroButton = Named(new QPushButton("Euro"), "euroButton");
    amerButton = Named(new QPushButton("Amer"), "amerButton");
    toggleLayout->addWidget(callButton, 1, 0);
    toggleLayout->addWidget(putButton, 1, 1);
    toggleLayout->addWidget(euroButton, 2, 0);
    toggleLayout->addWidget(amerButton, 2, 1);
    mainLayout->addLayout(toggleLayout, 0);
    connect(callButton, &QPushButton::clicked, this, &VelmoraAdmin::CallButtonClicked);
    connect(putButton, &QPushButton::clicked, this, &VelmoraAdmin::PutButtonClicked);
    connect(euroButton, &QPushButton::clicked, this, &VelmoraAdmin::EuroButtonClicked);
    connect(amerButton, &QPushButton::clicked, this, &VelmoraAdmin::AmerButtonClicked);
}

void VelmoraAdmin::CreateInputControls()
{
    calculatorLayout = Named(new QGridLayout, "calculatorLayout");
    calculatorLayout->setAlignment(Qt::AlignLeft);
    calculatorLayout->setSpacing(0);
    calculatorLayout->setContentsMargins(0, 0, 0, 0);

    const auto caption = [](OptionField field, const char *name) {
        return Named(new QLabel(QLatin1String(OptionFieldOf(field).calculatorCaption)), name);
    };
    underlyingLabel = caption(OptionField::Underlying, "underlyingLabel");
    strikeLabel = caption(OptionField::Strike, "strikeLabel");
    timeLabel = caption(OptionField::Time, "timeLabel");
    volLabel = caption(OptionField::Vol, "volLabel");
    rateLabel = caption(OptionField::Rate, "rateLabel");
    divRateLabel = caption(OptionField::DivRate, "divRateLabel");
    stepsLabel = caption(OptionField::Steps, "stepsLabel");
    targetPriceLabel = caption(OptionField::TargetPrice, "targetPriceLabel");

    underlyingSpinBox = NewDoubleSpinBox("underlyingSpinBox", OptionField::Underlying);
    strikeSpinBox = NewDoubleSpinBox("strikeSpinBox", OptionField::Strike);
    timeSpinBox = NewDoubleSpinBox("timeSpinBox", OptionField::Time);
    rateSpinBox = NewDoubleSpinBox("rateSpinBox", OptionField::Rate);
    divRateSpinBox = NewDoubleSpinBox("divRateSpinBox", OptionField::DivRate);
    volSpinBox = NewDoubleSpinBox("volSpinBox", OptionField::Vol);
    stepsSpinBox = NewIntSpinBox("stepsSpinBox", OptionField::Steps);
    // Below the least count, "Auto" asks for an accuracy instead of steps.
    stepsSpinBox->setMinimum(kAutoSteps);
    stepsSpinBox->setSpecialValueText(QStringLiteral("Auto"));
    targetPriceSpinBox = NewDoubleSpinBox("targetPriceSpinBox", OptionField::TargetPrice);

    AddCaptionedRows(calculatorLayout, 0, 0, {
        {underlyingLabel, underlyingSpinBox}, {strikeLabel, strikeSpinBox},
        {timeLabel, timeSpinBox},             {rateLabel, rateSpinBox},
        {divRateLabel, divRateSpinBox},       {volLabel, volSpinBox},
        {targetPriceLabel, targetPriceSpinBox}, {stepsLabel, stepsSpinBox},
    });
    SetTip(kUnderlyingTip, {underlyingLabel, underlyingSpinBox});
    SetTip(kStrikeTip, {strikeLabel, strikeSpinBox});
    SetTip(kTimeTip, {timeLabel, timeSpinBox});
    SetTip(kRateTip, {rateLabel, rateSpinBox});
    SetTip(kDivRateTip, {divRateLabel, divRateSpinBox});
    SetTip(kVolTip, {volLabel, volSpinBox});
    SetTip(kTargetPriceTip, {targetPriceLabel, targetPriceSpinBox});
    SetTip(kStepsTip, {stepsLabel, stepsSpinBox});
    mainLayout->addLayout(calculatorLayout, 0);
}

void VelmoraAdmin::CreateEvaluateButtons()
{
    evaluateButton = Named(new QPushButton("Evaluate"), "evaluateButton");
    quitButton = Named(new QPushButton("Quit"), "quitButton");
    evaluateButton->setFont(ControlFont());
    quitButton->setFont(ControlFont());
    calculatorLayout->addWidget(evaluateButton, 8, 0, 1, 2);
    calculatorLayout->addWidget(quitButton, 8, 2);
    connect(evaluateButton, &QPushButton::clicked, this, &VelmoraAdmin::EvaluateButtonClicked);
    connect(this, &VelmoraAdmin::UpdateEvaluateControlSignal, this, &VelmoraAdmin::UpdateEvaluateControlStatus);
    connect(quitButton, &QPushButton::clicked, this, &VelmoraAdmin::QuitButtonClicked);
    CEnterEvaluates::Install(evaluateButton, {underlyingSpinBox, strikeSpinBox, timeSpinBox, rateSpinBox,
                                              divRateSpinBox, volSpinBox, targetPriceSpinBox, stepsSpinBox});
}

void VelmoraAdmin::CreatePlotControls()
{
    plotControlsLayout = Named(new QHBoxLayout, "plotControlsLayout");
    showPlotCheckBox = Named(new QCheckBox("Show Plot"), "showPlotCheckBox");
    plot1GreekComboBox = Named(new QComboBox, "plot1GreekComboBox");
    plot2GreekComboBox = Named(new QComboBox, "plot2GreekComboBox");
    plotControlsLayout->setAlignment(Qt::AlignLeft);
    QStringList greekNames;
    for (const char *name : kGreekNames) {
        greekNames << QLatin1String(name);
    }
    plot1GreekComboBox->addItems(greekNames);
    plot2GreekComboBox->addItems(greekNames);
    plot1GreekComboBox->setCurrentIndex(kFirstGreekIndex);
    plot2GreekComboBox->setCurrentIndex(kSecondGreekIndex);
    plotControlsLayout->addWidget(showPlotCheckBox);
    plotControlsLayout->addWidget(plot1GreekComboBox);
    plotControlsLayout->addWidget(plot2GreekComboBox);
    // The Greeks, the price range and the horizon each on a row of their
    // own, so that the column stays narrow enough for a laptop beside the
    // rows, even in a font as wide as DejaVu Sans, a bare system's Arial.
    rangeControls = new CPriceRangeControls(portfolio.Model(), underlyingSpinBox, this);
    auto *plotControlsRow = Named(new QHBoxLayout, "plotControlsRowLayout");
    plotControlsRow->addLayout(plotControlsLayout, 0);
    plotControlsRow->addStretch(1);
    viewLayout->addLayout(plotControlsRow, 0);
    viewLayout->addLayout(rangeControls->RangeLayout(), 0);
    rangeControls->HorizonLayout()->setAlignment(Qt::AlignLeft);
    viewLayout->addLayout(rangeControls->HorizonLayout(), 0);
    // Connected after the indexes are set, so building the row draws nothing.
    connect(showPlotCheckBox, &QCheckBox::clicked, this, &VelmoraAdmin::PlotDisplayFlagClicked);
    connect(plot1GreekComboBox, QOverload<const QString &>::of(&QComboBox::currentIndexChanged), this,
            &VelmoraAdmin::Plot1GreekIndexChanged);
    connect(plot2GreekComboBox, QOverload<const QString &>::of(&QComboBox::currentIndexChanged), this,
            &VelmoraAdmin::Plot2GreekIndexChanged);
    // After the window's own connections: the portfolio's file keeps the
    // Greeks the plot shows.
    // The horizon line goes with the price.
    for (QComboBox *selector : {plot1GreekComboBox, plot2GreekComboBox}) {
        connect(selector, QOverload<int>::of(&QComboBox::currentIndexChanged), &document, [this] {
            document.SetPlottedGreeks(plot1GreekComboBox->currentText(), plot2GreekComboBox->currentText());
            rangeControls->SetPriceShown(plot1GreekComboBox->currentText() == QLatin1String(kPrice)
                                         || plot2GreekComboBox->currentText() == QLatin1String(kPrice));
        });
    }
    connect(&document, &CPortfolioDocument::Replaced, this, [this] { ShowReplacedPortfolio(); });
}

// The rows are already in place; the selectors follow the file quietly, so
// that the plot is drawn once. A file brings its price range; a new
// portfolio follows "S: " again.
void VelmoraAdmin::ShowReplacedPortfolio()
{
    {
        const QSignalBlocker blockFirst(plot1GreekComboBox);
        const QSignalBlocker blockSecond(plot2GreekComboBox);
        const QSignalBlocker blockRange(rangeControls);
        plot1GreekComboBox->setCurrentText(document.FirstGreek());
        plot2GreekComboBox->setCurrentText(document.SecondGreek());
        rangeControls->SetPriceShown(document.FirstGreek() == QLatin1String(kPrice)
                                     || document.SecondGreek() == QLatin1String(kPrice));
        rangeControls->ShowModelRange(document.FilePath().isEmpty());
    }
    ReplotCalculatedGreeks();
    plotWidget->ShowWholeView();
}

void VelmoraAdmin::CreatePlotWidget()
{
    plotWidget = Named(new PlotWidget, "plotWidget");
    plotWidget->setMinimumWidth(kPlotMinimumWidth);
    plotWidget->setMinimumHeight(kPlotMinimumHeight);
    // The plot takes what room is left over; where there is too little, the
    // plot and the book give up height alike (a stretch factor would have
    // the plot give up all of it first).
    plotWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    viewLayout->addWidget(plotWidget, 0);
    bookTable = Named(new BookTable(portfolio.Model()), "bookTable");
    viewLayout->addWidget(bookTable, 0);
    // Once the inputs hold their start values, which the reference price
    // follows, and the plot exists.
    connect(rangeControls, &CPriceRangeControls::RangeChanged, this, [this] { ReplotCalculatedGreeks(); });
}

void VelmoraAdmin::CreateRecompute()
{
    recompute = Named(new CPortfolioRecompute(portfolio.Model(), this), "portfolioRecompute");
    connect(recompute, &CPortfolioRecompute::Progressed, this, [this] { ShowRecomputeProgress(); });
    connect(recompute, &CPortfolioRecompute::Finished, this, [this] {
        plotWidget->ShowUpdating(false);
        DrawSeries();
    });
}

void VelmoraAdmin::ShowRecomputeProgress()
{
    const qint64 elapsed = recompute->Elapsed();
    const int total = recompute->Total();
    const int percent =
        elapsed >= kProgressAfterMs && total > 0 ? static_cast<int>(100LL * recompute->Done() / total) : -1;
    plotWidget->ShowUpdating(elapsed >= kUpdatingNoteAfterMs, percent);
}

void VelmoraAdmin::UpdateInputValues()
{
    underlyingSpinBox->setValue(initialUnderlying);
    strikeSpinBox->setValue(initialStrike);
    timeSpinBox->setValue(initialTimeDays);
    rateSpinBox->setValue(initialRatePercent);
    divRateSpinBox->setValue(initialDivRatePercent);
    volSpinBox->setValue(initialVolPercent);
    targetPriceSpinBox->setValue(initialTargetPrice);
    stepsSpinBox->setValue(initialSteps);
}

void VelmoraAdmin::CalcPriceButtonClicked()
{
    calcType = 0;
    UpdateCalcTypeButtons();
    UpdateInputControls();
}

void VelmoraAdmin::CalcImpVolButtonClicked()
{
    calcType = 1;
    UpdateCalcTypeButtons();
    UpdateInputControls();
}

void VelmoraAdmin::CallButtonClicked()
{
    callPut = 0;
    UpdateCallPutButtons();
}

void VelmoraAdmin::PutButtonClicked()
{
    callPut = 1;
    UpdateCallPutButtons();
}

void VelmoraAdmin::EuroButtonClicked()
{
    euroAmer = 0;
    UpdateEuroAmerButtons();
    UpdateInputControls();
}

void VelmoraAdmin::AmerButtonClicked()
{
    euroAmer = 1;
    UpdateEuroAmerButtons();
    UpdateInputControls();
}

void VelmoraAdmin::UpdateCalcTypeButtons()
{
    ColourPair(calcType == 0, priceButton, impVolButton);
}

void VelmoraAdmin::UpdateCallPutButtons()
{
    ColourPair(callPut == 0, callButton, putButton);
    shownResult->Refresh();
}

void VelmoraAdmin::UpdateEuroAmerButtons()
{
    ColourPair(euroAmer == 0, euroButton, amerButton);
}

void VelmoraAdmin::UpdateInputControls()
{
    // The step count matters only to the tree, which only American options use.
    ShowRow(euroAmer != 0, stepsLabel, stepsSpinBox);
    if (calcType == 0) {
        ShowRow(true, volLabel, volSpinBox);
        ShowRow(false, targetPriceLabel, targetPriceSpinBox);
        priceCaptionLabel->setText("Price: ");
    } else if (calcType == 1) {
        ShowRow(false, volLabel, volSpinBox);
        ShowRow(true, targetPriceLabel, targetPriceSpinBox);
        priceCaptionLabel->setText("ImpVol: ");
    }
    shownResult->Refresh();
}

void VelmoraAdmin::UpdateEvaluateControlStatus(bool calculatingFlag)
{
    SetWidgetColor(calculatingFlag ? kCalculatingColor : kIdleColor, evaluateButton);
}

_argument_t VelmoraAdmin::ReadArguments()
{
    // Hidden inputs are read too; the models ignore what they do not need.
    _argument_t args{};
    args.callPut = callPut;
    args.euroAmer = euroAmer;
    args.skipRhoVega = skipRhoVega;
    StoreShownValue(args, OptionField::Steps, stepsSpinBox->value());
    const std::pair<OptionField, QDoubleSpinBox *> inputs[] = {
        {OptionField::Underlying, underlyingSpinBox}, {OptionField::Strike, strikeSpinBox},
        {OptionField::Time, timeSpinBox},             {OptionField::Rate, rateSpinBox},
        {OptionField::DivRate, divRateSpinBox},       {OptionField::Vol, volSpinBox},
        {OptionField::TargetPrice, targetPriceSpinBox},
    };
    for (const auto &fieldAndInput : inputs)
        StoreShownValue(args, fieldAndInput.first, fieldAndInput.second->value());
    args.tolerance = kDefaultTolerance;
    return args;
}

// Explicit steps cost at most a few milliseconds (1000 steps with the error
// estimate, or a volatility search at 1000 steps), so they are evaluated at
// once; Auto may run to its time bound, so it runs off the GUI thread and
// the button stays yellow until its answer is shown or a newer question
// drops it.
void VelmoraAdmin::EvaluateButtonClicked()
{
    const CShownResult::Question asked{calcType, ReadArguments()};
    autoEvaluation->Drop();
    emit UpdateEvaluateControlSignal(true);
    if (asked.args.steps == kAutoSteps && asked.args.euroAmer != 0) {
        autoEvaluation->Start(asked);
        return;
    }
    DisplayEvaluation(asked, EvaluateQuestion(asked.calcType, asked.args, kAutoTimeLimitSeconds));
    emit UpdateEvaluateControlSignal(false);
}

// The window's own close: whatever watches it (unsaved changes, the
// settings) has its say, and the event loop ends with the last window, with
// status 0. The evaluations still under way end with the window.
void VelmoraAdmin::QuitButtonClicked()
{
    close();
}

// The row's widget comes from the rows' view as the record joins the list.
void VelmoraAdmin::AddToPortfolioClicked()
{
    _argument_t args = ReadArguments();
    if (args.steps == kAutoSteps) {
        args.steps = AutoStepsForRow(args);
    }
    portfolio.AddElement(args);
    if (plotDisplayFlag) {
        ReplotCalculatedGreeks();
    }
}

// A row holds an explicit step count. Where the result shown is Auto's for
// these very inputs, the row prices with the steps it shows (at most the
// 1000 a row holds); otherwise Auto chooses them here, on the GUI thread,
// within a bound short enough not to be felt.
std::int32_t VelmoraAdmin::AutoStepsForRow(const _argument_t &args) const
{
    if (shownAutoSteps > 0 && shownResult->IsCurrent()) {
        return RowStepsOf(shownAutoSteps);
    }
    return AutoRowSteps(args, kRowAutoTimeLimitSeconds);
}

// Taking the record out of the list takes the row out of the window (see
// CPortfolioRowsView); a row of another portfolio is none of this one's.
void VelmoraAdmin::RemoveFromPortfolio(PortfolioElementWidget *pew)
{
    if (!pew || !pew->element || portfolio.Model().IdOf(pew->element) == kNoRow) {
        return;
    }
    _portfolio_element_t *element = pew->element;
    portfolio.RemoveElement(element);
    delete element;
    ReplotCalculatedGreeks();
}

std::vector<std::pair<_argument_t,_greeks_t> > VelmoraAdmin::CreateDataSeries(_argument_t args)
{
    return SweepUnderlying(args);
}

// The series is kept while nothing in the portfolio changed since it was
// made: another Greek on a curve then reprices nothing, since the series
// holds all six. A row added while the plot was hidden still counts as a
// change. Anything to price is priced off this thread, and the curves are
// drawn when it is done (DrawSeries); a change meanwhile supersedes it.
void VelmoraAdmin::ReplotCalculatedGreeks()
{
    if (recompute->Busy() || !portfolio.Model().UpToDate()) {
        recompute->Request();
        return;
    }
    DrawSeries();
}

void VelmoraAdmin::DrawSeries()
{
    // The portfolio keeps the series of the last sweep.
    const CPortfolioModel &model = portfolio.Model();
    const std::vector<std::pair<double, _greeks_t> > &portfolioDataSeries = model.LastSeries();
    const std::string firstGreek = plot1GreekComboBox->currentText().toStdString();
    const std::string secondGreek = plot2GreekComboBox->currentText().toStdString();
    if (!plotDisplayFlag) {
        return;
    }
    // A curve without points is drawn empty, not left as it was, and the
    // plot says why.
    const std::vector<double> x = UnderlyingPrices(portfolioDataSeries);
    const CurvePoints first = FinitePoints(x, ExtractGreekSeries(firstGreek, portfolioDataSeries));
    const CurvePoints second = FinitePoints(x, ExtractGreekSeries(secondGreek, portfolioDataSeries));
    const int priceCurve = firstGreek == kPrice ? 1 : secondGreek == kPrice ? 2 : 0;
    if (priceCurve != 0 && model.LastSeriesHorizon() != kNoHorizon) {
        std::vector<double> horizonX;
        std::vector<double> horizonY;
        for (const auto &point : model.LastHorizonSeries()) {
            horizonX.push_back(point.first);
            horizonY.push_back(point.second);
        }
        const CurvePoints horizon = FinitePoints(horizonX, horizonY);
        plotWidget->UpdateHorizonCurve(horizon.x, horizon.y,
                                       CPriceRangeControls::HorizonTitle(model.LastSeriesHorizon()).toStdString(),
                                       priceCurve);
    } else {
        plotWidget->UpdateHorizonCurve({}, {}, std::string(), 0);
    }
    plotWidget->ShowMessage(
        PlotFailureMessage(portfolioDataSeries, {firstGreek, first}, {secondGreek, second}, model));
    plotWidget->UpdatePlot1(first.x, first.y, firstGreek);
    plotWidget->UpdatePlot2(second.x, second.y, secondGreek);
}

std::vector<double> VelmoraAdmin::ExtractGreekSeries(std::string greekName,
                                                     const std::vector<std::pair<double,_greeks_t> > &series) const
{
    return ::ExtractGreekSeries(greekName, series);
}

void VelmoraAdmin::UpdatePlotControls()
{
    showPlotCheckBox->setChecked(plotDisplayFlag);
}

// Only shows or hides: checking the box again shows the curves last drawn.
// The book goes with the plot: both show the last recomputation, which a
// row added while they are hidden does not start.
void VelmoraAdmin::PlotDisplayFlagClicked()
{
    plotDisplayFlag = showPlotCheckBox->isChecked();
    plotWidget->setVisible(plotDisplayFlag);
    bookTable->setVisible(plotDisplayFlag);
}

void VelmoraAdmin::Plot1GreekIndexChanged(const QString &)
{
    ReplotCalculatedGreeks();
}

void VelmoraAdmin::Plot2GreekIndexChanged(const QString &)
{
    ReplotCalculatedGreeks();
}
