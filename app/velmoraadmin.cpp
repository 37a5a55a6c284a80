#include "velmoraadmin.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QStyle>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QShortcut>
#include <QToolButton>
#include <QKeyEvent>
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <cmath>

#include "calculatorpanel.h"
#include "greekseries.h"
#include "plotpanel.h"
#include "plotwidget.h"
#include "portfolioelementwidget.h"
#include "portfoliopanel.h"
#include "portfoliorecompute.h"
#include "portfoliorowsview.h"
#include "pricerangecontrols.h"
#include "refusalnote.h"
#include "booktable.h"
#include "pnlmarks.h"
#include "portfolioelement.h"
#include "portfoliomodel.h"
#include "scenariodialog.h"
#include "screenfitter.h"
#include "strategies.h"
#include "typedvalueguard.h"
#include "widgetnaming.h"

namespace {

// Between the calculator's column and the plot's, in pixels.
constexpr int kColumnsSpacing = 4;

// Return or Enter on a toggle that has the focus (after a click) presses
// Evaluate, as it does in the calculator's inputs.
class CReturnEvaluates : public QObject {
public:
    CReturnEvaluates(QAbstractButton *evaluate, QObject *parent) : QObject(parent), evaluate(evaluate) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                if (evaluate->isEnabled())
                    evaluate->click();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QAbstractButton *evaluate;
};

}  // namespace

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
    CreateTradingTools();
    ConnectControls();
    ScreenFitter::Install(this);
}

// A portfolio pricing stops after the evaluations under way; it may not
// still run once the portfolio and the engine's shared tables go, and the
// book reads the portfolio to the last, so the portfolio's part goes before
// the widget tree.
VelmoraAdmin::~VelmoraAdmin()
{
    delete scenarioDialog;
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
    // The plot's column keeps the style's spacing; between the columns the
    // rows' scroll bar already parts them.
    viewLayout->setSpacing(style()->pixelMetric(QStyle::PM_LayoutVerticalSpacing, nullptr, this));
    windowColumnsLayout->setSpacing(kColumnsSpacing);
    windowColumnsLayout->addLayout(mainLayout, 0);
    windowColumnsLayout->addLayout(viewLayout, 1);
    setLayout(windowColumnsLayout);
}

