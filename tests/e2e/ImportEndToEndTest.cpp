// Imports a real drawing through the module's one-time importer, as the
// host's File Import command runs it, over the module loaded as the host
// program loads it: the scene keeps what an attach would make, and no link
// is left. Skipped, with the host's reason, while the module cannot load.
#include "SceneFigures.h"

#include "scene-host/PluginModule.h"
#include "scene-host/ScriptRunner.h"

#include "host/ClassDirectory.h"
#include "host/Hold.h"
#include "host/HostObjectClasses.h"
#include "host/INode.h"
#include "host/Interface.h"
#include "host/Notify.h"
#include "host/SceneImport.h"
#include "host/SuperClassIds.h"
#include "link/DwgImporter.h"
#include "link/LinkTable.h"
#include "win/UiScript.h"
#include "win/WinIni.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class ImportEndToEndTest : public ::testing::Test {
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

    static PluginModule* s_module;
    static std::string s_why;
    Interface* ip = nullptr;
};

PluginModule* ImportEndToEndTest::s_module = nullptr;
std::string ImportEndToEndTest::s_why;

} // namespace

TEST_F(ImportEndToEndTest, ImportKeepsTheObjectsAndLeavesNoLink)
{
    const fs::path site = fs::path(CARROW_EXAMPLES_DIR) / "site.dxf";
    // What the attach road makes with the importer's option word (prompts
    // suppressed): the import must keep all of it, unlinked.
    int linkId = -1;
    ASSERT_EQ(LinkTable::GetInstance()->DoNewAttach(site.string().c_str(), nullptr, 0, 25, linkId), 1);
    const SceneFigures attached = ComputeSceneFigures();
    const int attachedNodes = ip->AllNodes().Count();
    ASSERT_GT(attachedNodes, 0);
    ip->ResetScene();
    theHold.ClearUndoBuffer();
    ASSERT_EQ(LinkTable::GetInstance()->NumLinks(), 0);

    std::unique_ptr<SceneImport> importer(
        static_cast<SceneImport*>(GetCarrowAsDwgImporterDesc()->Create(FALSE)));
    ASSERT_NE(importer, nullptr);
    ASSERT_EQ(importer->DoImport(site.string().c_str(), nullptr, ip, TRUE), IMPEXP_SUCCESS);
    EXPECT_EQ(LinkTable::GetInstance()->NumLinks(), 0);
    EXPECT_EQ(ip->AllNodes().Count(), attachedNodes);
    EXPECT_EQ(theHold.NumUndoEntries(), 0);
    const SceneFigures imported = ComputeSceneFigures();
    ASSERT_EQ(imported.layers.size(), attached.layers.size());
    for (const auto& [name, a] : attached.layers) {
        SCOPED_TRACE(name);
        auto it = imported.layers.find(name);
        ASSERT_NE(it, imported.layers.end());
        EXPECT_EQ(it->second.nodes, a.nodes);
        EXPECT_EQ(it->second.triangles, a.triangles);
        EXPECT_EQ(it->second.lines, a.lines);
    }
    // The objects no longer follow the file: there is no link to reload.
    EXPECT_NE(Run("CarrowMgr.Reload 1"), "true");
    EXPECT_EQ(ip->AllNodes().Count(), attachedNodes);
}

TEST_F(ImportEndToEndTest, FailedImportLeavesTheSceneAsItWas)
{
    std::unique_ptr<SceneImport> importer(
        static_cast<SceneImport*>(GetCarrowAsDwgImporterDesc()->Create(FALSE)));
    ASSERT_NE(importer, nullptr);
    const fs::path missing = fs::path(CARROW_EXAMPLES_DIR) / "no-such-drawing.dxf";
    const int redraws = ip->CompleteRedrawCount();
    EXPECT_EQ(importer->DoImport(missing.string().c_str(), nullptr, ip, TRUE), IMPEXP_CANCEL);
    EXPECT_EQ(LinkTable::GetInstance()->NumLinks(), 0);
    EXPECT_EQ(ip->AllNodes().Count(), 0);
    EXPECT_EQ(theHold.NumUndoEntries(), 0);
    EXPECT_EQ(ip->CompleteRedrawCount(), redraws + 1);
}
