/*
 * Tests transform controllers on scene nodes and the items of the track view. The wrapper tests
 * follow a matrix from the controller to the node's world transform and back, including the
 * hand-over to the wrapped inner controller. The packet test isolates the step from world to local
 * space on which that hand-over relies. The track view test adds, finds, removes and restores
 * items, with theHold providing the undo.
 */
#include "SceneFixture.h"

#include "host/Control.h"
#include "host/Hold.h"
#include "host/TrackView.h"

namespace {

using ControlTest = SceneTest;

TEST_F(ControlTest, WrapperPlacesTheNodeByScaleAndMatrix)
{
    INode* node = MakeNode("Wrapped");
    auto* wrapper = new WrapperTMController();
    ASSERT_TRUE(node->SetTMController(wrapper));
    // The refusal must leave the wrapper in place, since the next statement fetches it from the
    // node again.
    EXPECT_FALSE(node->SetTMController(nullptr));

    auto* iface = static_cast<IWrapperTMControl*>(node->GetTMController()->GetInterface(I_WRAPPER_TM_CONTROL));
    // Both sides are cast to the same interface type, as a base class pointer may differ in
    // address from the whole object.
    ASSERT_EQ(iface, static_cast<IWrapperTMControl*>(wrapper));
    Control* inner = iface->GetInnerController();
    ASSERT_NE(inner, nullptr);
    EXPECT_TRUE(inner->IsMatrixController());
    EXPECT_EQ(iface->GetInnerController(), inner);  // made once

    Matrix3 m(true);
    m.RotateZ(0.5f);
    m.Translate(Point3(4, 5, 6));
    iface->SetMatrix(m);
    iface->SetScale(Point3(2, 2, 2));
    // Scale comes first, then the matrix, so the translation stays (4, 5, 6). In the opposite
    // order it would become (8, 10, 12).
    ExpectMatrixNear(node->GetNodeTM(0), ScaleMatrix(Point3(2, 2, 2)) * m);
    ExpectMatrixNear(iface->GetMatrix(), m);

    // A world transform set on the node keeps the separate scale.
    Matrix3 world = TransMatrix(Point3(1, 1, 1));
    node->SetNodeTM(0, world);
    // The node must land exactly on world while the scale stays 2, so the wrapper's matrix has to
    // absorb the inverse, a factor of 0.5.
    ExpectMatrixNear(node->GetNodeTM(0), world);
    EXPECT_EQ(iface->GetScale(), Point3(2, 2, 2));

    // The inner controller does not move the wrapped node.
    Matrix3 far = TransMatrix(Point3(100, 0, 0));
    inner->SetValue(0, &far);
    ExpectMatrixNear(node->GetNodeTM(0), world);

    // Handing the wrapper another controller releases the first one.
    auto* other = new MatrixController();
    iface->SetInnerController(other);
    EXPECT_EQ(iface->GetInnerController(), other);
    EXPECT_EQ(MatrixController().GetInterface(I_WRAPPER_TM_CONTROL), nullptr);
}

// What a plug-in does to give a node its own controller back: the inner
// controller takes the wrapper's matrix in world space, the wrapper keeps
// only its scale, and the inner controller replaces it.
TEST_F(ControlTest, UnwrappingKeepsTheNodeInPlace)
{
    INode* parent = MakeNode("Parent");
    INode* node = MakeNode("Node", parent);
    // The offset makes world and local space differ; with the parent at the origin, mixing them up
    // would go unnoticed.
    parent->SetNodeTM(0, TransMatrix(Point3(0, 0, 5)));
    auto* wrapper = new WrapperTMController();
    node->SetTMController(wrapper);
    Matrix3 m(true);
    m.RotateX(0.3f);
    m.Translate(Point3(1, 2, 3));
    wrapper->SetMatrix(m);
    const Matrix3 before = node->GetNodeTM(0);

    // Fetched before the swap, because afterwards the node no longer leads to the wrapper.
    Control* inner = wrapper->GetInnerController();
    SetXFormPacket packet;
    // Local times parent gives world space: (1, 2, 3) under a parent at height 5 ends up at (1, 2,
    // 8). This must be read before SetMatrix below overwrites the wrapper's matrix.
    packet.tm = wrapper->GetMatrix() * node->GetParentTM(0);
    // The inner controller uses the parent to turn the world matrix back into a local one. Without
    // it the parent's offset would be applied twice.
    packet.parent = node->GetParentTM(0);
    inner->SetValue(0, packet);
    wrapper->SetMatrix(ScaleMatrix(wrapper->GetScale()));
    wrapper->SetAFlag(WRAPPER_TM_BAKED);
    ASSERT_TRUE(node->SetTMController(inner));

    ExpectMatrixNear(node->GetNodeTM(0), before);
    EXPECT_EQ(node->GetTMController()->GetInterface(I_WRAPPER_TM_CONTROL), nullptr);
}

TEST_F(ControlTest, TransformPacketSetsLocalFromWorld)
{
    MatrixController c;
    SetXFormPacket packet;
    packet.parent = TransMatrix(Point3(10, 0, 0));
    // World (12, 3, 0) under a parent at (10, 0, 0) leaves (2, 3, 0) as the local offset.
    packet.tm = TransMatrix(Point3(12, 3, 0));
    c.SetValue(0, packet);
    ExpectMatrixNear(c.Local(), TransMatrix(Point3(2, 3, 0)));
}

TEST_F(ControlTest, TrackViewItemsByClassId)
{
    ITrackViewNode* root = ip->GetTrackViewRootNode();
    const Class_ID mine(0xa20bbe82, 0x070c763d);
    EXPECT_EQ(root->FindItem(mine), -1);

    ITrackViewNode* hidden = CreateITrackViewNode(TRUE);
    EXPECT_TRUE(hidden->IsHidden());
    ASSERT_TRUE(root->AddNode(CreateITrackViewNode(), "First", Class_ID(1, 1)));
    ASSERT_TRUE(root->AddNode(hidden, "Carrow", mine));
    // The last argument is the position, so this item goes to the front and the order becomes
    // Front, First, Carrow.
    ASSERT_TRUE(root->AddNode(CreateITrackViewNode(), "Front", Class_ID(2, 2), 0));
    auto* controller = new MatrixController();
    // The same class id is used one level down. Each node searches its own items, so the two do
    // not collide.
    ASSERT_TRUE(hidden->AddController(controller, "Carrow_LinkTable", mine));
    EXPECT_FALSE(root->AddController(nullptr, "none", mine));

    int at = root->FindItem(mine);
    ASSERT_EQ(at, 2);
    EXPECT_EQ(root->GetName(at), "Carrow");
    EXPECT_EQ(root->GetNode(at), hidden);
    // This item holds a node, so asking it for a controller gives null.
    EXPECT_EQ(root->GetController(at), nullptr);
    EXPECT_EQ(root->GetNode(at)->GetController(root->GetNode(at)->FindItem(mine)), controller);
    EXPECT_EQ(root->GetName(0), "Front");

    // A removal that is undone brings the item back with its name.
    theHold.Begin();
    root->RemoveItem(root->FindItem(mine));
    EXPECT_EQ(root->FindItem(mine), -1);
    theHold.Cancel();
    ASSERT_EQ(root->FindItem(mine), 2);
    EXPECT_EQ(root->GetName(2), "Carrow");
    // The very same node must return, not a copy, so it has to survive the removal while the hold
    // is open.
    EXPECT_EQ(root->GetNode(2), hidden);

    root->RemoveItem(0);
    // Removing Front moves Carrow from 2 to 1, which is why the index is looked up again before
    // each removal.
    EXPECT_EQ(root->FindItem(mine), 1);
    root->RemoveItem(root->FindItem(mine));
    EXPECT_EQ(root->FindItem(mine), -1);
    EXPECT_EQ(root->NumItems(), 1);
    // One item is left, so 5 is out of range and the call must simply return.
    root->RemoveItem(5);
}

} // namespace
