// The user's editing of a compound object: attach, remove and clone of
// components, and how the link treats what the user made.
#include "objects/LinkComposite.h"

#include "objects/LinkLeaf.h"
#include "objects/PolymorphicGeom.h"

#include "ObjectsTestSupport.h"

#include "grouping/GenericPackets.h"
#include "grouping/SortKey.h"
#include "link/NodeHelpers.h"

#include "host/Control.h"
#include "host/Hold.h"
#include "host/INode.h"
#include "host/Interface.h"

#include <gtest/gtest.h>

namespace {

LinkLeaf* SplineLeaf(Point3 a, Point3 b)
{
    auto* geom = new PolymorphicGeom();
    bool copied = false;
    Point3 dir(0, 0, 1);
    GetLinkTarget(geom)->AppendShape(MakeSplines({a, b}), dir, copied);
    return LinkLeaf::CreateLinkLeaf(geom);
}

// A null controller counts as no wrapper, so a component without a controller can be asked too.
bool IsWrapper(Control* ctrl)
{
    return ctrl != nullptr && ctrl->GetInterface(I_WRAPPER_TM_CONTROL) != nullptr;
}

// Each test starts with top holding c, and c holding leaves a at index 0 and b at index 1. The
// leaves are appended without keys, and cNode is a link node that shows c.
class LinkCompositeEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GetCOREInterface()->ResetScene();
        // Emptied so that NumUndoEntries counts just what the test itself does.
        theHold.ClearUndoBuffer();
        top->AppendComponent(c, u"c", true, nullptr, nullptr);
        c->AppendComponent(SplineLeaf({0, 0, 0}, {1, 1, 0}), u"a", true, nullptr, nullptr);
        c->AppendComponent(SplineLeaf({2, 0, 0}, {3, 1, 0}), u"b", true, nullptr, nullptr);
        cNode = CreateWrappedNode(c, "c");
        SortKey::SetIsLinkNode(cNode, false);
    }
    void TearDown() override
    {
        // No node of the fixture shows top, so it is deleted by hand; the undo buffer is then
        // emptied before the scene goes.
        top->DeleteMe();
        theHold.ClearUndoBuffer();
        GetCOREInterface()->ResetScene();
    }
    INode* LinkNodeOf(Object* obj, const char* name)
    {
        INode* node = CreateWrappedNode(obj, name);
        SortKey::SetIsLinkNode(node, false);
        return node;
    }
    static bool InScene(const char* name) { return GetCOREInterface()->GetINodeByName(name) != nullptr; }

    LinkComposite* top = LinkComposite::CreateLinkComposite();
    LinkComposite* c = LinkComposite::CreateLinkComposite();
    INode* cNode = nullptr;
};

