/*
 * Turns the polyline into splines in three stages. PolylineToBezierShape filters the input into
 * vertex records, has the wide arcs halved, and inserts the records one by one into a
 * PlineOutline. Each insertion resets the join flags near it, so the segments and then the joins
 * around the new vertex are recomputed, in that order, because a join reads the offsets its
 * segments wrote. BuildSplines then walks the vertices, growing one pending spline at a time and
 * handing it to the shape where an outline breaks.
 */
#include "translate/PlineToSpline.h"

#include "host/BezierShape.h"
#include "host/Matrix3.h"
#include "host/Spline3D.h"
#include "kvdb/KvGePoint3d.h"
#include "kvdb/KvGeVector3d.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace {

constexpr double kHalfPi = 1.57079632679489661923;
constexpr double kCoincide = 1e-10;

struct VertexRecord {
    double x, y, bulge, startWidth, endWidth;
};

// A null array reads as zeros, so the callers need no separate case for a polyline without bulges
// or widths.
double Finite(const double* values, std::uint32_t i)
{
    return values != nullptr && std::isfinite(values[i]) ? values[i] : 0.0;
}

double Direction(double dx, double dy)
{
    return std::fabs(dx) < kCoincide && std::fabs(dy) < kCoincide ? 0.0 : std::atan2(dy, dx);
}

double Direction(const PlinePoint& from, const PlinePoint& to)
{
    return Direction(to.x - from.x, to.y - from.y);
}

double Distance(const PlinePoint& a, const PlinePoint& b)
{
    return std::hypot(b.x - a.x, b.y - a.y);
}

PlinePoint Offset(const PlinePoint& p, double h, double angle)
{
    return {p.x + h * std::cos(angle), p.y + h * std::sin(angle)};
}

// The intersection of the lines (a1, a2) and (b1, b2); parallel lines meet
// far away rather than not at all, so that the miter limit rejects them.
PlinePoint Intersect(const PlinePoint& a1, const PlinePoint& a2, const PlinePoint& b1, const PlinePoint& b2)
{
    const double ax = a2.x - a1.x, ay = a2.y - a1.y;
    const double bx = b2.x - b1.x, by = b2.y - b1.y;
    double det = ax * by - ay * bx;
    if (det == 0.0)
        det = 1e-10;
    // t counts along the first line in lengths of a2 - a1 and is not limited to 0..1, since an
    // outer corner lies beyond both segments.
    const double t = ((b1.x - a1.x) * by - (b1.y - a1.y) * bx) / det;
    return {a1.x + t * ax, a1.y + t * ay};
}

// An arc's offset cannot reach past its centre.
double HalfWidth(double width, double radius)
{
    double h = width / 2.0;
    // Radius 0 means no cap, as for a straight segment. A width of 6 on an arc of radius 2 gives
    // 2, not 3.
    if (h > 0.0 && radius != 0.0)
        h = std::min(h, radius);
    return h;
}

Point3 Knot3(const PlinePoint& p)
{
    return Point3(static_cast<float>(p.x), static_cast<float>(p.y), 0.0f);
}

SplineKnot Corner(const PlinePoint& p)
{
    const Point3 k = Knot3(p);
    return SplineKnot(KTYPE_CORNER, LTYPE_LINE, k, k, k);
}

// in and out follow the order of the knots in the spline, which on the left side of an outline
// runs against the direction of travel.
SplineKnot BezierCorner(const PlinePoint& p, const PlinePoint& in, const PlinePoint& out)
{
    return SplineKnot(KTYPE_BEZIER_CORNER, LTYPE_CURVE, Knot3(p), Knot3(in), Knot3(out));
}

// One outline or centre line while it is built: outlines grow at both ends,
// so the knots wait in a deque and reach the shape in one go.
class PendingSpline {
public:
    explicit PendingSpline(BezierShape& shape) : m_shape(shape) {}
    bool Active() const { return m_active; }
    void Start() { m_active = true; }
    void Prepend(const SplineKnot& k) { m_knots.push_front(k); }
    void Append(const SplineKnot& k) { m_knots.push_back(k); }
    void Close() { m_closed = true; }
    void Finish()
    {
        if (!m_active)
            return;
        Spline3D* s = m_shape.NewSpline();
        for (const SplineKnot& k : m_knots)
            s->AddKnot(k);
        if (m_closed)
            s->SetClosed();
        m_knots.clear();
        m_closed = false;
        m_active = false;
    }

private:
    BezierShape& m_shape;
    std::deque<SplineKnot> m_knots;
    bool m_closed = false;
    bool m_active = false;
};

