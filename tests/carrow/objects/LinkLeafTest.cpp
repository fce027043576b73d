/*
 * Exercises a link leaf, the object that stands between scene nodes and one mesh-or-shape operand,
 * through its interfaces, conversion pass, saving, severing, cloning and merging. The fixture
 * builds a leaf around a PolymorphicGeom, hands it to a node with Show, and resets the scene
 * before and after a test, which is what releases shown leaves. Leaves without a node are deleted
 * by hand or held by a Keeper. The state to watch is the flag word: conversion, messages and cache
 * release set bits in it, and later calls in a pass depend on those bits.
 */
#include "objects/LinkLeaf.h"

#include "objects/PolymorphicGeom.h"

#include "ChunkFakes.h"
#include "ObjectsTestSupport.h"

#include "grouping/SortKey.h"
#include "link/NodeHelpers.h"

#include "host/ClassDirectory.h"
#include "host/Control.h"
#include "host/HostObjectClasses.h"
#include "host/INode.h"
#include "host/Notify.h"
#include "host/SceneFile.h"
#include "host/SimpleComposite.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

class LinkLeafTest : public ::testing::Test {
protected:
    void SetUp() override { GetCOREInterface()->ResetScene(); }
    void TearDown() override { GetCOREInterface()->ResetScene(); }

    // A leaf over a mesh-or-shape object holding one quad at x0, shown by a
    // node of the scene so that the scene owns it.
    LinkLeaf* MakeLeaf(float x0 = 10.0f)
    {
        // The quad goes in through the operand's link target before the leaf exists, so tests
        // start from a filled operand. It is one unit wide: x0 = 10 spans x from 10 to 11.
        auto* geom = new PolymorphicGeom();
        bool copied = false;
        GetLinkTarget(geom)->AppendMesh(MakeMesh(1, x0), copied);
        return LinkLeaf::CreateLinkLeaf(geom);
    }
    // A link node carries the wrapper transform controller that severing has to take off, and it
    // is marked through SortKey; a user node is made by the host and gets no mark. SeverLink
    // treats the two kinds differently.
    INode* Show(Object* obj, bool linkNode)
    {
        INode* node = linkNode ? CreateWrappedNode(obj, "n") : GetCOREInterface()->CreateObjectNode(obj, "user");
        if (linkNode)
            SortKey::SetIsLinkNode(node, false);
        return node;
    }
};

}  // namespace

TEST_F(LinkLeafTest, InterfaceLookup)
{
    LinkLeaf* leaf = MakeLeaf();
    Show(leaf, true);
    // The leaf answers a request for the id set with its operand's, so the address expected there
    // lies in geom and not in the leaf.
    auto* geom = static_cast<PolymorphicGeom*>(leaf->GetOperand());
    TriObject* plain = CreateNewTriObject();
    // Answers are compared as void*, so the casts matter: with several base classes, an interface
    // part can have another address than the object that contains it.
    struct Case {
        const char* name;
        Animatable* obj;
        ULONG id;
        void* expected;
    } cases[] = {
        {"leaf link target", leaf, I_LINK_TARGET, static_cast<ILinkTarget*>(leaf)},
        {"leaf itself", leaf, I_LINK_LEAF, leaf},
        {"leaf passes the id set on", leaf, I_MTL_ID_SET, static_cast<IMtlIdSet*>(geom)},
        {"mesh-or-shape link target", geom, I_LINK_TARGET, static_cast<ILinkTarget*>(geom)},
        {"plain mesh is not linked", plain, I_LINK_TARGET, nullptr},
        {"mesh-or-shape is no leaf", geom, I_LINK_LEAF, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.obj->GetInterface(c.id), c.expected);
    }
    EXPECT_EQ(GetLinkTarget(nullptr), nullptr);
    // No node shows the plain mesh, so resetting the scene would not free it.
    plain->DeleteThis();
}

