#ifndef VELMORA_TESTS_COMMON_JU1999OPTIONS_H
#define VELMORA_TESTS_COMMON_JU1999OPTIONS_H

#include "testoptions.h"

#include <cmath>
#include <vector>

// The 47 American options of Ju (1999), Exhibits 3 and 6: puts around the
// money at short expiries and calls with dividends at three years, low and
// high volatilities. Published in years; here in whole days (years x 365,
// rounded) over 365, so that QuantLib's Actual/365 Fixed sees the same
// year fraction.
inline std::vector<_argument_t> Ju1999Options(int steps)
{
    struct Row {
        int callPut;
        double strike, spot, divRate, rate, years, vol;
    };
    std::vector<Row> rows;
    for (double vol : {0.2, 0.3, 0.4}) {
        for (double strike : {35.0, 40.0, 45.0}) {
            for (double years : {0.0833, 0.3333, 0.5833})
                rows.push_back({kPut, strike, 40.0, 0.0, 0.0488, years, vol});
        }
    }
    //                      q        r      vol
    const double calls[][3] = {{0.07, 0.03, 0.2}, {0.07, 0.03, 0.4}, {0.07, 0.00001, 0.3}, {0.03, 0.07, 0.3}};
    for (const auto &call : calls) {
        for (double spot : {80.0, 90.0, 100.0, 110.0, 120.0})
            rows.push_back({kCall, 100.0, spot, call[0], call[1], 3.0, call[2]});
    }

    std::vector<_argument_t> options;
    for (const Row &row : rows) {
        const double days = std::round(row.years * kDaysPerYear);
        options.push_back(MakeOption(row.callPut, kAmerican, row.spot, row.strike, days / kDaysPerYear, row.rate,
                                     row.divRate, row.vol, steps));
    }
    return options;
}

#endif
