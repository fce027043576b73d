/*
 * Records drawing calls instead of rasterising them, and tests them against a pick region on the
 * way. Each drawing method builds a DrawCall and passes it to Record, which stamps it with the
 * current transform, colour and limits. With GW_PICK set and a region present, Record also runs
 * HitTestCall, which adds to m_hit and m_hitDistance. Transform, limits and region must therefore
 * be set before drawing.
 */
#include "host/GraphicsWindow.h"

#include <algorithm>
#include <cmath>

namespace {

// Projects the point on the line and clamps t to the segment, ignoring z. For a segment
// (0,0)-(10,0) and the point (13,4), t is 1.3, clamped to 1, and the distance is 5. A zero-length
// segment gives t = 0, avoiding a division by zero.
double DistToSegment(double px, double py, const Point3& a, const Point3& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((px - a.x) * dx + (py - a.y) * dy) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    const double cx = a.x + t * dx - px, cy = a.y + t * dy - py;
    return std::sqrt(cx * cx + cy * cy);
}

// Borders count as inside: with epsilon 5, an offset of (3,4) gives 25 <= 25. Types other than
// CIRCLE_RGN are read as rectangles.
bool Inside(const HitRegion& r, const Point3& p)
{
    if (r.type == CIRCLE_RGN) {
        const double dx = p.x - r.pt.x, dy = p.y - r.pt.y;
        return dx * dx + dy * dy <= static_cast<double>(r.epsilon) * r.epsilon;
    }
    // The two corners may come in any order, as when a box is dragged up and to the left.
    const int x0 = std::min(r.rect[0].x, r.rect[1].x), x1 = std::max(r.rect[0].x, r.rect[1].x);
    const int y0 = std::min(r.rect[0].y, r.rect[1].y), y1 = std::max(r.rect[0].y, r.rect[1].y);
    return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1;
}

bool SegmentTouchesRegion(const HitRegion& r, const Point3& a, const Point3& b)
{
    if (Inside(r, a) || Inside(r, b))
        return true;
    if (r.type == CIRCLE_RGN)
        return DistToSegment(r.pt.x, r.pt.y, a, b) <= r.epsilon;
    // A segment that crosses the rectangle with both ends outside meets one
    // of its sides; sample against the four sides.
    const double x0 = std::min(r.rect[0].x, r.rect[1].x), x1 = std::max(r.rect[0].x, r.rect[1].x);
    const double y0 = std::min(r.rect[0].y, r.rect[1].y), y1 = std::max(r.rect[0].y, r.rect[1].y);
    auto cross = [](double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy) {
        // Gives the side of line p-q on which r lies, as -1, 0 or 1. End points on opposite sides
        // multiply to -1, and a crossing needs that for both segments.
        auto orient = [](double px, double py, double qx, double qy, double rx, double ry) {
            const double v = (qx - px) * (ry - py) - (qy - py) * (rx - px);
            return (v > 0) - (v < 0);
        };
        return orient(ax, ay, bx, by, cx, cy) * orient(ax, ay, bx, by, dx, dy) <= 0 &&
               orient(cx, cy, dx, dy, ax, ay) * orient(cx, cy, dx, dy, bx, by) <= 0;
    };
    const double c[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    for (int k = 0; k < 4; ++k)
        if (cross(a.x, a.y, b.x, b.y, c[k][0], c[k][1], c[(k + 1) % 4][0], c[(k + 1) % 4][1]))
            return true;
    return false;
}

}  // namespace

// p must hold two points for RECT_RGN and one for other types; with null the coordinates stay at
// their defaults.
void MakeHitRegion(HitRegion& hr, int type, int crossing, int epsilon, const IPoint2* p)
{
    hr = HitRegion();
    hr.type = type;
    hr.crossing = crossing;
    hr.epsilon = epsilon;
    if (!p)
        return;
    if (type == RECT_RGN) {
        hr.rect[0] = p[0];
        hr.rect[1] = p[1];
    } else {
        hr.pt = p[0];
    }
}

GraphicsWindow::GraphicsWindow() : m_view(true), m_tm(true) {}

// The region is copied, so the caller's need not outlive the call. Null turns hit testing off.
void GraphicsWindow::setHitRegion(const HitRegion* rgn)
{
    m_hasRegion = rgn != nullptr;
    if (rgn)
        m_region = *rgn;
}

void GraphicsWindow::setColor(ColorType t, float r, float g, float b)
{
    if (t >= LINE_COLOR && t <= CLEAR_COLOR)
        m_colors[t] = Point3(r, g, b);
}

// Points are row vectors: m_tm applies first, then m_view.
Point3 GraphicsWindow::ToScreen(const Point3& p) const
{
    return (p * m_tm) * m_view;
}

void GraphicsWindow::Record(DrawCall call)
{
    // Taken at the time of the call, so later state changes do not alter recorded calls.
    call.transform = m_tm;
    call.color = m_colors[call.kind == Kind::Text ? TEXT_COLOR : LINE_COLOR];
    call.limits = m_limits;
    if ((m_limits & GW_PICK) && m_hasRegion)
        HitTestCall(call);
    m_calls.push_back(std::move(call));
}

void GraphicsWindow::HitTestCall(const DrawCall& call)
{
    std::vector<Point3> s;
    s.reserve(call.points.size());
    for (const Point3& p : call.points)
        s.push_back(ToScreen(p));
    const std::size_t n = s.size();
    if (n == 0)
        return;
    // Edges that take part: polylines by their visibility, segments as drawn.
    std::vector<std::pair<std::size_t, std::size_t>> edges;
    if (call.kind == Kind::Polyline || call.kind == Kind::Segment) {
        const std::size_t count = call.closed ? n : n - 1;
        // A closed triangle gives edges 0-1, 1-2 and 2-0; the modulo closes the loop. The n > 1
        // test stops a closed single point from forming an edge with itself.
        for (std::size_t e = 0; e < count && n > 1; ++e)
            if (call.edgeVis.empty() || (e < call.edgeVis.size() && call.edgeVis[e]))
                edges.emplace_back(e, (e + 1) % n);
    }
    const HitRegion& r = m_region;
    if (r.type == POINT_RGN) {
        double best = -1.0;
        // Markers, texts and one-point lines hit by their points.
        if (edges.empty() && (n == 1 || (call.kind != Kind::Polyline && call.kind != Kind::Segment)))
            for (const Point3& p : s) {
                const double d = std::hypot(p.x - r.pt.x, p.y - r.pt.y);
                if (best < 0 || d < best)
                    best = d;
            }
        for (const auto& [a, b] : edges) {
            const double d = DistToSegment(r.pt.x, r.pt.y, s[a], s[b]);
            if (best < 0 || d < best)
                best = d;
        }
        // A best of -1 means nothing was measured. The distance is truncated, so 2.7 within
        // epsilon 3 is stored as 2, and the minimum keeps the nearest hit across calls.
        if (best >= 0 && best <= r.epsilon) {
            m_hit = true;
            m_hitDistance = std::min(m_hitDistance, static_cast<DWORD>(best));
        }
        return;
    }
    if (r.crossing) {
        bool any = false;
        for (const auto& [a, b] : edges)
            any = any || SegmentTouchesRegion(r, s[a], s[b]);
        if (edges.empty())
            for (const Point3& p : s)
                any = any || Inside(r, p);
        m_hit = m_hit || any;
        return;
    }
    // Without crossing, every point must lie inside, whether or not its edges are visible.
    // Rectangles and circles are convex, so the edges between such points are inside too.
    bool all = true;
    for (const Point3& p : s)
        all = all && Inside(r, p);
    m_hit = m_hit || all;
}

void GraphicsWindow::polyline(int ct, const Point3* xyz, const Point3*, bool closed, const int* es)
{
    if (ct <= 0 || !xyz)
        return;
    DrawCall call{Kind::Polyline, Matrix3(true), Point3(), 0, {xyz, xyz + ct}, closed, {}, POINT_MRKR, {}};
    if (es) {
        // es must hold one entry per edge: ct when closed, ct - 1 when open. The flags are copied,
        // as are the points.
        const int edges = closed ? ct : ct - 1;
        call.edgeVis.assign(es, es + std::max(edges, 0));
    }
    Record(std::move(call));
}

void GraphicsWindow::segment(const Point3* xyz, int vis)
{
    if (!xyz)
        return;
    // The segment carries its visibility as a one-entry edge list, so HitTestCall treats it like a
    // polyline edge.
    DrawCall call{Kind::Segment, Matrix3(true), Point3(), 0, {xyz[0], xyz[1]}, false, {vis ? 1 : 0}, POINT_MRKR, {}};
    Record(std::move(call));
}

void GraphicsWindow::marker(const Point3* xyz, MarkerType type)
{
    if (!xyz)
        return;
    Record(DrawCall{Kind::Marker, Matrix3(true), Point3(), 0, {*xyz}, false, {}, type, {}});
}

void GraphicsWindow::text(const Point3* xyz, const char16_t* s)
{
    if (!xyz)
        return;
    // Null text is recorded as an empty string, and picking uses only the anchor point, not the
    // extent of the letters.
    Record(DrawCall{Kind::Text, Matrix3(true), Point3(), 0, {*xyz}, false, {}, POINT_MRKR, s ? s : u""});
}
