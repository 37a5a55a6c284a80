/*
 * Builds the legs of option strategies around the calculator's option. LegMaker takes the
 * calculator's strike and fixes an integer centre and step, both counted in the strike's last
 * shown decimal. Each Add places a leg a whole number of steps from the centre, Later moves the
 * last leg's expiry, and any leg out of range marks the whole set invalid so that Legs returns
 * nothing. StrategyLegs chooses the legs for each kind, and StrikeStep runs the same maker on a
 * bare argument to get the step alone. LegMaker keeps a reference to the calculator, so it must
 * not outlive it.
 */
#include "strategies.h"

#include <cmath>

#include "optionfields.h"

namespace {

constexpr int kCallLeg = 0;
constexpr int kPutLeg = 1;
// Neighbouring strikes lie about this far apart, relative to the strike.
constexpr double kStepFraction = 0.05;

// The strike's last shown decimal as a whole number of them: 10 per unit
// while strikes show one decimal.
double StrikeUnitsPerOne()
{
    return std::pow(10.0, OptionFieldOf(OptionField::Strike).decimals);
}

// The step in last decimals: the largest of 1, 2, 2.5 and 5 times a power of
// ten that is a whole number of them and at most `limit`, and at least 1.
long long RoundStepUnits(double limit)
{
    long long best = 1;
    // Candidates rise in order (1, 2, 2.5, 5, 10, 20, ...), so the last one accepted is the
    // largest. For X = 7.3 with one decimal the limit is 3.65: 1 and 2 pass, 2.5 is not whole, 5
    // is too large, giving 2 units, which is 0.2. A limit below 1 skips the loop and keeps 1. The
    // cap below 2^52 keeps every candidate an exact whole double.
    for (long long power = 1; power <= limit && power < (1LL << 52); power *= 10) {
        for (const double multiple : {1.0, 2.0, 2.5, 5.0}) {
            const double candidate = multiple * static_cast<double>(power);
            if (candidate <= limit && candidate == std::floor(candidate))
                best = static_cast<long long>(candidate);
        }
    }
    return best;
}

class LegMaker {
public:
    explicit LegMaker(const _argument_t &calculator)
        : calculator(calculator), unitsPerOne(StrikeUnitsPerOne()),
          centre(std::llround(calculator.strike * unitsPerOne)),
          step(RoundStepUnits(kStepFraction * calculator.strike * unitsPerOne))
    {
    }

    // The calculator's option `steps` strike steps away from X.
    void Add(int callPut, int steps, int quantity)
    {
        // Strikes are worked out in whole units and divided only at the end, so each strike is the
        // nearest double to its shown decimal: centre 1000 and step 50 (X = 100) at -1 give 950,
        // which is 95.
        const long long units = centre + steps * step;
        const _option_field_t &strike = OptionFieldOf(OptionField::Strike);
        const double value = static_cast<double>(units) / unitsPerOne;
        // A leg out of range is still added, but the flag empties the whole result in Legs.
        if (units <= 0 || value > strike.maximum)
            valid = false;
        _strategy_leg_t leg;
        leg.args = calculator;
        leg.args.callPut = callPut;
        leg.args.strike = value;
        leg.quantity = quantity;
        legs.push_back(leg);
    }

    // The last leg expiring `days` later than the calculator's option, to
    // the time's shown decimals.
    void Later(double days)
    {
        const _option_field_t &time = OptionFieldOf(OptionField::Time);
        const double scale = std::pow(10.0, time.decimals);
        // The days are added to the time as the field shows it, and the sum is rounded to the
        // field's decimals before it is stored back.
        const double shown = std::round((ShownValue(calculator, OptionField::Time) + days) * scale) / scale;
        // Written as a negation so that a NaN time also counts as out of range.
        if (!(shown <= time.maximum))
            valid = false;
        StoreShownValue(legs.back().args, OptionField::Time, shown);
    }

    std::vector<_strategy_leg_t> Legs() const
    {
        return valid ? legs : std::vector<_strategy_leg_t>();
    }

    double Step() const { return static_cast<double>(step) / unitsPerOne; }

private:
    const _argument_t &calculator;
    const double unitsPerOne;
    const long long centre;
    const long long step;
    std::vector<_strategy_leg_t> legs;
    bool valid = true;
};

} // namespace

const char *StrategyName(StrategyKind kind)
{
    switch (kind) {
    case StrategyKind::VerticalSpread:
        return "Vertical spread";
    case StrategyKind::Straddle:
        return "Straddle";
    case StrategyKind::Strangle:
        return "Strangle";
    case StrategyKind::Butterfly:
        return "Butterfly";
    case StrategyKind::IronCondor:
        return "Iron condor";
    case StrategyKind::CalendarSpread:
        return "Calendar spread";
    }
    return "";
}

double StrikeStep(double strike)
{
    // The constructor reads only the strike, so the other default fields do not affect the step: a
    // strike of 100 gives 50 units, which is 5.
    _argument_t args;
    args.strike = strike;
    return LegMaker(args).Step();
}

std::vector<_strategy_leg_t> StrategyLegs(StrategyKind kind, const _argument_t &calculator)
{
    // This also turns away NaN; without it the centre and step would come from a strike that is
    // zero or negative.
    if (!(calculator.strike > 0.0))
        return {};
    LegMaker maker(calculator);
    const int type = calculator.callPut;
    switch (kind) {
    case StrategyKind::VerticalSpread:
        if (type == kCallLeg) {
            maker.Add(kCallLeg, 0, 1);
            maker.Add(kCallLeg, 1, -1);
        } else {
            // The sold put is added first so that the legs stay in order of strike.
            maker.Add(kPutLeg, -1, -1);
            maker.Add(kPutLeg, 0, 1);
        }
        break;
    case StrategyKind::Straddle:
        maker.Add(kPutLeg, 0, 1);
        maker.Add(kCallLeg, 0, 1);
        break;
    case StrategyKind::Strangle:
        maker.Add(kPutLeg, -1, 1);
        maker.Add(kCallLeg, 1, 1);
        break;
    case StrategyKind::Butterfly:
        maker.Add(type, -1, 1);
        maker.Add(type, 0, -2);
        maker.Add(type, 1, 1);
        break;
    case StrategyKind::IronCondor:
        maker.Add(kPutLeg, -2, 1);
        maker.Add(kPutLeg, -1, -1);
        maker.Add(kCallLeg, 1, -1);
        maker.Add(kCallLeg, 2, 1);
        break;
    case StrategyKind::CalendarSpread:
        maker.Add(type, 0, -1);
        // Later changes the leg added last, so it is the bought leg that expires later and becomes
        // the far leg.
        maker.Add(type, 0, 1);
        maker.Later(kCalendarGapDays);
        break;
    }
    return maker.Legs();
}
