/*
 * Drives a VelmoraAdmin window through Qt Test, reaching each widget by object name through a
 * WindowDriver and checking what the user would see. Every test slot gets a freshly built and
 * shown window from init, and cleanup destroys it, so no state passes from one test to the next.
 * Result labels are read back as text: their four-decimal form is checked, and any ± estimate is
 * stripped before the figure is compared with reference values or fixed numbers. main also serves
 * as the entry point of a child process. Given the quit argument, it runs RunQuitChild instead of
 * the tests, and quitEndsProcessWithStatusZero relies on that.
 */
#include <QApplication>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaMethod>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTimer>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "quantlibreference.h"
#include "resultdisplay.h"
#include "testoptions.h"
#include "velmoraadmin.h"
#include "quittingchild.h"
#include "windowdriver.h"

namespace {

// When passed as the first argument, this makes main run RunQuitChild instead of the test suite;
// RunQuittingChild is handed it so the child process takes that branch.
const char kQuitChildArgument[] = "--click-quit";
// RunQuitChild returns this exit code when the event loop ended but the window is still showing,
// so a nonzero code marks a Quit that did not close the window.
const int kQuitDidNotExit = 3;

// These are the exact style sheet strings the toggle buttons must carry; they are compared as
// whole strings, so any change in spacing or property order in the window breaks the comparison.
const QString kSelected = "color: white;background-color: blue;";
const QString kUnselected = "color: black;background-color: lightgray;";
// These are the Evaluate button's palette Button colours while evaluating and after; QColor
// compares every channel, so the window must set exactly these.
const QColor kYellow(0xff, 0xff, 0x00);
const QColor kLightGray(0xc0, 0xc0, 0xc0);

// Half a unit of the fourth decimal that the labels show, and a hair for
// the reference's own rounding.
const double kShownTolerance = 5e-5 + 1e-9;
// The implied-volatility search stops within this price distance.
const double kSearchPriceTolerance = 0.001;

// The five Greek labels, without the price label, for checks the price label takes separately,
// such as a failure message that stands there alone.
const char *const kGreekValueLabels[] = {"deltaValueLabel", "gammaValueLabel", "rhoValueLabel",
                                         "thetaValueLabel", "vegaValueLabel"};
// This order fixes the order of ResultTexts, whose first entry the toggle test treats as the
// price.
const char *const kResultValueLabels[] = {"priceValueLabel", "deltaValueLabel", "gammaValueLabel",
                                          "rhoValueLabel",   "thetaValueLabel", "vegaValueLabel"};
// Only the double spin boxes; stepsSpinBox is a QSpinBox and is checked on its own.
const char *const kDoubleInputs[] = {"underlyingSpinBox", "strikeSpinBox", "timeSpinBox",       "rateSpinBox",
                                     "divRateSpinBox",    "volSpinBox",    "targetPriceSpinBox"};

// A result label shows a number with exactly four decimals, and an American
// one its estimated error beside it, to the same decimals.
bool ShowsFourDecimals(const QString &text)
{
    // Static, so the pattern is compiled only once; it is anchored at both ends, so '100.00' or
    // '1.23456' fails, while '5.1234' and '5.1234 ± 0.0012' both match.
    static const QRegularExpression fourDecimals("^-?\\d+\\.\\d{4}( ± \\d+\\.\\d{4})?$");
    return fourDecimals.match(text).hasMatch();
}

// The figure of a result label, without the estimate beside it.
double FigureOf(const QString &text) { return text.section(QStringLiteral(" ± "), 0, 0).toDouble(); }

// True only for Arial at 12 points, normal weight and not italic; the priceButton check expects
// the toggle buttons to fail it.
bool IsArial12(const QFont &font)
{
    return font.family() == "Arial" && font.pointSize() == 12 && font.weight() == QFont::Normal && !font.italic();
}

// Clicks Quit in a fresh window once the event loop runs; the test below
// expects the click to close the window and so end the loop, and this child
// process, with status 0. A Quit that left the loop running would keep the
// child until the test gives up on it.
int RunQuitChild(int argc, char **argv)
{
    // QApplication keeps a reference to argc, so argc must outlive the application; the parameter
    // lives for the whole function.
    QApplication application(argc, argv);
    VelmoraAdmin window;
    window.show();
    // A zero-delay single shot fires only after exec has started, so the click lands inside a
    // running loop; because it is tied to window, it is dropped if the window goes first.
    QTimer::singleShot(0, &window, [&window] { WindowDriver(window).Click("quitButton"); });
    const int status = application.exec();
    // If the loop ended but the window is still visible, Quit did not close it, so kQuitDidNotExit
    // replaces exec's status.
    return window.isVisible() ? kQuitDidNotExit : status;
}

}  // namespace

// A Qt Test case object: each private slot is a test, each _data slot feeds rows to its namesake,
// and init and cleanup wrap every test.
class WindowTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test slot. Showing the window matters because several checks read
    // isVisible, which is false for every child of a hidden top-level window.
    void init();
    void cleanup();

    void metaObjectListsSignalAndSlotsInOrder();
    void slotsAreInvokableBySignature();
    void startStateShowsPriceCallEuro();
    void spinBoxesHaveRangesStepsAndStartValues_data();
    void spinBoxesHaveRangesStepsAndStartValues();
    void layoutsPlaceEveryWidget();
    void portfolioHeaderAndButtonFonts();
    void togglesChangeLooksAndVisibilityButNoInput_data();
    void togglesChangeLooksAndVisibilityButNoInput();
    void evaluationAtStartValuesShowsClosedForm();
    void impliedVolatilityRoundTrip();
    void americanPutEvaluation();
    void evaluateButtonTurnsYellowThenLightGray();
    void formatValueShowsTheDouble_data();
    void formatValueShowsTheDouble();
    void failedEvaluationShowsMessageAndKeepsInputs_data();
    void failedEvaluationShowsMessageAndKeepsInputs();
    void quitEndsProcessWithStatusZero();

