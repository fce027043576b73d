/*
 * Edits, measures, draws and converts shapes built from lines of points. Area, inside and crossing
 * tests look at x and y alone and widen to double, while lengths and interpolation use all three
 * coordinates. Bounding boxes are cached at two levels, in each line and in the shape, and the
 * shape's box is merged from those of its lines, so an edit has to mark both as stale. The shape's
 * editing methods leave the selection sets alone; call UpdateSels once the counts are final.
 */
#include "host/PolyShape.h"

#include "host/BezierShape.h"
#include "host/GraphicsWindow.h"
#include "host/MeshCapper.h"
#include "host/Spline3D.h"

#include <algorithm>
#include <cmath>

namespace {

// Twice the signed area of triangle o, a, b in XY: positive when b lies left of the direction o to
// a, zero when the three are in line. For o (0, 0), a (1, 0), b (0, 1) it is 1. Widening before
// the subtraction keeps float rounding out of the sign.
double Cross2(const Point3& o, const Point3& a, const Point3& b)
{
    return (static_cast<double>(a.x) - o.x) * (static_cast<double>(b.y) - o.y) -
           (static_cast<double>(a.y) - o.y) * (static_cast<double>(b.x) - o.x);
}

// This is just a bounding box test, so it means "on the segment" only after Cross2 has shown that
// p is in line with a and b.
bool OnSegment(const Point3& p, const Point3& a, const Point3& b)
{
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
           p.y <= std::max(a.y, b.y);
}

// Whether segments ab and cd meet in the XY plane, touching included.
bool SegmentsMeet(const Point3& a, const Point3& b, const Point3& c, const Point3& d)
{
    const double d1 = Cross2(c, d, a), d2 = Cross2(c, d, b);
    const double d3 = Cross2(a, b, c), d4 = Cross2(a, b, d);
    // A true crossing: the ends of each segment lie strictly on opposite sides of the other.
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0)))
        return true;
    // What remains is touching or overlapping, where at least one end lies exactly on the other
    // segment.
    return (d1 == 0 && OnSegment(a, c, d)) || (d2 == 0 && OnSegment(b, c, d)) || (d3 == 0 && OnSegment(c, a, b)) ||
           (d4 == 0 && OnSegment(d, a, b));
}

}  // namespace

int PolyLine::Segments() const
{
    const int n = numPts();
    if (n < 2)
        return 0;
    // The closing segment counts, so a closed line of two points has two segments, there and back.
    return IsClosed() ? n : n - 1;
}

void PolyLine::SetNumPts(int n, bool keep)
{
    n = std::max(n, 0);
    if (!keep)
        pts.assign(static_cast<std::size_t>(n), PolyPt());
    else
        pts.resize(static_cast<std::size_t>(n));
    m_boxValid = false;
}

bool PolyLine::Insert(int where, const PolyPt& p)
{
    if (where < 0 || where > numPts())
        return false;
    // where equal to numPts() passes the check and appends.
    pts.insert(pts.begin() + where, p);
    m_boxValid = false;
    return true;
}

bool PolyLine::Delete(int where)
{
    if (where < 0 || where >= numPts())
        return false;
    pts.erase(pts.begin() + where);
    m_boxValid = false;
    return true;
}

void PolyLine::Reverse(bool keepZero)
{
    const int n = numPts();
    if (n < 2)
        return;
    const bool rotate = IsClosed() && keepZero;
    // New point j is old point from(j); the segment it starts now is the old
    // segment seg(j), whose material id it takes.
    auto from = [&](int j) { return rotate ? (n - j) % n : n - 1 - j; };
    // An id sits on the point where its segment starts, and turning makes the other end the start,
    // so ids shift by one against the points. With n = 4 and rotate, the points come from 0, 3, 2,
    // 1 and the ids from 3, 2, 1, 0. Without rotate, the points come from 3, 2, 1, 0 and the ids
    // from 2, 1, 0, 3; on an open line that last id belongs to no segment and stays on the last
    // point.
    auto seg = [&](int j) { return rotate ? (n - 1 - j) % n : (2 * n - 2 - j) % n; };
    std::vector<PolyPt> turned(static_cast<std::size_t>(n));
    for (int j = 0; j < n; ++j) {
        PolyPt p = pts[static_cast<std::size_t>(from(j))];
        p.SetMatID(pts[static_cast<std::size_t>(seg(j))].GetMatID());
        turned[static_cast<std::size_t>(j)] = p;
    }
    pts = std::move(turned);
    m_boxValid = false;
}

