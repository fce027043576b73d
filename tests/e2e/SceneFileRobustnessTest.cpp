// A scene file as the host program saves it, holding the module's linked
// objects (a compound object with two leaves, a mesh-or-shape object) beside
// host objects, cut short at every offset and corrupted byte by byte: each
// load either fails with a message and leaves the scene that was there
// exactly as it was, or (for a corruption that still reads as a scene) loads
// without harm. What "exactly as it was" means is checked by saving the
// scene again: the bytes must be those saved before the load.
#include "grouping/GenericPackets.h"
#include "grouping/SortKey.h"
#include "objects/ILinkTarget.h"
#include "objects/LinkComposite.h"
#include "objects/LinkLeaf.h"
#include "objects/PolymorphicGeom.h"

#include "scene-host/ScriptRunner.h"

#include "host/ClassDirectory.h"
#include "host/HostObjectClasses.h"
#include "host/INode.h"
#include "host/LayerManager.h"
#include "host/TrackView.h"
#include "host/Interface.h"
#include "host/SceneFile.h"
#include "host/TriObject.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string TempPath(const char* name)
{
    const char* tmp = std::getenv("CARROW_TEST_TMP");
    const std::string dir = std::string(tmp ? tmp : "/tmp") + "/scene-robustness";
    std::filesystem::create_directories(dir);
    return dir + "/" + name;
}

std::vector<std::uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes, std::size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(size));
}

TriObject* Quads(int quads, float x0)
{
    TriObject* tri = CreateNewTriObject();
    Mesh& m = tri->GetMesh();
    m.setNumVerts(quads * 4);
    m.setNumFaces(quads * 2);
    for (int q = 0; q < quads; ++q) {
        const float x = x0 + static_cast<float>(q) * 2.0f;
        m.setVert(q * 4 + 0, x, 0.0f, 0.0f);
        m.setVert(q * 4 + 1, x + 1.0f, 0.0f, 0.0f);
        m.setVert(q * 4 + 2, x + 1.0f, 1.0f, 0.0f);
        m.setVert(q * 4 + 3, x, 1.0f, 0.0f);
        const DWORD b = static_cast<DWORD>(q * 4);
        m.faces[static_cast<std::size_t>(q * 2)].setVerts(b, b + 1, b + 2);
        m.faces[static_cast<std::size_t>(q * 2 + 1)].setVerts(b, b + 2, b + 3);
    }
    m.InvalidateTopologyCache();
    return tri;
}

PolymorphicGeom* MeshGeom(int quads, float x0)
{
    auto* geom = new PolymorphicGeom();
    bool copied = false;
    GetLinkTarget(geom)->AppendMesh(Quads(quads, x0), copied);
    return geom;
}

SortKey* IntKey(int value)
{
    SortKey* key = SortKey::NewKey(nullptr, nullptr, false);
    key->SetValue(new IntPacket(value));
    return key;
}

class SceneFileRobustnessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ip = GetCOREInterface();
        ip->ResetScene();
        // The host program registers the module's classes when it loads the
        // module; here the test does, in the directory the loader reads.
        ClassDirectory& directory = GetClassDirectory();
        RegisterHostObjectClasses(directory);
        for (ClassDesc* cd : {GetGeomLinkCompositeClassDesc(), GetShapeLinkCompositeClassDesc(),
                              GetGeomLinkLeafClassDesc(), GetShapeLinkLeafClassDesc(), GetGeomPolymorphicGeomDesc(),
                              GetShapePolymorphicGeomDesc(), SortKey::CLASSDESC(), GetIntPacketClassDesc()})
            (void)directory.AddClass(cd);

        LinkComposite* composite = LinkComposite::CreateLinkComposite();
        composite->AppendComponent(LinkLeaf::CreateLinkLeaf(MeshGeom(2, 0.0f)), u"Walls", true, IntKey(1), nullptr);
        composite->AppendComponent(LinkLeaf::CreateLinkLeaf(MeshGeom(1, 9.0f)), u"Doors", true, IntKey(2), nullptr);
        composite->AppendUniqueId("id-1");
        ip->CreateObjectNode(composite, "Linked");
        ip->CreateObjectNode(MeshGeom(3, -4.0f), "Geom");
        ip->CreateObjectNode(Quads(1, 20.0f), "Plain");

        good = TempPath("good.scene");
        std::string error;
        ASSERT_TRUE(ip->SaveScene(good.c_str(), error)) << error;
        bytes = ReadBytes(good);
        ASSERT_GT(bytes.size(), 200u);
        before = Snapshot();
        ASSERT_FALSE(before.empty());
    }
    void TearDown() override { ip->ResetScene(); }

    // The scene as the host would save it now.
    std::vector<std::uint8_t> Snapshot()
    {
        std::vector<std::uint8_t> out;
        const SceneSaveResult r =
            SaveSceneToBuffer({ip->GetRootNode(), ip->GetLayerManager(), ip->GetTrackViewRootNode()}, out);
        EXPECT_TRUE(r.ok) << r.error;
        return out;
    }

    // Loads path; a failure must name its cause and leave the scene alone.
    // Answers whether the load succeeded.
    bool LoadAndCheck(const std::string& path)
    {
        std::string error;
        if (ip->LoadScene(path.c_str(), error))
            return true;
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(ip->GetCurFilePath(), good);
        EXPECT_EQ(ip->GetRootNode()->NumberOfChildren(), 3);
        EXPECT_TRUE(Snapshot() == before) << "the scene changed under a failed load";
        return false;
    }

    // After a corrupted file loaded, the good one brings the scene back.
    void Restore()
    {
        std::string error;
        ASSERT_TRUE(ip->LoadScene(good.c_str(), error)) << error;
        ASSERT_TRUE(Snapshot() == before);
    }

    Interface* ip = nullptr;
    std::string good;
    std::vector<std::uint8_t> bytes;
    std::vector<std::uint8_t> before;
};

} // namespace

TEST_F(SceneFileRobustnessTest, GoodFileLoadsBackToTheSameScene)
{
    std::string error;
    ip->ResetScene();
    ASSERT_TRUE(ip->LoadScene(good.c_str(), error)) << error;
    EXPECT_TRUE(Snapshot() == before);
    INode* linked = ip->GetINodeByName("Linked");
    ASSERT_NE(linked, nullptr);
    auto* composite = dynamic_cast<LinkComposite*>(linked->GetObjectRef());
    ASSERT_NE(composite, nullptr);
    EXPECT_EQ(composite->NumComponents(), 2);
    ASSERT_NE(ip->GetINodeByName("Geom"), nullptr);
    EXPECT_NE(dynamic_cast<PolymorphicGeom*>(ip->GetINodeByName("Geom")->GetObjectRef()), nullptr);
}

TEST_F(SceneFileRobustnessTest, FileCutShortAtAnyOffsetFailsAndChangesNothing)
{
    const std::string bad = TempPath("cut.scene");
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        SCOPED_TRACE("cut at " + std::to_string(cut) + " of " + std::to_string(bytes.size()));
        WriteBytes(bad, bytes, cut);
        ASSERT_FALSE(LoadAndCheck(bad));
        if (HasFailure())
            return;
    }
}

