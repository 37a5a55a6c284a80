// The real window as a user sees it on a screen: the portfolio's header over
// its columns, rows that show what they price, a window that fits the screen
// with everything reachable, the calculator, the rows and the plot at once on
// a laptop's screen, and the keyboard focus after a row's "X".

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QtTest>
#include <qwt_plot.h>
#include <qwt_scale_widget.h>

#include "plotcurves.h"
#include "portfolioelement.h"
#include "portfolioelementwidget.h"
#include "screenfitter.h"
#include "testoptions.h"
#include "velmoraadmin.h"
#include "windowdriver.h"

namespace {

// The header's captions in column order, as the driver numbers the columns.
const char *const kHeaderLabels[] = {"callPutHeaderLabel", "euroAmerHeaderLabel", "strikeHeaderLabel",
                                     "timeHeaderLabel",    "rateHeaderLabel",     "divRateHeaderLabel",
                                     "volHeaderLabel",     "stepsHeaderLabel",    "quantityHeaderLabel"};

QRect RectIn(const QWidget *widget, const QWidget *ancestor)
{
    return QRect(widget->mapTo(ancestor, QPoint(0, 0)), widget->size());
}

// Lets posted layout requests, and the window resizes they cause, happen.
void Settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
}

// Whether the widget shows whole: inside every widget around it up to the
// window, scroll areas' viewports included.
bool ShownWhole(const QWidget *widget, const QWidget *window)
{
    for (const QWidget *around = widget->parentWidget(); around != nullptr; around = around->parentWidget()) {
        if (!RectIn(around, window).contains(RectIn(widget, window)))
            return false;
        if (around == window)
            return true;
    }
    return false;
}

// Scrolls every scroll area around the widget, the innermost first, until as
// much of the widget shows as its viewports have room for; false if less.
bool ScrollIntoView(QWidget *widget)
{
    for (QWidget *around = widget->parentWidget(); around != nullptr; around = around->parentWidget()) {
        auto *area = qobject_cast<QScrollArea *>(around);
        if (area == nullptr || !area->widget()->isAncestorOf(widget))
            continue;
        // The whole widget, not only its text cursor as ensureWidgetVisible would.
        const QRect inContent = RectIn(widget, area->widget());
        area->ensureVisible(inContent.center().x(), inContent.center().y(), inContent.width() / 2 + 1,
                            inContent.height() / 2 + 1);
        const QRect visible = area->viewport()->rect();
        const QRect shown = RectIn(widget, area->viewport());
        if (shown.intersected(visible).size() != shown.size().boundedTo(visible.size()))
            return false;
    }
    return true;
}

bool ScrollBarShown(const QWidget &window, const char *scrollArea, Qt::Orientation orientation)
{
    auto *area = window.findChild<QAbstractScrollArea *>(QLatin1String(scrollArea));
    const QScrollBar *bar = orientation == Qt::Vertical ? area->verticalScrollBar() : area->horizontalScrollBar();
    return bar->isVisible();
}

// Every record field a row shows, in the row's units, with the quantity.
QVector<double> RecordsOf(const WindowDriver &driver)
{
    QVector<double> values;
    for (int i = 0; i < driver.RowCount(); ++i) {
        const _portfolio_element_t &element = *driver.Row(i)->element;
        values << element.args.strike << element.args.time << element.args.rate << element.args.divRate
               << element.args.vol << element.quantity;
    }
    return values;
}

}  // namespace

class ScreenLayoutTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void headerCaptionsSitWholeOverTheirColumns();
    void rowsShowWhatTheyPrice_data();
    void rowsShowWhatTheyPrice();
    void columnsWidenForTheWidestValueTheyHold();
    void fittedSizeKeepsTheContentOrTheScreen_data();
    void fittedSizeKeepsTheContentOrTheScreen();
    void menuBarStaysAboveTheScrollingContent();
    void menuBarSetLaterGrowsTheWindow();
    void windowFitsTheScreenWithEveryControlReachable();
    void calculatorRowsAndPlotShowAtOnce_data();
    void calculatorRowsAndPlotShowAtOnce();
    void heightFollowsTheRows();
    void focusAfterARowsXIsHarmless_data();
    void focusAfterARowsXIsHarmless();
};

// The window as a desktop shows it: the program's own style, and the
// desktop's default font for what has no font of its own (the book, the
// captions of the results), 9 points where no desktop theme sets another.
// The offscreen platform has no theme and would give 12 points.
void ScreenLayoutTest::initTestCase()
{
    QVERIFY(QApplication::setStyle(QStringLiteral("Plastique")) != nullptr);
    QApplication::setFont(QFont(QStringLiteral("Sans Serif"), 9));
}

