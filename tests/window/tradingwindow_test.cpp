// What a trader asks of the window: the book's P&L against its entry prices
// with its breakevens, the scenario tables, strategies, a book saved on one
// day and opened on another, values read to a row's decimals, and Ctrl+C.
#include <QApplication>
#include <QClipboard>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <vector>

#include "booktable.h"
#include "expirydates.h"
#include "filewait.h"
#include "plotcurves.h"
#include "plotpanel.h"
#include "plotwidget.h"
#include "pnlmarks.h"
#include "portfolioelement.h"
#include "portfoliomodel.h"
#include "quantlibreference.h"
#include "scenariodialog.h"
#include "tabletext.h"
#include "testoptions.h"
#include "velmoraadmin.h"
#include "windowdriver.h"

namespace {

// Our closed form against QuantLib's, summed over a few rows.
constexpr double kPnlTolerance = 1e-9;

struct _leg_t {
    _argument_t args;
    int quantity;
    double entry;
};

// The book's P&L from QuantLib's values at `underlying`, summed by hand.
double QuantLibPnl(const std::vector<_leg_t> &legs, double underlying)
{
    double pnl = 0.0;
    for (const _leg_t &leg : legs) {
        _argument_t args = leg.args;
        args.underlying = underlying;
        pnl += leg.quantity * (QuantLibEuropean(args).price - leg.entry);
    }
    return pnl;
}

double PayoffPnl(const std::vector<_leg_t> &legs, double underlying)
{
    double pnl = 0.0;
    for (const _leg_t &leg : legs) {
        const double intrinsic =
            leg.args.callPut == 0 ? underlying - leg.args.strike : leg.args.strike - underlying;
        pnl += leg.quantity * (std::max(intrinsic, 0.0) - leg.entry);
    }
    return pnl;
}

QString Fixed(double value, int decimals)
{
    return TableNumber(value, decimals);
}

}  // namespace

class TradingWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void pnlCurveBookAndBreakevensAgainstQuantLib();
    void scenarioTablesCopiedAndExported();
    void strategyIsOneInsertionOfItsLegs();
    void bookSavedOnOneDayOpenedOnAnother();
    void fileValuesReadToTheRowsDecimalsAndSaid();
    void ctrlCCopiesResultsAndBook();
    void typedValuesOutOfRangeAreRefusedAndSaid_data();
    void typedValuesOutOfRangeAreRefusedAndSaid();
    void aKeystrokeInProgressNeverClampsTheHorizon();
    void returnOnAToggleEvaluates();
    void failedImpliedVolatilityKeepsVAndSaysSo();

private:
    CPortfolioModel &Model() const { return window->Document().Model(); }
    // A bull call spread from the window: the call at 100 evaluated and
    // added (entered at the price shown), the call at 110 added unevaluated
    // (entered at the model's price) and sold.
    std::vector<_leg_t> BuildSpread();
    void WaitForMarks();

    VelmoraAdmin *window = nullptr;
    std::unique_ptr<WindowDriver> driver;
    QTemporaryDir folder;
};

void TradingWindowTest::init()
{
    SetBookTodayForTesting(QDate(2027, 1, 10));
    window = new VelmoraAdmin;
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    driver = std::make_unique<WindowDriver>(*window);
}

void TradingWindowTest::cleanup()
{
    driver.reset();
    delete window;
    window = nullptr;
    SetBookTodayForTesting(QDate());
}

std::vector<_leg_t> TradingWindowTest::BuildSpread()
{
    driver->DoubleInput("strikeSpinBox")->setValue(100.0);
    driver->Click("evaluateButton");
    const double shown = driver->Label("priceValueLabel")->text().toDouble();
    driver->Click("addToPortfolioButton");
    driver->DoubleInput("strikeSpinBox")->setValue(110.0);
    driver->Click("addToPortfolioButton");
    Model().SetField(Model().IdAt(1), OptionField::Quantity, -1);
    window->ReplotCalculatedGreeks();
    [&] { QVERIFY(driver->WaitForPlot()); }();

    const _argument_t near = MakeOption(kCall, kEuropean, 100.0, 100.0, 60 / 365.0, 0.025, 0.01, 0.30, 20);
    _argument_t far = near;
    far.strike = 110.0;
    const double farEntry = std::round(QuantLibEuropean(far).price * 1e4) / 1e4;
    [&] {
        // The first at the figure the calculator shows, the second at the
        // model's price to the same four decimals.
        QCOMPARE(Model().Element(Model().IdAt(0))->entryPrice, shown);
        QVERIFY(std::fabs(Model().Element(Model().IdAt(1))->entryPrice - farEntry) <= 1e-4 + 1e-12);
    }();
    return {{near, 1, Model().Element(Model().IdAt(0))->entryPrice},
            {far, -1, Model().Element(Model().IdAt(1))->entryPrice}};
}

