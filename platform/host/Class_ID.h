// Host stand-in: class identifiers. A plug-in class is named by a two-word
// Class_ID under a super-class id; interfaces are named by a two-word
// Interface_ID. All three are plain values, saved as their words.
#pragma once

#include "win/WinTypes.h"

#include <cstddef>
#include <functional>

using SClass_ID = ULONG;

class Class_ID {
public:
    constexpr Class_ID() = default;
    constexpr Class_ID(ULONG aa, ULONG bb) : a(aa), b(bb) {}

    constexpr ULONG PartA() const { return a; }
    constexpr ULONG PartB() const { return b; }
    void SetPartA(ULONG aa) { a = aa; }
    void SetPartB(ULONG bb) { b = bb; }

    constexpr bool operator==(const Class_ID& o) const { return a == o.a && b == o.b; }
    constexpr bool operator!=(const Class_ID& o) const { return !(*this == o); }
    // Orders by the first word, then the second, so ids can key sorted tables.
    constexpr bool operator<(const Class_ID& o) const { return a < o.a || (a == o.a && b < o.b); }

private:
    ULONG a = 0xFFFFFFFFu;
    ULONG b = 0xFFFFFFFFu;
};

class Interface_ID {
public:
    constexpr Interface_ID() = default;
    constexpr Interface_ID(ULONG aa, ULONG bb) : a(aa), b(bb) {}

    constexpr ULONG PartA() const { return a; }
    constexpr ULONG PartB() const { return b; }
    void SetPartA(ULONG aa) { a = aa; }
    void SetPartB(ULONG bb) { b = bb; }

    constexpr bool operator==(const Interface_ID& o) const { return a == o.a && b == o.b; }
    constexpr bool operator!=(const Interface_ID& o) const { return !(*this == o); }
    constexpr bool operator<(const Interface_ID& o) const { return a < o.a || (a == o.a && b < o.b); }

private:
    ULONG a = 0xFFFFFFFFu;
    ULONG b = 0xFFFFFFFFu;
};

template <>
struct std::hash<Class_ID> {
    std::size_t operator()(const Class_ID& id) const noexcept
    {
        return std::hash<unsigned long long>()((static_cast<unsigned long long>(id.PartA()) << 32) | id.PartB());
    }
};

template <>
struct std::hash<Interface_ID> {
    std::size_t operator()(const Interface_ID& id) const noexcept
    {
        return std::hash<unsigned long long>()((static_cast<unsigned long long>(id.PartA()) << 32) | id.PartB());
    }
};
