#include "windowsettings.h"

#include <QAction>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QMenu>
#include <QRect>
#include <QSize>
#include <algorithm>
#include <string>

#include "greeknames.h"
#include "portfoliodocument.h"
#include "portfoliomenubar.h"
#include "screenfitter.h"
#include "velmoraadmin.h"

namespace {

const char kFrameKey[] = "window/frame";
const char kSizeKey[] = "window/size";
const char kMaximizedKey[] = "window/maximized";
const char kDialogFolderKey[] = "fileDialog/folder";
const char kFirstGreekKey[] = "plot/firstGreek";
const char kSecondGreekKey[] = "plot/secondGreek";
const char kRecentFilesKey[] = "recentFiles";
const int kGeometryQuietMs = 250;

bool IsGreekName(const QString &name)
{
    return FieldOf(name.toStdString()) != nullptr;
}

QString AbsoluteClean(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

}  // namespace

CWindowSettings *CWindowSettings::Install(VelmoraAdmin *window, PortfolioMenuBar *menuBar)
{
    return new CWindowSettings(window, menuBar);
}

CWindowSettings::CWindowSettings(VelmoraAdmin *window, PortfolioMenuBar *menuBar)
    : QObject(window), window(window), menuBar(menuBar)
{
    CreateRecentMenu();
    RestoreGeometry();
    RestoreGreeks();
    menuBar->SetDialogFolder(settings.value(QLatin1String(kDialogFolderKey)).toString());

    CPortfolioDocument &document = window->Document();
    connect(&document, &CPortfolioDocument::OpenedOrSaved, this, [this](const QString &path) { AddRecentFile(path); });
    connect(&document, &CPortfolioDocument::Changed, this, [this] { SaveGreeks(); });
    connect(menuBar, &PortfolioMenuBar::DialogFolderChanged, this, [this](const QString &folder) {
        settings.setValue(QLatin1String(kDialogFolderKey), folder);
    });
    geometryTimer.setSingleShot(true);
    geometryTimer.setInterval(kGeometryQuietMs);
    connect(&geometryTimer, &QTimer::timeout, this, [this] { SaveGeometry(); });
    // Before the filters installed earlier: a close that the question about
    // unsaved changes then cancels still leaves the window where it is.
    window->installEventFilter(this);
}

void CWindowSettings::CreateRecentMenu()
{
    QMenu *fileMenu = menuBar->FileMenu();
    recentMenu = new QMenu(tr("Open &Recent"), fileMenu);
    recentMenu->setObjectName(QStringLiteral("openRecentMenu"));
    recentMenu->setToolTipsVisible(true);
    separator = recentMenu->addSeparator();
    clearAction = recentMenu->addAction(tr("&Clear"));
    clearAction->setObjectName(QStringLiteral("clearRecentAction"));
    connect(clearAction, &QAction::triggered, this, [this] { SetRecentFiles(QStringList()); });
    // Right under "Open...".
    const QList<QAction *> actions = fileMenu->actions();
    const int open = actions.indexOf(menuBar->findChild<QAction *>(QStringLiteral("openAction")));
    fileMenu->insertMenu(actions.value(open + 1), recentMenu);
    // Another instance of the program may have changed the list since.
    connect(fileMenu, &QMenu::aboutToShow, this, [this] {
        settings.sync();
        UpdateRecentMenu();
    });
    UpdateRecentMenu();
}

void CWindowSettings::RestoreGeometry()
{
    const QRect frame = settings.value(QLatin1String(kFrameKey)).toRect();
    const QSize size = settings.value(QLatin1String(kSizeKey)).toSize();
    if (ScreenFitter::Restore(window, frame, size) && settings.value(QLatin1String(kMaximizedKey)).toBool())
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
}

// The window starts with an empty portfolio, which shows the Greeks the plot
// showed last; it counts as unchanged, as it does without settings.
void CWindowSettings::RestoreGreeks()
{
    const QString first = settings.value(QLatin1String(kFirstGreekKey)).toString();
    const QString second = settings.value(QLatin1String(kSecondGreekKey)).toString();
    if (IsGreekName(first) && IsGreekName(second))
        window->Document().New(first, second);
}

bool CWindowSettings::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == window) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowStateChange:
            geometryTimer.start();
            break;
        case QEvent::Close:
            geometryTimer.stop();
            SaveGeometry();
            settings.sync();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

