// What the window remembers from one start to the next: each "start" is a new
// window with its menu bar and settings, on settings in a folder of the
// test's own.
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "filewait.h"
#include "modaldialogs.h"
#include "portfoliomenubar.h"
#include "velmoraadmin.h"
#include "windowdriver.h"
#include "windowsettings.h"

namespace {

// Lets posted layout requests, and the window resizes they cause, happen.
void Settle()
{
    // A resize made in one round can post new layout requests, so the rounds repeat and later ones
    // send what earlier ones caused.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
}

// True only when the file opens and every byte is written; a short write counts as a failure.
bool WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The window as main starts it.
struct StartedWindow {
    // Members are built in declaration order, so window exists before menuBar and driver are given
    // it. Install runs last, after the dialog option is set, and its result fills settings.
    StartedWindow() : menuBar(new PortfolioMenuBar(&window)), driver(window)
    {
        // Non-native dialogs are QFileDialog widgets, so the test's modal helpers can find and
        // answer them; the open-dialog check below casts the modal widget to QFileDialog.
        menuBar->SetFileDialogOptions(QFileDialog::DontUseNativeDialog);
        settings = CWindowSettings::Install(&window, menuBar);
    }

    // Found by object name on each call; callers use the result directly, so a missing menu would
    // fail there.
    QMenu *RecentMenu() const { return window.findChild<QMenu *>(QStringLiteral("openRecentMenu")); }

    // Only actions named recentFileAction count, so any other action in the menu, such as a
    // separator, is left out of the entries and their indexes.
    QList<QAction *> RecentEntries() const
    {
        QList<QAction *> entries;
        for (QAction *action : RecentMenu()->actions()) {
            if (action->objectName() == QLatin1String("recentFileAction"))
                entries << action;
        }
        return entries;
    }

    // Each text keeps its accelerator prefix, as in "&1 recent-9.velmora".
    QStringList RecentTexts() const
    {
        QStringList texts;
        for (const QAction *entry : RecentEntries())
            texts << entry->text();
        return texts;
    }

    // QVERIFY2 here returns only from Save, so a failed save records a failure while the calling
    // test goes on.
    void Save(const QString &path)
    {
        QString message;
        QVERIFY2(SaveAndWait(window.Document(), path, &message), qPrintable(message));
    }

    VelmoraAdmin window;
    PortfolioMenuBar *menuBar;
    WindowDriver driver;
    CWindowSettings *settings;
};

}  // namespace

class WindowSettingsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void geometryIsRestoredOnlyWhereItFits_data();
    void geometryIsRestoredOnlyWhereItFits();
    void recentFilesComeMostRecentFirstAtMostEight();
    void missingRecentFileIsTakenOffWithAMessage();
    void greeksAndDialogFolderAreRememberedAndAFileShowsItsOwnGreeks();

private:
    QTemporaryDir settingsFolder;
    QTemporaryDir folder;
};

// With these names and this path, QSettings() in the window and the tests reads and writes in the
// temporary folder.
void WindowSettingsTest::initTestCase()
{
    QVERIFY(settingsFolder.isValid() && folder.isValid());
    QCoreApplication::setOrganizationName(QStringLiteral("velmora-test"));
    QCoreApplication::setApplicationName(QStringLiteral("windowsettings_test"));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder.path());
}

// Runs before every test function and data row, so each starts with no remembered geometry, recent
// files, Greeks or folder.
void WindowSettingsTest::init()
{
    QSettings().clear();
}

// A row expects restoring only when the whole frame lies inside the 800 x 600 screen; any part
// outside brings back the window's own fit.
void WindowSettingsTest::geometryIsRestoredOnlyWhereItFits_data()
{
    // The offscreen screen is 800 x 600.
    QTest::addColumn<QRect>("left");  // where the window was when it closed
    QTest::addColumn<bool>("restored");
    QTest::newRow("on the screen") << QRect(40, 30, 600, 400) << true;
    QTest::newRow("filling the screen") << QRect(0, 0, 800, 600) << true;
    QTest::newRow("larger than the screen now") << QRect(0, 0, 1200, 900) << false;
    QTest::newRow("partly off the screen") << QRect(500, 300, 600, 400) << false;
    QTest::newRow("on a monitor that is gone") << QRect(1500, 100, 600, 400) << false;
}

