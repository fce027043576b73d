/*
 * Exercises combo boxes, list boxes, list views, tab controls, menus and image lists through their
 * window messages and through scripted user actions. Most tests create a control under a host
 * window, whose procedure logs commands, notifications and owner-draw requests in a global that
 * the test then reads. The contrast between the two routes matters: a message from the program may
 * change a control silently, while a user action has to reach the parent. The host can also be
 * told to veto changes, which shows whether a control asks first.
 */
#include "win/UiScript.h"
#include "win/WinControls.h"
#include "win/WinGdi.h"
#include "win/WinMenu.h"
#include "win/WinResources.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What the host window received from its children. Tests clear single lists when they care about
// one step, and SetUp replaces the whole.
struct HostLog
{
    std::vector<std::pair<int, int>> commands;
    std::vector<NMLISTVIEW> changes;
    std::vector<UINT> notes;
    std::vector<int> drawn;
    UINT measuredFor = 0;
    // While set, the host refuses tab and list view changes that are announced to it beforehand.
    bool vetoChanging = false;
};
HostLog g_host;

LRESULT CALLBACK HostProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_COMMAND:
        // The control id or menu id sits in the low word and the notification code in the high
        // word; a menu choice has code 0.
        g_host.commands.emplace_back(LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_NOTIFY: {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        g_host.notes.push_back(hdr->code);
        if (hdr->code == LVN_ITEMCHANGED) {
            // The structure belongs to the sender, so a copy is kept rather than the pointer.
            g_host.changes.push_back(*reinterpret_cast<const NMLISTVIEW*>(lParam));
        }
        if (hdr->code == TCN_SELCHANGING || hdr->code == LVN_ITEMCHANGING) {
            // TRUE forbids the announced change and FALSE lets it go ahead. A window procedure
            // returns this directly, unlike a dialog procedure, which has to use DWLP_MSGRESULT.
            return g_host.vetoChanging ? TRUE : FALSE;
        }
        return 0;
    }
    case WM_MEASUREITEM: {
        auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        g_host.measuredFor = mi->CtlID;
        // The owner decides the row height; 18 is the figure from which the row positions in the
        // owner-draw test follow.
        mi->itemHeight = 18;
        return TRUE;
    }
    case WM_DRAWITEM: {
        const auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        g_host.drawn.push_back(static_cast<int>(d->itemID));
        // The text is built from the item data and not from the item string, so the test can see
        // that the data reached the parent.
        const std::string row = "row " + std::to_string(d->itemData);
        TextOutA(d->hDC, d->rcItem.left + 17, d->rcItem.top, row.c_str(), static_cast<int>(row.size()));
        return TRUE;
    }
    default:
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

class WinControls : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The log is cleared before the window exists, so messages sent during creation count for
        // this test.
        g_host = HostLog{};
        UiScript::Reset();
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = HostProc;
        wc.lpszClassName = "CarrowTestHost";
        RegisterClassExA(&wc);
        m_host = CreateWindowExA(0, "CarrowTestHost", "host", WS_POPUP | WS_VISIBLE, 0, 0, 600, 400, nullptr, nullptr,
                                 nullptr, nullptr);
        ASSERT_NE(m_host, nullptr);
    }
    void TearDown() override
    {
        DestroyWindow(m_host);
        UiScript::Reset();
    }

    // Creates a visible child of the host with the given control id. The id travels in the menu
    // parameter, as usual for child windows; the height matters to the tests that count rows or
    // hit points.
    HWND Make(const char* cls, int id, DWORD style, int height = 100)
    {
        return CreateWindowExA(0, cls, "", style | WS_CHILD | WS_VISIBLE, 10, 10, 200, height, m_host,
                               reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)), nullptr, nullptr);
    }

    // Performs one user action at once, without the queue, and returns whether it could be carried
    // out. An index of -1 stands for none given; keys holds the MK_ flags held down during a
    // click.
    bool Act(UiActionKind kind, int control, int index = -1, WPARAM keys = 0)
    {
        UiAction a;
        a.kind = kind;
        a.control = control;
        a.index = index;
        a.keys = keys;
        return UiScript::Act(m_host, a);
    }

    HWND m_host = nullptr;
};

} // namespace

