#include "portfoliomenubar.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QLayout>
#include <QMenu>
#include <QMessageBox>

#include "plotexport.h"
#include "plotwidget.h"
#include "portfoliodocument.h"
#include "portfoliomodel.h"
#include "velmoraadmin.h"

namespace {

const char kCsvNameFilter[] = "Comma-separated values (*.csv)";
const char kCsvSuffix[] = "csv";

}  // namespace

PortfolioMenuBar::PortfolioMenuBar(VelmoraAdmin *window)
    : QMenuBar(window), window(window), document(window->Document()), plot(window->Plot()),
      title(window->windowTitle())
{
    setObjectName(QStringLiteral("portfolioMenuBar"));
    // Above the window's own content, which keeps its cells, and outside the
    // part that scrolls.
    window->layout()->setMenuBar(this);
    CreateActions();
    connect(&document, &CPortfolioDocument::Changed, this, [this] { UpdateTitle(); });
    connect(&document, &CPortfolioDocument::OpenFailed, this, [this](const QString &message) { ShowProblem(message); });
    connect(&document, &CPortfolioDocument::SaveFailed, this, [this](const QString &message) { ShowProblem(message); });
    window->installEventFilter(this);
    UpdateTitle();
}

void PortfolioMenuBar::CreateActions()
{
    fileMenu = addMenu(tr("&File"));
    const auto add = [this](const char *name, const QString &text, QKeySequence::StandardKey key,
                                      auto handler) {
        QAction *action = fileMenu->addAction(text);
        action->setObjectName(QLatin1String(name));
        action->setShortcuts(key);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    add("newAction", tr("&New"), QKeySequence::New, [this] { NewPortfolio(); });
    add("openAction", tr("&Open..."), QKeySequence::Open, [this] { Open(); });
    add("saveAction", tr("&Save"), QKeySequence::Save, [this] { Save(); });
    QAction *saveAs = add("saveAsAction", tr("Save &As..."), QKeySequence::SaveAs, [this] { SaveAs(); });
    // Some platforms (X11 outside KDE and GNOME, Windows) bind no key to Save
    // As; Ctrl+Shift+S is the one users of every other program know.
    if (saveAs->shortcuts().isEmpty()) {
        saveAs->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    }
    fileMenu->addSeparator();
    add("exportPlotAction", tr("Export &Plot..."), QKeySequence::UnknownKey, [this] { ExportPlot(); });
    add("exportDataAction", tr("Export &Data..."), QKeySequence::UnknownKey, [this] { ExportData(); });
    fileMenu->addSeparator();
    // Closing the window asks about unsaved changes (eventFilter); the event
    // loop then ends as it does for the window frame's close button and the
    // window's own "Quit".
    add("quitAction", tr("&Quit"), QKeySequence::Quit, [this] { this->window->close(); });
}

// A close that must wait for a save is refused for now and asked for again
// once the file is written: the data reaches the file before the window
// goes.
bool PortfolioMenuBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == window && event->type() == QEvent::Close
        && MaySetPortfolioAside([this] { this->window->close(); }) != SetAside::Now) {
        event->ignore();
        return true;
    }
    return QMenuBar::eventFilter(watched, event);
}

void PortfolioMenuBar::NewPortfolio()
{
    if (MaySetPortfolioAside([this] { NewPortfolio(); }) == SetAside::Now) {
        document.New();
    }
}

void PortfolioMenuBar::Open()
{
    if (MaySetPortfolioAside([this] { Open(); }) != SetAside::Now) {
        return;
    }
    const QString path = AskFileName(QFileDialog::AcceptOpen, tr("Open Portfolio"),
                                     {QLatin1String(kPortfolioNameFilter)}, QLatin1String(kPortfolioFileSuffix));
    if (!path.isEmpty()) {
        OpenFile(path);
    }
}

void PortfolioMenuBar::OpenFile(const QString &path)
{
    document.OpenInBackground(path);
}

void PortfolioMenuBar::OpenFileAfterAsking(const QString &path)
{
    if (MaySetPortfolioAside([this, path] { OpenFileAfterAsking(path); }) == SetAside::Now) {
        OpenFile(path);
    }
}

bool PortfolioMenuBar::Save(const std::function<void()> &written)
{
    if (document.FilePath().isEmpty()) {
        return SaveAs(written);
    }
    SaveTo(document.FilePath(), written);
    return true;
}

bool PortfolioMenuBar::SaveAs(const std::function<void()> &written)
{
    const QString path = AskFileName(QFileDialog::AcceptSave, tr("Save Portfolio"),
                                     {QLatin1String(kPortfolioNameFilter)}, QLatin1String(kPortfolioFileSuffix));
    if (path.isEmpty()) {
        return false;
    }
    SaveTo(path, written);
    return true;
}