void TradingWindowTest::WaitForMarks()
{
    CPnlMarks *marks = window->findChild<CPlotPanel *>()->PnlMarks();
    QTRY_VERIFY_WITH_TIMEOUT(!marks->Busy(), 60000);
    QCoreApplication::processEvents();
}

// The P&L curve is the book's value less its cost at every grid price, as
// QuantLib's values summed by hand; its breakevens are where that sum is 0;
// the expiry's is the lower strike plus the net debit; the book's Cost and
// P&L columns and their totals add up.
void TradingWindowTest::pnlCurveBookAndBreakevensAgainstQuantLib()
{
    const std::vector<_leg_t> legs = BuildSpread();
    driver->ComboBox("plot1GreekComboBox")->setCurrentText("P&L");
    QVERIFY(driver->WaitForPlot());
    WaitForMarks();

    const QVector<QPointF> curve = SamplesIn(*window, 0);
    QCOMPARE(curve.size(), 100);
    for (const QPointF &point : curve)
        QVERIFY2(std::fabs(point.y() - QuantLibPnl(legs, point.x())) <= kPnlTolerance,
                 qPrintable(QString("at %1: %2 against %3").arg(point.x()).arg(point.y()).arg(QuantLibPnl(legs, point.x()))));

    const std::vector<double> breakevens = window->Plot()->Breakevens();
    QCOMPARE(breakevens.size(), std::size_t(1));
    QVERIFY(std::fabs(QuantLibPnl(legs, breakevens[0])) <= 1e-8);
    QVERIFY(QuantLibPnl(legs, breakevens[0] - 0.01) < 0.0 && QuantLibPnl(legs, breakevens[0] + 0.01) > 0.0);

    const double debit = legs[0].entry - legs[1].entry;
    // The line under the plot names the breakevens; its tooltip states the
    // extremes on both dates.
    QLabel *summaryLine = window->findChild<CPlotPanel *>()->PnlSummary();
    QVERIFY2(summaryLine->text().contains(QString("at expiry %1;").arg(Fixed(100.0 + debit, 2))),
             qPrintable(summaryLine->text()));
    const QString summary = summaryLine->toolTip();
    QVERIFY2(summary.contains(QString("At expiry: breakevens %1;").arg(Fixed(100.0 + debit, 2))), qPrintable(summary));
    // A spread's largest profit and loss at expiry: the strikes' distance
    // less the debit, and the debit.
    QVERIFY2(summary.contains(QString("largest profit %1").arg(Fixed(10.0 - debit, 2))), qPrintable(summary));
    QVERIFY2(summary.contains(QString("largest loss %1").arg(Fixed(-debit, 2))), qPrintable(summary));
    QVERIFY(std::fabs(PayoffPnl(legs, 100.0 + debit)) <= 1e-12);

    // The book at the reference price, 100.
    auto *book = window->findChild<BookTable *>()->Book();
    const QString costTotal = book->data(book->index(CBookTableModel::kTotalsLine, CBookTableModel::kCostColumn)).toString();
    const QString pnlTotal = book->data(book->index(CBookTableModel::kTotalsLine, CBookTableModel::kPnlColumn)).toString();
    QCOMPARE(costTotal, Fixed(debit, 4));
    QCOMPARE(pnlTotal, Fixed(QuantLibPnl(legs, 100.0), 4));
    QCOMPARE(book->data(book->index(CBookTableModel::LineOf(1), CBookTableModel::kCostColumn)).toString(),
             Fixed(-legs[1].entry, 4));
    QCOMPARE(book->headerData(CBookTableModel::kPnlColumn, Qt::Horizontal).toString(), QString("P&L"));

    // A new entry price, typed in the row, moves the curve and the totals.
    auto *entry = static_cast<QDoubleSpinBox *>(driver->RowControl(0, WindowDriver::kEntryColumn));
    entry->setValue(legs[0].entry + 1.0);
    QVERIFY(driver->WaitForPlot());
    QCOMPARE(book->data(book->index(CBookTableModel::kTotalsLine, CBookTableModel::kCostColumn)).toString(),
             Fixed(debit + 1.0, 4));
    const QVector<QPointF> lower = SamplesIn(*window, 0);
    QVERIFY(std::fabs(lower[50].y() - (curve[50].y() - 1.0)) <= 1e-9);
}

