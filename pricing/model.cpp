#include "model.h"

int ValidateArguments(const _argument_t &, int)
{
    return kErrorNone;
}

void ClearGreeks(_greeks_t &result)
{
    result = _greeks_t{};
}
