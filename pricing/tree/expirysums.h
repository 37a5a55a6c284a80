#ifndef VELMORA_PRICING_TREE_EXPIRYSUMS_H
#define VELMORA_PRICING_TREE_EXPIRYSUMS_H

// Internal to the engine: European node values as discounted expectations
// over the expiry payoffs. A European tree is read at a handful of nodes
// only, and each is a binomial sum over the payoffs, O(steps) instead of the
// O(steps^2) backward induction.
//
// The values of nodes 0 to count - 1 of the level `steps` steps before
// expiry. Node a reaches the expiry nodes a to a + steps, node a + i after i
// down moves with the binomial probability C(steps, i) p^(steps - i)
// (1 - p)^i, so
//   values[a] = discount * sum over i of that probability * payoffs[a + i],
// `discount` being the discount factor over the `steps` steps. The payoffs
// must be monotone in k, as a call's and a put's are. `weights` is scratch
// for steps + 1 doubles.
//
// Returns false, leaving `values` alone, where the sums could not be trusted
// as far as the backward induction's own rounding: p within
// kMinSumProbability of 0 or 1, payoffs that are not finite, or payoffs so
// large that probabilities too small for a double would still count.
constexpr double kMinSumProbability = 1e-9;

bool SumOverExpiry(const double *payoffs, int steps, double p, double discount, int count, double *weights,
                   double *values);

#endif
