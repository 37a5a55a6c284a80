#include "argumentprinter.h"
#include "binomialcrr.h"
#include "blackscholes.h"
#include "impliedvolatility.h"
#include "testoptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>

namespace {

constexpr double kWindowTolerance = 0.001;

enum class Model { BlackScholes, Binomial };

std::unique_ptr<CModel> MakeModel(Model model)
{
    if (model == Model::BlackScholes)
        return std::make_unique<CBlackScholes>();
    return std::make_unique<CBinomialCRR>();
}

const char *Name(Model model)
{
    return model == Model::BlackScholes ? "Black-Scholes" : "binomial";
}

// The textbook at-the-money call: S = X = 100, T = 1, r = 5 %, q = 0.
_argument_t TextbookCall(double targetPrice)
{
    _argument_t args = MakeOption(kCall, kEuropean, 100.0, 100.0, 1.0, 0.05, 0.0, 0.2, 20);
    args.targetPrice = targetPrice;
    args.tolerance = kWindowTolerance;
    return args;
}

struct SearchCase {
    const char *what;
    _argument_t args;
    int expectedReturn;
    int expectedCode;
    double expectedVol;  // 0 when the search fails
    double volTolerance;
};

_argument_t WithTolerance(_argument_t args, double tolerance)
{
    args.tolerance = tolerance;
    return args;
}

_argument_t WithUnderlying(_argument_t args, double underlying)
{
    args.underlying = underlying;
    return args;
}

// A European option reaches the closed form through either model, so each
// case runs with both.
const SearchCase kEuropeanCases[] = {
    // Columns: description, option, return, errorCode, impVol, impVol tolerance.
    {"price of 20 % volatility", TextbookCall(10.4506), 0, 0, 0.2, 5e-5},
    {"target below the price at 10 %: the first trial is negative", TextbookCall(1.0), 150, 107, 0.0, 0.0},
    {"target above the price at 100 %: extrapolated", TextbookCall(50.0), 0, 0, 1.309, 5e-4},
    {"tolerance 0 is never met", WithTolerance(TextbookCall(10.4506), 0.0), 150, 150, 0.0, 0.0},
    {"negative tolerance is never met", WithTolerance(TextbookCall(10.4506), -1.0), 150, 150, 0.0, 0.0},
    {"underlying 0 fails the first evaluation", WithUnderlying(TextbookCall(10.4506), 0.0), 150, 102, 0.0, 0.0},
};

void RunSearchCase(const SearchCase &c, Model model)
{
    const std::string what = std::string(c.what) + ", " + Name(model) + ": " + Describe(c.args);
    _greeks_t result{1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8};
    EXPECT_EQ(MakeModel(model)->ImpliedVolatility(c.args, result), c.expectedReturn) << what;
    EXPECT_EQ(result.errorCode, c.expectedCode) << what;
    EXPECT_NEAR(result.impVol, c.expectedVol, c.volTolerance) << what;
    for (double field : {result.price, result.delta, result.gamma, result.theta, result.rho, result.vega})
        EXPECT_EQ(field, 0.0) << what;
}

TEST(ImpliedVolatility, WorkedEuropeanCasesWithBothModels)
{
    for (const SearchCase &c : kEuropeanCases)
        for (Model model : {Model::BlackScholes, Model::Binomial})
            RunSearchCase(c, model);
}

TEST(ImpliedVolatility, WorkedAmericanPut)
{
    _argument_t args = StartOption(kPut, kAmerican);
    args.vol = 0.5;  // replaced by the trials
    args.targetPrice = 11.404;
    args.tolerance = kWindowTolerance;
    // The price tolerance 0.001 over a vega of about 12.4 per unit of
    // volatility lets the found value lie up to 8e-5 from the exact one.
    RunSearchCase({"American put", args, 0, 0, 0.2999, 1e-4}, Model::Binomial);
}

// A search through a model whose price does not depend on the volatility.
class FlatPriceModel : public CModel {
public:
    FlatPriceModel() : CModel(kKindBlackScholes) {}
    void Evaluate(const _argument_t &, _greeks_t &result) const override
    {
        ClearGreeks(result);
        result.price = 5.0;
    }
    int Calculate(const _argument_t &, _greeks_t &) const override { return 0; }
    int ImpliedVolatility(const _argument_t &, _greeks_t &) const override { return 0; }
};

TEST(ImpliedVolatility, EqualEndPricesRunToTheTrialLimit)
{
    _greeks_t result;
    EXPECT_EQ(SolveImpliedVolatility(TextbookCall(10.0), result, FlatPriceModel()), kErrorImpliedVol);
    EXPECT_EQ(result.errorCode, kErrorImpliedVol);
    EXPECT_EQ(result.impVol, 0.0);
}

// Prices `args` at its volatility, searches that volatility back from the
// price within `tolerance`, and prices again at the volatility found; the
// found value may lie tolerance / vega (plus `volSlack`) from the one priced.
void ExpectRoundTrip(const CModel &model, _argument_t args, double tolerance, double volSlack)
{
    const double vol = args.vol;
    _greeks_t priced;
    model.Evaluate(args, priced);
    args.targetPrice = priced.price;
    args.tolerance = tolerance;
    const std::string what = Describe(args);

    _greeks_t found;
    ASSERT_EQ(model.ImpliedVolatility(args, found), 0) << what;
    args.vol = found.impVol;
    _greeks_t repriced;
    model.Evaluate(args, repriced);
    EXPECT_LT(std::fabs(repriced.price - priced.price), tolerance) << what;
    EXPECT_NEAR(found.impVol, vol, tolerance / (priced.vega * kPercent) + volSlack) << what;
}

// A search with a tight tolerance. Far-out wings of short options are left
// out: with almost no vega there, the one-sided search creeps towards the
// root and can use up its trials.
TEST(ImpliedVolatility, RoundTripOverGrid)
{
    constexpr double kTightTolerance = 1e-8;
    for (int callPut : {kCall, kPut})
        for (double s : {90.0, 100.0, 110.0})
            for (double time : {30.0 / kDaysPerYear, 1.0, 3.0})
                for (double vol : {0.15, 0.35, 0.8, 1.5}) {
                    _argument_t args = TextbookCall(0.0);
                    args.callPut = callPut;
                    args.underlying = s;
                    args.time = time;
                    args.divRate = 0.02;
                    args.vol = vol;
                    ASSERT_NO_FATAL_FAILURE(ExpectRoundTrip(CBlackScholes(), args, kTightTolerance, 1e-12));
                }
}

// The window's tolerance on the tree.
TEST(ImpliedVolatility, AmericanRoundTrip)
{
    for (int callPut : {kCall, kPut})
        for (double s : {90.0, 110.0})
            for (double vol : {0.2, 0.6}) {
                _argument_t args = TextbookCall(0.0);
                args.callPut = callPut;
                args.euroAmer = kAmerican;
                args.underlying = s;
                args.divRate = 0.03;
                args.vol = vol;
                ASSERT_NO_FATAL_FAILURE(ExpectRoundTrip(CBinomialCRR(), args, kWindowTolerance, 0.0));
            }
}

} // namespace