// Both tables hold the book's P&L against QuantLib's figures; each cell is
// coloured by its sign; Ctrl+C copies a table as tab-separated text, and the
// export writes it as CSV.
void TradingWindowTest::scenarioTablesCopiedAndExported()
{
    const std::vector<_leg_t> legs = BuildSpread();
    driver->Click("scenariosButton");
    auto *dialog = window->findChild<CScenarioDialog *>();
    QVERIFY(dialog != nullptr);
    dialog->WaitForTables();

    const CScenarioTable &dates = dialog->Dates();
    QCOMPARE(dates.RowCount(), 9);  // -20 % to +20 % by 5
    QCOMPARE(dates.Column(0).days, kToday);
    QVERIFY(std::isinf(dates.Column(dates.ColumnCount() - 1).days));
    QCOMPARE(dates.ColumnCount(), 2 + CScenarioDialog::kDateSteps);
    const CScenarioTable &byVolatility = dialog->Volatility();
    QCOMPARE(byVolatility.ColumnCount(), 5);  // -10 to +10 points by 5
    for (int r = 0; r < dates.RowCount(); ++r) {
        const double underlying = 100.0 * (1.0 + dates.MovePercent(r) / 100.0);
        QVERIFY(std::fabs(dates.Cell(r, 0) - QuantLibPnl(legs, underlying)) <= kPnlTolerance);
        QVERIFY(std::fabs(dates.Cell(r, dates.ColumnCount() - 1) - PayoffPnl(legs, underlying)) <= 1e-12);
        for (int c = 0; c < byVolatility.ColumnCount(); ++c) {
            std::vector<_leg_t> shifted = legs;
            for (_leg_t &leg : shifted)
                leg.args.vol += byVolatility.Column(c).volShiftPoints / 100.0;
            QVERIFY(std::fabs(byVolatility.Cell(r, c) - QuantLibPnl(shifted, underlying)) <= kPnlTolerance);
        }
    }
    // Coloured by the sign shown: a loss at -20 %, a profit at +20 %.
    QTableWidget *table = dialog->DatesTable();
    const QColor loss = table->item(0, 2)->background().color();
    const QColor profit = table->item(dates.RowCount() - 1, 2)->background().color();
    QVERIFY(dates.Cell(0, 0) < 0.0 && dates.Cell(dates.RowCount() - 1, 0) > 0.0);
    QVERIFY(loss != profit);
    QVERIFY(loss.red() > loss.green() && profit.green() > profit.red());

    table->setFocus();
    QTest::keySequence(table, QKeySequence::Copy);
    const QString copied = QApplication::clipboard()->text();
    QCOMPARE(copied, TabSeparatedText(dialog->DatesText()));
    QVERIFY(copied.startsWith("Move (%)\tUnderlying\tToday\t"));
    QCOMPARE(copied.count('\n'), 10);

    const QString path = folder.filePath("volatility.csv");
    QString message;
    QVERIFY2(dialog->ExportCsv(true, path, message), qPrintable(message));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(file.readAll()), CommaSeparatedText(dialog->VolatilityText()));
    QVERIFY(dialog->VolatilityText().header.contains("Vol -10 pt"));
}

