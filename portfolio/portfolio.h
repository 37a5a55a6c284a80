#ifndef VELMORA_PORTFOLIO_PORTFOLIO_H
#define VELMORA_PORTFOLIO_PORTFOLIO_H

#include <utility>
#include <vector>

#include "portfolioelement.h"
#include "portfoliomodel.h"
#include "records.h"
#include "rowpricing.h"

// The portfolio's records in the order the rows were added, as a list of
// record pointers: the interface the window, the tests and the benchmarks
// have always had, kept as a thin layer over the portfolio model, which owns
// the rows. A record stays where it is while its row lives, so a pointer to
// it may be kept and written through; a record taken out with RemoveElement
// belongs to the caller from then on, and the list frees those still held
// when it is destroyed.
class CPortfolio {
public:
    CPortfolio() = default;
    CPortfolio(const CPortfolio &) = delete;
    CPortfolio &operator=(const CPortfolio &) = delete;

    // The model the list stands over.
    CPortfolioModel &Model();
    const CPortfolioModel &Model() const;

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
    template <typename Visit>
    void ForEachElement(Visit visit) const;

    CPortfolioModel model;
    int repricedRows = 0;
    int sweepThreads = 0;
};

#endif
