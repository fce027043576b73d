/*
 * Builds small scenes through the shared test fixture, writes them to disk, loads them back and
 * checks what survives. Nodes are flattened into plain values before the scene is reset, because
 * the nodes themselves do not outlive the reset, and the two lists are then compared entry by
 * entry. Other tests register callbacks to check the order of notifications around save, reset,
 * load and new. The rest feed damaged files to the loader and check that a refused load leaves the
 * current scene and file path as they were.
 */
#include "SceneFixture.h"

#include "host/Control.h"
#include "host/LayerManager.h"
#include "host/Notify.h"
#include "host/SceneFile.h"
#include "host/TrackView.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// Falls back to /tmp when CARROW_TEST_TMP is unset. The folder is made first because opening a
// file for writing does not create its directories. Files stay behind after a test, so a later run
// writes over them.
std::string TempPath(const char* name)
{
    const char* tmp = std::getenv("CARROW_TEST_TMP");
    std::string dir = std::string(tmp ? tmp : "/tmp") + "/interface-scene";
    std::filesystem::create_directories(dir);
    return dir + "/" + name;
}

const Class_ID kAppDataKey(0x282b52c3, 0x282245fc);
const Class_ID kTrackItem(0xa20bbe82, 0x070c763d);

// What a test can compare of one node after a round trip.
struct NodeView {
    std::string name;
    std::string parent;
    Matrix3 tm;
    DWORD wire;
    std::string layer;
    std::string props;
    std::string mtl;
    float boxSize;
    DWORD appData;
    bool hidden;
    bool wrapped;
};

// Copies values rather than keeping node pointers, so the result stays usable after ResetScene and
// can be compared with nodes created by a load.
std::vector<NodeView> Describe(Interface* ip)
{
    std::vector<NodeView> out;
    INodeTab nodes = ip->AllNodes();
    for (int i = 0; i < nodes.Count(); ++i) {
        INode* n = nodes[i];
        NodeView v;
        v.name = n->GetName();
        // The parent is used without a null check. This relies on AllNodes leaving out the root,
        // as the NEW_ALL case below shows with its count of 0. A top-level node reports the root's
        // name.
        v.parent = n->GetParentNode()->GetName();
        v.tm = n->GetNodeTM(0);
        v.wire = n->GetWireColor();
        v.layer = n->GetLayer() ? n->GetLayer()->GetName().str() : "";
        CStr props;
        n->GetUserPropBuffer(props);
        v.props = props.str();
        v.mtl = n->GetMtl() ? n->GetMtl()->GetName().str() : "";
        auto* box = dynamic_cast<BoxObject*>(n->GetObjectRef());
        // A size of -1 marks a node whose object is not a box, so losing the object type in the
        // file shows up as a difference.
        v.boxSize = box ? box->size : -1.0f;
        AppDataChunk* chunk = n->GetAppDataChunk(kAppDataKey, REF_MAKER_CLASS_ID, 0);
        // The data is read as a DWORD only when the chunk is exactly four bytes long. A missing
        // chunk, a chunk of another length and a stored zero all come out as 0, so a test needs a
        // nonzero value to prove anything.
        v.appData = chunk && chunk->length == 4 ? *static_cast<DWORD*>(chunk->data) : 0;
        v.hidden = n->IsHidden();
        v.wrapped = n->GetTMController() && n->GetTMController()->GetInterface(I_WRAPPER_TM_CONTROL);
        out.push_back(v);
    }
    return out;
}

// Compares by position, so the order in which AllNodes lists the nodes must survive too. The size
// check comes first because the loop indexes both lists with one counter; when it fails, only this
// function returns and the calling test goes on.
void ExpectSame(const std::vector<NodeView>& a, const std::vector<NodeView>& b)
{
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(a[i].name);
        EXPECT_EQ(a[i].name, b[i].name);
        EXPECT_EQ(a[i].parent, b[i].parent);
        // The 0.0f leaves no tolerance: a saved matrix must come back with the same numbers, not
        // merely close ones.
        ExpectMatrixNear(a[i].tm, b[i].tm, 0.0f);
        EXPECT_EQ(a[i].wire, b[i].wire);
        EXPECT_EQ(a[i].layer, b[i].layer);
        EXPECT_EQ(a[i].props, b[i].props);
        EXPECT_EQ(a[i].mtl, b[i].mtl);
        EXPECT_EQ(a[i].boxSize, b[i].boxSize);
        EXPECT_EQ(a[i].appData, b[i].appData);
        EXPECT_EQ(a[i].hidden, b[i].hidden);
        EXPECT_EQ(a[i].wrapped, b[i].wrapped);
    }
}

