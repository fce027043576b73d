/*
 * Tests capping of flat outlines, Bezier splines, and the joining, reversing and nesting of
 * curves, on small figures whose results can be worked out by hand. Capping goes through the
 * helper Cap, which sorts out the direction of the curves before any vertex is numbered. The
 * spline tests compare positions, tangents and lengths with a circle, then turn splines into
 * polylines and back.
 */
#include "host/BezierShape.h"
#include "host/MeshCapper.h"
#include "host/PolyShape.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

PolyLine Square(float cx, float cy, float half, bool ccw)
{
    PolyLine l;
    const float xs[4] = {-1, 1, 1, -1};
    const float ys[4] = {-1, -1, 1, 1};
    for (int i = 0; i < 4; ++i) {
        // Counter-clockwise starts at the lower left corner; clockwise reads the same table
        // backwards and starts at the upper left.
        const int k = ccw ? i : 3 - i;
        l.Append(PolyPt(Point3(cx + half * xs[k], cy + half * ys[k], 0.0f)));
    }
    l.Close();
    return l;
}

// Caps a shape the way the system does: organise, turn the marked curves,
// number every closed simple line with fresh mesh vertices, cap.
int Cap(PolyShape& shape, Mesh& mesh)
{
    // The order matters: curves are reversed before MakeCap and the capper look at them, because
    // both work with point positions along each line, and a later reversal would leave those
    // positions pointing at other points.
    ShapeHierarchy hier;
    shape.OrganizeCurves(0, &hier);
    for (int i = 0; i < shape.numLines(); ++i)
        if (hier.reverse[i])
            shape[i].Reverse();
    MeshCapInfo info;
    if (!shape.MakeCap(0, info, 0))
        return 0;
    MeshCapper capper(shape);
    for (int i = 0; i < shape.numLines(); ++i) {
        const PolyLine& line = shape[i];
        // Skipped lines get no vertices, but capper[i] still goes with shape[i], so the index must
        // not be closed up.
        if (!line.IsClosed() || line.SelfIntersects())
            continue;
        // Vertices are appended, and passing true keeps those of earlier lines. For two squares
        // base is 0 and then 4, so point k of the second square is mesh vertex 4 + k.
        const int base = mesh.getNumVerts();
        mesh.setNumVerts(base + line.numPts(), true);
        capper[i].SetNumVerts(line.numPts());
        for (int k = 0; k < line.numPts(); ++k) {
            mesh.setVert(base + k, line[k].p);
            capper[i].SetVert(k, base + k);
        }
    }
    return capper.CapMesh(mesh, info, false, 1, nullptr, -1);
}

float Area(const Mesh& m, int f, Point3* centre)
{
    const Point3& a = m.verts[m.faces[f].v[0]];
    const Point3& b = m.verts[m.faces[f].v[1]];
    const Point3& c = m.verts[m.faces[f].v[2]];
    *centre = (a + b + c) / 3.0f;
    // The z of the cross product is twice the signed area, positive when the face runs
    // counter-clockwise seen from +z.
    return CrossProd(b - a, c - a).z / 2.0f;
}

