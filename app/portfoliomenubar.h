#ifndef VELMORA_APP_PORTFOLIOMENUBAR_H
#define VELMORA_APP_PORTFOLIOMENUBAR_H

#include <QByteArray>
#include <QFileDialog>
#include <QMenuBar>
#include <QString>

#include "portfoliofile.h"

class CPlotTools;
class QAction;
class QwtPlot;
class VelmoraAdmin;

// The window's File menu and what stands behind it: the portfolio file the
// window shows, whether it has unsaved changes (the title's mark), the file
// dialogs, and the question Save / Discard / Cancel before unsaved changes
// are lost by New, Open, the "Quit" button, the menu's Quit or closing the
// window. Made a child of the window, above its content.
class PortfolioMenuBar : public QMenuBar {
    Q_OBJECT
public:
    explicit PortfolioMenuBar(VelmoraAdmin *window);

    // Replaces the window's portfolio with the file's; a file that cannot be
    // read is named in a message and the portfolio stays as it was.
    bool OpenFile(const QString &path);
    // The file shown, empty for a portfolio never saved or opened.
    QString FilePath() const;
    bool HasUnsavedChanges() const;
    // Options for every file dialog (QFileDialog::DontUseNativeDialog, say).
    void SetFileDialogOptions(QFileDialog::Options options);
    // The actions carry object names: "newAction", "openAction",
    // "saveAction", "saveAsAction", "exportPlotAction", "exportDataAction",
    // "quitAction".

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CreateActions();
    void WatchForChanges();
    void WatchRows();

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

    _portfolio_file_t CurrentPortfolio() const;
    void ShowPortfolio(const _portfolio_file_t &portfolio);
    void MarkSaved(const QString &path);
    void UpdateTitle();
    QString AskFileName(QFileDialog::AcceptMode mode, const QString &caption, const QStringList &filters,
                        const QString &suffix);
    void ShowProblem(const QString &message);
    QwtPlot *Plot() const;
    CPlotTools *PlotTools() const;

    VelmoraAdmin *window;
    QAction *saveAction = nullptr;
    QString filePath;
    // The file's text as last saved or opened; the portfolio has unsaved
    // changes while its own text differs.
    QByteArray savedText;
    QFileDialog::Options dialogOptions;
};

#endif
