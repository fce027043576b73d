// Host stand-in: the two-word id of a published interface. Core interfaces
// and the interfaces a scene object answers are looked up by it.
#pragma once

#include "win/WinTypes.h"

class Interface_ID {
public:
    constexpr Interface_ID() = default;
    constexpr Interface_ID(ULONG a, ULONG b) : m_a(a), m_b(b) {}

    constexpr ULONG PartA() const { return m_a; }
    constexpr ULONG PartB() const { return m_b; }

    constexpr bool operator==(const Interface_ID& other) const = default;
    constexpr bool operator<(const Interface_ID& other) const
    {
        return m_a != other.m_a ? m_a < other.m_a : m_b < other.m_b;
    }

private:
    ULONG m_a = 0;
    ULONG m_b = 0;
};
