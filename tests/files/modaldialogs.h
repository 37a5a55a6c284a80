#ifndef VELMORA_TESTS_FILES_MODALDIALOGS_H
#define VELMORA_TESTS_FILES_MODALDIALOGS_H

#include <QApplication>
#include <QFileDialog>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QTimer>
#include <functional>

// Answers modal dialogs from inside their own event loops, in the order they
// come up: each call queues the answer to one more dialog, which runs as soon
// as a modal widget not answered yet is shown, while the call that opened it
// waits.
inline void WhenModal(std::function<void(QWidget *)> answer)
{
    static QList<std::function<void(QWidget *)> > answers;
    static QPointer<QWidget> lastAnswered;
    static QTimer *poll = nullptr;
    answers.append(answer);
    if (poll != nullptr) {
        return;
    }
    poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible() || modal == lastAnswered || answers.isEmpty()) {
            return;
        }
        lastAnswered = modal;
        const std::function<void(QWidget *)> next = answers.takeFirst();
        next(modal);
    });
    poll->start(1);
}

// Picks `path` in the next file dialog, as typing it and pressing the
// dialog's button would.
inline void ChooseFile(const QString &path)
{
    WhenModal([path](QWidget *modal) {
        QFileDialog *dialog = qobject_cast<QFileDialog *>(modal);
        if (dialog == nullptr) {
            qFatal("expected a file dialog, found a %s", modal->metaObject()->className());
        }
        dialog->selectFile(path);
        static_cast<QDialog *>(dialog)->accept();  // as the dialog's own button does
    });
}

// Presses `button` in the next message box and keeps its text in `text`.
inline void AnswerMessage(QMessageBox::StandardButton button, QString *text = nullptr)
{
    WhenModal([button, text](QWidget *modal) {
        QMessageBox *box = qobject_cast<QMessageBox *>(modal);
        if (box == nullptr) {
            qFatal("expected a message box, found a %s", modal->metaObject()->className());
        }
        if (text != nullptr) {
            *text = box->text();
        }
        box->button(button)->click();
    });
}

#endif
