/*
 * Builds QuantLib reference values for an option described by an _argument_t, so the window's
 * figures can be compared with an independent library. BuildMarket turns the arguments into a
 * Black-Scholes-Merton process with flat rate, dividend and volatility curves, plus a vanilla
 * option whose exercise comes from the factory passed in. EuropeanReference prices that option in
 * closed form; AmericanTreeReference prices it on a Cox-Ross-Rubinstein tree. Both rescale
 * QuantLib's Greeks to the window's units.
 */
#include "quantlibreference.h"

#include <ql/exercise.hpp>
#include <ql/instruments/payoffs.hpp>
#include <ql/instruments/vanillaoption.hpp>
#include <ql/methods/lattices/binomialtree.hpp>
#include <ql/pricingengines/vanilla/analyticeuropeanengine.hpp>
#include <ql/pricingengines/vanilla/binomialengine.hpp>
#include <ql/processes/blackscholesprocess.hpp>
#include <ql/quotes/simplequote.hpp>
#include <ql/settings.hpp>
#include <ql/termstructures/volatility/equityfx/blackconstantvol.hpp>
#include <ql/termstructures/yield/flatforward.hpp>
#include <ql/time/calendars/nullcalendar.hpp>
#include <ql/time/daycounters/actual365fixed.hpp>

#include <cmath>

namespace {

using namespace QuantLib;

const double kDaysPerYear = 365.0;
const double kPerPercent = 100.0;

struct Market {
    ext::shared_ptr<GeneralizedBlackScholesProcess> process;
    ext::shared_ptr<VanillaOption> option;
};

// Today plus the option's days as an Actual/365 maturity, so that the year
// fraction equals the window's days / 365.
Market BuildMarket(const _argument_t &args, ext::shared_ptr<Exercise> (*exercise)(const Date &, const Date &))
{
    const Date today(15, June, 2026);
    // The evaluation date is a global QuantLib setting; resetting it on every call keeps results
    // independent of the real clock and of earlier calls.
    Settings::instance().evaluationDate() = today;
    const DayCounter dayCounter = Actual365Fixed();
    // Years become whole days, rounded: time 180/365 gives 180 days, so the Actual/365 year
    // fraction comes back as 180/365.
    const Date maturity = today + static_cast<Integer>(std::lround(args.time * kDaysPerYear));

    Market market;
    market.process = ext::make_shared<BlackScholesMertonProcess>(
        Handle<Quote>(ext::make_shared<SimpleQuote>(args.underlying)),
        Handle<YieldTermStructure>(ext::make_shared<FlatForward>(today, args.divRate, dayCounter)),
        Handle<YieldTermStructure>(ext::make_shared<FlatForward>(today, args.rate, dayCounter)),
        Handle<BlackVolTermStructure>(
            ext::make_shared<BlackConstantVol>(today, NullCalendar(), args.vol, dayCounter)));
    // A callPut of 0 means a call; any other value means a put.
    const Option::Type type = args.callPut == 0 ? Option::Call : Option::Put;
    // The factory receives both dates because American exercise needs the start of its window,
    // while European exercise only needs maturity.
    market.option = ext::make_shared<VanillaOption>(ext::make_shared<PlainVanillaPayoff>(type, args.strike),
                                                    exercise(today, maturity));
    return market;
}

ext::shared_ptr<Exercise> European(const Date &, const Date &maturity)
{
    return ext::make_shared<EuropeanExercise>(maturity);
}

ext::shared_ptr<Exercise> American(const Date &today, const Date &maturity)
{
    // Exercise is allowed on any day from the evaluation date through maturity.
    return ext::make_shared<AmericanExercise>(today, maturity);
}

}  // namespace

ReferenceGreeks EuropeanReference(const _argument_t &args)
{
    Market market = BuildMarket(args, European);
    market.option->setPricingEngine(ext::make_shared<AnalyticEuropeanEngine>(market.process));
    // QuantLib gives rho and vega per unit of rate or volatility; dividing by 100 gives per
    // percentage point, so a vega of 25 is shown as 0.25.
    return {market.option->NPV(),           market.option->delta(),
            market.option->gamma(),         market.option->thetaPerDay(),
            market.option->rho() / kPerPercent, market.option->vega() / kPerPercent};
}

ReferenceGreeks AmericanTreeReference(const _argument_t &args, int steps)
{
    Market market = BuildMarket(args, American);
    market.option->setPricingEngine(
        ext::make_shared<BinomialVanillaEngine<CoxRossRubinstein> >(market.process, steps));
    // Only the tree's price, delta and gamma are used; theta, rho and vega are returned as 0.
    return {market.option->NPV(), market.option->delta(), market.option->gamma(), 0.0, 0.0, 0.0};
}
