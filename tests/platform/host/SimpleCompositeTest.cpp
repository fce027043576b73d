/*
 * Drives a compound object and the one-operand leaf through their public calls: components are
 * added, removed, hidden, cloned, attached and extracted, and the tests check which slot numbers
 * survive. One helper builds small triangles, another adds them to a compound, and a third lists
 * the live slots through the compound's own iterator. Tests using the fixture reset the scene
 * before and after. Objects that never get a node are released with DeleteMe, while compounds
 * shown by a node are left to the scene reset.
 */
#include "host/Control.h"
#include "host/INode.h"
#include "host/Interface.h"
#include "host/LinearShape.h"
#include "host/SimpleComposite.h"
#include "host/SimpleLeaf.h"
#include "host/TriObject.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A right triangle in the z = 0 plane with its corner at (x, 0, 0) and legs of length 1, so x = 5
// covers 5 to 6 along x. Whoever calls it must hand the object to an owner or release it with
// DeleteMe.
TriObject* Triangle(float x)
{
    auto* tri = new TriObject();
    Mesh& m = tri->GetMesh();
    m.setNumVerts(3);
    m.verts = {Point3(x, 0, 0), Point3(x + 1, 0, 0), Point3(x, 1, 0)};
    m.setNumFaces(1);
    m.faces[0].setVerts(0, 1, 2);
    return tri;
}

// Returns slot numbers, not a count, so gaps show up: three components with the middle one removed
// give {0, 2}.
std::vector<int> Visit(SimpleComposite& c)
{
    std::vector<int> seen;
    ComponentIterator* it = c.MakeIterator();
    for (it->First(); !it->IsDone(); it->Next())
        seen.push_back(it->Index());
    // The iterator came from MakeIterator and is released through its own DeleteThis, after its
    // last use.
    it->DeleteThis();
    return seen;
}

class SimpleCompositeTest : public ::testing::Test {
protected:
    void SetUp() override { ip->ResetScene(); }
    void TearDown() override { ip->ResetScene(); }

    // x is used twice: it shifts the vertices along x and the component's transform along z. With
    // x = 5 the triangle's first corner ends up at (5, 0, 5). The result is the slot that Add
    // chose.
    int AddTriangle(SimpleComposite& c, float x, const char* name, Control* ctrl = nullptr)
    {
        return c.Add(Triangle(x), name, TransMatrix(Point3(0, 0, x)), Matrix3(true), Matrix3(true), ctrl);
    }

    Interface* ip = GetCOREInterface();
};

}  // namespace

TEST_F(SimpleCompositeTest, RemovedComponentLeavesASlotThatIterationSkips)
{
    auto* c = new SimpleComposite();
    EXPECT_EQ(AddTriangle(*c, 0, "a"), 0);
    EXPECT_EQ(AddTriangle(*c, 1, "b", new MatrixController()), 1);
    EXPECT_EQ(AddTriangle(*c, 2, "c"), 2);
    // Each slot takes two references, so three components make 6. Within a slot, part 1 is the
    // controller, which is why RefIndex(1, 1) is filled for "b".
    EXPECT_EQ(c->NumRefs(), 6);
    EXPECT_NE(c->GetReference(c->RefIndex(1, 1)), nullptr);
    EXPECT_EQ(c->GetComponentName(1), CStr("b"));

    c->SetComponentHidden(2, true);
    {
        // A new iterator already stands on the first live slot without a call to First, so a
        // single Next reaches slot 1. Remove takes the iterator rather than an index.
        SimpleCompositeIterator it(c);
        it.Next();
        ASSERT_EQ(it.Index(), 1);
        c->Remove(it);
    }
    // NumComponents counts slots, including the emptied one, so a loop from 0 to NumComponents()
    // has to ask IsValidIndex before it uses a slot.
    EXPECT_EQ(c->NumComponents(), 3);
    EXPECT_FALSE(c->IsValidIndex(1));
    EXPECT_EQ(c->GetComponentObject(1), nullptr);
    EXPECT_EQ(c->GetReference(c->RefIndex(1, 0)), nullptr);
    EXPECT_EQ(c->GetReference(c->RefIndex(1, 1)), nullptr);
    EXPECT_EQ(Visit(*c), (std::vector<int>{0, 2}));

    // Hidden components are visited and say so; a new component never
    // reuses the removed slot.
    SimpleCompositeIterator it(c);
    // One step goes from slot 0 straight to slot 2, over the empty slot 1.
    it.Next();
    EXPECT_EQ(it.Index(), 2);
    EXPECT_TRUE(it.Hidden());
    EXPECT_EQ(AddTriangle(*c, 3, "d"), 3);
    EXPECT_EQ(Visit(*c), (std::vector<int>{0, 2, 3}));

    // Through the component interface, as a caller that knows no class.
    auto* comp = static_cast<IComponent*>(c->GetInterface(I_COMPONENT));
    // The cast above is unchecked, so the interface id and the type named in the cast must belong
    // together.
    ASSERT_NE(comp, nullptr);
    EXPECT_FALSE(comp->IsLeaf());
    // Slots 0 to 3, with the emptied slot 1 still counted.
    EXPECT_EQ(comp->NumComponents(), 4);
    EXPECT_TRUE(comp->IsComponentHidden(2));
    c->DeleteMe();
}

