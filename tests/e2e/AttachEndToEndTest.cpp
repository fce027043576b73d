// Attaches real drawings through the module as the host program loads it
// (its plug-in exports, "CarrowMgr.Attach") and sets the scene beside the
// stored figures of the drawings. Until the module exports its plug-in entry
// points these tests are skipped, with the reason the host gives.
#include "DrawingFigures.h"
#include "ModuleSceneTest.h"
#include "SceneFigures.h"


#include "host/DerivedObject.h"
#include "host/ExtrudeMod.h"
#include "host/StdMat.h"
#include "host/Hold.h"
#include "host/INode.h"
#include "host/Interface.h"
#include "host/LayerManager.h"
#include "host/SceneFile.h"
#include "host/TrackView.h"
#include "win/UiScript.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string Quoted(const std::string& s)
{
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The drawing a stored figures file names: corpus/... or examples/....
fs::path DrawingOf(const std::string& name)
{
    const std::size_t slash = name.find('/');
    if (slash == std::string::npos)
        return {};
    const std::string root = name.substr(0, slash), rest = name.substr(slash + 1);
    if (root == "corpus")
        return fs::path(CARROW_CORPUS_DIR) / rest;
    if (root == "examples")
        return fs::path(CARROW_EXAMPLES_DIR) / rest;
    return {};
}

struct Stored {
    fs::path drawing;
    DrawingFigures figures;
};

std::vector<Stored> StoredFigures()
{
    std::vector<Stored> out;
    for (const auto& entry : fs::directory_iterator(fs::path(CARROW_TEST_DATA_DIR) / "figures")) {
        if (entry.path().extension() != ".txt")
            continue;
        Stored s;
        std::string name, error;
        if (!ParseDrawingFigures(ReadFile(entry.path()), s.figures, name, error))
            continue; // DrawingFigures.StoredFiguresMatchTheDrawings reports it
        s.drawing = DrawingOf(name);
        if (!s.drawing.empty() && fs::exists(s.drawing))
            out.push_back(std::move(s));
    }
    return out;
}

class AttachEndToEndTest : public ModuleSceneTest {
protected:
    std::vector<std::uint8_t> Snapshot()
    {
        std::vector<std::uint8_t> out;
        EXPECT_TRUE(SaveSceneToBuffer({ip->GetRootNode(), ip->GetLayerManager(), ip->GetTrackViewRootNode()}, out).ok);
        return out;
    }
};

} // namespace

// Drawings whose scene does not yet match the drawing, and why. Each is
// still attached and compared: the difference is printed, and a drawing that
// comes to match fails the test until it is taken off this list, so the
// list never hides a fault that went away or a new one.
struct KnownDifference {
    const char* file;
    const char* why;
};
constexpr KnownDifference kKnownDifferences[] = {
    {"sample_AC1009_ascii.dxf", "dimensions are never linked: the graphics of the dimensions on LAYER1 are not in the "
                                "scene; block contents on layers of their own show there, the figures count them "
                                "under the insert's layer"},
    {"sample_AC1009_binary.dxf", "dimensions are never linked: the graphics of the dimensions on LAYER1 are not in the "
                                 "scene; block contents on layers of their own show there, the figures count them "
                                 "under the insert's layer"},
    {"sample_AC1015_ascii.dxf", "dimensions are never linked: the graphics of the dimensions on Layer1 are not in the scene"},
    {"sample_AC1015_binary.dxf", "dimensions are never linked: the graphics of the dimensions on Layer1 are not in the scene"},
    {"sample_AC1032_ascii.dxf", "dimensions are never linked: the graphics of the dimensions on Layer1 are not in the scene"},
    {"sample_AC1032_binary.dxf", "dimensions are never linked: the graphics of the dimensions on Layer1 are not in the scene"},
    {"sample.dxf", "hatches are linked only when DWG_TranslateHatches is on, and the only entities of layer 0 are two hatches"},
    {"POLI-ALL210_12.DXF", "wide bulged 2D polylines come out 0.007 short"},
    {"ellipse.dxf", "the ellipse is flattened with the default chord deviation of 1 unit"},
    {"splines.dxf", "auto-smooth turns smooth-flagged polyline points into curves"},
    {"polylines.dxf", "auto-smooth turns smooth-flagged polyline points into curves"},
    {"arc1.dxf", "arcs as Bezier segments leave the circle by about 1e-4 of the radius"},
    {"no_layouts.dxf", "arcs as Bezier segments leave the circle by about 1e-4 of the radius"},
    {"custom_blocks.dxf", "arcs as Bezier segments leave the circle by about 1e-4 of the radius"},
};

