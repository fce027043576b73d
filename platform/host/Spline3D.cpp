/*
 * Stores a cubic Bezier spline as a list of knots and answers points, tangents, lengths, boxes and
 * polylines from it. Edits that can affect handles finish by refreshing the computed ones in the
 * knots, so the const queries use handles as stored and need no update step. Segment queries go
 * through Controls, which turns a segment index into four control points and a flag for straight
 * segments. Queries over the whole curve first use Locate to turn u into a segment and a local t,
 * then call the segment query.
 */
#include "host/Spline3D.h"

#include "host/PolyShape.h"

#include <algorithm>
#include <cmath>

namespace {

Point3 Bez(const Point3 c[4], float t)
{
    const float s = 1.0f - t;
    return c[0] * (s * s * s) + c[1] * (3 * s * s * t) + c[2] * (3 * s * t * t) + c[3] * (t * t * t);
}

// Derivative of Bez by t, not normalised: its length is the speed that SegmentLength integrates.
// It is zero at t = 0 when c[1] lies on c[0], as it does when a curve leaves a corner knot.
Point3 BezTangent(const Point3 c[4], float t)
{
    const float s = 1.0f - t;
    return (c[1] - c[0]) * (3 * s * s) + (c[2] - c[1]) * (6 * s * t) + (c[3] - c[2]) * (3 * t * t);
}

}  // namespace

Spline3D::Spline3D(int itype, int dtype, int ptype) : m_itype(itype), m_dtype(dtype), m_ptype(ptype) {}

int Spline3D::Segments() const
{
    const int n = KnotCount();
    if (n < 2)
        return 0;
    // Closing adds the segment from the last knot back to knot 0, so two closed knots have two
    // segments, 0 to 1 and 1 to 0.
    return m_closed ? n : n - 1;
}

int Spline3D::AddKnot(const SplineKnot& k, int where)
{
    if (where < 0 || where == KnotCount()) {
        m_knots.push_back(k);
        // Refresh only once the knot is in the list, because the handles of automatic neighbours
        // depend on its position.
        RefreshAround(KnotCount() - 1);
        return KnotCount() - 1;
    }
    if (where > KnotCount())
        return -1;
    m_knots.insert(m_knots.begin() + where, k);
    RefreshAround(where);
    return where;
}

bool Spline3D::DeleteKnot(int i)
{
    if (i < 0 || i >= KnotCount())
        return false;
    m_knots.erase(m_knots.begin() + i);
    // After the erase, i names the knot that followed the deleted one. Deleting index 3 of 4
    // leaves no such knot, so min falls back to index 2, the new last knot.
    if (KnotCount() > 0)
        RefreshAround(std::min(i, KnotCount() - 1));
    return true;
}

SplineKnot Spline3D::GetKnot(int i) const
{
    if (i < 0 || i >= KnotCount())
        return SplineKnot();
    return m_knots[static_cast<std::size_t>(i)];
}

void Spline3D::SetKnot(int i, const SplineKnot& k)
{
    if (i < 0 || i >= KnotCount())
        return;
    m_knots[static_cast<std::size_t>(i)] = k;
    RefreshAround(i);
}

void Spline3D::SetKnotType(int i, int t)
{
    if (i >= 0 && i < KnotCount()) {
        m_knots[static_cast<std::size_t>(i)].SetKtype(t);
        RefreshAround(i);
    }
}

void Spline3D::SetLineType(int i, int t)
{
    if (i >= 0 && i < KnotCount()) {
        m_knots[static_cast<std::size_t>(i)].SetLtype(t);
        RefreshAround(i);
    }
}

void Spline3D::SetKnotPoint(int i, const Point3& p)
{
    if (i >= 0 && i < KnotCount()) {
        m_knots[static_cast<std::size_t>(i)].SetKnot(p);
        RefreshAround(i);
    }
}

