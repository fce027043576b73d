/*
 * Tests a composite in memory: interface lookup, the answers its flags give, key lookup, pruning,
 * post-processing and severing. Several tests play an update pass by hand: RecursiveClearTempFlags
 * opens it, FreeCaches or FreeSubCaches brings components into scope, SetComponentUpdated marks
 * those that received data, and Prune removes what is in scope without data. The fixture's keeper
 * holds the composite made last, and the scene is reset before and after each test.
 */
#include "objects/LinkComposite.h"

#include "objects/LinkLeaf.h"
#include "objects/PolymorphicGeom.h"

#include "ObjectsTestSupport.h"

#include "grouping/GenericPackets.h"
#include "grouping/SortKey.h"
#include "link/NodeHelpers.h"

#include "host/Control.h"
#include "host/Hold.h"

#include <gtest/gtest.h>

namespace {

// Keys made from the same value match in lookups. A key passed to AppendComponent is left to the
// composite, while a probe stays with the test, which ends it with DeleteThis.
SortKey* IntKey(int value)
{
    SortKey* key = SortKey::NewKey(nullptr, nullptr, false);
    key->SetValue(new IntPacket(value));
    return key;
}

// A leaf over a mesh-or-shape object holding one quad.
LinkLeaf* MeshLeaf()
{
    auto* geom = new PolymorphicGeom();
    bool copied = false;
    GetLinkTarget(geom)->AppendMesh(MakeMesh(1), copied);
    return LinkLeaf::CreateLinkLeaf(geom);
}

class LinkCompositeTest : public ::testing::Test {
protected:
    void SetUp() override { GetCOREInterface()->ResetScene(); }
    void TearDown() override
    {
        m_keeper.reset();
        GetCOREInterface()->ResetScene();
    }
    // Each call replaces m_keeper and so destroys the previous Keeper; a test should go on with
    // the composite from its latest call only. The new composite is already held when the old
    // keeper goes.
    LinkComposite* Make()
    {
        LinkComposite* c = LinkComposite::CreateLinkComposite();
        m_keeper = std::make_unique<Keeper>(c);
        return c;
    }
    std::unique_ptr<Keeper> m_keeper;
};

}  // namespace

TEST_F(LinkCompositeTest, InterfaceLookupOnTheThreeClasses)
{
    LinkComposite* c = Make();
    LinkLeaf* leaf = MeshLeaf();
    c->AppendComponent(leaf, WStr("a"), true, IntKey(1), nullptr);
    auto* geom = leaf->GetOperand();
    for (Animatable* obj : {static_cast<Animatable*>(c), static_cast<Animatable*>(leaf),
                            static_cast<Animatable*>(geom)}) {
        EXPECT_NE(obj->GetInterface(I_LINK_TARGET), nullptr);
    }
    // ILinkTarget is one of the composite's bases and may lie at another address than the object
    // itself, so the expected pointer is converted before it is compared.
    EXPECT_EQ(GetLinkTarget(c), static_cast<ILinkTarget*>(c));
    EXPECT_EQ(c->GetInterface(I_LINK_LEAF), nullptr);
    EXPECT_EQ(leaf->GetInterface(I_LINK_LEAF), leaf);
}

