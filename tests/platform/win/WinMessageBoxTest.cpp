/*
 * Drives message boxes without a screen: a test queues answers in UiScript, opens a box, and reads
 * back what was shown and which button was pressed. A queued answer is used if the box has that
 * button, and otherwise the default button answers. The queue, the record of shown boxes and the
 * refusals are state shared by all tests and threads, so answers must be pushed before the box
 * opens.
 */
#include "win/UiScript.h"
#include "win/WinMessageBox.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// Resetting on both sides means that neither a leftover from earlier code nor an unused action of
// this test can change the next result.
class WinMessageBox : public ::testing::Test
{
protected:
    void SetUp() override { UiScript::Reset(); }
    void TearDown() override { UiScript::Reset(); }
};

// The value is only compared, never dereferenced, and each call gives the same handle so that the
// recorded owner can be checked.
HWND FakeOwner() { return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x777)); }

} // namespace

TEST_F(WinMessageBox, AnswerFromTheQueueIsRecorded)
{
    UiScript::PushAnswer(IDNO);
    // The second button is No, the same as the queued answer. The return value alone could
    // therefore come from the default; the empty queue and the scripted flag show that it did not.
    const int answer = MessageBoxA(FakeOwner(), "Detach?", "Carrow Question", MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2);
    EXPECT_EQ(answer, IDNO);
    EXPECT_EQ(UiScript::Pending(), 0u);

    const auto shown = UiScript::Shown();
    ASSERT_EQ(shown.size(), 1u);
    const UiShown& box = shown[0];
    EXPECT_EQ(box.kind, UiShownKind::MessageBox);
    EXPECT_EQ(box.text, "Detach?");
    EXPECT_EQ(box.title, "Carrow Question");
    EXPECT_EQ(box.owner, FakeOwner());
    EXPECT_EQ(box.buttons, (std::vector<int>{IDYES, IDNO}));
    EXPECT_EQ(box.icon, MB_ICONEXCLAMATION);
    EXPECT_EQ(box.defaultButton, IDNO);
    EXPECT_EQ(box.result, IDNO);
    EXPECT_TRUE(box.scripted);
}

// With nothing queued every box answers its default button; a default
// past the last button is the first one.
TEST_F(WinMessageBox, DefaultButtonAnswersWhenNothingIsQueued)
{
    // An expected 0 marks the row where no box can be built. Otherwise the default flag picks by
    // position: the third of Yes, No, Cancel is Cancel, while OK, Cancel has no third button and
    // gives OK.
    struct Case
    {
        const char* name;
        UINT type;
        int expect;
    } cases[] = {
        {"ok", MB_OK, IDOK},
        {"ok cancel", MB_OKCANCEL | MB_ICONQUESTION, IDOK},
        {"yes no", MB_YESNO | MB_ICONQUESTION, IDYES},
        {"yes no, second default", MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2, IDNO},
        {"yes no cancel, third default", MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {"default past the buttons", MB_OKCANCEL | MB_DEFBUTTON3, IDOK},
        {"with help button", MB_YESNO | MB_ICONQUESTION | MB_HELP, IDYES},
        {"stop icon", MB_OK | MB_ICONSTOP, IDOK},
        {"unknown button set", 0x0F, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the boxes of earlier rows, so that the count of 1 below belongs to this row
        // alone.
        UiScript::Reset();
        EXPECT_EQ(MessageBoxA(nullptr, "text", "title", c.type), c.expect);
        const auto shown = UiScript::Shown();
        // 0 is the failure result of a message box and no button id, so nothing may have been
        // recorded as shown.
        if (c.expect == 0) {
            EXPECT_TRUE(shown.empty());
            continue;
        }
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_FALSE(shown[0].scripted);
        EXPECT_EQ(shown[0].result, c.expect);
    }
}

// An answer that is not one of the box's buttons cannot be pressed: the box
// takes its default and the script hears why.
TEST_F(WinMessageBox, AnswerThatIsNoButtonFallsBackToTheDefault)
{
    UiScript::PushAnswer(IDYES);
    EXPECT_EQ(MessageBoxA(nullptr, "Done", nullptr, MB_OK), IDOK);
    EXPECT_EQ(UiScript::Refusals().size(), 1u);
    ASSERT_EQ(UiScript::Shown().size(), 1u);
    // The box was given a null title, for which Windows uses the caption "Error".
    EXPECT_EQ(UiScript::Shown()[0].title, "Error");
}

// A box leaves actions meant for a dialog in the queue.
TEST_F(WinMessageBox, LeavesOtherActionsQueued)
{
    // The click stands in front of the answer. IDCANCEL is both the queued answer and the default,
    // so the count of 2 is what shows that the box did not reach past the click.
    UiScript::PushClick(1);
    UiScript::PushAnswer(IDCANCEL);
    EXPECT_EQ(MessageBoxA(nullptr, "x", "y", MB_OKCANCEL | MB_DEFBUTTON2), IDCANCEL);
    EXPECT_EQ(UiScript::Pending(), 2u);
}

TEST_F(WinMessageBox, WideBoxAndBoxFromAnotherThread)
{
    UiScript::PushAnswer(IDCANCEL);
    int answer = 0;
    // The answer was queued on the test's thread and is found by a box on another one. The join
    // must come before answer is read, since the thread writes it by reference.
    std::thread watcher([&] {
        answer = MessageBoxW(nullptr, u"Unable to open file \u00E9.dwg", u"Dynamic Reload", MB_OKCANCEL | MB_ICONSTOP);
    });
    watcher.join();
    EXPECT_EQ(answer, IDCANCEL);
    ASSERT_EQ(UiScript::Shown().size(), 1u);
    // Wide text is recorded as UTF-8, so the single unit 00E9 comes back as the two bytes C3 A9.
    EXPECT_EQ(UiScript::Shown()[0].text, "Unable to open file \xC3\xA9.dwg");
    EXPECT_EQ(UiScript::Shown()[0].icon, MB_ICONSTOP);
}

TEST_F(WinMessageBox, HostBoxCarriesItsCheckBox)
{
    // The second argument ticks the check box along with the answer. It belongs to this one queued
    // answer: the second box finds the queue empty, takes its default Yes, and reports the box
    // unticked.
    UiScript::PushAnswer(IDYES, true);
    UiBoxRequest request;
    request.text = "Proxy objects";
    request.title = "Carrow Message";
    request.type = MB_YESNO;
    request.checkBox = true;
    const UiBoxAnswer a = UiScript::ShowBox(request);
    EXPECT_EQ(a.result, IDYES);
    EXPECT_TRUE(a.checked);
    const UiBoxAnswer b = UiScript::ShowBox(request);
    EXPECT_EQ(b.result, IDYES);
    EXPECT_FALSE(b.checked);
}