void PolyLine::Transform(const Matrix3& tm)
{
    for (PolyPt& p : pts)
        p.p = p.p * tm;
    m_boxValid = false;
}

void PolyLine::BuildBoundingBox()
{
    m_box.Init();
    for (const PolyPt& p : pts)
        m_box += p.p;
    m_boxValid = true;
}

Box3 PolyLine::GetBoundingBox(const Matrix3* tm)
{
    // With a matrix the box is built from the transformed points and the cache is neither read nor
    // written, because it holds the untransformed box.
    if (tm) {
        Box3 b;
        for (const PolyPt& p : pts)
            b += p.p * *tm;
        return b;
    }
    if (!m_boxValid)
        BuildBoundingBox();
    return m_box;
}

bool PolyLine::SelfIntersects() const
{
    const int n = numPts();
    const int segs = Segments();
    for (int i = 0; i < segs; ++i)
        for (int j = i + 1; j < segs; ++j) {
            // In a closed line the first and last segments are neighbours too, sharing point 0.
            const bool adjacent = j == i + 1 || (IsClosed() && i == 0 && j == segs - 1);
            const Point3& a = pts[static_cast<std::size_t>(i)].p;
            const Point3& b = pts[static_cast<std::size_t>((i + 1) % n)].p;
            const Point3& c = pts[static_cast<std::size_t>(j)].p;
            const Point3& d = pts[static_cast<std::size_t>((j + 1) % n)].p;
            if (adjacent) {
                // Neighbours share a point; they intersect only by folding
                // back over each other.
                const Point3& shared = (j == i + 1) ? b : a;
                const Point3& p = (j == i + 1) ? a : b;
                const Point3& q = (j == i + 1) ? d : c;
                // In line and with a positive dot product, both segments leave the shared point in
                // the same direction. For (0,0), (4,0), (2,0) the shared point is (4,0) and the
                // product is (-4) * (-2) = 8, a fold. Going straight on gives a negative product.
                if (Cross2(shared, p, q) == 0 && (static_cast<double>(p.x) - shared.x) * (q.x - shared.x) +
                                                         (static_cast<double>(p.y) - shared.y) * (q.y - shared.y) > 0)
                    return true;
                continue;
            }
            if (SegmentsMeet(a, b, c, d))
                return true;
        }
    return false;
}

