/*
 * Answers an open-file call from the script queue, with nobody at the screen. The caller's
 * description is checked first; then, if an Explorer-style hook is asked for, a real window is
 * built with the hook's dialog as its child. A loop then takes file actions from the queue and
 * tries each one, telling the hook about every step through WM_NOTIFY, while the hook can query
 * the window through CDM_ messages. Both directions share one FileDialog on the caller's stack, so
 * its fields must be updated before the hook is notified, and the window must be gone before the
 * call returns.
 */
#include "win/WinCommDlg.h"

#include "win/UiScript.h"
#include "win/WinControls.h"
#include "win/WinResources.h"
#include "win/WinUiInternal.h"
#include "win/WinUiText.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

// Kept per thread and zeroed at the start of each call, so after a FALSE result zero means
// cancelled and nonzero means failed.
thread_local DWORD t_error = 0;

constexpr std::size_t kMaxFilterPairs = 256;
constexpr const char* kDefaultTitle = "Open";

// Used just for asking the file system; the path handed back to the caller keeps its own
// separators.
std::string NativePath(const std::string& path)
{
    std::string p = path;
    for (char& c : p) {
        if (c == '\\') {
            c = '/';
        }
    }
    return p;
}

bool FileExists(const std::string& path)
{
    // With the error code overload a path that cannot be examined counts as not there, where the
    // other overload would throw.
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(NativePath(path), ec);
}

bool FolderExists(const std::string& path)
{
    std::error_code ec;
    // An empty folder passes, because it comes from a bare file name, which is relative to the
    // current folder.
    return path.empty() || std::filesystem::is_directory(NativePath(path), ec);
}

// Offset of the first character after the last separator of either kind: 5 for "C:\a\b.txt", 0 for
// a bare name, and the full length when the path ends in a separator.
std::size_t NameOffset(const std::string& path)
{
    const std::size_t sep = path.find_last_of("\\/");
    return sep == std::string::npos ? 0 : sep + 1;
}

std::string FolderOf(const std::string& path)
{
    const std::size_t off = NameOffset(path);
    return off == 0 ? std::string() : path.substr(0, off - 1);
}

// The pairs of a filter list: name, zero, pattern, zero, ..., and a second
// zero at the end. A list that never ends is cut at a bound.
std::vector<std::pair<std::string, std::string>> ParseFilters(LPCSTR filter)
{
    std::vector<std::pair<std::string, std::string>> out;
    if (filter == nullptr) {
        return out;
    }
    const char* p = filter;
    // An empty name is the closing zero. For "Text", zero, "*.txt", zero, zero, p advances by 5 to
    // the pattern, then by 6 to the closing zero.
    while (*p != 0 && out.size() < kMaxFilterPairs) {
        std::string name = p;
        p += name.size() + 1;
        // A name followed by an empty pattern ends the list, and that name is dropped.
        if (*p == 0) {
            break;
        }
        std::string pattern = p;
        p += pattern.size() + 1;
        out.emplace_back(name, pattern);
    }
    return out;
}

// The state of one shown dialog, reached by the dialog window's procedure.
struct FileDialog
{
    OPENFILENAMEA* ofn = nullptr;
    std::string folder;
    std::string selected;
    std::string defExt;
    HWND window = nullptr;
    HWND hook = nullptr;
};

// Returns the size needed with the terminator, whether or not it copied. "a.txt" into 5 bytes
// returns 6 and leaves the buffer untouched, so a caller can ask for the size first.
int CopyOut(const std::string& text, WPARAM size, LPARAM buffer)
{
    const std::size_t need = text.size() + 1;
    if (buffer == 0 || size < need) {
        return static_cast<int>(need);
    }
    std::memcpy(reinterpret_cast<char*>(buffer), text.c_str(), need);
    return static_cast<int>(need);
}

INT_PTR CALLBACK ExplorerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto* d = reinterpret_cast<FileDialog*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (d == nullptr) {
        return FALSE;
    }
    LRESULT result = 0;
    switch (msg) {
    case CDM_GETSPEC:
        result = CopyOut(d->selected.substr(NameOffset(d->selected)), wParam, lParam);
        break;
    case CDM_GETFILEPATH:
        result = CopyOut(d->selected, wParam, lParam);
        break;
    case CDM_GETFOLDERPATH:
        result = CopyOut(d->folder, wParam, lParam);
        break;
    case CDM_SETCONTROLTEXT:
        SetDlgItemTextA(hwnd, static_cast<int>(wParam), reinterpret_cast<LPCSTR>(lParam));
        result = TRUE;
        break;
    case CDM_HIDECONTROL:
        ShowWindow(GetDlgItem(hwnd, static_cast<int>(wParam)), SW_HIDE);
        result = TRUE;
        break;
    case CDM_SETDEFEXT:
        d->defExt = lParam != 0 ? reinterpret_cast<LPCSTR>(lParam) : "";
        result = TRUE;
        break;
    default:
        return FALSE;
    }
    // A dialog procedure's return value just says whether the message was handled; the sender's
    // real answer travels in DWLP_MSGRESULT.
    SetWindowLongPtrA(hwnd, DWLP_MSGRESULT, result);
    return TRUE;
}