private:
    // These helpers look widgets up through driver by object name, so they need init to have run.
    QString Text(const char *labelName) const { return driver->Label(labelName)->text(); }
    // Drops the ± estimate, so an American price compares by its figure only.
    double Shown(const char *labelName) const { return FigureOf(Text(labelName)); }
    double Value(const char *spinBoxName) const { return driver->DoubleInput(spinBoxName)->value(); }
    void SetValue(const char *spinBoxName, double value) { driver->DoubleInput(spinBoxName)->setValue(value); }
    // Reads the palette's Button role, which is where the evaluate-state colours are checked; the
    // style sheet plays no part here.
    QColor EvaluateButtonColor() const
    {
        return driver->Named<QPushButton>("evaluateButton")->palette().color(QPalette::Button);
    }
    // What the six result labels show, in kResultValueLabels' order.
    QStringList ResultTexts() const;
    // The values of the double inputs, in kDoubleInputs' order.
    QList<double> InputValues() const;
    // Fails the current test unless the label shows the four-decimal form and its figure lies
    // within tolerance of expected.
    void CompareShown(const char *labelName, double expected, double tolerance) const;

    // Owned by the test: created in init and deleted in cleanup, after the driver that was built
    // on it.
    VelmoraAdmin *window = nullptr;
    std::unique_ptr<WindowDriver> driver;
};

void WindowTest::init()
{
    window = new VelmoraAdmin;
    window->show();
    // The driver is bound to this window, so it is rebuilt whenever the window is.
    driver = std::make_unique<WindowDriver>(*window);
}

void WindowTest::cleanup()
{
    // The driver is released before the window it was built on, which reverses the order used in
    // init.
    driver.reset();
    delete window;
    // Reset so that no later code sees a pointer to a deleted window between tests.
    window = nullptr;
}

QStringList WindowTest::ResultTexts() const
{
    QStringList texts;
    for (const char *label : kResultValueLabels) {
        texts << Text(label);
    }
    return texts;
}

QList<double> WindowTest::InputValues() const
{
    QList<double> values;
    for (const char *input : kDoubleInputs) {
        values << Value(input);
    }
    return values;
}

void WindowTest::CompareShown(const char *labelName, double expected, double tolerance) const
{
    const QString text = Text(labelName);
    // On failure, QVERIFY2 returns from this helper, not from the calling test, so the caller's
    // next lines still run after a mismatch.
    QVERIFY2(ShowsFourDecimals(text), qPrintable(QString("%1 shows '%2'").arg(labelName, text)));
    // The message shows expected to six decimals, so a near miss against the four shown decimals
    // is easy to read. For example, '9.0523' against 9.052300 with tolerance 5.0001e-05 passes.
    QVERIFY2(std::fabs(FigureOf(text) - expected) <= tolerance,
             qPrintable(QString("%1 shows %2, expected %3 within %4")
                            .arg(labelName, text)
                            .arg(expected, 0, 'f', 6)
                            .arg(tolerance)));
}

// Checks VelmoraAdmin's own meta-object method table, starting from methodOffset so that inherited
// QWidget methods are skipped. The order, signature, kind, access, parameter names and return type
// must all match the table below, and the count comparison rules out any extra method.
void WindowTest::metaObjectListsSignalAndSlotsInOrder()
{
    struct Method {
        QMetaMethod::MethodType type;
        const char *signature;
        QList<QByteArray> parameterNames;
        QByteArray returnType;
    };
    const QByteArray none = "void";
    // normalizedType turns this spelling into moc's normalized form, so the comparison with
    // typeName does not depend on spacing inside the template.
    const QByteArray series = QMetaObject::normalizedType("std::vector<std::pair<_argument_t,_greeks_t> >");
    // The signal's parameter has no name in its declaration, so its name list holds one empty
    // entry rather than being empty.
    const Method expected[] = {
        {QMetaMethod::Signal, "UpdateEvaluateControlSignal(bool)", {""}, none},
        {QMetaMethod::Slot, "CalcPriceButtonClicked()", {}, none},
        {QMetaMethod::Slot, "CalcImpVolButtonClicked()", {}, none},
        {QMetaMethod::Slot, "CallButtonClicked()", {}, none},
        {QMetaMethod::Slot, "PutButtonClicked()", {}, none},
        {QMetaMethod::Slot, "EuroButtonClicked()", {}, none},
        {QMetaMethod::Slot, "AmerButtonClicked()", {}, none},
        {QMetaMethod::Slot, "UpdateCalcTypeButtons()", {}, none},
        {QMetaMethod::Slot, "UpdateCallPutButtons()", {}, none},
        {QMetaMethod::Slot, "UpdateEuroAmerButtons()", {}, none},
        {QMetaMethod::Slot, "UpdateEvaluateControlStatus(bool)", {"calculatingFlag"}, none},
        {QMetaMethod::Slot, "EvaluateButtonClicked()", {}, none},
        {QMetaMethod::Slot, "AddToPortfolioClicked()", {}, none},
        {QMetaMethod::Slot, "CreateDataSeries(_argument_t)", {"args"}, series},
        {QMetaMethod::Slot, "ReplotCalculatedGreeks()", {}, none},
        {QMetaMethod::Slot, "QuitButtonClicked()", {}, none},
        {QMetaMethod::Slot, "UpdatePlotControls()", {}, none},
        {QMetaMethod::Slot, "RemoveFromPortfolio(PortfolioElementWidget*)", {"pew"}, none},
        {QMetaMethod::Slot, "PlotDisplayFlagClicked()", {}, none},
        {QMetaMethod::Slot, "Plot1GreekIndexChanged(QString)", {"valueQStr"}, none},
        {QMetaMethod::Slot, "Plot2GreekIndexChanged(QString)", {"valueQStr"}, none},
    };

    const QMetaObject *meta = window->metaObject();
    QCOMPARE(meta->className(), "VelmoraAdmin");
    // VelmoraAdmin must derive directly from QWidget; an intermediate class would shift
    // methodOffset and misalign the table.
    QCOMPARE(meta->superClass(), &QWidget::staticMetaObject);
    QCOMPARE(meta->methodCount() - meta->methodOffset(), int(std::size(expected)));
    int index = meta->methodOffset();
    for (const Method &method : expected) {
        const QMetaMethod actual = meta->method(index++);
        const QByteArray context = method.signature;
        // The message prints the signature found where the expected one belongs, which points
        // straight at an inserted or reordered method.
        QVERIFY2(actual.methodSignature() == context,
                 (actual.methodSignature() + " where " + context + " belongs").constData());
        QVERIFY2(actual.methodType() == method.type, context.constData());
        // Every listed method, signal or slot, must be declared public.
        QVERIFY2(actual.access() == QMetaMethod::Public, context.constData());
        QVERIFY2(actual.parameterNames() == method.parameterNames, context.constData());
        QVERIFY2(actual.typeName() == method.returnType, (context + " returns " + actual.typeName()).constData());
    }
}

