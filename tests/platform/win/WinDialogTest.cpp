/*
 * Runs dialogs from in-memory templates under scripted input and checks what their procedures see,
 * what the calls return and what UiScript records. Modal tests queue their actions first, because
 * the dialog call does not return until the dialog has ended; modeless ones act on the open window
 * directly. The procedures write into globals that are reset before each run. Further tests cover
 * message boxes nested in a dialog, help requests, failed creation and pages behind tabs.
 */
#include "win/UiScript.h"
#include "win/WinControls.h"
#include "win/WinDialog.h"
#include "win/WinMessageBox.h"
#include "win/WinResources.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

constexpr UINT kBindDialog = 300;
constexpr UINT kBrokenDialog = 301;
constexpr int kProceed = 3191;
constexpr int kFileEdit = 3099;
constexpr int kScenario = 3083;
constexpr int kRemember = 3110;
constexpr int kSelected = 3176;
constexpr int kInList = 3177;

// The order of the two radio buttons matters: WS_GROUP on the first opens the group, and the
// second belongs to it. Checking one therefore clears the other.
const ResControl kControls[] = {
    {"Button", IDOK, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 10, 80, 50, 14, 0},
    {"Button", IDCANCEL, "Cancel", BS_PUSHBUTTON | WS_VISIBLE, 70, 80, 50, 14, 0},
    {"Button", kProceed, "Proceed with Bind", BS_PUSHBUTTON | WS_VISIBLE, 130, 80, 60, 14, 0},
    {"Edit", kFileEdit, "", ES_AUTOHSCROLL | WS_TABSTOP | WS_VISIBLE, 10, 10, 150, 12, 0},
    {"ComboBox", kScenario, "", CBS_DROPDOWNLIST | WS_VISIBLE, 10, 30, 150, 80, 0},
    {"Button", kRemember, "Always Use This File Name", BS_AUTOCHECKBOX | WS_VISIBLE, 10, 50, 100, 10, 0},
    {"Button", kSelected, "Selected in Scene", BS_AUTORADIOBUTTON | WS_GROUP | WS_VISIBLE, 10, 62, 80, 10, 0},
    {"Button", kInList, "Selected in List", BS_AUTORADIOBUTTON | WS_VISIBLE, 100, 62, 80, 10, 0},
};

// The first control is valid and the second names an unknown class, so creation fails after it has
// begun.
const ResControl kBrokenControls[] = {
    {"Button", IDOK, "OK", WS_VISIBLE, 0, 0, 10, 10, 0},
    {"NobodyRegisteredThis", 3038, "LinkedFileList", WS_VISIBLE, 0, 0, 10, 10, 0},
};

// Neither template has WS_VISIBLE, so a modeless dialog made from one stays hidden until
// ShowWindow; the modeless test relies on this.
const ResDialog kDialogs[] = {
    {kBindDialog, "Carrow Bind Confirmation", WS_POPUP | WS_CAPTION | DS_MODALFRAME, 0, 0, 200, 100, kControls,
     sizeof(kControls) / sizeof(kControls[0]), nullptr, 8, 0},
    {kBrokenDialog, "Tavrel Xref Manager", WS_POPUP, 0, 0, 100, 100, kBrokenControls, 2, nullptr, 8, 0},
};

HINSTANCE Module()
{
    // Only the address counts. It identifies the module under which the templates are registered
    // and looked up.
    static char module;
    return reinterpret_cast<HINSTANCE>(&module);
}

// What the dialog procedure saw.
struct Seen
{
    LPARAM initParam = 0;
    int inits = 0;
    std::vector<std::pair<int, int>> commands;
    std::string file;
    // This start value is neither a stored item value nor the -1 of CB_ERR, so a test can tell
    // that OK was never handled.
    LRESULT scenarioData = -2;
    // Not a button state, so an unread check box cannot pass for an unchecked one.
    UINT remember = 99;
    UINT inList = 99;
    // Makes the procedure ignore Cancel, so that the dialog does not close by itself.
    bool ignoreCancel = false;
};
Seen g_seen;

// Passed as the init parameter of the dialog, which lets one procedure serve several tests.
enum InitMode : LPARAM
{
    kPlain = 1,
    kDisableProceed = 2,
    kEndAtInit = 3,
};

