#ifndef VELMORA_COMMON_FAILURETEXT_H
#define VELMORA_COMMON_FAILURETEXT_H

#include <QString>

// The words the user reads where a number cannot be shown: the calculator's
// result labels and the plot's message use the same ones. They explain the
// engine's error codes (records.h) in the engine's own terms, but live out of
// the engine, which has no display strings and no Qt, one step above it,
// where every part that shows a failure can reach them.

// What the engine's error code means.
QString EvaluationFailureText(int errorCode);

// Why a value that is not finite is shown as no number: "undefined" for
// NaN (an input that is not a number), "out of range" for an
// infinity. Empty for a finite value.
QString NonFiniteValueText(double value);

#endif
