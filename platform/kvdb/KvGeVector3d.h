// Drawing-library geometry: a direction in space (three doubles). Normals,
// axes and displacements of the entities are of this type.
#pragma once

#include "kvdb/KvGeTol.h"

#include <cmath>

class KvGeMatrix3d;

// Vector arithmetic is by value; normalize and transformBy are the members that change the object
// in place. The tests that take a KvGeTol use its vector tolerance, 1e-12 by default, not the
// point tolerance.
class KvGeVector3d {
public:
    constexpr KvGeVector3d() = default;
    constexpr KvGeVector3d(double xx, double yy, double zz) : x(xx), y(yy), z(zz) {}

    static const KvGeVector3d kXAxis;
    static const KvGeVector3d kYAxis;
    static const KvGeVector3d kZAxis;
    static const KvGeVector3d kIdentity;

    constexpr KvGeVector3d operator+(const KvGeVector3d& v) const { return {x + v.x, y + v.y, z + v.z}; }
    constexpr KvGeVector3d operator-(const KvGeVector3d& v) const { return {x - v.x, y - v.y, z - v.z}; }
    constexpr KvGeVector3d operator-() const { return {-x, -y, -z}; }
    constexpr KvGeVector3d operator*(double s) const { return {x * s, y * s, z * s}; }
    // Exact comparison of the components; use isEqualTo for computed vectors.
    constexpr bool operator==(const KvGeVector3d& v) const { return x == v.x && y == v.y && z == v.z; }
    constexpr bool operator!=(const KvGeVector3d& v) const { return !(*this == v); }

    constexpr double dotProduct(const KvGeVector3d& v) const { return x * v.x + y * v.y + z * v.z; }
    // Right-handed: X (1,0,0) crossed with Y (0,1,0) gives Z (0,0,1). Swapping the operands flips
    // the sign.
    constexpr KvGeVector3d crossProduct(const KvGeVector3d& v) const
    {
        return {y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x};
    }
    double length() const { return std::sqrt(x * x + y * y + z * z); }
    bool isZeroLength(const KvGeTol& tol = kvgeDefaultTol) const { return length() <= tol.equalVector(); }
    // A zero vector stays zero: callers test isZeroLength where it matters.
    KvGeVector3d normal(const KvGeTol& tol = kvgeDefaultTol) const
    {
        double len = length();
        // This guard keeps the division below away from a zero length. A vector such as (0,3,4)
        // has length 5 and becomes (0,0.6,0.8).
        if (len <= tol.equalVector())
            return *this;
        return {x / len, y / len, z / len};
    }
    KvGeVector3d& normalize(const KvGeTol& tol = kvgeDefaultTol) { return *this = normal(tol); }
    // Measures the length of the difference, so (0,0,1) and (0,0,2) differ although they point the
    // same way. Normalize both first to compare directions.
    bool isEqualTo(const KvGeVector3d& v, const KvGeTol& tol = kvgeDefaultTol) const
    {
        return (*this - v).length() <= tol.equalVector();
    }
    KvGeVector3d& transformBy(const KvGeMatrix3d& m);

    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

inline constexpr KvGeVector3d operator*(double s, const KvGeVector3d& v) { return v * s; }
inline const KvGeVector3d KvGeVector3d::kXAxis{1.0, 0.0, 0.0};
inline const KvGeVector3d KvGeVector3d::kYAxis{0.0, 1.0, 0.0};
inline const KvGeVector3d KvGeVector3d::kZAxis{0.0, 0.0, 1.0};
inline const KvGeVector3d KvGeVector3d::kIdentity{0.0, 0.0, 0.0};