TEST_F(WinControls, ComboKeepsSortedItemsWithData)
{
    HWND combo = Make(WC_COMBOBOXA, 3154, CBS_DROPDOWNLIST | CBS_SORT);
    for (const char* name : {"Meters", "inches", "Feet"}) {
        // A sorted box returns the place where the item landed, and the data must go to that
        // place. Here each of the three additions lands at 0, since "inches" sorts before "Meters"
        // and "Feet" before both.
        const LRESULT i = SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        SendMessageA(combo, CB_SETITEMDATA, static_cast<WPARAM>(i), name[0]);
    }
    char text[16];
    SendMessageA(combo, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, "Feet");
    // Order is now Feet, inches, Meters. Sorting by character code would put the lower-case name
    // last, so this also proves that case is ignored.
    EXPECT_EQ(SendMessageA(combo, CB_GETITEMDATA, 1, 0), 'i');
    EXPECT_EQ(SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("METERS")), 2);
    // An index past the end is an error and leaves nothing selected, as the next line confirms.
    EXPECT_EQ(SendMessageA(combo, CB_SETCURSEL, 7, 0), CB_ERR);
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), CB_ERR);
    EXPECT_EQ(SendMessageA(combo, CB_SETCURSEL, 2, 0), 2);
    // Deleting returns the number of items left. The selection was on item 2 and follows its item
    // down to 1.
    EXPECT_EQ(SendMessageA(combo, CB_DELETESTRING, 0, 0), 2);
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(SendMessageA(combo, CB_GETITEMDATA, 5, 0), CB_ERR);
    // None of the changes so far came from the user, so the parent must have heard nothing.
    EXPECT_TRUE(g_host.commands.empty());

    EXPECT_TRUE(Act(UiActionKind::Pick, 3154, 0));
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(g_host.commands.back(), std::make_pair(3154, static_cast<int>(CBN_SELCHANGE)));
    // Two items remain, so index 5 cannot be picked.
    EXPECT_FALSE(Act(UiActionKind::Pick, 3154, 5));
}

TEST_F(WinControls, ExtendedListSelectsAsClicksSay)
{
    HWND list = Make(WC_LISTBOXA, 3038, LBS_EXTENDEDSEL | LBS_NOTIFY);
    for (const char* f : {"a.dwg", "b.dxf", "c.dwg"}) {
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f));
    }
    // The steps build on each other and must stay in this order. A plain or control click moves
    // the anchor, so after the third step it is on row 1, and the shift click to row 0 selects 0
    // and 1.
    struct Step
    {
        const char* name;
        int index;
        WPARAM keys;
        std::vector<int> expect;
    } steps[] = {
        {"plain click", 1, 0, {1}},
        {"control adds", 2, MK_CONTROL, {1, 2}},
        {"control toggles off", 1, MK_CONTROL, {2}},
        {"shift extends from the anchor", 0, MK_SHIFT, {0, 1}},
        {"plain click replaces", 2, 0, {2}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        ASSERT_TRUE(Act(UiActionKind::Pick, 3038, s.index, s.keys));
        int sel[8] = {};
        // The return value is the number of indexes written, which bounds the vector built from
        // the array.
        const LRESULT n = SendMessageA(list, LB_GETSELITEMS, 8, reinterpret_cast<LPARAM>(sel));
        EXPECT_EQ(std::vector<int>(sel, sel + n), s.expect);
    }
    EXPECT_EQ(g_host.commands.back(), std::make_pair(3038, static_cast<int>(LBN_SELCHANGE)));
    // LB_SETCURSEL is meant for single-selection lists and fails on an extended one.
    EXPECT_EQ(SendMessageA(list, LB_SETCURSEL, 0, 0), LB_ERR);

    // The up arrow moves the caret and selects it alone.
    UiAction up;
    // The caret is on row 2 after the last click, so one step up gives row 1.
    up.kind = UiActionKind::KeyDown;
    up.value = static_cast<int>(VK_UP);
    ASSERT_TRUE(UiScript::Act(m_host, up));
    int sel[8] = {};
    ASSERT_EQ(SendMessageA(list, LB_GETSELITEMS, 8, reinterpret_cast<LPARAM>(sel)), 1);
    EXPECT_EQ(sel[0], 1);

    // A point below the last row names the last row, marked as outside.
    const LRESULT hit = SendMessageA(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(5, 90));
    EXPECT_EQ(LOWORD(static_cast<DWORD>(hit)), 2);
    EXPECT_EQ(HIWORD(static_cast<DWORD>(hit)), 1);
}

