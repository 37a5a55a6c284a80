/*
 * Reports each keystroke a spin box silently refuses. A filter lets each printable key reach the
 * box first. It then compares the line edit's text, cursor and selection before and after to judge
 * whether the key was taken. The callback gets a reason on refusal and an empty string on
 * acceptance. Accepted describes the limits from the box's own minimum, maximum and decimals.
 */
#include "typedvalueguard.h"

#include <QAbstractSpinBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSpinBox>

// Parented to the box, so the guard is deleted along with it.
CTypedValueGuard::CTypedValueGuard(QAbstractSpinBox *box, Refused refused)
    : QObject(box), box(box), refused(std::move(refused))
{
}

void CTypedValueGuard::Install(QAbstractSpinBox *box, Refused refused)
{
    // The box takes the keys (its line edit's focus goes to it) and hands
    // them to its line edit itself.
    if (box->findChild<QLineEdit *>() == nullptr)
        return;
    box->installEventFilter(new CTypedValueGuard(box, std::move(refused)));
}

QString CTypedValueGuard::Accepted(const QAbstractSpinBox *box)
{
    if (const auto *decimal = qobject_cast<const QDoubleSpinBox *>(box)) {
        return QStringLiteral("%1 to %2 with at most %3 decimal%4")
            .arg(decimal->textFromValue(decimal->minimum()), decimal->textFromValue(decimal->maximum()))
            .arg(decimal->decimals())
            .arg(decimal->decimals() == 1 ? QString() : QStringLiteral("s"));
    }
    if (const auto *whole = qobject_cast<const QSpinBox *>(box))
        return QStringLiteral("whole numbers from %1 to %2").arg(whole->minimum()).arg(whole->maximum());
    // A spin box of any other type gets an empty description.
    return QString();
}

// The key goes to the field first; the text it leaves tells whether the
// field took it.
bool CTypedValueGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    const QString typed = key->text();
    // Empty or non-printing text and Ctrl or Alt chords pass through unexamined.
    if (typed.isEmpty() || !typed.at(0).isPrint() || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return QObject::eventFilter(watched, event);
    const QLineEdit *edit = box->findChild<QLineEdit *>();
    const QString before = edit->text();
    const int cursor = edit->cursorPosition();
    const bool selected = edit->hasSelectedText();
    // The filter steps aside while the event is resent, so that delivery does not come back into
    // this filter.
    watched->removeEventFilter(this);
    QCoreApplication::sendEvent(watched, event);
    watched->installEventFilter(this);
    // Unchanged text, no selection and an unmoved cursor mean refused. The reason quotes the
    // would-be text: "12" with the cursor at 2 and "x" typed gives "12x".
    if (edit->text() == before && !selected && cursor == edit->cursorPosition()) {
        QString attempt = before;
        attempt.insert(cursor, typed);
        refused(box, QStringLiteral("\"%1\" refused: this field takes %2.").arg(attempt.trimmed(), Accepted(box)));
    } else if (edit->text() == before && selected) {
        refused(box, QStringLiteral("\"%1\" refused: this field takes %2.").arg(typed, Accepted(box)));
    } else {
        refused(box, QString());
    }
    // The event was already delivered above, so it is consumed here.
    return true;
}
