#ifndef VELMORA_PRICING_MODEL_H
#define VELMORA_PRICING_MODEL_H

#include "records.h"

// Rule sets of ValidateArguments; the first two are the models' own kinds.
enum VelmoraModelKind : int {
    kKindBlackScholes = 0,
    kKindBinomial = 1,
};

// A stateless pricing model. Every operation works only on the records it is
// given; constructing one costs nothing. (The binomial model's per-thread
// caches never change a result; see tree/treelayer.h.)
class CModel {
public:
    explicit CModel(int modelKind) : kind(modelKind) {}
    virtual ~CModel() = default;

    // Clear, validate, then compute; the outcome is in result.errorCode.
    virtual void Evaluate(const _argument_t &args, _greeks_t &result) const = 0;
    // The core computation without validation; returns the error code.
    virtual int Calculate(const _argument_t &args, _greeks_t &result) const = 0;
    // Searches the volatility that reproduces args.targetPrice; 0 or 150.
    virtual int ImpliedVolatility(const _argument_t &args, _greeks_t &result) const = 0;

    int kind;
};

// 0 when the record passes the rule set `kind` (0 to 4), else the code of the
// first failing test; 120 for an unknown kind.
int ValidateArguments(const _argument_t &args, int kind);

// Sets every double field of the result to 0 and errorCode to 0.
void ClearGreeks(_greeks_t &result);

#endif