// Fills the controls, logs each command and ends the dialog with a result that shows the path
// taken: kProceed for that button, IDOK after reading the controls back, 0 for Cancel and 42 for
// an end during initialisation. Cancel gives 0 and not IDCANCEL, so a dialog ended from outside
// can be told from one that closed itself.
INT_PTR CALLBACK BindProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG: {
        g_seen.initParam = lParam;
        ++g_seen.inits;
        HWND combo = GetDlgItem(dlg, kScenario);
        // The third scenario has index 2 but value 5, so reading the index instead of the item
        // data would be noticed.
        const std::pair<const char*, LPARAM> scenarios[] = {{"Layer", 0}, {"Color", 1}, {"One Object", 5}};
        for (const auto& [name, id] : scenarios) {
            const LRESULT i = SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
            SendMessageA(combo, CB_SETITEMDATA, static_cast<WPARAM>(i), id);
        }
        SendMessageA(combo, CB_SETCURSEL, 0, 0);
        // Setting text from code may itself raise EN_CHANGE, so commands can arrive before this
        // message has been handled.
        SetDlgItemTextA(dlg, kFileEdit, "start");
        CheckRadioButton(dlg, kSelected, kInList, kSelected);
        if (lParam == kDisableProceed) {
            EnableWindow(GetDlgItem(dlg, kProceed), FALSE);
        }
        if (lParam == kEndAtInit) {
            EndDialog(dlg, 42);
        }
        return TRUE;
    }
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        g_seen.commands.emplace_back(id, HIWORD(wParam));
        if (id == kProceed) {
            EndDialog(dlg, kProceed);
        } else if (id == IDOK) {
            char text[260];
            // The controls are read before EndDialog, while the window and its children still
            // exist.
            GetDlgItemTextA(dlg, kFileEdit, text, sizeof(text));
            g_seen.file = text;
            const LRESULT sel = SendDlgItemMessageA(dlg, kScenario, CB_GETCURSEL, 0, 0);
            g_seen.scenarioData = SendDlgItemMessageA(dlg, kScenario, CB_GETITEMDATA, static_cast<WPARAM>(sel), 0);
            g_seen.remember = IsDlgButtonChecked(dlg, kRemember);
            g_seen.inList = IsDlgButtonChecked(dlg, kInList);
            EndDialog(dlg, IDOK);
        } else if (id == IDCANCEL && !g_seen.ignoreCancel) {
            EndDialog(dlg, 0);
        }
        return TRUE;
    }
    default:
        return FALSE;
    }
}

// Whether the procedure received this command at least once; order and number do not matter.
bool Saw(int id, int code)
{
    for (const auto& c : g_seen.commands) {
        if (c.first == id && c.second == code) {
            return true;
        }
    }
    return false;
}

class WinDialog : public ::testing::Test
{
protected:
    // Registration comes after the reset and is asserted, since without the templates each dialog
    // call would fail for the wrong reason.
    void SetUp() override
    {
        g_seen = Seen{};
        UiScript::Reset();
        ModuleResources res;
        res.dialogs = kDialogs;
        res.dialogCount = 2;
        ASSERT_TRUE(RegisterModuleResources(Module(), res));
    }
    void TearDown() override
    {
        UnregisterModuleResources(Module());
        UiScript::Reset();
    }

    // Shows the modal dialog without an owner and returns what the procedure passed to EndDialog.
    // Actions must be queued before this call.
    INT_PTR Run(LPARAM mode)
    {
        return DialogBoxParamA(Module(), MAKEINTRESOURCEA(kBindDialog), nullptr, BindProc, mode);
    }
};

} // namespace

TEST_F(WinDialog, ScriptedClickReachesTheProcedureAndEndsTheDialog)
{
    // The button's id is also the dialog's result, so the returned value shows that the click went
    // through the procedure.
    UiScript::PushClick(kProceed);
    EXPECT_EQ(Run(kPlain), kProceed);
    EXPECT_EQ(g_seen.inits, 1);
    EXPECT_EQ(g_seen.initParam, kPlain);
    EXPECT_TRUE(Saw(kProceed, BN_CLICKED));
    EXPECT_EQ(UiScript::Pending(), 0u);

    const auto shown = UiScript::Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, UiShownKind::Dialog);
    EXPECT_EQ(shown[0].templateId, kBindDialog);
    EXPECT_EQ(shown[0].title, "Carrow Bind Confirmation");
    EXPECT_EQ(shown[0].result, kProceed);
    // The record says that a queued action, not the automatic cancel, drove the dialog.
    EXPECT_TRUE(shown[0].scripted);
}