TEST_F(LinkLeafTest, FlagsThroughAPass)
{
    LinkLeaf* leaf = MakeLeaf();
    Show(leaf, true);
    // A new leaf counts as renewed, which is what lets the first conversion do its work.
    EXPECT_EQ(leaf->GetFlags(), LinkLeaf::kGeometryRenewed);

    Matrix3 tm(true);
    Box3 box;
    Point3 dir;
    // False means that this call did the conversion; the later calls return true because nothing
    // is left to convert. The quad spans x 10 to 11, so its centre, 10.5, becomes the translation
    // of tm.
    EXPECT_FALSE(leaf->ConvertToLocalSpace(tm, box, dir, false, false));
    EXPECT_EQ(leaf->GetFlags(), LinkLeaf::kGeometryRenewed | LinkLeaf::kConvertedThisPass | LinkLeaf::kConvertedOnce);
    const Point3 centre = tm.GetTrans();
    EXPECT_NEAR(centre.x, 10.5f, 1e-5f);

    // A second call in the pass answers what the first stored.
    Matrix3 tm2(true);
    Box3 box2;
    Point3 dir2;
    EXPECT_TRUE(leaf->ConvertToLocalSpace(tm2, box2, dir2, false, false));
    // tm2 started as the identity, so finding the centre in it shows that the stored answer was
    // written out.
    EXPECT_EQ(tm2.GetTrans(), centre);
    EXPECT_EQ(box2.Min(), box.Min());
    EXPECT_EQ(dir2, dir);

    LinkTargetMsgData data;
    EXPECT_TRUE(leaf->SendRecursiveMessage(kLinkMsgApplyShapeRenderSettings, &data));
    EXPECT_TRUE(leaf->GetFlags() & LinkLeaf::kVisitedByMessage);

    // The per-pass bits go here: renewed, converted this pass and visited. kConvertedOnce stays as
    // the record that a conversion has taken place.
    leaf->RecursiveClearTempFlags();
    EXPECT_EQ(leaf->GetFlags(), LinkLeaf::kConvertedOnce);
    // With the geometry not renewed nothing happens and the arguments stay.
    Matrix3 untouched(true);
    EXPECT_TRUE(leaf->ConvertToLocalSpace(untouched, box2, dir2, false, false));
    EXPECT_TRUE(untouched.IsIdentity());

    // Dropping the caches marks the geometry as renewed again and leaves the converted-once bit
    // alone.
    leaf->FreeCaches();
    EXPECT_EQ(leaf->GetFlags(), LinkLeaf::kConvertedOnce | LinkLeaf::kGeometryRenewed);
}

// Without an operand, appends fail, the id table stays empty, and conversion returns true with an
// empty box and the direction unchanged.
TEST_F(LinkLeafTest, EmptyLeafAnswersNothing)
{
    LinkLeaf* leaf = LinkLeaf::CreateLinkLeaf(nullptr);
    Show(leaf, true);
    // Starts true, so the expected false has to come from Prune itself.
    bool prunable = true;
    leaf->Prune(prunable);
    EXPECT_FALSE(prunable);
    bool copied = false;
    Point3 dir(0, 0, 1);
    TriObject* mesh = MakeMesh(1);
    SplineShape* shape = MakeSplines({{0, 0, 0}, {1, 0, 0}});
    EXPECT_FALSE(leaf->AppendMesh(mesh, copied));
    EXPECT_FALSE(leaf->AppendShape(shape, dir, copied));
    EXPECT_FALSE(leaf->AppendObject(mesh, copied));
    EXPECT_FALSE(leaf->AppendUniqueId("x"));
    EXPECT_EQ(leaf->GetUniqueIdTab().Count(), 0);
    Matrix3 tm(true);
    Box3 box;
    EXPECT_TRUE(leaf->ConvertToLocalSpace(tm, box, dir, false, false));
    EXPECT_TRUE(box.IsEmpty());
    EXPECT_EQ(dir, Point3(0, 0, 1));
    EXPECT_STREQ(leaf->GetObjectName(), "Linked Geometry");
    // A refused append takes no ownership, so both objects are still the test's to free.
    mesh->DeleteThis();
    shape->DeleteThis();
}

TEST_F(LinkLeafTest, SaveAndLoadKeepPersistentFlagsOnly)
{
    LinkLeaf* leaf = MakeLeaf();
    Matrix3 tm(true);
    Box3 box;
    Point3 dir;
    leaf->ConvertToLocalSpace(tm, box, dir, false, false);
    // The leaf now carries per-pass bits beside the two that persist. The exact comparison after
    // loading fails if one of the per-pass bits gets through.
    leaf->SetFlags(leaf->GetFlags() | LinkLeaf::kCollectedComponent | LinkLeaf::kVisitedByMessage);

    std::vector<std::uint8_t> buffer;
    ASSERT_TRUE(SaveSceneToBuffer({leaf}, buffer).ok);
    ClassDirectory directory;
    RegisterHostObjectClasses(directory);
    // Loading makes objects by looking up their classes here, so the descriptors of the leaf and
    // of its operand must be registered before the buffer is read.
    directory.AddClass(GetGeomLinkLeafClassDesc());
    directory.AddClass(GetShapeLinkLeafClassDesc());
    directory.AddClass(GetGeomPolymorphicGeomDesc());
    directory.AddClass(GetShapePolymorphicGeomDesc());
    SceneLoadResult loaded = LoadSceneFromBuffer(buffer.data(), buffer.size(), directory);
    ASSERT_TRUE(loaded.ok) << loaded.error;
    auto* back = dynamic_cast<LinkLeaf*>(loaded.roots.at(0));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetFlags(), LinkLeaf::kConvertedOnce | LinkLeaf::kCollectedComponent);
    EXPECT_TRUE(back->GetStoredTM().Equals(tm));
    EXPECT_EQ(back->GetStoredBox().Max(), box.Max());
    EXPECT_EQ(back->GetStoredDirection(), dir);
    ASSERT_NE(dynamic_cast<PolymorphicGeom*>(back->GetOperand()), nullptr);
    // Neither leaf has a node, so the scene reset in TearDown would leave them behind.
    back->DeleteMe();
    leaf->DeleteMe();
}

