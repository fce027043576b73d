/*
 * Covers drawing and picking through one window class. Outside pick mode the window records each
 * call with the transform and colour in force; in pick mode it tests the same geometry against a
 * hit region and raises a hit code. Meshes and shapes are then selected through that route. The
 * last test checks how wide the view is at a given point.
 */
#include "host/BezierShape.h"
#include "host/GraphicsWindow.h"
#include "host/Mesh.h"
#include "host/ViewExp.h"

#include <gtest/gtest.h>

namespace {

TEST(GraphicsWindow, RecordsWhatIsDrawn)
{
    GraphicsWindow gw;
    gw.setTransform(TransMatrix(Point3(5, 0, 0)));
    gw.setColor(LINE_COLOR, 1.0f, 0.5f, 0.0f);
    const Point3 pts[3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
    gw.polyline(3, pts, nullptr, true, nullptr);
    gw.marker(&pts[2], X_MRKR);
    ASSERT_EQ(gw.calls().size(), 2u);
    const auto& line = gw.calls()[0];
    EXPECT_EQ(line.kind, GraphicsWindow::Kind::Polyline);
    EXPECT_TRUE(line.closed);
    EXPECT_EQ(line.points.size(), 3u);
    // The record holds the transform beside the points, so the position is kept apart from the
    // shape.
    EXPECT_EQ(line.transform.GetTrans(), Point3(5, 0, 0));
    EXPECT_EQ(line.color, Point3(1.0f, 0.5f, 0.0f));
    EXPECT_EQ(gw.calls()[1].marker, X_MRKR);
    gw.polyline(0, pts, nullptr, false, nullptr);
    EXPECT_EQ(gw.calls().size(), 2u) << "an empty polyline draws nothing";
}

TEST(GraphicsWindow, HitTestsInPickMode)
{
    // A square outline from (10,10) to (20,20) in screen pixels.
    const Point3 sq[4] = {{10, 10, 0}, {20, 10, 0}, {20, 20, 0}, {10, 20, 0}};
    // One entry per edge, 0 meaning hidden. The last one is the closing edge from (10,20) back to
    // (10,10).
    const int hideLast[4] = {1, 1, 1, 0};
    // The region depends on type: eps is the reach around a point or the radius of a circle, and p
    // holds one point or two corners. Without crossing, a rectangle must contain the whole
    // outline; with it, an edge has to touch the rectangle.
    struct Case { const char* name; int type; int crossing; int eps; IPoint2 p[2]; const int* es; bool pick; bool hit; };
    const Case cases[] = {
        {"near an edge", POINT_RGN, 1, 4, {{15, 12}, {}}, nullptr, true, true},
        {"in the middle", POINT_RGN, 1, 4, {{15, 15}, {}}, nullptr, true, false},
        {"near a hidden edge", POINT_RGN, 1, 4, {{11, 15}, {}}, hideLast, true, false},
        {"not picking", POINT_RGN, 1, 4, {{15, 12}, {}}, nullptr, false, false},
        {"window around it", RECT_RGN, 0, 0, {{0, 0}, {30, 30}}, nullptr, true, true},
        {"window over part", RECT_RGN, 0, 0, {{0, 0}, {15, 30}}, nullptr, true, false},
        {"crossing over part", RECT_RGN, 1, 0, {{0, 0}, {15, 30}}, nullptr, true, true},
        {"crossing inside only", RECT_RGN, 1, 0, {{12, 12}, {18, 18}}, nullptr, true, false},
        {"circle touching", CIRCLE_RGN, 1, 6, {{15, 4}, {}}, nullptr, true, true},
    };
    // (15,12) is 2 pixels from the edge at y = 10, within the reach of 4, while (15,15) is 5 from
    // every edge. (11,15) is 1 pixel from the closing edge, but that one is hidden and the others
    // are too far. The circle around (15,4) with radius 6 just reaches y = 10.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GraphicsWindow gw;
        HitRegion hr;
        MakeHitRegion(hr, c.type, c.crossing, c.eps, c.p);
        const DWORD saved = gw.getRndLimits();
        gw.setRndLimits(c.pick ? ((saved | GW_PICK) & ~GW_ILLUM) : saved);
        gw.setHitRegion(&hr);
        // The hit code is cleared before drawing, so that it speaks for this polyline alone.
        gw.clearHitCode();
        gw.polyline(4, sq, nullptr, true, c.es);
        EXPECT_EQ(gw.checkHitCode(), c.hit);
        gw.setRndLimits(saved);
    }

    GraphicsWindow gw;
    gw.setTransform(TransMatrix(Point3(100, 0, 0)));
    gw.setRndLimits(GW_PICK);
    HitRegion hr;
    // Moved by 100, the lower edge runs from (110,10) to (120,10), so this point lies on it and
    // the distance is 0.
    const IPoint2 at{115, 10};
    MakeHitRegion(hr, POINT_RGN, 1, 2, &at);
    gw.setHitRegion(&hr);
    gw.clearHitCode();
    gw.polyline(4, sq, nullptr, true, nullptr);
    EXPECT_TRUE(gw.checkHitCode()) << "the object transform places the outline";
    EXPECT_EQ(gw.getHitDistance(), 0u);
}

TEST(GraphicsWindow, GeometryDrawsAndSelectsThroughIt)
{
    // A 10 x 10 quad of two faces with the diagonal hidden.
    Mesh m;
    m.setNumVerts(4);
    m.setVert(0, 0, 0, 0);
    m.setVert(1, 10, 0, 0);
    m.setVert(2, 10, 10, 0);
    m.setVert(3, 0, 10, 0);
    m.setNumFaces(2);
    m.faces[0].setVerts(0, 1, 2);
    // Flags follow the edges 0-1, 1-2 and 2-0. The diagonal is the last edge of this face and the
    // first of the other, so it must be hidden in both.
    m.faces[0].setEdgeVisFlags(true, true, false);
    m.faces[1].setVerts(0, 2, 3);
    m.faces[1].setEdgeVisFlags(false, true, true);

    // (5,5) lies on the hidden diagonal. (0,5) lies on the edge from vertex 3 to 0, which belongs
    // to the second face alone and goes with it.
    struct Case { const char* name; IPoint2 at; bool hideSecond; bool hit; } cases[] = {
        {"outer edge", {5, 0}, false, true},
        {"hidden diagonal", {5, 5}, false, false},
        {"edge of a hidden face", {0, 5}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy, so that hiding a face does not carry over into the next row.
        Mesh mesh = m;
        if (c.hideSecond)
            mesh.faces[1].Hide();
        GraphicsWindow gw;
        HitRegion hr;
        MakeHitRegion(hr, POINT_RGN, 1, 1, &c.at);
        // The window is passed in its normal state: select turns picking on by itself and must
        // turn it off again.
        EXPECT_EQ(mesh.select(&gw, &hr), c.hit);
        EXPECT_EQ(gw.getRndLimits() & GW_PICK, 0u) << "the limits are restored";
    }

    BezierShape shape;
    Spline3D* s = shape.NewSpline();
    s->AddKnot(SplineKnot(KTYPE_CORNER, LTYPE_LINE, Point3(0, 0, 0), Point3(), Point3()));
    s->AddKnot(SplineKnot(KTYPE_CORNER, LTYPE_LINE, Point3(0, 20, 0), Point3(), Point3()));
    GraphicsWindow gw;
    shape.Render(&gw);
    ASSERT_EQ(gw.calls().size(), 1u);
    EXPECT_FALSE(gw.calls()[0].closed);
    // One pixel beside the line x = 0 and within the reach of 2.
    const IPoint2 near{1, 10};
    HitRegion hr;
    MakeHitRegion(hr, POINT_RGN, 1, 2, &near);
    EXPECT_TRUE(shape.Select(&gw, &hr));
}

TEST(ViewExp, WorldWidthAtAPoint)
{
    ViewExp vp;
    vp.SetOrthographic(250.0f);
    // In a parallel view the width is the same wherever the point lies.
    EXPECT_FLOAT_EQ(vp.GetVPWorldWidth(Point3(1, 2, 3)), 250.0f);
    vp.SetOrthographic(0.0f);
    EXPECT_FLOAT_EQ(vp.GetVPWorldWidth(Point3()), 0.0f);
    // The eye is at z = 10 looking down with a field of view of 90 degrees. A point at z = 0 has
    // depth 10 whatever its x, so the width is 2 * 10 * tan(45 degrees) = 20.
    vp.SetPerspective(Point3(0, 0, 10), Point3(0, 0, -1), 1.5707964f);
    EXPECT_NEAR(vp.GetVPWorldWidth(Point3(3, 0, 0)), 20.0f, 1e-4f);
    EXPECT_FLOAT_EQ(vp.GetVPWorldWidth(Point3(0, 0, 20)), 0.0f) << "behind the eye";
    EXPECT_NE(vp.getGW(), nullptr);
}

}  // namespace
