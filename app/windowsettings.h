#ifndef VELMORA_APP_WINDOWSETTINGS_H
#define VELMORA_APP_WINDOWSETTINGS_H

#include <QList>
#include <QObject>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QTimer>

class PortfolioMenuBar;
class QAction;
class QMenu;
class VelmoraAdmin;

// What the window remembers from one start to the next, in the user's
// settings (QSettings, under the application's organisation and name): the
// window's place and size, the folder of the last file dialog, the two
// Greeks the plot showed last, and the portfolio files opened or saved last,
// offered under File > Open Recent. None of it goes into a portfolio file,
// which keeps its own Greeks: opening one shows the file's.
class CWindowSettings : public QObject {
    Q_OBJECT
public:
    static const int kMaxRecentFiles = 8;

    // Puts what was remembered in place on a window not shown yet, with its
    // menu bar, and keeps the settings up to date from then on. A remembered
    // place and size that no longer fit a screen are left unused, and the
    // window fits itself to the screen as it does without settings. Owned by
    // the window.
    static CWindowSettings *Install(VelmoraAdmin *window, PortfolioMenuBar *menuBar);

    // The most recent first, each file once, at most kMaxRecentFiles.
    QStringList RecentFiles() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    CWindowSettings(VelmoraAdmin *window, PortfolioMenuBar *menuBar);
    void CreateRecentMenu();
    void RestoreGeometry();
    void RestoreGreeks();

    void SaveGeometry();
    void SaveGreeks();
    void AddRecentFile(const QString &path);
    void SetRecentFiles(const QStringList &files);
    void OpenRecentFile(const QString &path);
    void UpdateRecentMenu();

    VelmoraAdmin *window;
    PortfolioMenuBar *menuBar;
    QMenu *recentMenu = nullptr;
    // The files' entries stand above the separator, "Clear" below it.
    QList<QAction *> recentEntries;
    QAction *separator = nullptr;
    QAction *clearAction = nullptr;
    // Moving or resizing the window sends many events; the place is written
    // once they stop.
    QTimer geometryTimer;
    QSettings settings;
};

#endif
