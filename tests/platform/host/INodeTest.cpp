/*
 * Tests the scene graph behind Interface: nodes and their transforms, child order, names, layers,
 * user properties, app data, deletion, selection, cloning and materials. Tests build nodes with
 * MakeNode from the SceneTest fixture, act through ip or the nodes, and compare what the getters
 * report. Several open theHold around a change, because moves, creation and deletion of nodes are
 * recorded there, and Cancel or Undo must bring back the same pointers in the same places.
 */
#include "SceneFixture.h"

#include "host/Control.h"
#include "host/Hold.h"
#include "host/LayerManager.h"
#include "host/Notify.h"

#include <cmath>

namespace {

constexpr float kHalfPi = 1.5707963f;

// Rotates about Z first and moves afterwards, so trans itself is not turned. With (10, 0, 0) and a
// quarter turn, the point (1, 0, 0) goes to (0, 1, 0) and then to (10, 1, 0).
Matrix3 Placed(const Point3& trans, float rotZ)
{
    Matrix3 m(true);
    m.RotateZ(rotZ);
    m.Translate(trans);
    return m;
}

using INodeTest = SceneTest;

TEST_F(INodeTest, ChildWorldTransformIsLocalTimesParent)
{
    INode* parent = MakeNode("Parent");
    INode* child = MakeNode("Child", parent);
    INode* grandChild = MakeNode("GrandChild", child);
    ASSERT_EQ(child->GetParentNode(), parent);
    ASSERT_EQ(parent->GetParentNode(), ip->GetRootNode());

    const Matrix3 parentTM = Placed(Point3(10, 0, 0), kHalfPi);
    const Matrix3 childLocal = Placed(Point3(1, 0, 0), 0);
    const Matrix3 grandLocal = Placed(Point3(0, 2, 0), kHalfPi);
    parent->SetNodeTM(0, parentTM);
    Matrix3 local = childLocal;
    // The controller takes the transform relative to the parent, whereas SetNodeTM takes one in
    // world space. SetValue gets it through a pointer, hence the variable that is refilled for the
    // next node.
    child->GetTMController()->SetValue(0, &local);
    local = grandLocal;
    grandChild->GetTMController()->SetValue(0, &local);

    ExpectMatrixNear(parent->GetNodeTM(0), parentTM);
    ExpectMatrixNear(child->GetNodeTM(0), childLocal * parentTM);
    ExpectMatrixNear(grandChild->GetNodeTM(0), grandLocal * childLocal * parentTM);
    // The child at local (1, 0, 0) of a parent turned a quarter about Z at (10, 0, 0).
    Point3 p = child->GetNodeTM(0).GetTrans();
    EXPECT_NEAR(p.x, 10, 1e-4);
    EXPECT_NEAR(p.y, 1, 1e-4);

    // Setting a world transform leaves the parent alone and makes the local
    // transform relative to it.
    const Matrix3 world = Placed(Point3(5, 5, 5), 0);
    child->SetNodeTM(0, world);
    ExpectMatrixNear(child->GetNodeTM(0), world);
    ExpectMatrixNear(parent->GetNodeTM(0), parentTM);

    // The object offset comes before the node transform.
    child->SetObjOffsetPos(Point3(0, 0, 3));
    // The offset stands on the left, so it acts in the node's own space first: here the object
    // ends at (5, 5, 8).
    ExpectMatrixNear(child->GetObjectTM(0), TransMatrix(Point3(0, 0, 3)) * world);
}

TEST_F(INodeTest, AttachChildKeepsOrMovesAndRefusesCycles)
{
    INode* a = MakeNode("A");
    INode* b = MakeNode("B");
    INode* c = MakeNode("C", b);
    a->SetNodeTM(0, Placed(Point3(100, 0, 0), 0));
    c->SetNodeTM(0, Placed(Point3(0, 7, 0), 0));

    // With 1 the world transform is kept: under a at (100, 0, 0), c gets the local position (-100,
    // 7, 0) and so stays at (0, 7, 0).
    ASSERT_TRUE(a->AttachChild(c, 1));
    EXPECT_EQ(b->NumberOfChildren(), 0);
    EXPECT_EQ(a->GetChildNode(0), c);
    ExpectMatrixNear(c->GetNodeTM(0), Placed(Point3(0, 7, 0), 0));

    // With 0 the local transform is kept instead. b was not moved, so the local (-100, 7, 0) is
    // now the world position as well.
    ASSERT_TRUE(b->AttachChild(c, 0));
    ExpectMatrixNear(c->GetNodeTM(0), Placed(Point3(-100, 7, 0), 0));

    // b is the parent of c, so this would close a loop; c itself, the root and null are refused
    // too.
    EXPECT_FALSE(c->AttachChild(b));
    EXPECT_FALSE(c->AttachChild(c));
    EXPECT_FALSE(c->AttachChild(ip->GetRootNode()));
    EXPECT_FALSE(c->AttachChild(nullptr));

    c->Detach(0);
    EXPECT_EQ(c->GetParentNode(), ip->GetRootNode());
    EXPECT_EQ(ip->GetRootNode()->NumberOfChildren(), 3);
}

TEST_F(INodeTest, ChildrenStayInOrderWhileTheyComeAndGo)
{
    INode* holder = MakeNode("Holder");
    std::vector<INode*> nodes;
    for (int i = 0; i < 60; ++i)
        nodes.push_back(MakeNode(("N" + std::to_string(i)).c_str(), holder));
    // Take two of every three away: once the holes outnumber the children
    // they are compacted, and the order stays.
    for (int i = 0; i < 60; ++i)
        if (i % 3 != 2)
            ip->GetRootNode()->AttachChild(nodes[static_cast<size_t>(i)]);
    // The nodes with i % 3 == 2 remain: 2, 5, 8 and so on up to 59, which is 3 * i + 2 for child
    // i.
    ASSERT_EQ(holder->NumberOfChildren(), 20);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(holder->GetChildNode(i), nodes[static_cast<size_t>(3 * i + 2)]);
    // NumberOfChildren leaves the holes out, so it cannot show whether they were compacted; the
    // reference count, which includes the child slots, can.
    EXPECT_LT(holder->NumRefs(), 5 + 60);

    // A cancelled move puts the child back in its place.
    INode* second = holder->GetChildNode(1);
    theHold.Begin();
    ASSERT_TRUE(ip->GetRootNode()->AttachChild(second));
    EXPECT_EQ(holder->NumberOfChildren(), 19);
    theHold.Cancel();
    ASSERT_EQ(holder->NumberOfChildren(), 20);
    EXPECT_EQ(holder->GetChildNode(1), second);
    EXPECT_EQ(second->GetParentNode(), holder);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(holder->GetChildNode(i), nodes[static_cast<size_t>(3 * i + 2)]);
}

TEST_F(INodeTest, ChildrenMadeAndMovedAwayInOneHoldComeBackOnCancel)
{
    // Each new child takes the top slot of the holder and leaves it at once,
    // over an ever longer run of empty slots; the hold keeps every slot.
    INode* holder = MakeNode("Holder");
    INode* other = MakeNode("Other");
    std::vector<INode*> kept;
    for (int i = 0; i < 20; ++i)
        kept.push_back(MakeNode(("K" + std::to_string(i)).c_str(), holder));
    theHold.Begin();
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(other->AttachChild(kept[static_cast<size_t>(i)]));
    for (int i = 0; i < 50; ++i) {
        INode* passing = MakeNode(("P" + std::to_string(i)).c_str(), holder);
        ASSERT_EQ(holder->NumberOfChildren(), 1);
        ASSERT_TRUE(other->AttachChild(passing));
    }
    INode* last = MakeNode("Last", holder);
    EXPECT_EQ(holder->NumberOfChildren(), 1);
    EXPECT_EQ(holder->GetChildNode(0), last);
    // The passing nodes and the last one were made inside the hold and vanish again, while the
    // twenty kept ones return to their old slots in their old order.
    theHold.Cancel();
    ASSERT_EQ(holder->NumberOfChildren(), 20);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(holder->GetChildNode(i), kept[static_cast<size_t>(i)]);
}

TEST_F(INodeTest, UndoAfterLaterUnrecordedMovesFindsItsChild)
{
    INode* holder = MakeNode("Holder");
    std::vector<INode*> nodes;
    for (int i = 0; i < 40; ++i)
        nodes.push_back(MakeNode(("N" + std::to_string(i)).c_str(), holder));
    theHold.Begin();
    ASSERT_TRUE(ip->GetRootNode()->AttachChild(nodes[5]));
    theHold.Accept("Move one");
    // Many more leave outside any hold: enough holes to compact, but the
    // undo entry above still names its child by slot.
    for (int i = 10; i < 40; ++i)
        ip->GetRootNode()->AttachChild(nodes[static_cast<size_t>(i)]);
    // Only the move of N5 was recorded. The thirty from N10 on were not, so after the undo the
    // holder has N0 to N9 and N20 stays under the root.
    ASSERT_TRUE(theHold.Undo());
    ASSERT_EQ(holder->NumberOfChildren(), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(holder->GetChildNode(i), nodes[static_cast<size_t>(i)]);
    EXPECT_EQ(nodes[5]->GetParentNode(), holder);
    EXPECT_EQ(nodes[20]->GetParentNode(), ip->GetRootNode());
}

TEST_F(INodeTest, UniqueNamesGetTheLowestFreeNumber)
{
    MakeNode("Wall");
    MakeNode("Wall001");
    MakeNode("Door.");
    // Trailing digits are taken off before a number is looked for: Wall001 is in use, its stem is
    // Wall, and 002 is the first free number. A dot is not a digit, so it stays and the number
    // follows it. A name not in use is left as it is.
    struct Case {
        const char* name;
        const char* expected;
    } cases[] = {
        {"Window", "Window"},   // not in the scene
        {"Wall", "Wall002"},
        {"Wall001", "Wall002"},
        {"Door.", "Door.001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CStr name = c.name;
        ip->MakeNameUnique(name);
        EXPECT_EQ(name, c.expected);
    }
    // The caller owns the maker. Unlike MakeNameUnique it adds a number even to a name that is
    // free, and it remembers what it gave out: no node is made between the two calls, yet the
    // second gets 002.
    std::unique_ptr<NameMaker> maker(ip->NewNameMaker(TRUE));
    CStr first = "Wall.", second = "Wall.";
    maker->MakeUniqueName(first);
    maker->MakeUniqueName(second);
    EXPECT_EQ(first, "Wall.001");
    EXPECT_EQ(second, "Wall.002");

    INode* unnamed1 = ip->CreateObjectNode(new BoxObject());
    INode* unnamed2 = ip->CreateObjectNode(new BoxObject());
    EXPECT_STREQ(unnamed1->GetName(), "Box");
    EXPECT_STREQ(unnamed2->GetName(), "Box001");
    EXPECT_EQ(ip->GetINodeByName("Box001"), unnamed2);
    EXPECT_EQ(ip->GetINodeByName("Nothing"), nullptr);
}

TEST_F(INodeTest, LayersHoldNodesAndLendThemTheirStates)
{
    ILayerManager* layers = ip->GetLayerManager();
    ASSERT_EQ(layers->GetLayerCount(), 1);
    EXPECT_EQ(layers->GetLayer(5), nullptr);
    EXPECT_EQ(layers->GetCurrentLayer()->GetName(), "0");
    ILayer* walls = layers->CreateLayer("Walls");
    ASSERT_NE(walls, nullptr);
    // Layer names are unique and not empty; CreateLayer answers null when either rule would be
    // broken. Lookup is case-sensitive, so the lower-case name below finds nothing.
    EXPECT_EQ(layers->CreateLayer("Walls"), nullptr);
    EXPECT_EQ(layers->CreateLayer(""), nullptr);
    EXPECT_EQ(layers->GetLayer("Walls"), walls);
    EXPECT_EQ(layers->GetLayer("walls"), nullptr);
    EXPECT_FALSE(layers->CreateLayer("Doors")->SetName("Walls"));
    EXPECT_TRUE(layers->GetLayer("Doors")->SetName("Openings"));
    EXPECT_EQ(layers->GetLayer("Doors"), nullptr);

    INode* onZero = MakeNode("OnZero");
    EXPECT_EQ(onZero->GetLayer(), layers->GetLayer("0"));
    ASSERT_TRUE(layers->SetCurrentLayer("Walls"));
    INode* wall = MakeNode("Wall");
    INode* other = MakeNode("Other");
    EXPECT_EQ(wall->GetLayer(), walls);
    // A node is in one layer at a time: adding it to layer 0 takes it out of Walls, whose count
    // falls from 2 to 1.
    ASSERT_TRUE(layers->GetLayer("0")->AddToLayer(other));
    EXPECT_EQ(walls->Nodes().Count(), 1);

    walls->Hide(true);
    walls->Freeze(true);
    walls->SetWireColor(0x0000FF);
    wall->SetWireColor(0x00FF00);
    // At first the node follows its layer for hiding and freezing but shows its own wire color.
    // The two switches below turn this around: hiding then comes from the node, which was not
    // hidden itself, and the color from the layer.
    EXPECT_TRUE(wall->IsHidden());
    EXPECT_TRUE(wall->IsFrozen());
    EXPECT_FALSE(other->IsHidden());
    EXPECT_EQ(wall->GetDisplayWireColor(), 0x00FF00u);

    auto* props = static_cast<INodeLayerProperties*>(wall->GetInterface(NODE_LAYER_PROPERTIES_INTERFACE));
    ASSERT_NE(props, nullptr);
    props->SetDisplayByLayer(false);
    props->SetColorByLayer(true);
    EXPECT_FALSE(wall->IsHidden());
    EXPECT_EQ(wall->GetDisplayWireColor(), 0x0000FFu);
}

TEST_F(INodeTest, UserPropertiesByName)
{
    INode* node = MakeNode("Node");
    node->SetUserPropInt("LinkCreated", 2);
    node->SetUserPropString("BlockExtract", "1A2B");
    // Keys compare without regard to case. The value is replaced in place, and the spelling first
    // used, LinkCreated, stays.
    node->SetUserPropString("linkcreated", "0");
    // An equals sign separates key and value in the buffer, so a key containing one is not stored.
    // A line break would end the property early, so in the next value it becomes a space.
    node->SetUserPropString("bad=key", "x");
    node->SetUserPropString("Note", "two\nlines");

    CStr buffer;
    node->GetUserPropBuffer(buffer);
    EXPECT_EQ(buffer, "LinkCreated = 0\r\nBlockExtract = 1A2B\r\nNote = two lines\r\n");

    // The new buffer replaces all earlier properties, which is why LinkCreated no longer exists. A
    // line without an equals sign is no property, and one that ends in a bare newline still
    // counts.
    node->SetUserPropBuffer("SortKeyID = 17\r\nfree text\nSize= 12x\r\nBig = 99999999999\n");
    // An integer must fill the whole value and fit an int: 12x has a trailing letter, and
    // 99999999999 is above 2147483647. Both still exist as properties.
    struct Case {
        const char* key;
        bool exists;
        bool isInt;
        int value;
    } cases[] = {
        {"SortKeyID", true, true, 17},
        {"SORTKEYID", true, true, 17},
        {"Size", true, false, 0},
        {"Big", true, false, 0},
        {"LinkCreated", false, false, 0},
        {"free text", false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(node->UserPropExists(c.key), c.exists);
        int v = -1;
        EXPECT_EQ(node->GetUserPropInt(c.key, v), c.isInt);
        if (c.isInt) {
            EXPECT_EQ(v, c.value);
        }
    }
    CStr text;
    ASSERT_TRUE(node->GetUserPropString("size", text));
    EXPECT_EQ(text, "12x");
}

TEST_F(INodeTest, AppDataByClassSuperClassAndSubId)
{
    INode* node = MakeNode("Node");
    const Class_ID key(0x282b52c3, 0x282245fc);
    DWORD record[10] = {0x1, 42};
    node->AddAppDataChunk(key, REF_MAKER_CLASS_ID, 0, sizeof record, record);
    // A null data pointer still makes a chunk, which is why removing it succeeds below.
    node->AddAppDataChunk(key, REF_MAKER_CLASS_ID, 1, 4, nullptr);
    AppDataChunk* chunk = node->GetAppDataChunk(key, REF_MAKER_CLASS_ID, 0);
    ASSERT_NE(chunk, nullptr);
    ASSERT_EQ(chunk->length, sizeof record);
    EXPECT_EQ(static_cast<DWORD*>(chunk->data)[1], 42u);
    EXPECT_EQ(node->GetAppDataChunk(key, REF_TARGET_CLASS_ID, 0), nullptr);
    EXPECT_TRUE(node->RemoveAppDataChunk(key, REF_MAKER_CLASS_ID, 1));
    EXPECT_EQ(node->GetAppDataChunk(key, REF_MAKER_CLASS_ID, 1), nullptr);

    node->SetAFlag(A_PLUGIN3);
    // The literal pins the bit behind A_PLUGIN3, so a change of the constant would fail here.
    EXPECT_TRUE(node->TestAFlag(0x400000));
    node->ClearAFlag(A_PLUGIN3);
    EXPECT_FALSE(node->TestAFlag(0x400000));
}

// Holds a reference to a node and records what it hears.
class Watcher : public ReferenceMaker {
public:
    explicit Watcher(INode* node) { ReplaceReference(0, node); }
    // This has to happen here: once the base class destructor runs, virtual calls no longer reach
    // GetReference and SetReference of this class.
    ~Watcher() override { DeleteAllRefsFromMe(); }
    int NumRefs() override { return 1; }
    RefTargetHandle GetReference(int i) override { return i == 0 ? m_node : nullptr; }
    RefResult NotifyRefChanged(const Interval&, RefTargetHandle, PartID&, RefMessage message) override
    {
        if (message == REFMSG_TARGET_DELETED)
            ++deletedMessages;
        return REF_SUCCEED;
    }
    // Marks the link as one that does not keep the node alive, so the watcher cannot stand in the
    // way of a deletion.
    BOOL IsRealDependency(ReferenceTarget*) override { return FALSE; }
    INode* Node() const { return m_node; }
    int deletedMessages = 0;

protected:
    void SetReference(int i, RefTargetHandle rtarg) override
    {
        if (i == 0)
            m_node = static_cast<INode*>(rtarg);
    }

private:
    INode* m_node = nullptr;
};

TEST_F(INodeTest, DeleteNodesNotifiesDependentsAndKeepsTheChildren)
{
    INode* parent = MakeNode("Parent");
    INode* doomed = MakeNode("Doomed", parent);
    INode* kid = MakeNode("Kid", doomed);
    parent->SetNodeTM(0, Placed(Point3(1, 0, 0), 0));
    doomed->SetNodeTM(0, Placed(Point3(1, 2, 0), 0));
    kid->SetNodeTM(0, Placed(Point3(1, 2, 3), 0));
    ip->SelectNode(doomed);
    ip->SelectNode(kid, 0);
    ASSERT_EQ(ip->GetSelNodeCount(), 2);

    Watcher watcher(doomed);
    INodeTab nodes;
    // Null, the root and the second mention of doomed are passed over, so one deletion is counted.
    INode* entries[] = {doomed, nullptr, ip->GetRootNode(), doomed};
    nodes.Append(4, entries);
    EXPECT_EQ(ip->DeleteNodes(nodes, true), 1);

    EXPECT_EQ(watcher.deletedMessages, 1);
    EXPECT_EQ(watcher.Node(), nullptr);
    // kid moves up one level and keeps its world position: below parent at (1, 0, 0) its local
    // position becomes (0, 2, 3).
    EXPECT_EQ(kid->GetParentNode(), parent);
    ExpectMatrixNear(kid->GetNodeTM(0), Placed(Point3(1, 2, 3), 0));
    EXPECT_EQ(ip->GetSelNodeCount(), 1);
    EXPECT_EQ(ip->GetSelNode(0), kid);
    EXPECT_EQ(ip->GetINodeByName("Doomed"), nullptr);
}

TEST_F(INodeTest, SelectionFollowsTheCalls)
{
    INode* a = MakeNode("A");
    INode* b = MakeNode("B");
    INodeTab both;
    // a is listed twice but selected once. SelectNode below, called without a second argument,
    // clears the old selection first.
    INode* entries[] = {a, b, a};
    both.Append(3, entries);
    ip->SelectNodeTab(both, TRUE, FALSE);
    EXPECT_EQ(ip->GetSelNodeCount(), 2);
    EXPECT_TRUE(a->Selected());
    ip->SelectNode(b);
    EXPECT_FALSE(a->Selected());
    EXPECT_EQ(ip->GetSelNodeCount(), 1);
    ip->ClearNodeSelection(FALSE);
    EXPECT_EQ(ip->GetSelNodeCount(), 0);
    EXPECT_EQ(ip->GetSelNode(0), nullptr);
}

TEST_F(INodeTest, NodeCreationIsUndoneWithTheHold)
{
    theHold.Begin();
    MakeNode("Temporary");
    ASSERT_NE(ip->GetINodeByName("Temporary"), nullptr);
    theHold.Cancel();
    EXPECT_EQ(ip->GetINodeByName("Temporary"), nullptr);
    EXPECT_EQ(ip->GetRootNode()->NumberOfChildren(), 0);
}

TEST_F(INodeTest, CancelledDeletionBringsTheNodeBack)
{
    INode* parent = MakeNode("Parent");
    INode* doomed = MakeNode("Doomed", parent);
    INode* kid = MakeNode("Kid", doomed);
    auto* box = static_cast<BoxObject*>(doomed->GetObjectRef());
    box->size = 4.0f;

    theHold.Begin();
    // While the hold is open the node is taken out of the scene but not freed, so doomed and box
    // remain valid for the comparisons after Cancel.
    ip->DeleteNode(doomed);
    EXPECT_EQ(ip->GetINodeByName("Doomed"), nullptr);
    EXPECT_EQ(kid->GetParentNode(), parent);
    theHold.Cancel();

    INode* back = ip->GetINodeByName("Doomed");
    ASSERT_EQ(back, doomed);
    EXPECT_EQ(back->GetParentNode(), parent);
    EXPECT_EQ(kid->GetParentNode(), back);
    EXPECT_EQ(back->GetObjectRef(), box);
    EXPECT_EQ(box->size, 4.0f);
    EXPECT_NE(back->GetTMController(), nullptr);
}

struct CloneLog {
    // Static, so that it fits a plain callback; the log travels as param. A null clonedNodes, as
    // sent before cloning, is stored as -1 to differ from an empty table.
    static void Record(void* param, NotifyInfo* info)
    {
        auto* self = static_cast<CloneLog*>(param);
        auto* clone = static_cast<NodeCloneNotify*>(info->callParam);
        self->seen.push_back({info->intcode, clone->origNodes->Count(),
                              clone->clonedNodes ? clone->clonedNodes->Count() : -1, clone->cloneType});
    }
    struct Seen {
        int code;
        int sources;
        int copies;
        CloneType type;
    };
    std::vector<Seen> seen;
};

TEST_F(INodeTest, ClonesCopyOrShareTheObjectAndNotify)
{
    INode* table = MakeNode("Table");
    INode* leg = MakeNode("Leg", table);
    table->SetNodeTM(0, TransMatrix(Point3(1, 0, 0)));
    leg->SetNodeTM(0, TransMatrix(Point3(1, 0, -1)));
    CloneLog log;
    RegisterNotification(CloneLog::Record, &log, NOTIFY_PRE_NODES_CLONED);
    RegisterNotification(CloneLog::Record, &log, NOTIFY_POST_NODES_CLONED);

    struct Case {
        CloneType type;
        bool sharesObject;
    } cases[] = {{NODE_COPY, false}, {NODE_INSTANCE, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        log.seen.clear();
        INodeTab only, sources, copies;
        only.Append(1, &table);
        // Only table is listed, but its child is cloned with it, hence two copies, parent first.
        ASSERT_TRUE(ip->CloneNodes(only, Point3(0, 10, 0), true, c.type, &sources, &copies));
        ASSERT_EQ(copies.Count(), 2);
        INode* tableCopy = copies[0];
        INode* legCopy = copies[1];
        EXPECT_STRNE(tableCopy->GetName(), "Table");
        EXPECT_EQ(legCopy->GetParentNode(), tableCopy);
        EXPECT_EQ(tableCopy->GetParentNode(), ip->GetRootNode());
        // The offset counts once: leg at (1, 0, -1) goes to (1, 10, -1). Added to both the copied
        // parent and the child, it would give a y of 20.
        ExpectMatrixNear(legCopy->GetNodeTM(0), TransMatrix(Point3(1, 10, -1)));
        // A copy gets an object of its own, while an instance points to the one the source uses.
        EXPECT_EQ(legCopy->GetObjectRef() == leg->GetObjectRef(), c.sharesObject);
        ASSERT_EQ(log.seen.size(), 2u);
        EXPECT_EQ(log.seen[0].code, NOTIFY_PRE_NODES_CLONED);
        EXPECT_EQ(log.seen[0].copies, -1);
        EXPECT_EQ(log.seen[1].code, NOTIFY_POST_NODES_CLONED);
        EXPECT_EQ(log.seen[1].copies, 2);
        EXPECT_EQ(log.seen[1].type, c.type);
    }
    UnRegisterNotification(CloneLog::Record, &log);
    INodeTab none;
    EXPECT_FALSE(ip->CloneNodes(none, Point3()));
}

TEST_F(INodeTest, MaterialsOfTheSceneAndTheLibrary)
{
    auto* brick = new TestMtl();
    brick->SetName("Brick");
    auto* glass = new TestMtl();
    glass->SetName("Glass");
    MakeNode("A")->SetMtl(brick);
    MakeNode("B")->SetMtl(brick);
    MakeNode("C");
    // A material in use is listed once: brick sits on two nodes, C has none, and glass is on no
    // node.
    EXPECT_EQ(ip->GetSceneMtls().Count(), 1);
    EXPECT_EQ(ip->GetSceneMtls().FindMtlByName("Brick"), 0);
    EXPECT_EQ(ip->GetSceneMtls().FindMtlByName("Glass"), -1);

    MtlBaseLib& lib = ip->GetMaterialLibrary();
    ASSERT_TRUE(lib.Add(glass));
    // The library takes the same material only once, so a single Remove is enough to make its name
    // disappear.
    EXPECT_FALSE(lib.Add(glass));
    int at = lib.FindMtlByName("Glass");
    ASSERT_GE(at, 0);
    EXPECT_EQ(lib[at], glass);
    EXPECT_TRUE(lib.Remove(glass));
    EXPECT_EQ(lib.FindMtlByName("Glass"), -1);
}

} // namespace
