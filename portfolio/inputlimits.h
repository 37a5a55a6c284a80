#ifndef VELMORA_PORTFOLIO_INPUTLIMITS_H
#define VELMORA_PORTFOLIO_INPUTLIMITS_H

// What the calculator's inputs and the portfolio rows let a user enter, in
// the units they show (days, percent): the window's spin boxes, the rows'
// editors and the portfolio file's reader take their bounds from here, so a
// file cannot hold a value that no row could show.
constexpr double kInputMaximum = 1000000.0;
constexpr double kRateMaximumPercent = 100.0;
constexpr int kMinimumSteps = 1;
constexpr int kMaximumSteps = 1000;
constexpr int kQuantityLimit = 1000;

// The price tolerance of every record the window makes.
constexpr double kDefaultTolerance = 0.001;

#endif
