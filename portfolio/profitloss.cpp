#include "profitloss.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "cellworkers.h"
#include "optionfields.h"

namespace {

constexpr double kNotANumber = std::numeric_limits<double>::quiet_NaN();

// The search for a breakeven stops once its bracket is this small relative
// to the price, or after so many evaluations (a bracket halves at least
// every fourth step, so 1e-12 takes at most about 160).
constexpr double kRootTolerance = 1e-12;
constexpr int kMaxRootSteps = 200;
constexpr int kBisectEvery = 4;

double ShownTimeDays(const _argument_t &args)
{
    const double scale = std::pow(10.0, OptionFieldOf(OptionField::Time).decimals);
    return std::round(ShownValue(args, OptionField::Time) * scale) / scale;
}

// PriceRowAtHorizon's price, bit for bit, with its error estimate: the
// same inputs with as much less time, or the payoff once that runs out.
_row_point_t PriceAtHorizonWithEstimate(const _row_inputs_t &inputs, double underlying, double days,
                                        _greeks_error_t &error)
{
    constexpr double kExpiredWithinDays = 1e-9;
    const double daysLeft = ShownValue(inputs.args, OptionField::Time) - days;
    if (daysLeft <= kExpiredWithinDays) {
        error = _greeks_error_t();
        _row_point_t point;
        point.greeks.price = Payoff(inputs.args, underlying);
        return point;
    }
    _row_inputs_t later = inputs;
    StoreShownValue(later.args, OptionField::Time, daysLeft);
    later.args.skipRhoVega = 1;
    return PriceRowWithEstimate(later, underlying, error);
}

bool Cancelled(const _pricing_progress_t *progress)
{
    return progress != nullptr && progress->cancelled.load(std::memory_order_relaxed);
}

// The sign changes of a sampled curve, in order: a run of exact zeros
// between a loss and a profit gives its first price; two neighbouring
// samples of opposite signs give what `locate(i)` finds between samples i
// and i + 1. A sample that is not a number breaks the curve.
template <typename Locate>
std::vector<double> SignChanges(const std::vector<double> &prices, const std::vector<double> &values, Locate locate)
{
    std::vector<double> roots;
    int lastSign = 0;
    std::size_t firstZero = 0;
    bool zeros = false;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const double value = values[i];
        if (std::isnan(value)) {
            lastSign = 0;
            zeros = false;
            continue;
        }
        if (value == 0.0) {
            if (!zeros)
                firstZero = i;
            zeros = true;
            continue;
        }
        const int sign = value > 0.0 ? 1 : -1;
        if (lastSign != 0 && sign != lastSign) {
            if (zeros) {
                roots.push_back(prices[firstZero]);
            } else {
                bool stop = false;
                const double root = locate(i - 1, stop);
                if (stop)
                    return {};
                roots.push_back(root);
            }
        }
        lastSign = sign;
        zeros = false;
    }
    return roots;
}

// A root of f between a and b, where fa and fb have opposite signs and
// neither is 0: false position with the Illinois halving of a retained end,
// and a bisection every few steps so that a bent curve still closes in.
// Sets `stop` when f reports that the search is no longer wanted.
template <typename F>
double Bracketed(F f, double a, double fa, double b, double fb, bool &stop)
{
    const double tolerance = kRootTolerance * std::max(std::fabs(a), std::fabs(b));
    int retained = 0;
    for (int step = 0; step < kMaxRootSteps && b - a > tolerance; ++step) {
        double c = (a * fb - b * fa) / (fb - fa);
        if (step % kBisectEvery == kBisectEvery - 1 || !(c > a && c < b))
            c = 0.5 * (a + b);
        const double fc = f(c, stop);
        if (stop)
            return kNotANumber;
        if (std::isnan(fc))
            break;
        if (fc == 0.0)
            return c;
        if ((fc < 0.0) == (fa < 0.0)) {
            a = c;
            fa = fc;
            if (retained == -1)
                fb *= 0.5;
            retained = -1;
        } else {
            b = c;
            fb = fc;
            if (retained == 1)
                fa *= 0.5;
            retained = 1;
        }
    }
    const double c = (a * fb - b * fa) / (fb - fa);
    return c >= a && c <= b ? c : 0.5 * (a + b);
}