TEST_F(LinkCompositeTest, SuperClassAndNamesByFlags)
{
    // Without flags the superclass comes from the component: a mesh gives geometry, splines give
    // shape. kTableObject and kBlockParentFlags make a composite over splines answer geometry.
    // kExplicitShape counts only together with kExplicitSuperClass, where it overrides the mesh
    // below; alone it leaves the answer to the component.
    struct Case {
        const char* name;
        DWORD flags;
        bool shapeComponent;
        SClass_ID superClass;
        const char* objectName;
        int numSubObjTypes;
    } cases[] = {
        {"plain over a mesh", 0, false, GEOMOBJECT_CLASS_ID, "OrloBlock", 1},
        {"plain over a shape", 0, true, SHAPE_CLASS_ID, "OrloBlock", 1},
        {"table object", LinkComposite::kTableObject, true, GEOMOBJECT_CLASS_ID, "OrloBlock", 1},
        {"block/style parent", LinkComposite::kBlockParentFlags, true, GEOMOBJECT_CLASS_ID, "Block/Style Parent", 0},
        {"explicit geometry", LinkComposite::kExplicitSuperClass, true, GEOMOBJECT_CLASS_ID, "OrloBlock", 1},
        {"explicit shape", LinkComposite::kExplicitSuperClass | LinkComposite::kExplicitShape, false,
         SHAPE_CLASS_ID, "OrloBlock", 1},
        {"shape bit alone changes nothing", LinkComposite::kExplicitShape, false, GEOMOBJECT_CLASS_ID, "OrloBlock", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LinkComposite* comp = Make();
        Object* obj = c.shapeComponent ? static_cast<Object*>(MakeSplines({{0, 0, 0}, {1, 0, 0}}))
                                       : static_cast<Object*>(MakeMesh(1));
        comp->AppendComponent(obj, WStr("x"), true, IntKey(1), nullptr);
        comp->SetFlags(c.flags);
        EXPECT_EQ(comp->SuperClassID(), c.superClass);
        EXPECT_STREQ(comp->GetObjectName(), c.objectName);
        CStr nodeName;
        comp->InitNodeName(nodeName);
        // The proposed node name is the same in every row, also where GetObjectName answers
        // "Block/Style Parent".
        EXPECT_STREQ(nodeName, "OrloBlock");
        EXPECT_EQ(comp->NumSubObjTypes(), c.numSubObjTypes);
        EXPECT_EQ(comp->IsTableObject(), (c.flags & LinkComposite::kTableObject) != 0);
    }
    LinkComposite* comp = Make();
    comp->AppendComponent(MakeMesh(1), WStr("x"), true, IntKey(1), nullptr);
    // Both flags must win over the component: rendering and conversion to a triangle object are
    // refused although the only component is a mesh.
    comp->SetFlags(LinkComposite::kNotRenderable | LinkComposite::kNotConvertible);
    EXPECT_EQ(comp->IsRenderable(), 0);
    EXPECT_EQ(comp->CanConvertToType(TRIOBJ_CLASS_ID), 0);
    EXPECT_EQ(comp->IsShapeObject(), 0);
}

TEST_F(LinkCompositeTest, EqualKeysGoToTheFirstComponent)
{
    LinkComposite* c = Make();
    // Key 7 sits at index 0 and again at index 2, so a lookup that returned the last match would
    // answer 2.
    c->AppendComponent(MeshLeaf(), WStr("a"), true, IntKey(7), nullptr);
    c->AppendComponent(MeshLeaf(), WStr("b"), true, IntKey(8), nullptr);
    c->AppendComponent(MeshLeaf(), WStr("c"), true, IntKey(7), nullptr);
    SortKey* probe = IntKey(7);
    EXPECT_EQ(c->FindComponentByKey(*probe), 0);
    int index = -1;
    Matrix3 tm(true);
    EXPECT_EQ(c->FindAndRefresh(*probe, nullptr, tm, index), c->GetComponentObject(0));
    EXPECT_EQ(index, 0);
    EXPECT_EQ(probe->GetFilter(), c->GetComponentKey(0)->GetFilter());
    SortKey* other = IntKey(9);
    EXPECT_EQ(c->FindComponentByKey(*other), -1);
    // The variable index still holds 0 from the hit above, so the -1 checked next has to be
    // written by the miss itself.
    EXPECT_EQ(c->FindAndRefresh(*other, nullptr, tm, index), nullptr);
    EXPECT_EQ(index, -1);
    probe->DeleteThis();
    other->DeleteThis();
}

TEST_F(LinkCompositeTest, BlockTransformChangesVoidTheLocalFrame)
{
    // The delta is added to an x of 1. In single precision, values just above 1 are about 1.2e-7
    // apart, so 1.0f + 5e-7f really differs from 1.0f; the second row therefore tests the
    // tolerance and not plain equality. The third row is well beyond it.
    struct Case {
        const char* name;
        float delta;
        bool keepsLocal;
    } cases[] = {
        {"unchanged", 0.0f, true},
        {"below 1e-6", 5e-7f, true},
        {"above 1e-6", 1e-3f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LinkComposite* comp = Make();
        Matrix3 tm(true);
        tm.SetTrans(Point3(1.0f, 2.0f, 3.0f));
        const int i = comp->AppendKeyedComponent(MeshLeaf(), IntKey(1), tm);
        ASSERT_EQ(i, 0);
        comp->SetComponentHasLocalSpace(i);
        Matrix3 moved = tm;
        moved.SetTrans(Point3(1.0f + c.delta, 2.0f, 3.0f));
        comp->SetComponentDrawingTM(i, moved);
        EXPECT_EQ(comp->HasLocal(i), c.keepsLocal);
        auto* wrapper = static_cast<IWrapperTMControl*>(comp->GetComponentControl(i)->GetInterface(I_WRAPPER_TM_CONTROL));
        ASSERT_NE(wrapper, nullptr);
        // Zero tolerance here: the new matrix is stored exactly, even when the difference is too
        // small to drop the local mark.
        EXPECT_TRUE(wrapper->GetMatrix().Equals(moved, 0.0f));
    }
}

TEST_F(LinkCompositeTest, PruneByScope)
{
    // The second component is in scope without data in all three rows and is removed each time.
    // The first stays if it is out of scope or has data, and only when it goes too is the
    // composite prunable.
    struct Case {
        const char* name;
        bool firstInScope;
        bool firstHasData;
        bool secondHasData;
        int remaining;
        bool prunable;
    } cases[] = {
        {"one component out of scope", false, false, false, 1, false},
        {"all in scope, none with data", true, false, false, 0, true},
        {"all in scope, one with data", true, true, false, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LinkComposite* comp = Make();
        comp->AppendComponent(MeshLeaf(), WStr("a"), true, IntKey(1), nullptr);
        comp->AppendComponent(MeshLeaf(), WStr("b"), true, IntKey(2), nullptr);
        comp->RecursiveClearTempFlags();  // a new pass: nothing in scope
        if (c.firstInScope)
            comp->FreeSubCaches(0);
        // FreeSubCaches is called for its effect of bringing the component into scope, which Prune
        // requires before it removes anything.
        comp->FreeSubCaches(1);
        if (c.firstHasData)
            comp->SetComponentUpdated(0);
        if (c.secondHasData)
            comp->SetComponentUpdated(1);
        bool prunable = false;
        comp->Prune(prunable);
        EXPECT_EQ(prunable, c.prunable);
        int valid = 0;
        for (int i = 0; i < comp->NumComponents(); ++i)
            valid += comp->IsValidIndex(i) ? 1 : 0;
        EXPECT_EQ(valid, c.remaining);
        EXPECT_EQ(comp->NumComponents(), 2);  // slots never compact

        // Twice in one pass: the same answer, nothing more removed.
        bool again = false;
        comp->Prune(again);
        EXPECT_EQ(again, c.prunable);
        int validAgain = 0;
        for (int i = 0; i < comp->NumComponents(); ++i)
            validAgain += comp->IsValidIndex(i) ? 1 : 0;
        EXPECT_EQ(validAgain, c.remaining);
    }
}

TEST_F(LinkCompositeTest, AttachedComponentsSurvivePrune)
{
    LinkComposite* comp = Make();
    comp->AppendComponent(MeshLeaf(), WStr("drawing"), true, IntKey(1), nullptr);
    comp->AppendComponent(MakeMesh(1), WStr("user"), true, nullptr, nullptr);
    comp->SetOperandWasAttached(1, true);
    comp->RecursiveClearTempFlags();
    // This brings the keyed component into scope and leaves the attached one out, so Prune does
    // not take it for a component that failed to come back.
    comp->FreeCaches();
    EXPECT_TRUE(comp->InScope(0));
    EXPECT_FALSE(comp->InScope(1));
    bool prunable = false;
    comp->Prune(prunable);
    // The composite is prunable although component 1 is still there: an attached object does not
    // count as content that keeps it. An ordinary component out of scope does count, as the first
    // row of PruneByScope shows.
    EXPECT_TRUE(prunable);
    EXPECT_FALSE(comp->IsValidIndex(0));
    EXPECT_TRUE(comp->IsValidIndex(1));
}

TEST_F(LinkCompositeTest, MoreThan64Components)
{
    LinkComposite* comp = Make();
    // With 130 components the marks run past two multiples of 64. The indices picked below lie on
    // both sides of 64 and 128, where marks packed into 64-bit words would change word.
    const int n = 130;
    for (int i = 0; i < n; ++i)
        ASSERT_EQ(comp->AppendComponent(MeshLeaf(), WStr("c"), false, IntKey(i), nullptr), i);
    for (int i = 0; i < n; ++i)
        EXPECT_TRUE(comp->HasNewData(i)) << i;
    comp->RecursiveClearTempFlags();
    for (int i : {0, 63, 64, 65, 127, 128, 129}) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(comp->HasNewData(i));
        EXPECT_FALSE(comp->InScope(i));
        comp->SetComponentHasLocalSpace(i);
        EXPECT_TRUE(comp->HasLocal(i));
    }
    EXPECT_FALSE(comp->HasLocal(1000));  // beyond the arrays reads clear
    // Keep the even ones and prune the odd ones.
    comp->FreeCaches();
    // Even components get data and stay; odd ones are in scope with none and go. The last checks
    // look at 64, 65, 128 and 129 to see pruning work beyond the first 64 marks.
    for (int i = 0; i < n; i += 2)
        comp->SetComponentUpdated(i);
    bool prunable = false;
    comp->Prune(prunable);
    EXPECT_FALSE(prunable);
    for (int i : {64, 65, 128, 129})
        EXPECT_EQ(comp->IsValidIndex(i), i % 2 == 0) << i;
}

TEST_F(LinkCompositeTest, PostProcessAndMessagesRecurse)
{
    ScratchPlugCfg cfg;
    PolymorphicGeom::ReloadMeshProcessLimits();
    LinkComposite* comp = Make();
    LinkLeaf* leaf = MeshLeaf();
    comp->AppendComponent(leaf, WStr("a"), true, IntKey(1), nullptr);
    auto* geom = static_cast<PolymorphicGeom*>(leaf->GetOperand());

    // With no process bits set, neither the composite nor the geometry gets a mark. The next call
    // passes one bit and has to reach the geometry through the leaf.
    comp->GeometryPostProcess(0, 0.01f, 30.0f, 20.0f);
    EXPECT_EQ(comp->GetPassMarks() & LinkComposite::kPostProcessed, 0u);
    EXPECT_EQ(geom->GetFlags() & PolymorphicGeom::kPostProcessed, 0u);
    comp->GeometryPostProcess(kPostAutoSmooth, 0.01f, 30.0f, 20.0f);
    EXPECT_NE(comp->GetPassMarks() & LinkComposite::kPostProcessed, 0u);
    EXPECT_NE(geom->GetFlags() & PolymorphicGeom::kPostProcessed, 0u);

    EXPECT_TRUE(comp->SendRecursiveMessage(5, nullptr));
    EXPECT_NE(leaf->GetFlags() & LinkLeaf::kVisitedByMessage, 0u);
    comp->RecursiveClearTempFlags();
    EXPECT_EQ(comp->GetPassMarks(), 0u);
    EXPECT_EQ(geom->GetFlags() & PolymorphicGeom::kPostProcessed, 0u);
    // Only the low 16 bits of the leaf's flags have to be empty after the clear; higher bits may
    // stay set.
    EXPECT_EQ(leaf->GetFlags() & 0xFFFFu, 0u);
}

TEST_F(LinkCompositeTest, UniqueIdsKeptOnce)
{
    LinkComposite* comp = Make();
    EXPECT_TRUE(comp->AppendUniqueId("h1"));
    EXPECT_TRUE(comp->AppendUniqueId("h2"));
    // A repeated id also returns true, so the result does not tell whether the id was added now or
    // was already there.
    EXPECT_TRUE(comp->AppendUniqueId("h1"));
    Tab<const CStr*> ids = comp->GetUniqueIdTab();
    ASSERT_EQ(ids.Count(), 2);
    EXPECT_NE(*ids[0], *ids[1]);
}

TEST_F(LinkCompositeTest, ReplacedComponentObjectMovesItsNodes)
{
    struct Case {
        const char* name;
        bool shown;
    } cases[] = {
        {"shown by a link node", true},
        // The component holds the old leaf's last reference: its nodes are
        // looked for before it goes.
        {"held by the component alone", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LinkComposite* comp = Make();
        LinkLeaf* old = MeshLeaf();
        const int i = comp->AppendComponent(old, WStr("a"), true, IntKey(1), nullptr);
        INode* node = nullptr;
        if (c.shown) {
            node = CreateWrappedNode(old, "n");
            SortKey::SetIsLinkNode(node, false);
        }
        LinkLeaf* replacement = MeshLeaf();
        comp->ReplaceComponentObject(i, replacement);
        EXPECT_EQ(comp->GetComponentObject(i), replacement);
        // ReplaceComponentObject alone has to move the node to the replacement; nothing else in
        // the test touches its object reference.
        if (node != nullptr) {
            EXPECT_EQ(node->GetObjectRef(), replacement);
        }
    }
}

TEST_F(LinkCompositeTest, SeverCollection)
{
    // Three nodes are made: one for the collection and one for the leaf, both marked as link
    // nodes, and an unmarked one for the same leaf. Severing with keep leaves all three; with
    // delete, the two marked ones go and the user's stays.
    struct Case {
        const char* name;
        DWORD flags;
        bool linkNodesStay;
    } cases[] = {
        {"sever and keep", kSeverAndKeep, true},
        {"sever and delete", kSeverAndDelete, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The root's children are compared as a whole list below, so nodes of the previous row
        // must be gone first.
        GetCOREInterface()->ResetScene();
        LinkComposite* comp = Make();
        LinkLeaf* leaf = MeshLeaf();
        comp->AppendComponent(leaf, WStr("a"), true, IntKey(1), nullptr);
        INode* own = CreateWrappedNode(comp, "collection");
        SortKey::SetIsLinkNode(own, false);
        INode* leafNode = CreateWrappedNode(leaf, "part");
        SortKey::SetIsLinkNode(leafNode, false);
        INode* userNode = CreateWrappedNode(leaf, "user's");

        Object* unused = nullptr;
        EXPECT_FALSE(comp->SeverLink(nullptr, c.flags, unused));
        comp->RecursiveClearTempFlags();

        INode* root = GetCOREInterface()->GetRootNode();
        std::vector<INode*> left;
        for (int i = 0; i < root->NumberOfChildren(); ++i)
            left.push_back(root->GetChildNode(i));
        const std::vector<INode*> expected =
            c.linkNodesStay ? std::vector<INode*>{own, leafNode, userNode} : std::vector<INode*>{userNode};
        EXPECT_EQ(left, expected);
        for (INode* node : left) {
            // A node that is left must no longer depend on the link: its controller is not the
            // wrapper any more, and a node that showed the leaf now holds a plain triangle object.
            // The collection's own node showed the composite and is exempt from the second check.
            EXPECT_NE(node->GetTMController()->ClassID(), WRAPPER_TM_CONTROL_CLASS_ID) << node->GetName();
            if (node != own) {
                EXPECT_EQ(node->GetObjectRef()->ClassID(), TRIOBJ_CLASS_ID) << node->GetName();
            }
        }
    }
}

// A component whose key did not come back takes its link nodes with it;
// a node the user made for the same object is not the link's to delete.
TEST_F(LinkCompositeTest, PrunedComponentTakesItsLinkNodes)
{
    struct Case {
        const char* name;
        bool linkNode;
        bool nodeRemains;
    } cases[] = {
        {"a node the link made", true, false},
        {"a node of the user's", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LinkComposite* comp = Make();
        LinkLeaf* gone = MeshLeaf();
        comp->AppendComponent(gone, WStr("gone"), true, IntKey(1), nullptr);
        LinkLeaf* kept = MeshLeaf();
        comp->AppendComponent(kept, WStr("kept"), true, IntKey(2), nullptr);
        INode* goneNode = CreateWrappedNode(gone, "gone");
        INode* keptNode = CreateWrappedNode(kept, "kept");
        // Both nodes get the mark or neither does. The kept node survives in both rows, which
        // shows that deletion follows the removed component and not the mark alone.
        if (c.linkNode) {
            SortKey::SetIsLinkNode(goneNode, false);
            SortKey::SetIsLinkNode(keptNode, false);
        }
        comp->RecursiveClearTempFlags();
        comp->FreeCaches();
        comp->SetComponentUpdated(1);
        bool prunable = false;
        comp->Prune(prunable);
        EXPECT_FALSE(prunable);
        EXPECT_FALSE(comp->IsValidIndex(0));
        EXPECT_TRUE(comp->IsValidIndex(1));
        EXPECT_EQ(GetCOREInterface()->GetINodeByName("gone") != nullptr, c.nodeRemains);
        EXPECT_EQ(GetCOREInterface()->GetINodeByName("kept"), keptNode);
        // Nodes are looked up by name and the next row uses the same names, so a leftover node
        // could be found in place of the new one.
        GetCOREInterface()->ResetScene();
    }
}

TEST_F(LinkCompositeTest, ManyComponentsAreFoundByKeyAsTheyComeAndGo)
{
    // Enough components for the key lookup to go through its index; every
    // key twice, so the first of two must be answered.
    LinkComposite* c = Make();
    // Keys 0 to 39 fill slots 0 to 39 and again slots 40 to 79, so key 17 is at 17 and at 57.
    for (int i = 0; i < 80; ++i)
        c->AppendComponent(MakeMesh(1), WStr("m"), true, IntKey(i % 40), nullptr);
    for (int k : {0, 17, 39}) {
        SortKey* probe = IntKey(k);
        EXPECT_EQ(c->FindComponentByKey(*probe), k);
        probe->DeleteThis();
    }
    // A removed component is not found; its twin is.
    SimpleCompositeIterator it(c);
    while (!it.IsDone() && it.Index() != 17)
        it.Next();
    // The walk can also end without reaching slot 17, and Remove must not be given a finished
    // iterator.
    ASSERT_FALSE(it.IsDone());
    c->Remove(it);
    SortKey* seventeen = IntKey(17);
    // Removal does not compact the slots, so the twin is still at 57 and the next append lands at
    // 80, not in the freed place.
    EXPECT_EQ(c->FindComponentByKey(*seventeen), 57);
    seventeen->DeleteThis();

    // An append taken back is forgotten, and the place it had is found
    // again under the key that fills it next.
    SortKey* late = IntKey(500);
    // Begin opens an undo record and Cancel takes back what was done inside it, here the append.
    // The key lookup has to follow, or it would still answer 80 for a component that is gone.
    theHold.Begin();
    c->AppendComponent(MakeMesh(1), WStr("late"), true, IntKey(500), nullptr);
    EXPECT_EQ(c->FindComponentByKey(*late), 80);
    theHold.Cancel();
    EXPECT_EQ(c->FindComponentByKey(*late), -1);
    c->AppendComponent(MakeMesh(1), WStr("later"), true, IntKey(501), nullptr);
    SortKey* later = IntKey(501);
    // The expected index is taken from NumComponents, so the test does not fix whether slot 80 is
    // filled again or a new one follows. Key 500 has to stay unknown in either case.
    EXPECT_EQ(c->FindComponentByKey(*later), c->NumComponents() - 1);
    EXPECT_EQ(c->FindComponentByKey(*late), -1);
    late->DeleteThis();
    later->DeleteThis();
}
