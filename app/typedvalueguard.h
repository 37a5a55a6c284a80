#ifndef VELMORA_APP_TYPEDVALUEGUARD_H
#define VELMORA_APP_TYPEDVALUEGUARD_H

#include <QObject>
#include <QString>
#include <functional>

class QAbstractSpinBox;
class QLineEdit;

// A keystroke that a spin box refuses (a digit past its maximum, a letter,
// a decimal more than it shows) leaves its text as it was without a word;
// this says so: `refused` hears the box and why, so that the window can show
// it beside the field. A keystroke that the box takes clears the message
// (`refused` with an empty reason).
class CTypedValueGuard : public QObject {
public:
    using Refused = std::function<void(QAbstractSpinBox *box, const QString &why)>;

    // The guard lives as long as the box.
    static void Install(QAbstractSpinBox *box, Refused refused);

    // What the box takes: "0 to 100 with 2 decimals".
    static QString Accepted(const QAbstractSpinBox *box);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    CTypedValueGuard(QAbstractSpinBox *box, Refused refused);

    QAbstractSpinBox *box;
    Refused refused;
};

#endif
