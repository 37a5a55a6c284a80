#ifndef VELMORA_TESTS_COMMON_FILEWAIT_H
#define VELMORA_TESTS_COMMON_FILEWAIT_H

#include <QEventLoop>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

#include "portfoliodocument.h"

// Runs `action`, which has `document` read or write a file off the GUI
// thread, and turns the event loop until the outcome is in: true once the
// file was opened or saved, false where that failed (its message in
// `message`) or nothing came within ten seconds. Handlers connected before
// this call (the menu bar's message box) run first.
inline bool WaitForFile(CPortfolioDocument &document, const std::function<void()> &action,
                        QString *message = nullptr)
{
    enum class Outcome { Waiting, Done, Failed } outcome = Outcome::Waiting;
    QEventLoop loop;
    QObject::connect(&document, &CPortfolioDocument::OpenedOrSaved, &loop, [&] {
        outcome = Outcome::Done;
        loop.quit();
    });
    const auto failed = [&](const QString &problem) {
        outcome = Outcome::Failed;
        if (message != nullptr)
            *message = problem;
        loop.quit();
    };
    QObject::connect(&document, &CPortfolioDocument::OpenFailed, &loop, failed);
    QObject::connect(&document, &CPortfolioDocument::SaveFailed, &loop, failed);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    action();
    if (outcome == Outcome::Waiting)
        loop.exec();
    return outcome == Outcome::Done;
}

inline bool SaveAndWait(CPortfolioDocument &document, const QString &path, QString *message = nullptr)
{
    return WaitForFile(document, [&] { document.SaveInBackground(path); }, message);
}

inline bool OpenAndWait(CPortfolioDocument &document, const QString &path, QString *message = nullptr)
{
    return WaitForFile(document, [&] { document.OpenInBackground(path); }, message);
}

#endif
