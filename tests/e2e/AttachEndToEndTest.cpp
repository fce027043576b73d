// Attaches real drawings through the module as the host program loads it
// (its plug-in exports, "CarrowMgr.Attach") and sets the scene beside the
// stored figures of the drawings. Until the module exports its plug-in entry
// points these tests are skipped, with the reason the host gives.
#include "DrawingFigures.h"
#include "SceneFigures.h"

#include "scene-host/PluginModule.h"
#include "scene-host/ScriptRunner.h"

#include "host/ClassDirectory.h"
#include "host/Hold.h"
#include "host/HostObjectClasses.h"
#include "host/INode.h"
#include "host/Interface.h"
#include "host/LayerManager.h"
#include "host/Notify.h"
#include "host/SceneFile.h"
#include "host/TrackView.h"
#include "win/UiScript.h"
#include "win/WinIni.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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

class AttachEndToEndTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Interface* ip = GetCOREInterface();
        const char* tmp = std::getenv("CARROW_TEST_TMP");
        ip->SetDirRoot(std::string(tmp ? tmp : "/tmp") + "/attach-e2e-home");
        ClassDirectory& directory = GetClassDirectory();
        RegisterHostObjectClasses(directory);
        Interface::RegisterSceneClasses(directory);
        s_module = PluginModule::Load(CARROW_MODULE_PATH, directory, s_why).release();
        if (s_module == nullptr)
            return;
        directory.ResetAllClassParams(FALSE);
        BroadcastNotification(NOTIFY_SYSTEM_STARTUP);
    }
    static void TearDownTestSuite()
    {
        GetCOREInterface()->ResetScene();
        if (s_module != nullptr) {
            s_module->Shutdown();
            theHold.ClearUndoBuffer();
            s_module->Close();
            delete s_module;
            s_module = nullptr;
        }
    }
    void SetUp() override
    {
        if (s_module == nullptr)
            GTEST_SKIP() << "the module cannot be loaded as a plug-in: " << s_why;
        ip = GetCOREInterface();
        ip->ResetScene();
        ip->SetQuietMode(TRUE);
        UiScript::Reset();
        SetCombineScenario(0); // "Layer"
    }
    void TearDown() override
    {
        if (ip != nullptr) {
            ip->ResetScene();
            ip->SetQuietMode(FALSE);
        }
    }

    // The combine scenario of the next attach, through the last-used
    // settings of drawing links.
    static void SetCombineScenario(int id)
    {
        const std::string dir = GetCOREInterface()->GetDir(APP_PLUGCFG_DIR);
        fs::create_directories(dir);
        const std::string ini = dir + "/dwg_dxf_import.ini";
        (void)WritePrivateProfileStringA("LastUsedSettings", "CombineScenarioID", std::to_string(id).c_str(),
                                         ini.c_str());
    }

    // Runs a line; answers the call's answer, or "failed: why".
    std::string Run(const std::string& line)
    {
        std::ostringstream out, err;
        ScriptRunner runner(out, err);
        std::string result, error;
        if (!runner.RunLine(line, result, error))
            return "failed: " + error;
        return result;
    }

    std::vector<std::uint8_t> Snapshot()
    {
        std::vector<std::uint8_t> out;
        EXPECT_TRUE(SaveSceneToBuffer({ip->GetRootNode(), ip->GetLayerManager(), ip->GetTrackViewRootNode()}, out).ok);
        return out;
    }

    static PluginModule* s_module;
    static std::string s_why;
    Interface* ip = nullptr;
};

PluginModule* AttachEndToEndTest::s_module = nullptr;
std::string AttachEndToEndTest::s_why;

} // namespace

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
        EXPECT_EQ(CompareByLayer(s.figures, ComputeSceneFigures(), 1e-5), "");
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
    ASSERT_EQ(reloaded.layers.size(), attached.layers.size());
    for (const auto& [name, a] : attached.layers) {
        SCOPED_TRACE(name);
        auto it = reloaded.layers.find(name);
        ASSERT_NE(it, reloaded.layers.end());
        EXPECT_EQ(it->second.nodes, a.nodes);
        EXPECT_EQ(it->second.triangles, a.triangles);
        EXPECT_EQ(it->second.lines, a.lines);
    }
}