TEST_F(WinDialog, TypedTextAndPickedItemAreReadBack)
{
    // Each action works on the state left by the one before it, and the accept comes last because
    // the procedure reads the controls at that moment.
    UiScript::PushType(kFileEdit, "C:\\p\\xrefs\\a.dwg");
    UiScript::PushPick(kScenario, 2);
    UiScript::PushCheck(kRemember, true);
    UiScript::PushClick(kInList);
    UiScript::PushAccept();
    EXPECT_EQ(Run(kPlain), IDOK);
    EXPECT_EQ(g_seen.file, "C:\\p\\xrefs\\a.dwg");
    // Index 2 was picked, and 5 is the data stored with "One Object".
    EXPECT_EQ(g_seen.scenarioData, 5);
    EXPECT_EQ(g_seen.remember, BST_CHECKED);
    EXPECT_EQ(g_seen.inList, BST_CHECKED);
    // Scripted input must notify the parent as a user's would; a control changed silently would
    // still pass the value checks above.
    EXPECT_TRUE(Saw(kFileEdit, EN_CHANGE));
    EXPECT_TRUE(Saw(kScenario, CBN_SELCHANGE));
    EXPECT_TRUE(Saw(kRemember, BN_CLICKED));
    EXPECT_TRUE(UiScript::Refusals().empty());
}

TEST_F(WinDialog, PickByTextChoosesThatItem)
{
    // The text matches "Color" although the case differs. Index and data are both 1 for this item.
    UiScript::PushPickText(kScenario, "color");
    // The template id ties the action to this dialog; with another id it would stay in the queue.
    UiScript::PushAccept(kBindDialog);
    EXPECT_EQ(Run(kPlain), IDOK);
    EXPECT_EQ(g_seen.scenarioData, 1);
}

// With nothing queued the dialog is cancelled; one that will not cancel is
// ended for it, so nothing waits.
TEST_F(WinDialog, NothingQueuedCancels)
{
    EXPECT_EQ(Run(kPlain), 0);
    // The automatic cancel is an ordinary Cancel command, so the procedure takes its normal way
    // out and returns 0.
    EXPECT_TRUE(Saw(IDCANCEL, BN_CLICKED));
    ASSERT_EQ(UiScript::Shown().size(), 1u);
    EXPECT_FALSE(UiScript::Shown()[0].scripted);
    EXPECT_FALSE(UiScript::Shown()[0].forcedEnd);

    UiScript::Reset();
    g_seen = Seen{};
    // The procedure now ignores that command, so the dialog is ended from outside with IDCANCEL,
    // and forcedEnd records it.
    g_seen.ignoreCancel = true;
    EXPECT_EQ(Run(kPlain), IDCANCEL);
    ASSERT_EQ(UiScript::Shown().size(), 1u);
    EXPECT_TRUE(UiScript::Shown()[0].forcedEnd);
}

TEST_F(WinDialog, DisabledControlCannotBeClicked)
{
    bool proceedEnabled = true;
    std::string title;
    // The function runs while the dialog is open, in its turn in the queue. It may capture locals
    // by reference because Run returns before they go out of scope.
    UiScript::PushInspect([&](HWND dlg) {
        proceedEnabled = IsWindowEnabled(GetDlgItem(dlg, kProceed)) != FALSE;
        char text[64];
        GetWindowTextA(dlg, text, sizeof(text));
        title = text;
    });
    UiScript::PushClick(kProceed);
    // The refused click is used up rather than tried again. The queue is then empty, so the dialog
    // is cancelled and returns 0.
    EXPECT_EQ(Run(kDisableProceed), 0);
    EXPECT_FALSE(proceedEnabled);
    EXPECT_EQ(title, "Carrow Bind Confirmation");
    EXPECT_FALSE(Saw(kProceed, BN_CLICKED));
    EXPECT_EQ(UiScript::Refusals().size(), 1u);
}

