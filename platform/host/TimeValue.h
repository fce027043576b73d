// Host stand-in: animation time. Time is counted in ticks, 4800 to the second;
// the two infinities bound every validity interval.
#pragma once

#include <climits>

using TimeValue = int;

inline constexpr TimeValue TIME_TICKSPERSEC = 4800;
inline constexpr TimeValue TIME_PosInfinity = INT_MAX;
inline constexpr TimeValue TIME_NegInfinity = INT_MIN;