// Calls slots by name through the meta-object and checks a visible effect where one exists.
void WindowTest::slotsAreInvokableBySignature()
{
    QVERIFY(QMetaObject::invokeMethod(window, "CalcImpVolButtonClicked"));
    QCOMPARE(Text("priceCaptionLabel"), QString("ImpVol: "));

    // With true, the slot colours the Evaluate button yellow, the colour it shows while
    // calculating.
    QVERIFY(QMetaObject::invokeMethod(window, "UpdateEvaluateControlStatus", Q_ARG(bool, true)));
    QCOMPARE(EvaluateButtonColor(), kYellow);

    // The return value lands in series through QGenericReturnArgument, whose type name must match
    // the name moc recorded for the return type, or invokeMethod returns false.
    std::vector<std::pair<_argument_t, _greeks_t> > series;
    QVERIFY(QMetaObject::invokeMethod(window, "CreateDataSeries",
                                      QGenericReturnArgument("std::vector<std::pair<_argument_t,_greeks_t> >",
                                                             &series),
                                      Q_ARG(_argument_t, StartOption())));
    // A null pointer is passed, so the test requires RemoveFromPortfolio to accept being given no
    // row widget.
    QVERIFY(QMetaObject::invokeMethod(window, "RemoveFromPortfolio",
                                      Q_ARG(PortfolioElementWidget *, nullptr)));
}

// Before any click, the window must select Price, Call and Euro, hide the implied-volatility and
// steps inputs, and leave every result label empty.
void WindowTest::startStateShowsPriceCallEuro()
{
    QCOMPARE(window->windowTitle(), QString("Velmora 2.2"));

    const std::pair<const char *, QString> toggles[] = {
        {"priceButton", kSelected}, {"impVolButton", kUnselected}, {"callButton", kSelected},
        {"putButton", kUnselected}, {"euroButton", kSelected},     {"amerButton", kUnselected},
    };
    for (const auto &toggle : toggles) {
        QPushButton *button = driver->Named<QPushButton>(toggle.first);
        QVERIFY2(button->styleSheet() == toggle.second, toggle.first);
        // No toggle may be checkable; selection shows only in the style sheets checked above.
        QVERIFY2(!button->isCheckable(), toggle.first);
    }

    //  caption label        text     visible   input beside it
    const struct {
        const char *label;
        const char *text;
        bool visible;
        const char *input;
    } rows[] = {
        {"underlyingLabel", "S: ", true, "underlyingSpinBox"},
        {"strikeLabel", "X: ", true, "strikeSpinBox"},
        {"timeLabel", "T: ", true, "timeSpinBox"},
        {"rateLabel", "R: ", true, "rateSpinBox"},
        {"divRateLabel", "D: ", true, "divRateSpinBox"},
        {"volLabel", "V: ", true, "volSpinBox"},
        {"targetPriceLabel", "P: ", false, "targetPriceSpinBox"},
        {"stepsLabel", "I: ", false, "stepsSpinBox"},
    };
    for (const auto &row : rows) {
        QVERIFY2(Text(row.label) == row.text, row.label);
        QVERIFY2(driver->Named<QLabel>(row.label)->isVisible() == row.visible, row.label);
        QVERIFY2(driver->Named<QWidget>(row.input)->isVisible() == row.visible, row.input);
    }

    const std::pair<const char *, const char *> captions[] = {
        {"priceCaptionLabel", "Price: "}, {"deltaCaptionLabel", "Delta: "}, {"gammaCaptionLabel", "Gamma: "},
        {"rhoCaptionLabel", "Rho: "},     {"thetaCaptionLabel", "Theta: "}, {"vegaCaptionLabel", "Vega: "},
    };
    for (const auto &caption : captions) {
        QVERIFY2(Text(caption.first) == caption.second, caption.first);
    }
    // Result labels start empty; only an evaluation fills them.
    for (const char *label : kResultValueLabels) {
        QVERIFY2(Text(label).isEmpty(), label);
    }
    const std::pair<const char *, const char *> buttons[] = {
        {"evaluateButton", "Evaluate"}, {"quitButton", "Quit"}, {"addToPortfolioButton", "AddToPortfolio"}};
    for (const auto &button : buttons) {
        QVERIFY2(driver->Named<QPushButton>(button.first)->text() == button.second, button.first);
    }

    // Until the first evaluation the Evaluate button keeps the style's look.
    QVERIFY(EvaluateButtonColor() != kLightGray);
    QVERIFY(EvaluateButtonColor() != kYellow);
}

// One row per spin box, keyed by object name. The test reads the tag back as the name to look up,
// so each tag must match the widget's objectName exactly.
void WindowTest::spinBoxesHaveRangesStepsAndStartValues_data()
{
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<double>("singleStep");
    QTest::addColumn<int>("decimals");  // -1 for the integer box
    QTest::addColumn<int>("alignment");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");

    // Stored as int, so this column compares with the box's alignment flags cast to int in the
    // test.
    const int centre = Qt::AlignCenter;
    const int right = Qt::AlignRight;
    //                                    min  max       step  dec alignment value  text
    QTest::newRow("underlyingSpinBox") << 0.0 << 1e6 << 0.1 << 2 << centre << 100.0 << "100.00";
    QTest::newRow("strikeSpinBox") << 0.0 << 1e6 << 0.5 << 2 << centre << 110.0 << "110.00";
    QTest::newRow("timeSpinBox") << 0.0 << 1e6 << 1.0 << 1 << centre << 60.0 << "60.0";
    QTest::newRow("rateSpinBox") << 0.0 << 100.0 << 0.1 << 2 << centre << 2.5 << "2.50";
    QTest::newRow("divRateSpinBox") << 0.0 << 1e6 << 0.1 << 2 << centre << 1.0 << "1.00";
    QTest::newRow("volSpinBox") << 0.0 << 1e6 << 0.01 << 3 << centre << 30.0 << "30.000";
    QTest::newRow("targetPriceSpinBox") << 0.0 << 1e6 << 0.1 << 4 << centre << 1.0 << "1.0000";
    // The integer box reuses the double columns, and the test casts them to int, so min 0, max
    // 1000, step 1 and value 20 are compared as ints.
    QTest::newRow("stepsSpinBox") << 0.0 << 1000.0 << 1.0 << -1 << right << 20.0 << "20";
}

void WindowTest::spinBoxesHaveRangesStepsAndStartValues()
{
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(double, singleStep);
    QFETCH(int, decimals);
    QFETCH(int, alignment);
    QFETCH(double, value);
    QFETCH(QString, text);

    // currentDataTag is the row name, which doubles as the object name.
    QAbstractSpinBox *box = driver->Named<QAbstractSpinBox>(QTest::currentDataTag());
    QCOMPARE(int(box->alignment()), alignment);
    QVERIFY(box->isAccelerated());
    // text is the displayed string, so the decimals and the start value are checked together; for
    // example, 60 with one decimal reads '60.0'.
    QCOMPARE(box->text(), text);
    // qobject_cast picks the branch by the widget's actual type; a double box in a row marked -1
    // would fail on decimals.
    if (auto *doubleBox = qobject_cast<QDoubleSpinBox *>(box)) {
        QCOMPARE(doubleBox->minimum(), minimum);
        QCOMPARE(doubleBox->maximum(), maximum);
        QCOMPARE(doubleBox->singleStep(), singleStep);
        QCOMPARE(doubleBox->decimals(), decimals);
        QCOMPARE(doubleBox->value(), value);
    } else {
        // A box that is neither kind arrives here as null and fails the next check.
        auto *intBox = qobject_cast<QSpinBox *>(box);
        QVERIFY(intBox != nullptr);
        QCOMPARE(decimals, -1);
        QCOMPARE(intBox->minimum(), int(minimum));
        QCOMPARE(intBox->maximum(), int(maximum));
        QCOMPARE(intBox->singleStep(), int(singleStep));
        QCOMPARE(intBox->value(), int(value));
        // Below the least step count the user asks for an accuracy instead.
        QCOMPARE(intBox->specialValueText(), QString("Auto"));
    }
}

