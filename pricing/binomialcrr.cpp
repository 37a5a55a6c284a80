#include "binomialcrr.h"
#include "binomialtree.h"
#include "blackscholes.h"
#include "impliedvolatility.h"
#include "treememo.h"
#include "units.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Fewer steps would leave no level two steps after today for theta.
constexpr int kMinSteps = 3;
// Bumps relative to the parameter itself.
constexpr double kRateBumpShare = 0.01;
constexpr double kVolBumpShare = 0.2;
// At a zero rate the relative bump vanishes; rho then comes from a one-sided
// difference with this absolute step.
constexpr double kZeroRateStep = 0.0001;

// A negative difference of the American and European trees' prices within
// this share of the European price is rounding.
constexpr double kPremiumRounding = 1e-12;

int FirstFailure(int first, int second)
{
    return first != kErrorNone ? first : second;
}

// steps + 1 without overflow; at the largest count the tree refuses the
// storage anyway.
std::int32_t OneMoreStep(std::int32_t steps)
{
    return steps < std::numeric_limits<std::int32_t>::max() ? steps + 1 : steps;
}

CTreeMemo::Key TreeKey(const _argument_t &args)
{
    CTreeMemo::Key key;
    key.underlying = args.underlying;
    key.strike = args.strike;
    key.time = args.time;
    key.rate = args.rate;
    key.divRate = args.divRate;
    key.vol = args.vol;
    key.callPut = args.callPut == 0 ? 0 : 1;
    key.euroAmer = args.euroAmer == 1 ? 1 : 0;
    key.steps = std::max(args.steps, kMinSteps);
    return key;
}

double PriceAt(const _argument_t &args, const CModel &model)
{
    _greeks_t scratch;
    model.Evaluate(args, scratch);
    return scratch.price;
}

// The two bumped values of a parameter and the width of the difference
// between them.
struct Bump {
    double lower;
    double upper;
    double width;
};

Bump RateBump(double rate)
{
    const double bump = kRateBumpShare * rate;
    if (bump == 0.0)
        return Bump{rate, rate + kZeroRateStep, kZeroRateStep};
    return Bump{rate - bump, rate + bump, 2.0 * bump};
}

Bump VolBump(double vol)
{
    const double bump = kVolBumpShare * vol;
    return Bump{vol - bump, vol + bump, 2.0 * bump};
}

// Whether a control-variate evaluation of `args` builds trees: an option
// at expiry is worth its exercise value, which the closed form gives, and
// the tree would divide by a zero step; a European option needs no tree.
bool ReachesTrees(const _argument_t &args)
{
    return args.euroAmer != 0 && args.time != 0.0;
}

// Every evaluation started by BumpGreeks on `args`: the copies with one
// bumped parameter, each evaluated without bumping again, in the order
// rate down, rate up, volatility down, volatility up.
constexpr int kBumpedEvaluations = 4;
constexpr int kRateDown = 0;
constexpr int kRateUp = 1;
constexpr int kVolDown = 2;
constexpr int kVolUp = 3;

void BumpedArguments(const _argument_t &args, _argument_t (&bumped)[kBumpedEvaluations])
{
    const Bump rate = RateBump(args.rate);
    const Bump vol = VolBump(args.vol);
    for (_argument_t &copy : bumped) {
        copy = args;
        copy.skipRhoVega = 1;
    }
    bumped[kRateDown].rate = rate.lower;
    bumped[kRateUp].rate = rate.upper;
    bumped[kVolDown].vol = vol.lower;
    bumped[kVolUp].vol = vol.upper;
}

// The keys of the American trees that a control-variate evaluation of `args`
// will ask for, in the order of asking, once each and only those not built
// yet: the averaged American tree at steps and steps + 1 and, unless rho and
// vega are skipped, the same for every bumped evaluation that passes
// validation and reaches the tree.
class CAmericanTreeKeys {
public:
    explicit CAmericanTreeKeys(const _argument_t &args)
    {
        for (const std::int32_t steps : {args.steps, OneMoreStep(args.steps)}) {
            _argument_t atSteps = args;
            atSteps.steps = steps;
            Add(atSteps);
            if (args.skipRhoVega != 0)
                continue;
            _argument_t bumped[kBumpedEvaluations];
            BumpedArguments(atSteps, bumped);
            for (_argument_t &copy : bumped) {
                if (ValidateArguments(copy, kKindBinomial) != kErrorNone || !ReachesTrees(copy))
                    continue;
                Add(copy);
                copy.steps = OneMoreStep(copy.steps);
                Add(copy);
            }
        }
    }

    // Two step counts, each with the tree itself and two step counts of
    // every bumped evaluation.
    static constexpr int kMaxKeys = 2 * (1 + 2 * kBumpedEvaluations);

    const CTreeMemo::Key *Keys() const { return keys; }
    int Count() const { return count; }

private:
    void Add(const _argument_t &args)
    {
        const CTreeMemo::Key key = TreeKey(args);
        if (key.euroAmer != 1 || CTreeMemo::Find(key) != nullptr)
            return;
        for (int i = 0; i < count; ++i) {
            if (CTreeMemo::SameKey(keys[i], key))
                return;
        }
        keys[count++] = key;
    }

    CTreeMemo::Key keys[kMaxKeys];
    int count = 0;
};

