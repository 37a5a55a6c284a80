/*
 * Qt Test suite for PortfolioElementWidget, the row of controls that shows and edits one portfolio
 * element through the element pointer it is given. It checks the moc-declared signals and slots
 * and the order of the eleven layout columns. It also checks each control's range, decimals and
 * font, and that the text at either range limit fits its width. The filled controls must match the
 * record without filling writing anything back. Each edit must write the record before emitting
 * RePlotSignal exactly once. The remove button must only emit RemoveWidgetSignal, and a row whose
 * element is null must ignore edits. Column mirrors the layout order, and ControlAt fetches the
 * widget at that layout index.
 */
#include <QDoubleSpinBox>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMetaMethod>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QtTest>
#include <iterator>

#include "portfolioelement.h"
#include "portfolioelementwidget.h"
#include "testoptions.h"

namespace {

_argument_t SampleArguments()
{
    return StartOption(kCall, kAmerican);
}

// The enumerators are layout indexes, in the order the row lays out its controls. kColumnCount is
// 11, and controlsAreLaidOutAndConfigured checks it against the layout's item count.
enum Column { kCallPut, kEuroAmer, kStrike, kTime, kRate, kDivRate, kVol, kSteps, kQuantity, kEntry, kRemove, kColumnCount };

// qobject_cast returns null when the widget is not a Control. Callers that are unsure of the type
// check the pointer, as removeButtonLooksAsStated does.
template <typename Control>
Control *ControlAt(PortfolioElementWidget &row, int column)
{
    return qobject_cast<Control *>(row.layout()->itemAt(column)->widget());
}

}  // namespace

class PortfolioElementWidgetTest : public QObject {
    Q_OBJECT
private slots:
    void metaObjectListsSignalsAndSlotsInOrder();
    void controlsAreLaidOutAndConfigured_data();
    void controlsAreLaidOutAndConfigured();
    void everyControlShowsItsWholeValueAtItsLimits_data();
    void everyControlShowsItsWholeValueAtItsLimits();
    void removeButtonLooksAsStated();
    void fillShowsTheRecord_data();
    void fillShowsTheRecord();
    void fillingWritesNothingBack();
    void eachEditWritesTheRecordThenAsksOnceForAReplot_data();
    void eachEditWritesTheRecordThenAsksOnceForAReplot();
    void timeSlotStillTakesWholeDays();
    void removeButtonOnlyAsksForRemoval();
    void detachedRowIgnoresEdits();
};

// The class must declare exactly these nine methods beyond QWidget, in this order, all public.
// Their signatures are what string-based SIGNAL/SLOT connections and invokeMethod callers rely on.
void PortfolioElementWidgetTest::metaObjectListsSignalsAndSlotsInOrder()
{
    const QMetaObject &meta = PortfolioElementWidget::staticMetaObject;
    QCOMPARE(QString(meta.className()), QString("PortfolioElementWidget"));
    QCOMPARE(QString(meta.superClass()->className()), QString("QWidget"));
    struct Expected {
        const char *signature;
        const char *parameterName;
        QMetaMethod::MethodType type;
    };
    const Expected expected[] = {
        {"RePlotSignal()", nullptr, QMetaMethod::Signal},
        {"RemoveWidgetSignal(PortfolioElementWidget*)", "pew", QMetaMethod::Signal},
        {"StrikeValueChanged(double)", "value", QMetaMethod::Slot},
        {"TimeValueChanged(int)", "value", QMetaMethod::Slot},
        {"QuantityValueChanged(int)", "value", QMetaMethod::Slot},
        {"RateValueChanged(double)", "value", QMetaMethod::Slot},
        {"DivRateValueChanged(double)", "value", QMetaMethod::Slot},
        {"VolValueChanged(double)", "value", QMetaMethod::Slot},
        {"RemoveButtonClicked()", nullptr, QMetaMethod::Slot},
    };
    // methodOffset is where the class's own methods start, so this difference counts only methods
    // declared by PortfolioElementWidget.
    QCOMPARE(meta.methodCount() - meta.methodOffset(), int(std::size(expected)));
    for (int i = 0; i < int(std::size(expected)); ++i) {
        const QMetaMethod method = meta.method(meta.methodOffset() + i);
        QCOMPARE(QString(method.methodSignature()), QString(expected[i].signature));
        QCOMPARE(method.methodType(), expected[i].type);
        QCOMPARE(method.access(), QMetaMethod::Public);
        if (expected[i].parameterName)
            QCOMPARE(QString(method.parameterNames().value(0)), QString(expected[i].parameterName));
    }
}