// The refresh that follows overwrites the new handle on KTYPE_AUTO and KTYPE_CORNER knots. To
// place a handle by hand, set a Bezier knot type first; the same holds for SetOutVec.
void Spline3D::SetInVec(int i, const Point3& p)
{
    if (i >= 0 && i < KnotCount()) {
        m_knots[static_cast<std::size_t>(i)].SetInVec(p);
        RefreshAround(i);
    }
}

void Spline3D::SetOutVec(int i, const Point3& p)
{
    if (i >= 0 && i < KnotCount()) {
        m_knots[static_cast<std::size_t>(i)].SetOutVec(p);
        RefreshAround(i);
    }
}

// The bound is the knot count, not Segments(): the last knot of an open spline starts no segment
// but still holds an id, which MakePolyLine puts on the final point. Handles don't depend on ids,
// so no refresh is needed.
void Spline3D::SetMatID(int seg, WORD id)
{
    if (seg >= 0 && seg < KnotCount())
        m_knots[static_cast<std::size_t>(seg)].SetMatID(id);
}

// Needs i in range. It reads the positions of the neighbours but never their handles, so knots can
// be refreshed in any order and repeating a refresh changes nothing.
void Spline3D::RefreshKnot(int i)
{
    const int n = KnotCount();
    SplineKnot& k = m_knots[static_cast<std::size_t>(i)];
    const Point3 p = k.Knot();
    if (k.Ktype() == KTYPE_CORNER) {
        k.SetInVec(p);
        k.SetOutVec(p);
        return;
    }
    if (k.Ktype() != KTYPE_AUTO)
        return;
    // A closed spline wraps round, so its end knots have both neighbours. A lone knot has none
    // even when closed, and both its handles land on the point.
    const bool hasPrev = (i > 0 || m_closed) && n > 1;
    const bool hasNext = (i < n - 1 || m_closed) && n > 1;
    const Point3 prev = hasPrev ? m_knots[static_cast<std::size_t>((i + n - 1) % n)].Knot() : p;
    const Point3 next = hasNext ? m_knots[static_cast<std::size_t>((i + 1) % n)].Knot() : p;
    if (!hasPrev || !hasNext) {
        // An open end aims at its only neighbour.
        k.SetInVec(hasPrev ? p + (prev - p) / 3.0f : p);
        k.SetOutVec(hasNext ? p + (next - p) / 3.0f : p);
        return;
    }
    // Both handles lie on a line parallel to the one joining the neighbours, which keeps the curve
    // smooth through p. With prev, p and next at x = 0, 3 and 9, dir is +x, the in handle sits at
    // 3 - 3/3 = 2 and the out handle at 3 + 6/3 = 5.
    const Point3 dir = (next - prev).Normalize();
    k.SetInVec(p - dir * ((p - prev).Length() / 3.0f));
    k.SetOutVec(p + dir * ((next - p).Length() / 3.0f));
}

void Spline3D::RefreshAround(int i)
{
    // The modulo below needs n above zero; SetClosed can get here on a spline without knots.
    const int n = KnotCount();
    if (n == 0)
        return;
    // The ends are included because opening or closing the spline changes which neighbours they
    // have. Adding n before the second modulo handles j = -1, as C++ keeps the sign: with n = 4,
    // -1 becomes 3. In short splines some indices repeat, which is harmless.
    for (int j : {i - 1, i, i + 1, 0, n - 1})
        RefreshKnot(((j % n) + n) % n);
}

void Spline3D::ComputeBezPoints()
{
    for (int i = 0; i < KnotCount(); ++i)
        RefreshKnot(i);
}