// A dialog whose record was dropped by a reset while it ran leaves the
// newer records alone when it ends.
TEST_F(WinDialog, ResetWhileShownKeepsNewerRecords)
{
    UiScript::PushInspect([](HWND dlg) {
        // Drops the record of the dialog that is still running; the message box then makes the
        // first new one.
        UiScript::Reset();
        MessageBoxA(dlg, "Placeholder", "Placeholder Message", MB_OK);
    });
    // The box finds no queued answer and returns IDOK by itself; the outer dialog is then
    // cancelled.
    EXPECT_EQ(Run(kPlain), 0);
    const auto shown = UiScript::Shown();
    // If the ending dialog wrote its result by its old position, it would overwrite the box's
    // record, which has taken that place.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, UiShownKind::MessageBox);
    EXPECT_EQ(shown[0].result, IDOK);
}

TEST_F(WinDialog, ActionsForAnotherTemplateStayQueued)
{
    // The click is meant for template 999, so this dialog leaves it in place and finds nothing
    // else to do.
    UiScript::PushClick(kProceed, 999);
    EXPECT_EQ(Run(kPlain), 0);
    EXPECT_EQ(UiScript::Pending(), 1u);
}

TEST_F(WinDialog, EndDialogDuringInitialisationReturnsAtOnce)
{
    // The click remains queued because the dialog has ended before it takes any input.
    UiScript::PushClick(kProceed);
    EXPECT_EQ(Run(kEndAtInit), 42);
    EXPECT_EQ(UiScript::Pending(), 1u);
}

TEST_F(WinDialog, FailuresAnswerMinusOne)
{
    struct Case
    {
        const char* name;
        UINT id;
        DLGPROC proc;
    } cases[] = {
        {"missing template", 404, BindProc},
        {"control class nobody registered", kBrokenDialog, BindProc},
        {"no procedure", kBindDialog, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DialogBoxParamA(Module(), MAKEINTRESOURCEA(c.id), nullptr, c.proc, 0), -1);
    }
    // No row may get as far as WM_INITDIALOG, not even the one whose first control could be
    // created.
    EXPECT_EQ(g_seen.inits, 0);
}

// A message box raised from inside a dialog takes its answer from the same
// queue, in order.
TEST_F(WinDialog, NestedMessageBoxTakesTheNextAnswer)
{
    // A member function of a local class cannot use the automatic variables of the test, hence the
    // static. It is set again below because it would keep its value if the test were repeated in
    // one process.
    static int boxAnswer = 0;
    boxAnswer = 0;
    struct Local
    {
        static INT_PTR CALLBACK Proc(HWND dlg, UINT msg, WPARAM wParam, LPARAM)
        {
            if (msg == WM_COMMAND && LOWORD(wParam) == IDOK) {
                boxAnswer = MessageBoxA(dlg, "Sure?", "Carrow Question", MB_YESNO | MB_ICONQUESTION);
                // On any other answer the dialog stays open, which is what lets the script accept
                // it a second time.
                if (boxAnswer == IDYES) {
                    EndDialog(dlg, IDOK);
                }
                return TRUE;
            }
            if (msg == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
                EndDialog(dlg, IDCANCEL);
                return TRUE;
            }
            return msg == WM_INITDIALOG ? TRUE : FALSE;
        }
    };
    // The first accept opens a box that takes IDNO, so the dialog stays. The second opens another
    // that takes IDYES, and the dialog ends with IDOK.
    UiScript::PushAccept();
    UiScript::PushAnswer(IDNO);
    UiScript::PushAccept();
    UiScript::PushAnswer(IDYES);
    EXPECT_EQ(DialogBoxParamA(Module(), MAKEINTRESOURCEA(kBindDialog), nullptr, Local::Proc, 0), IDOK);
    EXPECT_EQ(boxAnswer, IDYES);
    const auto shown = UiScript::Shown();
    // One dialog and two boxes. The dialog was shown first and has index 0, so the box answered
    // with IDNO is at index 1.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[1].kind, UiShownKind::MessageBox);
    EXPECT_EQ(shown[1].result, IDNO);
    EXPECT_NE(shown[1].owner, nullptr);
}

