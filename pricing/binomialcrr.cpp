#include "binomialcrr.h"
#include "blackscholes.h"
#include "impliedvolatility.h"
#include "treelayer.h"
#include "treeplan.h"
#include "units.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A negative difference of the American and European trees' prices within
// this share of the European price is rounding.
constexpr double kPremiumRounding = 1e-12;

int FirstFailure(int first, int second)
{
    return first != kErrorNone ? first : second;
}

double PriceAt(const _argument_t &args, const CModel &model)
{
    _greeks_t scratch;
    model.Evaluate(args, scratch);
    return scratch.price;
}

// Keeps a tree for the rest of the evaluation, and the European tree that
// came with it as well.
void Remember(const TreeKey &key, const BuiltTree &built, bool asked)
{
    CTreeMemo::Store(key, built.tree, asked);
    if (!built.withEuropean)
        return;
    TreeKey european = key;
    european.euroAmer = 0;
    if (CTreeMemo::Find(european) == nullptr)
        CTreeMemo::Store(european, built.european, false);
}

// The European twin of an American tree among the trees built, if it came
// along.
const TreeResult *EuropeanTwin(const TreeKey &key, const TreeKey *keys, const BuiltTree *trees, int count)
{
    TreeKey american = key;
    american.euroAmer = 1;
    for (int i = 0; i < count; ++i) {
        if (trees[i].withEuropean && SameKey(keys[i], american))
            return &trees[i].european;
    }
    return nullptr;
}

// Every tree of a control-variate evaluation, built before the first is
// asked for: the American ones side by side where that pays, the rest one
// at a time, each European one from its American twin where that came along.
void BuildTreesAhead(const _argument_t &args)
{
    const CTreePlan plan(args);
    const TreeKey *keys = plan.Keys();
    const int count = plan.Count();
    BuiltTree trees[CTreePlan::kMaxTrees];
    bool built[CTreePlan::kMaxTrees];
    BuildTreesSideBySide(keys, count, trees, built);
    for (int i = 0; i < count; ++i) {
        if (!built[i] && keys[i].euroAmer == 1)
            trees[i] = BuildTree(keys[i]);
    }
    for (int i = 0; i < count; ++i) {
        if (!built[i] && keys[i].euroAmer != 1) {
            const TreeResult *twin = EuropeanTwin(keys[i], keys, trees, count);
            trees[i] = twin != nullptr ? BuiltTree{*twin} : BuildTree(keys[i]);
        }
    }
    for (int i = 0; i < count; ++i)
        CTreeMemo::Store(keys[i], trees[i].tree, false);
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
    const TreeKey key = TreeKeyOf(args);
    const TreeResult *found = CTreeMemo::Find(key);
    TreeResult tree;
    if (found != nullptr) {
        tree = *found;
    } else {
        const BuiltTree built = BuildTree(key);
        Remember(key, built, true);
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
        BuildTreesAhead(args);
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
        result.rho = (prices[kRateUp] - prices[kRateDown]) / RateBump(args.rate, args.steps).width;
        result.vega = (prices[kVolUp] - prices[kVolDown]) / VolBump(args.vol, args.steps).width;
    }
    result.theta /= kDaysPerYear;
    result.rho /= kPercent;
    result.vega /= kPercent;
    return kErrorNone;
}
