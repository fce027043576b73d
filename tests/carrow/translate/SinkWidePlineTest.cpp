// The sink draws wide 2D polylines as their outlines, placed at the
// entity's elevation, and caps closed outlines when asked to.
#include "translate/LinkWorldGeometry.h"

#include "host/BezierShape.h"
#include "host/Mesh.h"
#include "host/Spline3D.h"
#include "kvdb/KvGePoint3d.h"
#include "kvdb/KvGeVector3d.h"
#include "translate/ObjectIngredient.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// An open path that runs right and then turns left and up at (10, 0), so the inside of the bend is
// above and to the left of that corner.
std::vector<KvGePoint3d> Corner()
{
    return {KvGePoint3d(0, 0, 0), KvGePoint3d(10, 0, 0), KvGePoint3d(10, 10, 0)};
}

}  // namespace

TEST(SinkWidePline, WideCornerIsOneClosedOutlineAtTheElevation)
{
    LinkWorldGeometry sink;
    sink.Init(nullptr, 7, LinkWorldGeometry::Options{}, false, false, {});
    const auto points = Corner();
    const double widths[] = {1.0, 1.0, 1.0};
    // Equal start and end widths of 1.0 put the outline 0.5 to either side of the path. The points
    // have z = 0, so the height can come only from the elevation argument of 4.0.
    EXPECT_FALSE(sink.DrawPline2d(3, points.data(), nullptr, widths, widths, nullptr, KvGeVector3d::kZAxis, 4.0, 0.0,
                                  0, 0));
    ASSERT_EQ(sink.IngredientCount(), 1);
    const BezierShape* shape = sink.Ingredient(0)->GetBezierShape();
    ASSERT_NE(shape, nullptr);
    ASSERT_EQ(shape->SplineCount(), 1);
    const Spline3D* outline = shape->GetSpline(0);
    EXPECT_TRUE(outline->Closed());
    // Each side of the path has three corners, which makes six, and the middle of each end adds
    // one more: eight in all. The first knot is such an end middle, at (10, 10).
    ASSERT_EQ(outline->KnotCount(), 8);
    const Point3 first = outline->GetKnotPoint(0);
    EXPECT_NEAR(first.x, 10.0f, 1e-4f);
    EXPECT_NEAR(first.y, 10.0f, 1e-4f);
    EXPECT_NEAR(first.z, 4.0f, 1e-4f);
    const Point3 inner = outline->GetKnotPoint(2);
    // The inner side of the bend is mitred half a width in from both legs: x = 10 - 0.5 and y = 0
    // + 0.5.
    EXPECT_NEAR(inner.x, 9.5f, 1e-4f);
    EXPECT_NEAR(inner.y, 0.5f, 1e-4f);
}

TEST(SinkWidePline, ClosedWideOutlinesAreCappedWithTheirHole)
{
    LinkWorldGeometry::Options options;
    options.capClosed = 1;
    LinkWorldGeometry sink;
    sink.Init(nullptr, 7, options, false, true, {});
    const std::vector<KvGePoint3d> square = {KvGePoint3d(0, 0, 0), KvGePoint3d(10, 0, 0), KvGePoint3d(10, 10, 0),
                                             KvGePoint3d(0, 10, 0)};
    const double widths[] = {1.0, 1.0, 1.0, 1.0};
    EXPECT_FALSE(sink.DrawPline2d(4, square.data(), nullptr, widths, widths, nullptr, KvGeVector3d::kZAxis, 0.0, 0.0,
                                  0, 1));
    // The outer and inner outlines have to end up in one ingredient, since the inner one is a hole
    // in the same mesh.
    ASSERT_EQ(sink.IngredientCount(), 1);
    const Mesh* mesh = sink.Ingredient(0)->GetMesh();
    ASSERT_NE(mesh, nullptr);
    // The band between the outer (11 x 11) and inner (9 x 9) outlines.
    double area = 0.0;
    for (const Face& f : mesh->faces) {
        const Point3 a = mesh->verts[f.v[0]], b = mesh->verts[f.v[1]], c = mesh->verts[f.v[2]];
        // Half the length of the cross product is the triangle's area. Lengths are never negative,
        // so triangles covering the hole or overlapping would raise the sum: a filled hole would
        // give 121 and not 40.
        area += 0.5 * ((b - a) ^ (c - a)).Length();
    }
    EXPECT_NEAR(area, 121.0 - 81.0, 1e-3);
}
