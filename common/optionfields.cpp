#include "optionfields.h"

#include <QString>

#include "units.h"

namespace {

// Wide enough for any price or strike, any time, any rate of dividend or
// volatility a user may try, and no rate of interest above 100 %.
constexpr double kInputMaximum = 1000000.0;
constexpr double kRateMaximumPercent = 100.0;
constexpr int kMinimumSteps = 1;
constexpr int kMaximumSteps = 1000;
constexpr int kQuantityLimit = 1000;
// Far above any option's price the calculator shows, and narrow enough for
// the row's column.
constexpr double kEntryPriceMaximum = 100000.0;

}  // namespace

// The calculator takes each input with the decimals shown here and a row
// shows them with the same decimals, so a row shows exactly the option it
// prices.
const _option_field_t kOptionFields[kOptionFieldCount] = {
    //  field                   calculator column     file key          shown per unit  minimum  maximum  decimals
    //  calculator step  column step  letters     words                    member
    {OptionField::CallPut, nullptr, "C/P", "type", 1.0, 0.0, 1.0, 0,
     0.0, 0.0, {"C", "P"}, {"call", "put"}, nullptr, &_argument_t::callPut},
    {OptionField::EuroAmer, nullptr, "E/A", "exercise", 1.0, 0.0, 1.0, 0,
     0.0, 0.0, {"E", "A"}, {"european", "american"}, nullptr, &_argument_t::euroAmer},
    {OptionField::Underlying, "S: ", nullptr, nullptr, 1.0, 0.0, kInputMaximum, 2,
     0.1, 0.0, {}, {}, &_argument_t::underlying, nullptr},
    {OptionField::Strike, "X: ", "Strike", "strike", 1.0, 0.0, kInputMaximum, 2,
     0.5, 0.1, {}, {}, &_argument_t::strike, nullptr},
    {OptionField::Time, "T: ", "Time", "days", kDaysPerYear, 0.0, kInputMaximum, 1,
     1.0, 1.0, {}, {}, &_argument_t::time, nullptr},
    {OptionField::Rate, "R: ", "Rate", "ratePercent", kPercent, 0.0, kRateMaximumPercent, 2,
     0.1, 0.1, {}, {}, &_argument_t::rate, nullptr},
    {OptionField::DivRate, "D: ", "DivRate", "divRatePercent", kPercent, 0.0, kInputMaximum, 2,
     0.1, 0.1, {}, {}, &_argument_t::divRate, nullptr},
    {OptionField::Vol, "V: ", "Vol", "volPercent", kPercent, 0.0, kInputMaximum, 3,
     0.01, 0.1, {}, {}, &_argument_t::vol, nullptr},
    {OptionField::TargetPrice, "P: ", nullptr, nullptr, 1.0, 0.0, kInputMaximum, 4,
     0.1, 0.0, {}, {}, &_argument_t::targetPrice, nullptr},
    {OptionField::Steps, "I: ", "Steps", "steps", 1.0, kMinimumSteps, kMaximumSteps, 0,
     1.0, 1.0, {}, {}, nullptr, &_argument_t::steps},
    {OptionField::Quantity, nullptr, "Quant", "quantity", 1.0, -kQuantityLimit, kQuantityLimit, 0,
     0.0, 1.0, {}, {}, nullptr, nullptr},
    // What one option of the row was bought or sold at, to the calculator's
    // four decimals of a price, so that its last price goes in as shown.
    {OptionField::EntryPrice, nullptr, "Entry", "entryPrice", 1.0, 0.0, kEntryPriceMaximum, 4,
     0.0, 0.01, {}, {}, nullptr, nullptr},
};

const _option_field_t &OptionFieldOf(OptionField field)
{
    return kOptionFields[static_cast<int>(field)];
}

bool IsChoice(OptionField field)
{
    return OptionFieldOf(field).letters[0] != nullptr;
}

bool IsWholeNumber(OptionField field)
{
    return !IsChoice(field) && OptionFieldOf(field).decimals == 0;
}

double ShownValue(const _argument_t &args, OptionField field)
{
    const _option_field_t &description = OptionFieldOf(field);
    if (description.number != nullptr)
        return args.*description.number * description.shownPerModelUnit;
    if (IsChoice(field))
        return args.*description.whole == 0 ? 0.0 : 1.0;
    return description.whole != nullptr ? args.*description.whole : 0.0;
}

void StoreShownValue(_argument_t &args, OptionField field, double shown)
{
    const _option_field_t &description = OptionFieldOf(field);
    if (description.number != nullptr)
        args.*description.number = shown / description.shownPerModelUnit;
    else if (description.whole != nullptr)
        args.*description.whole = static_cast<std::int32_t>(shown);
}

double AsShown(OptionField field, double shown)
{
    return QString::number(shown, 'f', OptionFieldOf(field).decimals).toDouble();
}
