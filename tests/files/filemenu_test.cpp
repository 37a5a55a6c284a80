// The File menu on the real window, its dialogs answered as a user would
// (Qt's own file dialog, not the platform's).
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSpinBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <cstring>
#include <qwt_plot.h>
#include <qwt_plot_curve.h>

#include "filewait.h"
#include "modaldialogs.h"
#include "plotcurves.h"
#include "portfolioelement.h"
#include "portfolioelementwidget.h"
#include "portfoliomenubar.h"
#include "velmoraadmin.h"
#include "quittingchild.h"
#include "windowdriver.h"

namespace {

const char kQuitChildArgument[] = "--quit-with-unsaved-changes";

bool SameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// What a row holds that a file must keep, as text that shows every bit.
QStringList RowsOf(QWidget &window)
{
    const WindowDriver driver(window);
    QStringList rows;
    for (int i = 0; i < driver.RowCount(); ++i) {
        const _portfolio_element_t &e = *driver.Row(i)->element;
        QStringList fields{QString::number(e.args.callPut), QString::number(e.args.euroAmer),
                           QString::number(e.args.steps), QString::number(e.quantity)};
        for (double value : {e.args.strike, e.args.time, e.args.rate, e.args.divRate, e.args.vol}) {
            fields << QString::number(value, 'a', 13);
        }
        rows << fields.join(' ');
    }
    return rows;
}

void CompareSamplesExactly(const QVector<QPointF> &actual, const QVector<QPointF> &expected)
{
    QCOMPARE(actual.size(), expected.size());
    for (int i = 0; i < actual.size(); ++i) {
        QVERIFY2(SameBits(actual[i].x(), expected[i].x()) && SameBits(actual[i].y(), expected[i].y()),
                 qPrintable(QString("sample %1: (%2, %3) instead of (%4, %5)")
                                .arg(i)
                                .arg(actual[i].x(), 0, 'g', 17)
                                .arg(actual[i].y(), 0, 'g', 17)
                                .arg(expected[i].x(), 0, 'g', 17)
                                .arg(expected[i].y(), 0, 'g', 17)));
    }
}

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The window with its menu bar, its dialogs Qt's own.
struct MenuWindow {
    MenuWindow() : menuBar(new PortfolioMenuBar(&window)), driver(window)
    {
        menuBar->SetFileDialogOptions(QFileDialog::DontUseNativeDialog);
    }

    void Trigger(const char *actionName) const
    {
        QAction *action = menuBar->findChild<QAction *>(actionName);
        if (action == nullptr) {
            qFatal("the menu bar has no %s", actionName);
        }
        action->trigger();
    }

    // Triggers the action and waits for the file it reads or writes: true
    // once it is opened or saved, false once that failed.
    bool TriggerAndWait(const char *actionName, QString *message = nullptr)
    {
        return WaitForFile(window.Document(), [this, actionName] { Trigger(actionName); }, message);
    }

    bool OpenAndWait(const QString &path)
    {
        return WaitForFile(window.Document(), [this, &path] { menuBar->OpenFile(path); });
    }

    // A European call at the start values, a put in American style with a
    // time of 60.5 days and a strike of 95.5, edited in its row; the curves
    // show Gamma and Vega.
    void AddTwoRows() const
    {
        driver.Click("addToPortfolioButton");
        driver.Click("putButton");
        driver.Click("amerButton");
        driver.DoubleInput("timeSpinBox")->setValue(60.5);
        driver.DoubleInput("strikeSpinBox")->setValue(95.5);
        driver.IntInput("stepsSpinBox")->setValue(33);
        driver.Click("addToPortfolioButton");
        static_cast<QDoubleSpinBox *>(driver.RowControl(1, WindowDriver::kVolColumn))->setValue(25.3);
        static_cast<QDoubleSpinBox *>(driver.RowControl(0, WindowDriver::kRateColumn))->setValue(0.7);
        static_cast<QSpinBox *>(driver.RowControl(1, WindowDriver::kQuantityColumn))->setValue(-3);
        driver.ComboBox("plot1GreekComboBox")->setCurrentText("Gamma");
        driver.ComboBox("plot2GreekComboBox")->setCurrentText("Vega");
        driver.WaitForPlot();
    }

