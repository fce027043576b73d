// Host stand-in: a validity interval of animation time, both ends included.
// The empty interval is (TIME_NegInfinity, TIME_NegInfinity); FOREVER spans
// all time and NEVER holds no time at all.
#pragma once

#include "host/TimeValue.h"

#include <algorithm>

class Interval {
public:
    constexpr Interval() = default;
    constexpr Interval(TimeValue s, TimeValue e) : m_start(std::min(s, e)), m_end(std::max(s, e)) {}

    void Set(TimeValue s, TimeValue e) { *this = Interval(s, e); }
    void SetStart(TimeValue s) { m_start = s; }
    void SetEnd(TimeValue e) { m_end = e; }
    void SetInfinite() { m_start = TIME_NegInfinity; m_end = TIME_PosInfinity; }
    void SetEmpty() { m_start = TIME_NegInfinity; m_end = TIME_NegInfinity; }
    void SetInstant(TimeValue t) { m_start = m_end = t; }

    constexpr TimeValue Start() const { return m_start; }
    constexpr TimeValue End() const { return m_end; }
    constexpr bool Empty() const { return m_start == TIME_NegInfinity && m_end == TIME_NegInfinity; }
    constexpr bool InInterval(TimeValue t) const { return !Empty() && t >= m_start && t <= m_end; }
    constexpr bool InInterval(const Interval& i) const
    {
        return !Empty() && !i.Empty() && i.m_start >= m_start && i.m_end <= m_end;
    }

    // Intersection: what is valid in both. Disjoint intervals give NEVER.
    Interval& operator&=(const Interval& o)
    {
        if (Empty() || o.Empty() || o.m_start > m_end || o.m_end < m_start) {
            SetEmpty();
            return *this;
        }
        m_start = std::max(m_start, o.m_start);
        m_end = std::min(m_end, o.m_end);
        return *this;
    }
    Interval operator&(const Interval& o) const { Interval r = *this; r &= o; return r; }

    constexpr bool operator==(const Interval& o) const { return m_start == o.m_start && m_end == o.m_end; }
    constexpr bool operator!=(const Interval& o) const { return !(*this == o); }

private:
    TimeValue m_start = TIME_NegInfinity;
    TimeValue m_end = TIME_NegInfinity;
};

inline constexpr Interval FOREVER(TIME_NegInfinity, TIME_PosInfinity);
inline constexpr Interval NEVER(TIME_NegInfinity, TIME_NegInfinity);
