// What each input and result of the calculator means and in which unit it
// is given: the captions stay one letter or one word, so the tooltips carry
// the units.
#ifndef VELMORA_APP_UNITTIPS_H
#define VELMORA_APP_UNITTIPS_H

#include <initializer_list>

class QWidget;

inline constexpr char kUnderlyingTip[] = "Underlying price, in currency";
inline constexpr char kStrikeTip[] = "Strike price, in currency";
inline constexpr char kTimeTip[] = "Time to expiry, in calendar days";
inline constexpr char kRateTip[] = "Interest rate, in percent a year, continuously compounded";
inline constexpr char kDivRateTip[] = "Dividend yield, in percent a year, paid continuously";
inline constexpr char kVolTip[] = "Volatility of the underlying, in percent a year";
inline constexpr char kTargetPriceTip[] =
    "The option's market price, in currency: ImpVol finds the volatility that gives it";
inline constexpr char kStepsTip[] =
    "Number of binomial tree steps (American options only). Auto, below 1, values the option on its exercise "
    "boundary instead, without steps: every decimal shown is right";

inline constexpr char kPriceTip[] = "Option price, in currency";
inline constexpr char kImpVolTip[] = "Implied volatility, in percent a year: the volatility at which the option is worth P";
inline constexpr char kDeltaTip[] = "Delta: change in the option price per unit change in the underlying price";
inline constexpr char kGammaTip[] =
    "Gamma: change in delta per unit change in the underlying price, so per unit of the underlying squared";
inline constexpr char kThetaTip[] = "Theta: change in the option price, in currency, per calendar day that passes";
inline constexpr char kRhoTip[] =
    "Rho: change in the option price, in currency, per percentage point of the interest rate";
inline constexpr char kVegaTip[] = "Vega: change in the option price, in currency, per percentage point of volatility";

// Gives every widget of a row (a caption and its input or value) the same tip.
void SetTip(const char *tip, std::initializer_list<QWidget *> widgets);

#endif