// A strategy from the menu: its legs as rows in one insertion, each at the
// model's price.
void TradingWindowTest::strategyIsOneInsertionOfItsLegs()
{
    QSignalSpy inserted(&Model(), &QAbstractItemModel::rowsInserted);
    auto *menu = window->findChild<QMenu *>("strategiesMenu");
    QVERIFY(menu != nullptr);
    QCOMPARE(menu->actions().size(), 6);
    menu->findChild<QAction *>("strategyAction4")->trigger();  // iron condor around X = 110
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(Model().rowCount(), 4);
    const double strikes[] = {100.0, 105.0, 115.0, 120.0};
    const int quantities[] = {1, -1, -1, 1};
    for (int row = 0; row < 4; ++row) {
        const _portfolio_element_t &element = *Model().Element(Model().IdAt(row));
        QCOMPARE(element.args.strike, strikes[row]);
        QCOMPARE(element.quantity, quantities[row]);
        const double model = std::round(QuantLibEuropean(element.args).price * 1e4) / 1e4;
        QVERIFY(std::fabs(element.entryPrice - model) <= 1e-4 + 1e-12);
    }
    QVERIFY(driver->Named<QLabel>("messageBar")->text().contains("iron condor"));
}

// Saved on one day and opened a week later: every row has a week less, a
// row that ran out meanwhile shows as expired and is worth its payoff, and
// the Time's tooltip gives the date.
void TradingWindowTest::bookSavedOnOneDayOpenedOnAnother()
{
    driver->DoubleInput("timeSpinBox")->setValue(60.0);
    driver->Click("addToPortfolioButton");
    driver->DoubleInput("timeSpinBox")->setValue(3.0);
    driver->DoubleInput("strikeSpinBox")->setValue(90.0);
    driver->Click("addToPortfolioButton");
    const QString path = folder.filePath("book.velmora");
    QString message;
    QVERIFY2(SaveAndWait(window->Document(), path, &message), qPrintable(message));

    SetBookTodayForTesting(QDate(2027, 1, 17));
    QVERIFY2(OpenAndWait(window->Document(), path, &message), qPrintable(message));
    QVERIFY(driver->WaitForPlot());
    QCOMPARE(Model().rowCount(), 2);
    QCOMPARE(Model().Element(Model().IdAt(0))->Shown(OptionField::Time), 53.0);
    QCOMPARE(Model().Element(Model().IdAt(1))->Shown(OptionField::Time), 0.0);
    QCOMPARE(Model().Element(Model().IdAt(1))->daysPastExpiry, 4);
    auto *time = static_cast<QDoubleSpinBox *>(driver->RowControl(0, WindowDriver::kTimeColumn));
    QCOMPARE(time->text(), QString("53.0"));
    QVERIFY2(time->toolTip().contains(QLocale().toString(QDate(2027, 3, 11), QLocale::ShortFormat)),
             qPrintable(time->toolTip()));
    auto *expired = static_cast<QDoubleSpinBox *>(driver->RowControl(1, WindowDriver::kTimeColumn));
    QCOMPARE(expired->text(), QString("expired"));
    QVERIFY(expired->toolTip().contains("4 day(s) ago"));
    QVERIFY(driver->Named<QLabel>("messageBar")->text().contains("expired"));
    // The expired call at 90 is worth its payoff at the reference, 100.
    const QModelIndex value = Model().index(1, CPortfolioModel::FirstResultColumn());
    QCOMPARE(Model().data(value).toDouble(), 10.0);
}

// A file's strike of 520.123456 is read as the row shows it, 520.12, and
// the message bar says so.
void TradingWindowTest::fileValuesReadToTheRowsDecimalsAndSaid()
{
    const QString path = folder.filePath("decimals.velmora");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(R"({"format": "Velmora portfolio", "formatVersion": 2, "plot1Greek": "Price", "plot2Greek": "Delta",
        "referencePrice": 520, "priceSpan": 1.2, "rows": [
        {"type": "call", "exercise": "european", "strike": 520.123456, "days": 30, "ratePercent": 2.5,
         "divRatePercent": 1, "volPercent": 30, "steps": 20, "quantity": 1}]})");
    file.close();
    QString message;
    QVERIFY2(OpenAndWait(window->Document(), path, &message), qPrintable(message));
    QCOMPARE(Model().Element(Model().IdAt(0))->args.strike, 520.12);
    QCOMPARE(static_cast<QDoubleSpinBox *>(driver->RowControl(0, WindowDriver::kStrikeColumn))->text(),
             QString("520.12"));
    QVERIFY2(driver->Named<QLabel>("messageBar")->text().contains("row 1 strike"),
             qPrintable(driver->Named<QLabel>("messageBar")->text()));
    // No entry price in the file: the row takes the model's once priced, as
    // the row shows it.
    QVERIFY(driver->WaitForPlot());
    const double price = Model().data(Model().index(0, CPortfolioModel::FirstResultColumn())).toDouble();
    QCOMPARE(Model().Element(Model().IdAt(0))->entryPrice, QString::number(price, 'f', 4).toDouble());
}

