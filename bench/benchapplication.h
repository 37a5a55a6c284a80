#ifndef VELMORA_BENCH_BENCHAPPLICATION_H
#define VELMORA_BENCH_BENCHAPPLICATION_H

#include <QApplication>
#include <QCoreApplication>
#include <QString>
#include <QtGlobal>

// The window benchmarks need an application object; without a display the
// offscreen platform draws into memory. Made once, by the first benchmark
// that needs it, and kept until the process ends, like the windows of a run
// of the program.
inline bool EnsureApplication()
{
    static int argc = 1;
    static char name[] = "velmora_bench";
    static char *argv[] = {name, nullptr};
    static QtMessageHandler qtMessages = nullptr;
    if (QCoreApplication::instance() != nullptr)
        return true;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform complains about every window it shows; nothing
    // else is dropped.
    qtMessages = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &message) {
        if (qtMessages != nullptr && !message.contains(QLatin1String("propagateSizeHints")))
            qtMessages(type, context, message);
    });
    new QApplication(argc, argv);
    return true;
}

#endif
