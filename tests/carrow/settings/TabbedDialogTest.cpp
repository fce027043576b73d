/*
 * Checks how a tabbed dialog notifies its pages, lays out its tab control, remembers its position
 * and ends. The pages share one small dialog procedure that records each notification with its
 * page index in a global list, which the tests compare with the expected order. A modal run
 * blocks, so a test queues its script steps before DoModal; inspection steps look at the windows
 * while they exist and pass what they find to locals that are checked afterwards. The recorded
 * events and the refusing page are global state, reset before each test.
 */
#include "link/TabbedDialog.h"

#include "SettingsTestSupport.h"

#include "host/HelpSys.h"
#include "link/IniHelper.h"
#include "win/WinControls.h"
#include "win/WinDialog.h"
#include "win/WinIni.h"
#include "win/WinMessageBox.h"
#include "win/WinWindow.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr UINT kContainer = 9001;
constexpr UINT kPage = 9002;
// Has no template in kDialogs, so a page that asks for it cannot be created.
constexpr UINT kMissingPage = 9099;
constexpr int kPageCheck = 4001;

const ResControl kContainerControls[] = {
    {"Button", IDOK, "OK", BS_PUSHBUTTON, 100, 130, 40, 14, 0},
    {"Button", IDCANCEL, "Cancel", BS_PUSHBUTTON, 150, 130, 40, 14, 0},
};
const ResControl kPageControls[] = {
    {"Button", kPageCheck, "Check", BS_AUTOCHECKBOX, 5, 5, 60, 10, 0},
};
// The container is a popup without a sizing border, thus of fixed size; the page is a plain child
// without a caption.
const ResDialog kDialogs[] = {
    {kContainer, "Tabs", WS_POPUP | WS_CAPTION | DS_MODALFRAME, 10, 10, 200, 150, kContainerControls,
     std::size(kContainerControls), nullptr, 8, 0},
    {kPage, "", WS_CHILD, 0, 0, 180, 100, kPageControls, std::size(kPageControls), nullptr, 8, 0},
};

// What the pages were told, in order: page index and message.
struct PageEvent {
    int page;
    UINT msg;
    // Lets whole event lists be compared with ==, which checks order and length as well.
    bool operator==(const PageEvent&) const = default;
};
// Global because a dialog procedure is a plain function and cannot reach the fixture.
std::vector<PageEvent> g_events;
// The page that refuses validation (-1: none).
int g_refusingPage = -1;

INT_PTR PageProc(HWND page, UINT msg, WPARAM, LPARAM lParam)
{
    if (msg == WM_INITDIALOG) {
        // The page's data arrives as lParam, here the index given in AddPages, and is kept in the
        // window for the later notifications.
        SetWindowLongPtrA(page, DWLP_USER, lParam);
        return TRUE;
    }
    // Relies on the tab page messages being consecutive numbers from deactivate to apply. Other
    // messages get the default handling and are not recorded.
    if (msg < kTabPageDeactivate || msg > kTabPageApply)
        return FALSE;
    const int index = static_cast<int>(GetWindowLongPtrA(page, DWLP_USER));
    g_events.push_back({index, msg});
    // For this message lParam points at the caller's int; writing 0 there is how a page refuses.
    if (msg == kTabPageValidate && index == g_refusingPage)
        *reinterpret_cast<int*>(lParam) = 0;
    return TRUE;
}

// Keeps the order of arrival, so the result also shows which page was told first.
std::vector<PageEvent> EventsOf(UINT msg)
{
    std::vector<PageEvent> out;
    for (const PageEvent& e : g_events)
        if (e.msg == msg)
            out.push_back(e);
    return out;
}

// In screen coordinates; tests that need a place inside the dialog subtract the dialog's own
// corner.
RECT RectOf(HWND hwnd)
{
    RECT r{};
    GetWindowRect(hwnd, &r);
    return r;
}

