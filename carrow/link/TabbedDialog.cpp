/*
 * Runs a container dialog holding a tab control and one child dialog for each added page, either
 * modal or modeless. Pages are only recorded until the container receives WM_INITDIALOG;
 * Initialise then creates the tabs and page windows, places them and shows the start page. From
 * then on ContainerProc passes each message through the built-in handling and usually on to the
 * owner's procedure. Pages take part through private messages for activate, deactivate, validate,
 * commit, apply and cancel. Pages, margins and placement must therefore be set before the dialog
 * is opened.
 */
#include "link/TabbedDialog.h"

#include "host/HelpSys.h"
#include "host/Interface.h"
#include "link/GetString.h"
#include "link/IniHelper.h"
#include "win/WinControls.h"
#include "win/WinGdi.h"
#include "win/WinIni.h"
#include "win/WinMessageBox.h"
#include "win/WinWindow.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace {

constexpr int kStringCantCreatePage = 20054;
constexpr int kStringTabbedDialogError = 20055;
constexpr int kStringHelpFile = 22029;
// The host help command that opens a help file at its start.
constexpr DWORD kHelpCommandFile = 9;
constexpr int kCommandApply = 8;
constexpr int kTabControlId = 0x3020;

const std::string& HelpFileName()
{
    // Loaded once: the rotating string buffers would not keep it.
    static const std::string name = GetString(kStringHelpFile);
    return name;
}

}  // namespace

TabbedDialog::TabbedDialog(HWND parent, HINSTANCE module, LPCSTR containerTemplate, DLGPROC containerProc,
                           int multiLineTabs, int helpId)
    : m_parent(parent),
      m_module(module),
      m_containerTemplate(containerTemplate),
      m_containerProc(containerProc),
      m_multiLineTabs(multiLineTabs),
      m_helpId(helpId)
{
}

TabbedDialog::~TabbedDialog() = default;