    VelmoraAdmin window;
    PortfolioMenuBar *menuBar;
    WindowDriver driver;
};

int RunQuitChild(int argc, char **argv)
{
    QApplication application(argc, argv);
    MenuWindow menuWindow;
    menuWindow.window.show();
    menuWindow.driver.Click("addToPortfolioButton");
    AnswerMessage(QMessageBox::Discard);
    QTimer::singleShot(0, &menuWindow.window, [&menuWindow] { menuWindow.driver.Click("quitButton"); });
    const int status = application.exec();
    return menuWindow.window.isVisible() ? 3 : status;  // 3 only if "Quit" did not close the window
}

}  // namespace

class FileMenuTest : public QObject {
    Q_OBJECT
private slots:
    void init() { QVERIFY(folder.isValid()); }
    void savedPortfolioOpensWithTheSameRowsAndCurves();
    void titleNamesTheFileAndMarksUnsavedChanges();
    void badFileIsNamedAndLeavesThePortfolio_data();
    void badFileIsNamedAndLeavesThePortfolio();
    void badFileAtStartGivesAnEmptyPortfolio();
    void fileAtStartIsReadOffTheGuiThread();
    void failedSaveKeepsTheOldFileAndTheChanges();
    void saveAndSaveAsHaveTheirKeys();
    void unsavedChangesAreAskedAbout_data();
    void unsavedChangesAreAskedAbout();
    void saveAnswerSavesBeforeGoingOn_data();
    void saveAnswerSavesBeforeGoingOn();
    void editWhileSavingStaysUnsaved();
    void closeWhileSavingWaitsForTheFile();
    void quitButtonAsksFirstThenEndsTheProcess();
    void exportedDataEqualsTheCurves();
    void exportedDataLeavesMissingValuesEmpty();
    void exportedPlotIsAPictureOfTheChosenKind_data();
    void exportedPlotIsAPictureOfTheChosenKind();

private:
    QTemporaryDir folder;
};

// The rows, the Greeks and the price range the plot is drawn over; a new
// portfolio follows the calculator's S again.
void FileMenuTest::savedPortfolioOpensWithTheSameRowsAndCurves()
{
    MenuWindow w;
    w.AddTwoRows();
    w.driver.DoubleInput("referencePriceSpinBox")->setValue(97.25);
    w.driver.DoubleInput("priceSpanSpinBox")->setValue(1.35);
    QVERIFY(w.driver.WaitForPlot());
    QCheckBox *follow = w.driver.Named<QCheckBox>("followUnderlyingCheckBox");
    const QStringList rows = RowsOf(w.window);
    const QVector<QPointF> first = SamplesIn(w.window, 0);
    const QVector<QPointF> second = SamplesIn(w.window, 1);
    QCOMPARE(first.size(), 100);
    const QString path = folder.filePath("round.velmora");

    ChooseFile(path);
    QVERIFY(w.TriggerAndWait("saveAsAction"));
    QCOMPARE(w.menuBar->FilePath(), path);
    w.Trigger("newAction");  // saved, so nothing is asked
    WindowDriver::RunDeferredDeletions();
    QCOMPARE(w.driver.RowCount(), 0);
    QCOMPARE(w.driver.ComboBox("plot1GreekComboBox")->currentText(), QString("Price"));
    QVERIFY(w.menuBar->FilePath().isEmpty());
    QVERIFY(follow->isChecked());
    QCOMPARE(w.driver.DoubleInput("referencePriceSpinBox")->value(), w.driver.DoubleInput("underlyingSpinBox")->value());
    QCOMPARE(w.driver.DoubleInput("priceSpanSpinBox")->value(), 1.2);

    ChooseFile(path);
    QVERIFY(w.TriggerAndWait("openAction"));
    QVERIFY(w.driver.WaitForPlot());
    QCOMPARE(RowsOf(w.window), rows);
    QCOMPARE(w.driver.ComboBox("plot1GreekComboBox")->currentText(), QString("Gamma"));
    QCOMPARE(w.driver.ComboBox("plot2GreekComboBox")->currentText(), QString("Vega"));
    CompareSamplesExactly(SamplesIn(w.window, 0), first);
    CompareSamplesExactly(SamplesIn(w.window, 1), second);
    QCOMPARE(w.driver.DoubleInput("referencePriceSpinBox")->value(), 97.25);
    QCOMPARE(w.driver.DoubleInput("priceSpanSpinBox")->value(), 1.35);
    QVERIFY(!follow->isChecked());
    QVERIFY(!w.window.isWindowModified());
    // The rows show what they showed: the 60.5 days of the record.
    QCOMPARE(qobject_cast<QDoubleSpinBox *>(w.driver.RowControl(1, WindowDriver::kTimeColumn))->value(), 60.5);
    QCOMPARE(static_cast<QSpinBox *>(w.driver.RowControl(1, WindowDriver::kQuantityColumn))->value(), -3);
}