// The portfolio is taken as it is now; a file that cannot be written is
// named once that is known (SaveFailed).
void PortfolioMenuBar::SaveTo(const QString &path, const std::function<void()> &written)
{
    document.SaveInBackground(path, this, written);
}

void PortfolioMenuBar::ExportPlot()
{
    const QString path = AskFileName(QFileDialog::AcceptSave, tr("Export Plot"), PlotPictureNameFilters(),
                                     PlotPictureSuffixes().first());
    if (path.isEmpty()) {
        return;
    }
    QByteArray picture;
    QString message;
    if (!PlotPictureSuffixes().contains(QFileInfo(path).suffix().toLower())) {
        ShowProblem(tr("Cannot export the plot to \"%1\": the name must end in .png, .svg or .pdf.")
                        .arg(QDir::toNativeSeparators(path)));
    } else if (!plot->RenderPicture(QFileInfo(path).suffix(), picture)) {
        ShowProblem(tr("Cannot export the plot to \"%1\": the picture could not be drawn.")
                        .arg(QDir::toNativeSeparators(path)));
    } else if (!WriteFileAtomically(path, picture, message)) {
        ShowProblem(message);
    }
}

void PortfolioMenuBar::ExportData()
{
    const QString path = AskFileName(QFileDialog::AcceptSave, tr("Export Data"), {QLatin1String(kCsvNameFilter)},
                                     QLatin1String(kCsvSuffix));
    // The series the plot was last drawn from, on its own grid.
    const CPortfolioModel &portfolio = document.Model();
    QString message;
    if (!path.isEmpty()
        && !WriteFileAtomically(path, GreekSeriesCsv(portfolio.LastSeries(), portfolio.LastSeriesGrid()), message)) {
        ShowProblem(message);
    }
}

PortfolioMenuBar::SetAside PortfolioMenuBar::MaySetPortfolioAside(const std::function<void()> &retry)
{
    if (document.Saving()) {
        document.AfterSaves(this, retry);
        return SetAside::Later;
    }
    if (!HasUnsavedChanges()) {
        return SetAside::Now;
    }
    QMessageBox box(QMessageBox::Warning, title,
                    tr("The portfolio has unsaved changes."),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, window);
    box.setInformativeText(tr("Do you want to save them?"));
    box.setDefaultButton(QMessageBox::Save);
    switch (box.exec()) {
    case QMessageBox::Save:
        // Asked again once written, when nothing is unsaved unless it was
        // edited meanwhile; a failed save is shown and goes no further.
        return Save(retry) ? SetAside::Later : SetAside::Never;
    case QMessageBox::Discard:
        return SetAside::Now;
    default:
        return SetAside::Never;
    }
}

QString PortfolioMenuBar::FilePath() const
{
    return document.FilePath();
}

bool PortfolioMenuBar::HasUnsavedChanges() const
{
    return document.HasUnsavedChanges();
}

void PortfolioMenuBar::UpdateTitle()
{
    const QString filePath = document.FilePath();
    // "[*]" is where the platform puts its mark of unsaved changes.
    window->setWindowTitle(filePath.isEmpty() ? title + QStringLiteral("[*]")
                                              : QStringLiteral("%1[*] - %2").arg(QFileInfo(filePath).fileName(), title));
    window->setWindowModified(HasUnsavedChanges());
}

void PortfolioMenuBar::SetFileDialogOptions(QFileDialog::Options options)
{
    dialogOptions = options;
}

QString PortfolioMenuBar::AskFileName(QFileDialog::AcceptMode mode, const QString &caption,
                                      const QStringList &filters, const QString &suffix)
{
    const QString filePath = document.FilePath();
    QString folder = dialogFolder;
    if (!QFileInfo(folder).isDir()) {
        folder = filePath.isEmpty() ? QString() : QFileInfo(filePath).absolutePath();
    }
    QFileDialog dialog(window, caption, folder);
    dialog.setOptions(dialogOptions);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(suffix);
    // A name typed without an extension gets the one of the chosen filter.
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString &filter) {
        const QString pattern = filter.section(QStringLiteral("(*."), 1).section(QLatin1Char(')'), 0, 0);
        dialog.setDefaultSuffix(pattern);
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return QString();
    }
    const QString chosen = dialog.selectedFiles().first();
    SetDialogFolder(QFileInfo(chosen).absolutePath());
    return chosen;
}

QString PortfolioMenuBar::DialogFolder() const
{
    return dialogFolder;
}

void PortfolioMenuBar::SetDialogFolder(const QString &folder)
{
    if (folder != dialogFolder) {
        dialogFolder = folder;
        emit DialogFolderChanged(folder);
    }
}

QMenu *PortfolioMenuBar::FileMenu() const
{
    return fileMenu;
}

void PortfolioMenuBar::ShowProblem(const QString &message)
{
    QMessageBox::warning(window, title, message);
}
