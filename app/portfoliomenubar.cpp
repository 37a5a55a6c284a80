#include "portfoliomenubar.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QLayout>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <qwt_plot.h>

#include "greekseries.h"
#include "plotexport.h"
#include "plottools.h"
#include "plotwidget.h"
#include "portfolioelementwidget.h"
#include "velmoraadmin.h"

namespace {

// Marks a row whose edits are already watched.
const char kWatchedProperty[] = "velmoraWatched";
const char kCsvNameFilter[] = "Comma-separated values (*.csv)";
const char kCsvSuffix[] = "csv";

// The rows in the order the window shows them.
QList<PortfolioElementWidget *> RowsIn(QLayout *rowsLayout)
{
    QList<PortfolioElementWidget *> rows;
    for (int i = 0; i < rowsLayout->count(); ++i) {
        auto *row = qobject_cast<PortfolioElementWidget *>(rowsLayout->itemAt(i)->widget());
        if (row != nullptr && row->element != nullptr) {
            rows.append(row);
        }
    }
    return rows;
}

}  // namespace

PortfolioMenuBar::PortfolioMenuBar(VelmoraAdmin *window) : QMenuBar(window), window(window)
{
    setObjectName(QStringLiteral("portfolioMenuBar"));
    // Above the window's own content, which keeps its cells, and outside the
    // part that scrolls.
    window->layout()->setMenuBar(this);
    CreateActions();
    WatchForChanges();
    window->installEventFilter(this);
    MarkSaved(QString());
}

void PortfolioMenuBar::CreateActions()
{
    QMenu *fileMenu = addMenu(tr("&File"));
    const auto add = [this, fileMenu](const char *name, const QString &text, QKeySequence::StandardKey key,
                                      auto handler) {
        QAction *action = fileMenu->addAction(text);
        action->setObjectName(QLatin1String(name));
        action->setShortcuts(key);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    add("newAction", tr("&New"), QKeySequence::New, [this] { NewPortfolio(); });
    add("openAction", tr("&Open..."), QKeySequence::Open, [this] { Open(); });
    saveAction = add("saveAction", tr("&Save"), QKeySequence::Save, [this] { Save(); });
    add("saveAsAction", tr("Save &As..."), QKeySequence::SaveAs, [this] { SaveAs(); });
    fileMenu->addSeparator();
    add("exportPlotAction", tr("Export &Plot..."), QKeySequence::UnknownKey, [this] { ExportPlot(); });
    add("exportDataAction", tr("Export &Data..."), QKeySequence::UnknownKey, [this] { ExportData(); });
    fileMenu->addSeparator();
    // Closing the window asks about unsaved changes (eventFilter); the event
    // loop then ends as it does for the window frame's close button.
    add("quitAction", tr("&Quit"), QKeySequence::Quit, [this] { this->window->close(); });
}

void PortfolioMenuBar::WatchForChanges()
{
    // Connected after the window's own slots, so the change is done when the
    // title is brought up to date.
    connect(window->addToPortfolioButton, &QPushButton::clicked, this, [this] { WatchRows(); });
    for (QComboBox *selector : {window->plot1GreekComboBox, window->plot2GreekComboBox}) {
        connect(selector, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] { UpdateTitle(); });
    }
    // The "Quit" button still ends the process at once, once nothing unsaved
    // is at stake.
    disconnect(window->quitButton, SIGNAL(clicked()), window, SLOT(QuitButtonClicked()));
    connect(window->quitButton, &QPushButton::clicked, this, [this] {
        if (MaySetPortfolioAside()) {
            this->window->QuitButtonClicked();
        }
    });
}

void PortfolioMenuBar::WatchRows()
{
    for (PortfolioElementWidget *row : RowsIn(window->portfolioRowsLayout)) {
        if (!row->property(kWatchedProperty).toBool()) {
            row->setProperty(kWatchedProperty, true);
            connect(row, &PortfolioElementWidget::RePlotSignal, this, [this] { UpdateTitle(); });
            connect(row, &PortfolioElementWidget::RemoveWidgetSignal, this, [this] { UpdateTitle(); });
        }
    }
    UpdateTitle();
}

bool PortfolioMenuBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == window && event->type() == QEvent::Close && !MaySetPortfolioAside()) {
        event->ignore();
        return true;
    }
    return QMenuBar::eventFilter(watched, event);
}

void PortfolioMenuBar::NewPortfolio()
{
    if (MaySetPortfolioAside()) {
        ShowPortfolio(_portfolio_file_t());
        MarkSaved(QString());
    }
}

void PortfolioMenuBar::Open()
{
    if (!MaySetPortfolioAside()) {
        return;
    }
    const QString path = AskFileName(QFileDialog::AcceptOpen, tr("Open Portfolio"),
                                     {QLatin1String(kPortfolioNameFilter)}, QLatin1String(kPortfolioFileSuffix));
    if (!path.isEmpty()) {
        OpenFile(path);
    }
}