// Ctrl+C copies the calculator's results where no input copies for itself,
// and the whole book where the book has the focus.
void TradingWindowTest::ctrlCCopiesResultsAndBook()
{
    QApplication::setActiveWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
    driver->Click("evaluateButton");
    QWidget *evaluate = driver->Named<QWidget>("evaluateButton");
    evaluate->setFocus();
    QTest::keySequence(evaluate, QKeySequence::Copy);
    const QString results = QApplication::clipboard()->text();
    QCOMPARE(results.section('\n', 0, 0), QString("Result\tValue"));
    QCOMPARE(results.section('\n', 1, 1), "Price\t" + driver->Label("priceValueLabel")->text());
    QCOMPARE(results.section('\n', 6, 6), "Vega\t" + driver->Label("vegaValueLabel")->text());

    driver->Click("addToPortfolioButton");
    QVERIFY(driver->WaitForPlot());
    auto *book = window->findChild<BookTable *>();
    book->setFocus();
    QTest::keySequence(book, QKeySequence::Copy);
    const QStringList lines = QApplication::clipboard()->text().split('\n');
    QCOMPARE(lines[0], QString("\tValue\tDelta\tGamma\tTheta\tRho\tVega\tCost\tP&L"));
    QVERIFY(lines[1].startsWith("Total\t"));
    QVERIFY(lines[2].startsWith("1\t"));
    QCOMPARE(lines[2].split('\t').size(), 9);
}

void TradingWindowTest::typedValuesOutOfRangeAreRefusedAndSaid_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");     // what the field holds after the keystrokes
    QTest::addColumn<QString>("refusal");   // how the message starts, empty where nothing was refused
    //                                 input              typed     shown      message
    QTest::newRow("steps 5000") << "stepsSpinBox" << "5000" << "500" << "\"5000\" refused: this field takes whole numbers from ";
    QTest::newRow("strike 1e3") << "strikeSpinBox" << "1e3" << "13" << "\"1e\" refused: this field takes 0.00 to 1000000.00 with at most 2 decimals.";
    QTest::newRow("rate 150") << "rateSpinBox" << "150" << "15" << "\"150\" refused: this field takes 0.00 to 100.00 with at most 2 decimals.";
    QTest::newRow("strike 7.255") << "strikeSpinBox" << "7.255" << "7.25" << "\"7.255\" refused: this field takes 0.00 to 1000000.00 with at most 2 decimals.";
    QTest::newRow("strike 7.25 taken") << "strikeSpinBox" << "7.25" << "7.25" << "";
    QTest::newRow("rate 5.25 taken") << "rateSpinBox" << "5.25" << "5.25" << "";
}

// A keystroke the field refuses is said in the message bar (and beside the
// field), never dropped in silence; what the field takes is taken as typed.
void TradingWindowTest::typedValuesOutOfRangeAreRefusedAndSaid()
{
    QFETCH(QString, input);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, refusal);
    QApplication::setActiveWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
    QAbstractSpinBox *box = driver->Named<QAbstractSpinBox>(qPrintable(input));
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, typed);
    QCOMPARE(box->text(), shown);
    auto *bar = driver->Named<QLabel>("messageBar");
    const QString said = bar->isVisible() ? bar->text() : QString();
    QVERIFY2(refusal.isEmpty() ? said.isEmpty() : said.startsWith(refusal), qPrintable(said));
    // The same words stay beside the field, in the window, touching it at
    // its right or under it, until the value is entered.
    auto *note = window->findChild<QLabel *>("refusalNote");
    QCOMPARE(note != nullptr && note->isVisible(), !refusal.isEmpty());
    if (note != nullptr && note->isVisible()) {
        QCOMPARE(note->text(), said);
        const QRect field(box->mapTo(window, QPoint(0, 0)), box->size());
        const QRect beside = note->geometry();
        QVERIFY(window->rect().contains(beside));
        QVERIFY2(!beside.intersects(field) && beside.intersects(field.adjusted(-4, -4, 4, 4)),
                 qPrintable(QString("field %1,%2 %3x%4, note %5,%6 %7x%8")
                                .arg(field.x()).arg(field.y()).arg(field.width()).arg(field.height())
                                .arg(beside.x()).arg(beside.y()).arg(beside.width()).arg(beside.height())));
    }
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(box->text().toDouble(), shown.toDouble());
    QVERIFY(note == nullptr || !note->isVisible());
}