// Walks from the window's top-level layout down to every grid cell, checking nesting, margins,
// spacing, alignment, and the exact row, column and spans of each named widget.
void WindowTest::layoutsPlaceEveryWidget()
{
    auto *mainLayout = driver->Named<QVBoxLayout>("mainLayout");
    auto *toggleLayout = driver->Named<QGridLayout>("toggleLayout");
    auto *calculatorLayout = driver->Named<QGridLayout>("calculatorLayout");
    auto *headerLayout = driver->Named<QHBoxLayout>("portfolioHeaderLayout");
    auto *rowsLayout = driver->Named<QVBoxLayout>("portfolioRowsLayout");

    // The content scrolls inside the window, so that a small screen reaches
    // all of it: the calculator with the rows in one column, and the plot
    // with its controls and the book beside it.
    auto *scrollArea = driver->Named<QScrollArea>("contentScrollArea");
    auto *columns = driver->Named<QHBoxLayout>("windowColumnsLayout");
    // The scroll area must be the first item of the window's own layout.
    QCOMPARE(window->layout()->itemAt(0)->widget(), static_cast<QWidget *>(scrollArea));
    QCOMPARE(scrollArea->widget()->layout(), static_cast<QLayout *>(columns));
    QCOMPARE(columns->itemAt(0)->layout(), static_cast<QLayout *>(mainLayout));
    QCOMPARE(columns->itemAt(1)->layout(), static_cast<QLayout *>(driver->Named<QVBoxLayout>("viewLayout")));
    QCOMPARE(mainLayout->alignment(), Qt::Alignment(Qt::AlignTop));
    QCOMPARE(mainLayout->spacing(), 0);
    QCOMPARE(mainLayout->contentsMargins(), QMargins());
    // These three must be the first items of mainLayout, in this order, with no stretch and each
    // aligned left.
    const QLayout *stacked[] = {toggleLayout, calculatorLayout, headerLayout};
    for (int i = 0; i < int(std::size(stacked)); ++i) {
        QVERIFY2(mainLayout->itemAt(i)->layout() == stacked[i], stacked[i]->objectName().toLatin1());
        QVERIFY2(mainLayout->stretch(i) == 0, stacked[i]->objectName().toLatin1());
        QVERIFY2(stacked[i]->alignment() == Qt::AlignLeft, stacked[i]->objectName().toLatin1());
    }
    // The rows scroll on their own under the header.
    auto *rowsArea = driver->Named<QScrollArea>("portfolioRowsScrollArea");
    // The rows scroll area comes right after the three stacked layouts, at index 3.
    QCOMPARE(mainLayout->itemAt(int(std::size(stacked)))->widget(), static_cast<QWidget *>(rowsArea));
    QCOMPARE(rowsArea->widget(), driver->Named<QWidget>("portfolioRows"));
    // The rows layout sits one level inside the portfolioRows widget's own layout, as its first
    // item.
    QCOMPARE(rowsArea->widget()->layout()->itemAt(0)->layout(), static_cast<QLayout *>(rowsLayout));
    QCOMPARE(rowsLayout->alignment(), Qt::Alignment(Qt::AlignLeft));
    QCOMPARE(calculatorLayout->spacing(), 0);
    QCOMPARE(calculatorLayout->contentsMargins(), QMargins());
    // No portfolio rows exist before anything is added.
    QCOMPARE(rowsLayout->count(), 0);

    struct Cell {
        QGridLayout *grid;
        const char *widget;
        int row, column, rowSpan, columnSpan;
    };
    //  grid              widget                  row col rows cols
    const Cell cells[] = {
        {toggleLayout, "priceButton", 0, 0, 1, 1},
        {toggleLayout, "impVolButton", 0, 1, 1, 1},
        {toggleLayout, "callButton", 1, 0, 1, 1},
        {toggleLayout, "putButton", 1, 1, 1, 1},
        {toggleLayout, "euroButton", 2, 0, 1, 1},
        {toggleLayout, "amerButton", 2, 1, 1, 1},
        {calculatorLayout, "underlyingLabel", 0, 0, 1, 1},
        {calculatorLayout, "underlyingSpinBox", 0, 1, 1, 1},
        {calculatorLayout, "strikeLabel", 1, 0, 1, 1},
        {calculatorLayout, "strikeSpinBox", 1, 1, 1, 1},
        {calculatorLayout, "timeLabel", 2, 0, 1, 1},
        {calculatorLayout, "timeSpinBox", 2, 1, 1, 1},
        {calculatorLayout, "rateLabel", 3, 0, 1, 1},
        {calculatorLayout, "rateSpinBox", 3, 1, 1, 1},
        {calculatorLayout, "divRateLabel", 4, 0, 1, 1},
        {calculatorLayout, "divRateSpinBox", 4, 1, 1, 1},
        {calculatorLayout, "volLabel", 5, 0, 1, 1},
        {calculatorLayout, "volSpinBox", 5, 1, 1, 1},
        {calculatorLayout, "targetPriceLabel", 6, 0, 1, 1},
        {calculatorLayout, "targetPriceSpinBox", 6, 1, 1, 1},
        {calculatorLayout, "stepsLabel", 7, 0, 1, 1},
        {calculatorLayout, "stepsSpinBox", 7, 1, 1, 1},
        {calculatorLayout, "priceCaptionLabel", 0, 2, 2, 1},
        {calculatorLayout, "priceValueLabel", 0, 3, 2, 1},
        {calculatorLayout, "deltaCaptionLabel", 2, 2, 1, 1},
        {calculatorLayout, "deltaValueLabel", 2, 3, 1, 1},
        {calculatorLayout, "gammaCaptionLabel", 3, 2, 1, 1},
        {calculatorLayout, "gammaValueLabel", 3, 3, 1, 1},
        {calculatorLayout, "rhoCaptionLabel", 4, 2, 1, 1},
        {calculatorLayout, "rhoValueLabel", 4, 3, 1, 1},
        {calculatorLayout, "thetaCaptionLabel", 5, 2, 1, 1},
        {calculatorLayout, "thetaValueLabel", 5, 3, 1, 1},
        {calculatorLayout, "vegaCaptionLabel", 6, 2, 1, 1},
        {calculatorLayout, "vegaValueLabel", 6, 3, 1, 1},
        {calculatorLayout, "evaluateButton", 8, 0, 1, 2},
        {calculatorLayout, "quitButton", 8, 2, 1, 1},
        {calculatorLayout, "addToPortfolioButton", 9, 0, 1, 3},
    };
    // indexOf gives -1 for a widget that is not in that grid, and this is caught before
    // getItemPosition reads the index.
    for (const Cell &cell : cells) {
        const int index = cell.grid->indexOf(driver->Named<QWidget>(cell.widget));
        QVERIFY2(index >= 0, cell.widget);
        // Starting at -1 makes any unset output visible in the message.
        int row = -1, column = -1, rowSpan = -1, columnSpan = -1;
        cell.grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
        QVERIFY2(row == cell.row && column == cell.column && rowSpan == cell.rowSpan &&
                     columnSpan == cell.columnSpan,
                 qPrintable(QString("%1 at (%2, %3) spanning %4 x %5")
                                .arg(cell.widget)
                                .arg(row)
                                .arg(column)
                                .arg(rowSpan)
                                .arg(columnSpan)));
    }
    // The counts rule out extra items: 6 toggles, and 31 calculator cells, made of 8 input rows of
    // two, 6 result rows of two, and 3 buttons (16 + 12 + 3).
    QCOMPARE(toggleLayout->count(), 6);
    QCOMPARE(calculatorLayout->count(), 31);
}

// Checks the ten portfolio header labels in order, along with their fixed widths, framing,
// alignment and Arial 12 font, and checks that the three action buttons use that font while the
// toggles do not.
void WindowTest::portfolioHeaderAndButtonFonts()
{
    auto *headerLayout = driver->Named<QHBoxLayout>("portfolioHeaderLayout");

    //  label                  caption
    const struct {
        const char *label;
        const char *caption;
    } columns[] = {
        {"callPutHeaderLabel", "C/P"}, {"euroAmerHeaderLabel", "E/A"}, {"strikeHeaderLabel", "Strike"},
        {"timeHeaderLabel", "Time"},   {"rateHeaderLabel", "Rate"},    {"divRateHeaderLabel", "DivRate"},
        {"volHeaderLabel", "Vol"},     {"stepsHeaderLabel", "Steps"}, {"quantityHeaderLabel", "Quant"},
        {"entryHeaderLabel", "Entry"},
    };
    // The count must equal the table's size, so an extra or missing header column fails here,
    // before the loop.
    QCOMPARE(headerLayout->count(), int(std::size(columns)));
    int position = 0;
    for (const auto &column : columns) {
        QLabel *label = driver->Named<QLabel>(column.label);
        QVERIFY2(headerLayout->itemAt(position)->widget() == label, column.label);
        QVERIFY2(headerLayout->stretch(position) == 0, column.label);
        QVERIFY2(label->text() == column.caption, column.label);
        // The widths are the rows' columns (see the window layout test).
        QVERIFY2(label->minimumWidth() == label->maximumWidth(), column.label);
        QVERIFY2(label->frameStyle() == (QFrame::Panel | QFrame::Sunken), column.label);
        QVERIFY2(label->alignment() == Qt::AlignCenter, column.label);
        QVERIFY2(IsArial12(label->font()), column.label);
        ++position;
    }

    for (const char *name : {"evaluateButton", "quitButton", "addToPortfolioButton"}) {
        QVERIFY2(IsArial12(driver->Named<QPushButton>(name)->font()), name);
    }
    // priceButton must not use the Arial 12 font of the action buttons.
    QVERIFY(!IsArial12(driver->Named<QPushButton>("priceButton")->font()));
}