void FileMenuTest::titleNamesTheFileAndMarksUnsavedChanges()
{
    MenuWindow w;
    QCOMPARE(w.window.windowTitle(), QString("Velmora 2.2[*]"));
    QVERIFY(!w.window.isWindowModified());
    w.driver.Click("addToPortfolioButton");
    QVERIFY(w.window.isWindowModified());
    const QString path = folder.filePath("title.velmora");
    ChooseFile(path);
    QVERIFY(w.TriggerAndWait("saveAction"));  // never saved: asks for a name
    QCOMPARE(w.window.windowTitle(), QString("title.velmora[*] - Velmora 2.2"));
    QVERIFY(!w.window.isWindowModified());
    QSpinBox *quantity = static_cast<QSpinBox *>(w.driver.RowControl(0, WindowDriver::kQuantityColumn));
    quantity->setValue(5);
    QVERIFY(w.window.isWindowModified());
    quantity->setValue(1);  // back to what the file holds
    QVERIFY(!w.window.isWindowModified());
    w.driver.ComboBox("plot2GreekComboBox")->setCurrentText("Rho");
    QVERIFY(w.window.isWindowModified());
    QVERIFY(w.TriggerAndWait("saveAction"));  // to the same file, without a dialog
    QVERIFY(!w.window.isWindowModified());
    w.driver.RemoveRow(0);
    QVERIFY(w.window.isWindowModified());
}

void FileMenuTest::badFileIsNamedAndLeavesThePortfolio_data()
{
    QTest::addColumn<QByteArray>("content");  // empty: the path names no file
    QTest::addColumn<QString>("problem");
    const QByteArray valid = R"({"format": "Velmora portfolio", "formatVersion": 1, "plot1Greek": "Rho",
        "plot2Greek": "Vega", "rows": [{"type": "put", "exercise": "american", "strike": 90, "days": 10,
        "ratePercent": 1, "divRatePercent": 0, "volPercent": 20, "steps": 10, "quantity": 2}]})";
    const auto changed = [&valid](const char *from, const char *to) { return QByteArray(valid).replace(from, to); };
    QTest::newRow("missing") << QByteArray() << "there is no such file";
    QTest::newRow("empty") << QByteArray(" ") << "not a JSON document";
    QTest::newRow("not JSON") << QByteArray("S,Price\n1,2\n") << "not a JSON document";
    QTest::newRow("other format") << changed("Velmora portfolio", "Other") << "not a Velmora portfolio";
    QTest::newRow("newer version") << changed("\"formatVersion\": 1", "\"formatVersion\": 4")
                                   << "written by a newer Velmora (format version 4";
    QTest::newRow("missing field") << changed("\"strike\": 90,", "") << "row 1: \"strike\" is missing";
    QTest::newRow("mistyped field") << changed("\"days\": 10", "\"days\": \"10\"") << "row 1: \"days\" must be a number";
    QTest::newRow("out of range") << changed("\"volPercent\": 20", "\"volPercent\": -20")
                                  << "row 1: \"volPercent\" must be from 0 to 1000000, not -20";
    QTest::newRow("unknown Greek") << changed("\"Rho\"", "\"Rhos\"") << "\"plot1Greek\" must be one of";
}

