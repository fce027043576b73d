// Drawing-library geometry: an axis-aligned box, as the geometric-extents
// queries answer it. A new box is empty (minimum above maximum).
#pragma once

#include "kvdb/KvGePoint3d.h"

#include <algorithm>
#include <limits>

class KvDbExtents {
public:
    KvDbExtents() = default;
    KvDbExtents(const KvGePoint3d& minPoint, const KvGePoint3d& maxPoint) : m_min(minPoint), m_max(maxPoint) {}

    const KvGePoint3d& minPoint() const { return m_min; }
    const KvGePoint3d& maxPoint() const { return m_max; }
    bool isEmpty() const { return m_min.x > m_max.x || m_min.y > m_max.y || m_min.z > m_max.z; }
    void set(const KvGePoint3d& minPoint, const KvGePoint3d& maxPoint)
    {
        m_min = minPoint;
        m_max = maxPoint;
    }
    void addPoint(const KvGePoint3d& p)
    {
        m_min = {std::min(m_min.x, p.x), std::min(m_min.y, p.y), std::min(m_min.z, p.z)};
        m_max = {std::max(m_max.x, p.x), std::max(m_max.y, p.y), std::max(m_max.z, p.z)};
    }
    void addExt(const KvDbExtents& e)
    {
        if (e.isEmpty())
            return;
        addPoint(e.m_min);
        addPoint(e.m_max);
    }

private:
    static constexpr double kBig = std::numeric_limits<double>::max();
    KvGePoint3d m_min{kBig, kBig, kBig};
    KvGePoint3d m_max{-kBig, -kBig, -kBig};
};
