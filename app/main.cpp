#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <QStringList>
#include <QTimer>
#include <cstdio>

#include "portfoliomenubar.h"
#include "velmoraadmin.h"
#include "windowsettings.h"

namespace {

void DescribeArguments(QCommandLineParser &parser)
{
    parser.setApplicationDescription(QStringLiteral("A calculator for equity options and portfolios of them."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("A portfolio to open at start."),
                                 QStringLiteral("[FILE]"));
}

// --help and --version are answered before any window exists, so that they
// work without a display. Arguments meant for Qt itself (-style, -platform)
// fail this early parse and are left to the application object.
void AnswerWithoutDisplay(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    QCommandLineParser parser;
    DescribeArguments(parser);
    if (!parser.parse(arguments) || !(parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("version")))) {
        return;
    }
    QCoreApplication application(argc, argv);
    parser.process(application);
}

}  // namespace

int main(int argc, char **argv)
{
    // The settings go to the user's configuration folder, velmora/velmora.conf.
    QCoreApplication::setOrganizationName(QStringLiteral("velmora"));
    QCoreApplication::setApplicationName(QStringLiteral("velmora"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION));
    AnswerWithoutDisplay(argc, argv);
    QApplication application(argc, argv);
    // The installed menu entry and icon carry this name; a desktop matches
    // the window to them by it (on Wayland, as the window's application id).
    // Run from a build tree, no icon of that name is found and the window
    // keeps the platform's own.
    QGuiApplication::setDesktopFileName(QStringLiteral(VELMORA_APP_ID));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral(VELMORA_APP_ID)));
    QCommandLineParser parser;
    DescribeArguments(parser);
    parser.process(application);
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        std::fprintf(stderr, "%s: one FILE at most; see --help.\n", argv[0]);
        return 1;
    }
    QApplication::setStyle("Plastique");
    VelmoraAdmin window;
    PortfolioMenuBar *menuBar = new PortfolioMenuBar(&window);
    CWindowSettings::Install(&window, menuBar);
    window.show();
    if (!files.isEmpty()) {
        // Once the loop runs, so that a message about the file sits on the
        // window; read off the GUI thread, so that a large book holds
        // nothing up.
        QTimer::singleShot(0, menuBar, [menuBar, files] { menuBar->OpenFile(files.first()); });
    }
    return application.exec();
}