const KnownDifference* FindKnownDifference(const fs::path& drawing)
{
    for (const KnownDifference& k : kKnownDifferences)
        if (drawing.filename() == k.file)
            return &k;
    return nullptr;
}

// Every drawing that opens, attached by layer, shows each drawn layer as a
// host layer whose nodes fill the drawing's box.
TEST_F(AttachEndToEndTest, AttachByLayerShowsWhatTheDrawingDraws)
{
    for (const Stored& s : StoredFigures()) {
        if (s.figures.status != 0)
            continue;
        SCOPED_TRACE(s.drawing.string());
        ip->ResetScene();
        ASSERT_EQ(Run("CarrowMgr.Attach " + Quoted(s.drawing.string())), "true");
        // Scene coordinates are single precision.
        const std::string differences = CompareByLayer(s.figures, ComputeSceneFigures(), 1e-5);
        if (const KnownDifference* known = FindKnownDifference(s.drawing)) {
            EXPECT_NE(differences, "") << "matches now: take it off the list of known differences";
            std::cout << "known difference (" << known->why << ") in " << s.drawing.filename().string() << ":\n"
                      << differences;
        } else {
            EXPECT_EQ(differences, "");
        }
    }
}

// A drawing that does not open, or one cut short, attaches with the
// library's status text in a message and leaves the scene as it was.
TEST_F(AttachEndToEndTest, BadDrawingsAttachWithAMessageAndChangeNothing)
{
    struct Bad {
        fs::path drawing;
        std::string statusText;
    };
    std::vector<Bad> bad;
    for (const Stored& s : StoredFigures()) {
        if (s.figures.status != 0)
            bad.push_back({s.drawing, s.figures.message.substr(0, s.figures.message.find(": "))});
    }
    const fs::path site = fs::path(CARROW_EXAMPLES_DIR) / "site.dxf";
    const std::string bytes = ReadFile(site);
    const char* tmp = std::getenv("CARROW_TEST_TMP");
    const fs::path cutDir = fs::path(tmp ? tmp : "/tmp") / "attach-e2e-cut";
    fs::create_directories(cutDir);
    std::uint32_t seed = 777u;
    for (int i = 0; i < 20 && !bytes.empty(); ++i) {
        seed = seed * 1664525u + 1013904223u;
        const std::size_t cut = (seed >> 8) % bytes.size();
        const fs::path path = cutDir / ("site-cut-" + std::to_string(cut) + ".dxf");
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes.substr(0, cut);
        const DrawingFigures f = ComputeDrawingFigures(path.string());
        if (f.status != 0)
            bad.push_back({path, f.message.substr(0, f.message.find(": "))});
    }
    ASSERT_FALSE(bad.empty());

    // Something in the scene to keep: a drawing that attaches.
    ASSERT_EQ(Run("CarrowMgr.Attach " + Quoted(site.string())), "true");
    const std::vector<std::uint8_t> before = Snapshot();
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.drawing.string());
        UiScript::Reset();
        EXPECT_NE(Run("CarrowMgr.Attach " + Quoted(b.drawing.string())), "true");
        bool told = false;
        for (const UiShown& shown : UiScript::Shown())
            told = told || shown.text.find(b.statusText) != std::string::npos;
        EXPECT_TRUE(told) << "no message with \"" << b.statusText << "\"";
        EXPECT_TRUE(Snapshot() == before) << "the scene changed";
    }
}

