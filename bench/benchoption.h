#ifndef VELMORA_BENCH_BENCHOPTION_H
#define VELMORA_BENCH_BENCHOPTION_H

#include "records.h"

// The option every benchmark prices: an American put, S = 100, X = 110,
// 60 days, r = 2.5 %, q = 1 %, vol = 30 %. Whole days, so that QuantLib's
// Actual/365 Fixed year fraction is the same.
constexpr int kBenchDays = 60;

inline _argument_t BenchOption(int steps)
{
    _argument_t args;
    args.callPut = 1;
    args.euroAmer = 1;
    args.underlying = 100.0;
    args.strike = 110.0;
    args.time = kBenchDays / 365.0;
    args.rate = 0.025;
    args.divRate = 0.01;
    args.vol = 0.30;
    args.steps = steps;
    args.targetPrice = 11.404;
    args.tolerance = 0.001;
    return args;
}

#endif
