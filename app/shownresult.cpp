/*
 * Holds the result labels to the question they answer. Adopt records the texts the labels show
 * together with the question asked. Forget must come before an evaluation writes the labels, and
 * Adopt after it. Each watched input change, and each Refresh, reads the window's question through
 * currentQuestion and sorts it into one of four standings. It then rewrites every label from that
 * record, greyed with a stale note when it no longer matches. The comparison is by value, so
 * putting the inputs back makes the result current again.
 */
#include "shownresult.h"

#include <QColor>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLatin1String>
#include <QPalette>
#include <QSpinBox>
#include <utility>

#include "unittips.h"

namespace {

// Dark enough to read, plainly not the black of a current result.
const QColor kStaleTextColor(0x80, 0x80, 0x80);

// Each standing appends at most one of these notes to a tooltip.
const char kInputsChangedNote[] =
    "Stale: an input changed since this was evaluated. Press Evaluate, or Enter in an input.";
const char kPriceNotImpVolNote[] =
    "Stale: evaluated for the price, not for ImpVol. Press Evaluate, or Enter in an input.";
const char kImpVolNotPriceNote[] =
    "Stale: evaluated for ImpVol, not for the price. Press Evaluate, or Enter in an input.";

// A calcType of 1 gets the implied volatility tip; any other value gets the price tip.
QString HeadlineTip(int calcType) { return QLatin1String(calcType == 1 ? kImpVolTip : kPriceTip); }

QString WithNote(const QString &tip, const QString &note)
{
    // An empty note leaves the tip alone. Otherwise the note goes on a line of its own below the
    // tip.
    return note.isEmpty() ? tip : tip + QLatin1Char('\n') + note;
}

}  // namespace

CShownResult::CShownResult(QLabel *headlineCaption, QLabel *headlineValue, std::vector<Greek> greeks,
                           std::function<Question()> currentQuestion, QObject *parent)
    : QObject(parent),
      headlineCaption(headlineCaption),
      headlineValue(headlineValue),
      greeks(std::move(greeks)),
      currentQuestion(std::move(currentQuestion))
{
}

void CShownResult::Watch(std::initializer_list<QDoubleSpinBox *> inputs, std::initializer_list<QSpinBox *> counts)
{
    for (QDoubleSpinBox *input : inputs) {
        // The new value is dropped: Refresh reads every input again through currentQuestion.
        connect(input, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, [this] { Refresh(); });
    }
    for (QSpinBox *count : counts) {
        connect(count, QOverload<int>::of(&QSpinBox::valueChanged), this, [this] { Refresh(); });
    }
}

void CShownResult::Forget()
{
    // The old record stays but is ignored until Adopt replaces it, so StandingFor answers None
    // meanwhile.
    adopted = false;
    Refresh();
}

void CShownResult::Adopt(const Question &asked, const QString &headlineNote, const QString &greeksNote)
{
    answered = asked;
    this->headlineNote = headlineNote;
    this->greeksNote = greeksNote;
    // The texts are read from the labels now, so the evaluation must already have written them.
    // greekTexts is built in the order of greeks, and ShowFor indexes both alike.
    headlineText = headlineValue->text();
    greekTexts.clear();
    for (const Greek &greek : greeks) {
        greekTexts.push_back(greek.value->text());
    }
    adopted = true;
    Refresh();
}

bool CShownResult::SameAnswer(const Question &a, const Question &b)
{
    const _argument_t &x = a.args;
    const _argument_t &y = b.args;
    // The doubles are compared exactly: a rate of 5 against 5.0000001 counts as a changed input.
    if (a.calcType != b.calcType || x.callPut != y.callPut || x.euroAmer != y.euroAmer ||
        x.underlying != y.underlying || x.strike != y.strike || x.time != y.time || x.rate != y.rate ||
        x.divRate != y.divRate) {
        return false;
    }
    // A price is asked at a volatility, an implied volatility at a market
    // price; each mode writes its answer into the other's input.
    if (a.calcType == 0 ? x.vol != y.vol : x.targetPrice != y.targetPrice) {
        return false;
    }
    // Only American options go to the tree; a step count of kAutoSteps is
    // Auto's, a question of its own.
    return x.euroAmer == 0 || x.steps == y.steps;
}

CShownResult::Standing CShownResult::StandingFor(const Question &now) const
{
    if (!adopted) {
        return Standing::None;
    }
    // Mode is checked before inputs, so changing the mode and an input together reads as
    // OtherMode.
    if (now.calcType != answered.calcType) {
        return Standing::OtherMode;
    }
    return SameAnswer(now, answered) ? Standing::Current : Standing::InputsChanged;
}

void CShownResult::Refresh()
{
    const Question now = currentQuestion();
    ShowFor(now);
}

void CShownResult::ShowFor(const Question &now)
{
    // The caption's tip follows the window's mode, even when the shown result answered the other
    // one.
    const QString headlineTip = HeadlineTip(now.calcType);
    headlineCaption->setToolTip(headlineTip);

    const Standing standing = StandingFor(now);
    if (standing == Standing::None) {
        // Nothing evaluated yet, or an evaluation is writing the labels now.
        ShowValue(headlineValue, headlineValue->text(), headlineTip, QString());
        for (const Greek &greek : greeks) {
            ShowValue(greek.value, greek.value->text(), QLatin1String(greek.tip), QString());
        }
        return;
    }

    QString note;
    if (standing == Standing::InputsChanged) {
        note = QLatin1String(kInputsChangedNote);
    } else if (standing == Standing::OtherMode) {
        // The note is chosen by the mode the result answered, not by the mode now selected.
        note = QLatin1String(answered.calcType == 1 ? kImpVolNotPriceNote : kPriceNotImpVolNote);
    }
    // A price must never read as a volatility, nor the reverse.
    if (standing == Standing::OtherMode) {
        // The headline is blanked, but the Greeks below stay visible in grey with the note.
        ShowValue(headlineValue, QString(), headlineTip, QString());
    } else {
        ShowValue(headlineValue, headlineText, WithNote(headlineTip, headlineNote), note);
    }
    // greeks never changes after construction, so greekTexts, filled by Adopt, has the same length
    // here.
    for (std::size_t i = 0; i < greeks.size(); ++i) {
        ShowValue(greeks[i].value, greekTexts[i], WithNote(QLatin1String(greeks[i].tip), greeksNote), note);
    }
}

void CShownResult::ShowValue(QLabel *label, const QString &text, const QString &tip, const QString &staleNote) const
{
    label->setText(text);
    if (staleNote.isEmpty()) {
        label->setToolTip(tip);
        // An empty palette inherits the window's colours again.
        label->setPalette(QPalette());
    } else {
        label->setToolTip(tip + QLatin1Char('\n') + staleNote);
        // Only WindowText changes; the label's other palette roles are kept.
        QPalette stale = label->palette();
        stale.setColor(QPalette::WindowText, kStaleTextColor);
        label->setPalette(stale);
    }
}