// Integer spin boxes share the double columns, and their limits are compared after conversion to
// double. Label columns carry zeros that are never read.
void PortfolioElementWidgetTest::controlsAreLaidOutAndConfigured_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("className");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<double>("step");
    QTest::addColumn<int>("decimals");  // -1 for integer boxes
    // The ranges and decimals hold every value the calculator can add.
    QTest::newRow("callPut") << int(kCallPut) << "QLabel" << 0.0 << 0.0 << 0.0 << -1;
    QTest::newRow("euroAmer") << int(kEuroAmer) << "QLabel" << 0.0 << 0.0 << 0.0 << -1;
    QTest::newRow("strike") << int(kStrike) << "QDoubleSpinBox" << 0.0 << 1e6 << 0.1 << 2;
    QTest::newRow("time") << int(kTime) << "QDoubleSpinBox" << 0.0 << 1e6 << 1.0 << 1;
    QTest::newRow("rate") << int(kRate) << "QDoubleSpinBox" << 0.0 << 100.0 << 0.1 << 2;
    QTest::newRow("divRate") << int(kDivRate) << "QDoubleSpinBox" << 0.0 << 1e6 << 0.1 << 2;
    QTest::newRow("vol") << int(kVol) << "QDoubleSpinBox" << 0.0 << 1e6 << 0.1 << 3;
    // Below 1, Auto.
    QTest::newRow("steps") << int(kSteps) << "QSpinBox" << 0.0 << 1000.0 << 1.0 << -1;
    QTest::newRow("quantity") << int(kQuantity) << "QSpinBox" << -1000.0 << 1000.0 << 1.0 << -1;
    QTest::newRow("entry") << int(kEntry) << "QDoubleSpinBox" << 0.0 << 1e5 << 0.01 << 4;
}

// Every control must have a fixed width, with minimum equal to maximum, and the font Arial 12,
// normal weight, not italic. Spin boxes must be centred and accelerated.
void PortfolioElementWidgetTest::controlsAreLaidOutAndConfigured()
{
    QFETCH(int, column);
    QFETCH(QString, className);
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(double, step);
    QFETCH(int, decimals);

    _portfolio_element_t element(SampleArguments());
    PortfolioElementWidget row(&element);
    QBoxLayout *layout = qobject_cast<QBoxLayout *>(row.layout());
    QVERIFY(layout);
    QCOMPARE(layout->count(), int(kColumnCount));
    QCOMPARE(layout->spacing(), 0);
    QCOMPARE(layout->contentsMargins(), QMargins(0, 0, 0, 0));
    QCOMPARE(layout->alignment(), Qt::Alignment(Qt::AlignHCenter));
    QCOMPARE(layout->stretch(column), 0);
    QCOMPARE(layout->itemAt(column)->alignment(), Qt::Alignment());

    QWidget *control = layout->itemAt(column)->widget();
    QCOMPARE(QString(control->metaObject()->className()), className);
    QCOMPARE(control->parentWidget(), &row);
    QCOMPARE(control->minimumWidth(), control->maximumWidth());
    QCOMPARE(control->font().family(), QString("Arial"));
    QCOMPARE(control->font().pointSize(), 12);
    QCOMPARE(control->font().weight(), int(QFont::Normal));
    QVERIFY(!control->font().italic());

    // A label has no range to check, so its case ends after the frame and alignment.
    if (QLabel *label = qobject_cast<QLabel *>(control)) {
        QCOMPARE(label->frameStyle(), int(QFrame::Panel | QFrame::Sunken));
        QCOMPARE(label->alignment(), Qt::Alignment(Qt::AlignCenter));
        return;
    }
    QAbstractSpinBox *box = qobject_cast<QAbstractSpinBox *>(control);
    QCOMPARE(box->alignment(), Qt::Alignment(Qt::AlignCenter));
    QVERIFY(box->isAccelerated());
    if (QDoubleSpinBox *doubleBox = qobject_cast<QDoubleSpinBox *>(control)) {
        QCOMPARE(doubleBox->minimum(), minimum);
        QCOMPARE(doubleBox->maximum(), maximum);
        QCOMPARE(doubleBox->singleStep(), step);
        QCOMPARE(doubleBox->decimals(), decimals);
    } else {
        // A QSpinBox has no decimals, so the −1 in the table is never compared.
        QSpinBox *intBox = qobject_cast<QSpinBox *>(control);
        QCOMPARE(double(intBox->minimum()), minimum);
        QCOMPARE(double(intBox->maximum()), maximum);
        QCOMPARE(double(intBox->singleStep()), step);
    }
}

