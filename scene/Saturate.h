#pragma once
// Counters that only grow stop at their largest value instead of wrapping
// (a signed overflow would be undefined behaviour).

#include <cstdint>
#include <limits>

inline void SaturatingIncrement(int32_t& counter)
{
    if (counter < std::numeric_limits<int32_t>::max())
        ++counter;
}
