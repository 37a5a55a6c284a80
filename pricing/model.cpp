#include "model.h"

namespace {

constexpr int kKindCount = 5;

// One test of a rule set: the kinds that perform it are the set bits of
// `kinds` (bit i for kind i).
struct ValidationRule {
    int code;
    unsigned kinds;
    bool (*fails)(const _argument_t &args);
};

constexpr unsigned Kinds(bool k0, bool k1, bool k2, bool k3, bool k4)
{
    return (k0 ? 1u : 0u) | (k1 ? 2u : 0u) | (k2 ? 4u : 0u) | (k3 ? 8u : 0u) | (k4 ? 16u : 0u);
}

bool IsNotBinary(std::int32_t choice) { return choice != 0 && choice != 1; }

// The order of the table is the order of the tests: the first failing one
// gives the code. Plain ordered comparisons let a NaN field pass.
const ValidationRule kValidationRules[] = {
    {kErrorCallPut, Kinds(true, true, true, false, true), [](const _argument_t &a) { return IsNotBinary(a.callPut); }},
    {kErrorEuroAmer, Kinds(false, true, true, true, true), [](const _argument_t &a) { return IsNotBinary(a.euroAmer); }},
    {kErrorUnderlying, Kinds(true, true, true, true, true), [](const _argument_t &a) { return a.underlying <= 0.0; }},
    {kErrorStrike, Kinds(true, true, false, false, true), [](const _argument_t &a) { return a.strike < 0.0; }},
    {kErrorStrike, Kinds(false, false, true, true, true), [](const _argument_t &a) { return a.auxStrike1 < 0.0; }},
    {kErrorStrike, Kinds(false, false, true, true, true), [](const _argument_t &a) { return a.auxStrike2 < 0.0; }},
    {kErrorTime, Kinds(false, false, true, false, false), [](const _argument_t &a) { return a.auxTime1 < 0.0; }},
    {kErrorTime, Kinds(false, false, true, false, false), [](const _argument_t &a) { return a.auxTime2 < 0.0; }},
    {kErrorTime, Kinds(true, true, false, true, true), [](const _argument_t &a) { return a.time < 0.0; }},
    {kErrorRate, Kinds(true, true, true, true, true), [](const _argument_t &a) { return a.rate < 0.0; }},
    {kErrorDivRate, Kinds(true, true, true, true, true), [](const _argument_t &a) { return a.divRate < 0.0; }},
    {kErrorVol, Kinds(true, true, true, true, true), [](const _argument_t &a) { return a.vol <= 0.0; }},
    {kErrorSteps, Kinds(false, true, true, true, true), [](const _argument_t &a) { return a.steps <= 0; }},
    {kErrorSkipRhoVega, Kinds(true, true, true, true, true), [](const _argument_t &a) { return IsNotBinary(a.skipRhoVega); }},
};

} // namespace

int ValidateArguments(const _argument_t &args, int kind)
{
    if (kind < 0 || kind >= kKindCount)
        return kErrorKind;
    const unsigned kindBit = 1u << kind;
    for (const ValidationRule &rule : kValidationRules) {
        if ((rule.kinds & kindBit) != 0 && rule.fails(args))
            return rule.code;
    }
    return kErrorNone;
}

void ClearGreeks(_greeks_t &result)
{
    result = _greeks_t{};
}