// Answers 1 when the page was recorded and 0 when memory ran out. No window is made yet, so a bad
// template shows up only when the dialog opens.
int TabbedDialog::AddPage(const char* title, HINSTANCE module, LPCSTR pageTemplate, DLGPROC pageProc,
                          LPARAM userData, int helpId)
{
    try {
        Page page;
        page.mask = TCIF_TEXT;
        page.title = CStr(title != nullptr ? title : "");
        page.pageTemplate = pageTemplate;
        page.module = module;
        page.proc = pageProc;
        page.userData = userData;
        page.helpId = helpId;
        m_pages.push_back(std::move(page));
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return 1;
}

// Index 0 is the top margin, 1 the bottom, 2 the left and 3 the right, as PlacePages uses them.
// Calls add up: 4 followed by -1 leaves 3 more than before.
void TabbedDialog::AdjustMargin(int index, int delta)
{
    if (index < 0 || index > 3)
        return;
    m_margins[index] += delta;
}

void TabbedDialog::SetPlacement(const char* key, unsigned flags)
{
    // The flags apply even with a null key, so centring works without a stored position; saving
    // and restoring also need the key.
    m_placementFlags = flags;
    if (key == nullptr)
        return;
    std::memset(m_placementKey, 0, sizeof m_placementKey);
    // Copying one byte less than the buffer, which was cleared first, keeps a terminating zero
    // even when a long key is cut.
    std::strncpy(m_placementKey, key, sizeof m_placementKey - 1);
}

// Null for an index out of range and also for a page whose window could not be created, so callers
// must test it.
HWND TabbedDialog::GetPageWindow(int i) const
{
    if (i < 0 || i >= GetPageCount())
        return nullptr;
    return m_pages[static_cast<std::size_t>(i)].window;
}

LPARAM TabbedDialog::GetPageData(int i) const
{
    if (i < 0 || i >= GetPageCount())
        return 0;
    return m_pages[static_cast<std::size_t>(i)].userData;
}

// With 3 pages, 2 stays 2, while 3 or -1 becomes 0.
int TabbedDialog::StartIndex(int startPage) const
{
    return startPage >= 0 && startPage < GetPageCount() ? startPage : 0;
}

// The built-in OK ends the dialog with 1 and cancel with 0; 0 is also the answer when there are no
// pages.
INT_PTR TabbedDialog::DoModal(int startPage)
{
    if (m_pages.empty())
        return 0;
    m_startPage = StartIndex(startPage);
    // Set before the dialog starts, because its messages are handled inside the call below and
    // Cancel reads this.
    m_modal = true;
    return DialogBoxParamA(m_module, m_containerTemplate, m_parent, ContainerProc, reinterpret_cast<LPARAM>(this));
}

// The window keeps a plain pointer to this object, so the object must live as long as the window.
// Cancel does not end a modeless dialog.
HWND TabbedDialog::Create(int startPage)
{
    if (m_pages.empty())
        return nullptr;
    m_startPage = StartIndex(startPage);
    m_modal = false;
    return CreateDialogParamA(m_module, m_containerTemplate, m_parent, ContainerProc,
                              reinterpret_cast<LPARAM>(this));
}

TabbedDialog* TabbedDialog::FromWindow(HWND dialog)
{
    return reinterpret_cast<TabbedDialog*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
}

INT_PTR TabbedDialog::ContainerProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam)
{
    try {
        TabbedDialog* self = nullptr;
        if (msg == WM_INITDIALOG) {
            self = reinterpret_cast<TabbedDialog*>(lParam);
            if (self == nullptr)
                return FALSE;
            // Stored before Initialise runs, because the windows created there already send
            // messages back to this procedure, which finds the object through this value.
            SetWindowLongPtrA(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
            self->Initialise(dialog);
        } else {
            self = FromWindow(dialog);
            // Some messages arrive before WM_INITDIALOG, when no object is stored yet; they get
            // the default handling.
            if (self == nullptr)
                return FALSE;
        }
        const bool handled = msg == WM_INITDIALOG || self->Handle(msg, wParam, lParam);
        // OK refused by a page stops here: the owner would otherwise end the
        // dialog the page wants to keep open.
        if (msg == WM_COMMAND && LOWORD(wParam) == IDOK && !handled)
            return TRUE;
        INT_PTR result = FALSE;
        // The owner's procedure also sees messages that were handled above, but its result counts
        // only for those that were not.
        if (self->m_containerProc != nullptr)
            result = self->m_containerProc(dialog, msg, wParam, lParam);
        return handled ? TRUE : result;
    } catch (...) {
        // An exception must not travel through the system code that called this procedure.
        return FALSE;
    }
}

// True when the built-in handling took the message. Command 1 answers false
// only when a page refused the close.
bool TabbedDialog::Handle(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            // The page on show is deactivated before any page is asked, so it can finish pending
            // input first. Commit goes out only after every page has accepted, so a refusal leaves
            // all pages uncommitted.
            SendToCurrent(kTabPageDeactivate);
            if (!ValidateAll())
                return false;
            SendToAll(kTabPageCommit);
            SavePlacement();
            EndDialog(m_dialog, 1);
            return true;
        case IDCANCEL:
            Cancel(true);
            return true;
        case kCommandApply:
            SendToCurrent(kTabPageDeactivate);
            SendToAll(kTabPageApply);
            SavePlacement();
            return true;
        default:
            return false;
        }
    case WM_CLOSE:
        Cancel(true);
        return true;
    case WM_DESTROY:
        // The window is already being destroyed, so the pages are told and the position is saved
        // without ending the dialog again. The page windows still exist, since a parent gets
        // WM_DESTROY before its children.
        Cancel(false);
        return true;
    case WM_NOTIFY: {
        const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header == nullptr || m_tab == nullptr || header->hwndFrom != m_tab)
            return false;
        // During TCN_SELCHANGING this is still the page being left; by TCN_SELCHANGE it is the new
        // one.
        const int selected = static_cast<int>(SendMessageA(m_tab, TCM_GETCURSEL, 0, 0));
        if (selected < 0 || selected >= GetPageCount())
            return false;
        if (header->code == TCN_SELCHANGING) {
            HWND page = m_pages[static_cast<std::size_t>(selected)].window;
            if (page != nullptr) {
                SendMessageA(page, kTabPageDeactivate, 0, 0);
                ShowWindow(page, SW_HIDE);
            }
            // The real answer to a notification goes into DWLP_MSGRESULT, as returning true only
            // says it was handled. FALSE allows the tab change.
            SetWindowLongPtrA(m_dialog, DWLP_MSGRESULT, FALSE);
            return true;
        }
        if (header->code == TCN_SELCHANGE) {
            ShowPage(selected);
            return true;
        }
        return false;
    }
    case WM_HELP:
        OpenHelp();
        return true;
    case WM_SYSCOMMAND:
        // The system uses the low four bits of wParam itself, so they are masked off before
        // comparing.
        if ((wParam & 0xFFF0) != SC_CONTEXTHELP)
            return false;
        OpenHelp();
        return true;
    default:
        return false;
    }
}