// The expiry curve between two prices is a straight line, pnl = level +
// slope * price, that bends only at strikes: passing a strike K upwards adds
// the quantity to the slope and takes quantity * K from the level, for a
// call (which starts paying) and a put (which stops) alike.
std::vector<double> ExpiryBreakevens(const std::vector<_position_t> &positions, double low, double high)
{
    if (!(low < high))
        return {};
    std::vector<std::pair<double, int> > bends;
    double level = 0.0;
    double slope = 0.0;
    for (const _position_t &position : positions) {
        const double q = position.quantity;
        const double strike = position.args.strike;
        level -= q * position.entryPrice;
        const bool call = position.args.callPut == 0;
        if (strike > low && strike < high)
            bends.emplace_back(strike, position.quantity);
        // The line just above `low`.
        if (call && strike <= low) {
            slope += q;
            level -= q * strike;
        } else if (!call && strike > low) {
            slope -= q;
            level += q * strike;
        }
    }
    std::sort(bends.begin(), bends.end());

    std::vector<double> prices{low};
    std::vector<std::pair<double, double> > lines;  // the line from prices[i] to prices[i + 1]
    std::vector<double> values{level + slope * low};
    for (std::size_t b = 0; b < bends.size();) {
        const double strike = bends[b].first;
        values.push_back(level + slope * strike);
        lines.emplace_back(level, slope);
        prices.push_back(strike);
        for (; b < bends.size() && bends[b].first == strike; ++b) {
            slope += bends[b].second;
            level -= bends[b].second * strike;
        }
    }
    lines.emplace_back(level, slope);
    prices.push_back(high);
    values.push_back(level + slope * high);

    return SignChanges(prices, values, [&](std::size_t i, bool &) {
        const double root = -lines[i].first / lines[i].second;
        return root >= prices[i] && root <= prices[i + 1] ? root : 0.5 * (prices[i] + prices[i + 1]);
    });
}

} // namespace

double Payoff(const _argument_t &args, double underlying)
{
    const double intrinsic = args.callPut == 0 ? underlying - args.strike : args.strike - underlying;
    return std::max(intrinsic, 0.0);
}

double EntryCost(const std::vector<_position_t> &positions)
{
    double cost = 0.0;
    for (const _position_t &position : positions)
        cost += position.quantity * position.entryPrice;
    return cost;
}

double EarliestExpiryDays(const std::vector<_position_t> &positions)
{
    if (positions.empty())
        return 0.0;
    double earliest = ShownTimeDays(positions.front().args);
    for (const _position_t &position : positions)
        earliest = std::min(earliest, ShownTimeDays(position.args));
    return earliest;
}

namespace {

// What a position is valued from: only its value is read, so rho and vega,
// which would cost an American position four more trees or boundaries, are
// skipped; its volatility shifted by `volShiftPoints`.
_row_inputs_t ValuedInputs(const _position_t &position, double volShiftPoints)
{
    _row_inputs_t inputs;
    inputs.args = position.args;
    inputs.args.skipRhoVega = 1;
    if (volShiftPoints != 0.0)
        StoreShownValue(inputs.args, OptionField::Vol, ShownValue(inputs.args, OptionField::Vol) + volShiftPoints);
    return inputs;
}

// The positions' P&L at `underlying`: a position at expiry, or with no time
// left, is worth its payoff (the engine has no value at the strike then);
// the others are priced by `priced(k, point)`, which may add to the point's
// error. The first position that fails ends the sum.
template <class Priced>
_pnl_point_t SumPnl(const std::vector<_position_t> &positions, double underlying, double days, const Priced &priced)
{
    _pnl_point_t point;
    for (std::size_t k = 0; k < positions.size(); ++k) {
        const _position_t &position = positions[k];
        double value;
        if (days == kAtExpiry || position.args.time == 0.0) {
            value = Payoff(position.args, underlying);
        } else {
            const _row_point_t row = priced(k, point);
            value = row.greeks.price;
            if (row.failure != kErrorNone || !std::isfinite(value)) {
                point.pnl = kNotANumber;
                point.error = kNotANumber;
                point.failingPosition = static_cast<int>(k);
                point.failure = row.failure;
                return point;
            }
        }
        point.pnl += position.quantity * (value - position.entryPrice);
    }
    return point;
}

} // namespace

_pnl_point_t PositionsPnl(const std::vector<_position_t> &positions, double underlying, double days,
                          double volShiftPoints, bool estimateError)
{
    if (!estimateError)
        return CBookOnDate(positions, days, volShiftPoints).Pnl(underlying);
    return SumPnl(positions, underlying, days, [&](std::size_t k, _pnl_point_t &point) {
        const _row_inputs_t inputs = ValuedInputs(positions[k], volShiftPoints);
        _greeks_error_t error;
        const _row_point_t priced = days == kToday ? PriceRowWithEstimate(inputs, underlying, error)
                                                   : PriceAtHorizonWithEstimate(inputs, underlying, days, error);
        point.error += std::abs(positions[k].quantity) * error.price;
        return priced;
    });
}

