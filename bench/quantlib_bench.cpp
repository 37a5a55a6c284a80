/*
 * Times QuantLib's Cox-Ross-Rubinstein binomial engine pricing an American put built from
 * BenchOption's arguments, at each of three argument values. The spot, the flat rate and dividend
 * curves, the constant volatility and the option are all built once, outside the timed loop. Each
 * iteration only forces a new pricing and reads the NPV, so the timing covers the tree alone.
 */
#include "benchoption.h"

#include <benchmark/benchmark.h>

#include <ql/exercise.hpp>
#include <ql/instruments/vanillaoption.hpp>
#include <ql/methods/lattices/binomialtree.hpp>
#include <ql/pricingengines/vanilla/binomialengine.hpp>
#include <ql/processes/blackscholesprocess.hpp>
#include <ql/quotes/simplequote.hpp>
#include <ql/settings.hpp>
#include <ql/termstructures/volatility/equityfx/blackconstantvol.hpp>
#include <ql/termstructures/yield/flatforward.hpp>
#include <ql/time/calendars/nullcalendar.hpp>
#include <ql/time/daycounters/actual365fixed.hpp>

using namespace QuantLib;

namespace {

// QuantLib's CRR tree on the same American put: one tree per pricing, with
// delta, gamma and theta read off the tree as ours does.
void QuantLibTreeAmerican(benchmark::State &state)
{
    const _argument_t args = BenchOption(static_cast<int>(state.range(0)));
    const Date today(15, January, 2024);
    // QuantLib measures the time to expiry from this global evaluation date, so it is set to the
    // same day the curves start on.
    Settings::instance().evaluationDate() = today;
    const DayCounter dayCounter = Actual365Fixed();
    const Handle<Quote> spot(ext::make_shared<SimpleQuote>(args.underlying));
    const Handle<YieldTermStructure> rates(ext::make_shared<FlatForward>(today, args.rate, dayCounter));
    const Handle<YieldTermStructure> dividends(ext::make_shared<FlatForward>(today, args.divRate, dayCounter));
    const Handle<BlackVolTermStructure> vol(ext::make_shared<BlackConstantVol>(today, NullCalendar(), args.vol, dayCounter));
    const auto process = ext::make_shared<BlackScholesMertonProcess>(spot, dividends, rates, vol);

    // The expiry is kBenchDays calendar days after the evaluation date, with exercise allowed on
    // any day up to it.
    VanillaOption option(ext::make_shared<PlainVanillaPayoff>(Option::Put, args.strike),
                         ext::make_shared<AmericanExercise>(today, today + kBenchDays));
    option.setPricingEngine(
        ext::make_shared<BinomialVanillaEngine<CoxRossRubinstein>>(process, static_cast<Size>(args.steps)));
    for (auto _ : state) {
        // QuantLib caches a computed NPV, so without recalculate() every iteration after the first
        // would only read the cached number.
        option.recalculate();
        benchmark::DoNotOptimize(option.NPV());
    }
}
// Each Arg becomes state.range(0), which BenchOption turns into the option's arguments.
BENCHMARK(QuantLibTreeAmerican)->Arg(20)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace
