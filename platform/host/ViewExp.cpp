/*
 * Gives the view's world width at a point; perspective depth runs along m_dir, not straight to the
 * point.
 */
#include "host/ViewExp.h"

#include <cmath>

float ViewExp::GetVPWorldWidth(const Point3& wPoint) const
{
    if (!m_perspective)
        return m_width;
    const float depth = (wPoint - m_eye) % m_dir;
    if (depth <= 0.0f)
        return 0.0f;
    return 2.0f * depth * std::tan(m_fov / 2.0f);
}