// Each row lists the buttons to click, in order, and the mode expected afterwards. Each toggle
// pair is exclusive, so the last click in a pair wins, and clicking an already selected button
// changes nothing.
void WindowTest::togglesChangeLooksAndVisibilityButNoInput_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<bool>("impliedVolatility");
    QTest::addColumn<bool>("put");
    QTest::addColumn<bool>("american");

    //                                                clicks                       impVol  put    amer
    QTest::newRow("ImpVol") << QStringList{"impVolButton"} << true << false << false;
    QTest::newRow("ImpVol then Price") << QStringList{"impVolButton", "priceButton"} << false << false << false;
    QTest::newRow("Put") << QStringList{"putButton"} << false << true << false;
    QTest::newRow("Put then Call") << QStringList{"putButton", "callButton"} << false << false << false;
    QTest::newRow("Amer") << QStringList{"amerButton"} << false << false << true;
    QTest::newRow("Amer then Euro") << QStringList{"amerButton", "euroButton"} << false << false << false;
    QTest::newRow("selected Price again") << QStringList{"priceButton"} << false << false << false;
    // Clicks across all three pairs must combine, with each pair keeping its own choice.
    QTest::newRow("ImpVol, Amer, Put") << QStringList{"impVolButton", "amerButton", "putButton"} << true << true
                                       << true;
}

void WindowTest::togglesChangeLooksAndVisibilityButNoInput()
{
    QFETCH(QStringList, clicks);
    QFETCH(bool, impliedVolatility);
    QFETCH(bool, put);
    QFETCH(bool, american);

    // Evaluating first gives the result labels something to keep or to clear.
    driver->Click("evaluateButton");
    const QStringList resultsBefore = ResultTexts();
    const QList<double> inputsBefore = InputValues();
    // The spy is created after the evaluation, so it counts only signals from the toggle clicks,
    // and there must be none.
    QSignalSpy evaluations(window, SIGNAL(UpdateEvaluateControlSignal(bool)));

    for (const QString &button : clicks) {
        // The temporary QByteArray lives until the end of the full expression, which covers the
        // call.
        driver->Click(button.toLatin1().constData());
    }

    const std::pair<const char *, bool> pairs[] = {
        {"priceButton", !impliedVolatility}, {"impVolButton", impliedVolatility}, {"callButton", !put},
        {"putButton", put},                   {"euroButton", !american},           {"amerButton", american},
    };
    for (const auto &button : pairs) {
        QVERIFY2(driver->Named<QPushButton>(button.first)->styleSheet() == (button.second ? kSelected : kUnselected),
                 button.first);
    }
    // Implied-volatility mode swaps the volatility input for the target price input; American mode
    // adds the steps input.
    QCOMPARE(driver->Named<QLabel>("volLabel")->isVisible(), !impliedVolatility);
    QCOMPARE(driver->Named<QWidget>("volSpinBox")->isVisible(), !impliedVolatility);
    QCOMPARE(driver->Named<QLabel>("targetPriceLabel")->isVisible(), impliedVolatility);
    QCOMPARE(driver->Named<QWidget>("targetPriceSpinBox")->isVisible(), impliedVolatility);
    QCOMPARE(driver->Named<QLabel>("stepsLabel")->isVisible(), american);
    QCOMPARE(driver->Named<QWidget>("stepsSpinBox")->isVisible(), american);
    QCOMPARE(Text("priceCaptionLabel"), QString(impliedVolatility ? "ImpVol: " : "Price: "));

    QCOMPARE(evaluations.count(), 0);
    QCOMPARE(InputValues(), inputsBefore);
    // The Greeks stay, stale or not; a price never stands under "ImpVol: ".
    QCOMPARE(ResultTexts().mid(1), resultsBefore.mid(1));
    // The price label clears in implied-volatility mode and comes back unchanged on return to
    // Price, as the 'ImpVol then Price' row shows.
    QCOMPARE(Text("priceValueLabel"), impliedVolatility ? QString() : resultsBefore.first());
}

// At the start inputs, the shown price and Greeks must match the European reference to four
// decimals, and Evaluate must also copy the price into the target price input.
void WindowTest::evaluationAtStartValuesShowsClosedForm()
{
    const ReferenceGreeks reference = QuantLibEuropean(StartOption());

    driver->Click("evaluateButton");

    QCOMPARE(Text("priceCaptionLabel"), QString("Price: "));
    CompareShown("priceValueLabel", reference.price, kShownTolerance);
    CompareShown("deltaValueLabel", reference.delta, kShownTolerance);
    CompareShown("gammaValueLabel", reference.gamma, kShownTolerance);
    CompareShown("rhoValueLabel", reference.rho, kShownTolerance);
    CompareShown("thetaValueLabel", reference.theta, kShownTolerance);
    CompareShown("vegaValueLabel", reference.vega, kShownTolerance);
    // The target price takes the computed price, within what the four decimals of both the spin
    // box and the reference allow.
    QVERIFY(std::fabs(Value("targetPriceSpinBox") - reference.price) <= kShownTolerance);
    // Pricing leaves the volatility input untouched.
    QCOMPARE(Value("volSpinBox"), 30.0);

    const QStringList first = ResultTexts();
    driver->Click("evaluateButton");
    // A second evaluation with the same inputs must show exactly the same texts.
    QCOMPARE(ResultTexts(), first);
}