HWND AddControl(HWND parent, const char* cls, int id, const char* text, DWORD style, int x, int y, int cx, int cy)
{
    return CreateWindowExA(0, cls, text, style | WS_CHILD | WS_VISIBLE, x, y, cx, cy, parent,
                           reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)), nullptr, nullptr);
}

// Tells the hook; answers the hook's DWLP_MSGRESULT.
LONG_PTR Notify(FileDialog& d, UINT code)
{
    if (d.hook == nullptr || !IsWindow(d.hook)) {
        return 0;
    }
    // Cleared first, so a hook that sets no answer is not credited with the one it left for an
    // earlier notification.
    SetWindowLongPtrA(d.hook, DWLP_MSGRESULT, 0);
    OFNOTIFYA n{};
    n.hdr.hwndFrom = d.window;
    n.hdr.idFrom = 0;
    n.hdr.code = code;
    n.lpOFN = d.ofn;
    SendMessageA(d.hook, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
    // The hook may destroy its own window while handling the message, so the handle is tested
    // again before it is read.
    return IsWindow(d.hook) ? GetWindowLongPtrA(d.hook, DWLP_MSGRESULT) : 0;
}

// Builds the dialog window, its standard controls and the hook's child
// dialog. False (with the error set) when the template cannot be found or
// made.
bool BuildWindows(FileDialog& d, const std::vector<std::pair<std::string, std::string>>& filters,
                  const std::string& title, const std::string& file)
{
    OPENFILENAMEA& ofn = *d.ofn;
    // Without a template the hook still gets a child dialog, an empty one of size zero, so
    // notifications have a window to go to.
    ResDialog child{};
    child.style = WS_CHILD | WS_VISIBLE | DS_CONTROL;
    if (ofn.Flags & OFN_ENABLETEMPLATE) {
        const ResDialog* t = FindDialogTemplate(ofn.hInstance, ofn.lpTemplateName);
        if (t == nullptr) {
            t_error = CDERR_FINDRESFAILURE;
            return false;
        }
        // Works on a copy, so the style and position changes below do not touch the shared
        // resource.
        child = *t;
        child.style |= WS_CHILD | WS_VISIBLE;
        child.style &= ~WS_POPUP;
        child.x = 0;
        child.y = 0;
    }
    // Dialog units to pixels: a quarter of the base unit across, an eighth down. With a base unit
    // of 8 across, 200 units would be 400 pixels.
    const int childWidth = child.cx * kDialogBaseUnitX / 4;
    const int childHeight = child.cy * kDialogBaseUnitY / 8;
    // The minimum holds the standard controls below, which reach to 540 across and 308 down; a
    // larger template widens the window.
    const int width = std::max(560, childWidth);
    const int height = std::max(380, childHeight);
    RECT owner{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (ofn.hwndOwner != nullptr) {
        GetWindowRect(ofn.hwndOwner, &owner);
    }
    d.window = CreateWindowExA(0, WC_DIALOG, title.c_str(), WS_POPUP | WS_CAPTION | WS_SYSMENU, owner.left + 20,
                               owner.top + 20, width, height, ofn.hwndOwner, nullptr, nullptr, nullptr);
    if (d.window == nullptr) {
        t_error = CDERR_DIALOGFAILURE;
        return false;
    }
    if (auto w = winui::Get(d.window)) {
        std::lock_guard<std::recursive_mutex> lock(winui::Mutex());
        w->isDialog = true;
        w->dlgProc = ExplorerProc;
        // Points at the caller's local FileDialog, which therefore has to outlive the window.
        w->userData = reinterpret_cast<LONG_PTR>(&d);
    }
    AddControl(d.window, WC_STATICA, stc32, "", 0, 0, 0, 430, 300);
    AddControl(d.window, WC_LISTBOXA, lst1, "", LBS_NOTIFY | WS_VSCROLL, 8, 8, 420, 240);
    AddControl(d.window, WC_STATICA, stc3, "File name:", 0, 8, 260, 90, 14);
    HWND name = AddControl(d.window, WC_EDITA, edt1, "", ES_AUTOHSCROLL | WS_TABSTOP, 100, 256, 328, 20);
    AddControl(d.window, WC_STATICA, stc2, "Files of type:", 0, 8, 288, 90, 14);
    HWND types = AddControl(d.window, WC_COMBOBOXA, cmb1, "", CBS_DROPDOWNLIST, 100, 284, 328, 20);
    AddControl(d.window, WC_BUTTONA, IDOK, "&Open", BS_DEFPUSHBUTTON, 440, 256, 100, 24);
    AddControl(d.window, WC_BUTTONA, IDCANCEL, "Cancel", BS_PUSHBUTTON, 440, 284, 100, 24);
    SetWindowTextA(name, file.substr(NameOffset(file)).c_str());
    for (const auto& f : filters) {
        SendMessageA(types, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.first.c_str()));
    }
    // nFilterIndex counts from 1 and the combo box from 0; 0, meaning no filters, also selects
    // position 0.
    SendMessageA(types, CB_SETCURSEL, ofn.nFilterIndex > 0 ? ofn.nFilterIndex - 1 : 0, 0);
    // Built after the standard controls, so the hook can already find them in the parent when its
    // procedure first runs.
    d.hook = winui::BuildDialog(child, ofn.hInstance, d.window, nullptr, ofn.lpfnHook, reinterpret_cast<LPARAM>(&ofn),
                                false);
    if (d.hook == nullptr) {
        DestroyWindow(d.window);
        d.window = nullptr;
        t_error = CDERR_DIALOGFAILURE;
        return false;
    }
    ShowWindow(d.window, SW_SHOW);
    return true;
}

// Refused keeps the dialog open for the next queued action; Failed ends the call with the error
// set.
enum class Outcome
{
    Chosen,
    Refused,
    Failed,
};

Outcome Choose(FileDialog& d, const UiAction& a, std::size_t filterCount, bool windows)
{
    OPENFILENAMEA& ofn = *d.ofn;
    const std::string& path = a.text;
    // An index of 0 or below, or past the last filter, keeps the current type, and choosing the
    // current type again sends no notification.
    if (a.index > 0 && static_cast<std::size_t>(a.index) <= filterCount
        && static_cast<DWORD>(a.index) != ofn.nFilterIndex) {
        ofn.nFilterIndex = static_cast<DWORD>(a.index);
        if (windows) {
            SendDlgItemMessageA(d.window, cmb1, CB_SETCURSEL, ofn.nFilterIndex - 1, 0);
            Notify(d, CDN_TYPECHANGE);
        }
    }
    const std::string folder = FolderOf(path);
    // A bare file name leaves the current folder as it is.
    if (windows && !folder.empty() && folder != d.folder) {
        d.folder = folder;
        Notify(d, CDN_FOLDERCHANGE);
    }
    // Set before the notification, since the hook may answer it by asking for the selected path.
    d.selected = path;
    if (windows) {
        SetDlgItemTextA(d.window, edt1, path.substr(NameOffset(path)).c_str());
        Notify(d, CDN_SELCHANGE);
    }
    if (path.empty() || NameOffset(path) == path.size()) {
        UiScript::Refuse("no file name was chosen");
        return Outcome::Refused;
    }
    if ((ofn.Flags & OFN_FILEMUSTEXIST) && !FileExists(path)) {
        UiScript::Refuse("file not found: " + path);
        return Outcome::Refused;
    }
    if ((ofn.Flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) && !FolderExists(folder)) {
        UiScript::Refuse("path not found: " + folder);
        return Outcome::Refused;
    }
    // The buffer must hold the terminator too, and the offsets stored below are 16-bit. When the
    // path does not fit, the first two bytes of the buffer receive the size needed, capped at
    // 65535: a 10-character path with nMaxFile 10 stores 11.
    if (path.size() + 1 > ofn.nMaxFile || path.size() > 0xFFFF) {
        if (ofn.nMaxFile >= 2) {
            const auto need = static_cast<WORD>(std::min<std::size_t>(path.size() + 1, 0xFFFF));
            std::memcpy(ofn.lpstrFile, &need, sizeof(need));
        }
        t_error = FNERR_BUFFERTOOSMALL;
        return Outcome::Failed;
    }
    // The description holds the choice before CDN_FILEOK, so the hook can
    // look at it.
    std::memcpy(ofn.lpstrFile, path.c_str(), path.size() + 1);
    const std::size_t off = NameOffset(path);
    ofn.nFileOffset = static_cast<WORD>(off);
    const std::size_t dot = path.find_last_of('.');
    // A dot counts only inside the file name. "C:\a\b.txt" gives 7, while "C:\a.b\c" gives 8, the
    // position of the terminator.
    ofn.nFileExtension = static_cast<WORD>(dot != std::string::npos && dot >= off ? dot + 1 : path.size());
    // A nonzero answer from the hook vetoes the choice, and the dialog carries on with the next
    // action.
    if (windows && Notify(d, CDN_FILEOK) != 0) {
        return Outcome::Refused;
    }
    if (ofn.lpstrFileTitle != nullptr && ofn.nMaxFileTitle > 0) {
        winui::CopyTextOut(std::string_view(path).substr(off), ofn.lpstrFileTitle, static_cast<int>(ofn.nMaxFileTitle));
    }
    return Outcome::Chosen;
}

} // namespace

