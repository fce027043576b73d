/*
 * Checks how a composite and the node that shows it share the placement of geometry. A conversion
 * picks a frame for the composite, and node and component transforms must then agree on it, so a
 * knot taken through component, composite and node lands on the same world point before and after.
 * The tests start a conversion through NodeWork on a parent composite or by calling
 * ConvertToLocalSpace. Scene::InScope and Scene::EndPass set and clear the marks of a simulated
 * reload.
 */
#include "objects/LinkComposite.h"

#include "objects/LinkLeaf.h"
#include "objects/PolymorphicGeom.h"

#include "ObjectsTestSupport.h"

#include "grouping/SortKey.h"
#include "link/NodeHelpers.h"

#include "host/Control.h"
#include "host/INode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// A leaf over one open spline through the points, extruded along dir.
LinkLeaf* SplineLeaf(std::initializer_list<Point3> pts, Point3 dir)
{
    auto* geom = new PolymorphicGeom();
    bool copied = false;
    // The direction given here is what the conversion later compares between leaves when it picks
    // the frame's z axis.
    GetLinkTarget(geom)->AppendShape(MakeSplines(pts), dir, copied);
    return LinkLeaf::CreateLinkLeaf(geom);
}

// Points are row vectors, so scale stands to the left of the matrix and is applied first. The node
// must have a wrapper controller; the interface pointer is used unchecked.
Matrix3 NodeValue(INode* node)
{
    auto* w = static_cast<IWrapperTMControl*>(node->GetTMController()->GetInterface(I_WRAPPER_TM_CONTROL));
    return ScaleMatrix(w->GetScale()) * w->GetMatrix();
}

// Writes only the matrix: the wrapper's scale stays, and NodeValue still applies it. The node has
// to be invalidated so that it takes up the new transform.
void SetNodeValue(INode* node, const Matrix3& tm)
{
    auto* w = static_cast<IWrapperTMControl*>(node->GetTMController()->GetInterface(I_WRAPPER_TM_CONTROL));
    w->SetMatrix(tm);
    node->InvalidateTM();
}

// Every knot of every component where the node shows it in the world.
std::vector<Point3> WorldPoints(LinkComposite* c, INode* node)
{
    std::vector<Point3> out;
    const Matrix3 nodeTM = NodeValue(node);
    for (int i = 0; i < c->NumComponents(); ++i) {
        auto* leaf = dynamic_cast<LinkLeaf*>(c->GetComponentObject(i));
        auto* geom = leaf != nullptr ? dynamic_cast<PolymorphicGeom*>(leaf->GetOperand()) : nullptr;
        if (geom == nullptr || geom->GetSplines() == nullptr)
            continue;
        const Matrix3 toWorld = c->ComponentToComposite(0, i) * nodeTM;
        BezierShape& shape = geom->GetSplines()->GetShape();
        for (int s = 0; s < shape.SplineCount(); ++s)
            for (int k = 0; k < shape.GetSpline(s)->KnotCount(); ++k)
                out.push_back(shape.GetSpline(s)->GetKnotPoint(k) * toWorld);
    }
    return out;
}

// Points are compared by list position, which works because both collecting functions walk
// components, splines and knots in a fixed order. The size check comes first to keep b[i] in
// range; a failed ASSERT leaves this function, but the calling test goes on.
void ExpectSamePoints(const std::vector<Point3>& a, const std::vector<Point3>& b)
{
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(a[i].x, b[i].x, 1e-6);
        EXPECT_NEAR(a[i].y, b[i].y, 1e-6);
        EXPECT_NEAR(a[i].z, b[i].z, 1e-6);
    }
}

