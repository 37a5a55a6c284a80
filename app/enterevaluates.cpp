#include "enterevaluates.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QEvent>
#include <QKeyEvent>

CEnterEvaluates::CEnterEvaluates(QAbstractButton *evaluateButton)
    : QObject(evaluateButton), evaluateButton(evaluateButton)
{
}

void CEnterEvaluates::Install(QAbstractButton *evaluateButton, std::initializer_list<QAbstractSpinBox *> inputs)
{
    CEnterEvaluates *filter = new CEnterEvaluates(evaluateButton);
    for (QAbstractSpinBox *input : inputs) {
        input->installEventFilter(filter);
    }
}

bool CEnterEvaluates::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter) {
        return false;
    }
    auto *input = qobject_cast<QAbstractSpinBox *>(watched);
    if (input == nullptr || !input->isEnabled()) {
        return false;
    }
    // Typed text that the box has not taken as its value yet would
    // otherwise be evaluated as the value before it.
    input->interpretText();
    evaluateButton->click();
    return false;
}
