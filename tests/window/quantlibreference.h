#ifndef VELMORA_TESTS_WINDOW_QUANTLIBREFERENCE_H
#define VELMORA_TESTS_WINDOW_QUANTLIBREFERENCE_H

#include "records.h"

// Values of an independent library, in the window's units: theta per calendar
// day, rho and vega per percentage point.
struct ReferenceGreeks {
    double price;
    double delta;
    double gamma;
    double theta;
    double rho;
    double vega;
};

// The closed form for the European option described by args (time in whole days).
ReferenceGreeks EuropeanReference(const _argument_t &args);

// Price and delta of the American option on a fine Cox-Ross-Rubinstein tree.
ReferenceGreeks AmericanTreeReference(const _argument_t &args, int steps);

#endif