TEST_F(WinControls, OwnerDrawnListAsksItsParent)
{
    HWND list = Make(WC_LISTBOXA, 3082, LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY, 40);
    // The parent is asked for the height while the list is being created, before any row exists.
    EXPECT_EQ(g_host.measuredFor, 3082u);
    EXPECT_EQ(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0), 18);
    for (int i = 0; i < 4; ++i) {
        const LRESULT k = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("layer"));
        // The data 10 to 13 differ from the row numbers, so a mix-up of index and data would show
        // in the drawn text.
        SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(k), 10 + i);
    }
    // With redraw off, pumping messages must not paint; turning it on again makes the rows due for
    // painting.
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    PumpMessages();
    EXPECT_TRUE(g_host.drawn.empty());
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    PumpMessages();
    // Three rows of 18 pixels reach into a list 40 pixels high.
    EXPECT_EQ(g_host.drawn, (std::vector<int>{0, 1, 2}));
    const auto texts = DrawnTextsOf(list);
    ASSERT_EQ(texts.size(), 3u);
    // Row 1 carries data 11. The host draws 17 pixels from the left of the row, and the row starts
    // at y = 18.
    EXPECT_EQ(texts[1].text, "row 11");
    EXPECT_EQ(texts[1].x, 17);
    EXPECT_EQ(texts[1].y, 18);
    ClearDrawnTexts(list);

    // A row is redrawn by taking it out and putting it back in its place.
    SendMessageA(list, LB_SETCURSEL, 1, 0);
    // Three rows are left, and since the deleted row was the selected one, the selection is gone
    // too.
    EXPECT_EQ(SendMessageA(list, LB_DELETESTRING, 1, 0), 3);
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), LB_ERR);
    EXPECT_EQ(SendMessageA(list, LB_INSERTSTRING, 1, reinterpret_cast<LPARAM>("layer")), 1);
    // The new row does not inherit the data of the old one, so the caller sets it again; row 2
    // must still hold its own 12.
    SendMessageA(list, LB_SETITEMDATA, 1, 99);
    EXPECT_EQ(SendMessageA(list, LB_GETITEMDATA, 1, 0), 99);
    EXPECT_EQ(SendMessageA(list, LB_GETITEMDATA, 2, 0), 12);
    // Four rows allow insertion at 0 to 4; position 9 is refused instead of being moved to the
    // end.
    EXPECT_EQ(SendMessageA(list, LB_INSERTSTRING, 9, reinterpret_cast<LPARAM>("past the end")), LB_ERR);
}

TEST_F(WinControls, ListViewReportsStateChanges)
{
    HWND view = Make(WC_LISTVIEWA, 3039, LVS_REPORT);
    LVCOLUMNA col{};
    col.mask = LVCF_TEXT | LVCF_WIDTH;
    col.pszText = const_cast<LPSTR>("File");
    col.cx = 120;
    EXPECT_EQ(SendMessageA(view, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&col)), 0);
    for (int i = 0; i < 3; ++i) {
        LVITEMA item{};
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = i;
        item.pszText = const_cast<LPSTR>("link");
        // The parameter differs from the index so that the notification checked later can be
        // matched to its item.
        item.lParam = 100 + i;
        EXPECT_EQ(SendMessageA(view, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)), i);
    }
    EXPECT_EQ(SendMessageA(view, LVM_GETCOLUMNWIDTH, 0, 0), 120);

    ASSERT_TRUE(Act(UiActionKind::Pick, 3039, 1));
    // The control key adds row 2 to row 1, so the count is two and the mark moves to the row
    // clicked last.
    ASSERT_TRUE(Act(UiActionKind::Pick, 3039, 2, MK_CONTROL));
    EXPECT_EQ(SendMessageA(view, LVM_GETSELECTEDCOUNT, 0, 0), 2);
    EXPECT_EQ(SendMessageA(view, LVM_GETSELECTIONMARK, 0, 0), 2);
    // A search from -1 begins before the first item, so row 1 is the first selected one found.
    EXPECT_EQ(SendMessageA(view, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 1);
    ASSERT_FALSE(g_host.changes.empty());
    const NMLISTVIEW& last = g_host.changes.back();
    EXPECT_EQ(last.iItem, 2);
    // The notification has to carry the item's own parameter, 100 + 2, along with its index.
    EXPECT_EQ(last.lParam, 102);
    EXPECT_TRUE(last.uNewState & LVIS_SELECTED);
    EXPECT_FALSE(last.uOldState & LVIS_SELECTED);

    // The parent may refuse a change.
    g_host.vetoChanging = true;
    LVITEMA clear{};
    // The mask names the bit to change and the zero state clears it. Index -1 in the message
    // applies this to each item.
    clear.stateMask = LVIS_SELECTED;
    SendMessageA(view, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&clear));
    // With the veto on, both rows must stay selected; the same message succeeds once the veto is
    // lifted.
    EXPECT_EQ(SendMessageA(view, LVM_GETSELECTEDCOUNT, 0, 0), 2);
    g_host.vetoChanging = false;
    SendMessageA(view, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&clear));
    EXPECT_EQ(SendMessageA(view, LVM_GETSELECTEDCOUNT, 0, 0), 0);
}

