#ifndef VELMORA_PRICING_UNITS_H
#define VELMORA_PRICING_UNITS_H

// Internal to the engine: results leave it with theta per calendar day and
// rho and vega per percentage point.
constexpr double kDaysPerYear = 365.0;
constexpr double kPercent = 100.0;

#endif
