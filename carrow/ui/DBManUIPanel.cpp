// The utility panel's window: the tabbed container and its pages. The
// panel object itself (presets, messages, pending attach data) lives in
// settings/DBManUI.cpp.

#include "settings/DBManUI.h"

#include "host/Interface.h"
#include "link/GetString.h"
#include "link/IOrloLinkTable.h"
#include "link/IniHelper.h"
#include "link/LinkTableRecord.h"
#include "link/MessageBoxes.h"
#include "resources/ResourceIds.h"
#include "link/TabbedDialog.h"
#include "win/WinControls.h"
#include "win/WinMessageBox.h"
#include "win/Windows.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <string>
#include <vector>

namespace {

// These are fixed names for the pages, not tab positions; m_pageIndex translates them. With the
// Files page added first and the Debug page second, kDebugPage (3) maps to tab 1.
enum PanelPage { kAttachPage = 0, kFilesPage = 1, kPresetsPage = 2, kDebugPage = 3 };

constexpr int kPanelHelpId = 9300;
constexpr int kFilesHelpId = 9302;
constexpr int kFileRowHeight = 18;

// Null until the page's WM_INITDIALOG has stored the pointer, so the page procedures must expect
// null for the messages that arrive earlier.
DBManUI* PanelOf(HWND page)
{
    return reinterpret_cast<DBManUI*>(GetWindowLongPtr(page, DWLP_USER));
}

std::string Text(unsigned id)
{
    const char* s = GetString(id);
    return s != nullptr ? s : "";
}

// A button text of more than three characters ends with "..." exactly when
// asked; texts are read through 62 characters.
void SetEllipsis(HWND button, bool wanted)
{
    char buffer[63] = {};
    GetWindowTextA(button, buffer, sizeof buffer);
    std::string text = buffer;
    // The length test comes first because size() - 3 would wrap around for a shorter text.
    const bool has = text.size() >= 3 && text.compare(text.size() - 3, 3, "...") == 0;
    if (wanted && !has && text.size() > 3)
        text += "...";
    else if (!wanted && has)
        text.erase(text.size() - 3);
    else
        return;
    SetWindowTextA(button, text.c_str());
}

// The selected rows of the Files list, first to last.
std::vector<int> SelectedRows(HWND list)
{
    std::vector<int> rows;
    const LRESULT count = SendMessage(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        // LB_GETSEL answers a negative value on error, which counts as not selected.
        if (SendMessage(list, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0)
            rows.push_back(static_cast<int>(i));
    }
    return rows;
}

} // namespace

// Adds the pages, then creates the window. On failure the tabbed dialog is deleted and the page
// indexes go back to 255, so a later call can start afresh.
bool DBManUI::CreatePanelWindow()
{
    HWND mainWindow = m_host != nullptr ? m_host->GetMainHWnd() : nullptr;
    HINSTANCE module = GetStringModuleHandle();
    TabbedDialog* tabbed = new (std::nothrow)
        TabbedDialog(mainWindow, module, MAKEINTRESOURCE(kDlgPanelContainer), ContainerProc, 0, kPanelHelpId);
    if (tabbed == nullptr)
        return false;
    for (unsigned char& index : m_pageIndex)
        index = 255;
    // Only the pages built so far join the panel; the others keep 255.
    auto add = [&](PanelPage page, const std::string& title, int templateId, DLGPROC proc, int helpId) {
        if (tabbed->AddPage(title.c_str(), module, MAKEINTRESOURCE(templateId), proc,
                            reinterpret_cast<LPARAM>(this), helpId) != 0)
            m_pageIndex[page] = static_cast<unsigned char>(tabbed->GetPageCount() - 1);
    };
    add(kFilesPage, Text(20035), kDlgPanelFilesPage, FilesPageProc, kFilesHelpId);
    // Only the presence of the variable counts, not its value.
    if (std::getenv("CARROW_SHOW_DEBUG_CONTROLS") != nullptr)
        add(kDebugPage, "Debug", kDlgPanelDebugPage, DebugPageProc, 0);

    // Set before Create because window messages already arrive during it and FilesPageShown reads
    // this pointer. m_window and m_filesPage follow only afterwards.
    m_tabbed = tabbed;
    HWND window = tabbed->Create(m_startPage);
    if (window == nullptr) {
        m_tabbed = nullptr;
        delete tabbed;
        for (unsigned char& index : m_pageIndex)
            index = 255;
        return false;
    }
    m_window = window;
    ShowWindow(window, SW_SHOW);
    if (m_host != nullptr)
        m_host->RegisterDlgWnd(window);
    m_filesPage = tabbed->GetPageWindow(PageIndex(kFilesPage));
    return true;
}

// Leaves the link table's listeners first, so that no notice reaches a panel half taken down. The
// host and the link table are only forgotten, not deleted; the tabbed dialog belongs to the panel
// and is deleted.
void DBManUI::Close()
{
    if (m_linkTable != nullptr)
        m_linkTable->RemoveListener(this);
    while (!m_presets.empty())
        m_presets.pop_back();
    if (m_window != nullptr) {
        if (m_host != nullptr)
            m_host->UnRegisterDlgWnd(m_window);
        // Must be read while the dialog still exists; the next CreatePanelWindow opens on this
        // page.
        if (m_tabbed != nullptr)
            m_startPage = m_tabbed->GetCurrentPage();
        HWND window = m_window;
        // Cleared before the window goes, so that a WM_CLOSE or a list change arriving during
        // DestroyWindow finds no window and does nothing. m_tabbed has to outlive that call, since
        // the container's procedure still uses it.
        m_window = nullptr;
        DestroyWindow(window);
    }
    m_filesPage = nullptr;
    m_filesPageActive = false;
    delete m_tabbed;
    m_tabbed = nullptr;
    m_host = nullptr;
    m_linkTable = nullptr;
}

bool DBManUI::FilesPageShown() const
{
    return m_tabbed != nullptr && PageIndex(kFilesPage) != 255 &&
           m_tabbed->GetCurrentPage() == PageIndex(kFilesPage);
}

// Refills the list from the link table, but only while the Files page is the current tab;
// otherwise the page catches up when it is next activated.
void DBManUI::LinkListChanged()
{
    if (m_window == nullptr || m_filesPage == nullptr || !FilesPageShown())
        return;
    EnterCriticalSection(&m_refillLock);
    HWND list = GetDlgItem(m_filesPage, kIdcLinkedFileList);
    const int oldRows = list != nullptr ? static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0)) : 0;
    const std::vector<int> oldSelection = list != nullptr ? SelectedRows(list) : std::vector<int>();

    m_rowIds.clear();
    if (list != nullptr)
        SendMessage(list, LB_RESETCONTENT, 0, 0);
    if (m_linkTable != nullptr && list != nullptr) {
        const int links = m_linkTable->NumLinks();
        for (int i = 0; i < links; ++i) {
            int linkId = 0;
            // Links without an id or a record are skipped, so a row number is not a link number:
            // if the second of three links has no record, rows 0 and 1 are the first and third
            // link. m_rowIds gets its entry together with the row to keep the two in step.
            if (!m_linkTable->GetNthLink(i, linkId))
                continue;
            LinkTableRecord* record = m_linkTable->GetRecord(linkId);
            if (record == nullptr)
                continue;
            CStr name;
            record->GetFileName(name);
            SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.data()));
            m_rowIds.push_back(linkId);
        }
    }
    const int rows = static_cast<int>(m_rowIds.size());
    if (list != nullptr) {
        // The selection is kept by row number, and only if the number of rows is unchanged. With
        // rows 2 and 3 of 5 selected, a reload keeps them; after one detach 4 rows remain and row
        // 0 is selected instead.
        if (!oldSelection.empty() && rows == oldRows) {
            for (int row : oldSelection)
                SendMessage(list, LB_SETSEL, TRUE, row);
        } else if (rows > 0) {
            SendMessage(list, LB_SETSEL, TRUE, 0);
        }
    }
    // The list box sends no LBN_SELCHANGE for a selection set by message, so the buttons are
    // updated here.
    UpdateControls();
    LeaveCriticalSection(&m_refillLock);
}