TEST_F(LinkLeafTest, SeverAndDeleteKeepsTheUsersNodeWithAPlainObject)
{
    LinkLeaf* leaf = MakeLeaf();
    // Severing makes both nodes let go of the leaf, yet SeverLink is called on it once more below,
    // so something else has to hold it until then.
    Keeper keeper(leaf);
    INode* linkNode = Show(leaf, true);
    INode* userNode = Show(leaf, false);
    INode* root = GetCOREInterface()->GetRootNode();
    const int before = root->NumberOfChildren();

    Object* replacement = nullptr;
    EXPECT_TRUE(leaf->SeverLink(nullptr, kSeverAndDelete, replacement));
    EXPECT_EQ(replacement, nullptr);  // not asked for
    EXPECT_EQ(root->NumberOfChildren(), before - 1);
    // The link node was made first, so the user node reaches index 0 once the link node is gone.
    // The linkNode pointer must not be followed from here on.
    EXPECT_EQ(root->GetChildNode(0), userNode);
    (void)linkNode;
    ASSERT_NE(userNode->GetObjectRef(), nullptr);
    EXPECT_EQ(userNode->GetObjectRef()->ClassID(), TRIOBJ_CLASS_ID);
    EXPECT_NE(userNode->GetTMController()->ClassID(), WRAPPER_TM_CONTROL_CLASS_ID);
    // Severed once per pass.
    EXPECT_TRUE(leaf->SeverLink(nullptr, kSeverAndDelete, replacement));
}

TEST_F(LinkLeafTest, SeverAndKeepUnwrapsAndReplaces)
{
    struct Case {
        const char* name;
        bool withLines;
        Class_ID shown;
    } cases[] = {
        {"mesh", false, TRIOBJ_CLASS_ID},
        // A bind of mixed geometry leaves no linked object behind.
        {"mesh and lines", true, SIMPLE_COMPOSITE_CLASS_ID},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LinkLeaf* leaf = MakeLeaf();
        if (c.withLines) {
            bool copied = false;
            Point3 dir(0, 0, 1);
            leaf->AppendShape(MakeLines({{0, 0, 0}, {1, 0, 0}}), dir, copied);
        }
        INode* linkNode = Show(leaf, true);
        // Checked before severing, so that the later inequality proves the wrapper was taken off.
        ASSERT_EQ(linkNode->GetTMController()->ClassID(), WRAPPER_TM_CONTROL_CLASS_ID);
        Object* replacement = nullptr;
        EXPECT_TRUE(leaf->SeverLink(nullptr, kSeverAndKeep, replacement));
        EXPECT_NE(linkNode->GetTMController()->ClassID(), WRAPPER_TM_CONTROL_CLASS_ID);
        ASSERT_NE(linkNode->GetObjectRef(), nullptr);
        EXPECT_EQ(linkNode->GetObjectRef()->ClassID(), c.shown);
        // Holds for the plain mesh and for the composite: no link target can be reached from the
        // object the node now shows.
        EXPECT_EQ(GetBaseLinkTarget(linkNode->GetObjectRef()), nullptr);
    }
}

