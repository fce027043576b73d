// Drawing-library geometry: a point in space (three doubles).
#pragma once

#include "kvdb/KvGeVector3d.h"

class KvGeMatrix3d;

// Points and vectors are kept apart by the operators: a point plus a vector is a point, while the
// difference of two points is a vector, which distanceTo measures. Adding two points does not
// compile.
class KvGePoint3d {
public:
    constexpr KvGePoint3d() = default;
    constexpr KvGePoint3d(double xx, double yy, double zz) : x(xx), y(yy), z(zz) {}

    static const KvGePoint3d kOrigin;

    constexpr KvGePoint3d operator+(const KvGeVector3d& v) const { return {x + v.x, y + v.y, z + v.z}; }
    constexpr KvGePoint3d operator-(const KvGeVector3d& v) const { return {x - v.x, y - v.y, z - v.z}; }
    constexpr KvGeVector3d operator-(const KvGePoint3d& p) const { return {x - p.x, y - p.y, z - p.z}; }
    // Exact comparison of the doubles, with no tolerance; isEqualTo is the one for computed
    // points.
    constexpr bool operator==(const KvGePoint3d& p) const { return x == p.x && y == p.y && z == p.z; }
    constexpr bool operator!=(const KvGePoint3d& p) const { return !(*this == p); }

    constexpr KvGeVector3d asVector() const { return {x, y, z}; }
    double distanceTo(const KvGePoint3d& p) const { return (*this - p).length(); }
    // Compares the distance, not each coordinate: with the default tolerance, points up to 1e-10
    // apart are equal.
    bool isEqualTo(const KvGePoint3d& p, const KvGeTol& tol = kvgeDefaultTol) const
    {
        return distanceTo(p) <= tol.equalPoint();
    }
    KvGePoint3d& transformBy(const KvGeMatrix3d& m);

    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

inline const KvGePoint3d KvGePoint3d::kOrigin{0.0, 0.0, 0.0};
