// Polylines with bulges and widths turned into outlines and centre lines:
// knots are checked in the drawing's coordinates (the shape's placement
// applied), since the shape itself is centred on its box.
#include "translate/PlineToSpline.h"

#include "host/BezierShape.h"
#include "host/Matrix3.h"
#include "host/Spline3D.h"
#include "kvdb/KvGePoint3d.h"
#include "kvdb/KvGeVector3d.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// Input of one conversion. Convert passes an empty bulges, widths or types vector on as a null
// pointer. bulges[i] bends the segment that leaves vertex i; on a closed polyline the last entry
// bends the closing segment.
struct Pline {
    std::vector<KvGePoint3d> points;
    std::vector<double> bulges;
    std::vector<double> widths;  // start and end width of every segment alike
    std::vector<std::uint8_t> types;
    std::uint8_t pType = 0;
    bool closed = false;
};

struct Result {
    int code = 0;
    BezierShape shape;
    Matrix3 placement{true};
    // Knots of spline s in the drawing's coordinates.
    std::vector<Point3> Knots(int s) const
    {
        // A missing spline yields an empty list, so a caller's size check fails instead of a null
        // pointer being followed.
        std::vector<Point3> out;
        const Spline3D* spline = shape.GetSpline(s);
        for (int k = 0; spline != nullptr && k < spline->KnotCount(); ++k)
            out.push_back(placement.PointTransform(spline->GetKnotPoint(k)));
        return out;
    }
    Point3 Placed(const Point3& p) const { return placement.PointTransform(p); }
};

// Runs the conversion with the normal along Z. Only widths are padded, so bulges and types need
// one entry for each vertex.
Result Convert(const Pline& p, double elevation = 0.0)
{
    Result r;
    const auto n = static_cast<std::uint32_t>(p.points.size());
    std::vector<double> widths = p.widths;
    // The last width is repeated up to the vertex count: {1.0} with four points becomes four times
    // 1.0. The same array then serves as start and end widths, so a taper can't be expressed
    // through this helper.
    if (!widths.empty())
        widths.resize(n, widths.back());
    r.code = PolylineToBezierShape(n, p.points.data(), p.bulges.empty() ? nullptr : p.bulges.data(),
                                   widths.empty() ? nullptr : widths.data(), widths.empty() ? nullptr : widths.data(),
                                   p.types.empty() ? nullptr : p.types.data(), KvGeVector3d::kZAxis, elevation,
                                   p.pType, p.closed ? 1 : 0, r.shape, r.placement);
    return r;
}

// Z is 0 here; the tests set the height through the elevation argument alone.
std::vector<KvGePoint3d> Pts(std::initializer_list<std::pair<double, double>> xy)
{
    std::vector<KvGePoint3d> out;
    for (const auto& [x, y] : xy)
        out.emplace_back(x, y, 0.0);
    return out;
}

// Whether every point of want is among got (within tol), counts equal.
bool SameSet(std::vector<Point3> got, const std::vector<Point3>& want, float tol = 1e-4f)
{
    // With equal counts and each match removed below, the pairing is one to one. One knot can't
    // stand for two wanted points, and the order of the knots doesn't matter.
    if (got.size() != want.size())
        return false;
    for (const Point3& w : want) {
        auto it = std::find_if(got.begin(), got.end(), [&](const Point3& g) { return (g - w).Length() < tol; });
        if (it == got.end())
            return false;
        got.erase(it);
    }
    return true;
}

// The tolerance is an absolute distance in drawing units; checks on points of curves pass a looser
// one.
bool Near(const Point3& a, const Point3& b, float tol = 1e-4f)
{
    return (a - b).Length() < tol;
}

}  // namespace

