#include "kvdb/KvGeLineSeg3d.h"

#include <algorithm>
#include <cmath>

bool KvGeLineSeg3d::intersectWith(const KvGeLineSeg3d& other, KvGePoint3d& point, const KvGeTol& tol) const
{
    const KvGeVector3d d1 = direction();
    const KvGeVector3d d2 = other.direction();
    const double len1 = d1.length();
    const double len2 = d2.length();
    const double eps = tol.equalPoint();
    if (len1 <= eps || len2 <= eps)
        return false;

    // Closest points of the two carrier lines, by the normal equations.
    const KvGeVector3d r = m_start - other.m_start;
    const double a = d1.dotProduct(d1);
    const double b = d1.dotProduct(d2);
    const double c = d2.dotProduct(d2);
    const double d = d1.dotProduct(r);
    const double e = d2.dotProduct(r);
    const double denom = a * c - b * b;
    // The sine of the angle between the lines, squared, against the vector
    // tolerance: below it the lines are parallel and no single point exists.
    if (denom <= a * c * tol.equalVector())
        return false;
    double s = (b * e - c * d) / denom;
    double t = (a * e - b * d) / denom;

    const double slackS = eps / len1;
    const double slackT = eps / len2;
    if (s < -slackS || s > 1.0 + slackS || t < -slackT || t > 1.0 + slackT)
        return false;
    s = std::clamp(s, 0.0, 1.0);
    t = std::clamp(t, 0.0, 1.0);
    const KvGePoint3d p1 = m_start + d1 * s;
    const KvGePoint3d p2 = other.m_start + d2 * t;
    if (p1.distanceTo(p2) > eps)
        return false;
    point = KvGePoint3d((p1.x + p2.x) * 0.5, (p1.y + p2.y) * 0.5, (p1.z + p2.z) * 0.5);
    return true;
}