// Arcs of more than a half turn are halved so that one cubic follows each.
// The halves go into a new list: inserting into the old one would cost a
// move of every later record per split.
void SplitWideArcs(std::vector<VertexRecord>& v, bool closed)
{
    std::vector<VertexRecord> out;
    out.reserve(v.size() + v.size() / 2);
    VertexRecord closingMid{};
    bool closingSplit = false;
    for (std::size_t i = 0; i < v.size(); ++i) {
        VertexRecord cur = v[i];
        const bool last = i + 1 == v.size();
        const double b = cur.bulge;
        // The last bulge of an open polyline leads to no vertex, and a bulge of exactly 1 or -1 is
        // one half turn, so both stay whole.
        if ((last && !closed) || (b <= 1.0 && b >= -1.0)) {
            out.push_back(cur);
            continue;
        }
        const VertexRecord& next = last ? v[0] : v[i + 1];
        // The bulge is the tangent of a quarter of the arc's angle, and theta is that quarter.
        // Seen from cur, the middle of the arc lies r away, turned by theta from the chord: bulge
        // 2 from (0, 0) to (2, 0) gives r = 2.236 and the middle (1, -2).
        const double theta = std::atan(b);
        const double d = std::hypot(next.x - cur.x, next.y - cur.y);
        const double phi = Direction(next.x - cur.x, next.y - cur.y) - theta;
        const double r = (d / 2.0) / std::cos(theta);
        // Half the arc has half the quarter angle, so bulge 2 becomes about 0.618 twice. A width
        // going from 0 to 4 is cut at 2.
        const double half = std::tan(theta / 2.0);
        const double midWidth = (cur.startWidth + cur.endWidth) / 2.0;
        const VertexRecord mid{cur.x + r * std::cos(phi), cur.y + r * std::sin(phi), half, midWidth, cur.endWidth};
        cur.bulge = half;
        cur.endWidth = midWidth;
        out.push_back(cur);
        if (last) {
            closingMid = mid;
            closingSplit = true;
        } else {
            out.push_back(mid);
        }
    }
    if (closingSplit)
        out.push_back(closingMid);
    v = std::move(out);
}

}  // namespace

// Points within 1e-6 of a's x, or of its y, count as collinear; otherwise the slopes from a must
// match exactly. Direction does not matter: for a = (0, 0) and b = (1, 1), both (3, 3) and (-2,
// -2) pass.
bool IsCollinear2d(const PlinePoint& a, const PlinePoint& b, const PlinePoint& c)
{
    constexpr double eps = 1e-6;
    if (std::fabs(b.x - a.x) < eps && std::fabs(c.x - a.x) < eps)
        return true;
    if (std::fabs(b.y - a.y) < eps && std::fabs(c.y - a.y) < eps)
        return true;
    auto classify = [&a](const PlinePoint& p, int& kind) {
        if (p.y == a.y) {
            kind = -1;
            return -0.0;
        }
        if (p.x != a.x) {
            kind = 1;
            return (p.y - a.y) / (p.x - a.x);
        }
        kind = 0;
        return 1.0;
    };
    int kindB = 0, kindC = 0;
    const double slopeB = classify(b, kindB);
    const double slopeC = classify(c, kindC);
    return slopeB == slopeC && kindB == kindC;
}

// The handle lies on the tangent at p0, the chord turned back by half the arc's angle, at 4/3 *
// radius * bulge. Bulge 1 from (0, 0) to (2, 0) has radius 1 and gives (0, -1.333). For bulge 0
// the sine is 0 and p0 itself is the answer.
PlinePoint BulgeArcHandle(const PlinePoint& p0, const PlinePoint& p1, double bulge)
{
    const double theta = std::atan(bulge);
    const double d = Distance(p0, p1);
    const double s = std::sin(2.0 * theta);
    const double length = s != 0.0 ? (4.0 / 3.0) * (d / 2.0) * bulge / s : 0.0;
    return Offset(p0, length, Direction(p0, p1) - 2.0 * theta);
}