class TabbedDialogTest : public SettingsTest {
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        ModuleResources res;
        res.strings = GetStringResources(&res.stringCount);
        res.dialogs = kDialogs;
        res.dialogCount = std::size(kDialogs);
        ASSERT_TRUE(RegisterModuleResources(SettingsTestModule(), res));
        // These outlive a test, as does the host's list of help requests, so leftovers would be
        // counted in the next test.
        g_events.clear();
        g_refusingPage = -1;
        GetCOREInterface()->GetHelpSys()->Clear();
    }

    static void AddPages(TabbedDialog& dialog, int count)
    {
        for (int i = 0; i < count; ++i) {
            const std::string title = "Page " + std::to_string(i);
            // The loop index is also the page's data, which is how PageProc knows its number.
            ASSERT_NE(dialog.AddPage(title.c_str(), SettingsTestModule(), MAKEINTRESOURCE(kPage), PageProc, i, 0), 0);
        }
    }
    static std::string StoredPlacement(const char* key)
    {
        char text[128] = "";
        // A missing key and an empty entry both give an empty string.
        GetPrivateProfileStringA(kDialogPlacementSection, key, "", text, sizeof text, IniHelper::pStdFileName());
        return text;
    }
};

TEST_F(TabbedDialogTest, EndingsTellThePagesInOrder)
{
    struct Case {
        const char* name;
        UiActionKind action;
        int refusingPage;
        INT_PTR result;
        std::vector<PageEvent> expected;  // after the start page's activate
    } cases[] = {
        {"ok", UiActionKind::Accept, -1, 1,
         {{0, kTabPageDeactivate},
          {0, kTabPageValidate},
          {1, kTabPageValidate},
          {2, kTabPageValidate},
          {0, kTabPageCommit},
          {1, kTabPageCommit},
          {2, kTabPageCommit}}},
        {"cancel", UiActionKind::Cancel, -1, 0, {{0, kTabPageCancel}, {1, kTabPageCancel}, {2, kTabPageCancel}}},
        {"close", UiActionKind::Close, -1, 0, {{0, kTabPageCancel}, {1, kTabPageCancel}, {2, kTabPageCancel}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_events.clear();
        g_refusingPage = c.refusingPage;
        TabbedDialog dialog(nullptr, SettingsTestModule(), MAKEINTRESOURCE(kContainer), nullptr, 0, 0);
        AddPages(dialog, 3);
        UiAction action;
        action.kind = c.action;
        UiScript::Push(action);
        EXPECT_EQ(dialog.DoModal(0), c.result);
        ASSERT_FALSE(g_events.empty());
        EXPECT_EQ(g_events.front(), (PageEvent{0, kTabPageActivate}));
        // Destroying the window tells every page again; only what came
        // before the end matters here.
        std::vector<PageEvent> before(g_events.begin() + 1,
                                      g_events.begin() + 1 + static_cast<std::ptrdiff_t>(
                                                                 std::min(c.expected.size(), g_events.size() - 1)));
        EXPECT_EQ(before, c.expected);
    }
}

TEST_F(TabbedDialogTest, RefusedValidationKeepsTheDialogOpenWithoutCommit)
{
    g_refusingPage = 1;
    TabbedDialog dialog(nullptr, SettingsTestModule(), MAKEINTRESOURCE(kContainer), nullptr, 0, 0);
    AddPages(dialog, 3);
    bool stillOpen = false;
    UiScript::PushAccept();
    // Runs after the refused OK and before the cancel, while DoModal is still busy, so it sees
    // whether the OK left the window up.
    UiScript::PushInspect([&](HWND hwnd) { stillOpen = IsWindowVisible(hwnd) != FALSE; });
    // The refused OK does not end the dialog, so something else must; the 0 below is the result of
    // this cancel.
    UiScript::PushCancel();
    EXPECT_EQ(dialog.DoModal(0), 0);
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(EventsOf(kTabPageCommit).empty());
    // The refusal stops the round: page 2 is never asked.
    EXPECT_EQ(EventsOf(kTabPageValidate), (std::vector<PageEvent>{{0, kTabPageValidate}, {1, kTabPageValidate}}));
}

TEST_F(TabbedDialogTest, TabChangeMovesTheCurrentPage)
{
    TabbedDialog dialog(nullptr, SettingsTestModule(), MAKEINTRESOURCE(kContainer), nullptr, 0, 0);
    AddPages(dialog, 3);
    bool onlyThirdShown = false;
    UiScript::PushSelectTab(2);
    UiScript::PushInspect([&](HWND) {
        // Page 1 was passed over by the jump from 0 to 2 and must be hidden as well.
        onlyThirdShown = IsWindowVisible(dialog.GetPageWindow(2)) && !IsWindowVisible(dialog.GetPageWindow(0)) &&
                         !IsWindowVisible(dialog.GetPageWindow(1));
    });
    UiScript::PushAccept();
    EXPECT_EQ(dialog.DoModal(0), 1);
    EXPECT_TRUE(onlyThirdShown);
    // The current page can still be asked for after the dialog has ended.
    EXPECT_EQ(dialog.GetCurrentPage(), 2);
    const std::vector<PageEvent> expected = {
        {0, kTabPageActivate}, {0, kTabPageDeactivate}, {2, kTabPageActivate}, {2, kTabPageDeactivate}};
    // Only the first four events: the OK goes on with validation and commit. Page 0 is left before
    // page 2 is entered, and the OK leaves page 2.
    EXPECT_EQ(std::vector<PageEvent>(g_events.begin(), g_events.begin() + 4), expected);
}

TEST_F(TabbedDialogTest, StartPageAndEmptyDialog)
{
    struct Case {
        const char* name;
        int pages;
        int start;
        INT_PTR result;
        int current;
    } cases[] = {
        {"no pages", 0, 0, 0, 0},
        {"in range", 3, 1, 0, 1},
        {"past the end", 3, 3, 0, 0},
        {"negative", 3, -1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without pages no dialog opens and the queued inspection is not used up. It refers to
        // locals of its round, so it must be dropped before the next one.
        UiScript::Reset();
        TabbedDialog dialog(nullptr, SettingsTestModule(), MAKEINTRESOURCE(kContainer), nullptr, 0, 0);
        AddPages(dialog, c.pages);
        // Neither a page index nor the -1 that TCM_GETCURSEL gives for no selection, so a 2 with a
        // minus sign left here would show that the inspection did not run.
        int selected = -2;
        UiScript::PushInspect([&](HWND) {
            selected = static_cast<int>(SendMessageA(dialog.GetTabControl(), TCM_GETCURSEL, 0, 0));
        });
        EXPECT_EQ(dialog.DoModal(c.start), c.result);
        EXPECT_EQ(dialog.GetCurrentPage(), c.current);
        if (c.pages == 0) {
            EXPECT_TRUE(UiScript::Shown().empty());
            // A modeless dialog without pages is refused in the same way, with a null window.
            EXPECT_EQ(dialog.Create(0), nullptr);
        } else {
            EXPECT_EQ(selected, c.current);
        }
    }
}

TEST_F(TabbedDialogTest, MarginsMoveAndShrinkTheTabControl)
{
    struct Case {
        const char* name;
        int index;
        int delta;
        int dx, dy, dw, dh;
    } cases[] = {
        {"top", 0, 30, 0, 30, 0, -30},
        {"bottom", 1, 30, 0, 0, 0, -30},
        {"left", 2, 20, 20, 0, -20, 0},
        {"right", 3, 20, 0, 0, -20, 0},
        {"no such margin", 4, 30, 0, 0, 0, 0},
    };
    auto tabRect = [](TabbedDialog& dialog) {
        RECT tab{};
        UiScript::PushInspect([&](HWND hwnd) {
            const RECT outer = RectOf(hwnd);
            tab = RectOf(dialog.GetTabControl());
            // Taken relative to the dialog's outer corner, so the place of the dialog on the
            // screen does not matter. It has to be measured during the run, as the windows are
            // gone when DoModal returns.
            tab = {tab.left - outer.left, tab.top - outer.top, tab.right - outer.left, tab.bottom - outer.top};
        });
        dialog.DoModal(0);
        return tab;
    };
    TabbedDialog plain(nullptr, SettingsTestModule(), MAKEINTRESOURCE(kContainer), nullptr, 0, 0);
    AddPages(plain, 1);
    // The unadjusted layout is the base from which the cases below measure their differences.
    const RECT base = tabRect(plain);
    EXPECT_EQ(base.left, 5);
    EXPECT_EQ(base.top, 6);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TabbedDialog dialog(nullptr, SettingsTestModule(), MAKEINTRESOURCE(kContainer), nullptr, 0, 0);
        AddPages(dialog, 1);
        // Set before the dialog opens, since the layout is read during DoModal.
        dialog.AdjustMargin(c.index, c.delta);
        const RECT r = tabRect(dialog);
        EXPECT_EQ(r.left - base.left, c.dx);
        EXPECT_EQ(r.top - base.top, c.dy);
        EXPECT_EQ((r.right - r.left) - (base.right - base.left), c.dw);
        EXPECT_EQ((r.bottom - r.top) - (base.bottom - base.top), c.dh);
    }
}

TEST_F(TabbedDialogTest, PositionIsKeptUnderItsKey)
{
    auto run = [](unsigned flags, POINT moveTo, UiActionKind end) {
        TabbedDialog dialog(nullptr, SettingsTestModule(), MAKEINTRESOURCE(kContainer), nullptr, 0, 0);
        AddPages(dialog, 2);
        dialog.SetPlacement("TestTabs", flags);
        // Taken before any move, so it is the place where the dialog chose to open.
        POINT opened{};
        UiScript::PushInspect([&](HWND hwnd) {
            const RECT r = RectOf(hwnd);
            opened = {r.left, r.top};
            // A negative x means leave the window where it is.
            if (moveTo.x >= 0)
                SetWindowPos(hwnd, nullptr, moveTo.x, moveTo.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        });
        UiAction action;
        action.kind = end;
        UiScript::Push(action);
        dialog.DoModal(0);
        return opened;
    };
    const POINT first = run(kPlacementSavePosition | kPlacementRestorePosition, {300, 200}, UiActionKind::Cancel);
    // A cancelled dialog stores its position too; the text is x and y with a blank between them.
    EXPECT_EQ(StoredPlacement("TestTabs"), "300 200");
    const POINT second = run(kPlacementSavePosition | kPlacementRestorePosition, {-1, -1}, UiActionKind::Accept);
    EXPECT_EQ(second.x, 300);
    EXPECT_EQ(second.y, 200);
    // Makes sure the normal place is not x = 300 anyway, in which case the check above would prove
    // nothing.
    EXPECT_NE(first.x, 300);

    // Without the restore flag the stored place is not used.
    const POINT unrestored = run(kPlacementSavePosition, {-1, -1}, UiActionKind::Cancel);
    EXPECT_EQ(unrestored.x, first.x);
}

TEST_F(TabbedDialogTest, StoredPositionTexts)
{
    struct Case {
        const char* name;
        const char* stored;
        bool moved;
        POINT at;
    } cases[] = {
        {"two numbers", "400 250", true, {400, 250}},
        {"off every monitor", "5000 5000", false, {}},
        {"negative", "-50 -50", false, {}},
        {"one number", "120", true, {120, 0}},
        {"unreadable", "left top", true, {0, 0}},
        {"empty", "", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WritePrivateProfileStringA(kDialogPlacementSection, "TestTabs", c.stored, IniHelper::pStdFileName());
        // Has no placement at all and so shows where the same dialog opens when nothing is
        // restored.
        TabbedDialog unkept(nullptr, SettingsTestModule(), MAKEINTRESOURCE(kContainer), nullptr, 0, 0);
        TabbedDialog kept(nullptr, SettingsTestModule(), MAKEINTRESOURCE(kContainer), nullptr, 0, 0);
        AddPages(unkept, 1);
        AddPages(kept, 1);
        // Restores without saving, so the run does not overwrite the entry under test.
        kept.SetPlacement("TestTabs", kPlacementRestorePosition);
        POINT normal{};
        POINT restored{};
        UiScript::PushInspect([&](HWND hwnd) { normal = {RectOf(hwnd).left, RectOf(hwnd).top}; });
        unkept.DoModal(0);
        UiScript::PushInspect([&](HWND hwnd) { restored = {RectOf(hwnd).left, RectOf(hwnd).top}; });
        kept.DoModal(0);
        const POINT expected = c.moved ? c.at : normal;
        EXPECT_EQ(restored.x, expected.x);
        EXPECT_EQ(restored.y, expected.y);
    }
}

TEST_F(TabbedDialogTest, PlacementFlagsThatStoreNothing)
{
    struct Case {
        const char* name;
        const char* key;
        unsigned flags;
    } cases[] = {
        {"centred without a key", "", kPlacementCentre | kPlacementSavePosition},
        {"size alone on a fixed dialog", "TestTabs", kPlacementSaveSize},
        {"restore alone", "TestTabs", kPlacementRestorePosition},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TabbedDialog dialog(nullptr, SettingsTestModule(), MAKEINTRESOURCE(kContainer), nullptr, 0, 0);
        AddPages(dialog, 1);
        dialog.SetPlacement(c.key, c.flags);
        RECT opened{};
        UiScript::PushInspect([&](HWND hwnd) { opened = RectOf(hwnd); });
        UiScript::PushAccept();
        EXPECT_EQ(dialog.DoModal(0), 1);
        EXPECT_EQ(StoredPlacement("TestTabs"), "");
        if ((c.flags & kPlacementCentre) != 0) {
            // Centred on a screen of 1920 by 1080: a window 400 wide would open at (1920 - 400) /
            // 2 = 760.
            EXPECT_EQ(opened.left, (1920 - (opened.right - opened.left)) / 2);
            EXPECT_EQ(opened.top, (1080 - (opened.bottom - opened.top)) / 2);
        }
    }
}

TEST_F(TabbedDialogTest, LongKeyIsCut)
{
    const std::string longKey(200, 'k');
    TabbedDialog dialog(nullptr, SettingsTestModule(), MAKEINTRESOURCE(kContainer), nullptr, 0, 0);
    AddPages(dialog, 1);
    dialog.SetPlacement(longKey.c_str(), kPlacementSavePosition);
    UiScript::PushAccept();
    EXPECT_EQ(dialog.DoModal(0), 1);
    // Only the first 127 characters are used as the key, so the position is found under the
    // shortened name.
    EXPECT_NE(StoredPlacement(longKey.substr(0, 127).c_str()), "");
}

TEST_F(TabbedDialogTest, PageThatCannotBeMadeIsReportedAndItsTabStays)
{
    TabbedDialog dialog(nullptr, SettingsTestModule(), MAKEINTRESOURCE(kContainer), nullptr, 0, 0);
    AddPages(dialog, 1);
    // Adding succeeds even for a template that does not exist, because the page window is only
    // made when the dialog opens.
    ASSERT_NE(dialog.AddPage("Broken", SettingsTestModule(), MAKEINTRESOURCE(kMissingPage), PageProc, 1, 0), 0);
    int tabs = 0;
    UiScript::PushInspect([&](HWND) {
        tabs = static_cast<int>(SendMessageA(dialog.GetTabControl(), TCM_GETITEMCOUNT, 0, 0));
    });
    UiScript::PushAccept();
    EXPECT_EQ(dialog.DoModal(0), 1);
    // The tab of the failed page stays, so tab positions and page indexes continue to match.
    EXPECT_EQ(tabs, 2);
    EXPECT_EQ(dialog.GetPageWindow(1), nullptr);
    bool boxShown = false;
    for (const UiShown& shown : UiScript::Shown()) {
        // The list also holds the dialog itself, so anything but message boxes is passed over.
        if (shown.kind != UiShownKind::MessageBox)
            continue;
        boxShown = true;
        EXPECT_EQ(shown.text, "Can't create dialog page 1.");
        EXPECT_EQ(shown.title, "TabbedDialog Error");
        EXPECT_EQ(shown.icon, 0u);
    }
    EXPECT_TRUE(boxShown);
    // The page that exists still commits.
    EXPECT_EQ(EventsOf(kTabPageCommit), (std::vector<PageEvent>{{0, kTabPageCommit}}));
}

TEST_F(TabbedDialogTest, PageAccessOutOfRangeAnswersNothing)
{
    TabbedDialog dialog(nullptr, SettingsTestModule(), MAKEINTRESOURCE(kContainer), nullptr, 0, 0);
    AddPages(dialog, 2);
    // Page data can be read before the dialog has been opened; the windows cannot.
    EXPECT_EQ(dialog.GetPageData(1), 1);
    EXPECT_EQ(dialog.GetPageWindow(2), nullptr);
    EXPECT_EQ(dialog.GetPageData(-1), 0);
    // Out of range gives 0, which is also the data of page 0, so the result alone does not tell
    // the two apart.
    EXPECT_EQ(dialog.GetPageData(2), 0);
}

TEST_F(TabbedDialogTest, HelpOpensTheHelpFile)
{
    // The last argument is the dialog's help id, which the inspection below finds on the window.
    TabbedDialog dialog(nullptr, SettingsTestModule(), MAKEINTRESOURCE(kContainer), nullptr, 0, 9310);
    AddPages(dialog, 1);
    DWORD helpId = 0;
    UiScript::PushInspect([&](HWND hwnd) { helpId = GetWindowContextHelpId(hwnd); });
    UiAction help;
    help.kind = UiActionKind::Help;
    UiScript::Push(help);
    // Asking for help leaves the dialog open, so it still has to be ended.
    UiScript::PushCancel();
    EXPECT_EQ(dialog.DoModal(0), 0);
    EXPECT_EQ(helpId, 9310u);
    const auto requests = GetCOREInterface()->GetHelpSys()->Requests();
    // An ASSERT, because the lines below index the first request.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].command, 9u);
    const std::string expected = std::string(GetCOREInterface()->GetDir(APP_HELP_DIR)) + "\\Carrow.chm";
    EXPECT_EQ(requests[0].text, expected);
}

// The owner's procedure sees the messages after the built-in handling, and
// does not see an OK that a page refused.
std::vector<UINT> g_ownerCommands;
INT_PTR OwnerProc(HWND, UINT msg, WPARAM wParam, LPARAM)
{
    // The low word is the id of the command. Returning FALSE leaves the handling to the dialog.
    if (msg == WM_COMMAND)
        g_ownerCommands.push_back(LOWORD(wParam));
    return FALSE;
}

TEST_F(TabbedDialogTest, OwnerProcedureSeesCommandsButNotARefusedOk)
{
    g_ownerCommands.clear();
    g_refusingPage = 0;
    TabbedDialog dialog(nullptr, SettingsTestModule(), MAKEINTRESOURCE(kContainer), OwnerProc, 0, 0);
    AddPages(dialog, 1);
    UiScript::PushAccept();
    UiScript::PushCancel();
    EXPECT_EQ(dialog.DoModal(0), 0);
    // The page refuses the OK, so IDOK is kept from the owner and the cancel is the one command it
    // sees.
    EXPECT_EQ(g_ownerCommands, (std::vector<UINT>{IDCANCEL}));
}

TEST_F(TabbedDialogTest, ModelessDialogIsHiddenNotEndedByCancel)
{
    TabbedDialog dialog(nullptr, SettingsTestModule(), MAKEINTRESOURCE(kContainer), nullptr, 0, 0);
    AddPages(dialog, 2);
    // Create returns with the window open, so the test can send messages itself; SendMessageA
    // returns after they are handled, and the events can be checked at once.
    HWND hwnd = dialog.Create(1);
    ASSERT_NE(hwnd, nullptr);
    EXPECT_EQ(dialog.GetCurrentPage(), 1);
    EXPECT_EQ(TabbedDialog::FromWindow(hwnd), &dialog);
    // This command makes both pages apply, whereas only the current page, 1, is told to
    // deactivate.
    SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(8, 0), 0);
    EXPECT_EQ(EventsOf(kTabPageApply).size(), 2u);
    EXPECT_EQ(EventsOf(kTabPageDeactivate), (std::vector<PageEvent>{{1, kTabPageDeactivate}}));
    DestroyWindow(hwnd);
    // Destroying the window without an OK tells both pages to cancel, including the one that was
    // not shown.
    EXPECT_EQ(EventsOf(kTabPageCancel).size(), 2u);
}

}  // namespace