// Prices at 30 %, then solves back for the volatility from that price, then prices again; each leg
// must agree with the others within the search tolerance.
void WindowTest::impliedVolatilityRoundTrip()
{
    const ReferenceGreeks reference = QuantLibEuropean(StartOption());
    driver->Click("evaluateButton");
    const double price = Shown("priceValueLabel");
    // Evaluate stored the price here, so the implied-volatility search aims at the price just
    // shown.
    const double targetPrice = Value("targetPriceSpinBox");

    driver->Click("impVolButton");
    driver->Click("evaluateButton");

    // A price error of the search's tolerance moves the volatility by about
    // tolerance / vega percentage points.
    const double volatilityTolerance = kSearchPriceTolerance / reference.vega;
    QCOMPARE(Text("priceCaptionLabel"), QString("ImpVol: "));
    // For example, with a vega of 0.25 per point, 0.001 / 0.25 gives 0.004 points, so the shown
    // volatility must lie within 30 ± 0.004.
    CompareShown("priceValueLabel", 30.0, volatilityTolerance);
    const double impliedVolatility = Shown("priceValueLabel");
    // The search writes the found volatility into volSpinBox, which has three decimals, so the two
    // values may differ by half a unit of the third decimal plus the label's own rounding.
    QVERIFY(std::fabs(Value("volSpinBox") - impliedVolatility) <= 0.0005 + kShownTolerance);
    // The target price input stays as it was.
    QCOMPARE(Value("targetPriceSpinBox"), targetPrice);
    // The Greeks are those at the found volatility, a hair from 30 %.
    CompareShown("deltaValueLabel", reference.delta, 1e-3);
    CompareShown("vegaValueLabel", reference.vega, 1e-3);

    driver->Click("priceButton");
    driver->Click("evaluateButton");
    // Pricing again at the stored volatility must come back within the search tolerance of the
    // first price.
    CompareShown("priceValueLabel", price, kSearchPriceTolerance);
}

// Evaluates an American put at the start inputs with 20 steps, and checks it against a fine
// binomial reference tree, a fixed figure, and the European price.
void WindowTest::americanPutEvaluation()
{
    const int kFineSteps = 4000;
    _argument_t put = StartOption(kPut, kAmerican);
    // The reference tree is built with 4000 steps, far more than the window's 20.
    const ReferenceGreeks fineTree = QuantLibAmericanCRR(put, kFineSteps);
    const ReferenceGreeks european = QuantLibEuropean(put);

    driver->Click("putButton");
    driver->Click("amerButton");
    QVERIFY(driver->Named<QSpinBox>("stepsSpinBox")->isVisible());
    // 20 is the steps box's start value, so the evaluation runs with twenty steps.
    QCOMPARE(driver->Named<QSpinBox>("stepsSpinBox")->value(), 20);
    driver->Click("evaluateButton");

    // Twenty steps with the closed-form correction land within a few
    // thousandths of a fine tree, and early exercise is worth something.
    CompareShown("priceValueLabel", fineTree.price, 0.01);
    // The fixed figure pins the shown price more tightly than the tree comparison does.
    CompareShown("priceValueLabel", 11.404, 0.0015);
    // The American put must exceed the European one by more than 0.05.
    QVERIFY(Shown("priceValueLabel") > european.price + 0.05);
    CompareShown("deltaValueLabel", fineTree.delta, 0.005);
    CompareShown("gammaValueLabel", fineTree.gamma, 0.002);
    // The tolerance is two half-units because the spin box and the label each round the same price
    // to four decimals.
    QVERIFY(std::fabs(Value("targetPriceSpinBox") - Shown("priceValueLabel")) <= 2 * kShownTolerance);
    // Each Greek must also take the four-decimal form, with or without an estimate.
    for (const char *label : kGreekValueLabels) {
        QVERIFY2(ShowsFourDecimals(Text(label)), label);
    }
}

// One click must emit the evaluate signal twice, true then false; the button must be yellow while
// evaluating and light gray after, and must remain enabled.
void WindowTest::evaluateButtonTurnsYellowThenLightGray()
{
    QSignalSpy spy(window, SIGNAL(UpdateEvaluateControlSignal(bool)));
    QList<QColor> colorsSeen;
    // Connected after the window's own connection, so it sees the colour that
    // the window's slot has just set.
    connect(window, &VelmoraAdmin::UpdateEvaluateControlSignal, this,
            [&colorsSeen, this](bool) { colorsSeen << EvaluateButtonColor(); });

    driver->Click("evaluateButton");

    // The counts are read right after the click, so both emissions must happen within it.
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(0).at(0).toBool(), true);
    QCOMPARE(spy.at(1).at(0).toBool(), false);
    QCOMPARE(colorsSeen, (QList<QColor>{kYellow, kLightGray}));
    QCOMPARE(EvaluateButtonColor(), kLightGray);
    QVERIFY(driver->Named<QPushButton>("evaluateButton")->isEnabled());
}

// The rows cover precision, signs, zero, an inexact binary fraction, a value beyond float's exact
// integers, the largest input, and the texts for NaN and infinity.
void WindowTest::formatValueShowsTheDouble_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("precision");
    QTest::addColumn<QString>("text");

    //                                        value        precision  text
    QTest::newRow("large price") << 12345.6789 << 4 << "12345.6789";
    // 16777217 is 2^24 + 1, which a float cannot hold, so passing the value through a float would
    // show 16777216.0.
    QTest::newRow("beyond float's integers") << 16777217.0 << 1 << "16777217.0";
    QTest::newRow("greek keeps four decimals") << 0.0175432 << 4 << "0.0175";
    QTest::newRow("negative") << -0.763812 << 4 << "-0.7638";
    QTest::newRow("zero") << 0.0 << 4 << "0.0000";
    // 0.1 has no exact binary form, but rounding to four decimals must still give 0.1000.
    QTest::newRow("inexact tenth") << 0.1 << 4 << "0.1000";
    QTest::newRow("two decimals") << 30.0 << 2 << "30.00";
    QTest::newRow("largest input") << 1000000.0 << 4 << "1000000.0000";
    // NaN shows as 'undefined', and either infinity shows as 'out of range', in place of a number.
    QTest::newRow("gamma at expiry") << std::nan("") << 4 << "undefined";
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << 4 << "out of range";
    QTest::newRow("negative infinite") << -std::numeric_limits<double>::infinity() << 4 << "out of range";
}