// Reload, Detach and Bind act on the selected rows, so they are enabled only while at least one
// row is selected.
void DBManUI::UpdateControls()
{
    if (m_tabbed != nullptr && !FilesPageShown())
        return;
    if (m_filesPage == nullptr || m_linkTable == nullptr)
        return;
    HWND list = GetDlgItem(m_filesPage, kIdcLinkedFileList);
    const BOOL any = list != nullptr && SendMessage(list, LB_GETSELCOUNT, 0, 0) > 0 ? TRUE : FALSE;
    for (int id : {kIdcFilesReload, kIdcFilesDetach, kIdcFilesBind}) {
        if (HWND button = GetDlgItem(m_filesPage, id))
            EnableWindow(button, any);
    }
}

void DBManUI::ReportElapsed(long started)
{
    if (!m_timing)
        return;
    // Subtracting as unsigned 32-bit values gives the right difference even when the clock wraps:
    // from 4294967000 to 704 is 1000 ticks, shown as 1.0000 seconds. The factor 0.001 relies on
    // the 1000 ticks per second that clock has on Windows.
    const auto ticks = static_cast<std::int32_t>(static_cast<std::uint32_t>(std::clock()) -
                                                 static_cast<std::uint32_t>(started));
    ShowMessageBox("Elapsed time: %.4f seconds", ticks * 0.001);
}