TEST_F(SimpleCompositeTest, GeometryFollowsComponentTransformsAndSlots)
{
    auto* c = new SimpleComposite();
    AddTriangle(*c, 0, "a");
    AddTriangle(*c, 5, "b");
    auto* subMtl = static_cast<ICompositeSubMtlAPI*>(c->GetInterface(I_COMPOSITE_SUBMTL_API));
    ASSERT_NE(subMtl, nullptr);
    // Slot 1 exists and accepts the value 3; slot 7 doesn't exist and is refused with a false
    // result.
    EXPECT_TRUE(subMtl->SetComponentSubMtl(1, 3));
    EXPECT_FALSE(subMtl->SetComponentSubMtl(7, 3));

    EXPECT_EQ(c->SuperClassID(), GEOMOBJECT_CLASS_ID);
    Box3 box;
    c->GetLocalBoundBox(0, nullptr, nullptr, box);
    EXPECT_EQ(box.pmin, Point3(0, 0, 0));
    // "a" spans (0, 0, 0) to (1, 1, 0). "b" spans x 5 to 6 and is raised to z = 5 by its
    // transform, so the union ends at (6, 1, 5).
    EXPECT_EQ(box.pmax, Point3(6, 1, 5));
    auto* tri = dynamic_cast<TriObject*>(c->ConvertToType(0, TRIOBJ_CLASS_ID));
    ASSERT_NE(tri, nullptr);
    ASSERT_EQ(tri->GetMesh().getNumFaces(), 2);
    // Components are joined in slot order, so face 1 and vertex 3 are the first of "b". The face
    // carries the value set for slot 1, and the vertex (5, 0, 0) has been moved by (0, 0, 5).
    EXPECT_EQ(tri->GetMesh().faces[1].getMatID(), 3);
    EXPECT_EQ(tri->GetMesh().verts[3], Point3(5, 0, 5));
    tri->DeleteMe();

    c->SetComponentHidden(0, true);
    View view;
    // Starts as TRUE so that the check below proves GetRenderMesh wrote FALSE: the mesh stays with
    // the compound, and the caller must not delete it. With slot 0 hidden, only one of the two
    // faces is left in it.
    BOOL needDelete = TRUE;
    Mesh* render = c->GetRenderMesh(0, nullptr, view, needDelete);
    ASSERT_NE(render, nullptr);
    EXPECT_FALSE(needDelete);
    EXPECT_EQ(render->getNumFaces(), 1);
    c->DeleteMe();
}

TEST_F(SimpleCompositeTest, ShapesMakeAShapeComposite)
{
    auto* c = new SimpleComposite();
    auto* shape = new LinearShape();
    PolyLine& line = shape->GetShape().NewLine();
    line.Append(PolyPt(Point3(0, 0, 0)));
    line.Append(PolyPt(Point3(1, 0, 0)));
    c->Add(shape, "line", TransMatrix(Point3(0, 2, 0)), Matrix3(true), Matrix3(true), nullptr);
    // The super class isn't fixed but follows the contents: with only a shape inside, the compound
    // counts as a shape. Adding one mesh further down turns the same object into geometry.
    EXPECT_EQ(c->SuperClassID(), SHAPE_CLASS_ID);
    EXPECT_TRUE(c->IsShapeObject());
    EXPECT_EQ(c->NumberOfCurves(), 1);
    PolyShape ps;
    c->MakePolyShape(0, ps, -1, FALSE);
    ASSERT_EQ(ps.numLines(), 1);
    // The line's second point (1, 0, 0), moved by the component's transform (0, 2, 0).
    EXPECT_EQ(ps[0][1].p, Point3(1, 2, 0));
    c->Add(Triangle(0), "mesh", Matrix3(true), Matrix3(true), Matrix3(true), nullptr);
    EXPECT_EQ(c->SuperClassID(), GEOMOBJECT_CLASS_ID);
    c->DeleteMe();
}