// Decides from widths and bulges alone: two straight runs of width 2 go through, width 2 followed
// by width 0 breaks, and arcs without width go through. This overwrites a 0 that ComputeJoin set
// for the miter limit, so ComputeJoin has to run again afterwards.
void PlineOutline::ApplyJoinRule(int i)
{
    const PlineSegment& seg = segments[static_cast<std::size_t>(i)];
    const PlineSegment& prev = segments[static_cast<std::size_t>(Prev(i))];
    std::uint32_t flag = kPlineJoinThrough;
    const bool wide = seg.startWidth > 0.0 || seg.endWidth > 0.0 || prev.startWidth > 0.0 || prev.endWidth > 0.0;
    if (wide && (seg.bulge != 0.0 || prev.bulge != 0.0 || seg.startWidth == 0.0 || prev.endWidth == 0.0))
        flag = 0;
    if (!closed && (i == 0 || i == count - 1))
        flag = 0;
    joins[static_cast<std::size_t>(i)].joinFlag = flag;
}

void PlineOutline::InsertVertex(int index, PlinePoint point, double startWidth, double endWidth, double bulge)
{
    index = std::clamp(index, 0, count);
    PlineSegment seg;
    seg.startWidth = startWidth;
    seg.endWidth = endWidth;
    seg.bulge = bulge;
    seg.P1 = seg.P2 = seg.P3 = seg.P4 = point;
    PlineJoin join;
    join.p = join.leftIn = join.rightIn = join.leftOut = join.rightOut = point;
    segments.insert(segments.begin() + index, seg);
    joins.insert(joins.begin() + index, join);
    ++count;
    // The next vertex has a new predecessor, and a former end of an open polyline may now be an
    // inner vertex. A single vertex keeps flag 0.
    if (count > 1) {
        ApplyJoinRule(index);
        ApplyJoinRule(Prev(index));
        ApplyJoinRule(Next(index));
    }
}

// Offsets stand at right angles to the path's tangent, which on an arc differs from the chord by
// x, half the arc's angle. A straight run of width 2 from (0, 0) to (10, 0) gives P1 (0, 1), P2
// (0, -1), P3 (10, 1) and P4 (10, -1).
void PlineOutline::ComputeSegment(int i)
{
    if (i < 0 || i >= count)
        return;
    PlineSegment& seg = segments[static_cast<std::size_t>(i)];
    const PlinePoint& pi = joins[static_cast<std::size_t>(i)].p;
    const PlinePoint& pj = joins[static_cast<std::size_t>(Next(i))].p;
    const double x = 2.0 * std::atan(seg.bulge);
    const double sinX = std::sin(x);
    const double radius = seg.bulge != 0.0 && sinX != 0.0 ? std::fabs(Distance(pi, pj) / 2.0 / sinX) : 0.0;

    const double hs = HalfWidth(seg.startWidth, radius);
    if (hs > 0.0) {
        const double a = Direction(pi, pj);
        seg.P1 = Offset(pi, hs, a - x + kHalfPi);
        seg.P2 = Offset(pi, hs, a - x - kHalfPi);
    } else {
        seg.P1 = seg.P2 = pi;
    }
    const double he = HalfWidth(seg.endWidth, radius);
    if (he > 0.0) {
        // This direction looks back from pj, so the signs of the quarter turns are the reverse of
        // those at the start.
        const double a = Direction(pj, pi);
        seg.P3 = Offset(pj, he, a + x - kHalfPi);
        seg.P4 = Offset(pj, he, a + x + kHalfPi);
    } else {
        seg.P3 = seg.P4 = pj;
    }
}

