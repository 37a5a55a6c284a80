#ifndef VELMORA_APP_SHOWNRESULT_H
#define VELMORA_APP_SHOWNRESULT_H

#include <QObject>
#include <QString>
#include <functional>
#include <initializer_list>
#include <vector>

#include "records.h"

class QDoubleSpinBox;
class QLabel;
class QSpinBox;

// Keeps the result column true to the inputs and the mode beside it. A
// result belongs to the mode it answered (price or implied volatility) and to
// the inputs that answer depends on. Under the other mode's caption its
// first value is not shown and its Greeks read as stale; once one of those
// inputs changes, all of it reads as stale (grey, and the tooltip says why)
// until the next evaluation, or until the inputs are put back as they were.
// What the evaluation writes back into the other mode's input is no such
// input, so it changes nothing here.
class CShownResult : public QObject {
public:
    // The question the calculator asks: the mode (0 price, 1 implied
    // volatility) and the inputs as the window reads them, the steps input's
    // "Auto" as a step count of kAutoSteps.
    struct Question {
        int calcType = 0;
        _argument_t args{};
    };

    // A Greek's value label and the tip that says what it is.
    struct Greek {
        QLabel *value;
        const char *tip;
    };

    // headlineCaption and headlineValue show the price or the implied
    // volatility; currentQuestion reads the window as it stands.
    CShownResult(QLabel *headlineCaption, QLabel *headlineValue, std::vector<Greek> greeks,
                 std::function<Question()> currentQuestion, QObject *parent);

    // Shows the result as current, stale or not at all whenever one of these
    // inputs changes, whether typed, stepped or set.
    void Watch(std::initializer_list<QDoubleSpinBox *> inputs, std::initializer_list<QSpinBox *> counts);

    // An evaluation is about to write the labels: what they show until
    // Adopt is no one's result.
    void Forget();
    // The labels now show the answer to `asked`; the notes say how far its
    // first figure and its Greeks can be trusted, and the tooltips add them.
    void Adopt(const Question &asked, const QString &headlineNote = QString(),
               const QString &greeksNote = QString());
    // Compares the window's question with the one the shown result answers
    // and shows the result accordingly. Called after every change of mode,
    // call or put and exercise; input changes call it themselves.
    void Refresh();

    // True when the two questions have the same answer: the same mode, and
    // the same value of every input that mode's answer depends on.
    static bool SameAnswer(const Question &a, const Question &b);

private:
    enum class Standing { None, Current, InputsChanged, OtherMode };

    Standing StandingFor(const Question &now) const;
    void ShowFor(const Question &now);
    void ShowValue(QLabel *label, const QString &text, const QString &tip, const QString &staleNote) const;

    QLabel *headlineCaption;
    QLabel *headlineValue;
    std::vector<Greek> greeks;
    std::function<Question()> currentQuestion;

    bool adopted = false;
    Question answered;
    QString headlineText;
    std::vector<QString> greekTexts;
    QString headlineNote;
    QString greeksNote;
};

#endif