void WindowTest::formatValueShowsTheDouble()
{
    QFETCH(double, value);
    QFETCH(int, precision);
    QFETCH(QString, text);
    // FormatValue is called directly, with no window involved.
    QCOMPARE(FormatValue(value, precision), text);
}

// Each row sets S, V and P, picks the mode and the exercise style, and names the message that must
// replace the price; the Greeks must clear, and the inputs must stay as set.
void WindowTest::failedEvaluationShowsMessageAndKeepsInputs_data()
{
    QTest::addColumn<bool>("impliedVolatility");
    QTest::addColumn<bool>("american");
    QTest::addColumn<double>("underlying");
    QTest::addColumn<double>("volPercent");
    QTest::addColumn<double>("targetPrice");
    QTest::addColumn<QString>("message");

    const QString underlying = "underlying price must be above 0";
    const QString volatility = "volatility must be above 0 and not too large";
    // The failure names the bound the price breaks.
    const QString tooLow = "P is below the option's least value: no volatility gives it";
    const QString tooHigh = "P is above the option's greatest value: no volatility gives it";
    //                                            impVol  amer     S        V       P       message
    QTest::newRow("price, Euro, S 0") << false << false << 0.0 << 25.0 << 3.0 << underlying;
    QTest::newRow("price, Euro, V 0") << false << false << 100.0 << 0.0 << 3.0 << volatility;
    QTest::newRow("price, Amer, S 0") << false << true << 0.0 << 25.0 << 3.0 << underlying;
    QTest::newRow("price, Amer, V 0") << false << true << 100.0 << 0.0 << 3.0 << volatility;
    // At S 150 the call is worth at least its forward intrinsic value of about 40.
    QTest::newRow("ImpVol, Euro, P below intrinsic value") << true << false << 150.0 << 25.0 << 10.0
                                                           << tooLow;
    // A call is worth no more than its underlying, so P 500 at S 100 has no volatility that gives
    // it.
    QTest::newRow("ImpVol, Euro, P above the underlying") << true << false << 100.0 << 25.0 << 500.0
                                                          << tooHigh;
    // The underlying check applies in implied-volatility mode too.
    QTest::newRow("ImpVol, Euro, S 0") << true << false << 0.0 << 25.0 << 3.0 << underlying;
    QTest::newRow("ImpVol, Amer, P below intrinsic value") << true << true << 150.0 << 25.0 << 10.0
                                                           << tooLow;
}

void WindowTest::failedEvaluationShowsMessageAndKeepsInputs()
{
    QFETCH(bool, impliedVolatility);
    QFETCH(bool, american);
    QFETCH(double, underlying);
    QFETCH(double, volPercent);
    QFETCH(double, targetPrice);
    QFETCH(QString, message);

    // A first, successful evaluation fills the Greeks, so their clearing on failure can be seen.
    driver->Click("evaluateButton");
    QVERIFY(!Text("deltaValueLabel").isEmpty());
    // setValue writes straight into the boxes; every row's value lies inside its box's range, so
    // it is kept as given, which the later comparisons require.
    SetValue("underlyingSpinBox", underlying);
    SetValue("volSpinBox", volPercent);
    SetValue("targetPriceSpinBox", targetPrice);
    // The mode and style are chosen after the values are set; toggles leave inputs alone, as the
    // toggle test checks.
    driver->Click(impliedVolatility ? "impVolButton" : "priceButton");
    driver->Click(american ? "amerButton" : "euroButton");

    driver->Click("evaluateButton");

    QCOMPARE(Text("priceValueLabel"), message);
    for (const char *label : kGreekValueLabels) {
        QVERIFY2(Text(label).isEmpty(), label);
    }
    QCOMPARE(Value("underlyingSpinBox"), underlying);
    QCOMPARE(Value("volSpinBox"), volPercent);
    QCOMPARE(Value("targetPriceSpinBox"), targetPrice);
    // After a failure the button still ends light gray, as it does after a success.
    QCOMPARE(EvaluateButtonColor(), kLightGray);

    // The message answers this mode's question, not the other's.
    driver->Click(impliedVolatility ? "priceButton" : "impVolButton");
    // Switching to the other mode clears the label, and switching back restores this mode's
    // message.
    QCOMPARE(Text("priceValueLabel"), QString());
    driver->Click(impliedVolatility ? "impVolButton" : "priceButton");
    QCOMPARE(Text("priceValueLabel"), message);
}

// Runs this same executable as a child with the quit argument. The child must finish, exit
// normally and return 0, which RunQuitChild does only if exec returned 0 and the window was no
// longer showing.
void WindowTest::quitEndsProcessWithStatusZero()
{
    const ChildExit child = RunQuittingChild(kQuitChildArgument);
    QVERIFY(child.finished);
    QCOMPARE(child.status, QProcess::NormalExit);
    QCOMPARE(child.code, 0);
}

int main(int argc, char **argv)
{
    // This is checked before any QApplication exists, so the child builds its own application in
    // RunQuitChild and never runs the tests.
    if (argc > 1 && std::strcmp(argv[1], kQuitChildArgument) == 0) {
        return RunQuitChild(argc, argv);
    }
    // qExec runs every private slot of test in declaration order, with init and cleanup around
    // each one.
    QApplication application(argc, argv);
    WindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "windowtest.moc"