// A collection under a top composite, shown by a link node: what the
// object table places after an update.
struct Scene {
    // NodeWork is called on this parent, and it handles the node that shows its child c.
    LinkComposite* top = LinkComposite::CreateLinkComposite();
    LinkComposite* c = LinkComposite::CreateLinkComposite();
    INode* node = nullptr;
    Scene(std::initializer_list<LinkLeaf*> leaves, DWORD flags)
    {
        int k = 0;
        for (LinkLeaf* leaf : leaves)
            c->AppendComponent(leaf, k++ == 0 ? u"a" : u"b", true, nullptr, nullptr);
        c->SetFlags(flags);
        top->AppendComponent(c, u"c", true, nullptr, nullptr);
        node = CreateWrappedNode(c, "c");
        // Passing false marks a node of the current scheme; the older-release test passes true to
        // get the older kind.
        SortKey::SetIsLinkNode(node, false);
    }
    ~Scene() { top->DeleteMe(); }
    // What a reload that brings the same entities marks.
    void InScope()
    {
        top->SetComponentUpdated(0);
        for (int i = 0; i < c->NumComponents(); ++i)
            c->SetComponentUpdated(i);
    }
    void EndPass()
    {
        // The clear recurses from top, so c and its leaves lose their marks too and the next
        // InScope starts a new pass.
        top->RecursiveClearTempFlags();
    }
};

class LinkCompositeFrameTest : public ::testing::Test {
protected:
    void SetUp() override { GetCOREInterface()->ResetScene(); }
    void TearDown() override { GetCOREInterface()->ResetScene(); }
};

}  // namespace