void TabbedDialog::Initialise(HWND dialog)
{
    m_dialog = dialog;
    if (m_helpId != 0)
        SetWindowContextHelpId(dialog, static_cast<DWORD>(m_helpId));

    DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
    if (m_multiLineTabs != 0)
        style |= TCS_MULTILINE;
    // Created with no size; PlacePages gives it its place once the page windows exist.
    m_tab = CreateWindowExA(0, "SysTabControl32", "", style, 0, 0, 0, 0, dialog,
                            reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(kTabControlId)), m_module, nullptr);
    if (m_tab != nullptr)
        SendMessageA(m_tab, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), 0);

    // Tabs go in at position 0 from the last page back, so they end in page
    // order.
    for (int i = GetPageCount() - 1; i >= 0; --i) {
        Page& page = m_pages[static_cast<std::size_t>(i)];
        if (m_tab != nullptr) {
            TCITEMA item{};
            item.mask = page.mask;
            item.pszText = const_cast<char*>(page.title.data());
            item.iImage = page.image;
            SendMessageA(m_tab, TCM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
        }
        // The page receives its user data as the lParam of its own WM_INITDIALOG. Its tab is
        // already in, so a page that fails here keeps its tab and the tab numbers still match the
        // page indices.
        page.window = CreateDialogParamA(page.module, page.pageTemplate, dialog, page.proc, page.userData);
        if (page.window == nullptr) {
            char text[256];
            std::snprintf(text, sizeof text, GetString(kStringCantCreatePage), i);
            MessageBoxA(dialog, text, GetString(kStringTabbedDialogError), MB_OK);
            continue;
        }
        // A page lives inside the container whatever its template says.
        const LONG_PTR pageStyle = GetWindowLongPtrA(page.window, GWL_STYLE);
        if ((pageStyle & WS_CHILD) == 0) {
            // The style changes before SetParent, which does not adjust WS_CHILD or WS_POPUP
            // itself.
            SetWindowLongPtrA(page.window, GWL_STYLE, (pageStyle & ~static_cast<LONG_PTR>(WS_POPUP)) | WS_CHILD);
            SetParent(page.window, dialog);
        }
        ShowWindow(page.window, SW_HIDE);
        if (page.helpId != 0)
            SetWindowContextHelpId(page.window, static_cast<DWORD>(page.helpId));
    }

    // Comes after the loop because centring needs the size of each page window.
    PlacePages();

    m_currentPage = m_startPage;
    if (m_tab != nullptr)
        SendMessageA(m_tab, TCM_SETCURSEL, static_cast<WPARAM>(m_startPage), 0);
    // TCM_SETCURSEL sends no TCN_SELCHANGE, so the first page has to be shown explicitly.
    ShowPage(m_startPage);

    if ((m_placementFlags & kPlacementCentre) != 0)
        CentreOnOwner();
    // Runs after the centring so that a stored position wins; without a usable one the centred
    // position stays.
    RestorePlacement();
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
}

