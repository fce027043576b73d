// A test suite over the module loaded as the host program loads it (its
// plug-in exports, start-up notification), with a home folder of its own:
// each test starts from an empty scene in quiet mode with the "Layer"
// combine scenario, and runs script lines as the host program does. Tests
// are skipped, with the host's reason, while the module cannot load.
#pragma once

#include "SceneFigures.h"

#include "scene-host/PluginModule.h"
#include "scene-host/ScriptRunner.h"

#include "host/ClassDirectory.h"
#include "host/Hold.h"
#include "host/HostObjectClasses.h"
#include "host/Interface.h"
#include "host/Notify.h"
#include "win/UiScript.h"
#include "win/WinIni.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

class ModuleSceneTest : public ::testing::Test {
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
        std::filesystem::create_directories(dir);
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

    // One module for every suite: suites run one after the other, each
    // loading it in its set-up and closing it in its tear-down.
    static inline PluginModule* s_module = nullptr;
    static inline std::string s_why;
    Interface* ip = nullptr;
};

// Each layer of `expected` is in `actual` with as many nodes, triangles and
// lines, and there are no other layers. Call it inside
// ASSERT_NO_FATAL_FAILURE to stop the test at the first layer that differs.
inline void ExpectSameLayerCounts(const SceneFigures& expected, const SceneFigures& actual)
{
    ASSERT_EQ(actual.layers.size(), expected.layers.size());
    for (const auto& [name, e] : expected.layers) {
        SCOPED_TRACE(name);
        auto it = actual.layers.find(name);
        ASSERT_NE(it, actual.layers.end());
        EXPECT_EQ(it->second.nodes, e.nodes);
        EXPECT_EQ(it->second.triangles, e.triangles);
        EXPECT_EQ(it->second.lines, e.lines);
    }
}
