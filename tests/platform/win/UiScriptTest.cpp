/*
 * Checks the text form of the UI script and the path from a queued answer to a message box. One
 * table feeds single lines to the parser and compares its verdict, its error text and the queue
 * length; a second test lets two boxes consume parsed answers.
 */
#include "win/UiScript.h"
#include "win/WinDialog.h"
#include "win/WinMessageBox.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class UiScriptLines : public ::testing::Test
{
protected:
    // The queue is static state shared by the whole process, so it is emptied on both sides of a
    // test.
    void SetUp() override { UiScript::Reset(); }
    void TearDown() override { UiScript::Reset(); }
};

} // namespace

TEST_F(UiScriptLines, EachLineQueuesItsActionOrSaysWhyNot)
{
    // Blank and comment lines are accepted yet queue nothing, which is why ok and queued are
    // separate columns.
    struct Case
    {
        const char* line;
        bool ok;
        std::size_t queued;
    } cases[] = {
        {"click 3191", true, 1},
        {"@172 type 3099 C:\\p\\my file.dwg", true, 1},
        {"pick 3083 2", true, 1},
        {"picktext 3154 Meters", true, 1},
        {"check 3110 on", true, 1},
        {"tab 2", true, 1},
        {"tab 1 3038", true, 1},
        {"accept", true, 1},
        {"help", true, 1},
        {"keydown 40", true, 1},
        {"help 1012", true, 1},
        {"help x", false, 0},
        {"cancel\r", true, 1},
        {"answer no tick", true, 1},
        {"answer 6", true, 1},
        {"filetype 2 C:\\drawings\\site.dxf", true, 1},
        {"nofile", true, 1},
        {"menu 230", true, 1},
        {"", true, 0},
        {"   # a comment", true, 0},
        {"click", false, 0},
        {"click 31x", false, 0},
        {"pick 3083", false, 0},
        {"check 3110 maybe", false, 0},
        {"answer perhaps", false, 0},
        {"answer yes please", false, 0},
        {"@172 answer yes", false, 0},
        {"@abc click 1", false, 0},
        {"file", false, 0},
        {"filetype 0 a.dwg", false, 0},
        {"accept now", false, 0},
        {"dance 3", false, 0},
        {"pick 3083 99999999999999", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Without this, actions from earlier rows would add to Pending.
        UiScript::Reset();
        std::string error;
        EXPECT_EQ(UiScript::PushScriptLine(c.line, error), c.ok);
        // Error text must be present exactly when the line is refused.
        EXPECT_EQ(error.empty(), c.ok);
        EXPECT_EQ(UiScript::Pending(), c.queued);
    }
}

TEST_F(UiScriptLines, ScriptedAnswersReachTheBoxes)
{
    std::string error;
    // Answers are taken in the order pushed: the first box gets "no", the second "cancel".
    ASSERT_TRUE(UiScript::PushScriptLine("answer no", error));
    ASSERT_TRUE(UiScript::PushScriptLine("answer cancel", error));
    EXPECT_EQ(MessageBoxA(nullptr, "Reload?", "Carrow Question", MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(MessageBoxA(nullptr, "Continue?", "Carrow Question", MB_OKCANCEL | MB_ICONQUESTION), IDCANCEL);
}