// Keeps a tree for the rest of the evaluation, and the European tree that
// came with it as well.
void Remember(const CTreeMemo::Key &key, const BuiltTree &built)
{
    CTreeMemo::Store(key, built.tree);
    if (!built.withEuropean)
        return;
    CTreeMemo::Key european = key;
    european.euroAmer = 0;
    if (CTreeMemo::Find(european) == nullptr)
        CTreeMemo::Store(european, built.european);
}

// The American trees of a control-variate evaluation are all known before
// the first is asked for; built side by side, they are in the memo when the
// nested evaluations ask.
void BuildAmericanTreesAhead(const _argument_t &args)
{
    const CAmericanTreeKeys wanted(args);
    BuiltTree trees[CAmericanTreeKeys::kMaxKeys];
    bool built[CAmericanTreeKeys::kMaxKeys];
    BuildTreesSideBySide(wanted.Keys(), wanted.Count(), trees, built);
    for (int i = 0; i < wanted.Count(); ++i) {
        if (built[i])
            Remember(wanted.Keys()[i], trees[i]);
    }
}

} // namespace

void CBinomialCRR::Evaluate(const _argument_t &args, _greeks_t &result) const
{
    ClearGreeks(result);
    const int code = ValidateArguments(args, kKindBinomial);
    if (code != kErrorNone) {
        result.errorCode = code;
        return;
    }
    CalculateControlVariate(args, result);
}

// The tree starts two steps before today, so that today's three nodes give
// delta and gamma and the middle nodes two steps before and after today give
// theta, all from one backward pass.
int CBinomialCRR::Calculate(const _argument_t &args, _greeks_t &result) const
{
    const CTreeMemo::Key key = TreeKey(args);
    const CTreeMemo::Tree *found = CTreeMemo::Find(key);
    CTreeMemo::Tree tree;
    if (found != nullptr) {
        tree = *found;
    } else {
        const BuiltTree built = BuildTree(key);
        Remember(key, built);
        tree = built.tree;
    }

    result.errorCode = tree.code;
    if (tree.code == kErrorNone) {
        result.price = tree.price;
        result.delta = tree.delta;
        result.gamma = tree.gamma;
        result.theta = tree.theta;
    }
    return tree.code;
}

int CBinomialCRR::ImpliedVolatility(const _argument_t &args, _greeks_t &result) const
{
    ClearGreeks(result);
    const CBinomialCRR model;
    return SolveImpliedVolatility(args, result, model);
}

// Averaging a tree with one more step damps the odd-even swing of binomial
// values.
void CBinomialCRR::CalculateAveraged(const _argument_t &args, _greeks_t &result) const
{
    const CTreeMemo::Scope sharedTrees;
    const CBinomialCRR model;
    _greeks_t first;
    BumpGreeks(args, first, model);
    _argument_t longer = args;
    longer.steps = OneMoreStep(args.steps);
    _greeks_t second;
    BumpGreeks(longer, second, model);

    for (const auto field : kGreekFields)
        result.*field = (first.*field + second.*field) * 0.5;
    result.errorCode = FirstFailure(first.errorCode, second.errorCode);
}

// An American value is corrected by the error that the same trees make on
// the European option, whose exact value the closed form knows.
int CBinomialCRR::CalculateControlVariate(const _argument_t &args, _greeks_t &result) const
{
    const CBlackScholes closedForm;
    if (!ReachesTrees(args)) {
        closedForm.Evaluate(args, result);
        return result.errorCode;
    }

    const CTreeMemo::Scope sharedTrees;
    if (sharedTrees.Outermost())
        BuildAmericanTreesAhead(args);
    const CBinomialCRR model;
    _greeks_t american;
    model.CalculateAveraged(args, american);
    _argument_t europeanArgs = args;
    europeanArgs.euroAmer = 0;
    _greeks_t european;
    model.CalculateAveraged(europeanArgs, european);
    _greeks_t exact;
    closedForm.Evaluate(europeanArgs, exact);

    for (const auto field : kGreekFields)
        result.*field = (american.*field - european.*field) + exact.*field;
    // A proper tree's price of early exercise cannot be negative. The
    // European trees come from sums over the expiry payoffs, rounded
    // otherwise than the American trees' backward induction; where exercise
    // is worth next to nothing, that rounding alone could put the American
    // price a few units in the last place below the closed form's. Such a
    // difference counts as none.
    const double premium = american.price - european.price;
    if (premium < 0.0 && -premium <= kPremiumRounding * std::fabs(european.price))
        result.price = exact.price;
    result.errorCode = FirstFailure(american.errorCode, european.errorCode);
    return result.errorCode;
}

int BumpGreeks(const _argument_t &args, _greeks_t &result, const CModel &model)
{
    // Evaluations started from here must not bump again.
    _argument_t unbumped = args;
    unbumped.skipRhoVega = 1;
    model.Calculate(unbumped, result);

    if (args.skipRhoVega != 0) {
        result.rho = 0.0;
        result.vega = 0.0;
    } else {
        // Rho and vega by central differences of full evaluations.
        _argument_t bumped[kBumpedEvaluations];
        BumpedArguments(args, bumped);
        double prices[kBumpedEvaluations];
        for (int i = 0; i < kBumpedEvaluations; ++i)
            prices[i] = PriceAt(bumped[i], model);
        result.rho = (prices[kRateUp] - prices[kRateDown]) / RateBump(args.rate).width;
        result.vega = (prices[kVolUp] - prices[kVolDown]) / VolBump(args.vol).width;
    }
    result.theta /= kDaysPerYear;
    result.rho /= kPercent;
    result.vega /= kPercent;
    return kErrorNone;
}
