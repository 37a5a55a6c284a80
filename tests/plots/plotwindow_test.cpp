/*
 * Qt Test cases that drive a whole VelmoraAdmin window through WindowDriver: clicking buttons,
 * setting inputs and Greek boxes, and waiting for the plot. They then check the layout, the two
 * curves, the axes and the canvas message. Whether a portfolio sweep ran is detected without
 * hooks: each row's underlying is parked at kUntouched, and a later change of that value shows
 * that a sweep wrote a grid price into it. The tests cover drawing after a row is added, choosing
 * Greeks, hiding and showing the plot, curves that cannot be drawn, rows at expiry, cancelling
 * positions and the slot that makes a single-option series.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QtTest>
#include <cmath>
#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_scale_div.h>

#include "plotcurves.h"
#include "plotwidget.h"
#include "portfolio.h"
#include "portfolioelement.h"
#include "portfolioelementwidget.h"
#include "testoptions.h"
#include "velmoraadmin.h"
#include "windowdriver.h"
#include <QLayout>

namespace {

// The sweep grid starts at 100 / 1.2 ≈ 83.3333. With CreateGreeksSeries(kGridFirst, 120.0, 100)
// the step is about 0.36667, so index 40 is 98.0 and index 99 is kGridLast.
constexpr double kGridFirst = 100 / 1.2;
// The last of the 100 grid prices, one step below 120. A sweep leaves it in each row's underlying.
constexpr double kGridLast = 119.63333333333334;
// Parked in a record's underlying to tell whether a portfolio sweep ran since.
constexpr double kUntouched = -1.0;

QList<PortfolioElementWidget *> Rows(VelmoraAdmin &window)
{
    // Found as children of the window. AddRow takes the last entry as the row just added.
    return window.findChildren<PortfolioElementWidget *>();
}

// Adds a row from the window's current inputs and waits for the plot.
PortfolioElementWidget *AddRow(VelmoraAdmin &window)
{
    // The wait makes sure the curves are redrawn before the caller reads them.
    const WindowDriver driver(window);
    driver.Click("addToPortfolioButton");
    driver.WaitForPlot();
    return Rows(window).last();
}

void ParkUnderlyings(VelmoraAdmin &window)
{
    // Writes straight into each row's arguments and bypasses the widgets, so parking emits no
    // signal and starts no sweep.
    for (PortfolioElementWidget *row : Rows(window))
        row->element->args.underlying = kUntouched;
}

bool SweptSinceParked(PortfolioElementWidget *row)
{
    // Grid prices are positive, so a sweep can never leave -1 behind.
    return row->element->args.underlying != kUntouched;
}

}  // namespace

class PlotWindowTest : public QObject {
    Q_OBJECT
private slots:
    void startsWithThePlotControlsAndAnEmptyPlot();
    void addingARowDrawsBothCurves();
    void choosingAGreekRedrawsThatCurve_data();
    void choosingAGreekRedrawsThatCurve();
    void choosingTheCurrentGreekAgainDoesNothing();
    void hidingThePlotKeepsItsCurves();
    void addingARowWhileHiddenComputesNothing();
    void aGreekChosenAfterAHiddenAddingShowsTheNewRow();
    void aCurveWithoutPointsIsClearedAndExplained_data();
    void aCurveWithoutPointsIsClearedAndExplained();
    void expiredRowsLeaveEveryTotalANumber();
    void cancellingRowsGiveFlatCurvesNotNoise();
    void singleOptionSweepIsOfferedAsASlot();
};

void PlotWindowTest::startsWithThePlotControlsAndAnEmptyPlot()
{
    VelmoraAdmin window;
    const WindowDriver driver(window);
    QCheckBox *showPlot = driver.Named<QCheckBox>("showPlotCheckBox");
    QComboBox *greek1 = driver.Named<QComboBox>("plot1GreekComboBox");
    QComboBox *greek2 = driver.Named<QComboBox>("plot2GreekComboBox");
    QCOMPARE(showPlot->text(), QString("Show Plot"));
    QVERIFY(showPlot->isChecked());
    // Both boxes must list exactly these seven entries, in this order.
    const QStringList greeks = {"Price", "Delta", "Gamma", "Theta", "Rho", "Vega", "P&L"};
    for (QComboBox *box : {greek1, greek2}) {
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
        QCOMPARE(items, greeks);
        QVERIFY(!box->isEditable());
    }
    // By default the left curve shows Price and the right curve shows Delta.
    QCOMPARE(greek1->currentText(), QString("Price"));
    QCOMPARE(greek2->currentText(), QString("Delta"));

    QHBoxLayout *controls = driver.Named<QHBoxLayout>("plotControlsLayout");
    QCOMPARE(controls->alignment(), Qt::Alignment(Qt::AlignLeft));
    QCOMPARE(controls->count(), 3);
    QCOMPARE(controls->itemAt(0)->widget(), showPlot);
    QCOMPARE(controls->itemAt(1)->widget(), greek1);
    QCOMPARE(controls->itemAt(2)->widget(), greek2);

    // The controls, the price range, the horizon and the plot, with the book
    // under it, in the column beside the calculator and the rows.
    PlotWidget *plotWidget = driver.Named<PlotWidget>("plotWidget");
    QVBoxLayout *viewLayout = driver.Named<QVBoxLayout>("viewLayout");
    QHBoxLayout *controlsRow = driver.Named<QHBoxLayout>("plotControlsRowLayout");
    QCOMPARE(viewLayout->itemAt(0)->layout(), controlsRow);
    QCOMPARE(controlsRow->itemAt(0)->layout(), controls);
    QCOMPARE(viewLayout->itemAt(1)->layout(), driver.Named<QHBoxLayout>("priceRangeLayout"));
    QCOMPARE(viewLayout->itemAt(2)->layout(), driver.Named<QHBoxLayout>("horizonLayout"));
    QCOMPARE(viewLayout->itemAt(3)->widget(), plotWidget);
    // The line of the P&L's breakevens, shown only with a P&L curve.
    QCOMPARE(viewLayout->itemAt(4)->widget(), driver.Named<QWidget>("pnlSummaryLabel"));
    QVERIFY(driver.Named<QWidget>("pnlSummaryLabel")->isHidden());
    QCOMPARE(viewLayout->itemAt(5)->widget(), driver.Named<QWidget>("bookTable"));
    // The plot widget is at least 400 by 300.
    QCOMPARE(plotWidget->minimumSize(), QSize(400, 300));
    QVERIFY(!plotWidget->isHidden());
    // Construction draws nothing.
    QCOMPARE(CurveIn(window, 0)->dataSize(), size_t(0));
    QCOMPARE(CurveIn(window, 0)->title().text(), QString("Plot1"));
    QCOMPARE(CurveIn(window, 1)->title().text(), QString("Plot2"));
    // The right axis stays off until the first sweep draws the second curve.
    QVERIFY(!PlotIn(window)->axisEnabled(QwtPlot::yRight));
}

void PlotWindowTest::addingARowDrawsBothCurves()
{
    VelmoraAdmin window;
    PortfolioElementWidget *row = AddRow(window);
    // The sweep left the last grid price in the row's underlying.
    QCOMPARE(row->element->args.underlying, kGridLast);

    const QVector<QPointF> price = SamplesIn(window, 0);
    const QVector<QPointF> delta = SamplesIn(window, 1);
    QCOMPARE(price.size(), 100);
    QCOMPARE(delta.size(), 100);
    // The first grid price is exact. The last one is compared within 1e-12 because the step does
    // not divide exactly in binary.
    QCOMPARE(price.first().x(), kGridFirst);
    QVERIFY(std::fabs(price.last().x() - kGridLast) < 1e-12);
    for (int i = 1; i < price.size(); ++i) {
        QCOMPARE(delta[i].x(), price[i].x());
        QVERIFY2(price[i].y() > price[i - 1].y(), "a call gains as S rises");
        // With the default call row, delta stays strictly between 0 and 1 at every grid price.
        QVERIFY(delta[i].y() > 0.0 && delta[i].y() < 1.0);
    }
    QCOMPARE(CurveIn(window, 0)->title().text(), QString("Price"));
    QCOMPARE(CurveIn(window, 1)->title().text(), QString("Delta"));
    QCOMPARE(PlotIn(window)->axisTitle(QwtPlot::yLeft).text(), QString("Price"));
    QCOMPARE(PlotIn(window)->axisTitle(QwtPlot::yRight).text(), QString("Delta"));
    QCOMPARE(PlotIn(window)->axisTitle(QwtPlot::xBottom).text(), QString("S"));
    QVERIFY(PlotIn(window)->axisEnabled(QwtPlot::yRight));
}

void PlotWindowTest::choosingAGreekRedrawsThatCurve_data()
{
    QTest::addColumn<int>("curve");
    QTest::addColumn<QString>("greek");
    // Rows cover both curves and more than one Greek on each axis.
    QTest::newRow("gamma on the left") << 0 << "Gamma";
    QTest::newRow("vega on the right") << 1 << "Vega";
    QTest::newRow("price on the right") << 1 << "Price";
    QTest::newRow("theta on the left") << 0 << "Theta";
}

void PlotWindowTest::choosingAGreekRedrawsThatCurve()
{
    QFETCH(int, curve);
    QFETCH(QString, greek);
    VelmoraAdmin window;
    const WindowDriver driver(window);
    AddRow(window);
    QComboBox *box = driver.Named<QComboBox>(curve == 0 ? "plot1GreekComboBox" : "plot2GreekComboBox");
    // Changing the box alone must redraw that curve; no other input is touched.
    box->setCurrentText(greek);

    QCOMPARE(CurveIn(window, curve)->title().text(), greek);
    QCOMPARE(PlotIn(window)->axisTitle(curve == 0 ? QwtPlot::yLeft : QwtPlot::yRight).text(), greek);
    // The curve carries the named Greek of one option at each grid price.
    const QVector<QPointF> samples = SamplesIn(window, curve);
    QCOMPARE(samples.size(), 100);
    // A copy of the row's arguments, priced again at three grid points and compared exactly with
    // the plotted values.
    _portfolio_element_t probe(Rows(window).first()->element->args);
    for (int i : {0, 50, 99}) {
        probe.SetUnderlying(samples[i].x());
        probe.CalculateGreeks();
        // P&L has no entry here, so the rows above never ask for it.
        const QMap<QString, double> byName = {{"Price", probe.greeks.price}, {"Delta", probe.greeks.delta},
                                              {"Gamma", probe.greeks.gamma}, {"Theta", probe.greeks.theta},
                                              {"Rho", probe.greeks.rho},     {"Vega", probe.greeks.vega}};
        QCOMPARE(samples[i].y(), byName.value(greek));
    }
}

void PlotWindowTest::choosingTheCurrentGreekAgainDoesNothing()
{
    VelmoraAdmin window;
    const WindowDriver driver(window);
    PortfolioElementWidget *row = AddRow(window);
    // From here on, any sweep would replace the parked underlying.
    ParkUnderlyings(window);
    // Index 0 is Price, which is already shown, and Delta is already on the right, so neither
    // change may sweep.
    driver.Named<QComboBox>("plot1GreekComboBox")->setCurrentIndex(0);
    driver.Named<QComboBox>("plot2GreekComboBox")->setCurrentText("Delta");
    QVERIFY(!SweptSinceParked(row));
    // Rho is a real change, and the test expects it to sweep.
    driver.Named<QComboBox>("plot2GreekComboBox")->setCurrentText("Rho");
    QVERIFY(SweptSinceParked(row));
}

// Unchecking "Show Plot" hides the plot without a sweep; later changes sweep
// but leave the curves as they were until the box is checked and something changes.
void PlotWindowTest::hidingThePlotKeepsItsCurves()
{
    VelmoraAdmin window;
    const WindowDriver driver(window);
    PortfolioElementWidget *row = AddRow(window);
    const QVector<QPointF> shown = SamplesIn(window, 0);
    ParkUnderlyings(window);
    QCheckBox *showPlot = driver.Named<QCheckBox>("showPlotCheckBox");
    PlotWidget *plotWidget = driver.Named<PlotWidget>("plotWidget");

    // Hides the plot without sweeping, so the parked value remains.
    showPlot->click();
    QVERIFY(!showPlot->isChecked());
    QVERIFY(plotWidget->isHidden());
    QVERIFY(!SweptSinceParked(row));

    // A quantity change still sweeps while the plot is hidden.
    static_cast<QSpinBox *>(row->layout()->itemAt(WindowDriver::kQuantityColumn)->widget())->setValue(3);
    QVERIFY(SweptSinceParked(row));
    driver.Named<QComboBox>("plot1GreekComboBox")->setCurrentText("Vega");
    // The hidden curves keep their old points and title even though Vega is now chosen.
    QCOMPARE(SamplesIn(window, 0), shown);
    QCOMPARE(CurveIn(window, 0)->title().text(), QString("Price"));

    ParkUnderlyings(window);
    // Showing the plot again does not sweep, and the old curves come back unchanged.
    showPlot->click();
    QVERIFY(!plotWidget->isHidden());
    QVERIFY(!SweptSinceParked(row));
    QCOMPARE(SamplesIn(window, 0), shown);

    // The next change draws the chosen Vega curve with all 100 points.
    static_cast<QSpinBox *>(row->layout()->itemAt(WindowDriver::kQuantityColumn)->widget())->setValue(2);
    QCOMPARE(CurveIn(window, 0)->title().text(), QString("Vega"));
    QCOMPARE(SamplesIn(window, 0).size(), 100);
}

void PlotWindowTest::addingARowWhileHiddenComputesNothing()
{
    VelmoraAdmin window;
    const WindowDriver driver(window);
    PortfolioElementWidget *first = AddRow(window);
    const QVector<QPointF> shown = SamplesIn(window, 0);
    driver.Named<QCheckBox>("showPlotCheckBox")->click();
    ParkUnderlyings(window);

    PortfolioElementWidget *second = AddRow(window);
    QCOMPARE(Rows(window).size(), 2);
    QVERIFY(!SweptSinceParked(first));
    // The new row still holds 100.0 rather than a grid price, so no sweep touched it, and the
    // first row stayed parked.
    QCOMPARE(second->element->args.underlying, 100.0);
    QCOMPARE(SamplesIn(window, 0), shown);

    // The next edit sweeps both rows.
    first->findChild<QDoubleSpinBox *>()->stepUp();
    QVERIFY(driver.WaitForPlot());
    QVERIFY(SweptSinceParked(first));
    QCOMPARE(second->element->args.underlying, kGridLast);
}

// Another Greek is drawn from the series already made, unless the portfolio
// changed since without a sweep: here a second, identical row doubles the
// price curve.
void PlotWindowTest::aGreekChosenAfterAHiddenAddingShowsTheNewRow()
{
    VelmoraAdmin window;
    const WindowDriver driver(window);
    AddRow(window);
    const QVector<QPointF> oneRow = SamplesIn(window, 0);
    QCheckBox *showPlot = driver.Named<QCheckBox>("showPlotCheckBox");
    showPlot->click();
    // The second row is added while the plot is hidden, so no sweep includes it.
    AddRow(window);
    showPlot->click();
    QComboBox *firstGreek = driver.Named<QComboBox>("plot1GreekComboBox");
    // Gamma and then Price again. Going back to Price must take in the row added while hidden.
    firstGreek->setCurrentText("Gamma");
    firstGreek->setCurrentText("Price");
    QVERIFY(driver.WaitForPlot());

    const QVector<QPointF> twoRows = SamplesIn(window, 0);
    QCOMPARE(twoRows.size(), oneRow.size());
    for (int i = 0; i < oneRow.size(); ++i) {
        QCOMPARE(twoRows[i].x(), oneRow[i].x());
        // The two rows are identical, so every price total is exactly twice the one-row value.
        QCOMPARE(twoRows[i].y(), 2 * oneRow[i].y());
    }
}

void PlotWindowTest::aCurveWithoutPointsIsClearedAndExplained_data()
{
    QTest::addColumn<bool>("american");
    QTest::addColumn<double>("days");  // of the second row
    QTest::addColumn<double>("vol");   // the second row's volatility, set in the row
    QTest::addColumn<QString>("greek1");
    QTest::addColumn<QString>("greek2");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("points1");
    QTest::addColumn<int>("points2");
    // When both curves fail for the same row, the European case gives a single line naming any
    // price.
    const QString noVol = "Cannot plot any price: row 2 (strike 120.00): volatility must be above 0 and not too large";
    //                                 amer    days   vol     greek1     greek2
    QTest::newRow("European vol 0") << false << 60.0 << 0.0 << "Price" << "Delta" << noVol << 0 << 0;
    // The American control variate reports no code for a volatility of 0, only
    // values that are not numbers; the plot names the argument all the same.
    QTest::newRow("American vol 0")
        << true << 60.0 << 0.0 << "Price" << "Delta"
        << "Cannot plot Price: row 2 (strike 120.00): volatility must be above 0 and not too large\n"
           "Cannot plot Delta: row 2 (strike 120.00): volatility must be above 0 and not too large"
        << 0 << 0;
    QTest::newRow("European vol 0, other Greeks") << false << 60.0 << 0.0 << "Gamma" << "Gamma" << noVol << 0 << 0;
    // At expiry every row has every Greek (gamma and theta 0, the payoff's),
    // so nothing is cleared and nothing needs explaining.
    QTest::newRow("American at expiry, gamma and theta")
        << true << 0.0 << 30.0 << "Gamma" << "Theta" << QString() << 100 << 100;
    QTest::newRow("European at expiry, price and gamma")
        << false << 0.0 << 30.0 << "Price" << "Gamma" << QString() << 100 << 100;
}

// A curve with no point to draw loses its old points and its axis its old
// numbers, and the canvas names the row and the reason; the message goes
// with the next change that lets both curves be drawn.
void PlotWindowTest::aCurveWithoutPointsIsClearedAndExplained()
{
    QFETCH(bool, american);
    QFETCH(double, days);
    QFETCH(double, vol);
    QFETCH(QString, greek1);
    QFETCH(QString, greek2);
    QFETCH(QString, message);
    QFETCH(int, points1);
    QFETCH(int, points2);

    VelmoraAdmin window;
    const WindowDriver driver(window);
    // The first row uses the default inputs. The second row gets the chosen style, strike 120 and
    // the given days, which is why messages name row 2 at strike 120.00.
    AddRow(window);
    QCOMPARE(PlotMessageIn(window), QString());
    driver.Click(american ? "amerButton" : "euroButton");
    driver.DoubleInput("strikeSpinBox")->setValue(120.0);
    driver.DoubleInput("timeSpinBox")->setValue(days);
    AddRow(window);
    driver.ComboBox("plot1GreekComboBox")->setCurrentText(greek1);
    driver.ComboBox("plot2GreekComboBox")->setCurrentText(greek2);
    QAbstractSpinBox *rowVol = static_cast<QAbstractSpinBox *>(driver.RowControl(1, WindowDriver::kVolColumn));
    // The volatility is set in the row itself (index 1), not in the calculator inputs, so the
    // change reaches that row only.
    static_cast<QDoubleSpinBox *>(rowVol)->setValue(vol);
    QVERIFY(driver.WaitForPlot());

    QCOMPARE(PlotMessageIn(window), message);
    const int points[] = {points1, points2};
    const QwtPlot::Axis axes[] = {QwtPlot::yLeft, QwtPlot::yRight};
    for (int curve = 0; curve < 2; ++curve) {
        QCOMPARE(int(CurveIn(window, curve)->dataSize()), points[curve]);
        QCOMPARE(CurveIn(window, curve)->title().text(), curve == 0 ? greek1 : greek2);
        const QwtScaleDiv &scale = PlotIn(window)->axisScaleDiv(axes[curve]);
        // An axis loses its major ticks exactly when its curve has no points.
        QCOMPARE(scale.ticks(QwtScaleDiv::MajorTick).isEmpty(), points[curve] == 0);
    }

    static_cast<QDoubleSpinBox *>(rowVol)->setValue(30.0);
    // Stepping the row's time up changes the row again, so a new sweep runs with volatility 30 and
    // every case can draw both curves.
    static_cast<QAbstractSpinBox *>(driver.RowControl(1, WindowDriver::kTimeColumn))->stepUp();
    QVERIFY(driver.WaitForPlot());
    // A sweep in which both curves can be drawn clears the message.
    QCOMPARE(PlotMessageIn(window), QString());
    QCOMPARE(int(CurveIn(window, 0)->dataSize()), 100);
    QCOMPARE(int(CurveIn(window, 1)->dataSize()), 100);
    QVERIFY(!PlotIn(window)->axisScaleDiv(QwtPlot::yLeft).ticks(QwtScaleDiv::MajorTick).isEmpty());
    QVERIFY(!PlotIn(window)->axisScaleDiv(QwtPlot::yRight).ticks(QwtScaleDiv::MajorTick).isEmpty());
}

// A European row at time 0 is worth its payoff at every grid price, the
// strike included (delta there the mean of the payoff's slopes, gamma and
// theta 0): its totals are numbers everywhere, and every curve draws all
// its points.
void PlotWindowTest::expiredRowsLeaveEveryTotalANumber()
{
    // 83.3333 + 40 × 0.36667 = 98.0, so the strike sits on a grid point, where the payoff has a
    // kink.
    const double strikeOnTheGrid = 98.0;  // grid price 40 is exactly 98.0
    VelmoraAdmin window;
    const WindowDriver driver(window);
    // The time input stays at 0, so both rows added below expire now.
    driver.Named<QDoubleSpinBox>("timeSpinBox")->setValue(0.0);
    AddRow(window);
    driver.Named<QDoubleSpinBox>("strikeSpinBox")->setValue(strikeOnTheGrid);
    AddRow(window);

    // A separate portfolio built from the same arguments gives the series the plot is compared
    // with.
    CPortfolio reference;
    for (PortfolioElementWidget *row : Rows(window))
        reference.AddElement(row->element->args);
    const auto series = reference.CreateGreeksSeries(kGridFirst, 120.0, 100);
    QCOMPARE(int(series.size()), 100);
    QCOMPARE(series[40].first, strikeOnTheGrid);
    for (const auto &entry : series) {
        // Every Greek field of every total must be finite, the strike point included.
        for (const auto field : kGreekFields)
            QVERIFY(std::isfinite(entry.second.*field));
    }

    const QVector<QPointF> price = SamplesIn(window, 0);
    const QVector<QPointF> delta = SamplesIn(window, 1);
    QCOMPARE(price.size(), 100);
    QCOMPARE(delta.size(), 100);
    for (int i = 0; i < 100; ++i) {
        // Exact equality: the plotted points are the series values unchanged.
        QCOMPARE(price[i], QPointF(series[i].first, series[i].second.price));
        QCOMPARE(delta[i], QPointF(series[i].first, series[i].second.delta));
    }
    for (QwtPlot::Axis axis : {QwtPlot::yLeft, QwtPlot::yRight}) {
        QVERIFY(std::isfinite(PlotIn(window)->axisScaleDiv(axis).lowerBound()));
        QVERIFY(std::isfinite(PlotIn(window)->axisScaleDiv(axis).upperBound()));
    }

    driver.Named<QComboBox>("plot1GreekComboBox")->setCurrentText("Gamma");
    QCOMPARE(CurveIn(window, 0)->dataSize(), size_t(100));
    QCOMPARE(CurveIn(window, 0)->title().text(), QString("Gamma"));
    // Redrawing the left curve leaves the right curve's points as they were.
    QCOMPARE(SamplesIn(window, 1), delta);
}

// A call and a put long and two calls short at one strike: Delta is
// -exp(-qT) and Gamma 0 up to rounding, so both axes show a band around the
// value, not the last bits of the sums.
void PlotWindowTest::cancellingRowsGiveFlatCurvesNotNoise()
{
    VelmoraAdmin window;
    const WindowDriver driver(window);
    AddRow(window);
    driver.Click("putButton");
    AddRow(window);
    driver.Click("callButton");
    driver.Click("amerButton");
    AddRow(window);
    // The third row, the American call, is made short two.
    static_cast<QSpinBox *>(driver.RowControl(2, WindowDriver::kQuantityColumn))->setValue(-2);
    driver.ComboBox("plot1GreekComboBox")->setCurrentText("Gamma");
    QVERIFY(driver.WaitForPlot());

    const QwtPlot::Axis axes[] = {QwtPlot::yLeft, QwtPlot::yRight};
    // Gamma totals 0 and Delta totals -exp(-qT), with q = 0.01 and T = 60 / 365, the yield and
    // days the window starts with.
    const double flatValue[] = {0.0, -std::exp(-0.01 * 60 / 365.0)};
    for (int curve = 0; curve < 2; ++curve) {
        const QVector<QPointF> samples = SamplesIn(window, curve);
        QCOMPARE(samples.size(), 100);
        for (const QPointF &point : samples)
            QVERIFY(std::fabs(point.y() - flatValue[curve]) < 1e-12);
        const QwtScaleDiv &scale = PlotIn(window)->axisScaleDiv(axes[curve]);
        // Both values have magnitude below 1, so the band is max(1, |value|) / 2 = 0.5 on each
        // side, as in the widget test.
        QVERIFY2(scale.lowerBound() <= flatValue[curve] - 0.5 && scale.upperBound() >= flatValue[curve] + 0.5,
                 qPrintable(QString("%1 to %2").arg(scale.lowerBound()).arg(scale.upperBound())));
    }
}

void PlotWindowTest::singleOptionSweepIsOfferedAsASlot()
{
    VelmoraAdmin window;
    // A European call built with MakeOption and passed unchanged to the slot below.
    const _argument_t args = MakeOption(kCall, kEuropean, 100.0, 100.0, 0.5, 0.02, 0.0, 0.2, 10);
    using OptionSeries = std::vector<std::pair<_argument_t, _greeks_t> >;
    OptionSeries series;
    // Invoking by name only works when CreateDataSeries is invokable and the return type is
    // registered under this normalized name. Otherwise invokeMethod returns false.
    QVERIFY(QMetaObject::invokeMethod(&window, "CreateDataSeries",
                                      QReturnArgument<OptionSeries>("std::vector<std::pair<_argument_t,_greeks_t> >", series),
                                      Q_ARG(_argument_t, args)));
    QCOMPARE(int(series.size()), 100);
    // The single-option series starts at the same first grid price as the portfolio sweep.
    QCOMPARE(series.front().first.underlying, kGridFirst);
    QVERIFY(series.front().second.price > 0.0);
}

QTEST_MAIN(PlotWindowTest)
#include "plotwindow_test.moc"
