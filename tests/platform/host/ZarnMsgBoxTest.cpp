/*
 * Runs ZarnMsgBox against scripted answers and follows strings through the resource manager. The
 * box tests queue an answer, or none, call the function, then read back what UiScript recorded as
 * shown. That script state outlasts a single test, so the fixture resets it before and after each
 * one. The string test registers a table under a made-up module handle, and then adds and removes
 * that module in the manager.
 */
#include "host/ResourceMgr.h"
#include "host/ZarnMsgBox.h"

#include "win/UiScript.h"
#include "win/WinMessageBox.h"
#include "win/WinResources.h"

#include <gtest/gtest.h>

namespace {

class ZarnMsgBoxTest : public ::testing::Test {
protected:
    void SetUp() override { UiScript::Reset(); }
    void TearDown() override { UiScript::Reset(); }
};

TEST_F(ZarnMsgBoxTest, CheckBoxStateTravelsBothWays)
{
    struct Case {
        const char* name;
        bool scripted;
        int answer;
        bool tick;
        DWORD before;
        int expected;
        DWORD after;
    } cases[] = {
        {"default button, box left clear", false, 0, false, 0, IDYES, 0},
        {"default button keeps the initial tick", false, 0, false, ZARN_MB_DONTSHOWAGAIN_CHECKED, IDYES,
         ZARN_MB_DONTSHOWAGAIN_CHECKED},
        {"answered No with a tick", true, IDNO, true, 0, IDNO, ZARN_MB_DONTSHOWAGAIN_CHECKED},
        {"answered Yes, tick cleared", true, IDYES, false, ZARN_MB_DONTSHOWAGAIN_CHECKED | 0x1, IDYES, 0x1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this reset the boxes of earlier rows would still be counted, and the size check
        // below would fail from the second row on.
        UiScript::Reset();
        if (c.scripted)
            UiScript::PushAnswer(c.answer, c.tick);
        // Goes in and comes out through the same word: in the last row CHECKED | 0x1 enters, the
        // tick is cleared and 0x1 returns, so unrelated bits survive.
        DWORD ex = c.before;
        EXPECT_EQ(ZarnMsgBox(nullptr, "Reload now?", "Carrow Message", MB_YESNO | MB_ICONQUESTION,
                             ZARN_MB_DONTSHOWAGAIN, &ex),
                  c.expected);
        EXPECT_EQ(ex, c.after);
        auto shown = UiScript::Shown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_TRUE(shown[0].checkBox);
        EXPECT_EQ(shown[0].title, "Carrow Message");
    }
}

TEST_F(ZarnMsgBoxTest, PlainBoxHasNoCheckBox)
{
    EXPECT_EQ(ZarnMsgBox(nullptr, "Done.", nullptr, MB_OK), IDOK);
    auto shown = UiScript::Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_FALSE(shown[0].checkBox);
}

TEST(ResourceMgr, StringsFromTheGivenOrTheRegisteredModules)
{
    static const ResString strings[] = {{20696, "Carrow Message"}, {20711, "The file selected for reload was not found."}};
    static int moduleTag;
    // The address of a static object serves as a handle that nothing else in the process shares.
    HINSTANCE module = reinterpret_cast<HINSTANCE>(&moduleTag);
    ModuleResources res;
    res.strings = strings;
    res.stringCount = 2;
    ASSERT_TRUE(RegisterModuleResources(module, res));

    ResourceMgr& mgr = getResMgr();
    EXPECT_STREQ(mgr.getString(20696, module), "Carrow Message");
    EXPECT_STREQ(mgr.getString(20696), "");  // no module registered with the manager yet
    mgr.RegisterModule(module);
    const char* text = mgr.getString(20711);
    EXPECT_STREQ(text, "The file selected for reload was not found.");
    EXPECT_EQ(mgr.getString(20711), text);  // the same text is handed out again
    EXPECT_STREQ(mgr.getString(1), "");
    mgr.UnregisterModule(module);
    EXPECT_STREQ(mgr.getString(20711), "");
    EXPECT_STREQ(text, "The file selected for reload was not found.");  // still valid
    UnregisterModuleResources(module);
}

} // namespace