// Record is static so that it can serve as a plain callback, and it finds its log through the
// param given at registration. The log must therefore stay alive until it is unregistered.
struct NotifyLog {
    static void Record(void* param, NotifyInfo* info) { static_cast<NotifyLog*>(param)->codes.push_back(info->intcode); }
    std::vector<int> codes;
};

using InterfaceSceneTest = SceneTest;

TEST_F(InterfaceSceneTest, SceneSavesAndLoadsBackTheSame)
{
    ILayer* walls = ip->GetLayerManager()->CreateLayer("Walls");
    walls->Hide(true);
    auto* brick = new TestMtl();
    brick->SetName("Brick");

    INode* site = MakeNode("Site");
    site->SetNodeTM(0, TransMatrix(Point3(10, 20, 30)));
    site->SetWireColor(0x123456);
    site->SetUserPropInt("SortKeyID", 7);
    // The same material goes on Wall further down, so the file has to keep one object shared by
    // two nodes.
    site->SetMtl(brick);

    INode* wall = MakeNode("Wall", site);
    walls->AddToLayer(wall);
    auto* wrapper = new WrapperTMController();
    wall->SetTMController(wrapper);
    Matrix3 m(true);
    m.RotateZ(0.25f);
    m.Translate(Point3(1, 2, 3));
    wrapper->SetMatrix(m);
    wrapper->GetInnerController();
    // Nonzero and four bytes long, which is what Describe needs to tell this chunk from a missing
    // one.
    DWORD linkFlags = 0x5;
    wall->AddAppDataChunk(kAppDataKey, REF_MAKER_CLASS_ID, 0, sizeof linkFlags, &linkFlags);
    static_cast<BoxObject*>(wall->GetObjectRef())->size = 2.5f;
    wall->SetMtl(brick);

    MakeNode("Door", site)->Hide(TRUE);

    // Track view nodes are not among those Describe lists, so this one is checked by hand after
    // the load.
    ITrackViewNode* hidden = CreateITrackViewNode(TRUE);
    ip->GetTrackViewRootNode()->AddNode(hidden, "Carrow", kTrackItem);
    hidden->AddController(new MatrixController(), "Carrow_LinkTable", kTrackItem);

    const std::vector<NodeView> before = Describe(ip);
    const std::string path = TempPath("round-trip.scene");
    std::string error;
    ASSERT_TRUE(ip->SaveScene(path.c_str(), error)) << error;
    EXPECT_EQ(ip->GetCurFilePath(), path);

    // The scene must really be empty here, otherwise the comparison after the load could succeed
    // on nodes that never left.
    ip->ResetScene();
    EXPECT_EQ(ip->GetRootNode()->NumberOfChildren(), 0);
    EXPECT_EQ(ip->GetLayerManager()->GetLayer("Walls"), nullptr);

    ASSERT_TRUE(ip->LoadScene(path.c_str(), error)) << error;
    ExpectSame(before, Describe(ip));
    EXPECT_TRUE(ip->GetLayerManager()->GetLayer("Walls")->IsHidden());
    // Site and Wall share Brick. A load that made a copy for each node would give 2 here.
    EXPECT_EQ(ip->GetSceneMtls().Count(), 1);
    ITrackViewNode* root = ip->GetTrackViewRootNode();
    int at = root->FindItem(kTrackItem);
    // The index is used right below, so a negative result has to end the test.
    ASSERT_GE(at, 0);
    ASSERT_NE(root->GetNode(at), nullptr);
    EXPECT_TRUE(root->GetNode(at)->IsHidden());
    EXPECT_EQ(root->GetNode(at)->GetName(0), "Carrow_LinkTable");
    EXPECT_NE(root->GetNode(at)->GetController(0), nullptr);
    // New nodes after a load go on the loaded current layer and get names
    // unique among the loaded ones.
    EXPECT_STREQ(ip->CreateObjectNode(new BoxObject(), nullptr)->GetName(), "Box");
    // The loaded nodes are Site, Wall and Door, so the first box finds "Box" free and the second
    // has to take a numbered name.
    EXPECT_STREQ(ip->CreateObjectNode(new BoxObject(), nullptr)->GetName(), "Box001");
}