// The first window is closed and destroyed at the end of its block, before the second one reads
// the settings.
void WindowSettingsTest::geometryIsRestoredOnlyWhereItFits()
{
    QFETCH(QRect, left);
    QFETCH(bool, restored);
    QRect fitted;
    {
        StartedWindow first;
        first.window.show();
        Settle();
        fitted = first.window.frameGeometry();  // as the window fits itself without settings
        // resize takes the client size, so the frame's extra is subtracted; if the frame added 0
        // by 20, a 600 x 400 goal resizes to 600 x 380.
        const QSize frame = first.window.frameGeometry().size() - first.window.size();
        first.window.resize(left.size() - frame);
        first.window.move(left.topLeft());
        Settle();
        QCOMPARE(first.window.frameGeometry(), left);
        first.window.close();
    }
    StartedWindow second;
    second.window.show();
    Settle();
    QCOMPARE(second.window.frameGeometry(), restored ? left : fitted);
}

// Ten saves keep the eight newest. Reopening recent-5 moves it to the front, giving paths 5, 9, 8,
// 7, 6, 4, 3, 2.
void WindowSettingsTest::recentFilesComeMostRecentFirstAtMostEight()
{
    QStringList paths;
    {
        StartedWindow first;
        QVERIFY(!first.RecentMenu()->menuAction()->isEnabled());
        for (int i = 0; i < 10; ++i) {
            paths << folder.filePath(QString("recent-%1.velmora").arg(i));
            first.Save(paths.last());
        }
        QCOMPARE(first.RecentTexts(), (QStringList{"&1 recent-9.velmora", "&2 recent-8.velmora", "&3 recent-7.velmora",
                                                   "&4 recent-6.velmora", "&5 recent-5.velmora", "&6 recent-4.velmora",
                                                   "&7 recent-3.velmora", "&8 recent-2.velmora"}));
        // Opened again from the list, with unsaved changes asked about first.
        first.driver.Click("addToPortfolioButton");
        // Queued before the open, because the prompt about the added row appears inside the
        // trigger.
        AnswerMessage(QMessageBox::Discard);
        // Entry 4 is "&5 recent-5.velmora", that is paths[5].
        QVERIFY(WaitForFile(first.window.Document(), [&first] { first.RecentEntries()[4]->trigger(); }));
        QCOMPARE(first.menuBar->FilePath(), paths[5]);
        QCOMPARE(first.driver.RowCount(), 0);
    }
    StartedWindow second;
    const QStringList remembered{paths[5], paths[9], paths[8], paths[7], paths[6], paths[4], paths[3], paths[2]};
    QCOMPARE(second.settings->RecentFiles(), remembered);
    QCOMPARE(second.RecentEntries()[1]->toolTip(), QDir::toNativeSeparators(paths[9]));
    // Two files of one name are told apart by their folders.
    QVERIFY(QDir(folder.path()).mkdir("other"));
    const QString twin = folder.filePath("other/recent-5.velmora");
    second.Save(twin);
    // Both files are named recent-5.velmora, so each shows its full path, while recent-9 keeps its
    // short name.
    QCOMPARE(second.RecentTexts().mid(0, 3), (QStringList{"&1 " + QDir::toNativeSeparators(twin),
                                                          "&2 " + QDir::toNativeSeparators(paths[5]),
                                                          "&3 recent-9.velmora"}));
    second.window.findChild<QAction *>("clearRecentAction")->trigger();
    QVERIFY(second.RecentEntries().isEmpty());
    QVERIFY(!second.RecentMenu()->menuAction()->isEnabled());
    // A window started after the clear finds the list empty, so the clear is stored and not only
    // shown.
    StartedWindow third;
    QVERIFY(third.settings->RecentFiles().isEmpty());
}

