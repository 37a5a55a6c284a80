#ifndef VELMORA_TESTS_TESTOPTIONS_H
#define VELMORA_TESTS_TESTOPTIONS_H

#include "records.h"

// Calendar days in a year and percentage points in a unit, as the engine
// counts them.
constexpr double kDaysPerYear = 365.0;
constexpr double kPercent = 100.0;

// The two switches of an option record.
constexpr int kCall = 0;
constexpr int kPut = 1;
constexpr int kEuropean = 0;
constexpr int kAmerican = 1;

// An option in the model's units (years, fractions per year); the fields
// not named stay 0.
inline _argument_t MakeOption(int callPut, int euroAmer, double s, double x, double time, double r, double q,
                              double vol, int steps = 0)
{
    _argument_t args;
    args.callPut = callPut;
    args.euroAmer = euroAmer;
    args.underlying = s;
    args.strike = x;
    args.time = time;
    args.rate = r;
    args.divRate = q;
    args.vol = vol;
    args.steps = steps;
    return args;
}

// The option the window starts with: S 100, X 110, 60 days, r 2.5 %,
// q 1 %, vol 30 %, 20 steps.
inline _argument_t StartOption(int callPut = kCall, int euroAmer = kEuropean)
{
    return MakeOption(callPut, euroAmer, 100.0, 110.0, 60 / 365.0, 0.025, 0.01, 0.30, 20);
}

// The whole record the window builds from its start values: the start option
// with the target price 1.0 and the search tolerance 0.001.
inline _argument_t StartRecord(int callPut = kCall, int euroAmer = kEuropean)
{
    _argument_t args = StartOption(callPut, euroAmer);
    args.targetPrice = 1.0;
    args.tolerance = 0.001;
    return args;
}

#endif