TEST_F(InterfaceSceneTest, SceneFileCallsNotifyAroundThemselves)
{
    NotifyLog log;
    const int codes[] = {NOTIFY_SYSTEM_PRE_RESET, NOTIFY_SYSTEM_POST_RESET, NOTIFY_FILE_PRE_OPEN,
                         NOTIFY_FILE_POST_OPEN,   NOTIFY_FILE_PRE_SAVE,     NOTIFY_FILE_POST_SAVE};
    for (int code : codes)
        RegisterNotification(NotifyLog::Record, &log, code);

    MakeNode("Only");
    std::string error;
    const std::string path = TempPath("notify.scene");
    ASSERT_TRUE(ip->SaveScene(path.c_str(), error)) << error;
    ip->ResetScene();
    ASSERT_TRUE(ip->LoadScene(path.c_str(), error)) << error;
    // The registration holds the address of a local variable, so it has to end before the test
    // returns.
    UnRegisterNotification(NotifyLog::Record, &log);
    // The whole sequence is compared, so extra codes fail as well: the load may not announce a
    // reset of its own beside the one made by ResetScene.
    EXPECT_EQ(log.codes, (std::vector<int>{NOTIFY_FILE_PRE_SAVE, NOTIFY_FILE_POST_SAVE, NOTIFY_SYSTEM_PRE_RESET,
                                           NOTIFY_SYSTEM_POST_RESET, NOTIFY_FILE_PRE_OPEN, NOTIFY_FILE_POST_OPEN}));
}

// Reads callParam as a pointer to int, so it may be registered only for notifications that pass
// one, as the two around NewScene do with the mode.
struct NewLog {
    static void Record(void* param, NotifyInfo* info)
    {
        static_cast<NewLog*>(param)->seen.push_back({info->intcode, *static_cast<int*>(info->callParam)});
    }
    std::vector<std::pair<int, int>> seen;
};