// Nothing is asked about the unsaved row: nothing would replace it.
void WindowSettingsTest::missingRecentFileIsTakenOffWithAMessage()
{
    StartedWindow w;
    const QString kept = folder.filePath("kept.velmora");
    const QString gone = folder.filePath("gone.velmora");
    w.Save(kept);
    // gone is saved last, so it is entry 0 when triggered.
    w.Save(gone);
    w.driver.Click("addToPortfolioButton");
    QVERIFY(QFile::remove(gone));
    QString message;
    // The answer is queued before the trigger and the message text is captured for the check
    // below.
    AnswerMessage(QMessageBox::Ok, &message);
    w.RecentEntries()[0]->trigger();
    QVERIFY2(message.contains(QDir::toNativeSeparators(gone)) && message.contains("no longer exists"),
             qPrintable(message));
    QCOMPARE(w.settings->RecentFiles(), QStringList{kept});
    QCOMPARE(w.RecentTexts(), QStringList{"&1 kept.velmora"});
    // The failed open leaves the unsaved row and the modified mark in place.
    QCOMPARE(w.driver.RowCount(), 1);
    QVERIFY(w.window.isWindowModified());
}

void WindowSettingsTest::greeksAndDialogFolderAreRememberedAndAFileShowsItsOwnGreeks()
{
    QVERIFY(QDir(folder.path()).mkdir("exports"));
    // Made absolute, because the dialog's directory is compared as an absolute path.
    const QString exports = QDir(folder.filePath("exports")).absolutePath();
    {
        StartedWindow first;
        first.driver.ComboBox("plot1GreekComboBox")->setCurrentText("Gamma");
        first.driver.ComboBox("plot2GreekComboBox")->setCurrentText("Vega");
        // Queued before the export, whose save dialog takes this path and sets the remembered
        // folder.
        ChooseFile(exports + "/data.csv");
        first.menuBar->findChild<QAction *>("exportDataAction")->trigger();
        QVERIFY(QFile::exists(exports + "/data.csv"));
    }
    StartedWindow second;
    QCOMPARE(second.driver.ComboBox("plot1GreekComboBox")->currentText(), QString("Gamma"));
    QCOMPARE(second.driver.ComboBox("plot2GreekComboBox")->currentText(), QString("Vega"));
    QCOMPARE(second.window.Document().FirstGreek(), QString("Gamma"));
    // Restoring the remembered Greeks does not mark the document as changed.
    QVERIFY(!second.window.isWindowModified());
    QString startedIn;
    // Registered before the open, because the dialog runs modally inside trigger; rejecting it
    // cancels the open.
    WhenModal([&startedIn](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        QVERIFY(dialog != nullptr);
        startedIn = dialog->directory().absolutePath();
        dialog->reject();
    });
    second.menuBar->findChild<QAction *>("openAction")->trigger();
    QCOMPARE(startedIn, exports);

    const QString file = folder.filePath("own-greeks.velmora");
    // A version 1 file naming its own Greeks, which replace the remembered Gamma and Vega when it
    // opens.
    QVERIFY(WriteAll(file, R"({"format": "Velmora portfolio", "formatVersion": 1, "plot1Greek": "Rho",
        "plot2Greek": "Theta", "rows": []})"));
    QVERIFY(WaitForFile(second.window.Document(), [&second, &file] { second.menuBar->OpenFile(file); }));
    QCOMPARE(second.driver.ComboBox("plot1GreekComboBox")->currentText(), QString("Rho"));
    QCOMPARE(second.driver.ComboBox("plot2GreekComboBox")->currentText(), QString("Theta"));
    QVERIFY(!second.window.isWindowModified());
}

// The moc include is needed because Q_OBJECT is declared in this source file.
QTEST_MAIN(WindowSettingsTest)
#include "windowsettings_test.moc"