void FileMenuTest::badFileIsNamedAndLeavesThePortfolio()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, problem);
    MenuWindow w;
    const QString path = folder.filePath("bad.velmora");
    QFile::remove(path);
    if (!content.isEmpty()) {
        QVERIFY(WriteAll(path, content));
    }
    w.AddTwoRows();
    const QStringList rows = RowsOf(w.window);
    const QVector<QPointF> curve = SamplesIn(w.window, 0);

    QString message;
    if (content.isEmpty()) {
        // Qt's file dialog itself refuses a missing file; a name from the
        // command line reaches the window anyway.
        AnswerMessage(QMessageBox::Ok, &message);
        QVERIFY(!w.OpenAndWait(path));
    } else {
        AnswerMessage(QMessageBox::Discard);  // the unsaved rows are asked about first
        ChooseFile(path);
        AnswerMessage(QMessageBox::Ok, &message);
        QVERIFY(!w.TriggerAndWait("openAction"));
    }

    QVERIFY2(message.startsWith(QString("Cannot open \"%1\": %2").arg(path, problem)), qPrintable(message));
    QVERIFY(w.driver.WaitForPlot());
    QCOMPARE(RowsOf(w.window), rows);
    QCOMPARE(w.driver.ComboBox("plot1GreekComboBox")->currentText(), QString("Gamma"));
    CompareSamplesExactly(SamplesIn(w.window, 0), curve);
    QVERIFY(w.window.isWindowModified());
    QVERIFY(w.menuBar->FilePath().isEmpty());
}

// What main does with a FILE on the command line.
void FileMenuTest::badFileAtStartGivesAnEmptyPortfolio()
{
    MenuWindow w;
    QString message;
    AnswerMessage(QMessageBox::Ok, &message);
    QVERIFY(!w.OpenAndWait(folder.filePath("nowhere/p.velmora")));
    QVERIFY2(message.contains("there is no such file"), qPrintable(message));
    QCOMPARE(w.driver.RowCount(), 0);
    QCOMPARE(w.window.windowTitle(), QString("Velmora 2.2[*]"));
}

// The command line's file is read in the background: the portfolio is as
// it was until the file is in, then as it was saved; a bad file is
// named once its problem is known, and the portfolio stays as it was.
void FileMenuTest::fileAtStartIsReadOffTheGuiThread()
{
    const QString path = folder.filePath("start.velmora");
    QStringList opened;
    {
        MenuWindow w;
        w.AddTwoRows();
        ChooseFile(path);
        QVERIFY(w.TriggerAndWait("saveAsAction"));
        opened = RowsOf(w.window);
    }
    MenuWindow w;
    QSignalSpy replaced(&w.window.Document(), &CPortfolioDocument::Replaced);
    w.menuBar->OpenFile(path);
    QCOMPARE(w.driver.RowCount(), 0);
    QVERIFY(replaced.wait());
    QCOMPARE(RowsOf(w.window), opened);
    QCOMPARE(w.menuBar->FilePath(), path);
    QVERIFY(!w.window.isWindowModified());

    QString message;
    AnswerMessage(QMessageBox::Ok, &message);
    QSignalSpy failed(&w.window.Document(), &CPortfolioDocument::OpenFailed);
    w.menuBar->OpenFile(folder.filePath("nowhere/p.velmora"));
    QVERIFY(failed.wait());
    QVERIFY2(message.contains("there is no such file"), qPrintable(message));
    QCOMPARE(RowsOf(w.window), opened);
    QCOMPARE(w.menuBar->FilePath(), path);
}