// Needs a valid segment index; the callers check it first. The modulo for b makes the closing
// segment end at knot 0.
void Spline3D::Controls(int seg, Point3 c[4], bool& straight) const
{
    const int n = KnotCount();
    const SplineKnot& a = m_knots[static_cast<std::size_t>(seg)];
    const SplineKnot& b = m_knots[static_cast<std::size_t>((seg + 1) % n)];
    straight = a.Ltype() == LTYPE_LINE;
    c[0] = a.Knot();
    c[3] = b.Knot();
    // A line segment ignores the stored handles. Inner points at one and two thirds keep the cubic
    // form on the chord at constant speed.
    if (straight) {
        c[1] = c[0] + (c[3] - c[0]) / 3.0f;
        c[2] = c[0] + (c[3] - c[0]) * (2.0f / 3.0f);
    } else {
        c[1] = a.OutVec();
        c[2] = b.InVec();
    }
}

Point3 Spline3D::InterpBezier3D(int seg, float t) const
{
    // A lone knot has no segments, yet it answers its own point for any seg and t, so this test
    // must come before the range check.
    if (KnotCount() == 1)
        return m_knots[0].Knot();
    if (seg < 0 || seg >= Segments())
        return Point3();
    Point3 c[4];
    bool straight;
    Controls(seg, c, straight);
    t = std::clamp(t, 0.0f, 1.0f);
    return straight ? c[0] + (c[3] - c[0]) * t : Bez(c, t);
}

Point3 Spline3D::TangentBezier3D(int seg, float t) const
{
    if (seg < 0 || seg >= Segments())
        return Point3();
    Point3 c[4];
    bool straight;
    Controls(seg, c, straight);
    if (straight)
        return (c[3] - c[0]).Normalize();
    // The derivative may be zero here, hence the second try. It steps inwards from either end, t =
    // 0 to 0.001 and t = 1 to 0.999, so it stays on the segment.
    Point3 d = BezTangent(c, std::clamp(t, 0.0f, 1.0f));
    // A handle on its knot gives no direction at that end; look a little
    // further along.
    if (d.LengthSquared() == 0.0f)
        d = BezTangent(c, std::clamp(t < 0.5f ? t + 1e-3f : t - 1e-3f, 0.0f, 1.0f));
    return d.Normalize();
}

// Lines are measured exactly; curves integrate the length of the derivative with 40 samples.
// Nothing is cached, so each call repeats the work.
float Spline3D::SegmentLength(int seg) const
{
    if (seg < 0 || seg >= Segments())
        return 0.0f;
    Point3 c[4];
    bool straight;
    Controls(seg, c, straight);
    if (straight)
        return (c[3] - c[0]).Length();
    // Five-point Gauss-Legendre on eight sub-intervals.
    static const double xs[5] = {-0.9061798459, -0.5384693101, 0.0, 0.5384693101, 0.9061798459};
    static const double ws[5] = {0.2369268851, 0.4786286705, 0.5688888889, 0.4786286705, 0.2369268851};
    constexpr int parts = 8;
    double len = 0.0;
    for (int p = 0; p < parts; ++p) {
        const double a = static_cast<double>(p) / parts, b = static_cast<double>(p + 1) / parts;
        for (int k = 0; k < 5; ++k) {
            // Maps a node from -1..1 to the sub-interval a..b: for p = 0 (0 to 0.125) the middle
            // node gives t = 0.0625.
            const double t = (a + b) / 2 + (b - a) / 2 * xs[k];
            // The weights sum to 2 and are scaled by half the interval's width, so a constant
            // speed v adds v / 8 for each of the eight parts.
            len += ws[k] * (b - a) / 2 * BezTangent(c, static_cast<float>(t)).Length();
        }
    }
    return static_cast<float>(len);
}

float Spline3D::SplineLength() const
{
    double len = 0.0;
    for (int s = 0; s < Segments(); ++s)
        len += SegmentLength(s);
    return static_cast<float>(len);
}

