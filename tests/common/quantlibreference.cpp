/*
 * Builds QuantLib reference values for an option given as an _argument_t. Every entry point makes
 * a fresh flat Black-Scholes-Merton market, a plain vanilla payoff and an exercise, attaches one
 * pricing engine and reads the NPV and whichever Greeks that engine offers. MakeMarket writes
 * QuantLib's process-wide evaluation date on each call, so that setting is shared by every
 * function here and by any other QuantLib code in the process. The high-precision Greeks come from
 * repricing with one input bumped at a time, and theta from the pricing equation.
 */
#include "quantlibreference.h"
#include "testoptions.h"

#include <ql/exercise.hpp>
#include <ql/instruments/vanillaoption.hpp>
#include <ql/methods/lattices/binomialtree.hpp>
#include <ql/pricingengines/vanilla/analyticeuropeanengine.hpp>
#include <ql/pricingengines/vanilla/binomialengine.hpp>
#include <ql/pricingengines/vanilla/fdblackscholesvanillaengine.hpp>
#include <ql/pricingengines/vanilla/qdfpamericanengine.hpp>
#include <ql/processes/blackscholesprocess.hpp>
#include <ql/quotes/simplequote.hpp>
#include <ql/settings.hpp>
#include <ql/termstructures/volatility/equityfx/blackconstantvol.hpp>
#include <ql/termstructures/yield/flatforward.hpp>
#include <ql/time/calendars/nullcalendar.hpp>
#include <ql/time/daycounters/actual365fixed.hpp>

#include <algorithm>
#include <cmath>
#include <stdexcept>

using namespace QuantLib;

namespace {

// The dates of one valuation and the process that prices on them; today is also where American
// exercise begins.
struct Market {
    Date today;
    Date maturity;
    ext::shared_ptr<BlackScholesMertonProcess> process;
};

// Turns the year fraction back into calendar days and refuses one more than 1e-9 days from an
// integer, so that maturity minus today over 365 gives args.time exactly: 30/365 gives 30, while
// 0.0833 years (30.4 days) throws.
long WholeDays(const _argument_t &args)
{
    const double days = args.time * kDaysPerYear;
    const long wholeDays = std::lround(days);
    if (std::fabs(days - static_cast<double>(wholeDays)) > 1e-9)
        throw std::invalid_argument("the reference needs a whole number of days");
    return wholeDays;
}

Market MakeMarket(const _argument_t &args)
{
    const long wholeDays = WholeDays(args);

    Market market;
    market.today = Date(15, January, 2024);
    // The option is valued at the global evaluation date, which must agree with the curves'
    // reference date below; this write stays in effect for every later QuantLib call.
    Settings::instance().evaluationDate() = market.today;
    // Whole days added to today; under Actual/365 Fixed the year fraction seen by QuantLib is
    // wholeDays / 365.
    market.maturity = market.today + static_cast<Date::serial_type>(wholeDays);
    const DayCounter dayCounter = Actual365Fixed();
    const Handle<Quote> spot(ext::make_shared<SimpleQuote>(args.underlying));
    // Rate and dividend yield enter as flat curves with FlatForward's default continuous
    // compounding.
    const Handle<YieldTermStructure> rates(ext::make_shared<FlatForward>(market.today, args.rate, dayCounter));
    const Handle<YieldTermStructure> dividends(ext::make_shared<FlatForward>(market.today, args.divRate, dayCounter));
    const Handle<BlackVolTermStructure> vol(
        ext::make_shared<BlackConstantVol>(market.today, NullCalendar(), args.vol, dayCounter));
    // The constructor takes the dividend curve before the risk-free one, hence this order.
    market.process = ext::make_shared<BlackScholesMertonProcess>(spot, dividends, rates, vol);
    return market;
}

ext::shared_ptr<StrikedTypePayoff> MakePayoff(const _argument_t &args)
{
    // callPut 0 is a call; any other value is taken as a put.
    return ext::make_shared<PlainVanillaPayoff>(args.callPut == 0 ? Option::Call : Option::Put, args.strike);
}

} // namespace