// Attaches a node of each kind and expects the component to lie where the node lay, the node to be
// gone and one undo entry to cover it all. A link node also hands on its wrapper, so the component
// has a local transform, while a plain node's component has none.
TEST_F(LinkCompositeEditTest, AttachedNodesBecomeTheUsersComponents)
{
    struct Case {
        const char* name;
        bool linkNode;
        bool hasLocal;
    } cases[] = {
        {"plain node", false, false},
        {"link node", true, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        theHold.ClearUndoBuffer();
        Object* obj = SplineLeaf({0, 5, 0}, {1, 6, 0});
        INode* node = k.linkNode ? LinkNodeOf(obj, "attached") : GetCOREInterface()->CreateObjectNode(obj, "attached");
        // A link node is placed through its wrapper's matrix and a plain one through its node
        // transform, so both start at (4, 0, 0).
        Matrix3 where = TransMatrix(Point3(4, 0, 0));
        if (k.linkNode)
            static_cast<IWrapperTMControl*>(node->GetTMController()->GetInterface(I_WRAPPER_TM_CONTROL))
                ->SetMatrix(where);
        else
            node->SetNodeTM(0, where);
        // With the composite at identity, the node's world place and the component's place in the
        // composite are the same numbers.
        Matrix3 compositeTM(true);
        const int index = c->Add(0, node, compositeTM, true);
        // Leaves a and b hold 0 and 1, so an attached component cannot come before 2.
        ASSERT_GE(index, 2);
        EXPECT_EQ(c->GetComponentObject(index), obj);
        EXPECT_TRUE(c->OperandWasAttached(index));
        EXPECT_EQ(c->HasLocal(index), k.hasLocal);
        EXPECT_EQ(IsWrapper(c->GetComponentControl(index)), k.linkNode);
        ASSERT_NE(c->GetComponentKey(index), nullptr);
        EXPECT_TRUE(c->ComponentToComposite(0, index).GetTrans().Equals(Point3(4, 0, 0), 1e-6f));
        EXPECT_FALSE(InScene("attached"));
        EXPECT_EQ(theHold.NumUndoEntries(), 1);

        // An update that brings nothing for it neither prunes nor moves it.
        for (int i = 0; i < index; ++i)
            c->SetComponentUpdated(i);
        bool prunable = false;
        c->Prune(prunable);
        EXPECT_TRUE(c->IsValidIndex(index));
        EXPECT_TRUE(c->ComponentToComposite(0, index).GetTrans().Equals(Point3(4, 0, 0), 1e-6f));
        // Clears the marks of this pass, since the next row goes on with the same composite.
        c->RecursiveClearTempFlags();
    }
    // A node that shows nothing attaches nothing and leaves no undo entry.
    theHold.ClearUndoBuffer();
    Matrix3 compositeTM(true);
    // cNode shows c itself, so this would put the composite inside itself; it is refused with -1,
    // like the null node below.
    EXPECT_EQ(c->Add(0, cNode, compositeTM, false), -1);
    EXPECT_EQ(c->Add(0, nullptr, compositeTM, false), -1);
    EXPECT_EQ(theHold.NumUndoEntries(), 0);
}

// Six nodes are set up around the removal of component 0, five of them showing a. Those that go
// are the link node without an id and the one whose id is 0. An id of another component, a missing
// link mark or a controller shared with another composite keeps a node in the scene.
TEST_F(LinkCompositeEditTest, RemovedComponentTakesOnlyItsOwnLinkNodes)
{
    Object* a = c->GetComponentObject(0);
    LinkNodeOf(a, "own");
    INode* extracted = LinkNodeOf(a, "extracted elsewhere");
    // Id 1 names another component than the one removed, so this node stays although it shows a.
    SortKey::SetNodeID(extracted, 1);
    INode* numbered = LinkNodeOf(a, "extracted here");
    SortKey::SetNodeID(numbered, 0);
    GetCOREInterface()->CreateObjectNode(a, "plain");
    // A node placed by another composite's component controller.
    INode* shared = LinkNodeOf(a, "shared");
    LinkComposite* other = LinkComposite::CreateLinkComposite();
    // Uses the controller of the shared node as this component's own, so that both composites have
    // a claim on the node.
    other->AppendComponent(SplineLeaf({0, 0, 0}, {1, 0, 0}), u"o", false, nullptr, shared->GetTMController());
    INode* otherNode = GetCOREInterface()->CreateObjectNode(other, "other");

    LinkCompositeIterator it(c);
    ASSERT_EQ(it.Index(), 0);
    // Removal leaves a gap: index 0 becomes invalid and b stays at 1, so indices held elsewhere
    // keep their meaning.
    c->Remove(it);
    EXPECT_FALSE(c->IsValidIndex(0));
    EXPECT_TRUE(c->IsValidIndex(1));
    EXPECT_FALSE(InScene("own"));
    EXPECT_FALSE(InScene("extracted here"));
    EXPECT_TRUE(InScene("extracted elsewhere"));
    EXPECT_TRUE(InScene("plain"));
    EXPECT_TRUE(InScene("shared"));
    EXPECT_TRUE(InScene("c"));
    EXPECT_FALSE(c->HasNewData(0));
    GetCOREInterface()->DeleteNode(otherNode, FALSE);
}

TEST_F(LinkCompositeEditTest, RemovingACollectionTakesItsNestedNodes)
{
    LinkNodeOf(c->GetComponentObject(1), "nested");
    // The iterator starts at component 0 of top, which is c, so c's node and the node of its leaf
    // b must both go.
    LinkCompositeIterator it(top);
    top->Remove(it);
    EXPECT_FALSE(InScene("c"));
    EXPECT_FALSE(InScene("nested"));
}

// Cloning the selected b puts the copy at index 2 and marks it as attached, while b stays as it
// was. The copy needs a key of its own, as a shared one would tie later changes of the two
// together.
TEST_F(LinkCompositeEditTest, ClonedComponentsAreTheUsers)
{
    c->SetComponentSelected(1, true);
    EXPECT_EQ(c->CloneSelSubComponents(0), 1);
    ASSERT_EQ(c->NumComponents(), 3);
    EXPECT_TRUE(c->OperandWasAttached(2));
    EXPECT_FALSE(c->OperandWasAttached(1));
    ASSERT_NE(c->GetComponentKey(2), nullptr);
    EXPECT_NE(c->GetComponentKey(2), c->GetComponentKey(1));
}

TEST_F(LinkCompositeEditTest, ExtractedBlockComponentCarriesItsIdsAndHidingIsUndone)
{
    // Component 1 of c comes from block 42.
    SortKey* key = c->GetComponentKey(1);
    ASSERT_NE(key, nullptr);
    key->SetValue(new Int64Packet(42));
    key->SetIsReferenceDef(true);
    Object* b = c->GetComponentObject(1);
    c->SetComponentSelected(1, true);
    // Extracting hides the component instead of removing it, so index 1 stays valid. Leaf a is
    // still visible, so cNode is not hidden yet.
    EXPECT_EQ(c->ExtractOperands(0, cNode, true, false), 1);
    EXPECT_TRUE(c->IsValidIndex(1));
    EXPECT_TRUE(c->IsComponentHidden(1));
    EXPECT_FALSE(cNode->IsHidden());
    INode* shown = nullptr;
    // No node showed b before the extraction, so a node among its dependents is the one just made.
    for (ReferenceMaker* dep : b->Dependents())
        if (auto* n = dynamic_cast<INode*>(dep))
            shown = n;
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(SortKey::IsLinkNode(shown));
    // Starts at -1 so that the 1 checked below must come from the node.
    int id = -1;
    EXPECT_TRUE(SortKey::NodeID(shown, id));
    EXPECT_EQ(id, 1);
    WStr extractId;
    ASSERT_TRUE(SortKey::BlockExtractID(shown, extractId));
    EXPECT_EQ(extractId, WStr(u"42"));

    // A component outside blocks gets the link mark only; the last visible
    // component going hides the composite's node, and undo shows it again.
    theHold.ClearUndoBuffer();
    // Deselects b first, so that a alone is extracted; b is hidden already, which makes a the last
    // visible component.
    c->SetComponentSelected(1, false);
    c->SetComponentSelected(0, true);
    EXPECT_EQ(c->ExtractOperands(0, cNode, true, false), 1);
    EXPECT_TRUE(cNode->IsHidden());
    // Extraction and hiding share one undo entry, so a single Undo shows the node again and a
    // single Redo hides it.
    ASSERT_EQ(theHold.NumUndoEntries(), 1);
    ASSERT_TRUE(theHold.Undo());
    EXPECT_FALSE(cNode->IsHidden());
    ASSERT_TRUE(theHold.Redo());
    EXPECT_TRUE(cNode->IsHidden());
}

// The new node's place is the component's within the composite followed by the composite node's
// own: (4, 0, 0) and (0, 0, 3) give (4, 0, 3).
TEST_F(LinkCompositeEditTest, ExtractedAttachedLinkComponentKeepsAWrapperAndItsPlace)
{
    Object* obj = SplineLeaf({0, 5, 0}, {1, 6, 0});
    INode* node = LinkNodeOf(obj, "attached");
    static_cast<IWrapperTMControl*>(node->GetTMController()->GetInterface(I_WRAPPER_TM_CONTROL))
        ->SetMatrix(TransMatrix(Point3(4, 0, 0)));
    Matrix3 compositeTM(true);
    const int index = c->Add(0, node, compositeTM, true);
    ASSERT_GE(index, 0);
    // Moved after the attach, so the extraction has to take the composite node's present transform
    // into account.
    cNode->SetNodeTM(0, TransMatrix(Point3(0, 0, 3)));
    c->SetComponentSelected(index, true);
    EXPECT_EQ(c->ExtractOperands(0, cNode, true, false), 1);
    INode* shown = nullptr;
    for (ReferenceMaker* dep : obj->Dependents())
        if (auto* n = dynamic_cast<INode*>(dep))
            shown = n;
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(IsWrapper(shown->GetTMController()));
    // The node has its own wrapper, so moving it later does not move the component left in the
    // composite.
    EXPECT_NE(shown->GetTMController(), c->GetComponentControl(index));
    EXPECT_TRUE(shown->GetNodeTM(0).GetTrans().Equals(Point3(4, 0, 3), 1e-5f));
    int id = -1;
    // The component was attached by the user and comes from no block, so the node carries no id
    // that could relink it.
    EXPECT_FALSE(SortKey::NodeID(shown, id));
}

}  // namespace
