#ifndef VELMORA_TESTS_QUITTINGCHILD_H
#define VELMORA_TESTS_QUITTINGCHILD_H

#include <QProcess>
#include <QString>

// How a child run of the test program ended.
struct ChildExit {
    bool finished;
    QProcess::ExitStatus status;
    int code;
};

// Runs the test program again, offscreen, with `argument`, which its main
// takes as the word to build a window and quit it. "Quit" skips the
// tear-down on purpose, so the child runs without the leak checker, which
// would find the whole window still allocated at exit.
ChildExit RunQuittingChild(const QString &argument);

#endif