TEST(Capping, SquareWithSquareHole)
{
    // The directions differ from case to case, but the reversal in Cap has to bring them all to
    // the same result.
    struct Case { const char* name; bool outerCcw, holeCcw; } cases[] = {
        {"outline ccw, hole cw", true, false},
        {"both ccw", true, true},
        {"both cw", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PolyShape shape;
        shape.Append(Square(0, 0, 2, c.outerCcw));
        shape.Append(Square(0, 0, 1, c.holeCcw));
        Mesh mesh;
        ASSERT_EQ(Cap(shape, mesh), 1);
        // Cutting up a polygon with 8 corners and one hole takes 8 + 2 - 2 = 8 triangles, and no
        // new vertices are needed.
        ASSERT_EQ(mesh.getNumFaces(), 8);
        EXPECT_EQ(mesh.getNumVerts(), 8);
        float total = 0;
        for (int f = 0; f < mesh.getNumFaces(); ++f) {
            Point3 centre;
            const float a = Area(mesh, f, &centre);
            EXPECT_GT(a, 0.0f) << "faces face +z";
            EXPECT_FALSE(std::fabs(centre.x) < 1 && std::fabs(centre.y) < 1) << "no face over the hole";
            total += a;
            EXPECT_EQ(mesh.faces[f].smGroup, 1u);
        }
        EXPECT_NEAR(total, 16.0f - 4.0f, 1e-4f);
    }
}

TEST(Capping, RefusesWhatCannotBeCapped)
{
    PolyShape open;
    PolyLine l = Square(0, 0, 1, true);
    l.Open();
    open.Append(l);
    MeshCapInfo info;
    EXPECT_EQ(open.MakeCap(0, info, 0), 0);

    PolyShape shape;
    shape.Append(Square(0, 0, 1, true));
    ASSERT_EQ(shape.MakeCap(0, info, 0), 1);
    MeshCapper capper(shape);
    capper[0].SetNumVerts(4);
    for (int k = 0; k < 4; ++k)
        capper[0].SetVert(k, k);
    // Holds vertices 0 to 2 while the capper's map goes up to 3, so the cap is refused whole and
    // not one face is added.
    Mesh tooSmall;
    tooSmall.setNumVerts(3);
    EXPECT_EQ(capper.CapMesh(tooSmall, info, false, 1), 0) << "a vertex index beyond the mesh";
    EXPECT_EQ(tooSmall.getNumFaces(), 0);

    PolyLine bowtie;
    // The edges (0,0)-(1,1) and (1,0)-(0,1) cross at (0.5,0.5).
    for (const Point3& p : {Point3(0, 0, 0), Point3(1, 1, 0), Point3(1, 0, 0), Point3(0, 1, 0)})
        bowtie.Append(PolyPt(p));
    bowtie.Close();
    EXPECT_TRUE(bowtie.SelfIntersects());
    EXPECT_FALSE(Square(0, 0, 1, true).SelfIntersects());
}

Spline3D Circle(float r)
{
    // Four Bezier knots with handles 0.5523 r along the tangent.
    const float k = 0.55228475f * r;
    Spline3D s;
    const Point3 pts[4] = {{r, 0, 0}, {0, r, 0}, {-r, 0, 0}, {0, -r, 0}};
    const Point3 tan[4] = {{0, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {1, 0, 0}};
    for (int i = 0; i < 4; ++i)
        s.AddKnot(SplineKnot(KTYPE_BEZIER, LTYPE_CURVE, pts[i], pts[i] - tan[i] * k, pts[i] + tan[i] * k));
    s.SetClosed();
    return s;
}

TEST(Spline3D, CircleInterpolatesAndMeasures)
{
    const float r = 5.0f;
    const Spline3D s = Circle(r);
    ASSERT_EQ(s.Segments(), 4);
    for (int ptype : {PARAM_SIMPLE, PARAM_NORMALIZED})
        for (int i = 0; i <= 100; ++i) {
            const float u = static_cast<float>(i) / 100.0f;
            const Point3 p = s.InterpCurve3D(u, ptype);
            EXPECT_NEAR(p.Length(), r, r * 0.001f) << u;
            EXPECT_NEAR(s.TangentCurve3D(u, ptype) % p.Normalize(), 0.0f, 0.01f) << "tangent is perpendicular";
        }
    EXPECT_NEAR(s.SplineLength(), 2 * 3.14159265f * r, 2 * 3.14159265f * r * 0.001f);
    // 0.125 is half of the first of four equally long segments, so the point lies at 45 degrees,
    // where x equals y.
    const Point3 quarter = s.InterpCurve3D(0.125f, PARAM_NORMALIZED);
    EXPECT_NEAR(quarter.x, quarter.y, 1e-3f) << "normalised u spreads by length";
}

TEST(Spline3D, KnotTypesAndConversions)
{
    Spline3D s;
    s.AddKnot(SplineKnot(KTYPE_CORNER, LTYPE_LINE, Point3(0, 0, 0), Point3(), Point3()));
    s.AddKnot(SplineKnot(KTYPE_AUTO, LTYPE_CURVE, Point3(3, 3, 0), Point3(), Point3()));
    s.AddKnot(SplineKnot(KTYPE_CORNER, LTYPE_LINE, Point3(6, 0, 0), Point3(), Point3()));
    s.SetMatID(1, 7);
    EXPECT_EQ(s.GetInVec(0), Point3(0, 0, 0)) << "a corner's handles sit on it";
    // The neighbours (0,0) and (6,0) give the direction +x, and the next knot is sqrt(18) away, so
    // the handle lies sqrt(18) / 3, about 1.41, to the right.
    EXPECT_TRUE(s.GetOutVec(1).Equals(Point3(3 + std::sqrt(18.0f) / 3, 3, 0), 1e-5f))
        << "a smooth knot aims along its neighbours, a third of the way";
    EXPECT_TRUE(s.InterpBezier3D(0, 0.5f).Equals(Point3(1.5f, 1.5f, 0), 1e-5f)) << "line segments are straight";

    PolyLine line;
    s.MakePolyLine(line, 3, true);
    // knot 0 (straight segment: no steps), knot 1 + 3 steps, knot 2.
    ASSERT_EQ(line.numPts(), 6);
    // Point 1 is the smooth knot itself and point 2 the first step of the segment after it, which
    // carries material 7.
    EXPECT_TRUE(line[1].flags & POLYPT_SMOOTH);
    EXPECT_EQ(line[2].GetMatID(), 7);
    EXPECT_FALSE(line.IsClosed());

    Spline3D back;
    line.MakeSpline3D(back);
    EXPECT_EQ(back.KnotCount(), 6);
    // The smooth flag on the polyline point is what brings the automatic knot type back.
    EXPECT_EQ(back.GetKnotType(1), KTYPE_AUTO);

    s.Reverse();
    EXPECT_EQ(s.GetKnotPoint(0), Point3(6, 0, 0));
    EXPECT_EQ(s.GetMatID(0), 7) << "the segment's id moves with it";
    // Old segment 0, a line, is now segment 1. Line type and material belong to the segment, so
    // reversing has to move them to the knot where it now starts.
    EXPECT_EQ(s.GetLineType(1), LTYPE_LINE);
}

TEST(BezierShape, JoinCloseTransformAndCopy)
{
    BezierShape shape;
    Spline3D* a = shape.NewSpline(KTYPE_CORNER, KTYPE_BEZIER, PARAM_SIMPLE);
    a->AddKnot(SplineKnot(KTYPE_CORNER, LTYPE_LINE, Point3(0, 0, 0), Point3(), Point3()));
    a->AddKnot(SplineKnot(KTYPE_CORNER, LTYPE_LINE, Point3(1, 0, 0), Point3(), Point3()));
    auto* b = new Spline3D();
    b->AddKnot(SplineKnot(KTYPE_CORNER, LTYPE_LINE, Point3(0, 0, 0), Point3(), Point3()));
    b->AddKnot(SplineKnot(KTYPE_CORNER, LTYPE_LINE, Point3(1, 1, 0), Point3(), Point3()));
    b->AddKnot(SplineKnot(KTYPE_CORNER, LTYPE_LINE, Point3(1, 0, 0), Point3(), Point3()));
    // The shape takes over the spline, so the test does not delete b.
    shape.AddSpline(b);
    EXPECT_EQ(shape.AddSpline(nullptr), nullptr);

    // Both splines end at (1,0), so the second is added backwards: (0,0), (1,0), (1,1), (0,0),
    // with the shared point kept once.
    ASSERT_TRUE(shape.Join(0, true, 1, true));
    EXPECT_EQ(shape.GetSpline(1)->KnotCount(), 0) << "the joined spline is emptied";
    ASSERT_EQ(a->KnotCount(), 4);
    EXPECT_EQ(a->GetKnotPoint(2), Point3(1, 1, 0));
    // An end cannot be joined to itself; joining it to the start of the same spline closes the
    // spline instead.
    EXPECT_FALSE(shape.Join(0, true, 0, true));
    ASSERT_TRUE(shape.Join(0, true, 0, false));
    EXPECT_TRUE(a->Closed());
    EXPECT_EQ(a->KnotCount(), 3) << "the meeting ends become one knot";
    shape.DeleteSpline(1);

    const BezierShape copy = shape;
    shape.Transform(TransMatrix(Point3(10, 0, 0)));
    EXPECT_EQ(shape.GetSpline(0)->GetKnotPoint(0), Point3(10, 0, 0));
    EXPECT_EQ(copy.GetSpline(0)->GetKnotPoint(0), Point3(0, 0, 0)) << "copies own their splines";
    EXPECT_EQ(shape.GetBoundingBox().pmin, Point3(10, 0, 0));

    shape.UpdateSels();
    EXPECT_EQ(shape.polySel.GetSize(), 1);
    EXPECT_EQ(shape.segSel[0].GetSize(), 3);

    PolyShape lines;
    // With 0 steps the polyline has just the three knots.
    shape.MakePolyShape(lines, 0, true);
    ASSERT_EQ(lines.numLines(), 1);
    EXPECT_EQ(lines[0].numPts(), 3);
    EXPECT_TRUE(lines[0].IsClosed());
}

TEST(PolyShape, JoinReverseAndOrganize)
{
    PolyShape shape;
    PolyLine a, b;
    for (int i = 0; i < 3; ++i) {
        PolyPt p(Point3(static_cast<float>(i), 0.0f, 0.0f));
        p.SetMatID(static_cast<WORD>(i));
        a.Append(p);
    }
    b.Append(PolyPt(Point3(5, 5, 0)));
    b.Append(PolyPt(Point3(0, 0, 0)));
    shape.Append(a);
    shape.Append(b);
    // The start of the first line meets the end of the second at the origin. Both are turned
    // round, giving (2,0), (1,0), (0,0), (5,5).
    ASSERT_TRUE(shape.Join(0, false, 1, true));
    ASSERT_EQ(shape[0].numPts(), 4);
    EXPECT_EQ(shape[0][0].p, Point3(2, 0, 0));
    // A point's material belongs to the segment that starts there, so reversing cannot simply
    // carry it along with the point.
    EXPECT_EQ(shape[0][0].GetMatID(), 1) << "segment 2-1 was segment 1";
    EXPECT_EQ(shape[0][3].p, Point3(5, 5, 0));
    EXPECT_EQ(shape[1].numPts(), 0);

    PolyShape nested;
    // Three squares lie inside one another and a fourth stands apart. Direction alternates with
    // depth, so of the three clockwise ones the first and third must turn, while the fourth is an
    // outline that already runs the right way.
    nested.Append(Square(0, 0, 4, false));
    nested.Append(Square(0, 0, 2, false));
    nested.Append(Square(0, 0, 1, false));
    nested.Append(Square(10, 0, 1, true));
    ShapeHierarchy hier;
    nested.OrganizeCurves(0, &hier);
    EXPECT_EQ(hier.hierarchy.GetParent(0), -1);
    EXPECT_EQ(hier.hierarchy.GetParent(1), 0);
    EXPECT_EQ(hier.hierarchy.GetParent(2), 1);
    EXPECT_EQ(hier.hierarchy.GetParent(3), -1);
    EXPECT_TRUE(hier.reverse[0]) << "outer outlines run counter-clockwise";
    EXPECT_FALSE(hier.reverse[1]) << "holes run clockwise";
    EXPECT_TRUE(hier.reverse[2]);
    EXPECT_FALSE(hier.reverse[3]);
}

}  // namespace
