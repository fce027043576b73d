// What a compound object does for keys inside a block: nodes taken out of a
// block follow its components through node work and reloads, and scenes of
// version 1 are brought up to date.
#include "objects/LinkComposite.h"

#include "objects/LinkLeaf.h"
#include "objects/PolymorphicGeom.h"

#include "ObjectsTestSupport.h"

#include "grouping/GenericPackets.h"
#include "grouping/SortKey.h"
#include "link/NodeHelpers.h"

#include "host/ClassDirectory.h"
#include "host/Control.h"
#include "host/INode.h"
#include "host/ISave.h"
#include "host/Interface.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// The node flag that marks a node as made in the current pass; a reload must leave such a node
// where it is.
constexpr DWORD kNewNodeMark = 0x400000;

// Wraps one spline through a and b in a leaf, the smallest operand that has something to show.
LinkLeaf* SplineLeaf(Point3 a, Point3 b)
{
    auto* geom = new PolymorphicGeom();
    bool copied = false;
    Point3 dir(0, 0, 1);
    GetLinkTarget(geom)->AppendShape(MakeSplines({a, b}), dir, copied);
    return LinkLeaf::CreateLinkLeaf(geom);
}

// Builds a key by hand, without filter or adapter. The reference-def flag is what tells the
// composite that a component comes from a block, so inBlock decides which of the block rules apply
// to it.
SortKey* Key(DataPacket* value, bool inBlock)
{
    SortKey* key = SortKey::NewKey(nullptr, nullptr, false);
    key->SetValue(value);
    key->SetIsReferenceDef(inBlock);
    return key;
}

// Answers null for a controller without the wrapper interface. Value and SetValue use the result
// unchecked, so pass them controllers of wrapped nodes or of components that have a wrapper.
IWrapperTMControl* Wrapper(Control* ctrl)
{
    return static_cast<IWrapperTMControl*>(ctrl->GetInterface(I_WRAPPER_TM_CONTROL));
}

// The wrapper keeps its scale apart from its matrix, so the two are multiplied to get the whole
// placement; comparing the matrix alone would miss a change of scale.
Matrix3 Value(Control* ctrl)
{
    IWrapperTMControl* w = Wrapper(ctrl);
    return ScaleMatrix(w->GetScale()) * w->GetMatrix();
}

// Replaces the matrix and leaves the scale, so Value gives back tm just as long as the scale is
// identity.
void SetValue(Control* ctrl, const Matrix3& tm)
{
    Wrapper(ctrl)->SetMatrix(tm);
}

// A top composite whose component 0 is a collection c of two leaves, the
// way a block's contents sit under the object-table's object; `shown`
// shows c and `extracted` shows c's second leaf.
struct BlockScene {
    LinkComposite* top = LinkComposite::CreateLinkComposite();
    LinkComposite* c = LinkComposite::CreateLinkComposite();
    INode* shown = nullptr;
    INode* extracted = nullptr;

    // topKeyInBlock flags the key of c inside top, and leafKeyInBlock the key of c's second leaf.
    // The first leaf's key is flagged in any case and carries blockValue, the value by which the
    // tests tell one block from another.
    BlockScene(bool topKeyInBlock, DataPacket* blockValue, bool leafKeyInBlock)
    {
        c->AppendComponent(SplineLeaf({0, 0, 0}, {1, 1, 0}), u"a", true, Key(blockValue, true), nullptr);
        c->AppendComponent(SplineLeaf({2, 0, 0}, {3, 1, 0}), u"b", true, Key(new IntPacket(2), leafKeyInBlock),
                           nullptr);
        top->AppendComponent(c, u"c", true, Key(new IntPacket(1), topKeyInBlock), nullptr);
        shown = CreateWrappedNode(c, "c");
        SortKey::SetIsLinkNode(shown, false);
        // Shows the second leaf directly, so it follows component 1 of c and not component 0 of
        // top.
        extracted = CreateWrappedNode(c->GetComponentObject(1), "b");
        SortKey::SetIsLinkNode(extracted, false);
        // Settle the frames once, as the first update does.
        top->NodeWork(false);
        // Drops the flags left by building the scene, so that the NodeWork call in a test starts
        // as a new pass.
        top->RecursiveClearTempFlags();
    }
    ~BlockScene() { top->DeleteMe(); }
    // The destructor deletes top, so a copy would delete it a second time.
    BlockScene(const BlockScene&) = delete;
    BlockScene& operator=(const BlockScene&) = delete;
};

