#ifndef VELMORA_PRICING_UNITS_H
#define VELMORA_PRICING_UNITS_H

// Results leave the engine with theta per calendar day and rho and vega per
// percentage point; the window and the portfolio rows take days and percent
// and turn them into years and fractions.
constexpr double kDaysPerYear = 365.0;
constexpr double kPercent = 100.0;

#endif
