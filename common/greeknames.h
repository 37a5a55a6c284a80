#ifndef VELMORA_COMMON_GREEKNAMES_H
#define VELMORA_COMMON_GREEKNAMES_H

#include <iterator>
#include <string>

#include "records.h"

// The Greeks a curve can show, as the plot's selectors, the curves, the
// portfolio file and the exported data name them: the fields of
// kGreekFields, in the same order.
constexpr int kGreekCount = 6;
inline constexpr const char *kGreekNames[kGreekCount] = {"Price", "Delta", "Gamma", "Theta", "Rho", "Vega"};
static_assert(std::size(kGreekFields) == kGreekCount, "a name for every field of kGreekFields");

// The _greeks_t field a Greek's name selects, compared byte for byte; null
// for any other name.
using GreekField = double _greeks_t::*;
inline GreekField FieldOf(const std::string &greekName)
{
    for (int i = 0; i < kGreekCount; ++i) {
        if (greekName == kGreekNames[i])
            return kGreekFields[i];
    }
    return nullptr;
}

#endif
