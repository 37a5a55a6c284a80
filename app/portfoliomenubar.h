#ifndef VELMORA_APP_PORTFOLIOMENUBAR_H
#define VELMORA_APP_PORTFOLIOMENUBAR_H

#include <QFileDialog>
#include <QMenuBar>
#include <QString>
#include <functional>

class CPortfolioDocument;
class PlotWidget;
class QAction;
class QMenu;
class VelmoraAdmin;

// The window's File menu over the window's portfolio document: the file
// the window shows and whether it has unsaved changes (the title's mark),
// the file dialogs, and the question Save / Discard / Cancel before unsaved
// changes are lost by New, Open, the "Quit" button, the menu's Quit or
// closing the window. Files are read and written off the GUI thread: an
// action that would set the portfolio aside goes on once a save it depends
// on is written. Made a child of the window, above its content.
class PortfolioMenuBar : public QMenuBar {
    Q_OBJECT
public:
    explicit PortfolioMenuBar(VelmoraAdmin *window);

    // Replaces the window's portfolio with the file's once it is read; a
    // file that cannot be read is named in a message once its problem is
    // known, and the portfolio stays as it was.
    void OpenFile(const QString &path);
    // The same after the question about unsaved changes.
    void OpenFileAfterAsking(const QString &path);
    // The file shown, empty for a portfolio never saved or opened.
    QString FilePath() const;
    bool HasUnsavedChanges() const;
    // Options for every file dialog (QFileDialog::DontUseNativeDialog, say).
    void SetFileDialogOptions(QFileDialog::Options options);
    // The folder every file dialog starts in: the one the last dialog was
    // answered in. Until there is one (or while it is gone), the folder of
    // the portfolio's file.
    QString DialogFolder() const;
    void SetDialogFolder(const QString &folder);
    // The File menu, for the entries others add to it. Its actions carry
    // object names: "newAction", "openAction", "saveAction", "saveAsAction",
    // "exportPlotAction", "exportDataAction", "quitAction".
    QMenu *FileMenu() const;
    // A message box over the window, titled as the window is.
    void ShowProblem(const QString &message);

signals:
    // A file dialog was answered in another folder than the last one.
    void DialogFolderChanged(const QString &folder);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CreateActions();

    // Whether an action that replaces or closes the portfolio may go on.
    enum class SetAside {
        Now,    // nothing unsaved is at stake: nothing to save, or discarded
        Later,  // once a save is written, the action is asked for again
        Never,  // the user cancelled the question or the file dialog
    };

    void NewPortfolio();
    void Open();
    // Each false where no save was started; `written` runs once the file is.
    bool Save(const std::function<void()> &written = {});
    bool SaveAs(const std::function<void()> &written = {});
    void SaveTo(const QString &path, const std::function<void()> &written = {});
    void ExportPlot();
    void ExportData();
    // A save still being written decides what is unsaved, so the question
    // waits for it. `retry` asks for the action again where it must wait.
    SetAside MaySetPortfolioAside(const std::function<void()> &retry);

    void UpdateTitle();
    QString AskFileName(QFileDialog::AcceptMode mode, const QString &caption, const QStringList &filters,
                        const QString &suffix);

    QWidget *window;
    QMenu *fileMenu = nullptr;
    CPortfolioDocument &document;
    PlotWidget *plot;
    // The window's own title, which the file's name joins.
    QString title;
    QFileDialog::Options dialogOptions;
    QString dialogFolder;
};

#endif