// A reload of a drawing that did not change gives the scene it had.
TEST_F(AttachEndToEndTest, UnchangedReloadKeepsTheFigures)
{
    const fs::path site = fs::path(CARROW_EXAMPLES_DIR) / "site.dxf";
    ASSERT_EQ(Run("CarrowMgr.Attach " + Quoted(site.string())), "true");
    const SceneFigures attached = ComputeSceneFigures();
    ASSERT_EQ(Run("CarrowMgr.Reload 1"), "true");
    const SceneFigures reloaded = ComputeSceneFigures();
    ASSERT_NO_FATAL_FAILURE(ExpectSameLayerCounts(attached, reloaded));
}

namespace {

// Every node under the scene's root with the object it shows.
struct Shown {
    INode* node;
    Object* object;
    std::string name;
};

std::vector<Shown> SceneNodes()
{
    std::vector<Shown> out;
    INode* root = GetCOREInterface()->GetRootNode();
    std::vector<INode*> stack{root};
    while (!stack.empty()) {
        INode* node = stack.back();
        stack.pop_back();
        if (node != root)
            out.push_back({node, node->GetObjectRef(), node->GetName()});
        for (int i = 0; i < node->NumberOfChildren(); ++i)
            if (INode* child = node->GetChildNode(i))
                stack.push_back(child);
    }
    return out;
}

std::vector<INode*> NodesNamed(const std::string& name)
{
    std::vector<INode*> out;
    for (const Shown& s : SceneNodes())
        if (s.name == name)
            out.push_back(s.node);
    return out;
}

// Replaces every `from` in text by `to`.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The sample drawing without its block references: what is left draws
// layers only.
std::string WithoutInserts(std::string text)
{
    for (std::size_t at = text.find("  0\nINSERT\n"); at != std::string::npos; at = text.find("  0\nINSERT\n", at)) {
        const std::size_t next = text.find("\n  0\n", at + 1);
        if (next == std::string::npos)
            break;
        text.erase(at, next + 1 - at);
    }
    return text;
}

fs::path CopyOfSite(const std::string& name, bool withBlocks = true)
{
    const char* tmp = std::getenv("CARROW_TEST_TMP");
    const fs::path dir = fs::path(tmp ? tmp : "/tmp") / "attach-e2e-life";
    fs::create_directories(dir);
    const fs::path path = dir / name;
    const std::string text = ReadFile(fs::path(CARROW_EXAMPLES_DIR) / "site.dxf");
    std::ofstream(path, std::ios::binary | std::ios::trunc) << (withBlocks ? text : WithoutInserts(text));
    return path;
}

} // namespace

// Under every combine scenario a reload of a drawing that did not change
// keeps each node and the object it shows: nothing is made again.
TEST_F(AttachEndToEndTest, UnchangedReloadKeepsNodesAndObjectsInEveryScenario)
{
    struct Case {
        int id;
        const char* name;
    } cases[] = {{0, "Layer"},
                 {1, "Color"},
                 {5, "One Object"},
                 {6, "One-to-One (no combining)"},
                 {20, "Layer, Blocks as Node Hierarchy"},
                 {21, "Entity, Blocks as Node Hierarchy"},
                 {22, "Layer, Blocks as Node Hierarchy, Split by Material"}};
    const fs::path site = CopyOfSite("site-scenarios.dxf");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ip->ResetScene();
        SetCombineScenario(c.id);
        ASSERT_EQ(Run("CarrowMgr.Attach " + Quoted(site.string())), "true");
        const std::vector<Shown> attached = SceneNodes();
        const SceneFigures figures = ComputeSceneFigures();
        EXPECT_FALSE(attached.empty());
        ASSERT_EQ(Run("CarrowMgr.Reload 1"), "true");
        const std::vector<Shown> reloaded = SceneNodes();
        ASSERT_EQ(reloaded.size(), attached.size());
        for (std::size_t i = 0; i < attached.size(); ++i) {
            SCOPED_TRACE(attached[i].name);
            EXPECT_EQ(reloaded[i].node, attached[i].node);
            EXPECT_EQ(reloaded[i].object, attached[i].object);
        }
        const SceneFigures again = ComputeSceneFigures();
        for (const auto& [layer, f] : figures.layers) {
            SCOPED_TRACE(layer);
            auto it = again.layers.find(layer);
            ASSERT_NE(it, again.layers.end());
            EXPECT_EQ(it->second.triangles, f.triangles);
            EXPECT_EQ(it->second.lines, f.lines);
        }
        ASSERT_EQ(Run("CarrowMgr.Detach 1"), "true");
    }
}

