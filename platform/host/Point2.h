// Host stand-in: a 2D point of two 32-bit floats (x, y; 8 bytes).
#pragma once

#include <cmath>
#include <type_traits>

// Holds a pair of floats and does vector arithmetic on it by value; of the arithmetic operators,
// just += and -= change the object they are called on.
class Point2 {
public:
    float x = 0.0f, y = 0.0f;

    constexpr Point2() = default;
    constexpr Point2(float xx, float yy) : x(xx), y(yy) {}
    // Point2{i, 2.5} with an int i picks this exact match, and the casts do the narrowing that
    // braces would refuse. Two floats still take the plain constructor.
    template <class A, class B>
        requires std::is_arithmetic_v<A> && std::is_arithmetic_v<B>
    constexpr Point2(A xx, B yy) : x(static_cast<float>(xx)), y(static_cast<float>(yy)) {}

    // Index 0 is x; any other index, even 2 or -1, lands on y without a check.
    float& operator[](int i) { return i == 0 ? x : y; }
    float operator[](int i) const { return i == 0 ? x : y; }

    float Length() const { return std::sqrt(x * x + y * y); }
    Point2 Normalize() const
    {
        const float l = Length();
        // (3, 4) has length 5 and gives (0.6, 0.8). The test keeps a zero vector from becoming
        // 0/0, which is NaN.
        return l > 0.0f ? Point2(x / l, y / l) : Point2();
    }

    constexpr Point2 operator-() const { return Point2(-x, -y); }
    constexpr Point2 operator+(const Point2& o) const { return Point2(x + o.x, y + o.y); }
    constexpr Point2 operator-(const Point2& o) const { return Point2(x - o.x, y - o.y); }
    constexpr Point2 operator*(float f) const { return Point2(x * f, y * f); }
    constexpr Point2 operator/(float f) const { return Point2(x / f, y / f); }
    constexpr float operator%(const Point2& o) const { return x * o.x + y * o.y; }
    Point2& operator+=(const Point2& o) { x += o.x; y += o.y; return *this; }
    Point2& operator-=(const Point2& o) { x -= o.x; y -= o.y; return *this; }
    constexpr bool operator==(const Point2& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const Point2& o) const { return !(*this == o); }
};

static_assert(sizeof(Point2) == 8, "Point2 is saved as two floats");