void DBManUI::FilesCommand(HWND page, int id, int code)
{
    HWND list = GetDlgItem(page, kIdcLinkedFileList);
    if (id == kIdcLinkedFileList) {
        UpdateControls();
        return;
    }
    if (code != BN_CLICKED || m_linkTable == nullptr || list == nullptr)
        return;
    // The rows name links by id: a refill during the command (a listener
    // call) must not shift what the next row means.
    std::vector<int> ids;
    for (int row : SelectedRows(list)) {
        // A row without an entry in m_rowIds names no link and is left out.
        if (row < static_cast<int>(m_rowIds.size()))
            ids.push_back(m_rowIds[static_cast<std::size_t>(row)]);
    }
    // Close sets m_linkTable to null and can run while a message box is open, so the command works
    // with its own copy of the pointer.
    IOrloLinkTable* table = m_linkTable;
    switch (id) {
    case kIdcFilesReload: {
        const long started = static_cast<long>(std::clock());
        for (int linkId : ids)
            table->Reload(linkId, m_reloadQuiet ? 1u : 0u);
        // Listeners are told once, after all the links, so that they do not refill for each one.
        table->NotifyListeners();
        ReportElapsed(started);
        break;
    }
    case kIdcFilesDetach: {
        // Taken before the question, so the reported time includes the wait for the answer. The
        // listeners are notified and the time is reported after a No as well.
        const long started = static_cast<long>(std::clock());
        HWND owner = m_host != nullptr ? m_host->GetMainHWnd() : nullptr;
        const int answer = MessageBoxA(owner, Text(20689).c_str(), Text(20690).c_str(),
                                       MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2);
        if (answer == IDYES) {
            for (auto it = ids.rbegin(); it != ids.rend(); ++it)
                table->Detach(*it);
        }
        table->NotifyListeners();
        ReportElapsed(started);
        break;
    }
    case kIdcFilesBind: {
        const long started = static_cast<long>(std::clock());
        if (ConfirmBind()) {
            for (auto it = ids.rbegin(); it != ids.rend(); ++it)
                table->Bind(*it);
        }
        table->NotifyListeners();
        ReportElapsed(started);
        break;
    }
    case kIdcFilesShowReloadOptions: {
        // The box states the opposite of the stored setting: checked means the prompt appears, so
        // m_reloadQuiet is false, 0 is saved, and the button reads with dots.
        const bool show = IsDlgButtonChecked(page, kIdcFilesShowReloadOptions) == BST_CHECKED;
        m_reloadQuiet = !show;
        IniHelper::SetSuppressPrompts(IniHelper::kReloadPrompt, show ? 0 : 1);
        SetEllipsis(GetDlgItem(page, kIdcFilesReload), show);
        break;
    }
    default:
        break;
    }
}