// For spin-box columns, value is set on the control itself. For the two label columns it goes into
// the record, because a label shows only what it was filled with.
void PortfolioElementWidgetTest::everyControlShowsItsWholeValueAtItsLimits_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<double>("value");  // a label column: the record's callPut or euroAmer
    QTest::addColumn<QString>("text");
    //                                 column           value     text shown
    QTest::newRow("call") << int(kCallPut) << 0.0 << "C";
    QTest::newRow("put") << int(kCallPut) << 1.0 << "P";
    QTest::newRow("european") << int(kEuroAmer) << 0.0 << "E";
    QTest::newRow("american") << int(kEuroAmer) << 1.0 << "A";
    QTest::newRow("strike 0") << int(kStrike) << 0.0 << "0.00";
    QTest::newRow("strike max") << int(kStrike) << 1e6 << "1000000.00";
    QTest::newRow("time 0") << int(kTime) << 0.0 << "0.0";
    QTest::newRow("time max") << int(kTime) << 1e6 << "1000000.0";
    QTest::newRow("rate 0") << int(kRate) << 0.0 << "0.00";
    QTest::newRow("rate max") << int(kRate) << 100.0 << "100.00";
    QTest::newRow("dividend 0") << int(kDivRate) << 0.0 << "0.00";
    QTest::newRow("dividend max") << int(kDivRate) << 1e6 << "1000000.00";
    QTest::newRow("vol 0") << int(kVol) << 0.0 << "0.000";
    QTest::newRow("vol max") << int(kVol) << 1e6 << "1000000.000";
    QTest::newRow("steps Auto") << int(kSteps) << 0.0 << "Auto";
    QTest::newRow("steps max") << int(kSteps) << 1000.0 << "1000";
    QTest::newRow("quantity min") << int(kQuantity) << -1000.0 << "-1000";
    QTest::newRow("quantity max") << int(kQuantity) << 1000.0 << "1000";
}

// The text of a control at either end of its range fits the room the
// control gives it: a framed label's contents, or a spin box's edit field
// less the line edit's own margins and the cursor.
void PortfolioElementWidgetTest::everyControlShowsItsWholeValueAtItsLimits()
{
    QFETCH(int, column);
    QFETCH(double, value);
    QFETCH(QString, text);
    // Both constants are fixed pixel allowances used to work out the usable text width below.
    const int kLineEditMargin = 2;  // QLineEdit's fixed inner margin on either side
    const int kCursorWidth = 1;

    _argument_t args = SampleArguments();
    if (column == kCallPut)
        args.callPut = int(value);
    if (column == kEuroAmer)
        args.euroAmer = int(value);
    _portfolio_element_t element(args);
    PortfolioElementWidget row(&element);
    QWidget *control = ControlAt<QWidget>(row, column);
    if (QDoubleSpinBox *doubleBox = qobject_cast<QDoubleSpinBox *>(control))
        doubleBox->setValue(value);
    else if (QSpinBox *intBox = qobject_cast<QSpinBox *>(control))
        intBox->setValue(int(value));
    // Showing the row lays it out, so the widths read below are those of the actual geometry.
    row.show();

    const QFontMetrics metrics(control->font());
    QString shown;
    int room = 0;
    if (QLabel *label = qobject_cast<QLabel *>(control)) {
        shown = label->text();
        room = label->contentsRect().width();
    } else {
        const QLineEdit *edit = control->findChild<QLineEdit *>();
        shown = edit->text();
        // For an edit field 80 px wide, the room is 80 − 2×2 − 1 = 75 px for the text.
        room = edit->width() - 2 * kLineEditMargin - kCursorWidth;
    }
    QCOMPARE(shown, text);
    QVERIFY2(metrics.horizontalAdvance(shown) <= room,
             qPrintable(QString("\"%1\" needs %2 px, has %3").arg(shown).arg(metrics.horizontalAdvance(shown)).arg(room)));
}

