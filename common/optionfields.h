#ifndef VELMORA_COMMON_OPTIONFIELDS_H
#define VELMORA_COMMON_OPTIONFIELDS_H

#include <cstdint>

#include "records.h"

// The fields of an option as the user enters them. The calculator's inputs,
// the portfolio's columns and their header, and the portfolio file are all
// made from this one table, so that a row shows every value the calculator
// can add and a file holds no value that a row could not show.
enum class OptionField {
    CallPut,
    EuroAmer,
    Underlying,
    Strike,
    Time,
    Rate,
    DivRate,
    Vol,
    TargetPrice,
    Steps,
    Quantity,
    EntryPrice,
};

struct _option_field_t {
    OptionField field;
    const char *calculatorCaption;  // "X: "; null where the calculator has no input for it
    const char *columnCaption;      // "Strike"; null where a portfolio row has no column for it
    const char *fileKey;            // null where the portfolio file does not keep it
    double shownPerModelUnit;       // the unit shown: 365 for days, 100 for percent, else 1
    double minimum;                 // in the unit shown
    double maximum;
    int decimals;                   // as shown; 0 for a whole number
    double calculatorStep;
    double columnStep;
    const char *letters[2];         // a two-way choice in a row, for 0 and 1 ("C", "P")
    const char *words[2];           // the same in the file ("call", "put")
    // Where the option's record keeps it, in model units: a number, or a
    // count or a two-way choice. Neither for the quantity and the entry
    // price, which are the portfolio row's own.
    double _argument_t::*number;
    std::int32_t _argument_t::*whole;
};

// Every field, in the order of OptionField.
constexpr int kOptionFieldCount = static_cast<int>(OptionField::EntryPrice) + 1;
extern const _option_field_t kOptionFields[kOptionFieldCount];

const _option_field_t &OptionFieldOf(OptionField field);

// Whether the field is entered as a whole number (a count, the quantity)
// rather than with decimals; a two-way choice is neither.
bool IsWholeNumber(OptionField field);
bool IsChoice(OptionField field);

// The record's value in the unit shown (days, percent), and the record set
// from such a value, the conversions every editor of a field uses. A choice
// reads 0 or 1, any value but 0 counting as 1.
double ShownValue(const _argument_t &args, OptionField field);
// A value in the unit shown, rounded to the field's decimals as its box
// rounds it: what a row or an input shows, and so what it prices.
double AsShown(OptionField field, double shown);
void StoreShownValue(_argument_t &args, OptionField field, double shown);

// What a steps box, the calculator's or a row's, reads at 0, below the least
// count: Auto, the exercise-boundary engine for an American option, which
// needs no steps (a record keeps it as steps 0).
inline constexpr char kAutoStepsText[] = "Auto";

// The price tolerance of every record the window makes.
constexpr double kDefaultTolerance = 0.001;

#endif