INT_PTR DBManUI::ContainerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM)
{
    // The container gets no panel pointer of its own when it is created, so the procedure fetches
    // the one panel here.
    DBManUI* panel = GetDBManUI();
    if (panel == nullptr)
        return FALSE;
    switch (msg) {
    case WM_INITDIALOG: {
        HWND mainWindow = panel->m_host != nullptr ? panel->m_host->GetMainHWnd() : nullptr;
        if (mainWindow != nullptr)
            SendMessage(hwnd, WM_SETICON, ICON_SMALL, static_cast<LPARAM>(GetClassLongPtrA(mainWindow, GCLP_HICONSM)));
        return TRUE;
    }
    // Windows sends activation to the top-level window only, so it is passed on to the Files page.
    // FALSE leaves the dialog's default handling, such as restoring the focus, in place.
    case WM_ACTIVATE:
        if (panel->FilesPageShown() && panel->m_filesPage != nullptr)
            SendMessage(panel->m_filesPage, WM_ACTIVATE, wParam, 0);
        return FALSE;
    case WM_CLOSE:
        // A window that the panel does not hold as its own, such as one still being created, is
        // not closed from here.
        if (panel->m_window == hwnd)
            panel->Close();
        return TRUE;
    default:
        return FALSE;
    }
}

INT_PTR DBManUI::FilesPageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_INITDIALOG) {
        auto* panel = reinterpret_cast<DBManUI*>(lParam);
        // Every later message finds its panel through this value, which AddPage was given as the
        // page's parameter.
        SetWindowLongPtr(hwnd, DWLP_USER, lParam);
        if (panel == nullptr)
            return TRUE;
        if (HWND list = GetDlgItem(hwnd, kIdcLinkedFileList)) {
            const LONG_PTR style = GetWindowLongPtr(list, GWL_STYLE);
            SetWindowLongPtr(list, GWL_STYLE, style | LBS_EXTENDEDSEL | LBS_NOTIFY | LBS_OWNERDRAWFIXED |
                                                  LBS_HASSTRINGS | WS_VSCROLL | WS_HSCROLL);
            SendMessage(list, LB_SETITEMHEIGHT, 0, kFileRowHeight);
        }
        panel->m_reloadQuiet = IniHelper::SuppressPrompts(IniHelper::kReloadPrompt, 1) != 0;
        CheckDlgButton(hwnd, kIdcFilesShowReloadOptions, panel->m_reloadQuiet ? BST_UNCHECKED : BST_CHECKED);
        SetEllipsis(GetDlgItem(hwnd, kIdcFilesReload), !panel->m_reloadQuiet);
        panel->m_filesPageActive = true;
        return TRUE;
    }
    DBManUI* panel = PanelOf(hwnd);
    if (panel == nullptr)
        return FALSE;
    switch (msg) {
    case kTabPageActivate:
        // The container sends this while it is being made, before the
        // panel knows its window: the refill then comes from Show.
        panel->m_filesPageActive = true;
        if (panel->m_filesPage == hwnd) {
            panel->LinkListChanged();
            panel->UpdateControls();
        }
        return TRUE;
    case kTabPageDeactivate:
    case kTabPageCancel:
    case kTabPageApply:
        panel->m_filesPageActive = false;
        return TRUE;
    case WM_ACTIVATE:
        // wParam is the container's own, passed on by ContainerProc. The list is repainted on
        // deactivation as well as on activation.
        panel->m_filesPageActive = LOWORD(wParam) != WA_INACTIVE;
        if (HWND list = GetDlgItem(hwnd, kIdcLinkedFileList))
            InvalidateRect(list, nullptr, TRUE);
        return TRUE;
    case WM_DESTROY:
        panel->m_filesPageActive = false;
        return FALSE;
    case WM_COMMAND:
        panel->FilesCommand(hwnd, LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    default:
        return FALSE;
    }
}

// Switches m_timing, which ReportElapsed checks before it shows a time. The flag belongs to the
// panel object, so the box shows the earlier choice when the window is opened again.
INT_PTR DBManUI::DebugPageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_INITDIALOG) {
        SetWindowLongPtr(hwnd, DWLP_USER, lParam);
        if (auto* panel = reinterpret_cast<DBManUI*>(lParam))
            CheckDlgButton(hwnd, kIdcDebugTimeEvents, panel->m_timing ? BST_CHECKED : BST_UNCHECKED);
        return TRUE;
    }
    DBManUI* panel = PanelOf(hwnd);
    if (panel == nullptr || msg != WM_COMMAND)
        return FALSE;
    if (LOWORD(wParam) == kIdcDebugTimeEvents && HIWORD(wParam) == BN_CLICKED) {
        panel->m_timing = IsDlgButtonChecked(hwnd, kIdcDebugTimeEvents) == BST_CHECKED;
        return TRUE;
    }
    return FALSE;
}