// The button has a fixed size of 20×22, the text X, black text on red, and the same font as the
// other controls.
void PortfolioElementWidgetTest::removeButtonLooksAsStated()
{
    _portfolio_element_t element(SampleArguments());
    PortfolioElementWidget row(&element);
    QPushButton *button = ControlAt<QPushButton>(row, kRemove);
    QVERIFY(button);
    QCOMPARE(button->text(), QString("X"));
    QCOMPARE(button->minimumSize(), QSize(20, 22));
    QCOMPARE(button->maximumSize(), QSize(20, 22));
    QVERIFY(!button->isFlat());
    QCOMPARE(button->styleSheet(), QString("color: black;background-color: red;"));
    QCOMPARE(button->font().family(), QString("Arial"));
    QCOMPARE(button->font().pointSize(), 12);
}

void PortfolioElementWidgetTest::fillShowsTheRecord_data()
{
    QTest::addColumn<int>("callPut");
    QTest::addColumn<int>("euroAmer");
    QTest::addColumn<double>("timeYears");
    QTest::addColumn<int>("quantity");
    QTest::addColumn<QString>("callPutText");
    QTest::addColumn<QString>("euroAmerText");
    QTest::addColumn<double>("days");
    // Days keep the calculator's tenths; 3/365 years, a hair below 3 days in
    // double, shows 3.0.
    QTest::newRow("call american 3 days") << 0 << 1 << 3 / 365.0 << 1 << "C" << "A" << 3.0;
    QTest::newRow("put european 60 days") << 1 << 0 << 60 / 365.0 << -2 << "P" << "E" << 60.0;
    QTest::newRow("half a day") << 0 << 0 << 60.5 / 365.0 << 0 << "C" << "E" << 60.5;
    QTest::newRow("a tenth of a day") << 0 << 0 << 60.4 / 365.0 << 1 << "C" << "E" << 60.4;
    // Any non-zero callPut shows P, not only 1. Twenty years shows 20 × 365 = 7300 days.
    QTest::newRow("any nonzero callPut is a put") << 7 << 1 << 0.0 << 1000 << "P" << "A" << 0.0;
    QTest::newRow("twenty years") << 1 << 1 << 20.0 << -1000 << "P" << "A" << 7300.0;
}

// The strike, rate, dividend and vol expected here are those of StartOption's record in display
// units. The steps box must show the record's steps unchanged.
void PortfolioElementWidgetTest::fillShowsTheRecord()
{
    QFETCH(int, callPut);
    QFETCH(int, euroAmer);
    QFETCH(double, timeYears);
    QFETCH(int, quantity);
    QFETCH(QString, callPutText);
    QFETCH(QString, euroAmerText);
    QFETCH(double, days);

    _argument_t args = SampleArguments();
    args.callPut = callPut;
    args.euroAmer = euroAmer;
    args.time = timeYears;
    _portfolio_element_t element(args);
    element.SetQuantity(quantity);
    PortfolioElementWidget row(&element);

    // The row keeps a pointer to the caller's element, not a copy, which is how later edits reach
    // the record.
    QCOMPARE(row.element, &element);
    QCOMPARE(ControlAt<QLabel>(row, kCallPut)->text(), callPutText);
    QCOMPARE(ControlAt<QLabel>(row, kEuroAmer)->text(), euroAmerText);
    QCOMPARE(ControlAt<QDoubleSpinBox>(row, kStrike)->value(), 110.0);
    QCOMPARE(ControlAt<QDoubleSpinBox>(row, kTime)->value(), days);
    QCOMPARE(ControlAt<QDoubleSpinBox>(row, kRate)->value(), 2.5);
    QCOMPARE(ControlAt<QDoubleSpinBox>(row, kDivRate)->value(), 1.0);
    QCOMPARE(ControlAt<QDoubleSpinBox>(row, kVol)->value(), 30.0);
    QCOMPARE(ControlAt<QSpinBox>(row, kSteps)->value(), args.steps);
    // Steps matter to an American row only.
    QCOMPARE(ControlAt<QSpinBox>(row, kSteps)->isEnabled(), euroAmer != 0);
    QCOMPARE(ControlAt<QSpinBox>(row, kQuantity)->value(), quantity);
}

