#pragma once
// Counters that only grow stop at their largest value instead of wrapping
// (a signed overflow would be undefined behaviour). Plain C++: the scene's
// and the story's logic use it and link nothing of Qt.

#include <cstdint>
#include <limits>

inline void SaturatingIncrement(int32_t& counter)
{
    if (counter < std::numeric_limits<int32_t>::max())
        ++counter;
}