TEST_F(InterfaceSceneTest, NewSceneKeepsWhatItsModeSays)
{
    // NEW_ALL removes both nodes. NEW_KEEP_HIERARCHY leaves Kid under Parent, while
    // NEW_KEEP_OBJECTS leaves both nodes but moves Kid directly under the root.
    struct Case {
        int mode;
        int nodesLeft;
        bool kidUnderRoot;
    } cases[] = {{NEW_ALL, 0, false}, {NEW_KEEP_HIERARCHY, 2, false}, {NEW_KEEP_OBJECTS, 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // The previous case may have left two nodes, which would spoil the count expected below.
        ip->ResetScene();
        INode* parent = MakeNode("Parent");
        INode* kid = MakeNode("Kid", parent);
        // Moving Parent carries Kid along to (3, 0, 0). Kid must still be there after NewScene,
        // even in the mode that takes it away from Parent.
        parent->SetNodeTM(0, TransMatrix(Point3(3, 0, 0)));
        ip->SetCurFilePath("old.scene");
        NewLog log;
        RegisterNotification(NewLog::Record, &log, NOTIFY_SYSTEM_PRE_NEW);
        RegisterNotification(NewLog::Record, &log, NOTIFY_SYSTEM_POST_NEW);
        ip->NewScene(c.mode);
        UnRegisterNotification(NewLog::Record, &log);

        EXPECT_EQ(log.seen, (std::vector<std::pair<int, int>>{{NOTIFY_SYSTEM_PRE_NEW, c.mode},
                                                              {NOTIFY_SYSTEM_POST_NEW, c.mode}}));
        EXPECT_EQ(ip->AllNodes().Count(), c.nodesLeft);
        EXPECT_EQ(ip->GetCurFilePath(), "");
        // After NEW_ALL the nodes are gone, so kid may be used only in the modes that keep them.
        if (c.nodesLeft) {
            EXPECT_EQ(kid->GetParentNode() == ip->GetRootNode(), c.kidUnderRoot);
            ExpectMatrixNear(kid->GetNodeTM(0), TransMatrix(Point3(3, 0, 0)));
        }
    }
}

TEST_F(InterfaceSceneTest, BrokenFileLeavesTheSceneAlone)
{
    MakeNode("Keeper");
    std::string error;
    const std::string good = TempPath("good.scene");
    ASSERT_TRUE(ip->SaveScene(good.c_str(), error)) << error;
    std::vector<char> bytes;
    {
        std::ifstream in(good, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Keeps the cuts distinct: with at least 41 bytes, half the file is 20 or more, well past the
    // 5 bytes of the truncated header.
    ASSERT_GT(bytes.size(), 40u);

    struct Case {
        const char* name;
        size_t keep;  // bytes kept from the good file
    } cases[] = {{"empty", 0}, {"truncated header", 5}, {"cut in half", bytes.size() / 2},
                 {"last byte missing", bytes.size() - 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bad = TempPath("bad.scene");
        {
            // The inner scope closes the stream, so the bytes are on disk before LoadScene opens
            // the file. Truncating matters because all cases reuse one name.
            std::ofstream out(bad, std::ios::binary | std::ios::trunc);
            out.write(bytes.data(), static_cast<std::streamsize>(c.keep));
        }
        EXPECT_FALSE(ip->LoadScene(bad.c_str(), error));
        EXPECT_FALSE(error.empty());
        EXPECT_NE(ip->GetINodeByName("Keeper"), nullptr);
        // The path still names the file saved above; a failed load may not put its own path there.
        EXPECT_EQ(ip->GetCurFilePath(), good);
    }
    EXPECT_FALSE(ip->LoadScene(TempPath("missing.scene").c_str(), error));
    EXPECT_NE(ip->GetINodeByName("Keeper"), nullptr);
}

TEST_F(InterfaceSceneTest, BrokenHierarchyInAFileIsRefused)
{
    struct Case {
        const char* name;
        bool cycle;  // else: one node with two parents
    } cases[] = {{"node is its own ancestor", true}, {"node with two parents", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ip->ResetScene();
        INode* a = MakeNode("A");
        INode* b = MakeNode("B", a);
        INode* other = MakeNode("Other");
        // References made by hand, past the checks of AttachChild, as a
        // damaged or hostile file could hold them.
        INode* extra = c.cycle ? a : b;
        // In the cycle case B, already a child of A, also refers to A, which gives A to B to A. In
        // the other case Other refers to B while A still holds it, so B has two parents.
        INode* holder = c.cycle ? b : other;
        // NumRefs() is one past the last index, so the reference is added at the end and the
        // existing ones keep their places.
        holder->ReplaceReference(holder->NumRefs(), extra, FALSE);

        std::string error;
        const std::string path = TempPath("broken-hierarchy.scene");
        ASSERT_TRUE(SaveSceneFile(path.c_str(), {ip->GetRootNode(), ip->GetLayerManager(), ip->GetTrackViewRootNode()}).ok);
        // Only the file should hold the bad link. Clearing the last reference mends the live scene
        // before the load and before the next case resets it.
        holder->ReplaceReference(holder->NumRefs() - 1, nullptr, FALSE);
        ip->SetCurFilePath("current.scene");

        EXPECT_FALSE(ip->LoadScene(path.c_str(), error));
        // Checks the reason as well, so that a load failing for something unrelated does not count
        // as a refusal of the hierarchy.
        EXPECT_NE(error.find("hierarchy"), std::string::npos) << error;
        // Compares addresses: the node must be the very object made above, not one of the same
        // name read from the file.
        EXPECT_EQ(ip->GetINodeByName("Other"), other);
        EXPECT_EQ(ip->GetCurFilePath(), "current.scene");
    }
}

} // namespace
