// Host stand-in: the graphics window objects draw into, headless. It records
// every primitive (with the transform, colour and render limits in force) so
// that display code can be checked, and it hit-tests for real: with GW_PICK
// among the render limits and a hit region set, each primitive is projected
// to the screen (object transform, then the view matrix, whose x and y are
// pixels) and the hit code is set when it meets the region.
//
// Hit regions: POINT_RGN hits within epsilon pixels of the point; RECT_RGN
// hits what lies inside the rectangle entirely, or with crossing set what
// touches it; CIRCLE_RGN likewise with a circle around the point, epsilon
// being its radius.
#pragma once

#include "host/Matrix3.h"
#include "host/Point3.h"
#include "win/WinTypes.h"

#include <string>
#include <vector>

inline constexpr DWORD GW_WIREFRAME = 0x1;
inline constexpr DWORD GW_ILLUM = 0x2;
inline constexpr DWORD GW_FLAT = 0x4;
inline constexpr DWORD GW_SPECULAR = 0x8;
inline constexpr DWORD GW_TEXTURE = 0x10;
inline constexpr DWORD GW_Z_BUFFER = 0x20;
inline constexpr DWORD GW_BACKCULL = 0x100;
inline constexpr DWORD GW_PICK = 0x1000;
inline constexpr DWORD GW_BOX_MODE = 0x2000;

inline constexpr int POINT_RGN = 0x1;
inline constexpr int RECT_RGN = 0x2;
inline constexpr int CIRCLE_RGN = 0x4;

enum ColorType { LINE_COLOR = 0, FILL_COLOR, TEXT_COLOR, CLEAR_COLOR };
enum MarkerType { POINT_MRKR = 0, HOLLOW_BOX_MRKR, PLUS_SIGN_MRKR, ASTERISK_MRKR, X_MRKR, CIRCLE_MRKR };

struct IPoint2 {
    int x = 0;
    int y = 0;
};

class HitRegion {
public:
    int type = POINT_RGN;
    int crossing = 1;
    int epsilon = 0;
    IPoint2 pt;          // POINT_RGN and CIRCLE_RGN
    IPoint2 rect[2];     // RECT_RGN, any two opposite corners
};

// p is one point for POINT_RGN and CIRCLE_RGN, two corners for RECT_RGN.
void MakeHitRegion(HitRegion& hr, int type, int crossing, int epsilon, const IPoint2* p);

class GraphicsWindow {
public:
    enum class Kind { Polyline, Segment, Marker, Text };
    struct DrawCall {
        Kind kind;
        Matrix3 transform;
        Point3 color;
        DWORD limits;
        std::vector<Point3> points;  // object space, as given
        bool closed = false;
        std::vector<int> edgeVis;    // polylines: per edge, when given
        MarkerType marker = POINT_MRKR;
        std::u16string text;
    };

    GraphicsWindow();
    GraphicsWindow(const GraphicsWindow&) = delete;
    GraphicsWindow& operator=(const GraphicsWindow&) = delete;

    void setViewMatrix(const Matrix3& worldToScreen) { m_view = worldToScreen; }
    const Matrix3& getViewMatrix() const { return m_view; }

    void setTransform(const Matrix3& tm) { m_tm = tm; }
    const Matrix3& getTransform() const { return m_tm; }
    void setRndLimits(DWORD limits) { m_limits = limits; }
    DWORD getRndLimits() const { return m_limits; }

    // The region is copied; null clears it.
    void setHitRegion(const HitRegion* rgn);
    void clearHitCode() { m_hit = false; m_hitDistance = 0xFFFFFFFFu; }
    bool checkHitCode() const { return m_hit; }
    int getHitCode() const { return m_hit ? 1 : 0; }
    // Pixel distance of the closest hit (point regions), else 0xFFFFFFFF.
    DWORD getHitDistance() const { return m_hitDistance; }

    void setColor(ColorType t, float r, float g, float b);
    void setColor(ColorType t, const Point3& c) { setColor(t, c.x, c.y, c.z); }
    Point3 getColor(ColorType t) const { return m_colors[t]; }

    // es, when given, holds one visibility per edge (ct - 1, or ct when
    // closed); hidden edges neither draw nor hit.
    void polyline(int ct, const Point3* xyz, const Point3* rgb, bool closed, const int* es);
    void startSegments() { m_inSegments = true; }
    void segment(const Point3* xyz, int vis);
    void endSegments() { m_inSegments = false; }
    void marker(const Point3* xyz, MarkerType type);
    void text(const Point3* xyz, const char16_t* s);

    const std::vector<DrawCall>& calls() const { return m_calls; }
    void clearCalls() { m_calls.clear(); }

private:
    void Record(DrawCall call);
    Point3 ToScreen(const Point3& p) const;
    void HitTestCall(const DrawCall& call);

    Matrix3 m_view;
    Matrix3 m_tm;
    DWORD m_limits = GW_WIREFRAME | GW_Z_BUFFER;
    bool m_hasRegion = false;
    HitRegion m_region;
    bool m_hit = false;
    DWORD m_hitDistance = 0xFFFFFFFFu;
    Point3 m_colors[4];
    bool m_inSegments = false;
    std::vector<DrawCall> m_calls;
};