void ScreenLayoutTest::headerCaptionsSitWholeOverTheirColumns()
{
    VelmoraAdmin window;
    const WindowDriver driver(window);
    driver.Click("addToPortfolioButton");
    window.show();
    Settle();
    for (int column = 0; column < int(std::size(kHeaderLabels)); ++column) {
        QLabel *caption = driver.Label(kHeaderLabels[column]);
        QWidget *control = driver.RowControl(0, WindowDriver::RowColumn(column));
        const QRect captionRect = RectIn(caption, &window);
        const QRect controlRect = RectIn(control, &window);
        QCOMPARE(captionRect.left(), controlRect.left());
        QCOMPARE(captionRect.width(), controlRect.width());
        QVERIFY2(caption->fontMetrics().horizontalAdvance(caption->text()) <= caption->contentsRect().width(),
                 kHeaderLabels[column]);
    }
}

void ScreenLayoutTest::rowsShowWhatTheyPrice_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    //                                   calculator input       value        row column                    shown
    QTest::newRow("strike max") << "strikeSpinBox" << 1e6 << int(WindowDriver::kStrikeColumn) << "1000000.00";
    QTest::newRow("half a day") << "timeSpinBox" << 60.5 << int(WindowDriver::kTimeColumn) << "60.5";
    QTest::newRow("time max") << "timeSpinBox" << 1e6 << int(WindowDriver::kTimeColumn) << "1000000.0";
    QTest::newRow("rate max") << "rateSpinBox" << 100.0 << int(WindowDriver::kRateColumn) << "100.00";
    QTest::newRow("dividend max") << "divRateSpinBox" << 1e6 << int(WindowDriver::kDivRateColumn) << "1000000.00";
    QTest::newRow("vol 6000") << "volSpinBox" << 6000.0 << int(WindowDriver::kVolColumn) << "6000.000";
    QTest::newRow("vol thousandths") << "volSpinBox" << 30.257 << int(WindowDriver::kVolColumn) << "30.257";
    QTest::newRow("vol max") << "volSpinBox" << 1e6 << int(WindowDriver::kVolColumn) << "1000000.000";
}

// Whatever the calculator adds, the row shows it exactly, and what the row
// shows is what its record prices.
void ScreenLayoutTest::rowsShowWhatTheyPrice()
{
    QFETCH(QString, input);
    QFETCH(double, value);
    QFETCH(int, column);
    QFETCH(QString, text);
    VelmoraAdmin window;
    const WindowDriver driver(window);
    driver.Named<QCheckBox>("showPlotCheckBox")->click();  // no sweep needed
    driver.DoubleInput(qPrintable(input))->setValue(value);
    driver.Click("addToPortfolioButton");

    auto *control = static_cast<QDoubleSpinBox *>(driver.RowControl(0, WindowDriver::RowColumn(column)));
    QCOMPARE(control->text(), text);
    window.show();
    Settle();
    const QLineEdit *edit = control->findChild<QLineEdit *>();
    QVERIFY2(edit->fontMetrics().horizontalAdvance(text) <= edit->contentsRect().width(),
             qPrintable(QString("%1 in %2 pixels").arg(text).arg(edit->contentsRect().width())));
    const _argument_t &args = driver.Row(0)->element->args;
    const double priced = column == WindowDriver::kStrikeColumn ? args.strike
                          : column == WindowDriver::kTimeColumn ? args.time * kDaysPerYear
                          : column == WindowDriver::kRateColumn ? args.rate * kPercent
                          : column == WindowDriver::kDivRateColumn ? args.divRate * kPercent
                                                                  : args.vol * kPercent;
    QVERIFY2(qAbs(priced - control->value()) <= 1e-9 * qMax(1.0, value),
             qPrintable(QString("shows %1, prices %2").arg(control->value()).arg(priced, 0, 'g', 17)));
}