TEST_F(LinkCompositeFrameTest, FirstUpdatePutsTheNodeAtTheBoxCentre)
{
    const float s = std::sqrt(0.5f);
    // With a common extrusion direction the frame's z axis follows it; with different ones it is
    // the world z axis. In the second row the knots span x 0 to 3, y 0 to 1 and z 0 to 0.5, hence
    // the centre (1.5, 0.5, 0.25). Keeping world space leaves the frame at the world origin.
    struct Case {
        const char* name;
        Point3 dirA, dirB;
        DWORD flags;
        Point3 zAxis;
        bool axisAligned;  // the box centre is then known exactly
        Point3 origin;
    } cases[] = {
        {"shared direction", {0, s, s}, {0, s, s}, 0, {0, s, s}, false, {}},
        {"different directions", {0, 0, 1}, {0, 1, 0}, 0, {0, 0, 1}, true, {1.5f, 0.5f, 0.25f}},
        {"keep world space", {0, s, s}, {0, s, s}, LinkComposite::kKeepWorldSpace, {0, 0, 1}, true, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene({SplineLeaf({{0, 0, 0}, {1, 1, 0.5f}}, c.dirA), SplineLeaf({{2, 0, 0}, {3, 1, 0}}, c.dirB)},
                    c.flags);
        const std::vector<Point3> before = WorldPoints(scene.c, scene.node);
        scene.top->NodeWork(false);
        const Matrix3 frame = NodeValue(scene.node);
        EXPECT_TRUE(frame.GetRow(2).Equals(c.zAxis, 1e-6f));
        if (c.axisAligned) {
            EXPECT_TRUE(frame.GetTrans().Equals(c.origin, 1e-6f));
            // The box lies in the frame, centred on its origin.
            if (c.flags == 0) {
                EXPECT_TRUE(scene.c->GetStoredBox().Center().Equals(Point3(0, 0, 0), 1e-6f));
            }
        }
        // Node and composite must hold the same frame, because a later conversion in the pass
        // builds on the stored one.
        EXPECT_TRUE(frame.Equals(scene.c->GetStoredFrame(), 1e-6f));
        EXPECT_FALSE(scene.c->FirstConversionPending());
        ExpectSamePoints(WorldPoints(scene.c, scene.node), before);
    }
}

TEST_F(LinkCompositeFrameTest, ReloadKeepsTheUsersPlaceAndFollowsChangedBlockTransforms)
{
    Scene scene({SplineLeaf({{0, 0, 0}, {1, 1, 0}}, {0, 0, 1}), SplineLeaf({{2, 0, 0}, {3, 1, 0}}, {0, 0, 1})}, 0);
    // The first update establishes the frame. Both components are then marked as already local and
    // the pass is ended, so what follows acts as a later reload.
    scene.top->NodeWork(false);
    scene.c->SetComponentHasLocalSpace(0);
    scene.c->SetComponentHasLocalSpace(1);
    scene.EndPass();

    // The user moves the node; an update that brings the same geometry
    // leaves it there.
    Matrix3 moved = RotateZMatrix(0.5f);
    moved.SetTrans(Point3(10, -4, 2));
    SetNodeValue(scene.node, moved);
    const std::vector<Point3> placed = WorldPoints(scene.c, scene.node);
    scene.InScope();
    Matrix3 tm = NodeValue(scene.node);
    Box3 box;
    Point3 dir;
    EXPECT_TRUE(scene.c->ConvertToLocalSpace(tm, box, dir, true, true));
    EXPECT_TRUE(NodeValue(scene.node).Equals(moved, 1e-6f));
    ExpectSamePoints(WorldPoints(scene.c, scene.node), placed);
    scene.EndPass();

    // A changed block transform voids the component's frame: the component
    // goes where the drawing now puts it, whatever the node's place.
    Matrix3 block(true);
    block.SetTrans(Point3(0, 0, 5));
    scene.InScope();
    scene.c->SetComponentDrawingTM(1, block);
    EXPECT_FALSE(scene.c->HasLocal(1));
    // The knot is read before the conversion and used on both sides of the comparison, so the
    // check concerns the transforms alone. A knot at (2, 0, 0) has to appear at (2, 0, 5),
    // although the node was moved to (10, -4, 2).
    const Point3 knot = dynamic_cast<PolymorphicGeom*>(
                            dynamic_cast<LinkLeaf*>(scene.c->GetComponentObject(1))->GetOperand())
                            ->GetSplines()->GetShape().GetSpline(0)->GetKnotPoint(0);
    tm = NodeValue(scene.node);
    EXPECT_TRUE(scene.c->ConvertToLocalSpace(tm, box, dir, true, true));
    const Point3 world = knot * scene.c->ComponentToComposite(0, 1) * NodeValue(scene.node);
    const Point3 expected = knot * block;
    EXPECT_NEAR(world.x, expected.x, 1e-5);
    EXPECT_NEAR(world.y, expected.y, 1e-5);
    EXPECT_NEAR(world.z, expected.z, 1e-5);
    EXPECT_TRUE(scene.c->HasNewData(1));
}

TEST_F(LinkCompositeFrameTest, SecondConversionInOnePassComposesTheStoredFrame)
{
    // There is no EndPass after NodeWork here, so the direct call below falls into the same pass
    // and has to reuse the stored frame.
    Scene scene({SplineLeaf({{0, 0, 0}, {2, 2, 0}}, {0, 0, 1})}, 0);
    scene.top->NodeWork(false);
    const Matrix3 frame = scene.c->GetStoredFrame();
    Matrix3 tm = TransMatrix(Point3(1, 2, 3));
    Box3 box;
    Point3 dir;
    EXPECT_TRUE(scene.c->ConvertToLocalSpace(tm, box, dir, false, false));
    // A point goes through the incoming transform first and then through the frame. If the frame
    // only moves by (1, 1, 0), the result moves by (2, 3, 3).
    EXPECT_TRUE(tm.Equals(TransMatrix(Point3(1, 2, 3)) * frame, 1e-6f));
    EXPECT_TRUE(box.Center().Equals(scene.c->GetStoredBox().Center(), 1e-6f));
    // The spline runs from (0, 0, 0) to (2, 2, 0), so measured from its centre the box ends at (1,
    // 1, 0).
    EXPECT_TRUE(box.Max().Equals(Point3(1, 1, 0), 1e-6f));
}

TEST_F(LinkCompositeFrameTest, OlderReleaseNodeIsMovedOnceIntoTheCurrentScheme)
{
    Scene scene({SplineLeaf({{0, 0, 0}, {2, 2, 0}}, {0, 0, 1})}, 0);
    // This gives the node the older mark, which IsQ7Node reports. NodeWork has to replace it with
    // the current one while moving the node to the box centre, (1, 1, 0), without shifting the
    // geometry.
    SortKey::SetIsLinkNode(scene.node, true);
    ASSERT_TRUE(SortKey::IsQ7Node(scene.node));
    const std::vector<Point3> before = WorldPoints(scene.c, scene.node);
    scene.top->NodeWork(false);
    EXPECT_TRUE(SortKey::IsLinkNode(scene.node));
    EXPECT_FALSE(SortKey::IsQ7Node(scene.node));
    EXPECT_TRUE(NodeValue(scene.node).GetTrans().Equals(Point3(1, 1, 0), 1e-6f));
    ExpectSamePoints(WorldPoints(scene.c, scene.node), before);
}

namespace {

IWrapperTMControl* ComponentWrapper(LinkComposite* c, int i)
{
    return static_cast<IWrapperTMControl*>(c->GetComponentControl(i)->GetInterface(I_WRAPPER_TM_CONTROL));
}

// Every knot of every instance of `def` that `layer` holds, in the world.
std::vector<Point3> InstancePoints(LinkComposite* layer, LinkComposite* def, INode* node)
{
    std::vector<Point3> out;
    // Every component of layer is taken to be an instance of def, without a check. A knot passes
    // through its place in def, the instance's place in layer and then the node.
    for (int i = 0; i < layer->NumComponents(); ++i) {
        const Matrix3 instanceToWorld = layer->ComponentToComposite(0, i) * NodeValue(node);
        for (int j = 0; j < def->NumComponents(); ++j) {
            auto* leaf = dynamic_cast<LinkLeaf*>(def->GetComponentObject(j));
            auto* geom = leaf != nullptr ? dynamic_cast<PolymorphicGeom*>(leaf->GetOperand()) : nullptr;
            if (geom == nullptr || geom->GetSplines() == nullptr)
                continue;
            const Matrix3 toWorld = def->ComponentToComposite(0, j) * instanceToWorld;
            BezierShape& shape = geom->GetSplines()->GetShape();
            for (int s = 0; s < shape.SplineCount(); ++s)
                for (int k = 0; k < shape.GetSpline(s)->KnotCount(); ++k)
                    out.push_back(shape.GetSpline(s)->GetKnotPoint(k) * toWorld);
        }
    }
    return out;
}

}  // namespace

// Several references to one block: each placement stays on its own
// component, so the shared contents take none of them and every
// reference stays where the drawing put it.
TEST_F(LinkCompositeFrameTest, ReferencesToOneBlockKeepTheirOwnPlaces)
{
    LinkComposite* layer = LinkComposite::CreateLinkComposite();
    LinkComposite* def = LinkComposite::CreateLinkComposite();
    def->AppendComponent(SplineLeaf({{0, 0, 0}, {1, 1, 0}}, {0, 0, 1}), u"a", true, nullptr, nullptr);
    def->AppendComponent(SplineLeaf({{2, 0, 0}, {3, 1, 0}}, {0, 0, 1}), u"b", true, nullptr, nullptr);
    def->SetKeepWorldSpace(true);
    const Point3 places[] = {{10, 0, 0}, {0, 20, 0}, {-5, -5, 3}};
    // The same def is appended each time, so a placement can live only in the controller at the
    // returned index. With the node at the origin, the knot (1, 1, 0) shows at (11, 1, 0) through
    // the first reference and at (1, 21, 0) through the second. If def took over one placement,
    // all three references would shift by it.
    for (const Point3& p : places) {
        const int i = layer->AppendComponent(def, u"Block:TREE", true, nullptr, nullptr);
        ComponentWrapper(layer, i)->SetMatrix(TransMatrix(p));
    }
    INode* node = CreateWrappedNode(layer, "Layer:Trees");
    SortKey::SetIsLinkNode(node, false);
    const std::vector<Point3> before = InstancePoints(layer, def, node);

    Matrix3 t = NodeValue(node);
    Box3 box;
    Point3 dir(0, 0, 1);
    // The new frame comes back in t and is written to the node next, because InstancePoints
    // measures through the node's controller.
    layer->ConvertToLocalSpace(t, box, dir, false, false);
    SetNodeValue(node, t);

    ExpectSamePoints(InstancePoints(layer, def, node), before);
    layer->DeleteMe();
}