// Typing a horizon of 45 days never reads 4 on the way; a row's expiry
// retyped shorter for a moment gives the horizon back once it is longer.
void TradingWindowTest::aKeystrokeInProgressNeverClampsTheHorizon()
{
    QApplication::setActiveWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
    driver->Click("addToPortfolioButton");  // 60 days
    driver->Named<QCheckBox>("horizonCheckBox")->setChecked(true);
    QDoubleSpinBox *horizon = driver->DoubleInput("horizonSpinBox");
    std::vector<double> stored;
    connect(&Model(), &CPortfolioModel::PriceRangeChanged, this, [&] { stored.push_back(Model().Horizon()); });
    horizon->setFocus();
    horizon->selectAll();
    QTest::keyClicks(horizon, "45");
    QTest::keyClick(horizon, Qt::Key_Return);
    QCOMPARE(Model().Horizon(), 45.0);
    QVERIFY(std::find(stored.begin(), stored.end(), 4.0) == stored.end());

    horizon->setValue(30.0);
    auto *time = static_cast<QDoubleSpinBox *>(driver->RowControl(0, WindowDriver::kTimeColumn));
    time->setFocus();
    time->selectAll();
    QTest::keyClicks(time, "10");  // 1 day on the way
    QTest::keyClick(time, Qt::Key_Return);
    QCOMPARE(Model().Element(Model().IdAt(0))->Shown(OptionField::Time), 10.0);
    QCOMPARE(horizon->value(), 10.0);
    time->selectAll();
    QTest::keyClicks(time, "90");
    QTest::keyClick(time, Qt::Key_Return);
    QCOMPARE(horizon->value(), 30.0);
    QCOMPARE(Model().Horizon(), 30.0);
}

// After a click on a toggle the focus is on it, and Return evaluates there
// as in any input.
void TradingWindowTest::returnOnAToggleEvaluates()
{
    QApplication::setActiveWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
    auto *put = driver->Named<QPushButton>("putButton");
    put->setFocus();
    QTest::mouseClick(put, Qt::LeftButton);
    QVERIFY(driver->Label("priceValueLabel")->text().isEmpty());
    QTest::keyClick(put, Qt::Key_Return);
    QVERIFY(!driver->Label("priceValueLabel")->text().isEmpty());
    _argument_t put110 = MakeOption(kPut, kEuropean, 100.0, 110.0, 60 / 365.0, 0.025, 0.01, 0.30);
    QCOMPARE(driver->Label("priceValueLabel")->text(), Fixed(QuantLibEuropean(put110).price, 4));
}

// No volatility gives a call's price above the underlying: V keeps its
// value, the message bar says so, and AddToPortfolio adds the inputs as
// shown.
void TradingWindowTest::failedImpliedVolatilityKeepsVAndSaysSo()
{
    driver->Click("impVolButton");
    driver->DoubleInput("targetPriceSpinBox")->setValue(150.0);
    driver->DoubleInput("volSpinBox")->setValue(27.5);
    driver->Click("evaluateButton");
    QCOMPARE(driver->DoubleInput("volSpinBox")->value(), 27.5);
    QVERIFY2(driver->Named<QLabel>("messageBar")->text().contains("No implied volatility"),
             qPrintable(driver->Named<QLabel>("messageBar")->text()));
    driver->Click("addToPortfolioButton");
    QCOMPARE(Model().rowCount(), 1);
    QCOMPARE(Model().Element(Model().IdAt(0))->Shown(OptionField::Vol), 27.5);
}

QTEST_MAIN(TradingWindowTest)
#include "tradingwindow_test.moc"