// Segments Prev(i) and i must be computed first. Their square ends are written before any test, so
// they remain whenever no miter is made; only a corner within the limit replaces them with shared
// points.
void PlineOutline::ComputeJoin(int i)
{
    if (i < 0 || i >= count)
        return;
    const int k = Prev(i);
    const int j = Next(i);
    PlineJoin& join = joins[static_cast<std::size_t>(i)];
    const PlineSegment& sk = segments[static_cast<std::size_t>(k)];
    const PlineSegment& si = segments[static_cast<std::size_t>(i)];
    join.leftIn = sk.P3;
    join.rightIn = sk.P4;
    join.leftOut = si.P1;
    join.rightOut = si.P2;

    const PlinePoint& pk = joins[static_cast<std::size_t>(k)].p;
    const PlinePoint& pj = joins[static_cast<std::size_t>(j)].p;
    if (join.joinFlag == 0 || !(si.startWidth > 0.0 && si.endWidth > 0.0) || IsCollinear2d(pk, join.p, pj))
        return;

    const bool leftStraight = IsCollinear2d(sk.P1, sk.P3, si.P1);
    const bool rightStraight = IsCollinear2d(sk.P2, sk.P4, si.P2);
    // With both sides running straight on there is no corner to mitre.
    if (leftStraight && rightStraight)
        return;
    PlinePoint left, right;
    if (!leftStraight)
        left = Intersect(sk.P1, sk.P3, si.P1, si.P3);
    if (!rightStraight)
        right = Intersect(sk.P2, sk.P4, si.P2, si.P4);
    // A side that runs straight on has no crossing of its own, so its point is where it meets the
    // line from the other side's corner through the vertex.
    if (leftStraight)
        left = Intersect(sk.P1, sk.P3, right, join.p);
    if (rightStraight)
        right = Intersect(sk.P2, sk.P4, left, join.p);

    // Runs of width 2 from (0, 0) to (10, 0) to (10, 10) meet at (9, 1) and (11, -1), so d is
    // about 2.83 against a limit of 8. With equal constant widths, corners sharper than about 29
    // degrees exceed the limit and break the outline.
    const double d = Distance(left, right);
    const double limit =
        miterLimit * std::max((sk.startWidth + sk.endWidth) / 2.0, (si.startWidth + si.endWidth) / 2.0);
    if (d > limit) {
        join.joinFlag = 0;
        return;
    }
    if (d > 0.0) {
        join.leftIn = join.leftOut = left;
        join.rightIn = join.rightOut = right;
    }
}