namespace {

// Splits u into a segment and a parameter within it.
void Locate(const Spline3D& spline, float u, int ptype, int& seg, float& t)
{
    // Callers must rule out a spline without segments, since the clamp to segs - 1 would give
    // index -1.
    const int segs = spline.Segments();
    u = std::clamp(u, 0.0f, 1.0f);
    if (ptype != PARAM_NORMALIZED) {
        const float x = u * static_cast<float>(segs);
        // With 4 segments, u = 0.6 gives x = 2.4, so segment 2 at t = 0.4. At u = 1 x is 4, and
        // min holds seg at 3, which makes t = 1.
        seg = std::min(static_cast<int>(x), segs - 1);
        t = x - static_cast<float>(seg);
        return;
    }
    const float total = spline.SplineLength();
    float target = u * total;
    for (seg = 0; seg < segs; ++seg) {
        const float l = spline.SegmentLength(seg);
        // Walks the segments, taking each length off target. With lengths 2 and 6, u = 0.5 starts
        // at 4, passes the first segment and looks for 2 within the second. The last segment is
        // accepted regardless, so rounding can't run past the end.
        if (target <= l || seg == segs - 1) {
            // Invert the length within the segment by bisection.
            float lo = 0.0f, hi = 1.0f;
            // Each pass measures the curve from 0 to mid as 32 chords and halves the range. This
            // works because that length grows with mid, but it costs about a thousand point
            // evaluations for one normalised query.
            for (int k = 0; k < 30; ++k) {
                const float mid = (lo + hi) / 2;
                float part = 0.0f;
                Point3 prev = spline.InterpBezier3D(seg, 0.0f);
                constexpr int steps = 32;
                for (int s = 1; s <= steps; ++s) {
                    const Point3 q = spline.InterpBezier3D(seg, mid * static_cast<float>(s) / steps);
                    part += (q - prev).Length();
                    prev = q;
                }
                (part < target ? lo : hi) = mid;
            }
            t = (lo + hi) / 2;
            return;
        }
        target -= l;
    }
    seg = segs - 1;
    t = 1.0f;
}

}  // namespace

Point3 Spline3D::InterpCurve3D(float u, int ptype) const
{
    if (KnotCount() == 0)
        return Point3();
    if (Segments() == 0)
        return m_knots[0].Knot();
    int seg;
    float t;
    Locate(*this, u, ptype, seg, t);
    return InterpBezier3D(seg, t);
}

Point3 Spline3D::TangentCurve3D(float u, int ptype) const
{
    if (Segments() == 0)
        return Point3();
    int seg;
    float t;
    Locate(*this, u, ptype, seg, t);
    return TangentBezier3D(seg, t);
}

void Spline3D::Transform(const Matrix3* tm)
{
    if (!tm)
        return;
    for (SplineKnot& k : m_knots) {
        k.SetKnot(k.Knot() * *tm);
        k.SetInVec(k.InVec() * *tm);
        k.SetOutVec(k.OutVec() * *tm);
    }
    // Automatic handles are computed again from the moved points, since a matrix that scales
    // unevenly doesn't keep their one-third distances. This must wait until all knots have moved.
    ComputeBezPoints();
}

void Spline3D::Reverse(bool keepZero)
{
    const int n = KnotCount();
    if (n < 2)
        return;
    const bool rotate = m_closed && keepZero;
    // Maps a new index to the old knot. For n = 4 the plain order is 3, 2, 1, 0 and the rotated
    // one 0, 3, 2, 1; keepZero has no effect on an open spline.
    auto from = [&](int j) { return rotate ? (n - j) % n : n - 1 - j; };
    // Maps a new segment to the old one it retraces, as line type and id belong to the segment's
    // start knot, which reversal changes. For n = 4 the plain order gives 2, 1, 0, 3: new segment
    // 0 runs from old knot 3 to 2, which was segment 2. Rotated it gives 3, 2, 1, 0.
    auto seg = [&](int j) { return rotate ? (n - 1 - j) % n : (2 * n - 2 - j) % n; };
    std::vector<SplineKnot> turned(static_cast<std::size_t>(n));
    for (int j = 0; j < n; ++j) {
        SplineKnot k = m_knots[static_cast<std::size_t>(from(j))];
        const Point3 in = k.InVec();
        k.SetInVec(k.OutVec());
        k.SetOutVec(in);
        const SplineKnot& s = m_knots[static_cast<std::size_t>(seg(j))];
        k.SetLtype(s.Ltype());
        k.SetMatID(s.GetMatID());
        turned[static_cast<std::size_t>(j)] = k;
    }
    m_knots = std::move(turned);
    ComputeBezPoints();
}