// A column is as wide as the widest value any row holds: a strike of a
// million widens its column, caption and every row alike, and the column
// narrows again once no row holds it.
void ScreenLayoutTest::columnsWidenForTheWidestValueTheyHold()
{
    VelmoraAdmin window;
    const WindowDriver driver(window);
    driver.Named<QCheckBox>("showPlotCheckBox")->click();
    driver.Click("addToPortfolioButton");
    window.show();
    Settle();
    QLabel *caption = driver.Label("strikeHeaderLabel");
    const int usual = caption->width();
    const auto fitsItsText = [](QWidget *control) {
        auto *box = static_cast<QAbstractSpinBox *>(control);
        const QLineEdit *edit = box->findChild<QLineEdit *>();
        return edit->fontMetrics().horizontalAdvance(box->text()) <= edit->contentsRect().width();
    };

    driver.DoubleInput("strikeSpinBox")->setValue(1e6);
    driver.Click("addToPortfolioButton");
    Settle();
    QVERIFY(caption->width() > usual);
    for (int row = 0; row < 2; ++row) {
        QWidget *strike = driver.RowControl(row, WindowDriver::RowColumn(WindowDriver::kStrikeColumn));
        QCOMPARE(strike->width(), caption->width());
        QCOMPARE(RectIn(strike, &window).left(), RectIn(caption, &window).left());
        QVERIFY2(fitsItsText(strike), qPrintable(static_cast<QAbstractSpinBox *>(strike)->text()));
    }
    // The column to its right moved with it.
    QCOMPARE(RectIn(driver.RowControl(0, WindowDriver::RowColumn(WindowDriver::kTimeColumn)), &window).left(),
             RectIn(driver.Label("timeHeaderLabel"), &window).left());

    driver.RemoveRow(1);
    Settle();
    QCOMPARE(caption->width(), usual);
    QCOMPARE(driver.RowControl(0, WindowDriver::RowColumn(WindowDriver::kStrikeColumn))->width(), usual);
}

void ScreenLayoutTest::fittedSizeKeepsTheContentOrTheScreen_data()
{
    QTest::addColumn<QSize>("content");
    QTest::addColumn<QSize>("available");
    QTest::addColumn<QSize>("fitted");
    const int bar = 16;
    //                                          content            available           window
    QTest::newRow("large screen: as it is") << QSize(1000, 844) << QSize(1920, 1050) << QSize(1000, 844);
    QTest::newRow("too low: vertical bar") << QSize(1000, 844) << QSize(1280, 690) << QSize(1000 + bar, 690);
    QTest::newRow("too narrow: horizontal bar") << QSize(1000, 400) << QSize(800, 600) << QSize(800, 400 + bar);
    QTest::newRow("too small both ways") << QSize(1000, 844) << QSize(800, 600) << QSize(800, 600);
    QTest::newRow("vertical bar makes it too narrow") << QSize(1000, 844) << QSize(1010, 700) << QSize(1010, 700);
    QTest::newRow("horizontal bar makes it too low") << QSize(1000, 590) << QSize(900, 600) << QSize(900, 600);
    QTest::newRow("exactly the screen") << QSize(1000, 600) << QSize(1000, 600) << QSize(1000, 600);
}

void ScreenLayoutTest::fittedSizeKeepsTheContentOrTheScreen()
{
    QFETCH(QSize, content);
    QFETCH(QSize, available);
    QFETCH(QSize, fitted);
    QCOMPARE(ScreenFitter::FittedSize(content, available, 16), fitted);
}

void ScreenLayoutTest::menuBarStaysAboveTheScrollingContent()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *menuBar = new QMenuBar;
    layout->setMenuBar(menuBar);
    auto *button = new QPushButton("inside");
    layout->addWidget(button);
    ScreenFitter::Install(&window);
    auto *scrollArea = window.findChild<QScrollArea *>();
    QCOMPARE(window.layout()->menuBar(), static_cast<QWidget *>(menuBar));
    QCOMPARE(menuBar->parentWidget(), &window);
    QVERIFY(!scrollArea->isAncestorOf(menuBar));
    QVERIFY(scrollArea->isAncestorOf(button));
    QCOMPARE(window.height(), menuBar->sizeHint().height() + scrollArea->widget()->sizeHint().height());
}

// The File menu joins the window after it was fitted: the window grows by
// the menu's height instead of scrolling its content behind it.
void ScreenLayoutTest::menuBarSetLaterGrowsTheWindow()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *content = new QWidget;
    content->setFixedSize(300, 200);
    layout->addWidget(content);
    ScreenFitter::Install(&window);
    auto *scrollArea = window.findChild<QScrollArea *>();
    auto *menuBar = new QMenuBar(&window);
    menuBar->addMenu("File");
    window.layout()->setMenuBar(menuBar);
    window.show();
    Settle();
    QCOMPARE(window.height(), menuBar->sizeHint().height() + scrollArea->widget()->sizeHint().height());
    QVERIFY(!scrollArea->verticalScrollBar()->isVisible());
    QVERIFY(!scrollArea->horizontalScrollBar()->isVisible());
}

