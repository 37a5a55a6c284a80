#ifndef VELMORA_TESTS_COMMON_TABLESTRIDE_H
#define VELMORA_TESTS_COMMON_TABLESTRIDE_H

#include <cstddef>
#include <cstdlib>

// The engine's tests also run on emulated processors without AVX-512
// (.ci/run, stage "emulated"), where every instruction costs a hundred times
// as much. There they show that the vector code gives this machine's answers
// on other instruction sets, which a regular share of a large table shows as
// well as all of it; the truth computed live by QuantLib is the same on
// every processor. VELMORA_TABLE_STRIDE=k makes the large tables take every
// k-th case (the first always among them); unset or below 2, every case
// runs, as in the native runs.
inline std::size_t TableStride()
{
    const char *value = std::getenv("VELMORA_TABLE_STRIDE");
    const long stride = value != nullptr ? std::strtol(value, nullptr, 10) : 1;
    return stride > 1 ? static_cast<std::size_t>(stride) : 1;
}

// Whether case `index` of a large table runs.
inline bool TakesCase(std::size_t index)
{
    return index % TableStride() == 0;
}

#endif