TEST_F(SimpleCompositeTest, AttachExtractAndCloneSelected)
{
    auto* c = new SimpleComposite();
    INode* compNode = ip->CreateObjectNode(c, "compound");
    compNode->SetNodeTM(0, TransMatrix(Point3(10, 0, 0)));
    INode* other = ip->CreateObjectNode(Triangle(0), "tri");
    other->SetNodeTM(0, TransMatrix(Point3(10, 4, 0)));
    // Fetched before the attach, so the check afterwards can compare objects without going through
    // the node again.
    TriObject* otherObj = dynamic_cast<TriObject*>(other->GetObjectRef());

    Matrix3 tm = compNode->GetObjectTM(0);
    EXPECT_EQ(c->Add(0, compNode, tm, false), -1);  // a compound never holds itself
    // Slot 0 also shows that the refused self-add above used up no slot.
    const int index = c->AttachObject(0, other, tm, true);
    ASSERT_EQ(index, 0);
    EXPECT_EQ(c->GetComponentObject(0), otherObj);
    // The node's position is rewritten relative to the compound: (10, 4, 0) less (10, 0, 0) gives
    // (0, 4, 0), so the triangle stays in place in the world.
    EXPECT_TRUE(c->GetComponentTM(0, 0).Equals(TransMatrix(Point3(0, 4, 0))));
    EXPECT_EQ(c->GetComponentName(0), CStr("tri"));

    c->SetComponentSelected(0, true);
    // The result is the number of components cloned. The copy gets a slot, an object and a
    // controller of its own, and the selection moves from the source to the copy.
    EXPECT_EQ(c->CloneSelSubComponents(0), 1);
    ASSERT_EQ(c->NumComponents(), 2);
    EXPECT_NE(c->GetComponentObject(1), otherObj);
    EXPECT_FALSE(c->IsComponentSelected(0));
    EXPECT_TRUE(c->IsComponentSelected(1));
    EXPECT_NE(c->GetComponentControl(1), c->GetComponentControl(0));

    // Only slot 1 is selected here. With the last argument true, the extracted component keeps its
    // slot and is hidden; with false, as in the second call, its slot is emptied.
    EXPECT_EQ(c->ExtractOperands(0, compNode, false, true), 1);
    EXPECT_TRUE(c->IsComponentHidden(1));
    EXPECT_TRUE(c->IsValidIndex(1));
    c->SetComponentSelected(1, false);
    c->SetComponentSelected(0, true);
    EXPECT_EQ(c->ExtractOperands(0, compNode, false, false), 1);
    EXPECT_FALSE(c->IsValidIndex(0));
    EXPECT_EQ(Visit(*c), (std::vector<int>{1}));
}

TEST_F(SimpleCompositeTest, CloneKeepsSlotsAndCopiesObjects)
{
    auto* c = new SimpleComposite();
    AddTriangle(*c, 0, "a");
    AddTriangle(*c, 1, "b");
    AddTriangle(*c, 2, "c");
    // Stands on slot 0, so the removal below takes out "a".
    SimpleCompositeIterator it(c);
    c->Remove(it);
    RemapDir remap;
    auto* copy = dynamic_cast<SimpleComposite*>(c->Clone(remap));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->NumComponents(), 3);
    // The clone keeps the hole at slot 0 instead of closing up, so a slot number means the same
    // component in both compounds.
    EXPECT_EQ(Visit(*copy), (std::vector<int>{1, 2}));
    EXPECT_NE(copy->GetComponentObject(1), c->GetComponentObject(1));
    EXPECT_EQ(copy->GetComponentName(2), CStr("c"));
    copy->DeleteMe();
    c->DeleteMe();
}