// An outline grows with its left side at the front and its right side at the back, so the knots
// run from the end vertex back along the left, through the start vertex and forward along the
// right. One run of width 2 from (0, 0) to (10, 0) becomes (10, 0), (10, 1), (0, 1), (0, 0), (0,
// -1), (10, -1).
void PlineOutline::BuildSplines(BezierShape& shape) const
{
    if (count < 2)
        return;
    auto seg = [this](int i) -> const PlineSegment& { return segments[static_cast<std::size_t>(i)]; };
    auto jn = [this](int i) -> const PlineJoin& { return joins[static_cast<std::size_t>(i)]; };
    // A vertex inside one unbroken closed outline.
    auto through = [&](int i) {
        return jn(i).joinFlag == kPlineJoinThrough && seg(i).startWidth != 0.0 && seg(Prev(i)).startWidth != 0.0;
    };

    int start = 0;
    // A closed walk must not begin in the middle of a wide band. If every vertex is inside one,
    // the band has no ends and becomes two closed rings.
    if (closed) {
        while (start < count && through(start))
            ++start;
        if (start == count) {
            Spline3D* left = shape.NewSpline();
            Spline3D* right = shape.NewSpline();
            for (int i = 0; i < count; ++i) {
                left->AddKnot(Corner(jn(i).leftIn));
                right->AddKnot(Corner(jn(i).rightIn));
            }
            left->SetClosed();
            right->SetClosed();
            return;
        }
    }

    const int firstSpline = shape.SplineCount();
    // The extra step of a closed walk returns to the start vertex, to finish the spline that runs
    // into it.
    const int steps = closed ? count + 1 : count;
    PendingSpline cur(shape);
    for (int step = 0; step < steps; ++step) {
        const int i = (start + step) % count;
        const int k = Prev(i);
        const int j = Next(i);
        const PlineJoin& J = jn(i);
        const PlineSegment& sk = seg(k);
        const PlineSegment& si = seg(i);
        const PlinePoint& pi = J.p;
        const PlinePoint& pk = jn(k).p;
        const PlinePoint& pj = jn(j).p;
        const bool arcK = sk.bulge != 0.0;
        const bool arcI = si.bulge != 0.0;

        if (J.joinFlag == kPlineJoinThrough) {
            if (!cur.Active())
                cur.Start();
            // The join rule lets a zero start width through only when there is no width on either
            // side, so this is a centre line.
            if (si.startWidth == 0.0) {
                if (!arcK && !arcI) {
                    cur.Append(Corner(pi));
                } else {
                    const PlinePoint in = arcK ? BulgeArcHandle(pi, pk, -sk.bulge) : pi;
                    const PlinePoint out = arcI ? BulgeArcHandle(pi, pj, si.bulge) : pi;
                    cur.Append(BezierCorner(pi, in, out));
                }
            } else {
                cur.Prepend(Corner(J.leftIn));
                cur.Append(Corner(J.rightIn));
                // No miter was made at a collinear vertex, so where the width steps, the in and
                // out points differ and both pairs are needed.
                if (IsCollinear2d(pk, pi, pj)) {
                    cur.Prepend(Corner(J.leftOut));
                    cur.Append(Corner(J.rightOut));
                }
            }
            continue;
        }

        if (cur.Active()) {
            const PlineJoin& K = jn(k);
            if (sk.endWidth != 0.0) {
                if (!arcK) {
                    cur.Prepend(Corner(J.leftIn));
                    cur.Append(Corner(J.rightIn));
                } else {
                    const PlinePoint towardsLeft = sk.startWidth != 0.0 ? K.leftOut : pk;
                    const PlinePoint towardsRight = sk.startWidth != 0.0 ? K.rightOut : pk;
                    cur.Prepend(BezierCorner(J.leftIn, J.leftIn, BulgeArcHandle(J.leftIn, towardsLeft, -sk.bulge)));
                    cur.Append(BezierCorner(J.rightIn, BulgeArcHandle(J.rightIn, towardsRight, -sk.bulge), J.rightIn));
                }
                cur.Prepend(Corner(pi));
                cur.Close();
            } else {
                if (!arcK) {
                    // A run that narrows to nothing ends in one tip that closes the outline: width
                    // 2 to 0 from (0, 0) to (10, 0) gives (10, 0), (0, 1), (0, 0), (0, -1). A
                    // centre line just gets its last knot at the back.
                    if (sk.startWidth != 0.0)
                        cur.Prepend(Corner(pi));
                    else
                        cur.Append(Corner(pi));
                } else if (sk.startWidth != 0.0) {
                    // The tip is the first knot of a closed spline, so it is entered from the
                    // right side and left along the left side.
                    cur.Prepend(BezierCorner(pi, BulgeArcHandle(pi, K.rightOut, -sk.bulge),
                                              BulgeArcHandle(pi, K.leftOut, -sk.bulge)));
                } else {
                    cur.Append(BezierCorner(pi, BulgeArcHandle(pi, pk, -sk.bulge), pi));
                }
                if (sk.startWidth != 0.0)
                    cur.Close();
            }
            cur.Finish();
        }

        // The last step only finishes: an open polyline has no segment after this vertex, and a
        // closed one already started from it.
        if (step == steps - 1)
            break;
        cur.Start();
        const PlineJoin& N = jn(j);
        if (si.startWidth != 0.0) {
            cur.Append(Corner(pi));
            if (!arcI) {
                cur.Prepend(Corner(J.leftOut));
                cur.Append(Corner(J.rightOut));
            } else {
                const PlinePoint towardsLeft = si.endWidth != 0.0 ? N.leftIn : pj;
                const PlinePoint towardsRight = si.endWidth != 0.0 ? N.rightIn : pj;
                cur.Prepend(BezierCorner(J.leftOut, BulgeArcHandle(J.leftOut, towardsLeft, si.bulge), J.leftOut));
                cur.Append(BezierCorner(J.rightOut, J.rightOut, BulgeArcHandle(J.rightOut, towardsRight, si.bulge)));
            }
        } else if (!arcI) {
            cur.Append(Corner(pi));
        } else if (si.endWidth != 0.0) {
            cur.Append(
                BezierCorner(pi, BulgeArcHandle(pi, N.leftIn, si.bulge), BulgeArcHandle(pi, N.rightIn, si.bulge)));
        } else {
            cur.Append(BezierCorner(pi, pi, BulgeArcHandle(pi, pj, si.bulge)));
        }
    }
    // Something is still pending only when the last vertex visited had the through flag, as in a
    // closed polyline without width.
    cur.Finish();

    // A closed walk that made one spline ends on its start vertex; without
    // width into it that vertex was drawn a second time, as the last knot,
    // which goes (the first knot already carries the arriving handle).
    if (closed && shape.SplineCount() - firstSpline == 1) {
        Spline3D* only = shape.GetSpline(firstSpline);
        const PlineSegment& into = seg(Prev(start));
        const int last = only->KnotCount() - 1;
        if (into.startWidth == 0.0 && into.endWidth == 0.0 && last > 0 &&
            only->GetKnotPoint(last) == only->GetKnotPoint(0))
            only->DeleteKnot(last);
        only->SetClosed();
    }
}

