#ifndef VELMORA_PORTFOLIO_PRICEGRID_H
#define VELMORA_PORTFOLIO_PRICEGRID_H

#include <cstdint>
#include <cstring>

// Bit for bit, so that a not-a-number still matches itself and -0 never
// passes for +0.
inline bool BitwiseEqual(double a, double b)
{
    std::uint64_t aBits;
    std::uint64_t bBits;
    std::memcpy(&aBits, &a, sizeof a);
    std::memcpy(&bBits, &b, sizeof b);
    return aBits == bBits;
}

// An evenly spaced grid of underlying prices: from + i * (to - from) / count
// for i below count. The sweep, the plot, its message and the exported data
// all take their prices from here, so they agree to the last bit.
struct _price_grid_t {
    double from = 0.0;
    double to = 0.0;
    int count = 0;

    constexpr double Step() const { return (to - from) / count; }
    // Each price comes from i, so no rounding error builds up along the grid.
    constexpr double PriceAt(int i) const { return from + i * Step(); }
    constexpr double LastPrice() const { return PriceAt(count - 1); }
    // The i whose price is exactly `price`, or -1.
    int IndexOf(double price) const
    {
        for (int i = 0; i < count; ++i) {
            if (PriceAt(i) == price)
                return i;
        }
        return -1;
    }
    // Bit for bit the same bounds and count.
    bool SameAs(const _price_grid_t &other) const
    {
        return BitwiseEqual(from, other.from) && BitwiseEqual(to, other.to) && count == other.count;
    }
};

// The portfolio is viewed around a reference price: its grid runs from the
// reference divided by the span up to just below the reference times the
// span, geometrically even either side of it, so a grid around 500 looks
// as one around 100 does.
constexpr int kPortfolioGridCount = 100;
constexpr double kDefaultPriceSpan = 1.2;
constexpr double kDefaultReferencePrice = 100.0;

// What a user may set: a reference price as the calculator's "S: " takes it,
// but above 0, and a span from a hundredth up to ten times either side.
constexpr double kMinimumReferencePrice = 0.01;
constexpr double kMaximumReferencePrice = 1000000.0;
constexpr double kMinimumPriceSpan = 1.01;
constexpr double kMaximumPriceSpan = 10.0;

constexpr _price_grid_t GridAround(double reference, double span, int count = kPortfolioGridCount)
{
    return _price_grid_t{reference / span, reference * span, count};
}

// The portfolio's grid at the default reference and span: 100 prices from
// 100/1.2 up to just below 120, the grid the portfolio always had.
constexpr _price_grid_t kPortfolioGrid = GridAround(kDefaultReferencePrice, kDefaultPriceSpan);
static_assert(kPortfolioGrid.from == 100 / 1.2 && kPortfolioGrid.to == 120.0 && kPortfolioGrid.count == 100,
              "the default reference and span give the portfolio's old grid bit for bit");

#endif
