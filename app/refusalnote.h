#ifndef VELMORA_APP_REFUSALNOTE_H
#define VELMORA_APP_REFUSALNOTE_H

#include <QObject>
#include <QPointer>

class QAbstractSpinBox;
class QLabel;
class QString;

// A refused keystroke said beside the field that refused it: a small framed
// note in the field's window, at the field's right or, where the window has
// no room there, under it. Unlike a tooltip it stays until the field's
// value is entered (Return), the field loses the focus, or it leaves the
// screen.
class CRefusalNote : public QObject {
public:
    explicit CRefusalNote(QObject *parent = nullptr);
    ~CRefusalNote() override;

    void Show(QAbstractSpinBox *box, const QString &why);
    void Hide();
    // Null until a first refusal; hidden while nothing is refused.
    QLabel *Note() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Place();

    QPointer<QLabel> note;
    QPointer<QAbstractSpinBox> box;
};

#endif
