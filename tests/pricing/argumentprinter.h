#ifndef VELMORA_TESTS_PRICING_ARGUMENTPRINTER_H
#define VELMORA_TESTS_PRICING_ARGUMENTPRINTER_H

#include "records.h"

#include <ostream>
#include <sstream>
#include <string>

// Lets GoogleTest print a whole argument record in a failure message, with
// enough digits to reproduce the case.
inline std::ostream &operator<<(std::ostream &out, const _argument_t &a)
{
    const auto precision = out.precision(17);
    out << "{callPut " << a.callPut << ", euroAmer " << a.euroAmer << ", S " << a.underlying << ", X " << a.strike
        << ", T " << a.time << ", r " << a.rate << ", q " << a.divRate << ", vol " << a.vol << ", steps " << a.steps
        << ", aux " << a.auxStrike1 << '/' << a.auxStrike2 << '/' << a.auxTime1 << '/' << a.auxTime2 << ", target "
        << a.targetPrice << ", tolerance " << a.tolerance << ", skipRhoVega " << a.skipRhoVega << '}';
    out.precision(precision);
    return out;
}

// The same, as text for a failure message of one's own.
inline std::string Describe(const _argument_t &a)
{
    std::ostringstream text;
    text << a;
    return text.str();
}

#endif