// The parts in the order they stand: the calculator and the portfolio's
// header and rows down the left, the plot's controls and the price range at
// the top of the right.
void VelmoraAdmin::CreateParts()
{
    calculator = new CCalculatorPanel(
        [this](bool calculating) {
            emit UpdateEvaluateControlSignal(calculating);
            // A search that found no volatility leaves V as it was, and says so.
            if (!calculating && calculator->VolatilityNotFound())
                ShowMessage(QStringLiteral("No implied volatility for P: V stays as it was."));
        },
        this);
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

void VelmoraAdmin::CreateTradingTools()
{
    // Beside the horizon, where the column has room to spare.
    QHBoxLayout *row = portfolioPanel->RangeControls()->HorizonLayout();
    auto *strategies = Named(new QToolButton, "strategiesButton");
    strategies->setText(QStringLiteral("Strategies"));
    strategies->setToolTip(QStringLiteral(
        "Adds a common strategy around the calculator's option, each leg a row at its entry price"));
    strategies->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(strategies);
    menu->setObjectName(QStringLiteral("strategiesMenu"));
    for (int kind = 0; kind < kStrategyKindCount; ++kind) {
        QAction *action = menu->addAction(QLatin1String(StrategyName(static_cast<StrategyKind>(kind))));
        action->setObjectName(QStringLiteral("strategyAction%1").arg(kind));
        connect(action, &QAction::triggered, this, [this, kind] { AddStrategy(kind); });
    }
    strategies->setMenu(menu);
    auto *scenarios = Named(new QPushButton(QStringLiteral("Scenarios…")), "scenariosButton");
    scenarios->setToolTip(QStringLiteral(
        "The book's P&L, in currency, for moves of the underlying by date and by volatility shift"));
    connect(scenarios, &QPushButton::clicked, this, [this] { ShowScenarios(); });
    row->addWidget(strategies);
    row->addWidget(scenarios);

    messageBar = Named(new QLabel, "messageBar");
    messageBar->setWordWrap(true);
    messageBar->hide();
    viewLayout->addWidget(messageBar, 0);

    auto *returnEvaluates = new CReturnEvaluates(calculator->EvaluateButton(), this);
    for (QPushButton *toggle : {calculator->PriceButton(), calculator->ImpVolButton(), calculator->CallButton(),
                                calculator->PutButton(), calculator->EuroButton(), calculator->AmerButton()})
        toggle->installEventFilter(returnEvaluates);

    // A keystroke an input refuses is said beside it, never dropped in silence.
    for (QAbstractSpinBox *input : findChildren<QAbstractSpinBox *>())
        GuardTypedValues(input);

    auto *copy = new QShortcut(QKeySequence::Copy, this);
    copy->setObjectName(QStringLiteral("copyShortcut"));
    connect(copy, &QShortcut::activated, this, [this] { CopyResults(); });
    connect(&portfolioPanel->Document(), &CPortfolioDocument::Notice, this,
            [this](const QString &message) { ShowMessage(message); });
}

void VelmoraAdmin::GuardTypedValues(QAbstractSpinBox *input)
{
    if (refusalNote == nullptr)
        refusalNote = new CRefusalNote(this);
    CTypedValueGuard::Install(input, [this](QAbstractSpinBox *box, const QString &why) {
        // Beside the field until the field is left or its value entered,
        // and in the message bar until the next message: the keystrokes
        // after a refused one are taken as they come.
        if (why.isEmpty())
            return;
        refusalNote->Show(box, why);
        ShowMessage(why);
    });
}

void VelmoraAdmin::AddStrategy(int kind)
{
    const auto strategy = static_cast<StrategyKind>(kind);
    const std::vector<_strategy_leg_t> legs = StrategyLegs(strategy, calculator->ReadArguments());
    if (legs.empty()) {
        ShowMessage(QStringLiteral("No %1 around these inputs: a leg's strike or time would leave a row's range.")
                        .arg(QString::fromLatin1(StrategyName(strategy)).toLower()));
        return;
    }
    std::vector<std::pair<_argument_t, int> > rows;
    std::vector<double> entryPrices;
    for (const _strategy_leg_t &leg : legs) {
        rows.emplace_back(leg.args, leg.quantity);
        entryPrices.push_back(calculator->EntryPriceFor(leg.args));
    }
    portfolioPanel->Model().AppendRows(rows, entryPrices);
    ShowMessage(QStringLiteral("Added a %1: %2 legs.")
                    .arg(QString::fromLatin1(StrategyName(strategy)).toLower())
                    .arg(legs.size()));
    if (plotPanel->Shown())
        ReplotCalculatedGreeks();
}

void VelmoraAdmin::ShowScenarios()
{
    if (scenarioDialog == nullptr)
        scenarioDialog = new CScenarioDialog(portfolioPanel->Model(), this);
    scenarioDialog->show();
    scenarioDialog->raise();
    scenarioDialog->activateWindow();
}

void VelmoraAdmin::ShowMessage(const QString &message)
{
    messageBar->setText(message);
    messageBar->setVisible(!message.isEmpty());
}

void VelmoraAdmin::CopyResults()
{
    auto *book = findChild<BookTable *>();
    const bool bookFocused = book != nullptr && book->hasFocus();
    QApplication::clipboard()->setText(
        TabSeparatedText(bookFocused ? book->Text() : calculator->ResultsText()));
}

// Connected as a row widget is made, before any replot it causes.
void VelmoraAdmin::ConnectPortfolioRow(PortfolioElementWidget *row)
{
    connect(row, &PortfolioElementWidget::RePlotSignal, this, &VelmoraAdmin::ReplotCalculatedGreeks);
    connect(row, &PortfolioElementWidget::RemoveWidgetSignal, this, &VelmoraAdmin::RemoveFromPortfolio);
    for (QAbstractSpinBox *field : row->findChildren<QAbstractSpinBox *>())
        GuardTypedValues(field);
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
    const _argument_t args = calculator->ReadArguments();
    portfolioPanel->AddRow(args, calculator->EntryPriceFor(args));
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