ReferenceGreeks QuantLibEuropean(const _argument_t &args)
{
    const Market market = MakeMarket(args);
    VanillaOption option(MakePayoff(args), ext::make_shared<EuropeanExercise>(market.maturity));
    option.setPricingEngine(ext::make_shared<AnalyticEuropeanEngine>(market.process));
    // QuantLib gives rho and vega per unit of rate and volatility; dividing by 100 gives them per
    // percentage point, and thetaPerDay already divides the yearly theta by 365.
    return {option.NPV(), option.delta(), option.gamma(), option.thetaPerDay(),
            option.rho() / kPercent, option.vega() / kPercent};
}

double QuantLibAmericanLeisenReimer(const _argument_t &args, int steps)
{
    const Market market = MakeMarket(args);
    // Exercise is allowed on any date from today to maturity.
    VanillaOption option(MakePayoff(args), ext::make_shared<AmericanExercise>(market.today, market.maturity));
    option.setPricingEngine(ext::make_shared<BinomialVanillaEngine<LeisenReimer>>(market.process, steps));
    return option.NPV();
}

ReferenceGreeks QuantLibAmericanCRR(const _argument_t &args, int steps)
{
    const Market market = MakeMarket(args);
    VanillaOption option(MakePayoff(args), ext::make_shared<AmericanExercise>(market.today, market.maturity));
    option.setPricingEngine(ext::make_shared<BinomialVanillaEngine<CoxRossRubinstein>>(market.process, steps));
    // Only price, delta and gamma are reported here; the other three fields are set to 0.
    return {option.NPV(), option.delta(), option.gamma(), 0.0, 0.0, 0.0};
}

namespace {

// One full repricing, market building included; the Greeks below call it once per bumped input,
// seven times in all.
double HighPrecisionPrice(const _argument_t &args)
{
    const Market market = MakeMarket(args);
    VanillaOption option(MakePayoff(args), ext::make_shared<AmericanExercise>(market.today, market.maturity));
    option.setPricingEngine(
        ext::make_shared<QdFpAmericanEngine>(market.process, QdFpAmericanEngine::highPrecisionScheme()));
    return option.NPV();
}

// Bumps small enough that the differences' own error (of the order of the
// bump squared) stays far below the tolerances they are checked to, and
// large enough that the engine's error (near 1e-10) divided by them does too.
constexpr double kSpotBumpShare = 1e-4;
constexpr double kRateBump = 1e-5;
constexpr double kVolBump = 1e-4;
// A value within this share of the strike above the payoff is the payoff.
constexpr double kExerciseShare = 1e-9;

} // namespace

double QuantLibAmericanHighPrecisionPrice(const _argument_t &args)
{
    return HighPrecisionPrice(args);
}

double QuantLibAmericanAccuratePrice(const _argument_t &args)
{
    const Market market = MakeMarket(args);
    VanillaOption option(MakePayoff(args), ext::make_shared<AmericanExercise>(market.today, market.maturity));
    option.setPricingEngine(ext::make_shared<QdFpAmericanEngine>(market.process, QdFpAmericanEngine::accurateScheme()));
    return option.NPV();
}