// The offscreen screen (800 x 600) is smaller than the window's content:
// the window stays inside it, and scrolling, the rows' own area first,
// brings every control and the plot's axis into view, however many rows
// there are.
void ScreenLayoutTest::windowFitsTheScreenWithEveryControlReachable()
{
    VelmoraAdmin window;
    const WindowDriver driver(window);
    for (int i = 0; i < 25; ++i)
        driver.Click("addToPortfolioButton");
    window.show();
    Settle();
    const QSize available = window.screen()->availableGeometry().size();
    QVERIFY(window.width() <= available.width());
    QVERIFY(window.height() <= available.height());

    const auto isControl = [](QWidget *widget) {
        return qobject_cast<QAbstractButton *>(widget) || qobject_cast<QAbstractSpinBox *>(widget)
               || qobject_cast<QComboBox *>(widget);
    };
    const auto reachable = [&window](QWidget *control) {
        if (!control->isVisibleTo(&window) || control->parentWidget()->inherits("QAbstractSpinBox"))
            return true;
        return ScrollIntoView(control);
    };
    const auto where = [&window](QWidget *control) {
        return QString("%1 %2 at %3,%4")
            .arg(control->objectName(), control->metaObject()->className())
            .arg(RectIn(control, &window).x())
            .arg(RectIn(control, &window).y());
    };
    // The rows' view makes widgets for the rows on screen only: each row is
    // brought into view in turn, and its controls from there.
    QList<QWidget *> controls;
    for (QWidget *widget : window.findChildren<QWidget *>()) {
        if (isControl(widget) && !qobject_cast<PortfolioElementWidget *>(widget->parentWidget()))
            controls << widget;
    }
    controls << PlotIn(window)->axisWidget(QwtPlot::xBottom) << PlotIn(window)->axisWidget(QwtPlot::yLeft);
    int rowControls = 0;
    for (int i = 0; i < driver.RowCount(); ++i) {
        for (QWidget *control : driver.Row(i)->findChildren<QWidget *>()) {
            if (!isControl(control))
                continue;
            ++rowControls;
            QVERIFY2(reachable(control), qPrintable(QString("row %1: ").arg(i) + where(control)));
        }
    }
    QVERIFY(controls.size() + rowControls > 25 * 7);
    for (QWidget *control : controls)
        QVERIFY2(reachable(control), qPrintable(where(control)));
}

void ScreenLayoutTest::calculatorRowsAndPlotShowAtOnce_data()
{
    QTest::addColumn<QSize>("area");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("rowsScroll");
    QTest::addColumn<bool>("bookScrolls");
    // Whether every column of the book shows without scrolling sideways,
    // which beside the rows on a laptop needs rows no wider than their
    // values, even in a font as wide as DejaVu Sans, a bare system's Arial.
    QTest::addColumn<bool>("bookFitsSideways");
    //                                                  work area          rows  rows scroll  book scrolls  fits
    QTest::newRow("laptop, 5 rows") << QSize(1280, 720) << 5 << false << false << true;
    QTest::newRow("laptop under a panel and a title, 5 rows") << QSize(1280, 660) << 5 << false << false << true;
    QTest::newRow("laptop, 20 rows") << QSize(1280, 720) << 20 << true << true << true;
    QTest::newRow("desktop, 5 rows") << QSize(1920, 1080) << 5 << false << false << true;
    QTest::newRow("desktop, 12 rows") << QSize(1920, 1080) << 12 << false << false << true;
}