TEST_F(LinkLeafTest, LoadReportsBrokenChunks)
{
    const float box[6] = {0, 0, 0, 1, 1, 1};
    // One NaN, in the last of the six floats, is enough for the box to be refused.
    const float nanBox[6] = {0, 0, 0, 1, 1, std::numeric_limits<float>::quiet_NaN()};
    const float dir[3] = {0, 1, 0};
    // The short cases give a chunk fewer bytes than its value needs: 24 for a transform, 2 for the
    // 4-byte flags, and 4 for a direction of three floats, which takes 12.
    struct Case {
        const char* name;
        std::vector<FlatChunk> chunks;
        IOResult expected;
    } cases[] = {
        {"good", {ChunkOf(40020, std::uint32_t{2}), ChunkOf(40025, std::uint32_t{0x1FFFF}), ChunkOf(40030, box),
                  ChunkOf(40035, dir)},
         IO_OK},
        {"short transform", {ChunkOf(40015, box)}, IO_ERROR},
        {"box not a number", {ChunkOf(40030, nanBox)}, IO_ERROR},
        {"short flags", {ChunkOf(40025, std::uint16_t{1})}, IO_ERROR},
        {"short direction", {ChunkOf(40035, std::uint32_t{1})}, IO_ERROR},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        LinkLeaf* leaf = LinkLeaf::CreateLinkLeaf(nullptr);
        FlatLoad load(c.chunks);
        EXPECT_EQ(leaf->Load(&load), c.expected);
        if (c.expected == IO_OK) {
            // The chunk held 0x1FFFF. Loading drops the low sixteen bits and keeps bit 16, which
            // leaves 0x10000.
            EXPECT_EQ(leaf->GetFlags(), 0x10000u);
            EXPECT_EQ(leaf->GetStoredDirection(), Point3(0, 1, 0));
        }
        leaf->DeleteThis();
    }
}

TEST_F(LinkLeafTest, CopiedLinkNodeBecomesPlainGeometry)
{
    // The callbacks work around CloneNodes, so they have to be registered before it runs. They are
    // removed at the end so that they do not act on clones made by later tests.
    ASSERT_TRUE(RegisterNotification(LinkNodesPreCloned, nullptr, NOTIFY_PRE_NODES_CLONED));
    ASSERT_TRUE(RegisterNotification(LinkNodesPostCloned, nullptr, NOTIFY_POST_NODES_CLONED));
    struct Case {
        const char* name;
        CloneType type;
        bool plain;
    } cases[] = {
        {"copy", NODE_COPY, true},
        {"instance", NODE_INSTANCE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LinkLeaf* leaf = MakeLeaf();
        INode* node = Show(leaf, true);
        INodeTab nodes;
        nodes.SetCount(1);
        nodes[0] = node;
        INodeTab sources;
        INodeTab targets;
        ASSERT_TRUE(GetCOREInterface()->CloneNodes(nodes, Point3(0, 0, 0), true, c.type, &sources, &targets));
        ASSERT_EQ(targets.Count(), 1);
        Object* shown = targets[0]->GetObjectRef();
        ASSERT_NE(shown, nullptr);
        // Checks both directions: a copy must show a plain mesh, and for an instance the class
        // comparison has to come out false.
        EXPECT_EQ(shown->ClassID() == TRIOBJ_CLASS_ID, c.plain);
        EXPECT_EQ(node->GetObjectRef(), leaf);  // the original stays linked
    }
    UnRegisterNotification(LinkNodesPreCloned, nullptr);
    UnRegisterNotification(LinkNodesPostCloned, nullptr);
}

TEST_F(LinkLeafTest, MergeAndTransformNeedMeshOrShapeObjects)
{
    LinkLeaf* a = MakeLeaf(0.0f);
    LinkLeaf* b = MakeLeaf(0.0f);
    LinkLeaf* empty = LinkLeaf::CreateLinkLeaf(nullptr);
    // No node shows these leaves, so the keepers hold them for the length of the test.
    Keeper ka(a);
    Keeper kb(b);
    Keeper ke(empty);
    Matrix3 shift(true);
    shift.SetTrans(Point3(10, 0, 0));
    // The refusals run first and must leave the operand of a as it was, or the face count after
    // the last merge would not be 4.
    struct Case {
        const char* name;
        LinkLeaf* into;
        LinkLeaf* from;
        bool merged;
    } cases[] = {
        {"null", a, nullptr, false},
        {"empty source", a, empty, false},
        {"empty target", empty, a, false},
        {"two leaves", a, b, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.into->MergeWith(c.from, shift), c.merged);
    }
    Mesh& merged = static_cast<PolymorphicGeom*>(a->GetOperand())->GetMeshObject()->GetMesh();
    // Two triangles from each quad give 4 faces. The shift applies to the incoming quad: it spans
    // x 0 to 1 in b and lands on 10 to 11, so the largest x is 11.
    ASSERT_EQ(merged.getNumFaces(), 4);
    EXPECT_NEAR(merged.getBoundingBox().Max().x, 11.0f, 1e-5f);
    EXPECT_FALSE(empty->TransformBy(shift));
    // The merge left b where it was, at x = 0, so one shift puts its smallest x at 10. Had the
    // merge moved b itself, this would give 20.
    EXPECT_TRUE(b->TransformBy(shift));
    EXPECT_NEAR(static_cast<PolymorphicGeom*>(b->GetOperand())->GetMeshObject()->GetMesh().getBoundingBox().Min().x,
                10.0f, 1e-5f);
}
