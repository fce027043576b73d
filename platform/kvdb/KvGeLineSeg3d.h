// Drawing-library geometry: a bounded line segment in space. The mesh
// clean-ups of the system ask whether two segments cross, and where.
#pragma once

#include "kvdb/KvGePoint3d.h"

class KvGeLineSeg3d {
public:
    KvGeLineSeg3d() = default;
    KvGeLineSeg3d(const KvGePoint3d& start, const KvGePoint3d& end) : m_start(start), m_end(end) {}

    const KvGePoint3d& startPoint() const { return m_start; }
    const KvGePoint3d& endPoint() const { return m_end; }
    KvGeVector3d direction() const { return m_end - m_start; }
    double length() const { return m_start.distanceTo(m_end); }
    KvGeLineSeg3d& set(const KvGePoint3d& start, const KvGePoint3d& end)
    {
        m_start = start;
        m_end = end;
        return *this;
    }

    // Answers true and the crossing point when the two segments meet in one
    // point within the tolerance's point distance (touching at an end
    // counts). Parallel or overlapping segments, segments that pass each
    // other at a distance and degenerate segments answer false, leaving
    // the point as it was.
    bool intersectWith(const KvGeLineSeg3d& other, KvGePoint3d& point, const KvGeTol& tol = kvgeDefaultTol) const;

private:
    KvGePoint3d m_start;
    KvGePoint3d m_end;
};
