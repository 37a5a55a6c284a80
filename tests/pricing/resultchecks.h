#ifndef VELMORA_TESTS_PRICING_RESULTCHECKS_H
#define VELMORA_TESTS_PRICING_RESULTCHECKS_H

#include "records.h"
#include "testoptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

// Price and the five Greeks of two results, exactly.
inline void ExpectSameSixFields(const _greeks_t &actual, const _greeks_t &expected, const std::string &what)
{
    EXPECT_EQ(actual.price, expected.price) << what;
    EXPECT_EQ(actual.delta, expected.delta) << what;
    EXPECT_EQ(actual.gamma, expected.gamma) << what;
    EXPECT_EQ(actual.theta, expected.theta) << what;
    EXPECT_EQ(actual.rho, expected.rho) << what;
    EXPECT_EQ(actual.vega, expected.vega) << what;
}

// An option at expiry, strike 100, away from the money.
struct ExpiryCase {
    int callPut;
    double s;
    double price;
    double delta;
};

// Columns: call or put, underlying (strike 100), price, delta.
inline constexpr ExpiryCase kExpiryCases[] = {
    {kCall, 120.0, 20.0, 1.0},
    {kCall, 80.0, 0.0, 0.0},
    {kPut, 120.0, 0.0, 0.0},
    {kPut, 80.0, 20.0, -1.0},
};

// At expiry the price is the exercise value and delta its slope; gamma,
// theta, rho and vega are 0.
inline void ExpectExpiryValue(const _greeks_t &result, const ExpiryCase &c, const std::string &what)
{
    EXPECT_EQ(result.errorCode, 0) << what;
    EXPECT_EQ(result.price, c.price) << what;
    EXPECT_EQ(result.delta, c.delta) << what;
    EXPECT_EQ(result.rho, 0.0) << what;
    EXPECT_EQ(result.vega, 0.0) << what;
    EXPECT_EQ(result.gamma, 0.0) << what;
    EXPECT_EQ(result.theta, 0.0) << what;
}

#endif