// Covers counts that are too low from the start and counts that drop below two once vertices are
// filtered: with pType 3 only type 2 vertices remain, so {1, 2, 1} leaves one.
TEST(PlineToSpline, TooFewVerticesMakeNoShape)
{
    struct Case {
        const char* name;
        Pline pline;
    } cases[] = {
        {"one vertex", {Pts({{1, 1}}), {}, {}, {}, 0, false}},
        {"one fit vertex left", {Pts({{0, 0}, {1, 0}, {2, 0}}), {}, {}, {1, 2, 1}, 3, false}},
        {"no vertices", {{}, {}, {}, {}, 0, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Result r;
        // A placement that is already set makes an unwanted write visible. The converter is called
        // directly because Convert always starts from a fresh Result.
        r.placement.SetTrans(Point3(1, 2, 3));
        const Matrix3 before = r.placement;
        r.code = PolylineToBezierShape(static_cast<std::uint32_t>(c.pline.points.size()), c.pline.points.data(),
                                       nullptr, nullptr, nullptr,
                                       c.pline.types.empty() ? nullptr : c.pline.types.data(),
                                       KvGeVector3d::kZAxis, 0.0, c.pline.pType, 0, r.shape, r.placement);
        EXPECT_EQ(r.code, kPlineTooFewVertices);
        EXPECT_EQ(r.shape.SplineCount(), 0);
        EXPECT_EQ(r.placement, before);
    }
    BezierShape shape;
    Matrix3 placement(true);
    // A count of 5 with a null point array must be reported like too few vertices, not read.
    EXPECT_EQ(PolylineToBezierShape(5, nullptr, nullptr, nullptr, nullptr, nullptr, KvGeVector3d::kZAxis, 0.0, 0, 0,
                                    shape, placement),
              kPlineTooFewVertices);
}

// Without widths the vertices themselves become the knots of a single spline, with straight lines
// and corner knots throughout.
TEST(PlineToSpline, ZeroWidthPolylinesStayCentreLines)
{
    struct Case {
        const char* name;
        Pline pline;
        std::vector<Point3> knots;
        bool closed;
    } cases[] = {
        {"open, three vertices", {Pts({{0, 0}, {4, 0}, {4, 3}}), {}, {}, {}, 0, false},
         {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}}, false},
        {"closed, four vertices: the start knot once", {Pts({{0, 0}, {4, 0}, {4, 3}, {0, 3}}), {}, {}, {}, 0, true},
         {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}}, true},
        {"fit vertices of a pType 3 polyline", {Pts({{0, 0}, {1, 1}, {5, 1}, {9, 9}}), {}, {}, {1, 2, 2, 1}, 3, false},
         {{1, 1, 0}, {5, 1, 0}}, false},
        {"vertex types ignored for pType 1", {Pts({{0, 0}, {1, 1}, {5, 1}}), {}, {}, {1, 2, 1}, 1, false},
         {{0, 0, 0}, {1, 1, 0}, {5, 1, 0}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The elevation of 2.5 must show up as the Z of each knot, which is why it is added to the
        // expected points below.
        const Result r = Convert(c.pline, 2.5);
        ASSERT_EQ(r.code, kPlineShapeMade);
        ASSERT_EQ(r.shape.SplineCount(), 1);
        const Spline3D* s = r.shape.GetSpline(0);
        EXPECT_EQ(s->Closed(), c.closed);
        const std::vector<Point3> knots = r.Knots(0);
        // For the closed case this also proves that closing adds no second knot at the start: four
        // vertices, four knots.
        ASSERT_EQ(knots.size(), c.knots.size());
        for (std::size_t k = 0; k < knots.size(); ++k) {
            EXPECT_TRUE(Near(knots[k], c.knots[k] + Point3(0, 0, 2.5f))) << k;
            EXPECT_EQ(s->GetKnotType(static_cast<int>(k)), KTYPE_CORNER);
            EXPECT_EQ(s->GetLineType(static_cast<int>(k)), LTYPE_LINE);
        }
    }
}

TEST(PlineToSpline, ShapeIsCentredAndPlacedByItsCentre)
{
    const Result r = Convert({Pts({{10, 20}, {14, 20}, {14, 26}}), {}, {}, {}, 0, false}, 3.0);
    ASSERT_EQ(r.code, kPlineShapeMade);
    BezierShape shape = r.shape;
    const Point3 centre = shape.GetBoundingBox().Center();
    EXPECT_TRUE(Near(centre, Point3(0, 0, 0)));
    // The box spans x 10 to 14 and y 20 to 26, so its centre is (12, 23); the Z of 3 is the
    // elevation.
    EXPECT_TRUE(Near(r.placement.GetTrans(), Point3(12, 23, 3)));
}

TEST(PlineToSpline, WideClosedSquareGivesInnerAndOuterMiterOutlines)
{
    // Half the width, 0.5, goes to each side. At (10, 0) the offset edges meet at (9.5, 0.5)
    // inside and (10.5, -0.5) outside.
    const Result r = Convert({Pts({{0, 0}, {10, 0}, {10, 10}, {0, 10}}), {}, {1.0}, {}, 0, true});
    ASSERT_EQ(r.code, kPlineShapeMade);
    // A closed band has no ends to cap, so its two sides stay separate closed splines, the left
    // side first.
    ASSERT_EQ(r.shape.SplineCount(), 2);
    // Counter-clockwise: the left side is the inside.
    const std::vector<Point3> inner = {{0.5f, 0.5f, 0}, {9.5f, 0.5f, 0}, {9.5f, 9.5f, 0}, {0.5f, 9.5f, 0}};
    const std::vector<Point3> outer = {{-0.5f, -0.5f, 0}, {10.5f, -0.5f, 0}, {10.5f, 10.5f, 0}, {-0.5f, 10.5f, 0}};
    EXPECT_TRUE(SameSet(r.Knots(0), inner));
    EXPECT_TRUE(SameSet(r.Knots(1), outer));
    for (int s = 0; s < 2; ++s) {
        EXPECT_TRUE(r.shape.GetSpline(s)->Closed());
        EXPECT_EQ(r.shape.GetSpline(s)->GetKnotType(0), KTYPE_CORNER);
    }
}

TEST(PlineToSpline, WideOpenCornerIsOneCappedOutline)
{
    // The corner at (10, 0) gives one mitred knot on each side, (9.5, 0.5) and (10.5, -0.5). Each
    // cap adds its two corners and the polyline's own end point between them, eight knots in all.
    const Result r = Convert({Pts({{0, 0}, {10, 0}, {10, 10}}), {}, {1.0}, {}, 0, false});
    ASSERT_EQ(r.code, kPlineShapeMade);
    ASSERT_EQ(r.shape.SplineCount(), 1);
    EXPECT_TRUE(r.shape.GetSpline(0)->Closed());
    // Built outwards from the start cap: the left side runs first, backwards.
    const std::vector<Point3> want = {{10, 10, 0},  {9.5f, 10, 0},  {9.5f, 0.5f, 0},   {0, 0.5f, 0},
                                      {0, 0, 0},    {0, -0.5f, 0},  {10.5f, -0.5f, 0}, {10.5f, 10, 0}};
    const std::vector<Point3> got = r.Knots(0);
    // Knots are compared index by index, so unlike SameSet this pins the order and the starting
    // knot too.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t k = 0; k < got.size(); ++k)
        EXPECT_TRUE(Near(got[k], want[k])) << k << ": " << got[k].x << ", " << got[k].y;
}

TEST(PlineToSpline, MiterBeyondFourWidthsBreaksTheOutline)
{
    // The path turns by 170 degrees and runs almost straight back. Measured from inner to outer
    // tip, the mitre would be 1 / cos(85 degrees), about 11.5 widths, so the outline is split at
    // the vertex.
    const double a = 170.0 * 3.14159265358979 / 180.0;
    const Result sharp =
        Convert({Pts({{0, 0}, {10, 0}, {10 + 10 * std::cos(a), 10 * std::sin(a)}}), {}, {1.0}, {}, 0, false});
    ASSERT_EQ(sharp.code, kPlineShapeMade);
    ASSERT_EQ(sharp.shape.SplineCount(), 2);
    for (int s = 0; s < 2; ++s) {
        SCOPED_TRACE(s);
        EXPECT_TRUE(sharp.shape.GetSpline(s)->Closed());
        // Both outlines pass through the break vertex, where they overlap.
        const std::vector<Point3> knots = sharp.Knots(s);
        EXPECT_TRUE(std::any_of(knots.begin(), knots.end(), [](const Point3& p) { return Near(p, Point3(10, 0, 0)); }));
    }
    // The second segment heads along (-5, 8.66), a turn of 120 degrees. Its mitre is 1 / cos(60
    // degrees) = 2 widths, so one outline remains.
    const Result gentle = Convert({Pts({{0, 0}, {10, 0}, {10 - 5, 8.66}}), {}, {1.0}, {}, 0, false});
    EXPECT_EQ(gentle.shape.SplineCount(), 1) << "a 120 degree turn mitres within the limit";
}

TEST(PlineToSpline, ArcsBecomeBezierSegments)
{
    // A half circle stays one segment that passes through the arc's middle.
    const Result half = Convert({Pts({{0, 0}, {10, 0}}), {1.0, 0.0}, {}, {}, 0, false});
    ASSERT_EQ(half.shape.SplineCount(), 1);
    const Spline3D* s = half.shape.GetSpline(0);
    ASSERT_EQ(s->KnotCount(), 2);
    EXPECT_EQ(s->GetKnotType(0), KTYPE_BEZIER_CORNER);
    EXPECT_EQ(s->GetLineType(0), LTYPE_CURVE);
    // A bulge is the arc's height over half the chord. Bulge 1 on a chord of 10 gives a height of
    // 5, and a positive bulge bows to the right of the direction of travel, here downwards.
    EXPECT_TRUE(Near(half.Placed(s->InterpBezier3D(0, 0.5f)), Point3(5, -5, 0), 1e-2f));

    // Bulge 2 is split into two arcs of bulge tan(atan(2) / 2) whose shared
    // vertex lies on the arc: radius 6.25, the middle 10 below the chord.
    const Result wide = Convert({Pts({{0, 0}, {10, 0}}), {2.0, 0.0}, {}, {}, 0, false});
    ASSERT_EQ(wide.shape.SplineCount(), 1);
    const std::vector<Point3> knots = wide.Knots(0);
    ASSERT_EQ(knots.size(), 3u);
    EXPECT_TRUE(Near(knots[1], Point3(5, -10, 0), 1e-3f)) << knots[1].x << ", " << knots[1].y;
    // Height 10 over half chord 5 gives the radius (25 + 100) / 20 = 6.25, so the centre lies 6.25
    // above the lowest point: -10 + 6.25 = -3.75.
    const Point3 centre(5, -3.75f, 0);
    for (float t : {0.25f, 0.5f, 0.75f}) {
        for (int seg = 0; seg < 2; ++seg) {
            const Point3 on = wide.Placed(wide.shape.GetSpline(0)->InterpBezier3D(seg, t));
            // A cubic strays from an arc of 127 degrees by some 0.2 percent.
            EXPECT_NEAR((on - centre).Length(), 6.25f, 0.02f) << seg << " at " << t;
        }
    }
    // The handle is an absolute point, not an offset from the knot, so the spline's out vector
    // goes through the placement before the two are compared.
    const PlinePoint handle = BulgeArcHandle({0, 0}, {5, -10}, std::tan(std::atan(2.0) / 2.0));
    const Point3 out = wide.Placed(wide.shape.GetSpline(0)->GetOutVec(0));
    EXPECT_NEAR(out.x, handle.x, 1e-3);
    EXPECT_NEAR(out.y, handle.y, 1e-3);
}

TEST(PlineToSpline, WideArcIsAnOutlineWithCurvedSides)
{
    // The centre line has radius 5 and half the width is 1, which gives the sides their radii of 4
    // and 6.
    const Result r = Convert({Pts({{0, 0}, {10, 0}}), {1.0, 0.0}, {2.0}, {}, 0, false});
    ASSERT_EQ(r.code, kPlineShapeMade);
    ASSERT_EQ(r.shape.SplineCount(), 1);
    const Spline3D* s = r.shape.GetSpline(0);
    EXPECT_TRUE(s->Closed());
    // Both sides stay on circles about the arc's centre (5, 0): radius 4
    // and 6.
    int curved = 0;
    for (int seg = 0; seg < s->Segments(); ++seg) {
        // The straight lines of the end caps are skipped; only the sides are curves.
        if (s->GetLineType(seg) != LTYPE_CURVE)
            continue;
        const float r0 = (r.Placed(s->GetKnotPoint(seg)) - Point3(5, 0, 0)).Length();
        const float rm = (r.Placed(s->InterpBezier3D(seg, 0.5f)) - Point3(5, 0, 0)).Length();
        // The start and the middle of the segment must be equally far from the centre, and that
        // distance must be one of the two radii. A curve that only starts on the circle isn't
        // counted.
        if (std::fabs(r0 - rm) < 0.05f && (std::fabs(r0 - 4.0f) < 0.01f || std::fabs(r0 - 6.0f) < 0.01f))
            ++curved;
    }
    // One segment for each side: a half circle isn't split.
    EXPECT_EQ(curved, 2);
}

// NaN and infinite bulges and widths must act like 0, so the result is the plain centre line with
// its three vertices as knots, not an outline.
TEST(PlineToSpline, BrokenNumbersReadAsZero)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const auto pts = Pts({{0, 0}, {4, 0}, {4, 3}});
    const double bulges[] = {nan, inf, 0.0};
    const double widths[] = {nan, -inf, nan};
    BezierShape shape;
    Matrix3 placement(true);
    ASSERT_EQ(PolylineToBezierShape(3, pts.data(), bulges, widths, widths, nullptr, KvGeVector3d::kZAxis, 0.0, 0, 0,
                                    shape, placement),
              kPlineShapeMade);
    ASSERT_EQ(shape.SplineCount(), 1);
    EXPECT_EQ(shape.GetSpline(0)->KnotCount(), 3);
    for (int k = 0; k < 3; ++k) {
        const Point3 p = shape.GetSpline(0)->GetKnotPoint(k);
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    }
}

// The third point may lie outside the span of the first two, as (1, -3) does for (1, 0) and (1,
// 5). The x of 1.0000001 shows that a tiny deviation still counts as collinear.
TEST(PlineToSpline, CollinearityAndArcHandles)
{
    struct Case {
        const char* name;
        PlinePoint a, b, c;
        bool collinear;
    } cases[] = {
        {"vertical", {1, 0}, {1, 5}, {1.0000001, -3}, true},
        {"horizontal", {0, 2}, {5, 2}, {-3, 2}, true},
        {"same slope", {0, 0}, {1, 2}, {3, 6}, true},
        {"other slope", {0, 0}, {1, 2}, {3, 5}, false},
        {"right angle", {0, 0}, {10, 0}, {10, 10}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsCollinear2d(c.a, c.b, c.c), c.collinear);
    }
    // The quarter-circle handle: 4/3 tan(22.5 degrees) of the radius along
    // the tangent.
    const double b = std::tan(3.14159265358979 / 8.0);
    // The handle belongs to the first point given. For the quarter circle about the origin with
    // radius 10 it leaves (10, 0) straight up, to a y of about 5.52.
    const PlinePoint h = BulgeArcHandle({10, 0}, {0, 10}, b);
    EXPECT_NEAR(h.x, 10.0, 1e-9);
    EXPECT_NEAR(h.y, 10.0 * 4.0 / 3.0 * b, 1e-9);
    // Running the same arc the other way swaps the points and negates the bulge, which gives the
    // handle at the other end, (5.52, 10).
    const PlinePoint back = BulgeArcHandle({0, 10}, {10, 0}, -b);
    EXPECT_NEAR(back.x, 10.0 * 4.0 / 3.0 * b, 1e-9);
    EXPECT_NEAR(back.y, 10.0, 1e-9);
}

TEST(PlineToSpline, ClosedCentreLineKeepsItsClosingArc)
{
    // The closing arc from (10, 10) to (0, 0), bulge 0.5, bows out to
    // (2.5, 7.5); the start knot is drawn once and carries its handle.
    const Result r = Convert({Pts({{0, 0}, {10, 0}, {10, 10}}), {0.0, 0.0, 0.5}, {}, {}, 0, true});
    ASSERT_EQ(r.code, kPlineShapeMade);
    ASSERT_EQ(r.shape.SplineCount(), 1);
    const Spline3D* s = r.shape.GetSpline(0);
    EXPECT_TRUE(s->Closed());
    ASSERT_EQ(s->KnotCount(), 3);
    EXPECT_TRUE(Near(r.Placed(s->GetKnotPoint(0)), Point3(0, 0, 0)));
    // Segment 2 runs from the last knot back to knot 0. Its chord has its middle at (5, 5) and a
    // height of 0.5 times half of 14.14, about 3.54, which moves the middle by (-2.5, 2.5).
    EXPECT_TRUE(Near(r.Placed(s->InterpBezier3D(2, 0.5f)), Point3(2.5f, 7.5f, 0), 1e-2f));
}

// Start and end widths differ here, so the converter is called directly. The only segment grows
// from width 0 to 2, reaching one unit to each side at (10, 0).
TEST(PlineToSpline, TaperFromNoWidthIsATriangleThroughItsTip)
{
    const auto pts = Pts({{0, 0}, {10, 0}});
    const double starts[] = {0.0, 0.0};
    const double ends[] = {2.0, 0.0};
    Result r;
    r.code = PolylineToBezierShape(2, pts.data(), nullptr, starts, ends, nullptr, KvGeVector3d::kZAxis, 0.0, 0, 0,
                                   r.shape, r.placement);
    ASSERT_EQ(r.code, kPlineShapeMade);
    ASSERT_EQ(r.shape.SplineCount(), 1);
    EXPECT_TRUE(r.shape.GetSpline(0)->Closed());
    // At the tip both sides and the cap fall together and must leave a single knot at (0, 0). The
    // wide end keeps three: its two corners and the vertex between them.
    const std::vector<Point3> want = {{10, 0, 0}, {10, 1, 0}, {0, 0, 0}, {10, -1, 0}};
    const std::vector<Point3> got = r.Knots(0);
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t k = 0; k < got.size(); ++k)
        EXPECT_TRUE(Near(got[k], want[k])) << k << ": " << got[k].x << ", " << got[k].y;
}