class LinkCompositeBlockTest : public ::testing::Test {
protected:
    void SetUp() override { GetCOREInterface()->ResetScene(); }
    void TearDown() override { GetCOREInterface()->ResetScene(); }
};

// The first row meets all the conditions: c's key is in a block, the node has an id, the id names
// a component of top, and the node is not new. Each further row breaks one of them, and the node
// must then keep its place. Id 7 is out of range because top has a single component.
TEST_F(LinkCompositeBlockTest, ReloadPutsANodeTakenFromABlockWhereItsComponentNowLies)
{
    const Matrix3 moved = TransMatrix(Point3(5, -2, 1));
    struct Case {
        const char* name;
        bool keyInBlock;
        bool nodeId;
        int id;
        bool newNode;
        bool follows;
    } cases[] = {
        {"node of a block component", true, true, 0, false, true},
        {"component key outside blocks", false, true, 0, false, false},
        {"node without a node id", true, false, 0, false, false},
        {"node id past the components", true, true, 7, false, false},
        {"node made in this pass", true, true, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh scene for each row, since NodeWork changes the controllers. Both leaf keys are
        // in the block throughout, so the key of c inside top is the one that varies.
        BlockScene scene(c.keyInBlock, new IntPacket(9), true);
        // Taken after the constructor's own NodeWork, so it is the settled placement and a
        // difference later comes from the reload.
        const Matrix3 before = Value(scene.shown->GetTMController());
        if (c.nodeId)
            SortKey::SetNodeID(scene.shown, c.id);
        if (c.newNode)
            scene.shown->SetAFlag(kNewNodeMark);
        // Moves the component and not the node; NodeWork(true) has to carry the change over to the
        // node's controller.
        SetValue(scene.top->GetComponentControl(0), moved);
        scene.top->NodeWork(true);
        const Matrix3 after = Value(scene.shown->GetTMController());
        EXPECT_TRUE(after.Equals(c.follows ? moved : before, 1e-6f));
        scene.shown->ClearAFlag(kNewNodeMark);
    }
}

// Here the placement flows the other way than on reload: the user moved the node, and
// NodeWork(false) writes that place back to the component. It needs both an object that keeps
// world space and a key in a block; otherwise the component stays at (-1, 0, 0).
TEST_F(LinkCompositeBlockTest, NodeOfAWorldSpaceObjectMovesItsBlockComponent)
{
    Matrix3 userPlace = RotateZMatrix(0.25f);
    userPlace.SetTrans(Point3(3, 4, 0));
    const Matrix3 component = TransMatrix(Point3(-1, 0, 0));
    struct Case {
        const char* name;
        bool keepWorldSpace;
        bool keyInBlock;
        bool reload;
        bool follows;
    } cases[] = {
        {"world-space object", true, true, false, true},
        {"object with its own frame", false, true, false, false},
        {"component key outside blocks", true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BlockScene scene(c.keyInBlock, new IntPacket(9), true);
        scene.c->SetKeepWorldSpace(c.keepWorldSpace);
        SortKey::SetNodeID(scene.shown, 0);
        SetValue(scene.top->GetComponentControl(0), component);
        // Node and component are given different places, so the result shows which of them won.
        SetValue(scene.shown->GetTMController(), userPlace);
        scene.top->NodeWork(c.reload);
        EXPECT_TRUE(Value(scene.top->GetComponentControl(0)).Equals(c.follows ? userPlace : component, 1e-6f));
    }
}

// The extracted node follows component 1 of c when three things agree: its extract id is the
// block's value as text, it has a node id, and the component's key is in a block. Value 42 against
// "42" matches and against "43" does not. An IntPacket of 42 does not match either, because the
// block value must be an Int64Packet.
TEST_F(LinkCompositeBlockTest, ReloadRelinksANodeExtractedFromTheBlockItCameFrom)
{
    const Matrix3 moved = TransMatrix(Point3(0, 7, 0));
    struct Case {
        const char* name;
        // Made anew in each row, because the scene's key is given this very pointer and not a
        // copy.
        DataPacket* blockValue;
        const char16_t* extractId;  // null: none
        bool nodeId;
        bool leafKeyInBlock;
        bool follows;
    } cases[] = {
        {"extracted from this block", new Int64Packet(42), u"42", true, true, true},
        {"extracted from another block", new Int64Packet(42), u"43", true, true, false},
        {"block value of another kind", new IntPacket(42), u"42", true, true, false},
        {"no extract id", new Int64Packet(42), nullptr, true, true, false},
        {"no node id", new Int64Packet(42), u"42", false, true, false},
        {"node's component outside blocks", new Int64Packet(42), u"42", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The key of c inside top is kept outside blocks, so the rule for top's own block
        // components cannot move anything here.
        BlockScene scene(false, c.blockValue, c.leafKeyInBlock);
        const Matrix3 before = Value(scene.extracted->GetTMController());
        if (c.extractId != nullptr)
            SortKey::SetBlockExtractID(scene.extracted, c.extractId);
        if (c.nodeId)
            SortKey::SetNodeID(scene.extracted, 1);
        SetValue(scene.c->GetComponentControl(1), moved);
        scene.top->NodeWork(true);
        EXPECT_TRUE(Value(scene.extracted->GetTMController()).Equals(c.follows ? moved : before, 1e-6f));
    }
    // Outside a reload the node is left alone.
    BlockScene scene(false, new Int64Packet(42), true);
    const Matrix3 before = Value(scene.extracted->GetTMController());
    SortKey::SetBlockExtractID(scene.extracted, u"42");
    SortKey::SetNodeID(scene.extracted, 1);
    SetValue(scene.c->GetComponentControl(1), moved);
    // Same ids, value and move as in the first row, so the missing reload is the one difference.
    scene.top->NodeWork(false);
    EXPECT_TRUE(Value(scene.extracted->GetTMController()).Equals(before, 1e-6f));
}

// Writes the composite as version 1 did: version chunk and base block only.
class VersionOneComposite : public LinkComposite {
public:
    // Overrides writing alone. The class ids are inherited, so on load the scene gives an ordinary
    // LinkComposite, which finds version 1 and brings itself up to date.
    IOResult Save(ISave* isave) override
    {
        const std::uint32_t version = 1;
        isave->BeginChunk(kVersionChunk);
        // The result is checked after EndChunk, so that the chunk is closed even when the write
        // fails.
        IOResult r = isave->Write(&version, sizeof(version), nullptr);
        isave->EndChunk();
        if (r != IO_OK)
            return r;
        isave->BeginChunk(kBaseChunk);
        // The qualified call goes past LinkComposite's own Save, which would write the present
        // layout.
        r = SimpleComposite::Save(isave);
        isave->EndChunk();
        return r;
    }
};

// Saves a version 1 composite and loads it again. Its four components each stand for one case: a
// geometry with a live owner node, a geometry whose owner shows something else, a collection in a
// block and a collection outside one.
TEST_F(LinkCompositeBlockTest, VersionOneSceneGetsLeavesOwnerNodesAndWorldSpaceBlocks)
{
    ClassDirectory& directory = GetClassDirectory();
    // Loading finds classes through the directory. It is shared by the whole process, so a class
    // that is already there is not added again.
    for (ClassDesc* cd : {GetGeomLinkCompositeClassDesc(), GetShapeLinkCompositeClassDesc(),
                          GetGeomLinkLeafClassDesc(), GetShapeLinkLeafClassDesc(), GetGeomPolymorphicGeomDesc(),
                          GetShapePolymorphicGeomDesc(), SortKey::CLASSDESC(), GetIntPacketClassDesc()})
        if (directory.FindClass(cd->SuperClassID(), cd->ClassID()) == nullptr)
            directory.AddClass(cd, "objects-test");

    Interface* ip = GetCOREInterface();
    auto* old = new VersionOneComposite;
    // Appended to the composite bare, without a LinkLeaf around it; the load has to supply the
    // leaf.
    auto* owned = new PolymorphicGeom();
    auto* stray = new PolymorphicGeom();
    bool copied = false;
    Point3 dir(0, 0, 1);
    GetLinkTarget(owned)->AppendShape(MakeSplines({{0, 0, 0}, {1, 0, 0}}), dir, copied);
    GetLinkTarget(stray)->AppendShape(MakeSplines({{0, 1, 0}, {1, 1, 0}}), dir, copied);
    old->AppendComponent(owned, u"owned", true, Key(new IntPacket(1), false), nullptr);
    old->AppendComponent(stray, u"stray", true, Key(new IntPacket(2), false), nullptr);
    old->AppendComponent(LinkComposite::CreateLinkComposite(), u"in block", true, Key(new IntPacket(3), true),
                         nullptr);
    old->AppendComponent(LinkComposite::CreateLinkComposite(), u"outside", true, Key(new IntPacket(4), false),
                         nullptr);
    ip->CreateObjectNode(old, "top");
    // The owner node shows the same geometry that the composite holds, which is what entitles it
    // to be switched to the new leaf.
    owned->SetOwner(ip->CreateObjectNode(owned, "owner"));
    // An owner that no longer shows the object is not the object's any more.
    INode* former = ip->CreateObjectNode(new PolymorphicGeom(), "former");
    stray->SetOwner(former);

    // The process id keeps test runs that go on at the same time from writing to one file.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("v1-" + std::to_string(::getpid()) + ".scene");
    std::string error;
    ASSERT_TRUE(ip->SaveScene(file.string().c_str(), error)) << error;
    ASSERT_TRUE(ip->LoadScene(file.string().c_str(), error)) << error;
    std::filesystem::remove(file);

    // Loading replaces the scene, so the nodes are looked up by name again and the pointers from
    // before are not used.
    INode* top = ip->GetINodeByName("top");
    INode* owner = ip->GetINodeByName("owner");
    INode* other = ip->GetINodeByName("former");
    ASSERT_NE(top, nullptr);
    ASSERT_NE(owner, nullptr);
    ASSERT_NE(other, nullptr);
    auto* back = dynamic_cast<LinkComposite*>(top->GetObjectRef());
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->NumComponents(), 4);

    // The owner node shows the leaf now and carries the older-release mark.
    auto* leaf = dynamic_cast<LinkLeaf*>(back->GetComponentObject(0));
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(owner->GetObjectRef(), leaf);
    EXPECT_TRUE(SortKey::IsLinkNode(owner));
    EXPECT_TRUE(SortKey::IsQ7Node(owner));
    auto* geom = dynamic_cast<PolymorphicGeom*>(leaf->GetOperand());
    ASSERT_NE(geom, nullptr);
    // The link to the owner is cleared once the node has been moved over to the leaf.
    EXPECT_EQ(geom->GetOwner(), nullptr);
    // The stray geometry gets its leaf as well, but its former owner is not turned into a link
    // node.
    EXPECT_NE(dynamic_cast<LinkLeaf*>(back->GetComponentObject(1)), nullptr);
    EXPECT_FALSE(SortKey::IsLinkNode(other));

    auto* inBlock = dynamic_cast<LinkComposite*>(back->GetComponentObject(2));
    auto* outside = dynamic_cast<LinkComposite*>(back->GetComponentObject(3));
    ASSERT_NE(inBlock, nullptr);
    ASSERT_NE(outside, nullptr);
    // The key's block flag decides this: component 2 was saved with it and component 3 without.
    EXPECT_TRUE(inBlock->KeepWorldSpace());
    EXPECT_FALSE(outside->KeepWorldSpace());
}

}  // namespace
