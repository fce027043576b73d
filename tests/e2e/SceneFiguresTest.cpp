// The scene's figures, read through the host program's geometry, and the
// rule that sets them beside a drawing's figures after an attach by layer.
#include "SceneFigures.h"

#include "host/INode.h"
#include "host/Interface.h"
#include "host/LayerManager.h"
#include "host/Matrix3.h"
#include "host/SplineShape.h"
#include "host/TriObject.h"

#include <gtest/gtest.h>

namespace {

// A unit square in the z = 0 plane, cut along the diagonal from vertex 0 to vertex 2. Both faces
// share that edge, so four vertices give the two triangles that the tests count.
TriObject* Quad()
{
    TriObject* tri = CreateNewTriObject();
    Mesh& m = tri->GetMesh();
    m.setNumVerts(4);
    m.setNumFaces(2);
    m.setVert(0, 0.0f, 0.0f, 0.0f);
    m.setVert(1, 1.0f, 0.0f, 0.0f);
    m.setVert(2, 1.0f, 1.0f, 0.0f);
    m.setVert(3, 0.0f, 1.0f, 0.0f);
    m.faces[0].setVerts(0, 1, 2);
    m.faces[1].setVerts(0, 2, 3);
    m.InvalidateTopologyCache();
    return tri;
}

// One open spline with a corner knot at each end. Both tangent handles of a knot sit on the knot
// itself, so the segment stays straight and the box of the shape is just the box of a and b.
SplineShape* Line(Point3 a, Point3 b)
{
    auto* shape = new SplineShape();
    Spline3D* s = shape->GetShape().NewSpline();
    for (const Point3& p : {a, b})
        s->AddKnot(SplineKnot(KTYPE_CORNER, LTYPE_LINE, p, p, p));
    shape->GetShape().UpdateSels();
    return shape;
}

class SceneFiguresTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ip = GetCOREInterface();
        ip->ResetScene();
        INode* walls = ip->CreateObjectNode(Quad(), "Walls");
        // Moves the square from (0, 0, 0)..(1, 1, 0) to (10, 20, 3)..(11, 21, 3). The mesh itself
        // stays at the origin, so figures taken without the node's transform would miss the
        // expected box.
        walls->SetNodeTM(0, TransMatrix(Point3(10, 20, 3)));
        walls->SetLayer(ip->GetLayerManager()->CreateLayer("Walls"));
        INode* road = ip->CreateObjectNode(Line(Point3(-5, 0, 0), Point3(45, 6, 0)), "Road");
        road->SetLayer(ip->GetLayerManager()->CreateLayer("Road"));
    }
    void TearDown() override { ip->ResetScene(); }

    // The drawing's side of the same content, written by hand: its numbers must change together
    // with the scene built in SetUp. Each call returns a new value, so a test can alter its own
    // without touching another's.
    static DrawingFigures Drawing()
    {
        DrawingFigures d;
        LayerFigures& walls = d.layers["Walls"];
        walls.entities = walls.faces = 1;
        walls.triangles = 2;
        walls.box.add(KvGePoint3d(10, 20, 3));
        walls.box.add(KvGePoint3d(11, 21, 3));
        LayerFigures& road = d.layers["Road"];
        road.entities = road.curves = 1;
        road.box.add(KvGePoint3d(-5, 0, 0));
        road.box.add(KvGePoint3d(45, 6, 0));
        d.layers["Text"].entities = 1; // draws nothing the scene shows
        return d;
    }

    Interface* ip = nullptr;
};

} // namespace

TEST_F(SceneFiguresTest, NodesCountUnderTheirLayersInWorldSpace)
{
    const SceneFigures s = ComputeSceneFigures();
    ASSERT_EQ(s.layers.count("Walls"), 1u);
    ASSERT_EQ(s.layers.count("Road"), 1u);
    const SceneLayerFigures& walls = s.layers.at("Walls");
    EXPECT_EQ(walls.nodes, 1u);
    EXPECT_EQ(walls.triangles, 2u);
    EXPECT_EQ(walls.lines, 0u);
    EXPECT_NEAR(walls.box.min.x, 10.0, 1e-6);
    EXPECT_NEAR(walls.box.max.y, 21.0, 1e-6);
    EXPECT_NEAR(walls.box.min.z, 3.0, 1e-6);
    const SceneLayerFigures& road = s.layers.at("Road");
    EXPECT_EQ(road.lines, 1u);
    EXPECT_EQ(road.triangles, 0u);
    // An empty answer means agreement. It also shows that the "Text" layer, which has an entity
    // but no faces, curves or node, is not reported as missing.
    EXPECT_EQ(CompareByLayer(Drawing(), s, 1e-6), "");
}

TEST_F(SceneFiguresTest, ComparisonNamesWhatTheSceneLacksOrAdds)
{
    struct Case {
        const char* name;
        void (*change)(DrawingFigures&);
        const char* expected;
    } cases[] = {
        {"a drawn layer without a node", [](DrawingFigures& d) { d.layers["Trees"].curves = 3; },
         "layer Trees: drawn in the drawing, no node in the scene"},
        {"a box that does not agree", [](DrawingFigures& d) { d.layers["Walls"].box.max.x = 12; },
         "layer Walls: box max x 12 in the drawing, 11 in the scene"},
        {"scene geometry the drawing does not draw", [](DrawingFigures& d) { d.layers.erase("Road"); },
         "layer Road: geometry in the scene that the drawing does not draw"},
    };
    // One reading of the scene serves all cases, because they alter only the drawing's figures.
    const SceneFigures s = ComputeSceneFigures();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawingFigures d = Drawing();
        c.change(d);
        const std::string diff = CompareByLayer(d, s, 1e-6);
        // Looks for the message within the report, so other differences listed beside it do not
        // fail the case. With Walls' max x set to 12, the scene still gives 10 + 1 = 11.
        EXPECT_NE(diff.find(c.expected), std::string::npos) << diff;
    }
}
