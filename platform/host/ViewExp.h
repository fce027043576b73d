// Host stand-in: a viewport as display and hit-test code sees it: its
// graphics window and the size of the view in world units at a point.
// An orthographic view is the same width everywhere; a perspective view is
// 2 d tan(fov / 2) wide at depth d along its view direction (0 at or behind
// the eye).
#pragma once

#include "host/GraphicsWindow.h"
#include "host/Point3.h"

class ViewExp {
public:
    ViewExp() = default;
    ViewExp(const ViewExp&) = delete;
    ViewExp& operator=(const ViewExp&) = delete;

    GraphicsWindow* getGW() { return &m_gw; }

    void SetOrthographic(float worldWidth)
    {
        m_perspective = false;
        m_width = worldWidth;
    }
    void SetPerspective(const Point3& eye, const Point3& viewDir, float fov)
    {
        m_perspective = true;
        m_eye = eye;
        m_dir = viewDir.Normalize();
        m_fov = fov;
    }
    bool IsPerspView() const { return m_perspective; }

    float GetVPWorldWidth(const Point3& wPoint) const;
    float NonScalingObjectSize() const { return 1.0f; }

private:
    GraphicsWindow m_gw;
    bool m_perspective = false;
    float m_width = 400.0f;
    Point3 m_eye;
    Point3 m_dir{0.0f, 0.0f, -1.0f};
    float m_fov = 0.7853982f;
};