// The window on a laptop's screen and a desktop's: the calculator, every row
// and a plot at least 300 pixels high show at once without scrolling, up to
// five rows on the laptop; with more the rows scroll in their own area and
// the plot keeps its place. Nothing of the window itself ever scrolls.
void ScreenLayoutTest::calculatorRowsAndPlotShowAtOnce()
{
    QFETCH(QSize, area);
    QFETCH(int, rows);
    QFETCH(bool, rowsScroll);
    QFETCH(bool, bookScrolls);
    QFETCH(bool, bookFitsSideways);
    VelmoraAdmin window;
    const WindowDriver driver(window);
    for (int i = 0; i < rows; ++i)
        driver.Click("addToPortfolioButton");
    QVERIFY(driver.WaitForPlot());
    window.show();
    ScreenFitter::FitToArea(&window, area);
    Settle();

    QVERIFY2(window.width() <= area.width() && window.height() <= area.height(),
             qPrintable(QString("%1 x %2").arg(window.width()).arg(window.height())));
    QVERIFY(!ScrollBarShown(window, "contentScrollArea", Qt::Horizontal));
    QVERIFY(!ScrollBarShown(window, "contentScrollArea", Qt::Vertical));
    QCOMPARE(ScrollBarShown(window, "portfolioRowsScrollArea", Qt::Vertical), rowsScroll);
    QCOMPARE(ScrollBarShown(window, "bookTable", Qt::Vertical), bookScrolls);
    if (bookFitsSideways)
        QVERIFY(!ScrollBarShown(window, "bookTable", Qt::Horizontal));

    QWidget *plot = driver.Named<QWidget>("plotWidget");
    QVERIFY2(plot->height() >= 300, qPrintable(QString::number(plot->height())));
    QList<QWidget *> wholes{plot, driver.Named<QWidget>("bookTable"), driver.Named<QWidget>("portfolioRowsScrollArea")};
    for (const char *name : {"evaluateButton", "quitButton", "addToPortfolioButton", "strikeSpinBox", "volSpinBox",
                             "plot1GreekComboBox", "plot2GreekComboBox", "referencePriceSpinBox", "horizonSpinBox"})
        wholes << driver.Named<QWidget>(name);
    for (int row = 0; row < (rowsScroll ? 1 : rows); ++row)
        wholes << driver.Row(row);
    for (QWidget *widget : wholes)
        QVERIFY2(ShownWhole(widget, &window), qPrintable(widget->objectName()));
}

// With the plot and the book hidden on a large screen the window grows with
// every row and gives the height back when the rows go.
void ScreenLayoutTest::heightFollowsTheRows()
{
    VelmoraAdmin window;
    const WindowDriver driver(window);
    window.show();
    driver.ToggleShowPlot();
    ScreenFitter::FitToArea(&window, QSize(1920, 1080));
    Settle();
    const int emptyHeight = window.height();
    QCOMPARE(driver.Named<QScrollArea>("contentScrollArea")->viewport()->height(), emptyHeight);

    for (int i = 0; i < 5; ++i)
        driver.Click("addToPortfolioButton");
    Settle();
    const int rowHeight = driver.Row(0)->height();
    QCOMPARE(window.height(), emptyHeight + 5 * rowHeight);
    QVERIFY(!ScrollBarShown(window, "portfolioRowsScrollArea", Qt::Vertical));

    while (driver.RowCount() > 0)
        driver.RemoveRow(0);
    Settle();
    QCOMPARE(window.height(), emptyHeight);
}

void ScreenLayoutTest::focusAfterARowsXIsHarmless_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("mouse on X") << "click";
    QTest::newRow("space on a focused X") << "space";
    QTest::newRow("X while editing the row's strike") << "edit";
}

// After the first of three rows goes, no key typed lands in the next row.
void ScreenLayoutTest::focusAfterARowsXIsHarmless()
{
    QFETCH(QString, how);
    VelmoraAdmin window;
    const WindowDriver driver(window);
    for (int i = 0; i < 3; ++i)
        driver.Click("addToPortfolioButton");
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));

    auto *removeButton = static_cast<QPushButton *>(driver.RowControl(0, WindowDriver::kRemoveColumn));
    if (how == "space") {
        removeButton->setFocus();
        QTest::keyClick(removeButton, Qt::Key_Space);
    } else {
        if (how == "edit")
            driver.RowControl(0, WindowDriver::kStrikeColumn)->setFocus();
        QTest::mouseClick(removeButton, Qt::LeftButton);
    }
    WindowDriver::RunDeferredDeletions();
    QCOMPARE(driver.RowCount(), 2);

    QWidget *focused = QApplication::focusWidget();
    for (int row = 0; row < driver.RowCount(); ++row)
        QVERIFY(!driver.Row(row)->isAncestorOf(focused));
    const QVector<double> before = RecordsOf(driver);
    QTest::keyClicks(focused ? focused : &window, "7");
    QTest::keyClick(focused ? focused : &window, Qt::Key_Up);
    QTest::keyClick(focused ? focused : &window, Qt::Key_Space);
    QCOMPARE(driver.RowCount(), 2);
    QCOMPARE(RecordsOf(driver), before);
}

QTEST_MAIN(ScreenLayoutTest)
#include "screenlayout_test.moc"
