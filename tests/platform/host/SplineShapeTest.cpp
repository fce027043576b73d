/*
 * Checks that a spline shape and the polyline shape converted from it give the same answers to
 * curve queries, and that conversions to a mesh, to lines and back keep the number of curves and
 * whether they are closed. Both tests use the same pair of curves, whose lengths and corners are
 * easy to work out by hand.
 */
#include "host/LinearShape.h"
#include "host/SplineShape.h"
#include "host/TriObject.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A closed square of side 2 as corner knots, and an open two-knot line;
// optimized, so straight segments become lines without steps.
SplineShape* Shapes()
{
    auto* ss = new SplineShape();
    ss->GetShape().optimize = true;
    Spline3D* sq = ss->GetShape().NewSpline();
    // Each knot passes its own point for both handles too, which keeps the segments straight. The
    // trailing 4 is the value that GetMatID is expected to return later.
    for (const Point3& p : {Point3(0, 0, 0), Point3(2, 0, 0), Point3(2, 2, 0), Point3(0, 2, 0)})
        sq->AddKnot(SplineKnot(KTYPE_CORNER, LTYPE_LINE, p, p, p, 4));
    // Closing adds the segment from (0, 2, 0) back to the start, so four knots make four pieces
    // with a total length of 8.
    sq->SetClosed();
    Spline3D* line = ss->GetShape().NewSpline();
    line->AddKnot(SplineKnot(KTYPE_CORNER, LTYPE_LINE, Point3(5, 0, 0), Point3(5, 0, 0), Point3(5, 0, 0)));
    line->AddKnot(SplineKnot(KTYPE_CORNER, LTYPE_LINE, Point3(5, 3, 0), Point3(5, 3, 0), Point3(5, 3, 0)));
    ss->GetShape().UpdateSels();
    return ss;
}

}  // namespace

TEST(SplineShapeTest, CurveQueriesAnswerForBothShapeClasses)
{
    SplineShape* ss = Shapes();
    // The deleter calls DeleteMe instead of plain delete, and it runs even when an ASSERT leaves
    // the test early.
    std::unique_ptr<LinearShape, void (*)(LinearShape*)> ls(
        static_cast<LinearShape*>(ss->ConvertToType(0, LINEARSHAPE_CLASS_ID)), [](LinearShape* p) { p->DeleteMe(); });
    ASSERT_NE(ls, nullptr);
    ShapeObject* shapes[] = {ss, ls.get()};
    for (ShapeObject* s : shapes) {
        SCOPED_TRACE(s->GetObjectName());
        ASSERT_EQ(s->NumberOfCurves(), 2);
        EXPECT_TRUE(s->CurveClosed(0, 0));
        EXPECT_FALSE(s->CurveClosed(0, 1));
        // There is no curve 7; the query answers false instead of failing.
        EXPECT_FALSE(s->CurveClosed(0, 7));
        EXPECT_EQ(s->NumberOfPieces(0, 0), 4);
        EXPECT_NEAR(s->LengthOfCurve(0, 0), 8.0f, 1e-3f);
        // The open line runs from (5, 0, 0) to (5, 3, 0), so its middle is at y = 1.5. The tangent
        // has length 1, not the segment's length 3.
        EXPECT_TRUE(s->InterpPiece3D(0, 1, 0, 0.5f).Equals(Point3(5, 1.5f, 0), 1e-4f));
        EXPECT_TRUE(s->TangentPiece3D(0, 1, 0, 0.5f).Equals(Point3(0, 1, 0), 1e-4f));
        // A quarter of the perimeter 8 is 2 units, which lands exactly on the second corner.
        EXPECT_TRUE(s->InterpCurve3D(0, 0, 0.25f, PARAM_NORMALIZED).Equals(Point3(2, 0, 0), 1e-3f));
        EXPECT_EQ(s->GetMatID(0, 0, 1), 4);
        EXPECT_EQ(s->InterpPiece3D(0, 0, 9, 0.5f), Point3());  // no such piece
        EXPECT_TRUE(s->CanMakeBezier());
        Box3 box;
        s->GetLocalBoundBox(0, nullptr, nullptr, box);
        EXPECT_EQ(box.pmax, Point3(5, 3, 0));
    }
    ss->DeleteMe();
}

TEST(SplineShapeTest, ConvertsToCapsAndBack)
{
    SplineShape* ss = Shapes();
    struct Case {
        const char* name;
        Class_ID cid;
    } cases[] = {{"mesh", TRIOBJ_CLASS_ID}, {"lines", LINEARSHAPE_CLASS_ID}, {"itself", SPLINESHAPE_CLASS_ID}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(ss->CanConvertToType(c.cid));
    }
    auto* tri = dynamic_cast<TriObject*>(ss->ConvertToType(0, TRIOBJ_CLASS_ID));
    ASSERT_NE(tri, nullptr);
    EXPECT_EQ(tri->GetMesh().getNumFaces(), 2);  // the closed square capped; the open line not
    tri->DeleteMe();
    // Converting to its own class returns the same object and no copy, so this result must not be
    // deleted separately.
    EXPECT_EQ(ss->ConvertToType(0, SPLINESHAPE_CLASS_ID), ss);
    EXPECT_FALSE(ss->CanConvertToType(Class_ID(0x1234, 0)));

    auto* ls = static_cast<LinearShape*>(ss->ConvertToType(0, LINEARSHAPE_CLASS_ID));
    auto* back = dynamic_cast<SplineShape*>(ls->ConvertToType(0, SPLINESHAPE_CLASS_ID));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->NumberOfCurves(), 2);
    EXPECT_TRUE(back->CurveClosed(0, 0));
    back->DeleteMe();
    ls->DeleteMe();
    ss->DeleteMe();
}