// A maximized window keeps the place and size it had before, to go back to
// when it is restored.
void CWindowSettings::SaveGeometry()
{
    if (!window->isVisible() || (window->windowState() & (Qt::WindowMinimized | Qt::WindowFullScreen)))
        return;
    const bool maximized = window->windowState() & Qt::WindowMaximized;
    settings.setValue(QLatin1String(kMaximizedKey), maximized);
    if (!maximized) {
        settings.setValue(QLatin1String(kFrameKey), window->frameGeometry());
        settings.setValue(QLatin1String(kSizeKey), window->size());
    }
}

void CWindowSettings::SaveGreeks()
{
    const CPortfolioDocument &document = window->Document();
    const std::pair<const char *, QString> greeks[] = {{kFirstGreekKey, document.FirstGreek()},
                                                       {kSecondGreekKey, document.SecondGreek()}};
    for (const auto &keyAndGreek : greeks) {
        // The document changes with every edit; the settings only when the Greeks do.
        if (settings.value(QLatin1String(keyAndGreek.first)).toString() != keyAndGreek.second)
            settings.setValue(QLatin1String(keyAndGreek.first), keyAndGreek.second);
    }
}

QStringList CWindowSettings::RecentFiles() const
{
    // The settings file may have been edited by hand.
    QStringList files;
    for (const QString &path : settings.value(QLatin1String(kRecentFilesKey)).toStringList()) {
        const QString clean = QDir::cleanPath(path);
        if (QDir::isAbsolutePath(clean) && !files.contains(clean))
            files << clean;
    }
    return QStringList(files.mid(0, kMaxRecentFiles));
}

void CWindowSettings::AddRecentFile(const QString &path)
{
    const QString file = AbsoluteClean(path);
    QStringList files = RecentFiles();
    files.removeAll(file);
    files.prepend(file);
    SetRecentFiles(files);
}

void CWindowSettings::SetRecentFiles(const QStringList &files)
{
    settings.setValue(QLatin1String(kRecentFilesKey), QStringList(files.mid(0, kMaxRecentFiles)));
    UpdateRecentMenu();
}

// A file that is gone leaves the list at once; nothing is asked about
// unsaved changes first, since nothing would replace them.
void CWindowSettings::OpenRecentFile(const QString &path)
{
    if (!QFileInfo::exists(path)) {
        QStringList files = RecentFiles();
        files.removeAll(path);
        SetRecentFiles(files);
        menuBar->ShowProblem(tr("Cannot open \"%1\": the file no longer exists, so it has been taken off "
                                "the recent files.")
                                 .arg(QDir::toNativeSeparators(path)));
        return;
    }
    menuBar->OpenFileAfterAsking(path);
}

// Each file shows by its name, and by its whole path where two share a name.
void CWindowSettings::UpdateRecentMenu()
{
    // Later: the entry whose click led here is still being handled.
    for (QAction *entry : recentEntries) {
        recentMenu->removeAction(entry);
        entry->deleteLater();
    }
    recentEntries.clear();
    const QStringList files = RecentFiles();
    QStringList names;
    for (const QString &file : files)
        names << QFileInfo(file).fileName();
    for (int i = 0; i < files.size(); ++i) {
        const QString path = files[i];
        QString shown = names.count(names[i]) > 1 ? QDir::toNativeSeparators(path) : names[i];
        shown.replace(QLatin1Char('&'), QLatin1String("&&"));
        auto *entry = new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(shown), recentMenu);
        entry->setObjectName(QStringLiteral("recentFileAction"));
        entry->setToolTip(QDir::toNativeSeparators(path));
        connect(entry, &QAction::triggered, this, [this, path] { OpenRecentFile(path); });
        recentMenu->insertAction(separator, entry);
        recentEntries << entry;
    }
    recentMenu->menuAction()->setEnabled(!files.isEmpty());
}
