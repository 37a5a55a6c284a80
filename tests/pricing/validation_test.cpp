/*
 * Checks ValidateArguments, which takes a record and a rule-set kind from 0 to 4 and returns 0 or
 * an error code. The tests infer which kind checks which field, the limits each check uses, and
 * the order of the checks. The first test changes one or two fields of a valid record and compares
 * the codes of all five kinds against one table. The second test starts with every field broken
 * and repairs the fields one at a time, which pins down the order. The third test confirms that an
 * unknown kind is refused before the record is read.
 */
#include "model.h"
#include "testoptions.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <limits>

namespace {

// The number of rule sets; every loop in this file covers kinds 0 to kKinds - 1, and kind kKinds
// is already an unknown kind.
constexpr int kKinds = 5;
using Codes = std::array<int, kKinds>;  // expected code for kinds 0 to 4

// Passes every rule set.
_argument_t ValidRecord()
{
    // Every field sits inside every kind's limits, so each expected nonzero code below comes only
    // from the fields a case changes.
    return MakeOption(kCall, kEuropean, 100.0, 100.0, 1.0, 0.05, 0.0, 0.2, 10);
}

// Runs all five kinds on the same record and labels each failure with both the case and the kind,
// so a single wrong cell in a table row is easy to find.
void ExpectCodes(const _argument_t &args, const Codes &expected, const char *what)
{
    // Every kind is checked even after a mismatch, so one run shows all the differing columns of a
    // row.
    for (int kind = 0; kind < kKinds; ++kind)
        EXPECT_EQ(ValidateArguments(args, kind), expected[kind]) << what << ", kind " << kind;
}

// One row of the table: change edits a fresh copy of ValidRecord, and expected holds one code per
// kind.
struct FieldCase {
    const char *what;
    void (*change)(_argument_t &args);
    Codes expected;
};

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// One or two fields changed from a valid record: which kinds test each field,
// whether zero passes, and that a NaN passes every test.
// Columns: description, change, expected code for kinds 0 to 4.
const FieldCase kFieldCases[] = {
    {"valid record", [](_argument_t &) {}, {0, 0, 0, 0, 0}},
    {"callPut 2", [](_argument_t &a) { a.callPut = 2; }, {100, 100, 100, 0, 100}},
    {"callPut -1", [](_argument_t &a) { a.callPut = -1; }, {100, 100, 100, 0, 100}},
    {"callPut 1", [](_argument_t &a) { a.callPut = 1; }, {0, 0, 0, 0, 0}},
    {"euroAmer 7", [](_argument_t &a) { a.euroAmer = 7; }, {0, 101, 101, 101, 101}},
    {"euroAmer 1", [](_argument_t &a) { a.euroAmer = 1; }, {0, 0, 0, 0, 0}},
    {"underlying 0", [](_argument_t &a) { a.underlying = 0.0; }, {102, 102, 102, 102, 102}},
    {"underlying negative", [](_argument_t &a) { a.underlying = -1.0; }, {102, 102, 102, 102, 102}},
    {"strike 0", [](_argument_t &a) { a.strike = 0.0; }, {0, 0, 0, 0, 0}},
    {"strike negative", [](_argument_t &a) { a.strike = -1e-300; }, {103, 103, 0, 0, 103}},
    {"auxStrike1 negative", [](_argument_t &a) { a.auxStrike1 = -1.0; }, {0, 0, 103, 103, 103}},
    {"auxStrike2 negative", [](_argument_t &a) { a.auxStrike2 = -1.0; }, {0, 0, 103, 103, 103}},
    {"auxTime1 negative", [](_argument_t &a) { a.auxTime1 = -1.0; }, {0, 0, 104, 0, 0}},
    {"auxTime2 negative", [](_argument_t &a) { a.auxTime2 = -1.0; }, {0, 0, 104, 0, 0}},
    {"time 0", [](_argument_t &a) { a.time = 0.0; }, {0, 0, 0, 0, 0}},
    {"time negative", [](_argument_t &a) { a.time = -1.0; }, {104, 104, 0, 104, 104}},
    {"rate 0", [](_argument_t &a) { a.rate = 0.0; }, {0, 0, 0, 0, 0}},
    {"rate negative", [](_argument_t &a) { a.rate = -0.01; }, {105, 105, 105, 105, 105}},
    {"divRate 0", [](_argument_t &a) { a.divRate = 0.0; }, {0, 0, 0, 0, 0}},
    {"divRate negative", [](_argument_t &a) { a.divRate = -0.01; }, {106, 106, 106, 106, 106}},
    {"vol 0", [](_argument_t &a) { a.vol = 0.0; }, {107, 107, 107, 107, 107}},
    {"vol negative", [](_argument_t &a) { a.vol = -0.2; }, {107, 107, 107, 107, 107}},
    {"steps 0", [](_argument_t &a) { a.steps = 0; }, {0, 108, 108, 108, 108}},
    {"steps negative", [](_argument_t &a) { a.steps = INT_MIN; }, {0, 108, 108, 108, 108}},
    {"skipRhoVega 1", [](_argument_t &a) { a.skipRhoVega = 1; }, {0, 0, 0, 0, 0}},
    {"skipRhoVega 2", [](_argument_t &a) { a.skipRhoVega = 2; }, {109, 109, 109, 109, 109}},
    {"negative infinity vol", [](_argument_t &a) { a.vol = -std::numeric_limits<double>::infinity(); },
     {107, 107, 107, 107, 107}},
    {"NaN in every double field",
     [](_argument_t &a) {
         // The chained assignment sets every double field to NaN, including the auxiliary ones
         // that only kinds 2 to 4 read; the expected row is all zeros.
         a.underlying = a.strike = a.time = a.rate = a.divRate = a.vol = kNaN;
         a.auxStrike1 = a.auxStrike2 = a.auxTime1 = a.auxTime2 = kNaN;
     },
     {0, 0, 0, 0, 0}},
    {"targetPrice and tolerance negative",
     [](_argument_t &a) {
         // No kind reports a code for these two fields, so none of the rule sets checks them.
         a.targetPrice = -5.0;
         a.tolerance = -1.0;
     },
     {0, 0, 0, 0, 0}},
    {"callPut 2 and underlying 0",
     [](_argument_t &a) {
         // With two faults, each kind reports the earlier check it makes. Kinds 0, 1, 2 and 4 stop
         // at callPut with 100. Kind 3 does not test callPut, so it reaches underlying and reports
         // 102.
         a.callPut = 2;
         a.underlying = 0.0;
     },
     {100, 100, 100, 102, 100}},
    {"callPut 5 and strike negative (kind 3 tests neither)",
     [](_argument_t &a) {
         a.callPut = 5;
         a.strike = -3.0;
     },
     {100, 100, 100, 0, 100}},
};

// Each case starts from its own valid record, so no change carries over into the next case.
TEST(ValidateArguments, EachFieldAgainstEveryRuleSet)
{
    for (const FieldCase &c : kFieldCases) {
        _argument_t args = ValidRecord();
        c.change(args);
        ExpectCodes(args, c.expected, c.what);
    }
}

// Starting from a record on which every test fails, the fields are repaired
// one at a time in the order of the tests; each kind must then report the
// next test it performs, which pins down both the order and each kind's set.
TEST(ValidateArguments, FirstFailingTestWinsInTableOrder)
{
    // Every field that some kind checks is set outside its limits, so each kind fails on its first
    // check.
    _argument_t args;
    args.callPut = 2;
    args.euroAmer = 7;
    args.underlying = -1.0;
    args.strike = -1.0;
    args.auxStrike1 = -1.0;
    args.auxStrike2 = -1.0;
    args.auxTime1 = -1.0;
    args.auxTime2 = -1.0;
    args.time = -1.0;
    args.rate = -1.0;
    args.divRate = -1.0;
    args.vol = -1.0;
    args.steps = -1;
    args.skipRhoVega = 2;

    struct Repair {
        const char *field;
        void (*apply)(_argument_t &args);
        Codes expectedAfter;
    };
    // Repairs build on each other. For example, after auxStrike1, kinds 2 to 4 still report 103
    // because auxStrike2 is still negative. After auxTime2, kind 2 moves to 105 because it does
    // not test time, while kinds 0 and 1 stay at 104 because of time.
    const Repair repairs[] = {
        // Columns: field, repair, expected code for kinds 0 to 4 afterwards.
        {"callPut", [](_argument_t &a) { a.callPut = 0; }, {102, 101, 101, 101, 101}},
        {"euroAmer", [](_argument_t &a) { a.euroAmer = 0; }, {102, 102, 102, 102, 102}},
        {"underlying", [](_argument_t &a) { a.underlying = 1.0; }, {103, 103, 103, 103, 103}},
        {"strike", [](_argument_t &a) { a.strike = 1.0; }, {104, 104, 103, 103, 103}},
        {"auxStrike1", [](_argument_t &a) { a.auxStrike1 = 0.0; }, {104, 104, 103, 103, 103}},
        {"auxStrike2", [](_argument_t &a) { a.auxStrike2 = 0.0; }, {104, 104, 104, 104, 104}},
        {"auxTime1", [](_argument_t &a) { a.auxTime1 = 0.0; }, {104, 104, 104, 104, 104}},
        {"auxTime2", [](_argument_t &a) { a.auxTime2 = 0.0; }, {104, 104, 105, 104, 104}},
        {"time", [](_argument_t &a) { a.time = 1.0; }, {105, 105, 105, 105, 105}},
        {"rate", [](_argument_t &a) { a.rate = 0.0; }, {106, 106, 106, 106, 106}},
        {"divRate", [](_argument_t &a) { a.divRate = 0.0; }, {107, 107, 107, 107, 107}},
        {"vol", [](_argument_t &a) { a.vol = 0.3; }, {109, 108, 108, 108, 108}},
        {"steps", [](_argument_t &a) { a.steps = 1; }, {109, 109, 109, 109, 109}},
        {"skipRhoVega", [](_argument_t &a) { a.skipRhoVega = 0; }, {0, 0, 0, 0, 0}},
    };

    // Kind 3 skips callPut, so its first failure is euroAmer (101).
    ExpectCodes(args, {100, 100, 100, 101, 100}, "nothing repaired");
    for (const Repair &repair : repairs) {
        repair.apply(args);
        ExpectCodes(args, repair.expectedAfter, repair.field);
    }
}

// The broken record, callPut 9, still gives kErrorKind. This shows the kind is checked before any
// field.
TEST(ValidateArguments, UnknownKindIsRejectedWithoutLookingAtTheRecord)
{
    _argument_t broken;
    broken.callPut = 9;
    // Covers the values just past each end of the range and the extremes of int.
    for (int kind : {5, -1, INT_MAX, INT_MIN}) {
        EXPECT_EQ(ValidateArguments(ValidRecord(), kind), kErrorKind) << "kind " << kind;
        EXPECT_EQ(ValidateArguments(broken, kind), kErrorKind) << "kind " << kind;
    }
}

} // namespace
