/*
 * Describes an arc by centre, unit normal, reference direction and two angles, and can fit one
 * through three points. Points on the arc are computed on demand from that frame, whose second
 * axis is normal x reference direction. Fitting puts the reference direction through the first
 * point, so a fitted arc starts at angle 0 and its end angle is the sweep.
 */
#include "kvdb/KvGeCircArc3d.h"

#include "kvdb/KvGeMatrix3d.h"

#include <cmath>

namespace {

constexpr double kTwoPi = 6.283185307179586;

} // namespace

KvGeCircArc3d::KvGeCircArc3d(const KvGePoint3d& center, const KvGeVector3d& normal, double radius)
    : m_center(center), m_normal(normal.normal()), m_radius(radius)
{
    KvGeVector3d y, z;
    KvGeMatrix3d::arbitraryAxis(m_normal, m_refVec, y, z);
}

// The reference direction is normalised but not made perpendicular to the normal; the caller must
// pass one that lies in the plane.
KvGeCircArc3d::KvGeCircArc3d(const KvGePoint3d& center, const KvGeVector3d& normal, const KvGeVector3d& refVec,
                             double radius, double startAngle, double endAngle)
    : m_center(center), m_normal(normal.normal()), m_refVec(refVec.normal()), m_radius(radius),
      m_startAngle(startAngle), m_endAngle(endAngle)
{
}

KvGeCircArc3d::KvGeCircArc3d(const KvGePoint3d& p1, const KvGePoint3d& p2, const KvGePoint3d& p3)
{
    (void)set(p1, p2, p3);
}

bool KvGeCircArc3d::set(const KvGePoint3d& p1, const KvGePoint3d& p2, const KvGePoint3d& p3)
{
    const KvGeVector3d a = p1 - p3;
    const KvGeVector3d b = p2 - p3;
    const KvGeVector3d axb = a.crossProduct(b);
    const double axb2 = axb.dotProduct(axb);
    const double scale = a.dotProduct(a) * b.dotProduct(b);
    // axb2 / scale is the squared sine of the angle at p3, so the limit is a sine of 1e-12
    // whatever the size of the triangle. The zero test catches p3 equal to p1 or p2; p1 equal to
    // p2 gives a zero cross product.
    if (scale == 0.0 || axb2 <= scale * 1e-24) {
        *this = KvGeCircArc3d();
        m_center = p1;
        m_radius = 0.0;
        m_startAngle = m_endAngle = 0.0;
        return false;
    }
    // Circumcentre of the triangle, relative to p3.
    const KvGeVector3d num = (b * a.dotProduct(a) - a * b.dotProduct(b)).crossProduct(axb);
    m_center = p3 + num * (1.0 / (2.0 * axb2));
    m_radius = m_center.distanceTo(p1);
    // p1 -> p2 -> p3 turns counter-clockwise about this normal.
    m_normal = (p2 - p1).crossProduct(p3 - p2).normal();
    m_refVec = (p1 - m_center).normal();
    const KvGeVector3d yAxis = m_normal.crossProduct(m_refVec);
    const KvGeVector3d to3 = p3 - m_center;
    double sweep = std::atan2(to3.dotProduct(yAxis), to3.dotProduct(m_refVec));
    // atan2 answers within -pi to pi, while the sweep must be positive. For (1,0,0), (0,1,0),
    // (0,-1,0) the centre is the origin and atan2(-1, 0) gives -pi/2, which becomes 3pi/2, the
    // long way round through p2.
    if (sweep <= 0.0)
        sweep += kTwoPi;
    m_startAngle = 0.0;
    m_endAngle = sweep;
    return true;
}

KvGePoint3d KvGeCircArc3d::pointAt(double angle) const
{
    const KvGeVector3d yAxis = m_normal.crossProduct(m_refVec);
    return m_center + m_refVec * (m_radius * std::cos(angle)) + yAxis * (m_radius * std::sin(angle));
}
