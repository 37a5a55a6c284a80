/*
 * Starts the running test executable again as a child with one argument and waits up to a minute
 * for it, reporting whether it finished, how it exited and its exit code.
 */
#include "quittingchild.h"

#include <QCoreApplication>
#include <QProcessEnvironment>

namespace {
constexpr int kChildTimeoutMs = 60000;
}

ChildExit RunQuittingChild(const QString &argument)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    const QString sanitizerOptions = environment.value("ASAN_OPTIONS");
    // Leak detection is switched off by appending to any sanitizer options already set, so those
    // still reach the child.
    environment.insert("ASAN_OPTIONS", sanitizerOptions.isEmpty() ? "detect_leaks=0"
                                                                 : sanitizerOptions + ":detect_leaks=0");
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {argument});
    const bool finished = child.waitForFinished(kChildTimeoutMs);
    return {finished, child.exitStatus(), child.exitCode()};
}