CBookOnDate::CBookOnDate(const std::vector<_position_t> &positions, double days, double volShiftPoints,
                         const _pricing_progress_t *progress)
    : positions(positions), days(days)
{
    if (days == kAtExpiry)
        return;
    values.reserve(positions.size());
    for (const _position_t &position : positions) {
        if (Cancelled(progress)) {
            complete = false;
            return;
        }
        values.emplace_back(ValuedInputs(position, volShiftPoints), days);
    }
}

bool CBookOnDate::Complete() const
{
    return complete;
}

_pnl_point_t CBookOnDate::Pnl(double underlying) const
{
    return SumPnl(positions, underlying, days,
                  [&](std::size_t k, _pnl_point_t &) { return values[k].At(underlying); });
}

_pnl_curve_t PnlCurve(const std::vector<_position_t> &positions, const _price_grid_t &grid, double days,
                      _pricing_progress_t *progress, bool estimateError, int threads)
{
    _pnl_curve_t curve;
    curve.grid = grid;
    curve.days = days;
    const int count = std::max(0, grid.count);
    std::vector<_pnl_point_t> points(static_cast<std::size_t>(count));
    // Without an estimate, each Auto position's boundary is solved once for
    // the whole grid.
    std::optional<CBookOnDate> book;
    if (!estimateError) {
        book.emplace(positions, days, 0.0, progress);
        if (!book->Complete()) {
            curve.complete = false;
            return curve;
        }
    }
    curve.complete = ComputeCells(count, threads, progress, static_cast<int>(positions.size()), [&](int i) {
        points[static_cast<std::size_t>(i)] =
            book ? book->Pnl(grid.PriceAt(i)) : PositionsPnl(positions, grid.PriceAt(i), days, 0.0, true);
    });
    if (!curve.complete)
        return curve;
    for (const _pnl_point_t &point : points) {
        if (point.failingPosition >= 0 && curve.failingPosition < 0) {
            curve.failingPosition = point.failingPosition;
            curve.failure = point.failure;
        }
        curve.pnl.push_back(point.pnl);
        if (estimateError)
            curve.error.push_back(point.error);
    }
    return curve;
}

std::vector<double> Breakevens(const std::vector<_position_t> &positions, const _pnl_curve_t &curve,
                               _pricing_progress_t *progress)
{
    const std::size_t count = static_cast<std::size_t>(std::max(0, curve.grid.count));
    if (!curve.complete || curve.pnl.size() != count || count == 0)
        return {};
    if (curve.days == kAtExpiry)
        return ExpiryBreakevens(positions, curve.grid.PriceAt(0), curve.grid.LastPrice());

    std::vector<double> prices(count);
    for (std::size_t i = 0; i < count; ++i)
        prices[i] = curve.grid.PriceAt(static_cast<int>(i));
    const CBookOnDate book(positions, curve.days, 0.0, progress);
    if (!book.Complete())
        return {};
    const auto pnlAt = [&](double price, bool &stop) {
        stop = Cancelled(progress);
        return stop ? kNotANumber : book.Pnl(price).pnl;
    };
    return SignChanges(prices, curve.pnl, [&](std::size_t i, bool &stop) {
        return Bracketed(pnlAt, prices[i], curve.pnl[i], prices[i + 1], curve.pnl[i + 1], stop);
    });
}

_pnl_extremes_t PnlExtremes(const _pnl_curve_t &curve)
{
    _pnl_extremes_t extremes;
    const std::size_t last = curve.pnl.size() - 1;
    for (std::size_t i = 0; i < curve.pnl.size(); ++i) {
        const double value = curve.pnl[i];
        if (std::isnan(value))
            continue;
        const double price = curve.grid.PriceAt(static_cast<int>(i));
        const bool edge = i == 0 || i == last;
        if (!extremes.found || value > extremes.largestProfit) {
            extremes.largestProfit = value;
            extremes.profitPrice = price;
            extremes.profitAtEdge = edge;
        }
        if (!extremes.found || value < extremes.largestLoss) {
            extremes.largestLoss = value;
            extremes.lossPrice = price;
            extremes.lossAtEdge = edge;
        }
        extremes.found = true;
    }
    return extremes;
}
