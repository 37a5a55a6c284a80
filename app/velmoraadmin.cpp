#include "velmoraadmin.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "calculatorpanel.h"
#include "greekseries.h"
#include "plotpanel.h"
#include "plotwidget.h"
#include "portfolioelementwidget.h"
#include "portfoliopanel.h"
#include "portfoliorecompute.h"
#include "portfoliorowsview.h"
#include "pricerangecontrols.h"
#include "screenfitter.h"
#include "widgetnaming.h"

VelmoraAdmin::VelmoraAdmin(QWidget *parent) : QWidget(parent)
{
    titleText = "Velmora 2.2";
    CreateLayouts();
    CreateParts();
    setWindowTitle(QString::fromStdString(titleText));
    calculator->UpdateCalcTypeButtons();
    calculator->UpdateEuroAmerButtons();
    calculator->UpdateCallPutButtons();
    calculator->SetStartValues();
    calculator->UpdateInputControls();
    // Before the plot exists: setting the box programmatically emits no
    // clicked(), so PlotDisplayFlagClicked cannot reach a missing plot.
    plotPanel->UpdateControls();
    plotPanel->CreatePlot(viewLayout);
    portfolioPanel->CreateBook(viewLayout);
    ConnectControls();
    ScreenFitter::Install(this);
}

// A portfolio pricing stops after the evaluations under way; it may not
// still run once the portfolio and the engine's shared tables go, and the
// book reads the portfolio to the last, so the portfolio's part goes before
// the widget tree.
VelmoraAdmin::~VelmoraAdmin()
{
    delete portfolioPanel;
}

CPortfolioDocument &VelmoraAdmin::Document()
{
    return portfolioPanel->Document();
}

PlotWidget *VelmoraAdmin::Plot() const
{
    return plotPanel->Plot();
}

void VelmoraAdmin::CreateLayouts()
{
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
}

// The parts in the order they stand: the calculator and the portfolio's
// header and rows down the left, the plot's controls and the price range at
// the top of the right.
void VelmoraAdmin::CreateParts()
{
    calculator = new CCalculatorPanel([this](bool calculating) { emit UpdateEvaluateControlSignal(calculating); }, this);
    portfolioPanel = new CPortfolioPanel(this);
    plotPanel = new CPlotPanel(this);
    calculator->CreateToggles(mainLayout);
    calculator->CreateInputs(mainLayout);
    calculator->CreateResults();
    calculator->CreateButtons();
    portfolioPanel->CreateHeader(mainLayout);
    portfolioPanel->CreateRows(mainLayout, calculator->Grid());
    portfolioPanel->CreateRecompute();
    plotPanel->CreateControls(viewLayout);
    portfolioPanel->CreateRangeControls(viewLayout, calculator->UnderlyingInput());
}

// Every connection once the parts exist; the selectors' after their first
// Greeks are set, so building the window draws nothing.
void VelmoraAdmin::ConnectControls()
{
    connect(calculator->PriceButton(), &QPushButton::clicked, this, &VelmoraAdmin::CalcPriceButtonClicked);
    connect(calculator->ImpVolButton(), &QPushButton::clicked, this, &VelmoraAdmin::CalcImpVolButtonClicked);
    connect(calculator->CallButton(), &QPushButton::clicked, this, &VelmoraAdmin::CallButtonClicked);
    connect(calculator->PutButton(), &QPushButton::clicked, this, &VelmoraAdmin::PutButtonClicked);
    connect(calculator->EuroButton(), &QPushButton::clicked, this, &VelmoraAdmin::EuroButtonClicked);
    connect(calculator->AmerButton(), &QPushButton::clicked, this, &VelmoraAdmin::AmerButtonClicked);
    connect(calculator->EvaluateButton(), &QPushButton::clicked, this, &VelmoraAdmin::EvaluateButtonClicked);
    connect(this, &VelmoraAdmin::UpdateEvaluateControlSignal, this, &VelmoraAdmin::UpdateEvaluateControlStatus);
    connect(calculator->QuitButton(), &QPushButton::clicked, this, &VelmoraAdmin::QuitButtonClicked);
    connect(portfolioPanel->AddButton(), &QPushButton::clicked, this, &VelmoraAdmin::AddToPortfolioClicked);
    connect(portfolioPanel->RowsView(), &PortfolioRowsView::RowAdded, this, &VelmoraAdmin::ConnectPortfolioRow);

    CPortfolioRecompute *recompute = portfolioPanel->Recompute();
    connect(recompute, &CPortfolioRecompute::Progressed, this, [this, recompute] {
        plotPanel->ShowProgress(recompute->Elapsed(), recompute->Done(), recompute->Total());
    });
    connect(recompute, &CPortfolioRecompute::Finished, this, [this] {
        plotPanel->ShowDone();
        plotPanel->Draw(portfolioPanel->Model());
    });

    QComboBox *first = plotPanel->FirstGreekBox();
    QComboBox *second = plotPanel->SecondGreekBox();
    connect(plotPanel->ShowPlotBox(), &QCheckBox::clicked, this, &VelmoraAdmin::PlotDisplayFlagClicked);
    connect(first, QOverload<const QString &>::of(&QComboBox::currentIndexChanged), this,
            &VelmoraAdmin::Plot1GreekIndexChanged);
    connect(second, QOverload<const QString &>::of(&QComboBox::currentIndexChanged), this,
            &VelmoraAdmin::Plot2GreekIndexChanged);
    // After the window's own connections: the portfolio's file keeps the
    // Greeks the plot shows. The horizon line goes with the price.
    CPortfolioDocument &document = portfolioPanel->Document();
    for (QComboBox *selector : {first, second}) {
        connect(selector, QOverload<int>::of(&QComboBox::currentIndexChanged), &document, [this, first, second] {
            portfolioPanel->Document().SetPlottedGreeks(first->currentText(), second->currentText());
            portfolioPanel->RangeControls()->SetPriceShown(plotPanel->PriceShown());
        });
    }
    connect(&document, &CPortfolioDocument::Replaced, this, [this] { ShowReplacedPortfolio(); });
    connect(portfolioPanel->RangeControls(), &CPriceRangeControls::RangeChanged, this,
            [this] { ReplotCalculatedGreeks(); });
}

