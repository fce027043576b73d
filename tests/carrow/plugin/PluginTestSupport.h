// Shared set-up of the plug-in tests: the module attached under a module
// handle of the tests' own, as the host's loader would, and shut down and
// detached again after each test so that every test starts from a module
// that was never initialised.
#pragma once

#include "plugin/PluginEntry.h"
#include "win/UiScript.h"
#include "win/WinLibrary.h"

#include <gtest/gtest.h>

inline HINSTANCE PluginTestModule()
{
    static int anchor = 0;
    return reinterpret_cast<HINSTANCE>(&anchor);
}

class PluginTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UiScript::Reset();
        ASSERT_TRUE(DllMain(PluginTestModule(), DLL_PROCESS_ATTACH, nullptr));
    }
    void TearDown() override
    {
        EXPECT_TRUE(LibShutdown());
        EXPECT_TRUE(DllMain(PluginTestModule(), DLL_PROCESS_DETACH, nullptr));
        CarrowClassObjectTable().clear();
        UiScript::Reset();
    }
};