TEST_F(WinControls, TabChangeAsksBeforeAndTellsAfter)
{
    HWND tab = Make(WC_TABCONTROLA, 0, 0);
    for (const char* title : {"Basic", "Advanced", "Spline Rendering"}) {
        TCITEMA item{};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<LPSTR>(title);
        // Inserting at the current count appends, so the tabs keep the order of the loop.
        SendMessageA(tab, TCM_INSERTITEMA, SendMessageA(tab, TCM_GETITEMCOUNT, 0, 0), reinterpret_cast<LPARAM>(&item));
    }
    EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), 0);
    g_host.vetoChanging = true;
    // A refused change must make the action fail and leave the first tab current.
    EXPECT_FALSE(Act(UiActionKind::SelectTab, 0, 2));
    EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), 0);
    g_host.vetoChanging = false;
    // The refused attempt has logged its own TCN_SELCHANGING, which would spoil the exact
    // comparison below.
    g_host.notes.clear();
    EXPECT_TRUE(Act(UiActionKind::SelectTab, 0, 2));
    EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(g_host.notes, (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE}));

    RECT r{0, 0, 200, 100};
    // FALSE turns the window rectangle into the display area below the tabs, and TRUE does the
    // reverse. One after the other must give back the starting values.
    SendMessageA(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
    EXPECT_GT(r.top, 0);
    SendMessageA(tab, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&r));
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, 200);
}

