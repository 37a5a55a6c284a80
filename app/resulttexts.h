// The texts the result column shows for one evaluation: each figure with
// how far it can be trusted, where the user sees it without hovering, and
// what the tooltips add about it.
#ifndef VELMORA_APP_RESULTTEXTS_H
#define VELMORA_APP_RESULTTEXTS_H

#include <QString>

#include "windowevaluation.h"

// Decimals of every result label, the most Auto ever shows of a figure.
constexpr int kResultDecimals = 4;

struct _result_texts_t {
    // The price or the implied volatility (with " ± " and its estimate where
    // a tree's figure is not exact; Auto's with the decimals its estimate
    // supports), the range of volatilities that give the price ("≤ 39.72 %",
    // "12.50 % to 13.75 %"), or the failure.
    QString headline;
    // Delta, gamma, rho, theta and vega, in the labels' order, with their
    // estimates; empty where there is no figure.
    QString greeks[5];
    // What the tooltips add: how far the figures can be trusted, and at
    // how many steps they were evaluated. Empty where there is nothing to
    // add.
    QString headlineNote;
    QString greeksNote;
};

_result_texts_t ResultTextsOf(const _window_evaluation_t &evaluation);

// " ± 0.0124" beside a figure shown to `decimals`, or nothing where the
// figure is exact or no estimate can be had.
QString PlusMinus(double value, double estimate, int decimals);

// An estimated error as shown beside a figure of `decimals` decimals:
// rounded up, so that it stays a bound at the digits shown.
QString FormatEstimate(double estimate, int decimals);

// The most decimals, up to `most`, whose last is supported by an estimated
// error: the error is at most half a unit of it. -1 where not even the
// units are.
int SupportedDecimals(double estimate, int most);

#endif