int PolylineToBezierShape(std::uint32_t numVerts, const KvGePoint3d* vertexList, const double* bulge,
                          const double* startWidth, const double* endWidth, const std::uint8_t* vertTypes,
                          const KvGeVector3d& normal, double elevation, std::uint8_t pType, std::uint8_t isClosed,
                          BezierShape& shape, Matrix3& placement)
{
    // Even with every arc halved, the largest count gives 2^25 records, which the int indices can
    // hold.
    if (vertexList == nullptr || numVerts < 2 || numVerts > kPlineMaxVertices)
        return kPlineTooFewVertices;
    bool fitOnly = false;
    if ((pType == 2 || pType == 3) && vertTypes != nullptr) {
        for (std::uint32_t i = 0; i < numVerts && !fitOnly; ++i)
            fitOnly = vertTypes[i] == 2;
    }
    std::vector<VertexRecord> records;
    records.reserve(2 * static_cast<std::size_t>(numVerts));
    for (std::uint32_t i = 0; i < numVerts; ++i) {
        if (fitOnly && vertTypes[i] != 2)
            continue;
        records.push_back(
            {vertexList[i].x, vertexList[i].y, Finite(bulge, i), Finite(startWidth, i), Finite(endWidth, i)});
    }
    const bool closed = isClosed != 0;
    SplitWideArcs(records, closed);
    if (records.size() < 2)
        return kPlineTooFewVertices;

    PlineOutline outline(closed);
    auto insert = [&outline](int at, const VertexRecord& r) {
        outline.InsertVertex(at, {r.x, r.y}, r.startWidth, r.endWidth, r.bulge);
    };
    insert(0, records.front());
    insert(1, records.back());
    outline.ComputeSegment(0);
    outline.ComputeSegment(1);
    outline.ComputeJoin(0);
    outline.ComputeJoin(1);
    for (std::size_t r = 1; r + 1 < records.size(); ++r) {
        const int k = static_cast<int>(r);
        insert(k, records[r]);
        // The new vertex moves the end of segment k - 1, and segment k now runs to the last
        // vertex. The three joins are those whose flags InsertVertex reset, so a miter judged
        // against the earlier neighbour is judged anew. For k = 1 these are segments 0 and 1 and
        // joins 0, 1 and 2.
        outline.ComputeSegment(outline.Prev(k));
        outline.ComputeSegment(k);
        outline.ComputeJoin(outline.Prev(k));
        outline.ComputeJoin(k);
        outline.ComputeJoin(outline.Next(k));
    }

    BezierShape built;
    outline.BuildSplines(built);

    built.BuildBoundingBox();
    const Point3 c = built.GetBoundingBox().Center();
    Matrix3 toCentre(true);
    toCentre.SetTrans(Point3(-c.x, -c.y, -c.z));
    built.Transform(toCentre);
    built.BuildBoundingBox();

    Matrix3 place(true);
    // Takes back the centring: a box from (0, -1) to (10, 1) has its centre at (5, 0), so the
    // knots moved by -5 and the placement adds 5. The knots lie at z = 0, so z is free for the
    // elevation.
    place.SetTrans(Point3(c.x, c.y, static_cast<float>(elevation)));
    Matrix3 axes;
    ArbAxis(Point3(static_cast<float>(normal.x), static_cast<float>(normal.y), static_cast<float>(normal.z)), axes);
    placement = place * axes * placement;
    shape = built;
    return kPlineShapeMade;
}