// Sums the cross products of successive points and halves them. The wrap to point 0 is taken
// whether or not the line is flagged closed. The square (0,0), (2,0), (2,2), (0,2) adds 0 + 4 + 4
// + 0 and gives 4.
double PolyLine::SignedArea() const
{
    double area = 0.0;
    const int n = numPts();
    for (int i = 0; i < n; ++i) {
        const Point3& a = pts[static_cast<std::size_t>(i)].p;
        const Point3& b = pts[static_cast<std::size_t>((i + 1) % n)].p;
        area += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return area / 2.0;
}

bool PolyLine::SurroundsPoint(const Point3& p) const
{
    bool inside = false;
    const int n = numPts();
    // j trails i by one and starts at the last point, so the closing edge is tested as well.
    for (int i = 0, j = n - 1; i < n; j = i++) {
        const Point3& a = pts[static_cast<std::size_t>(i)].p;
        const Point3& b = pts[static_cast<std::size_t>(j)].p;
        // Counts edges crossed by a ray from p towards +x. Comparing with > on both ends counts a
        // vertex at the height of the ray consistently, and skips level edges, so the division
        // never has a zero divisor.
        if ((a.y > p.y) != (b.y > p.y) &&
            p.x < (static_cast<double>(b.x) - a.x) * (p.y - a.y) / (static_cast<double>(b.y) - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

float PolyLine::CurveLength() const
{
    double len = 0.0;
    const int n = numPts();
    for (int i = 0; i < Segments(); ++i)
        len += (pts[static_cast<std::size_t>((i + 1) % n)].p - pts[static_cast<std::size_t>(i)].p).Length();
    return static_cast<float>(len);
}

Point3 PolyLine::InterpCurve3D(float u) const
{
    const int n = numPts();
    if (n == 0)
        return Point3();
    if (Segments() == 0)
        return pts[0].p;
    // Walks the line by length: for points at x = 0, 3, 10 and u = 0.5 the target is 5, the first
    // segment uses up 3, and 2 of the remaining 7 gives x = 5.
    float target = std::clamp(u, 0.0f, 1.0f) * CurveLength();
    for (int i = 0; i < Segments(); ++i) {
        const Point3& a = pts[static_cast<std::size_t>(i)].p;
        const Point3& b = pts[static_cast<std::size_t>((i + 1) % n)].p;
        const float l = (b - a).Length();
        // The last segment takes whatever is left, since rounding in the subtractions can leave
        // target slightly above its length; min then stops at the end point.
        if (target <= l || i == Segments() - 1)
            return l > 0.0f ? a + (b - a) * std::min(target / l, 1.0f) : a;
        target -= l;
    }
    return pts.back().p;
}

Point3 PolyLine::TangentCurve3D(float u) const
{
    const int n = numPts();
    if (Segments() == 0)
        return Point3();
    float target = std::clamp(u, 0.0f, 1.0f) * CurveLength();
    for (int i = 0; i < Segments(); ++i) {
        const Point3 d = pts[static_cast<std::size_t>((i + 1) % n)].p - pts[static_cast<std::size_t>(i)].p;
        const float l = d.Length();
        // Exactly on a joint, the direction of the segment before it wins. A segment of no length
        // gives the zero vector.
        if (target <= l || i == Segments() - 1)
            return d.Normalize();
        target -= l;
    }
    return Point3();
}

void PolyLine::MakeSpline3D(Spline3D& spline) const
{
    spline.NewSpline();
    for (const PolyPt& p : pts) {
        const bool smooth = p.IsSmooth();
        spline.AddKnot(SplineKnot(smooth ? KTYPE_AUTO : KTYPE_CORNER, smooth ? LTYPE_CURVE : LTYPE_LINE, p.p, p.p,
                                  p.p, p.GetMatID()));
    }
    spline.SetClosed(IsClosed() ? 1 : 0);
}

// The reference points into the vector, so adding another line may leave it dangling.
PolyLine& PolyShape::NewLine()
{
    lines.emplace_back();
    m_boxValid = false;
    return lines.back();
}

void PolyShape::Append(const PolyLine& line)
{
    lines.push_back(line);
    m_boxValid = false;
}

bool PolyShape::Insert(int where, const PolyLine& line)
{
    if (where < 0 || where > numLines())
        return false;
    lines.insert(lines.begin() + where, line);
    m_boxValid = false;
    return true;
}

bool PolyShape::Delete(int where)
{
    if (where < 0 || where >= numLines())
        return false;
    lines.erase(lines.begin() + where);
    m_boxValid = false;
    return true;
}

void PolyShape::SetNumLines(int n, bool keep)
{
    n = std::max(n, 0);
    if (!keep)
        lines.assign(static_cast<std::size_t>(n), PolyLine());
    else
        lines.resize(static_cast<std::size_t>(n));
    m_boxValid = false;
}

void PolyShape::Render(GraphicsWindow* gw) const
{
    if (!gw)
        return;
    for (const PolyLine& l : lines) {
        // The points are copied out because polyline takes a bare array of points, while PolyPt
        // has flags between them.
        std::vector<Point3> pts;
        pts.reserve(l.pts.size());
        for (const PolyPt& p : l.pts)
            pts.push_back(p.p);
        gw->polyline(static_cast<int>(pts.size()), pts.data(), nullptr, l.IsClosed(), nullptr);
    }
}

bool PolyShape::Select(GraphicsWindow* gw, const HitRegion* hr, bool abortOnHit) const
{
    if (!gw || !hr)
        return false;
    const DWORD saved = gw->getRndLimits();
    // Picking replaces lit drawing just for this call. The loop below leaves by break, not return,
    // so that the saved limits are put back.
    gw->setRndLimits((saved | GW_PICK) & ~GW_ILLUM);
    gw->setHitRegion(hr);
    gw->clearHitCode();
    for (const PolyLine& l : lines) {
        std::vector<Point3> pts;
        for (const PolyPt& p : l.pts)
            pts.push_back(p.p);
        gw->polyline(static_cast<int>(pts.size()), pts.data(), nullptr, l.IsClosed(), nullptr);
        if (abortOnHit && gw->checkHitCode())
            break;
    }
    const bool hit = gw->checkHitCode();
    gw->setRndLimits(saved);
    return hit;
}

void PolyShape::Transform(const Matrix3& tm)
{
    for (PolyLine& l : lines)
        l.Transform(tm);
    m_boxValid = false;
}

// Needed after writing to a line directly: the line's own methods clear its flag but cannot reach
// the shape's.
void PolyShape::InvalidateGeomCache(bool)
{
    for (PolyLine& l : lines)
        l.InvalidateGeomCache();
    m_boxValid = false;
}

void PolyShape::BuildBoundingBox()
{
    m_box.Init();
    for (PolyLine& l : lines)
        m_box += l.GetBoundingBox();
    m_boxValid = true;
}

Box3 PolyShape::GetBoundingBox(const Matrix3* tm)
{
    if (tm) {
        Box3 b;
        for (PolyLine& l : lines)
            b += l.GetBoundingBox(tm);
        return b;
    }
    if (!m_boxValid)
        BuildBoundingBox();
    return m_box;
}

void PolyShape::UpdateSels()
{
    polySel.SetSize(numLines(), true);
    vertSel.resize(lines.size());
    segSel.resize(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        vertSel[i].SetSize(lines[i].numPts(), true);
        segSel[i].SetSize(lines[i].Segments(), true);
    }
}

bool PolyShape::Join(int a, bool aEnd, int b, bool bEnd)
{
    if (a < 0 || a >= numLines() || b < 0 || b >= numLines())
        return false;
    PolyLine& la = lines[static_cast<std::size_t>(a)];
    PolyLine& lb = lines[static_cast<std::size_t>(b)];
    if (la.IsClosed() || lb.IsClosed() || la.numPts() == 0 || lb.numPts() == 0)
        return false;
    if (a == b) {
        // Three points are the least, because one is dropped and two must remain.
        if (aEnd == bEnd || la.numPts() < 3)
            return false;
        la.pts.pop_back();  // the last point meets the first
        la.Close();
        la.InvalidateGeomCache();
        m_boxValid = false;
        return true;
    }
    // Turn the lines so that the meeting point is last in a and first in b.
    if (!aEnd)
        la.Reverse();
    if (bEnd)
        lb.Reverse();
    // Starting at b's second point drops the duplicate: 3 and 4 points join into 6.
    la.pts.insert(la.pts.end(), lb.pts.begin() + 1, lb.pts.end());
    lb.Init();
    la.InvalidateGeomCache();
    m_boxValid = false;
    return true;
}

void PolyShape::OrganizeCurves(TimeValue, ShapeHierarchy* hier)
{
    if (!hier)
        return;
    const int n = numLines();
    hier->New(n);
    std::vector<double> area(static_cast<std::size_t>(n));
    // Sizes are compared without sign, so the direction of a line does not affect nesting.
    for (int i = 0; i < n; ++i)
        area[static_cast<std::size_t>(i)] = std::fabs(lines[static_cast<std::size_t>(i)].SignedArea());
    auto usable = [&](int i) {
        return lines[static_cast<std::size_t>(i)].IsClosed() && lines[static_cast<std::size_t>(i)].numPts() >= 3;
    };
    for (int i = 0; i < n; ++i) {
        if (!usable(i))
            continue;
        int parent = -1;
        for (int j = 0; j < n; ++j) {
            // A parent must be strictly larger, so lines of equal area, such as duplicates, never
            // become each other's parent and no cycle can arise.
            if (j == i || !usable(j) || area[static_cast<std::size_t>(j)] <= area[static_cast<std::size_t>(i)])
                continue;
            // Testing one point is enough as long as the lines do not cross.
            if (!lines[static_cast<std::size_t>(j)].SurroundsPoint(lines[static_cast<std::size_t>(i)][0].p))
                continue;
            // The smallest surrounding line is the direct parent: with nested squares of area 100,
            // 36 and 4, the innermost gets 36.
            if (parent < 0 || area[static_cast<std::size_t>(j)] < area[static_cast<std::size_t>(parent)])
                parent = j;
        }
        hier->hierarchy.parents[static_cast<std::size_t>(i)] = parent;
    }
    // Depth follows the parents, so this pass waits until they are all set.
    for (int i = 0; i < n; ++i) {
        if (!usable(i))
            continue;
        const bool hole = hier->hierarchy.Depth(i) % 2 == 1;
        const bool ccw = lines[static_cast<std::size_t>(i)].SignedArea() > 0.0;
        // Marks outer lines that run clockwise and holes that run counter-clockwise; the lines
        // themselves are not turned here.
        if (hole == ccw)
            hier->reverse.Set(i);
    }
}

int PolyShape::MakeCap(TimeValue, MeshCapInfo& capInfo, int capType)
{
    capInfo.Init(*this, capType);
    return capInfo.IsValid() ? 1 : 0;
}

void PolyShape::MakeBezier(BezierShape& shape) const
{
    for (const PolyLine& l : lines) {
        // Handed over to shape by AddSpline and not deleted here.
        auto* s = new Spline3D();
        l.MakeSpline3D(*s);
        shape.AddSpline(s);
    }
    shape.UpdateSels();
    shape.InvalidateGeomCache();
}
