// Host stand-in: a point or vector of three 32-bit floats. The layout is
// exactly x, y, z (12 bytes), as scene chunks store it.
#pragma once

#include <cmath>
#include <type_traits>

// Carries three floats as a point, a direction or a scale, with arithmetic that returns new values
// and compound operators that change the object in place. Length rests on the sum of squares and
// Normalize rests on Length, while the free functions at the end forward to the members and
// operators, so both spellings give the same result. The size check after the class guards the
// stored layout.
class Point3 {
public:
    float x = 0.0f, y = 0.0f, z = 0.0f;

    constexpr Point3() = default;
    constexpr Point3(float xx, float yy, float zz) : x(xx), y(yy), z(zz) {}
    // Any mix of arithmetic types, narrowed to float.
    template <class A, class B, class C>
        requires std::is_arithmetic_v<A> && std::is_arithmetic_v<B> && std::is_arithmetic_v<C>
    constexpr Point3(A xx, B yy, C zz)
        : x(static_cast<float>(xx)), y(static_cast<float>(yy)), z(static_cast<float>(zz)) {}

    static constexpr Point3 Origin() { return Point3(0.0f, 0.0f, 0.0f); }
    static constexpr Point3 XAxis() { return Point3(1.0f, 0.0f, 0.0f); }
    static constexpr Point3 YAxis() { return Point3(0.0f, 1.0f, 0.0f); }
    static constexpr Point3 ZAxis() { return Point3(0.0f, 0.0f, 1.0f); }

    // There is no range check: 0 is x, 1 is y, and every other index reads or writes z.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    float LengthSquared() const { return x * x + y * y + z * z; }
    // The unit vector; the zero vector stays zero.
    Point3 Normalize() const
    {
        const float l = Length();
        // The comparison is also false for a NaN length, so such a vector comes back as zero
        // rather than spreading NaN.
        return l > 0.0f ? Point3(x / l, y / l, z / l) : Point3();
    }
    // Compares each component on its own, limit included, so the points may lie further apart than
    // eps in a straight line. The tolerance is absolute: at coordinates in the thousands
    // neighbouring floats differ by more than the default 1e-6, so there it amounts to exact
    // equality. NaN equals nothing.
    bool Equals(const Point3& o, float eps = 1e-6f) const
    {
        return std::fabs(x - o.x) <= eps && std::fabs(y - o.y) <= eps && std::fabs(z - o.z) <= eps;
    }

    constexpr Point3 operator-() const { return Point3(-x, -y, -z); }
    constexpr Point3 operator+(const Point3& o) const { return Point3(x + o.x, y + o.y, z + o.z); }
    constexpr Point3 operator-(const Point3& o) const { return Point3(x - o.x, y - o.y, z - o.z); }
    constexpr Point3 operator*(float f) const { return Point3(x * f, y * f, z * f); }
    constexpr Point3 operator/(float f) const { return Point3(x / f, y / f, z / f); }
    // Component-wise product, as the host defines it.
    constexpr Point3 operator*(const Point3& o) const { return Point3(x * o.x, y * o.y, z * o.z); }
    // Cross product, as the host spells it.
    constexpr Point3 operator^(const Point3& o) const
    {
        // The order of operands sets the sign: X ^ Y = (0*0 - 0*1, 0*0 - 1*0, 1*1 - 0*0) = (0, 0,
        // 1), while Y ^ X gives (0, 0, -1).
        return Point3(y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x);
    }
    // Dot product, as the host spells it.
    constexpr float operator%(const Point3& o) const { return x * o.x + y * o.y + z * o.z; }

    Point3& operator+=(const Point3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    Point3& operator-=(const Point3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Point3& operator*=(float f) { x *= f; y *= f; z *= f; return *this; }
    Point3& operator/=(float f) { x /= f; y /= f; z /= f; return *this; }

    // Exact comparison without tolerance; use Equals for computed values.
    constexpr bool operator==(const Point3& o) const { return x == o.x && y == o.y && z == o.z; }
    constexpr bool operator!=(const Point3& o) const { return !(*this == o); }
};

static_assert(sizeof(Point3) == 12, "Point3 is saved as three floats");

inline constexpr Point3 operator*(float f, const Point3& p) { return p * f; }
inline float Length(const Point3& p) { return p.Length(); }
inline float LengthSquared(const Point3& p) { return p.LengthSquared(); }
inline Point3 Normalize(const Point3& p) { return p.Normalize(); }
// Gives the same result as Normalize, with no faster or less precise path behind it.
inline Point3 FNormalize(const Point3& p) { return p.Normalize(); }
inline constexpr float DotProd(const Point3& a, const Point3& b) { return a % b; }
inline constexpr Point3 CrossProd(const Point3& a, const Point3& b) { return a ^ b; }