bool PortfolioMenuBar::OpenFile(const QString &path)
{
    _portfolio_file_t portfolio;
    QString message;
    if (!LoadPortfolioFile(path, portfolio, message)) {
        ShowProblem(message);
        return false;
    }
    ShowPortfolio(portfolio);
    MarkSaved(path);
    return true;
}

bool PortfolioMenuBar::Save()
{
    return filePath.isEmpty() ? SaveAs() : SaveTo(filePath);
}

bool PortfolioMenuBar::SaveAs()
{
    const QString path = AskFileName(QFileDialog::AcceptSave, tr("Save Portfolio"),
                                     {QLatin1String(kPortfolioNameFilter)}, QLatin1String(kPortfolioFileSuffix));
    return !path.isEmpty() && SaveTo(path);
}

bool PortfolioMenuBar::SaveTo(const QString &path)
{
    QString message;
    if (!SavePortfolioFile(path, CurrentPortfolio(), message)) {
        ShowProblem(message);
        return false;
    }
    MarkSaved(path);
    return true;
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
    } else if (!RenderPlotPicture(Plot(), QFileInfo(path).suffix(), picture)) {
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
    QString message;
    if (!path.isEmpty()
        && !WriteFileAtomically(path,
                                GreekSeriesCsv(window->portfolioDataSeries, kPortfolioGridFrom, kPortfolioGridTo,
                                               kPortfolioGridCount),
                                message)) {
        ShowProblem(message);
    }
}

bool PortfolioMenuBar::MaySetPortfolioAside()
{
    if (!HasUnsavedChanges()) {
        return true;
    }
    QMessageBox box(QMessageBox::Warning, QString::fromStdString(window->titleText),
                    tr("The portfolio has unsaved changes."),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, window);
    box.setInformativeText(tr("Do you want to save them?"));
    box.setDefaultButton(QMessageBox::Save);
    switch (box.exec()) {
    case QMessageBox::Save:
        return Save();
    case QMessageBox::Discard:
        return true;
    default:
        return false;
    }
}

_portfolio_file_t PortfolioMenuBar::CurrentPortfolio() const
{
    _portfolio_file_t portfolio;
    for (const PortfolioElementWidget *row : RowsIn(window->portfolioRowsLayout)) {
        portfolio.rows.push_back({row->element->args, row->element->quantity});
    }
    portfolio.plot1Greek = window->plot1GreekComboBox->currentText();
    portfolio.plot2Greek = window->plot2GreekComboBox->currentText();
    return portfolio;
}

// Builds the rows as "AddToPortfolio" does and redraws once, at the whole
// view of the new data.
void PortfolioMenuBar::ShowPortfolio(const _portfolio_file_t &portfolio)
{
    for (PortfolioElementWidget *row : RowsIn(window->portfolioRowsLayout)) {
        window->DetachPortfolioRow(row);
    }
    for (const _portfolio_file_row_t &fileRow : portfolio.rows) {
        _portfolio_element_t *element = window->portfolio.AddElement(fileRow.args);
        element->SetQuantity(fileRow.quantity);
        window->AppendPortfolioRow(element);
    }
    WatchRows();
    const QSignalBlocker blockFirst(window->plot1GreekComboBox);
    const QSignalBlocker blockSecond(window->plot2GreekComboBox);
    window->plot1GreekComboBox->setCurrentText(portfolio.plot1Greek);
    window->plot2GreekComboBox->setCurrentText(portfolio.plot2Greek);
    window->ReplotCalculatedGreeks();
    PlotTools()->ShowWholeView();
}

void PortfolioMenuBar::MarkSaved(const QString &path)
{
    filePath = path;
    savedText = EncodePortfolio(CurrentPortfolio());
    UpdateTitle();
}

QString PortfolioMenuBar::FilePath() const
{
    return filePath;
}

bool PortfolioMenuBar::HasUnsavedChanges() const
{
    return EncodePortfolio(CurrentPortfolio()) != savedText;
}

void PortfolioMenuBar::UpdateTitle()
{
    const QString title = QString::fromStdString(window->titleText);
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
    QFileDialog dialog(window, caption, filePath.isEmpty() ? QString() : QFileInfo(filePath).absolutePath());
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
    return dialog.selectedFiles().first();
}

void PortfolioMenuBar::ShowProblem(const QString &message)
{
    QMessageBox::warning(window, QString::fromStdString(window->titleText), message);
}

QwtPlot *PortfolioMenuBar::Plot() const
{
    return window->plotWidget->findChild<QwtPlot *>();
}

CPlotTools *PortfolioMenuBar::PlotTools() const
{
    return Plot()->findChild<CPlotTools *>();
}