// The controls are connected only after filling, so rounding and clamping
// on display never reach the record. The calculator adds nothing beyond the
// rows' ranges and decimals; a record made otherwise can be.
void PortfolioElementWidgetTest::fillingWritesNothingBack()
{
    // Vol 0.3025749 is shown as 30.257 with three decimals, and strike 2e6 is clamped to the box
    // maximum of 1e6. The record must keep both original values.
    _argument_t args = SampleArguments();
    args.vol = 0.3025749;
    args.strike = 2e6;
    args.time = 3 / 365.0;
    _portfolio_element_t element(args);
    PortfolioElementWidget row(&element);
    QCOMPARE(ControlAt<QDoubleSpinBox>(row, kVol)->text(), QString("30.257"));
    QCOMPARE(ControlAt<QDoubleSpinBox>(row, kStrike)->value(), 1e6);
    QCOMPARE(element.args.vol, 0.3025749);
    QCOMPARE(element.args.strike, 2e6);
    QCOMPARE(element.args.time, 3 / 365.0);
}

// The step-up rows start from the sample record. 60 days plus a step of 1 gives 61/365 years, and
// a 2.5 % rate plus 0.1 gives 0.026.
void PortfolioElementWidgetTest::eachEditWritesTheRecordThenAsksOnceForAReplot_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<double>("newValue");  // NaN: one step up instead of setValue
    QTest::addColumn<int>("field");        // the column whose record value is checked
    QTest::addColumn<double>("expected");
    const double stepUp = qQNaN();
    QTest::newRow("strike step up") << int(kStrike) << stepUp << int(kStrike) << 110.1;
    QTest::newRow("strike typed") << int(kStrike) << 95.5 << int(kStrike) << 95.5;
    QTest::newRow("time 30 days") << int(kTime) << 30.0 << int(kTime) << 30 / 365.0;
    QTest::newRow("time 60.5 days") << int(kTime) << 60.5 << int(kTime) << 60.5 / 365.0;
    QTest::newRow("time step up") << int(kTime) << stepUp << int(kTime) << 61 / 365.0;
    QTest::newRow("rate 2.5 to 4") << int(kRate) << 4.0 << int(kRate) << 0.04;
    QTest::newRow("rate step up") << int(kRate) << stepUp << int(kRate) << 0.026;
    QTest::newRow("dividend 0") << int(kDivRate) << 0.0 << int(kDivRate) << 0.0;
    QTest::newRow("vol 45.5") << int(kVol) << 45.5 << int(kVol) << 0.455;
    QTest::newRow("vol 30.257") << int(kVol) << 30.257 << int(kVol) << 0.30257;
    QTest::newRow("steps 200") << int(kSteps) << 200.0 << int(kSteps) << 200.0;
    QTest::newRow("steps Auto") << int(kSteps) << 0.0 << int(kSteps) << 0.0;
    QTest::newRow("quantity 0") << int(kQuantity) << 0.0 << int(kQuantity) << 0.0;
    QTest::newRow("quantity -1000") << int(kQuantity) << -1000.0 << int(kQuantity) << -1000.0;
}

// This maps a column to the record field it writes. Columns with no field give NaN, which fails
// any comparison.
static double RecordValue(const _portfolio_element_t &element, int field)
{
    switch (field) {
    case kStrike: return element.args.strike;
    case kTime: return element.args.time;
    case kRate: return element.args.rate;
    case kDivRate: return element.args.divRate;
    case kVol: return element.args.vol;
    case kSteps: return element.args.steps;
    case kQuantity: return element.quantity;
    default: return qQNaN();
    }
}

