#ifndef VELMORA_APP_PORTFOLIOMENUBAR_H
#define VELMORA_APP_PORTFOLIOMENUBAR_H

#include <QFileDialog>
#include <QMenuBar>
#include <QString>

class CPortfolioDocument;
class PlotWidget;
class QAction;
class QMenu;
class VelmoraAdmin;

// The window's File menu over the window's portfolio document: the file
// the window shows and whether it has unsaved changes (the title's mark),
// the file dialogs, and the question Save / Discard / Cancel before unsaved
// changes are lost by New, Open, the "Quit" button, the menu's Quit or
// closing the window. Made a child of the window, above its content.
class PortfolioMenuBar : public QMenuBar {
    Q_OBJECT
public:
    explicit PortfolioMenuBar(VelmoraAdmin *window);

    // Replaces the window's portfolio with the file's; a file that cannot be
    // read is named in a message and the portfolio stays as it was.
    bool OpenFile(const QString &path);
    // OpenFile with the file read off the GUI thread, as the command line's
    // FILE is opened at start; a problem is shown once it is known.
    void OpenFileInBackground(const QString &path);
    // The same after the question about unsaved changes; false also when
    // the user cancelled.
    bool OpenFileAfterAsking(const QString &path);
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

    void NewPortfolio();
    void Open();
    bool Save();
    bool SaveAs();
    bool SaveTo(const QString &path);
    void ExportPlot();
    void ExportData();
    // True when nothing unsaved is at stake any more: saved, discarded, or
    // there was nothing to save. False when the user cancelled.
    bool MaySetPortfolioAside();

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
