/*
 * Checks the small services shared by the link code: string loading, logging, tracing, message
 * boxes and the lookup of the link table. The tests look at what reaches the host's log or the
 * scripted message boxes, not just at return values. That state is global to the process, so tests
 * clear the log, the script or the cached table before relying on them. Strings can be loaded only
 * while a ModuleStrings object is alive.
 */
#include "LinkTestSupport.h"

#include "host/Control.h"
#include "host/Interface.h"
#include "host/TrackView.h"
#include "link/DebugTrace.h"
#include "link/GetLinkTable.h"
#include "link/IOrloLinkTable.h"
#include "link/LogMessage.h"
#include "link/MessageBoxes.h"
#include "resources/StringTable.h"
#include "win/UiScript.h"
#include "win/WinMessageBox.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string Repeat(const char* s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

// An empty log gives an empty string, so a missing message shows as a failed comparison instead of
// an invalid access.
std::string LastLogLine()
{
    const auto lines = GetCOREInterface()->Log()->Lines();
    return lines.empty() ? std::string() : lines.back().text;
}

// Four results may be held at once. The fifth load writes into the first buffer, so texts[0] now
// reads "Meters", the text of 21006, while texts[1] is unchanged.
TEST(GetStringTest, FourRotatingBuffersTheFifthLoadReusesTheFirst)
{
    ModuleStrings strings;
    const unsigned ids[] = {21001, 21002, 21003, 21004};
    const char* texts[4];
    for (int i = 0; i < 4; ++i)
        texts[i] = GetString(ids[i]);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(texts[i], nullptr);
        EXPECT_STREQ(texts[i], CarrowStringText(ids[i]));
    }
    const char* fifth = GetString(21006);
    EXPECT_EQ(fifth, texts[0]);
    EXPECT_STREQ(texts[0], "Meters");
    EXPECT_STREQ(texts[1], "Feet");
}

// After four loads the next turn is p[0]'s. The two failing calls use up the turns of p[0] and
// p[1], so 21010 lands in p[2], and p[3] still holds the text of 21004.
TEST(GetStringTest, NullAnswersStillTakeTheirTurnInTheRotation)
{
    ModuleStrings strings;
    const char* p[4];
    for (int i = 0; i < 4; ++i)
        p[i] = GetString(21001 + i);
    SetStringModuleHandle(nullptr);
    EXPECT_EQ(GetString(21001), nullptr);  // before the module handle: buffer of p[0]
    // Has to be restored before the next call, which tests a missing entry and not a missing
    // module.
    SetStringModuleHandle(TestModule());
    EXPECT_EQ(GetString(1), nullptr);  // no such entry: buffer of p[1]
    EXPECT_EQ(GetString(21010), p[2]);
    EXPECT_STREQ(p[3], "Millimeters");
}

TEST(LogMessageTest, PrefixCutAndPercentSigns)
{
    Interface* ip = GetCOREInterface();
    // The limit is 511 bytes of message, not counting the prefix, and a character is never split.
    // Three-byte characters fit 170 times (510 bytes), since one more would need 513. One x and
    // 255 two-byte characters make exactly 511, so nothing of the last one is lost.
    struct Case {
        const char* name;
        std::string argument;
        std::string written;
    } cases[] = {
        {"short", "abc", "Carrow: abc"},
        {"percent kept", "C:/100%s/d%%.dxf", "Carrow: C:/100%s/d%%.dxf"},
        {"cut at 511", std::string(600, 'x'), "Carrow: " + std::string(511, 'x')},
        {"cut inside a character", Repeat("\xE2\x82\xAC", 200), "Carrow: " + Repeat("\xE2\x82\xAC", 170)},
        {"cut after a whole character", "x" + Repeat("\xC3\xA9", 300), "Carrow: x" + Repeat("\xC3\xA9", 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ip->Log()->Clear();
        // The argument holds percent signs of its own, which must reach the log unchanged;
        // formatting the finished text a second time would damage them.
        LogMessage(8, "%s", c.argument.c_str());
        const auto lines = ip->Log()->Lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].type, 8u);
        EXPECT_EQ(lines[0].text, c.written);
    }
    ip->Log()->Clear();
    LogMessage(8, "Section name is %s; scene unit type is %d", "NULL", 5);
    EXPECT_EQ(LastLogLine(), "Carrow: Section name is NULL; scene unit type is 5");
}