// The lambda reads the record at the moment RePlotSignal fires. seenAtSignal matching the final
// value proves the write happens before the signal.
void PortfolioElementWidgetTest::eachEditWritesTheRecordThenAsksOnceForAReplot()
{
    QFETCH(int, column);
    QFETCH(double, newValue);
    QFETCH(int, field);
    QFETCH(double, expected);

    _portfolio_element_t element(SampleArguments());
    PortfolioElementWidget row(&element);
    QSignalSpy replots(&row, SIGNAL(RePlotSignal()));
    QSignalSpy removals(&row, SIGNAL(RemoveWidgetSignal(PortfolioElementWidget *)));
    double seenAtSignal = qQNaN();
    connect(&row, &PortfolioElementWidget::RePlotSignal, [&] { seenAtSignal = RecordValue(element, field); });

    QAbstractSpinBox *box = ControlAt<QAbstractSpinBox>(row, column);
    if (qIsNaN(newValue))
        box->stepUp();
    else if (QDoubleSpinBox *doubleBox = qobject_cast<QDoubleSpinBox *>(box))
        doubleBox->setValue(newValue);
    else
        qobject_cast<QSpinBox *>(box)->setValue(int(newValue));

    QCOMPARE(replots.count(), 1);
    QCOMPARE(removals.count(), 0);
    // Adding 1 to both sides keeps qFuzzyCompare usable when the expected value is 0, because it
    // cannot compare against exactly zero.
    QVERIFY(qFuzzyCompare(1.0 + RecordValue(element, field), 1.0 + expected));
    QCOMPARE(seenAtSignal, RecordValue(element, field));

    // Setting the value it already has changes nothing and asks for nothing.
    if (QDoubleSpinBox *doubleBox = qobject_cast<QDoubleSpinBox *>(box))
        doubleBox->setValue(doubleBox->value());
    else
        qobject_cast<QSpinBox *>(box)->setValue(qobject_cast<QSpinBox *>(box)->value());
    QCOMPARE(replots.count(), 1);
}

// The days box writes tenths through its own connection; the slot of the
// same meaning keeps working for callers by signature.
void PortfolioElementWidgetTest::timeSlotStillTakesWholeDays()
{
    _portfolio_element_t element(SampleArguments());
    PortfolioElementWidget row(&element);
    QSignalSpy replots(&row, SIGNAL(RePlotSignal()));
    // The slot is called by name with an int, so it still takes whole days: 30 becomes 30/365
    // years.
    QVERIFY(QMetaObject::invokeMethod(&row, "TimeValueChanged", Q_ARG(int, 30)));
    QCOMPARE(element.args.time, 30 / 365.0);
    QCOMPARE(replots.count(), 1);
}

// The row sits in a real layout so that it can be seen that clicking does not take it out. Removal
// is left to whoever receives RemoveWidgetSignal.
void PortfolioElementWidgetTest::removeButtonOnlyAsksForRemoval()
{
    QWidget window;
    QVBoxLayout *rows = new QVBoxLayout(&window);
    _portfolio_element_t element(SampleArguments());
    PortfolioElementWidget *row = new PortfolioElementWidget(&element);
    rows->addWidget(row);
    QSignalSpy removals(row, SIGNAL(RemoveWidgetSignal(PortfolioElementWidget *)));
    QSignalSpy replots(row, SIGNAL(RePlotSignal()));

    QTest::mouseClick(ControlAt<QPushButton>(*row, kRemove), Qt::LeftButton);

    QCOMPARE(removals.count(), 1);
    // The signal carries the row's own pointer, so one receiver can tell which row asked to be
    // removed.
    QCOMPARE(removals.at(0).at(0).value<PortfolioElementWidget *>(), row);
    QCOMPARE(replots.count(), 0);
    // The row, its element pointer and the record all stay as they were after the click.
    QCOMPARE(rows->count(), 1);
    QCOMPARE(row->element, &element);
    QCOMPARE(element.args.strike, 110.0);
}

void PortfolioElementWidgetTest::detachedRowIgnoresEdits()
{
    _portfolio_element_t element(SampleArguments());
    PortfolioElementWidget row(&element);
    QSignalSpy replots(&row, SIGNAL(RePlotSignal()));
    // With element null, the edits below must neither write the old record nor emit RePlotSignal.
    row.element = nullptr;
    ControlAt<QDoubleSpinBox>(row, kStrike)->stepUp();
    ControlAt<QSpinBox>(row, kQuantity)->stepUp();
    QCOMPARE(replots.count(), 0);
    QCOMPARE(element.args.strike, 110.0);
    QCOMPARE(element.quantity, 1);
}

// QTEST_MAIN supplies main and the application object. The moc include is needed because the test
// class with Q_OBJECT is declared in this .cpp file.
QTEST_MAIN(PortfolioElementWidgetTest)
#include "portfolioelementwidget_test.moc"
