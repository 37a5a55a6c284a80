#include "quantlibreference.h"
#include "testoptions.h"

#include <ql/exercise.hpp>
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
#include <stdexcept>

using namespace QuantLib;

namespace {

struct Market {
    Date today;
    Date maturity;
    ext::shared_ptr<BlackScholesMertonProcess> process;
};

Market MakeMarket(const _argument_t &args)
{
    const double days = args.time * kDaysPerYear;
    const long wholeDays = std::lround(days);
    if (std::fabs(days - static_cast<double>(wholeDays)) > 1e-9)
        throw std::invalid_argument("the reference needs a whole number of days");

    Market market;
    market.today = Date(15, January, 2024);
    Settings::instance().evaluationDate() = market.today;
    market.maturity = market.today + static_cast<Date::serial_type>(wholeDays);
    const DayCounter dayCounter = Actual365Fixed();
    const Handle<Quote> spot(ext::make_shared<SimpleQuote>(args.underlying));
    const Handle<YieldTermStructure> rates(ext::make_shared<FlatForward>(market.today, args.rate, dayCounter));
    const Handle<YieldTermStructure> dividends(ext::make_shared<FlatForward>(market.today, args.divRate, dayCounter));
    const Handle<BlackVolTermStructure> vol(
        ext::make_shared<BlackConstantVol>(market.today, NullCalendar(), args.vol, dayCounter));
    market.process = ext::make_shared<BlackScholesMertonProcess>(spot, dividends, rates, vol);
    return market;
}

ext::shared_ptr<StrikedTypePayoff> MakePayoff(const _argument_t &args)
{
    return ext::make_shared<PlainVanillaPayoff>(args.callPut == 0 ? Option::Call : Option::Put, args.strike);
}

} // namespace

ReferenceGreeks QuantLibEuropean(const _argument_t &args)
{
    const Market market = MakeMarket(args);
    VanillaOption option(MakePayoff(args), ext::make_shared<EuropeanExercise>(market.maturity));
    option.setPricingEngine(ext::make_shared<AnalyticEuropeanEngine>(market.process));
    return {option.NPV(), option.delta(), option.gamma(), option.thetaPerDay(),
            option.rho() / kPercent, option.vega() / kPercent};
}

double QuantLibAmericanLeisenReimer(const _argument_t &args, int steps)
{
    const Market market = MakeMarket(args);
    VanillaOption option(MakePayoff(args), ext::make_shared<AmericanExercise>(market.today, market.maturity));
    option.setPricingEngine(ext::make_shared<BinomialVanillaEngine<LeisenReimer>>(market.process, steps));
    return option.NPV();
}

ReferenceGreeks QuantLibAmericanCRR(const _argument_t &args, int steps)
{
    const Market market = MakeMarket(args);
    VanillaOption option(MakePayoff(args), ext::make_shared<AmericanExercise>(market.today, market.maturity));
    option.setPricingEngine(ext::make_shared<BinomialVanillaEngine<CoxRossRubinstein>>(market.process, steps));
    return {option.NPV(), option.delta(), option.gamma(), 0.0, 0.0, 0.0};
}
