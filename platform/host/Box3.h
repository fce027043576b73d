// Host stand-in: an axis-aligned box. A new box is empty (pmin above pmax);
// adding a point to an empty box makes it that point.
#pragma once

#include "host/Matrix3.h"
#include "host/Point3.h"

#include <algorithm>
#include <cfloat>

class Box3 {
public:
    Point3 pmin{FLT_MAX, FLT_MAX, FLT_MAX};
    Point3 pmax{-FLT_MAX, -FLT_MAX, -FLT_MAX};

    Box3() = default;
    Box3(const Point3& a, const Point3& b) { *this += a; *this += b; }

    void Init() { *this = Box3(); }
    bool IsEmpty() const { return pmin.x > pmax.x || pmin.y > pmax.y || pmin.z > pmax.z; }

    const Point3& Min() const { return pmin; }
    const Point3& Max() const { return pmax; }
    Point3 Center() const { return IsEmpty() ? Point3() : (pmin + pmax) * 0.5f; }
    Point3 Width() const { return IsEmpty() ? Point3() : pmax - pmin; }

    // Corner i: bit 0 picks max x, bit 1 max y, bit 2 max z.
    Point3 operator[](int i) const
    {
        return Point3((i & 1) ? pmax.x : pmin.x, (i & 2) ? pmax.y : pmin.y, (i & 4) ? pmax.z : pmin.z);
    }

    Box3& operator+=(const Point3& p)
    {
        pmin = Point3(std::min(pmin.x, p.x), std::min(pmin.y, p.y), std::min(pmin.z, p.z));
        pmax = Point3(std::max(pmax.x, p.x), std::max(pmax.y, p.y), std::max(pmax.z, p.z));
        return *this;
    }
    Box3& operator+=(const Box3& b)
    {
        if (!b.IsEmpty()) {
            *this += b.pmin;
            *this += b.pmax;
        }
        return *this;
    }
    Box3 operator+(const Box3& b) const { Box3 r = *this; r += b; return r; }

    // The box around the eight transformed corners.
    Box3 operator*(const Matrix3& tm) const
    {
        Box3 r;
        if (IsEmpty())
            return r;
        for (int i = 0; i < 8; ++i)
            r += (*this)[i] * tm;
        return r;
    }

    bool Contains(const Point3& p) const
    {
        return !IsEmpty() && p.x >= pmin.x && p.x <= pmax.x && p.y >= pmin.y && p.y <= pmax.y && p.z >= pmin.z &&
               p.z <= pmax.z;
    }
    void Translate(const Point3& p)
    {
        if (!IsEmpty()) {
            pmin += p;
            pmax += p;
        }
    }
    void EnlargeBy(float s)
    {
        if (!IsEmpty()) {
            pmin -= Point3(s, s, s);
            pmax += Point3(s, s, s);
        }
    }
};