BOOL GetOpenFileNameA(LPOPENFILENAMEA ofn)
{
    t_error = 0;
    if (ofn == nullptr || (ofn->lStructSize != sizeof(OPENFILENAMEA) && ofn->lStructSize != OPENFILENAME_SIZE_VERSION_400A)) {
        t_error = CDERR_STRUCTSIZE;
        return FALSE;
    }
    if (ofn->lpstrFile == nullptr || ofn->nMaxFile == 0) {
        t_error = CDERR_INITIALIZATION;
        return FALSE;
    }
    if ((ofn->Flags & OFN_ENABLETEMPLATE) && ofn->hInstance == nullptr) {
        t_error = CDERR_NOHINSTANCE;
        return FALSE;
    }
    const auto filters = ParseFilters(ofn->lpstrFilter);
    // An index of 0 or out of range becomes the first filter, or 0 when there are none, so later
    // code can rely on it.
    if (ofn->nFilterIndex == 0 || ofn->nFilterIndex > filters.size()) {
        ofn->nFilterIndex = filters.empty() ? 0 : 1;
    }
    // The length is bounded by nMaxFile, so a buffer with no terminator is not read past its end.
    const std::string file(ofn->lpstrFile, strnlen(ofn->lpstrFile, ofn->nMaxFile));
    std::string folder = FolderOf(file);
    // A folder in the preset file name wins over lpstrInitialDir.
    if (folder.empty() && ofn->lpstrInitialDir != nullptr) {
        folder = ofn->lpstrInitialDir;
    }
    const std::string title = ofn->lpstrTitle != nullptr ? ofn->lpstrTitle : kDefaultTitle;

    FileDialog d;
    d.ofn = ofn;
    d.folder = folder;
    // Without an Explorer-style hook no window is made, and choices go through the same checks
    // without notifications.
    const bool windows = (ofn->Flags & OFN_EXPLORER) && (ofn->Flags & OFN_ENABLEHOOK) && ofn->lpfnHook != nullptr;
    if (windows && !BuildWindows(d, filters, title, file)) {
        return FALSE;
    }

    UiShown shown;
    shown.kind = UiShownKind::OpenFile;
    shown.owner = ofn->hwndOwner;
    shown.title = title;
    shown.style = ofn->Flags;
    shown.initialFolder = folder;
    shown.initialFile = file;
    shown.filters = filters;
    shown.filterIndex = static_cast<int>(ofn->nFilterIndex);
    const std::size_t record = UiScript::Record(shown);

    if (windows) {
        Notify(d, CDN_INITDONE);
        Notify(d, CDN_FOLDERCHANGE);
    }
    BOOL result = FALSE;
    bool scripted = false;
    std::string chosen;
    // Each pass uses up one queued action, so the loop ends at a choice, a cancel, a failure, or
    // when no file action is at the front.
    for (;;) {
        PumpMessages();
        const auto a = UiScript::TakeForFileDialog();
        if (!a) {
            break;
        }
        scripted = true;
        if (a->kind == UiActionKind::CancelFile) {
            break;
        }
        const Outcome o = Choose(d, *a, filters.size(), windows);
        if (o == Outcome::Chosen) {
            result = TRUE;
            chosen = a->text;
            break;
        }
        if (o == Outcome::Failed) {
            break;
        }
    }
    // Destroyed here, while the FileDialog its procedure points to still exists; the test covers a
    // window already closed during the loop.
    if (windows && IsWindow(d.window)) {
        DestroyWindow(d.window);
    }
    UiScript::Finish(record, result, scripted, chosen);
    return result;
}

DWORD CommDlgExtendedError() { return t_error; }