// Runs without the fixture because no node is created here.
TEST(SimpleLeafTest, WrapsItsOperand)
{
    auto* tri = Triangle(0);
    auto* leaf = new SimpleLeaf(tri);
    // The operand sits at reference 1; reference 0 exists but is null for this leaf.
    EXPECT_EQ(leaf->GetReference(1), tri);
    EXPECT_EQ(leaf->GetReference(0), nullptr);
    EXPECT_EQ(leaf->SuperClassID(), GEOMOBJECT_CLASS_ID);
    auto* comp = static_cast<IComponent*>(leaf->GetInterface(I_COMPONENT));
    ASSERT_NE(comp, nullptr);
    EXPECT_TRUE(comp->IsLeaf());
    EXPECT_EQ(comp->GetComponentObject(0), tri);

    // Converting hands out a copy, never the operand.
    Object* mesh = leaf->ConvertToType(0, TRIOBJ_CLASS_ID);
    ASSERT_NE(mesh, nullptr);
    EXPECT_NE(mesh, tri);
    mesh->DeleteMe();

    RemapDir remap;
    auto* copy = dynamic_cast<SimpleLeaf*>(leaf->Clone(remap));
    ASSERT_NE(copy, nullptr);
    // Cloning copies the operand as well, so the two leaves share no mesh, yet the copied mesh
    // still has its one face.
    EXPECT_NE(copy->GetOperand(), tri);
    EXPECT_EQ(dynamic_cast<TriObject*>(copy->GetOperand())->GetMesh().getNumFaces(), 1);
    copy->DeleteMe();

    auto* empty = new SimpleLeaf();
    // A leaf without an operand answers a conversion with null, and its iterator is done from the
    // start, so callers must be ready for both.
    EXPECT_EQ(empty->ConvertToType(0, TRIOBJ_CLASS_ID), nullptr);
    ComponentIterator* eit = empty->MakeIterator();
    EXPECT_TRUE(eit->IsDone());
    eit->DeleteThis();
    empty->DeleteMe();
    leaf->DeleteMe();
}

TEST_F(SimpleCompositeTest, AmbientTransformAndTheNodeShowingAnObject)
{
    auto* c = new SimpleComposite();
    TriObject* tri = Triangle(0);
    auto* leaf = new SimpleLeaf(tri);
    c->Add(leaf, "leaf", TransMatrix(Point3(0, 4, 0)), Matrix3(true), Matrix3(true), nullptr);
    INode* node = ip->CreateObjectNode(c, "compound");
    node->SetNodeTM(0, TransMatrix(Point3(10, 0, 0)));

    Matrix3 tm;
    ASSERT_TRUE(GetAmbientTransform(0, tri, tm));
    // The transform is gathered along the whole chain above the triangle: the component's (0, 4,
    // 0) and the node's (10, 0, 0) add up to (10, 4, 0).
    EXPECT_EQ(tm.GetTrans(), Point3(10, 4, 0));
    EXPECT_EQ(FindNodeShowingObject(c), node);
    EXPECT_EQ(FindNodeShowingObject(tri), nullptr);  // shown only through the compound

    c->SetComponentSelected(0, true);
    ASSERT_EQ(c->ExtractOperands(0, node, false, true), 1);
    INode* extracted = FindNodeShowingObject(leaf);
    ASSERT_NE(extracted, nullptr);
    EXPECT_NE(extracted, node);
    // Extraction puts the leaf on a node of its own, and that node takes over the leaf's world
    // position, so nothing moves.
    EXPECT_EQ(extracted->GetObjectTM(0).GetTrans(), Point3(10, 4, 0));

    auto* loose = Triangle(0);
    // Nothing shows this triangle, so the call fails. It also resets tm, which still held (10, 4,
    // 0) from the earlier call, to identity.
    EXPECT_FALSE(GetAmbientTransform(0, loose, tm));
    EXPECT_TRUE(tm.IsIdentity());
    loose->DeleteMe();
}

#include "host/Hold.h"

TEST_F(SimpleCompositeTest, ComponentEditsUndoWithTheHold)
{
    auto* c = new SimpleComposite();
    AddTriangle(*c, 0, "a");
    AddTriangle(*c, 1, "b");

    // The two adds above come before any Begin and so aren't part of an undo step. Each Begin and
    // Accept pair below makes one step, which lets the removal and the add be undone separately.
    theHold.Begin();
    {
        SimpleCompositeIterator it(c);
        c->Remove(it);
    }
    theHold.Accept("Remove");
    theHold.Begin();
    AddTriangle(*c, 2, "c");
    theHold.Accept("Add");
    EXPECT_EQ(Visit(*c), (std::vector<int>{1, 2}));

    // Steps are undone newest first: slot 2 goes, then slot 0 returns under its old number and
    // name. The two Redo calls replay them in the original order.
    ASSERT_TRUE(theHold.Undo());
    EXPECT_EQ(Visit(*c), (std::vector<int>{1}));
    ASSERT_TRUE(theHold.Undo());
    EXPECT_EQ(Visit(*c), (std::vector<int>{0, 1}));
    EXPECT_EQ(c->GetComponentName(0), CStr("a"));
    ASSERT_TRUE(theHold.Redo());
    ASSERT_TRUE(theHold.Redo());
    EXPECT_EQ(Visit(*c), (std::vector<int>{1, 2}));
    EXPECT_EQ(c->GetComponentName(2), CStr("c"));
    // Emptied before the compound is deleted, so no recorded step remains that would act on it.
    theHold.ClearUndoBuffer();
    c->DeleteMe();
}