// Connected as a row widget is made, before any replot it causes.
void VelmoraAdmin::ConnectPortfolioRow(PortfolioElementWidget *row)
{
    connect(row, &PortfolioElementWidget::RePlotSignal, this, &VelmoraAdmin::ReplotCalculatedGreeks);
    connect(row, &PortfolioElementWidget::RemoveWidgetSignal, this, &VelmoraAdmin::RemoveFromPortfolio);
}

// The rows are already in place; the selectors follow the file quietly, so
// that the plot is drawn once. A file brings its price range; a new
// portfolio follows "S: " again.
void VelmoraAdmin::ShowReplacedPortfolio()
{
    CPortfolioDocument &document = portfolioPanel->Document();
    CPriceRangeControls *rangeControls = portfolioPanel->RangeControls();
    {
        const QSignalBlocker blockRange(rangeControls);
        plotPanel->SelectQuietly(document.FirstGreek(), document.SecondGreek());
        rangeControls->SetPriceShown(plotPanel->PriceShown());
        rangeControls->ShowModelRange(document.FilePath().isEmpty());
    }
    ReplotCalculatedGreeks();
    plotPanel->Plot()->ShowWholeView();
}

void VelmoraAdmin::CalcPriceButtonClicked()
{
    calculator->SetCalcType(CCalculatorPanel::CalcType::Price);
}

void VelmoraAdmin::CalcImpVolButtonClicked()
{
    calculator->SetCalcType(CCalculatorPanel::CalcType::ImpliedVolatility);
}

void VelmoraAdmin::CallButtonClicked()
{
    calculator->SetCallPut(CCalculatorPanel::CallPut::Call);
}

void VelmoraAdmin::PutButtonClicked()
{
    calculator->SetCallPut(CCalculatorPanel::CallPut::Put);
}

void VelmoraAdmin::EuroButtonClicked()
{
    calculator->SetExercise(CCalculatorPanel::Exercise::European);
}

void VelmoraAdmin::AmerButtonClicked()
{
    calculator->SetExercise(CCalculatorPanel::Exercise::American);
}

void VelmoraAdmin::UpdateCalcTypeButtons()
{
    calculator->UpdateCalcTypeButtons();
}

void VelmoraAdmin::UpdateCallPutButtons()
{
    calculator->UpdateCallPutButtons();
}

void VelmoraAdmin::UpdateEuroAmerButtons()
{
    calculator->UpdateEuroAmerButtons();
}

void VelmoraAdmin::UpdateEvaluateControlStatus(bool calculatingFlag)
{
    calculator->ShowCalculating(calculatingFlag);
}

void VelmoraAdmin::EvaluateButtonClicked()
{
    calculator->Evaluate();
}

// The window's own close: whatever watches it (unsaved changes, the
// settings) has its say, and the event loop ends with the last window, with
// status 0. The evaluations still under way end with the window.
void VelmoraAdmin::QuitButtonClicked()
{
    close();
}

void VelmoraAdmin::AddToPortfolioClicked()
{
    portfolioPanel->AddRow(calculator->ReadArguments());
    if (plotPanel->Shown()) {
        ReplotCalculatedGreeks();
    }
}

void VelmoraAdmin::RemoveFromPortfolio(PortfolioElementWidget *pew)
{
    if (portfolioPanel->Remove(pew)) {
        ReplotCalculatedGreeks();
    }
}

std::vector<std::pair<_argument_t,_greeks_t> > VelmoraAdmin::CreateDataSeries(_argument_t args)
{
    return SweepUnderlying(args);
}

// Anything to price is priced off this thread, and the curves are drawn
// when it is done; with nothing to price, at once.
void VelmoraAdmin::ReplotCalculatedGreeks()
{
    if (portfolioPanel->Update()) {
        plotPanel->Draw(portfolioPanel->Model());
    }
}

void VelmoraAdmin::UpdatePlotControls()
{
    plotPanel->UpdateControls();
}

// Only shows or hides: checking the box again shows the curves last drawn.
// The book goes with the plot.
void VelmoraAdmin::PlotDisplayFlagClicked()
{
    plotPanel->ShowOrHide();
    portfolioPanel->ShowBook(plotPanel->Shown());
}

void VelmoraAdmin::Plot1GreekIndexChanged(const QString &)
{
    ReplotCalculatedGreeks();
}

void VelmoraAdmin::Plot2GreekIndexChanged(const QString &)
{
    ReplotCalculatedGreeks();
}
