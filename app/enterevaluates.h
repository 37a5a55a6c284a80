#ifndef VELMORA_APP_ENTEREVALUATES_H
#define VELMORA_APP_ENTEREVALUATES_H

#include <QObject>
#include <initializer_list>

class QAbstractButton;
class QAbstractSpinBox;
class QEvent;

// Return or Enter in one of the calculator's inputs presses Evaluate, with
// the value just typed: the input reads its text first, as it would when it
// loses the focus. The input then handles the key as it always does.
class CEnterEvaluates : public QObject {
public:
    // The filter lives as long as the button.
    static void Install(QAbstractButton *evaluateButton, std::initializer_list<QAbstractSpinBox *> inputs);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit CEnterEvaluates(QAbstractButton *evaluateButton);

    QAbstractButton *evaluateButton;
};

#endif