// A drawing changed on disk reloads by key: a kept object keeps the user's
// move, material and modifier; deleted keys lose their objects and new keys
// make new ones.
TEST_F(AttachEndToEndTest, ChangedDrawingReloadsByKeyAndKeepsTheUsersWork)
{
    const fs::path site = CopyOfSite("site-changed.dxf", false);
    ASSERT_EQ(Run("CarrowMgr.Attach " + Quoted(site.string())), "true");
    const std::vector<INode*> road = NodesNamed("Layer:Road");
    ASSERT_EQ(road.size(), 1u);
    INode* kept = road[0];
    Object* keptObject = kept->GetObjectRef();
    kept->Move(0, Matrix3(true), Point3(0.0f, 0.0f, 10.0f));
    const Point3 movedTo = kept->GetNodeTM(0).GetTrans();
    StdMat* material = NewDefaultStdMat();
    kept->SetMtl(material);
    IDerivedObject* derived = CreateDerivedObject(keptObject);
    derived->AddModifier(new ExtrudeMod());
    kept->SetObjectRef(derived);

    // Move a road line, add a fence on a new layer, rename a layer.
    std::string text = ReadFile(site);
    text = Replaced(text, " 20\n6.0\n 30\n0.0\n 11\n45.0\n 21\n6.0\n", " 20\n7.0\n 30\n0.0\n 11\n45.0\n 21\n7.0\n");
    text = Replaced(text, "  0\nTEXT\n",
                    "  0\nLINE\n  8\nFence\n 10\n0.0\n 20\n40.0\n 30\n0.0\n 11\n40.0\n 21\n40.0\n 31\n0.0\n  0\nTEXT\n");
    text = Replaced(text, "  0\nENDTAB\n", "  0\nLAYER\n  2\nFence\n 70\n0\n 62\n5\n  6\nCONTINUOUS\n  0\nENDTAB\n");
    text = Replaced(text, "\nBuilding\n", "\nHouse\n");
    ASSERT_NE(text, ReadFile(site));
    std::ofstream(site, std::ios::binary | std::ios::trunc) << text;

    ASSERT_EQ(Run("CarrowMgr.Reload 1"), "true");
    EXPECT_EQ(NodesNamed("Layer:Road"), road);
    EXPECT_EQ(kept->GetObjectRef(), derived);
    EXPECT_EQ(derived->NumModifiers(), 1);
    EXPECT_EQ(derived->GetObjRef(), keptObject);
    EXPECT_EQ(kept->GetMtl(), material);
    EXPECT_EQ(kept->GetNodeTM(0).GetTrans(), movedTo);
    EXPECT_TRUE(NodesNamed("Layer:Building").empty());
    EXPECT_EQ(NodesNamed("Layer:House").size(), 1u);
    EXPECT_EQ(NodesNamed("Layer:Fence").size(), 1u);
    // The moved line reached the kept object.
    kept->SetObjectRef(keptObject);
    const SceneFigures figures = ComputeSceneFigures();
    auto it = figures.layers.find("Road");
    ASSERT_NE(it, figures.layers.end());
    EXPECT_FLOAT_EQ(static_cast<float>(it->second.box.max.y - it->second.box.min.y), 7.0f);
}

// Every insert of a block gets a node of its own at the insert's place.
TEST_F(AttachEndToEndTest, BlockInsertsLandWhereTheDrawingPutsThem)
{
    const fs::path site = CopyOfSite("site-blocks.dxf");
    ASSERT_EQ(Run("CarrowMgr.Attach " + Quoted(site.string())), "true");
    EXPECT_EQ(CompareByLayer(ComputeDrawingFigures(site.string()), ComputeSceneFigures(), 1e-5), "");
    ASSERT_EQ(NodesNamed("Block:TREE").size(), 5u);
}

