/*
 * Checks two features of DBManUI that keep their state in the standard ini file: messages the user
 * can switch off, and the list of recent files. Each case writes the keys it needs, calls the
 * panel once and reads the keys back. UiScript supplies the user's answers and records the boxes
 * shown, so nothing waits for a real user.
 */
#include "SettingsTestSupport.h"

#include "link/IniHelper.h"
#include "settings/DBManUI.h"
#include "win/Windows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class MessagesAndHistoryTest : public SettingsTest {
protected:
    static void Put(const char* section, const char* key, const char* value)
    {
        // A failure here leaves Put only; the calling test is marked as failed but goes on.
        ASSERT_TRUE(WritePrivateProfileStringA(section, key, value, IniHelper::pStdFileName()));
    }
    static std::string Key(const char* section, const char* key)
    {
        char buffer[512];
        // The default text tells an absent key from one stored with an empty value.
        GetPrivateProfileStringA(section, key, "<missing>", buffer, sizeof buffer, IniHelper::pStdFileName());
        return buffer;
    }
    DBManUI m_panel;
};

TEST_F(MessagesAndHistoryTest, SuppressibleMessages)
{
    // A box appears when the message's own key or Msg.All is ON. Ticking it stores the reply and
    // turns both off: in the last row IDYES leaves Answer "6", Msg "OFF" and All "OFF". Without a
    // tick, show all turns the message's own key from OFF to ON and leaves the old answer. A
    // silent message returns the stored answer, or 1 if there is none.
    struct Case {
        const char* name;
        const char* msgKey;   // stored "Msg.00123", null: absent
        const char* allKey;   // stored "Msg.All"
        const char* answer;   // stored "Answer.00123"
        int reply;            // the user's answer when shown
        bool tick;
        bool shown;
        int result;
        const char* msgAfter;
        const char* answerAfter;
        const char* allAfter;
    } cases[] = {
        {"never suppressed: not shown", nullptr, nullptr, nullptr, IDYES, false, false, 1, "<missing>", "<missing>",
         "<missing>"},
        {"suppressed with a stored answer", "OFF", nullptr, "7", IDYES, false, false, 7, "OFF", "7", "<missing>"},
        {"shown, not ticked", "ON", nullptr, nullptr, IDNO, false, true, IDNO, "ON", "<missing>", "<missing>"},
        {"shown and ticked", "ON", "OFF", nullptr, IDNO, true, true, IDNO, "OFF", "7", "OFF"},
        {"show all", "OFF", "ON", "6", IDYES, false, true, IDYES, "ON", "6", "ON"},
        {"show all, ticked", nullptr, "ON", nullptr, IDYES, true, true, IDYES, "OFF", "6", "OFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting without a file keeps keys of the previous case from deciding this one.
        std::filesystem::remove(IniHelper::pStdFileName());
        UiScript::Reset();
        if (c.msgKey)
            Put("DontShowMeThisAgain", "Msg.00123", c.msgKey);
        if (c.allKey)
            Put("DontShowMeThisAgain", "Msg.All", c.allKey);
        if (c.answer)
            Put("DontShowMeThisAgain", "Answer.00123", c.answer);
        UiScript::PushAnswer(c.reply, c.tick);
        const int result = m_panel.MessageBoxDontShowAgain(nullptr, MB_YESNO | MB_ICONQUESTION, 123, 0, 0,
                                                           "Reload all files?");
        EXPECT_EQ(result, c.result);
        const auto shown = UiScript::Shown();
        ASSERT_EQ(shown.size(), c.shown ? 1u : 0u);
        if (c.shown) {
            EXPECT_EQ(shown[0].text, "Reload all files?");
            EXPECT_EQ(shown[0].title, "Carrow Message");
            EXPECT_EQ(shown[0].style, MB_YESNO | MB_ICONQUESTION);
            EXPECT_TRUE(shown[0].checkBox);
        } else {
            // A message that is not shown still leaves its text on the host's prompt line.
            const auto prompts = GetCOREInterface()->PromptHistory();
            EXPECT_NE(std::find(prompts.begin(), prompts.end(), "Reload all files?"), prompts.end());
        }
        EXPECT_EQ(Key("DontShowMeThisAgain", "Msg.00123"), c.msgAfter);
        EXPECT_EQ(Key("DontShowMeThisAgain", "Answer.00123"), c.answerAfter);
        EXPECT_EQ(Key("DontShowMeThisAgain", "Msg.All"), c.allAfter);
    }

    // Without a text the message is the string with the message id.
    UiScript::Reset();
    m_panel.SetShowAllMessages(true);
    EXPECT_TRUE(m_panel.GetShowAllMessages());
    UiScript::PushAnswer(IDOK);
    EXPECT_EQ(m_panel.MessageBoxDontShowAgain(nullptr, MB_OK, 20040, 0, 0, nullptr), IDOK);
    ASSERT_EQ(UiScript::Shown().size(), 1u);
    EXPECT_EQ(UiScript::Shown()[0].text, "(Last Used Settings)");
    m_panel.SetShowAllMessages(false);
    EXPECT_FALSE(m_panel.GetShowAllMessages());
}

TEST_F(MessagesAndHistoryTest, FileHistory)
{
    using List = std::vector<std::string>;
    const List ten = {"f0", "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9"};
    // Names compare without regard to letter case. If the file is already newest, nothing is
    // rewritten, so the old spelling and even a lower duplicate stay. Moving an entry up takes the
    // new spelling: "F4" replaces "f4".
    struct Case {
        const char* name;
        List before;
        const char* added;
        List after;
    } cases[] = {
        {"first file", {}, "a.dwg", {"a.dwg"}},
        {"already newest, also lower down", {"a.dwg", "b.dwg", "A.DWG"}, "a.dwg", {"a.dwg", "b.dwg", "A.DWG"}},
        {"newest in other letter case", {"C:/A.dwg", "b"}, "c:/a.DWG", {"C:/A.dwg", "b"}},
        {"moved up from File4", ten, "F4", {"F4", "f0", "f1", "f2", "f3", "f5", "f6", "f7", "f8", "f9"}},
        {"full: the oldest drops off", ten, "new", {"new", "f0", "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8"}},
        {"gaps close up", {"a", "", "b"}, "c", {"c", "a", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(IniHelper::pStdFileName());
        for (std::size_t i = 0; i < c.before.size(); ++i)
            Put("FileHistory", ("File" + std::to_string(i)).c_str(), c.before[i].c_str());
        m_panel.AddToFileHistory(c.added);
        List after;
        // Eleven slots are read although ten are kept, so an entry pushed down to File10 would
        // show. Absent keys are skipped, while a stored empty entry would appear in the list and
        // fail the comparison.
        for (int i = 0; i < 11; ++i) {
            const std::string v = Key("FileHistory", ("File" + std::to_string(i)).c_str());
            if (v != "<missing>")
                after.push_back(v);
        }
        EXPECT_EQ(after, c.after);
        EXPECT_EQ(Key("FileHistory", "File10"), "<missing>");
    }
}

}  // namespace