// The name leaves no room for the temporary file beside it, which stops root
// as well as anyone (see the file format's tests).
void FileMenuTest::failedSaveKeepsTheOldFileAndTheChanges()
{
    MenuWindow w;
    w.driver.Click("addToPortfolioButton");
    const QString path = folder.filePath(QString(242, 'n') + ".velmora");
    QVERIFY(WriteAll(path, "old"));
    QString message;
    w.menuBar->SetFileDialogOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
    ChooseFile(path);
    AnswerMessage(QMessageBox::Ok, &message);
    QVERIFY(!w.TriggerAndWait("saveAsAction"));
    QVERIFY2(message.endsWith(".velmora\": File name too long."), qPrintable(message));
    QCOMPARE(ReadAll(path), QByteArray("old"));
    QVERIFY(w.window.isWindowModified());
    QVERIFY(w.menuBar->FilePath().isEmpty());
}

// Ctrl+S saves to the file shown without asking; Ctrl+Shift+S asks for a
// new name even then.
void FileMenuTest::saveAndSaveAsHaveTheirKeys()
{
    MenuWindow w;
    w.window.show();
    w.driver.Click("addToPortfolioButton");
    // The keys reach the window's menu while it is the active window, as it
    // is again once a dialog closes.
    const auto press = [&w](Qt::KeyboardModifiers modifiers) {
        w.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        QTest::keyClick(&w.window, Qt::Key_S, modifiers);
    };
    const QString first = folder.filePath("keys-first.velmora");
    const QString second = folder.filePath("keys-second.velmora");
    ChooseFile(first);
    press(Qt::ControlModifier);  // never saved: asks for a name
    QTRY_COMPARE(w.menuBar->FilePath(), first);
    ChooseFile(second);
    press(Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_COMPARE(w.menuBar->FilePath(), second);
    QVERIFY(QFile::exists(first) && QFile::exists(second));
    static_cast<QSpinBox *>(w.driver.RowControl(0, WindowDriver::kQuantityColumn))->setValue(4);
    press(Qt::ControlModifier);  // no dialog is waiting for this one
    QTRY_VERIFY(!w.window.isWindowModified());
    QCOMPARE(w.menuBar->FilePath(), second);
}

void FileMenuTest::unsavedChangesAreAskedAbout_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("goesOn");
    for (const char *action : {"newAction", "openAction", "quitAction", "close"}) {
        QTest::addRow("%s, Cancel", action) << action << int(QMessageBox::Cancel) << false;
        QTest::addRow("%s, Discard", action) << action << int(QMessageBox::Discard) << true;
    }
}

void FileMenuTest::unsavedChangesAreAskedAbout()
{
    QFETCH(QString, action);
    QFETCH(int, answer);
    QFETCH(bool, goesOn);
    MenuWindow w;
    w.window.show();
    w.driver.Click("addToPortfolioButton");
    const QString other = folder.filePath("other.velmora");
    QVERIFY(WriteAll(other, R"({"format": "Velmora portfolio", "formatVersion": 1, "plot1Greek": "Price",
                                "plot2Greek": "Delta", "rows": []})"));
    QString question;
    AnswerMessage(QMessageBox::StandardButton(answer), &question);
    if (action == "openAction" && goesOn) {
        ChooseFile(other);
    }
    if (action == "close") {
        QCOMPARE(w.window.close(), goesOn);
    } else {
        w.Trigger(qPrintable(action));
    }
    QCOMPARE(question, QString("The portfolio has unsaved changes."));
    WindowDriver::RunDeferredDeletions();
    const bool closing = action == "close" || action == "quitAction";
    if (closing) {
        QCOMPARE(w.window.isVisible(), !goesOn);
    } else {
        // The other file comes in once read.
        QTRY_COMPARE(w.driver.RowCount(), goesOn ? 0 : 1);
    }
    QTRY_COMPARE(w.window.isWindowModified(), !goesOn || closing);
}

void FileMenuTest::saveAnswerSavesBeforeGoingOn_data()
{
    QTest::addColumn<QString>("action");
    for (const char *action : {"newAction", "quitAction", "close"})
        QTest::newRow(action) << action;
}

