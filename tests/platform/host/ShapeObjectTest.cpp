/*
 * Checks how a LinearShape turns its curve into a mesh for rendering and for viewports, and how
 * its section settings are reached. Expected face counts and volumes are worked out by hand for a
 * straight run of length 10. A shape yields a render mesh only if it is marked renderable and its
 * curve has more than one point.
 */
#include "host/LinearShape.h"
#include "host/ShapeObject.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

double Volume(const Mesh& m)
{
    // Each face forms a tetrahedron with the origin, and its dot (%) and cross (^) product give
    // six times the signed volume. The sum is right only for a closed mesh with outward faces, so
    // a gap or a flipped face shows up here too.
    double v = 0.0;
    for (const Face& f : m.faces)
        v += m.verts[f.v[0]] % (m.verts[f.v[1]] ^ m.verts[f.v[2]]);
    return v / 6.0;
}

}  // namespace

TEST(ShapeObjectTest, RenderableCurvesSweepIntoClosedTubes)
{
    struct Case {
        const char* name;
        bool rectangular;
        int faces;
        double volume;  // of the swept section along the straight run
    } cases[] = {
        // An open run of length 10: 4 sides, end caps of 4 triangles each.
        {"open square tube", false, 4 * 2 + 8, 10.0 * 2.0},
        {"open rectangle", true, 4 * 2 + 8, 10.0 * 3.0 * 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LinearShape shape;
        PolyLine& line = shape.GetShape().NewLine();
        line.Append(PolyPt(Point3(0, 0, 0)));
        line.Append(PolyPt(Point3(10, 0, 0)));
        shape.SetRenderable(TRUE);
        // A square tube of side sqrt(2): four sides on a circle of
        // diameter 2 give an area of 2.
        shape.SetSides(0, 4);
        shape.SetThickness(0, 2.0f);
        shape.SetRectangular(c.rectangular);
        // Length and width matter only for the rectangular section, hence 10 * 2 = 20 in the first
        // case against 10 * 3 * 2 = 60 in the second.
        shape.SetLength(3.0f);
        shape.SetWidth(2.0f);
        View view;
        BOOL needDelete = FALSE;
        std::unique_ptr<Mesh> m(shape.GetRenderMesh(0, nullptr, view, needDelete));
        ASSERT_NE(m, nullptr);
        EXPECT_TRUE(needDelete);
        EXPECT_EQ(m->getNumFaces(), c.faces);
        EXPECT_NEAR(Volume(*m), c.volume, 1e-3);
    }

    LinearShape plain;
    plain.GetShape().NewLine().Append(PolyPt(Point3()));
    View view;
    // Starts as TRUE so that the check below proves the call cleared it.
    BOOL needDelete = TRUE;
    EXPECT_EQ(plain.GetRenderMesh(0, nullptr, view, needDelete), nullptr);  // not renderable
    EXPECT_FALSE(needDelete);
    plain.SetRenderable(TRUE);
    EXPECT_EQ(plain.GetRenderMesh(0, nullptr, view, needDelete), nullptr);  // one point only
}

TEST(ShapeObjectTest, RectangularParametersThroughTheirInterface)
{
    LinearShape shape;
    auto* rect = static_cast<IShapeRectRenderParams*>(shape.GetInterface(I_SHAPE_RECT_RENDER_PARAMS));
    ASSERT_NE(rect, nullptr);
    rect->SetVPTWidth(4.5f);
    rect->SetAutosmoothThreshold(12.0f);
    EXPECT_FLOAT_EQ(shape.RenderParams().vptWidth, 4.5f);
    EXPECT_FLOAT_EQ(shape.GetAutosmoothThreshold(), 12.0f);
    // Fewer than three sides enclose no area, so 1 is raised to 3.
    shape.SetSides(0, 1);
    EXPECT_EQ(shape.GetSides(0), 3);
}

#include "host/GraphicsWindow.h"
#include "host/ViewExp.h"

TEST(ShapeObjectTest, ViewportsShowTheSweepOnlyWhenAsked)
{
    struct Case {
        const char* name;
        BOOL renderable;
        BOOL display;
        std::size_t calls;  // one polyline for the curve, plus the sweep's faces
    } cases[] = {
        {"plain curve", FALSE, TRUE, 1},
        {"renderable, not displayed", TRUE, FALSE, 1},
        {"renderable and displayed", TRUE, TRUE, 1 + 3 * 2 + 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LinearShape shape;
        PolyLine& line = shape.GetShape().NewLine();
        line.Append(PolyPt(Point3(0, 0, 0)));
        line.Append(PolyPt(Point3(10, 0, 0)));
        shape.SetRenderable(c.renderable);
        shape.SetDispRenderMesh(c.display);
        shape.SetUseViewport(TRUE);
        // Three sides give 3 * 2 triangles along the run and two caps of 3 each, so 12 faces are
        // drawn on top of the one polyline.
        shape.SetViewportSides(3);
        ViewExp vpt;
        shape.Display(0, nullptr, &vpt, 0);
        EXPECT_EQ(vpt.getGW()->calls().size(), c.calls);
    }
}