// The site with block TREE renamed BUSH and one of its inserts deleted,
// reloaded after an attach of the original.
void ReloadWithTheBlockRenamed(const fs::path& site)
{
    std::string text = ReadFile(site);
    text = Replaced(text, "  0\nINSERT\n  8\nTrees\n  2\nTREE\n 10\n20.0\n 20\n32.0\n 30\n0.0\n", "");
    text = Replaced(text, "\nTREE\n", "\nBUSH\n");
    std::ofstream(site, std::ios::binary | std::ios::trunc) << text;
}

// A renamed block's inserts follow it under its new name, and the deleted
// insert's node goes.
TEST_F(AttachEndToEndTest, ARenamedBlockReloadsUnderItsNewName)
{
    const fs::path site = CopyOfSite("site-blocks.dxf");
    ASSERT_EQ(Run("CarrowMgr.Attach " + Quoted(site.string())), "true");
    ASSERT_EQ(NodesNamed("Block:TREE").size(), 5u);
    ReloadWithTheBlockRenamed(site);
    ASSERT_EQ(Run("CarrowMgr.Reload 1"), "true");
    EXPECT_TRUE(NodesNamed("Block:TREE").empty());
    EXPECT_EQ(NodesNamed("Block:BUSH").size(), 4u);
    EXPECT_EQ(CompareByLayer(ComputeDrawingFigures(site.string()), ComputeSceneFigures(), 1e-5), "");
}

// A detach takes the inserts' child nodes along with their block parents:
// straight after the attach, after a reload, and after a reload that
// renamed the block.
TEST_F(AttachEndToEndTest, ADetachOfBlockInsertsLeavesNoNodes)
{
    for (int reloads : {0, 1, 2}) {
        SCOPED_TRACE(reloads);
        const fs::path site = CopyOfSite("site-blocks.dxf");
        ASSERT_EQ(Run("CarrowMgr.Attach " + Quoted(site.string())), "true");
        if (reloads == 2)
            ReloadWithTheBlockRenamed(site);
        if (reloads > 0) {
            ASSERT_EQ(Run("CarrowMgr.Reload 1"), "true");
        }
        ASSERT_FALSE(SceneNodes().empty());
        ASSERT_EQ(Run("CarrowMgr.Detach 1"), "true");
        EXPECT_TRUE(SceneNodes().empty());
        ip->ResetScene();
    }
}

// Detach takes the linked objects away; bind keeps them and drops the link.
// A saved scene loads back with its link, which reloads.
TEST_F(AttachEndToEndTest, DetachBindAndASavedSceneThatReloads)
{
    const fs::path site = CopyOfSite("site-life.dxf", false);
    ASSERT_EQ(Run("CarrowMgr.Attach " + Quoted(site.string())), "true");
    ASSERT_EQ(Run("CarrowMgr.Detach 1"), "true");
    EXPECT_TRUE(SceneNodes().empty());
    EXPECT_EQ(Run("CarrowMgr.numLinks"), "0");

    ASSERT_EQ(Run("CarrowMgr.Attach " + Quoted(site.string())), "true");
    const std::size_t linked = SceneNodes().size();
    ASSERT_GT(linked, 0u);
    ASSERT_EQ(Run("CarrowMgr.Bind 1"), "true");
    EXPECT_EQ(SceneNodes().size(), linked);
    EXPECT_EQ(Run("CarrowMgr.numLinks"), "0");
    EXPECT_EQ(CompareByLayer(ComputeDrawingFigures(site.string()), ComputeSceneFigures(), 1e-5), "");

    ip->ResetScene();
    ASSERT_EQ(Run("CarrowMgr.Attach " + Quoted(site.string())), "true");
    const SceneFigures attached = ComputeSceneFigures();
    const fs::path scene = site.parent_path() / "site-life.scene";
    ASSERT_EQ(Run("save " + Quoted(scene.string())), "");
    ip->ResetScene();
    EXPECT_TRUE(SceneNodes().empty());
    ASSERT_EQ(Run("load " + Quoted(scene.string())), "");
    EXPECT_EQ(Run("CarrowMgr.numLinks"), "1");
    ASSERT_EQ(Run("CarrowMgr.Reload 1"), "true");
    const SceneFigures reloaded = ComputeSceneFigures();
    ASSERT_NO_FATAL_FAILURE(ExpectSameLayerCounts(attached, reloaded));
}