// The action goes on only once the file is written.
void FileMenuTest::saveAnswerSavesBeforeGoingOn()
{
    QFETCH(QString, action);
    MenuWindow w;
    w.window.show();
    w.driver.Click("addToPortfolioButton");
    const QString path = folder.filePath("asked.velmora");
    QFile::remove(path);
    AnswerMessage(QMessageBox::Save);
    ChooseFile(path);
    if (action == "close") {
        QVERIFY(!w.window.close());
    } else {
        w.Trigger(qPrintable(action));
    }
    QCOMPARE(w.driver.RowCount(), 1);
    QVERIFY(w.window.isVisible());
    if (action == "newAction") {
        QTRY_COMPARE(w.driver.RowCount(), 0);
    } else {
        QTRY_VERIFY(!w.window.isVisible());
    }
    _portfolio_file_t saved;
    QString message;
    QVERIFY2(LoadPortfolioFile(path, saved, message), qPrintable(message));
    QCOMPARE(int(saved.rows.size()), 1);
}

// The file holds the portfolio as it was when Save was chosen: an edit made
// while the file is written reaches neither the file nor what counts as
// saved.
void FileMenuTest::editWhileSavingStaysUnsaved()
{
    MenuWindow w;
    w.driver.Click("addToPortfolioButton");
    auto *quantity = static_cast<QSpinBox *>(w.driver.RowControl(0, WindowDriver::kQuantityColumn));
    const QString path = folder.filePath("while.velmora");
    ChooseFile(path);
    QVERIFY(WaitForFile(w.window.Document(), [&w, quantity] {
        w.Trigger("saveAsAction");
        quantity->setValue(5);
    }));
    QCOMPARE(w.menuBar->FilePath(), path);
    QVERIFY(w.window.isWindowModified());
    _portfolio_file_t saved;
    QString message;
    QVERIFY2(LoadPortfolioFile(path, saved, message), qPrintable(message));
    QCOMPARE(int(saved.rows.size()), 1);
    QCOMPARE(saved.rows[0].quantity, 1);
    quantity->setValue(1);  // back to what the file holds
    QVERIFY(!w.window.isWindowModified());
}

// Closing while a file is written waits for it; the window then goes
// without a question, and the file has what was asked for.
void FileMenuTest::closeWhileSavingWaitsForTheFile()
{
    MenuWindow w;
    w.window.show();
    w.driver.Click("addToPortfolioButton");
    const QString path = folder.filePath("closing.velmora");
    ChooseFile(path);
    QVERIFY(w.TriggerAndWait("saveAsAction"));
    static_cast<QSpinBox *>(w.driver.RowControl(0, WindowDriver::kQuantityColumn))->setValue(7);
    w.Trigger("saveAction");  // to the same file, without a dialog
    QVERIFY(!w.window.close());
    QVERIFY(w.window.isVisible());
    QTRY_VERIFY(!w.window.isVisible());
    QVERIFY(!w.window.isWindowModified());
    _portfolio_file_t saved;
    QString message;
    QVERIFY2(LoadPortfolioFile(path, saved, message), qPrintable(message));
    QCOMPARE(int(saved.rows.size()), 1);
    QCOMPARE(saved.rows[0].quantity, 7);
}

void FileMenuTest::quitButtonAsksFirstThenEndsTheProcess()
{
    MenuWindow w;
    w.driver.Click("addToPortfolioButton");
    AnswerMessage(QMessageBox::Cancel);
    w.driver.Click("quitButton");  // still here
    QCOMPARE(w.driver.RowCount(), 1);

    const ChildExit child = RunQuittingChild(kQuitChildArgument);
    QVERIFY(child.finished);
    QCOMPARE(child.status, QProcess::NormalExit);
    QCOMPARE(child.code, 0);
}