TEST_F(SceneFileRobustnessTest, CorruptedBytesFailCleanlyOrLoadAScene)
{
    const std::string bad = TempPath("corrupt.scene");
    // Every byte once with all its bits flipped; the other changes on every
    // third byte, each from its own start, to keep the run short.
    struct Case {
        const char* name;
        std::uint8_t (*change)(std::uint8_t);
        std::size_t first, step;
    } cases[] = {
        {"every bit flipped", [](std::uint8_t b) { return static_cast<std::uint8_t>(~b); }, 0, 1},
        {"set to zero", [](std::uint8_t) { return std::uint8_t{0}; }, 0, 3},
        {"set to 0xFF", [](std::uint8_t) { return std::uint8_t{0xFF}; }, 1, 3},
        {"top bit flipped", [](std::uint8_t b) { return static_cast<std::uint8_t>(b ^ 0x80); }, 2, 3},
    };
    for (const Case& c : cases) {
        int loaded = 0, refused = 0;
        for (std::size_t at = c.first; at < bytes.size(); at += c.step) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(at));
            std::vector<std::uint8_t> changed = bytes;
            changed[at] = c.change(changed[at]);
            if (changed[at] == bytes[at])
                continue;
            WriteBytes(bad, changed, changed.size());
            if (std::getenv("SCENE_ROBUSTNESS_TRACE"))
                std::fprintf(stderr, "%s at %zu\n", c.name, at);
            if (LoadAndCheck(bad)) {
                ++loaded;
                Restore();
            } else {
                ++refused;
            }
            if (HasFailure())
                return;
        }
        // The chunk headers alone make many bytes whose change must be refused.
        EXPECT_GT(refused, 0) << c.name;
        (void)loaded;
    }
}

TEST_F(SceneFileRobustnessTest, RandomDamageFailsCleanlyOrLoadsAScene)
{
    const std::string bad = TempPath("random.scene");
    std::mt19937 random(20261231u);
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::vector<std::uint8_t> changed = bytes;
        const int hits = 1 + static_cast<int>(random() % 8);
        for (int i = 0; i < hits; ++i)
            changed[random() % changed.size()] = static_cast<std::uint8_t>(random());
        // Half of the rounds also lose the end of the file.
        const std::size_t size = (round % 2) ? changed.size() : random() % changed.size();
        WriteBytes(bad, changed, size);
        if (LoadAndCheck(bad))
            Restore();
        if (HasFailure())
            return;
    }
}

// Files whose top objects are not three distinct objects, as a damaged root
// table gives them: refused, and what they made is freed once (a top object
// that holds another frees it with itself).
TEST_F(SceneFileRobustnessTest, TopObjectsNamedTwiceOrMisplacedAreRefused)
{
    INode* root = ip->GetRootNode();
    INode* plain = ip->GetINodeByName("Plain");
    ASSERT_NE(plain, nullptr);
    ReferenceTarget* layers = ip->GetLayerManager();
    ReferenceTarget* trackView = ip->GetTrackViewRootNode();
    struct Case {
        const char* name;
        std::vector<ReferenceTarget*> roots;
        const char* message;
    } cases[] = {
        {"the root node twice", {root, layers, root}, "listed twice"},
        {"the layers twice", {root, layers, layers}, "listed twice"},
        {"a node of the scene as the third top object", {root, layers, plain}, "not a scene"},
        {"top objects in the wrong order", {root, trackView, layers}, "not a scene"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = TempPath("odd-roots.scene");
        const SceneSaveResult saved = SaveSceneFile(path.c_str(), c.roots);
        ASSERT_TRUE(saved.ok) << saved.error;
        std::string error;
        EXPECT_FALSE(ip->LoadScene(path.c_str(), error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_TRUE(Snapshot() == before);
    }
}

// The host program's "load" command: a damaged file stops the script at
// that line with the file and the cause named, and the scene stays.
TEST_F(SceneFileRobustnessTest, HostProgramLoadOfADamagedFileStopsTheScript)
{
    const std::string bad = TempPath("script-cut.scene");
    WriteBytes(bad, bytes, bytes.size() / 2);
    std::ostringstream out, err;
    ScriptRunner runner(out, err);
    EXPECT_FALSE(runner.Run({"load \"" + bad + "\"", "reset"}, "damaged.script"));
    EXPECT_NE(err.str().find("cannot load " + bad + ": the scene file is truncated or corrupt"), std::string::npos)
        << err.str();
    EXPECT_TRUE(Snapshot() == before);
    EXPECT_EQ(ip->GetCurFilePath(), good);
}