void TabbedDialog::PlacePages()
{
    if (m_tab == nullptr)
        return;
    RECT client{};
    GetClientRect(m_dialog, &client);
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    const int x = m_margins[2] + 5;
    const int y = m_margins[0] + 6;
    const int tabWidth = width - 10 - m_margins[2] - m_margins[3];
    const int tabHeight = height - 43 - m_margins[0] - m_margins[1];
    // With no extra margins, a client area of 400 by 300 gives a tab control at (5,6) that is 390
    // wide and 257 high.
    MoveWindow(m_tab, x, y, tabWidth, tabHeight, TRUE);

    // The display area is asked from a rectangle whose right and bottom are
    // the width and height, not the far edges; the pages have always been
    // centred on that.
    RECT area{x, y, tabWidth, tabHeight};
    SendMessageA(m_tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    if (area.left >= 5)
        area.left -= 5;

    for (const Page& page : m_pages) {
        if (page.window == nullptr)
            continue;
        RECT own{};
        GetWindowRect(page.window, &own);
        const int pageWidth = own.right - own.left;
        // With the area from 10 to 380, a page 300 wide gets (380 - 300 - 10) / 2 = 35 and starts
        // at 45. A page 400 wide gives -15, which becomes 15, so a wide page still starts to the
        // right of the area's left edge. Results of 0 and 1 become 2 and 3.
        int d = std::abs((area.right - pageWidth - area.left) / 2);
        if (d < 2)
            d += 2;
        SetWindowPos(page.window, nullptr, area.left + d, area.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
}

void TabbedDialog::ShowPage(int index)
{
    if (index < 0 || index >= GetPageCount())
        return;
    // Recorded even when the page has no window, so that SendToCurrent then sends nothing instead
    // of reaching the previous page.
    m_currentPage = index;
    Page& page = m_pages[static_cast<std::size_t>(index)];
    if (page.window == nullptr)
        return;
    // Activation comes before showing, so the page can update its controls while still hidden.
    SendMessageA(page.window, kTabPageActivate, 0, 0);
    ShowWindow(page.window, SW_SHOW);
    page.visited = true;
}

void TabbedDialog::SendToAll(UINT msg)
{
    for (const Page& page : m_pages)
        if (page.window != nullptr)
            SendMessageA(page.window, msg, 0, 0);
}

void TabbedDialog::SendToCurrent(UINT msg)
{
    HWND page = GetPageWindow(m_currentPage);
    if (page != nullptr)
        SendMessageA(page, msg, 0, 0);
}

bool TabbedDialog::ValidateAll()
{
    for (const Page& page : m_pages) {
        if (page.window == nullptr)
            continue;
        // A page refuses by writing 0 through the pointer in lParam; one that ignores the message
        // accepts. Pages are asked in order, including those never shown, and the first refusal
        // ends the round.
        int accepted = 1;
        SendMessageA(page.window, kTabPageValidate, 0, reinterpret_cast<LPARAM>(&accepted));
        if (accepted == 0)
            return false;
    }
    return true;
}

void TabbedDialog::Cancel(bool endDialog)
{
    SendToAll(kTabPageCancel);
    SavePlacement();
    if (endDialog && m_modal)
        EndDialog(m_dialog, 0);
}

void TabbedDialog::SavePlacement()
{
    if (m_placementKey[0] == '\0' || m_dialog == nullptr)
        return;
    if ((m_placementFlags & kPlacementSavePosition) == 0)
        return;
    RECT own{};
    if (!GetWindowRect(m_dialog, &own))
        return;
    char text[64];
    // Screen coordinates of the top left corner, written like "120 80". The size is not stored.
    std::snprintf(text, sizeof text, "%ld %ld", static_cast<long>(own.left), static_cast<long>(own.top));
    WritePrivateProfileStringA(kDialogPlacementSection, m_placementKey, text, IniHelper::pStdFileName());
}

void TabbedDialog::RestorePlacement()
{
    if (m_placementKey[0] == '\0' || m_dialog == nullptr)
        return;
    if ((m_placementFlags & kPlacementRestorePosition) == 0)
        return;
    char text[128] = "";
    GetPrivateProfileStringA(kDialogPlacementSection, m_placementKey, "", text, sizeof text,
                             IniHelper::pStdFileName());
    if (text[0] == '\0')
        return;
    // As the position has always been read: x, then y only when x was read;
    // a number that is not there counts as 0.
    long x = 0;
    long y = 0;
    char* end = nullptr;
    const long first = std::strtol(text, &end, 10);
    // "120 80" gives (120,80), "120" gives (120,0), and text without a leading number gives (0,0).
    if (end != text) {
        x = first;
        y = std::strtol(end, nullptr, 10);
    }
    POINT point{static_cast<LONG>(x), static_cast<LONG>(y)};
    // A position that lies on no present monitor, for example after a screen was removed, is
    // ignored so the dialog stays reachable.
    if (MonitorFromPoint(point, MONITOR_DEFAULTTONULL) == nullptr)
        return;
    SetWindowPos(m_dialog, nullptr, point.x, point.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
}

void TabbedDialog::CentreOnOwner()
{
    HWND owner = m_parent != nullptr ? m_parent : GetDesktopWindow();
    RECT outer{};
    RECT own{};
    if (!GetWindowRect(owner, &outer) || !GetWindowRect(m_dialog, &own))
        return;
    const int width = own.right - own.left;
    const int height = own.bottom - own.top;
    // An owner from 100 to 900 and a dialog 300 wide give 100 + (800 - 300) / 2 = 350. A dialog
    // larger than its owner sticks out equally on both sides.
    SetWindowPos(m_dialog, nullptr, outer.left + ((outer.right - outer.left) - width) / 2,
                 outer.top + ((outer.bottom - outer.top) - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void TabbedDialog::OpenHelp()
{
    Interface* core = GetCOREInterface();
    if (core == nullptr)
        return;
    std::string path = core->GetDir(APP_HELP_DIR);
    path += "\\";
    path += HelpFileName();
    core->GetHelpSys()->help(kHelpCommandFile, path.c_str());
}