// F1 on a control reaches the dialog procedure with the nearest help
// context up the parents.
TEST_F(WinDialog, HelpRequestCarriesTheContextId)
{
    static HELPINFO seen;
    seen = HELPINFO{};
    struct Local
    {
        static INT_PTR CALLBACK Proc(HWND, UINT msg, WPARAM, LPARAM lParam)
        {
            if (msg == WM_HELP) {
                // The structure is valid only during the message, so it is copied.
                seen = *reinterpret_cast<const HELPINFO*>(lParam);
                return TRUE;
            }
            return msg == WM_INITDIALOG ? TRUE : FALSE;
        }
    };
    HWND dlg = CreateDialogParamA(Module(), MAKEINTRESOURCEA(kBindDialog), nullptr, Local::Proc, 0);
    ASSERT_NE(dlg, nullptr);
    ShowWindow(dlg, SW_SHOW);
    // The id is set on the dialog and not on the check box, so 9311 can only have been found by
    // going up to the parent.
    SetWindowContextHelpId(dlg, 9311);
    UiAction help;
    help.kind = UiActionKind::Help;
    help.control = kRemember;
    EXPECT_TRUE(UiScript::Act(dlg, help));
    EXPECT_EQ(seen.iCtrlId, kRemember);
    EXPECT_EQ(seen.dwContextId, 9311u);
    EXPECT_EQ(seen.hItemHandle, GetDlgItem(dlg, kRemember));
    DestroyWindow(dlg);
}

TEST_F(WinDialog, ModelessDialogIsDrivenDirectly)
{
    HWND dlg = CreateDialogParamA(Module(), MAKEINTRESOURCEA(kBindDialog), nullptr, BindProc, kPlain);
    ASSERT_NE(dlg, nullptr);
    UiAction type;
    type.kind = UiActionKind::Type;
    type.control = kFileEdit;
    type.text = "hidden";
    // The dialog has not been shown yet, and a user cannot type into a hidden window; the same
    // action works after ShowWindow.
    EXPECT_FALSE(UiScript::Act(dlg, type));
    ShowWindow(dlg, SW_SHOW);
    type.kind = UiActionKind::Type;
    type.control = kFileEdit;
    type.text = "site.dxf";
    EXPECT_TRUE(UiScript::Act(dlg, type));
    char text[32];
    // The length returned excludes the terminating null: eight characters for "site.dxf".
    EXPECT_EQ(GetDlgItemTextA(dlg, kFileEdit, text, sizeof(text)), 8u);
    EXPECT_STREQ(text, "site.dxf");

    // The last argument asks for signed text, so the field holds "-17". Reading it back as
    // unsigned fails at the minus sign, which gives 0 and clears ok.
    SetDlgItemInt(dlg, kFileEdit, static_cast<UINT>(-17), TRUE);
    BOOL ok = FALSE;
    EXPECT_EQ(static_cast<int>(GetDlgItemInt(dlg, kFileEdit, &ok, TRUE)), -17);
    EXPECT_TRUE(ok);
    EXPECT_EQ(GetDlgItemInt(dlg, kFileEdit, &ok, FALSE), 0u);
    EXPECT_FALSE(ok);

    EXPECT_TRUE(DestroyWindow(dlg));
    EXPECT_FALSE(IsWindow(dlg));
    // The modeless dialog leaves no record in Shown, unlike the modal ones.
    EXPECT_TRUE(UiScript::Shown().empty());
}

namespace {

constexpr UINT kContainer = 209;
constexpr UINT kBasicPage = 224;
constexpr UINT kAdvancedPage = 223;
constexpr int kWeld = 1012;
constexpr int kOriginHelper = 3185;

const ResControl kContainerControls[] = {
    {"Button", IDOK, "OK", BS_DEFPUSHBUTTON, 100, 200, 50, 14, 0},
    {"Button", IDCANCEL, "Cancel", BS_PUSHBUTTON, 160, 200, 50, 14, 0},
};
const ResControl kBasicControls[] = {
    {"Button", kWeld, "&Weld nearby vertices", BS_AUTOCHECKBOX, 10, 10, 100, 10, 0},
};
const ResControl kAdvancedControls[] = {
    {"Button", kOriginHelper, "Create helper at drawing origin", BS_AUTOCHECKBOX, 10, 10, 100, 10, 0},
};
// The pages are child templates created inside the container's window, while the container is the
// one shown modally.
const ResDialog kTabbedDialogs[] = {
    {kContainer, "Carrow Settings: DWG Files", WS_POPUP | WS_CAPTION, 0, 0, 260, 220, kContainerControls, 2, nullptr, 8,
     0},
    {kBasicPage, "", WS_CHILD | DS_CONTROL, 0, 0, 240, 180, kBasicControls, 1, nullptr, 8, 0},
    {kAdvancedPage, "", WS_CHILD | DS_CONTROL, 0, 0, 240, 180, kAdvancedControls, 1, nullptr, 8, 0},
};

// Lets the container procedure share its tab control and pages with the test, and keeps the two
// check states after the windows are gone.
struct Tabbed
{
    HWND tab = nullptr;
    HWND pages[2] = {};
    bool weld = false;
    bool helper = false;
};
Tabbed g_tabbed;

// The pages need no logic of their own; the container reads their controls directly.
INT_PTR CALLBACK PageProc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG ? TRUE : FALSE; }

