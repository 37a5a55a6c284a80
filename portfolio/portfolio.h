#ifndef VELMORA_PORTFOLIO_PORTFOLIO_H
#define VELMORA_PORTFOLIO_PORTFOLIO_H

#include <utility>
#include <vector>

#include "portfolioelement.h"
#include "records.h"
#include "rowsweep.h"

// weight1 * first + weight2 * second field by field over price to vega;
// impVol is 0 and errorCode 109 once either side carries an error.
_greeks_t CombineGreeks(int weight1, const _greeks_t &first, int weight2, const _greeks_t &second);

// The portfolio's records in the order the rows were added. The list makes
// the records and frees those still held when it is destroyed; a record
// taken out with RemoveElement belongs to the caller from then on.
class CPortfolio {
public:
    CPortfolio() = default;
    ~CPortfolio();
    CPortfolio(const CPortfolio &) = delete;
    CPortfolio &operator=(const CPortfolio &) = delete;

    _portfolio_element_t *AddElement(_argument_t args);
    // Also writes the list's length before and after to standard output.
    void RemoveElement(_portfolio_element_t *element);

    void RecalculateAt(double underlying);
    // Quantity-weighted total of the records' current greeks; recalculates nothing.
    _greeks_t SumGreeks() const;
    // Totals at from + i * (to - from) / count for i below count, leaving out
    // prices at which any record failed. The records keep the last grid price.
    // Each record's results on the grid are kept from one series to the next
    // and only a record whose arguments changed is evaluated again; the
    // series is bit for bit the one that evaluating every record would give.
    // The evaluations are spread over threads; the call returns with the
    // whole series, the same as one thread would make it.
    std::vector<std::pair<double, _greeks_t> > CreateGreeksSeries(double from, double to, int count);
    // How many records the last CreateGreeksSeries evaluated; the others'
    // results were kept from an earlier series.
    int RepricedRows() const;
    // Whether CreateGreeksSeries over this grid would give the series it gave
    // last: no record added, removed, changed or weighted otherwise since.
    bool SeriesIsCurrent(double from, double to, int count) const;

    // Threads of CreateGreeksSeries; 0 (the default) means one per hardware
    // thread.
    void SetSweepThreads(int threads);

private:
    void RepriceStaleRows(const _price_grid_t &grid);

    std::vector<_portfolio_element_t *> elements;
    // Each record's results on the grid of the last series, in list order.
    std::vector<CRowSweep> sweeps;
    // The grid of the last series, and whether rows came or went since.
    _price_grid_t seriesGrid;
    bool rowsChanged = true;
    int repricedRows = 0;
    int sweepThreads = 0;
};

#endif