ReferenceGreeks QuantLibAmericanHighPrecision(const _argument_t &args)
{
    // Copies the option, overwrites one field through a member pointer and reprices the copy,
    // leaving args as it was.
    const auto priceWith = [&args](double _argument_t::*field, double value) {
        _argument_t bumped = args;
        bumped.*field = value;
        return HighPrecisionPrice(bumped);
    };
    ReferenceGreeks greeks{};
    greeks.price = HighPrecisionPrice(args);

    // The spot bump scales with the spot: at S 40 it is 0.004, so gamma divides by 1.6e-5.
    const double spotBump = kSpotBumpShare * args.underlying;
    const double up = priceWith(&_argument_t::underlying, args.underlying + spotBump);
    const double down = priceWith(&_argument_t::underlying, args.underlying - spotBump);
    // Central differences: delta from the two bumped prices, gamma from their second difference
    // about the unbumped price.
    greeks.delta = (up - down) / (2.0 * spotBump);
    greeks.gamma = (up - 2.0 * greeks.price + down) / (spotBump * spotBump);

    // At a zero rate, where the model stops, the difference is one-sided and
    // of second order: (-3 P(0) + 4 P(h) - P(2h)) / 2h.
    if (args.rate >= kRateBump) {
        // A rate of at least the bump keeps the lower bumped rate at or above 0, so the two-sided
        // difference applies.
        greeks.rho = (priceWith(&_argument_t::rate, args.rate + kRateBump)
                      - priceWith(&_argument_t::rate, args.rate - kRateBump))
                     / (2.0 * kRateBump) / kPercent;
    } else {
        greeks.rho = (-3.0 * priceWith(&_argument_t::rate, args.rate)
                      + 4.0 * priceWith(&_argument_t::rate, args.rate + kRateBump)
                      - priceWith(&_argument_t::rate, args.rate + 2.0 * kRateBump))
                     / (2.0 * kRateBump) / kPercent;
    }
    // Vega is always two-sided about args.vol, then scaled to a percentage point.
    greeks.vega = (priceWith(&_argument_t::vol, args.vol + kVolBump) - priceWith(&_argument_t::vol, args.vol - kVolBump))
                  / (2.0 * kVolBump) / kPercent;

    // Theta from the Black-Scholes equation, which the value obeys wherever
    // holding on is worth more than exercising (a difference over whole days
    // would be too coarse for an option of a week); where exercising is
    // worth as much, the value is the payoff, which does not change with time.
    const double payoff = (args.callPut == 0 ? 1.0 : -1.0) * (args.underlying - args.strike);
    // The option counts as worth its payoff when its value exceeds the intrinsic value by no more
    // than 1e-9 of the strike (1e-7 at a strike of 100); theta then keeps the 0 of the
    // value-initialised greeks.
    if (greeks.price - std::max(payoff, 0.0) > kExerciseShare * args.strike) {
        const double s = args.underlying;
        // From V_t = rV - (r - q)S delta - half vol^2 S^2 gamma: the value's change per year as
        // time passes, divided by 365 for the engine's per-day unit.
        const double perYear = args.rate * greeks.price - (args.rate - args.divRate) * s * greeks.delta
                               - 0.5 * args.vol * args.vol * s * s * greeks.gamma;
        greeks.theta = perYear / kDaysPerYear;
    }
    return greeks;
}

double QuantLibAmericanFiniteDifference(const _argument_t &args, int timeSteps, int spaceSteps)
{
    const Market market = MakeMarket(args);
    VanillaOption option(MakePayoff(args), ext::make_shared<AmericanExercise>(market.today, market.maturity));
    constexpr Size kDampingSteps = 2;
    option.setPricingEngine(ext::make_shared<FdBlackScholesVanillaEngine>(
        market.process, static_cast<Size>(timeSteps), static_cast<Size>(spaceSteps), kDampingSteps));
    return option.NPV();
}

double QuantLibEuropeanImpliedVolatility(const _argument_t &args, double targetPrice)
{
    const Market market = MakeMarket(args);
    VanillaOption option(MakePayoff(args), ext::make_shared<EuropeanExercise>(market.maturity));
    option.setPricingEngine(ext::make_shared<AnalyticEuropeanEngine>(market.process));
    // The solver searches volatilities from 1e-5 to 100 (10,000 %) to an accuracy of 1e-12 in at
    // most 1000 evaluations; a target price the range cannot bracket makes impliedVolatility
    // throw.
    constexpr Real kAccuracy = 1e-12;
    constexpr Size kMaxEvaluations = 1000;
    constexpr Volatility kLeast = 1e-5;
    constexpr Volatility kLargest = 100.0;
    return option.impliedVolatility(targetPrice, market.process, kAccuracy, kMaxEvaluations, kLeast, kLargest);
}