INT_PTR CALLBACK ContainerProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG: {
        g_tabbed.tab = CreateWindowExA(0, WC_TABCONTROLA, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 5, 6, 380, 300,
                                       dlg, nullptr, Module(), nullptr);
        const UINT templates[] = {kBasicPage, kAdvancedPage};
        const char* titles[] = {"Basic", "Advanced"};
        // Each tab goes in at position 0, so running backwards leaves Basic first and Advanced
        // second. That keeps the tab index equal to the index into pages.
        for (int i = 1; i >= 0; --i) {
            TCITEMA item{};
            item.mask = TCIF_TEXT;
            item.pszText = const_cast<LPSTR>(titles[i]);
            SendMessageA(g_tabbed.tab, TCM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
            g_tabbed.pages[i] = CreateDialogParamA(Module(), MAKEINTRESOURCEA(templates[i]), dlg, PageProc, 0);
        }
        // Advanced was inserted first and may hold the selection, so the first tab is chosen
        // explicitly. Its page is then shown by hand, without relying on a notification.
        SendMessageA(g_tabbed.tab, TCM_SETCURSEL, 0, 0);
        ShowWindow(g_tabbed.pages[0], SW_SHOW);
        return TRUE;
    }
    case WM_NOTIFY: {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        // The same query gives the old tab during TCN_SELCHANGING and the new one during
        // TCN_SELCHANGE, so one page is hidden and the other shown.
        const int cur = static_cast<int>(SendMessageA(g_tabbed.tab, TCM_GETCURSEL, 0, 0));
        if (hdr->code == TCN_SELCHANGING) {
            ShowWindow(g_tabbed.pages[cur], SW_HIDE);
        } else if (hdr->code == TCN_SELCHANGE) {
            ShowWindow(g_tabbed.pages[cur], SW_SHOW);
        }
        // FALSE here permits the change. The TRUE returned below only says that the message was
        // handled.
        SetWindowLongPtrA(dlg, DWLP_MSGRESULT, FALSE);
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            // The buttons are children of the pages, so the page is asked and not the container.
            // This also works for a page that is hidden at the time.
            g_tabbed.weld = IsDlgButtonChecked(g_tabbed.pages[0], kWeld) == BST_CHECKED;
            g_tabbed.helper = IsDlgButtonChecked(g_tabbed.pages[1], kOriginHelper) == BST_CHECKED;
            EndDialog(dlg, 1);
        } else if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dlg, 0);
        }
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

// A control on a page that is not shown cannot be reached until the user
// chooses its tab.
TEST(WinTabbedDialog, PagesAreReachedThroughTheirTabs)
{
    UiScript::Reset();
    g_tabbed = Tabbed{};
    ModuleResources res;
    res.dialogs = kTabbedDialogs;
    res.dialogCount = 3;
    ASSERT_TRUE(RegisterModuleResources(Module(), res));
    // The first page is showing, so this check succeeds. The next one aims at the hidden page and
    // is the single refusal counted below; after the tab change the same action goes through.
    UiScript::PushCheck(kWeld, true);
    UiScript::PushCheck(kOriginHelper, true);
    UiScript::PushSelectTab(1);
    UiScript::PushCheck(kOriginHelper, true);
    UiScript::PushAccept();
    EXPECT_EQ(DialogBoxParamA(Module(), MAKEINTRESOURCEA(kContainer), nullptr, ContainerProc, 0), 1);
    EXPECT_TRUE(g_tabbed.weld);
    EXPECT_TRUE(g_tabbed.helper);
    EXPECT_EQ(UiScript::Refusals().size(), 1u);
    // The pages are children of the container and are destroyed with it, which is why the states
    // were saved before EndDialog.
    EXPECT_FALSE(IsWindow(g_tabbed.pages[0]));
    UnregisterModuleResources(Module());
    UiScript::Reset();
}