Box3 Spline3D::GetBoundingBox(const Matrix3* tm) const
{
    // Handles count even on line segments, so the box can be larger than the visible curve.
    // Without knots the result is a default Box3.
    Box3 b;
    for (const SplineKnot& k : m_knots) {
        // The hull of the control points bounds every Bezier segment.
        for (const Point3& p : {k.Knot(), k.InVec(), k.OutVec()})
            b += tm ? p * *tm : p;
    }
    return b;
}

// Each segment adds its start knot and then its inner points; an open spline adds its last knot at
// the end. With 4 knots and 6 steps on every segment, an open spline gives 3 * 7 + 1 = 22 points
// and a closed one 28.
void Spline3D::MakePolyLine(PolyLine& line, int steps, bool optimize) const
{
    line.Init();
    const int n = KnotCount();
    if (n == 0)
        return;
    if (steps < 0)
        steps = 6;
    const int segs = Segments();
    // The max gives a lone knot one pass, which leaves the loop before Controls is called.
    for (int s = 0; s < std::max(segs, 1); ++s) {
        const SplineKnot& k = m_knots[static_cast<std::size_t>(s % n)];
        const WORD id = k.GetMatID();
        DWORD knotFlags = POLYPT_KNOT;
        if (k.Ktype() == KTYPE_AUTO || k.Ktype() == KTYPE_BEZIER)
            knotFlags |= POLYPT_SMOOTH;
        PolyPt p(k.Knot(), knotFlags, static_cast<DWORD>(s));
        p.SetMatID(id);
        line.Append(p);
        if (segs == 0)
            break;
        Point3 c[4];
        bool straight;
        Controls(s, c, straight);
        if (!straight) {
            const Point3 chord = c[3] - c[0];
            // A curve counts as flat when both handles lie on the line of the chord. The test is
            // against exact zero, so the slightest bend keeps its steps.
            const bool flat = CrossProd(c[1] - c[0], chord).LengthSquared() == 0.0f &&
                              CrossProd(c[2] - c[0], chord).LengthSquared() == 0.0f;
            straight = optimize && flat;
        }
        // Without optimize, line segments are stepped too, but their inner points don't carry
        // POLYPT_SMOOTH.
        if (straight && optimize)
            continue;
        for (int st = 1; st <= steps; ++st) {
            // Dividing by steps + 1 leaves out both ends, which are added as knots: 3 steps give t
            // = 0.25, 0.5 and 0.75.
            PolyPt q(InterpBezier3D(s, static_cast<float>(st) / static_cast<float>(steps + 1)),
                     POLYPT_INTERPOLATED | (straight ? 0 : POLYPT_SMOOTH), static_cast<DWORD>(s));
            q.SetMatID(id);
            line.Append(q);
        }
    }
    // The last knot of an open spline starts no segment, so the loop hasn't added it.
    if (!m_closed && n > 1) {
        const SplineKnot& last = m_knots.back();
        DWORD flags = POLYPT_KNOT;
        if (last.Ktype() == KTYPE_AUTO || last.Ktype() == KTYPE_BEZIER)
            flags |= POLYPT_SMOOTH;
        PolyPt p(last.Knot(), flags, static_cast<DWORD>(n - 1));
        p.SetMatID(last.GetMatID());
        line.Append(p);
    }
    if (m_closed)
        line.Close();
}