TEST(DebugTraceTest, WritesNothing)
{
    Interface* ip = GetCOREInterface();
    ip->Log()->Clear();
    // Debug lines are not cleared, so their number is compared with the one before the call.
    const auto debugBefore = ip->DebugLines().size();
    DebugTrace("KvDb: Error processing object (%s)", "eInvalidInput");
    EXPECT_TRUE(ip->Log()->Lines().empty());
    EXPECT_EQ(ip->DebugLines().size(), debugBefore);
}

TEST(MessageBoxTest, FormattedBoxHasTheTitleOkAndNoIcon)
{
    UiScript::Reset();
    // An invented handle, used just to recognise the owner of the box.
    HWND main = reinterpret_cast<HWND>(0x1234);
    GetCOREInterface()->SetMainHWnd(main);
    {
        ModuleStrings strings;
        ShowMessageBox("Error signaling the file watch event: \n\n%s", "denied");
    }
    // The strings went with the block above, so no title can be loaded and the box falls back to
    // the default caption.
    ShowMessageBox("no module");
    const auto shown = UiScript::Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "Error signaling the file watch event: \n\ndenied");
    EXPECT_EQ(shown[0].title, "Carrow Message");
    EXPECT_EQ(shown[0].style & MB_TYPEMASK, MB_OK);
    EXPECT_EQ(shown[0].icon, 0u);
    EXPECT_EQ(shown[0].owner, main);
    EXPECT_EQ(shown[1].title, "Error");  // the system's default caption
    // The main window is global to the process; left set, it would own the boxes of later tests.
    GetCOREInterface()->SetMainHWnd(nullptr);
    UiScript::Reset();
}

// One answer is queued for two boxes. The first takes it; the second finds none and gets its
// default button, the second of Yes and No. Both answers are IDNO, so the scripted flag is what
// tells them apart.
TEST(MessageBoxTest, StringBoxesTakeScriptedAnswers)
{
    ModuleStrings strings;
    UiScript::Reset();
    UiScript::PushAnswer(IDNO);
    const int answer = CarrowMessageBox(nullptr, 21002, 20696, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(answer, IDNO);
    const int byDefault = CarrowMessageBoxText(nullptr, "100% done", 20696, MB_YESNO | MB_DEFBUTTON2);
    EXPECT_EQ(byDefault, IDNO);
    const auto shown = UiScript::Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "Feet");
    EXPECT_EQ(shown[0].title, "Carrow Message");
    EXPECT_EQ(shown[0].icon, MB_ICONQUESTION);
    EXPECT_TRUE(shown[0].scripted);
    EXPECT_EQ(shown[1].text, "100% done");
    EXPECT_FALSE(shown[1].scripted);
    UiScript::Reset();
}

// The lookup is tried with an empty tree, with a bare node and with the controller in place.
// Success at the third step shows that an earlier null was not cached.
TEST(GetLinkTableTest, NullBeforeTheTableThenFoundAndCachedUntilForgotten)
{
    ForgetLinkTable();
    Interface* ip = GetCOREInterface();
    ip->ResetScene();
    EXPECT_EQ(GetLinkTable(), nullptr);

    ITrackViewNode* root = ip->GetTrackViewRootNode();
    ITrackViewNode* node = CreateITrackViewNode(TRUE);
    ASSERT_TRUE(root->AddNode(node, "Carrow", kLinkTableClassId));
    EXPECT_EQ(GetLinkTable(), nullptr);  // a node without the controller
    auto* table = new FakeLinkTable(nullptr);
    ASSERT_TRUE(node->AddController(table, "Carrow_LinkTable", kLinkTableClassId));
    IOrloLinkTable* found = GetLinkTable();
    // Compared as the interface pointer, because the controller's own address may differ from that
    // of its second base.
    EXPECT_EQ(found, static_cast<IOrloLinkTable*>(table));

    EXPECT_EQ(GetLinkTable(), found);

    // Shut-down forgets the table before it goes; the tree is then asked
    // again and answers nothing.
    ForgetLinkTable();
    ip->ResetScene();
    EXPECT_EQ(GetLinkTable(), nullptr);
}

}  // namespace
