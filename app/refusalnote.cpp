/*
 * Shows a tooltip-like label in the window of a spin box that refused a keystroke, and hides it
 * again on that box's own events. Show makes the label when first needed and remakes it when the
 * box sits in another window. It then moves the event filter to the new box, sizes the label and
 * places it. The filter hides the note on Return, Enter, Escape, focus out, hide, move or resize.
 * Hide removes the filter and forgets the box, so at most one box is watched.
 */
#include "refusalnote.h"

#include <QAbstractSpinBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QToolTip>
#include <algorithm>

namespace {

// Wide enough for a refusal on two or three lines.
constexpr int kNoteWidth = 300;
constexpr int kGap = 2;

}  // namespace

CRefusalNote::CRefusalNote(QObject *parent) : QObject(parent) {}

CRefusalNote::~CRefusalNote()
{
    // The note is a child of the window; if the window went first, the QPointer is null and
    // deleting it does nothing.
    delete note;
}

QLabel *CRefusalNote::Note() const
{
    return note;
}

void CRefusalNote::Show(QAbstractSpinBox *refusing, const QString &why)
{
    QWidget *window = refusing->window();
    // The note is placed in its parent window's coordinates, so a box in another window needs a
    // new note.
    if (note == nullptr || note->parentWidget() != window) {
        delete note;
        note = new QLabel(window);
        note->setObjectName(QStringLiteral("refusalNote"));
        note->setWordWrap(true);
        note->setFrameStyle(QFrame::Box | QFrame::Plain);
        note->setMargin(3);
        // In the colours of a tooltip, which it stands for.
        note->setPalette(QToolTip::palette());
        note->setAutoFillBackground(true);
        note->setFont(QToolTip::font());
        // Clicks pass through to the widgets under the note.
        note->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // The filter follows the refusing box, so a refusal in another field stops watching the old
    // one.
    if (box != refusing) {
        if (box != nullptr)
            box->removeEventFilter(this);
        box = refusing;
        box->installEventFilter(this);
    }
    note->setText(why);
    // Capped at the window's width: a window 250 wide gives a note 250 wide.
    note->setFixedWidth(std::min(kNoteWidth, window->width()));
    note->adjustSize();
    Place();
    note->raise();
    note->show();
}

void CRefusalNote::Hide()
{
    if (note != nullptr)
        note->hide();
    if (box != nullptr)
        box->removeEventFilter(this);
    box = nullptr;
}

// Right of the field where the window has room, else under it, kept inside
// the window.
void CRefusalNote::Place()
{
    QWidget *window = note->parentWidget();
    const QPoint topLeft = box->mapTo(window, QPoint(0, 0));
    QPoint at(topLeft.x() + box->width() + kGap, topLeft.y());
    if (at.x() + note->width() > window->width())
        at = QPoint(topLeft.x(), topLeft.y() + box->height() + kGap);
    // Clamped into the window: a note 300 wide in a window 280 wide starts at x = 0.
    at.setX(std::max(0, std::min(at.x(), window->width() - note->width())));
    at.setY(std::max(0, std::min(at.y(), window->height() - note->height())));
    note->move(at);
}

bool CRefusalNote::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == box) {
        switch (event->type()) {
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape)
                Hide();
            break;
        }
        case QEvent::FocusOut:
        case QEvent::Hide:
        case QEvent::Move:
        case QEvent::Resize:
            Hide();
            break;
        default:
            break;
        }
    }
    // Events are never swallowed, so the box still gets the Return that hides the note.
    return QObject::eventFilter(watched, event);
}
