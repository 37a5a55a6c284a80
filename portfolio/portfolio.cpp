#include "portfolio.h"

#include <algorithm>
#include <iostream>

_greeks_t CombineGreeks(int weight1, const _greeks_t &first, int weight2, const _greeks_t &second)
{
    _greeks_t combined;
    combined.price = weight1 * first.price + weight2 * second.price;
    combined.delta = weight1 * first.delta + weight2 * second.delta;
    combined.gamma = weight1 * first.gamma + weight2 * second.gamma;
    combined.theta = weight1 * first.theta + weight2 * second.theta;
    combined.rho = weight1 * first.rho + weight2 * second.rho;
    combined.vega = weight1 * first.vega + weight2 * second.vega;
    combined.impVol = 0.0;
    const bool failed = first.errorCode != kErrorNone || second.errorCode != kErrorNone;
    combined.errorCode = failed ? kErrorSkipRhoVega : kErrorNone;
    return combined;
}

CPortfolio::~CPortfolio()
{
    for (_portfolio_element_t *element : elements)
        delete element;
}

_portfolio_element_t *CPortfolio::AddElement(_argument_t args)
{
    elements.push_back(new _portfolio_element_t(args));
    return elements.back();
}

void CPortfolio::RemoveElement(_portfolio_element_t *element)
{
    std::cout << elements.size() << std::endl;
    elements.erase(std::remove(elements.begin(), elements.end(), element), elements.end());
    std::cout << elements.size() << std::endl;
}

void CPortfolio::RecalculateAt(double underlying)
{
    for (_portfolio_element_t *element : elements) {
        element->SetUnderlying(underlying);
        element->CalculateGreeks();
    }
}

_greeks_t CPortfolio::SumGreeks() const
{
    _greeks_t total;
    for (const _portfolio_element_t *element : elements)
        total = CombineGreeks(1, total, element->quantity, element->greeks);
    return total;
}

std::vector<std::pair<double, _greeks_t> > CPortfolio::CreateGreeksSeries(double from, double to, int count)
{
    std::vector<std::pair<double, _greeks_t> > series;
    if (count <= 0)
        return series;
    series.reserve(static_cast<std::size_t>(count));
    const double step = (to - from) / count;
    for (int i = 0; i < count; ++i) {
        // Each price comes from i, so no rounding error builds up along the grid.
        const double underlying = from + i * step;
        RecalculateAt(underlying);
        const _greeks_t total = SumGreeks();
        if (total.errorCode == kErrorNone)
            series.emplace_back(underlying, total);
    }
    return series;
}
