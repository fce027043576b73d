// Drawing-library geometry: a circular arc in space, given by its centre,
// normal, radius, a reference direction in its plane and the start and end
// angles measured from that direction counter-clockwise about the normal.
// The system fits arcs through three points with it.
#pragma once

#include "kvdb/KvGePoint3d.h"

class KvGeCircArc3d {
public:
    KvGeCircArc3d() = default;
    // A full circle; the reference direction follows the arbitrary-axis rule.
    KvGeCircArc3d(const KvGePoint3d& center, const KvGeVector3d& normal, double radius);
    KvGeCircArc3d(const KvGePoint3d& center, const KvGeVector3d& normal, const KvGeVector3d& refVec, double radius,
                  double startAngle, double endAngle);
    // The arc that starts at p1, passes through p2 and ends at p3.
    KvGeCircArc3d(const KvGePoint3d& p1, const KvGePoint3d& p2, const KvGePoint3d& p3);

    // Fits the arc through three points. Three points on one line (or two
    // of them equal) answer false and leave an arc of radius 0 at p1 with
    // the normal +Z, which every caller sees as degenerate.
    bool set(const KvGePoint3d& p1, const KvGePoint3d& p2, const KvGePoint3d& p3);

    const KvGePoint3d& center() const { return m_center; }
    const KvGeVector3d& normal() const { return m_normal; }
    const KvGeVector3d& refVec() const { return m_refVec; }
    double radius() const { return m_radius; }
    double startAng() const { return m_startAngle; }
    double endAng() const { return m_endAngle; }
    KvGePoint3d startPoint() const { return pointAt(m_startAngle); }
    KvGePoint3d endPoint() const { return pointAt(m_endAngle); }
    // The point at an angle from the reference direction.
    KvGePoint3d pointAt(double angle) const;

private:
    KvGePoint3d m_center;
    KvGeVector3d m_normal = KvGeVector3d::kZAxis;
    KvGeVector3d m_refVec = KvGeVector3d::kXAxis;
    double m_radius = 0.0;
    double m_startAngle = 0.0;
    double m_endAngle = 6.283185307179586;
};