// Every line holds a grid price and the six Greeks; the two plotted columns
// are the curves' samples, digit for digit.
void FileMenuTest::exportedDataEqualsTheCurves()
{
    MenuWindow w;
    w.AddTwoRows();
    const QString path = folder.filePath("data.csv");
    ChooseFile(path);
    w.Trigger("exportDataAction");
    const QList<QByteArray> lines = ReadAll(path).split('\n');
    QCOMPARE(lines.size(), 102);  // header, 100 prices, nothing after the last line end
    QCOMPARE(lines.first(), QByteArray("S,Price,Delta,Gamma,Theta,Rho,Vega"));
    QVERIFY(lines.last().isEmpty());
    const QVector<QPointF> gamma = SamplesIn(w.window, 0);
    const QVector<QPointF> vega = SamplesIn(w.window, 1);
    QCOMPARE(gamma.size(), 100);
    for (int i = 0; i < 100; ++i) {
        const QList<QByteArray> fields = lines[i + 1].split(',');
        QCOMPARE(fields.size(), 7);
        QVERIFY2(SameBits(fields[0].toDouble(), gamma[i].x()), lines[i + 1].constData());
        QVERIFY2(SameBits(fields[3].toDouble(), gamma[i].y()), lines[i + 1].constData());
        QVERIFY2(SameBits(fields[6].toDouble(), vega[i].y()), lines[i + 1].constData());
    }
}

// A European row at volatility 0 fails at every price: the grid is all there,
// its values empty.
void FileMenuTest::exportedDataLeavesMissingValuesEmpty()
{
    MenuWindow w;
    w.driver.Click("addToPortfolioButton");
    static_cast<QDoubleSpinBox *>(w.driver.RowControl(0, WindowDriver::kVolColumn))->setValue(0.0);
    QVERIFY(w.driver.WaitForPlot());
    const QString path = folder.filePath("missing.csv");
    ChooseFile(path);
    w.Trigger("exportDataAction");
    const QList<QByteArray> lines = ReadAll(path).split('\n');
    QCOMPARE(lines.size(), 102);
    QCOMPARE(lines[1], QByteArray("83.33333333333334,,,,,,"));
    for (int i = 1; i <= 100; ++i) {
        QVERIFY2(lines[i].endsWith(",,,,,,") && lines[i].count(',') == 6, lines[i].constData());
    }
}

void FileMenuTest::exportedPlotIsAPictureOfTheChosenKind_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("start");  // empty: refused with a message
    QTest::newRow("PNG") << "plot.png" << QByteArray("\x89PNG");
    QTest::newRow("SVG") << "plot.svg" << QByteArray("<?xml");
    QTest::newRow("PDF") << "plot.pdf" << QByteArray("%PDF");
    QTest::newRow("upper-case suffix") << "plot.PNG" << QByteArray("\x89PNG");
    QTest::newRow("JPEG") << "plot.jpg" << QByteArray();
}

void FileMenuTest::exportedPlotIsAPictureOfTheChosenKind()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, start);
    MenuWindow w;
    w.AddTwoRows();
    const QString path = folder.filePath(name);
    QString message;
    ChooseFile(path);
    if (start.isEmpty()) {
        AnswerMessage(QMessageBox::Ok, &message);
    }
    w.Trigger("exportPlotAction");
    if (start.isEmpty()) {
        QVERIFY2(message.contains("must end in .png, .svg or .pdf"), qPrintable(message));
        QVERIFY(!QFile::exists(path));
        return;
    }
    const QByteArray picture = ReadAll(path);
    QVERIFY2(picture.startsWith(start), picture.left(16).constData());
    if (start.startsWith("\x89PNG")) {
        const QImage image = QImage::fromData(picture);
        QCOMPARE(image.size(), QSize(1134, 709));
        // Viewers show a transparent background black or checked: the file
        // has no alpha channel, and its page is white.
        QVERIFY(!image.hasAlphaChannel());
        QCOMPARE(image.pixelColor(0, 0), QColor(Qt::white));
        QCOMPARE(image.pixelColor(image.width() - 1, image.height() - 1), QColor(Qt::white));
    }
    if (name.endsWith(".svg")) {
        QVERIFY(picture.contains("Gamma") && picture.contains("Vega"));
    }
}

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], kQuitChildArgument) == 0) {
        return RunQuitChild(argc, argv);
    }
    QApplication application(argc, argv);
    FileMenuTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "filemenu_test.moc"
