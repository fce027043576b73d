// Drawing-library geometry: a point in a plane (two doubles), as the
// lightweight polyline and view records keep their coordinates.
#pragma once

class KvGePoint2d {
public:
    constexpr KvGePoint2d() = default;
    constexpr KvGePoint2d(double xx, double yy) : x(xx), y(yy) {}
    constexpr bool operator==(const KvGePoint2d& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const KvGePoint2d& o) const { return !(*this == o); }

    double x = 0.0;
    double y = 0.0;
};