TEST_F(WinControls, PopupMenuTakesEnabledChoicesOnly)
{
    // Item 231 lies in a nested submenu, so finding it from the popup by command id means
    // searching below the top level.
    static const ResMenuItem kUpdate[] = {{231, "&Selected Objects", 0, nullptr, 0}, {230, "&All Objects", 0, nullptr, 0}};
    static const ResMenuItem kPopup[] = {
        {0, "&Update", MF_POPUP, kUpdate, 2},
        {234, "&Merge Xref into Scene", 0, nullptr, 0},
        {0, nullptr, MF_SEPARATOR, nullptr, 0},
        {238, "&Edit Xref Path...", 0, nullptr, 0},
    };
    static const ResMenuItem kBar[] = {{0, "DRELL Popup", MF_POPUP, kPopup, 4}};
    static const ResMenu kMenus[] = {{228, kBar, 1}};
    static char module;
    ModuleResources res;
    res.menus = kMenus;
    res.menuCount = 1;
    ASSERT_TRUE(RegisterModuleResources(reinterpret_cast<HINSTANCE>(&module), res));

    HMENU bar = LoadMenuA(reinterpret_cast<HINSTANCE>(&module), MAKEINTRESOURCEA(228));
    ASSERT_NE(bar, nullptr);
    HMENU popup = GetSubMenu(bar, 0);
    ASSERT_NE(popup, nullptr);
    // The separator and the submenu entry count as items, which makes four.
    EXPECT_EQ(GetMenuItemCount(popup), 4);
    EXPECT_EQ(GetMenuItemID(popup, 1), 234u);
    // The return value is the previous state: enabled at first, grayed when the same call is
    // repeated.
    EXPECT_EQ(EnableMenuItem(popup, 231, MF_BYCOMMAND | MF_GRAYED), MF_ENABLED);
    EXPECT_EQ(EnableMenuItem(popup, 231, MF_BYCOMMAND | MF_GRAYED), static_cast<BOOL>(MF_GRAYED));
    EXPECT_EQ(CheckMenuItem(popup, 238, MF_BYCOMMAND | MF_CHECKED), MF_UNCHECKED);
    EXPECT_TRUE(GetMenuState(popup, 238, MF_BYCOMMAND) & MF_CHECKED);
    // An unknown id yields -1, which no previous state can be confused with.
    EXPECT_EQ(CheckMenuItem(popup, 999, MF_BYCOMMAND), static_cast<DWORD>(-1));

    // The grayed 231 is used up by the first popup and refused, giving 0. The second popup takes
    // 234.
    UiScript::PushChooseMenu(231);
    UiScript::PushChooseMenu(234);
    EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 0, 0, 0, m_host, nullptr), 0);
    // Without TPM_RETURNCMD the result says that a choice was made, and the id goes to the owner
    // window as a command.
    EXPECT_EQ(TrackPopupMenu(popup, 0, 0, 0, 0, m_host, nullptr), TRUE);
    EXPECT_EQ(g_host.commands.back(), std::make_pair(234, 0));
    // The queue is empty by now, so the popup is dismissed without adding a refusal.
    EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 0, 0, 0, m_host, nullptr), 0);
    EXPECT_EQ(UiScript::Refusals().size(), 1u);
    EXPECT_TRUE(DestroyMenu(bar));
    // Destroying the bar takes its submenus along; popup was never a separate menu to destroy.
    EXPECT_FALSE(IsMenu(popup));
    UnregisterModuleResources(reinterpret_cast<HINSTANCE>(&module));
}

// Nine images side by side in one bitmap make nine images of a list.
TEST(WinImageList, TakesItsImagesFromAModuleBitmap)
{
    // The width of 9 * 17 gives 153 pixels, and the list below cuts it into images 17 wide.
    static const ResBitmap kBitmaps[] = {{504, 9 * 17, 16, nullptr}, {505, 9 * 17, 16, nullptr}};
    static char module;
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(&module);
    ModuleResources res;
    res.bitmaps = kBitmaps;
    res.bitmapCount = 2;
    ASSERT_TRUE(RegisterModuleResources(instance, res));
    HBITMAP images = LoadBitmapA(instance, MAKEINTRESOURCEA(504));
    HBITMAP mask = static_cast<HBITMAP>(LoadImageA(instance, MAKEINTRESOURCEA(505), IMAGE_BITMAP_TYPE, 0, 0, 0));
    ASSERT_NE(images, nullptr);
    ASSERT_NE(mask, nullptr);
    BITMAP bm{};
    EXPECT_EQ(GetObjectA(images, sizeof(bm), &bm), static_cast<int>(sizeof(bm)));
    EXPECT_EQ(bm.bmWidth, 153);
    EXPECT_EQ(LoadBitmapA(instance, MAKEINTRESOURCEA(506)), nullptr);

    HIMAGELIST list = ImageList_Create(17, 16, ILC_MASK | ILC_COLOR24, 9, 0);
    // The result is the index of the first image added, not the number added.
    EXPECT_EQ(ImageList_Add(list, images, mask), 0);
    EXPECT_EQ(ImageList_GetImageCount(list), 9);
    HDC dc = GetDC(nullptr);
    // Nine images have indexes 0 to 8, so 8 draws and 9 is refused.
    EXPECT_TRUE(ImageList_Draw(list, 8, dc, 0, 0, ILD_NORMAL));
    EXPECT_FALSE(ImageList_Draw(list, 9, dc, 0, 0, ILD_NORMAL));
    ReleaseDC(nullptr, dc);
    EXPECT_TRUE(ImageList_Destroy(list));
    // A destroyed list must be recognised as such and refuse new images.
    EXPECT_EQ(ImageList_Add(list, images, mask), -1);
    // The list keeps its own copy of the pixels, so both bitmaps still belong to the test.
    DeleteObject(images);
    DeleteObject(mask);
    UnregisterModuleResources(instance);
}
