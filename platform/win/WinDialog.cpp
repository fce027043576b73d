/*
 * Builds dialogs from resource templates, runs the modal ones to their end, and reads and writes
 * controls by id. Both modal and modeless creation go through BuildDialog, which makes the window
 * and its controls before the dialog procedure sees WM_INITDIALOG. DialogWindowProc offers each
 * message to that procedure and falls back on DefDlgProcA. EndDialog only marks the shared window
 * record; RunModal watches the mark, feeds in queued user actions, and destroys the window. The
 * records are guarded by one mutex, which is released before messages are sent or procedures
 * called.
 */
#include "win/WinDialog.h"

#include "win/UiScript.h"
#include "win/WinControls.h"
#include "win/WinGdi.h"
#include "win/WinResources.h"
#include "win/WinUiInternal.h"
#include "win/WinUiText.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <string>

namespace winui {

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

constexpr UINT kWmCompareItem = 0x0039;
constexpr UINT kWmVKeyToItem = 0x002E;
constexpr UINT kWmCharToItem = 0x002F;
constexpr UINT kWmQueryDragIcon = 0x0037;

// Messages whose dialog-procedure answer is the message result itself; for
// all others the answer only says "handled" and the result is DWLP_MSGRESULT.
bool ReturnsDirectly(UINT msg)
{
    // The colour messages have consecutive numbers, so a range covers them; their answer is a
    // brush handle and must reach the sender unchanged.
    return msg == WM_INITDIALOG || msg == kWmCompareItem || msg == kWmVKeyToItem || msg == kWmCharToItem
        || msg == kWmQueryDragIcon || (msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC);
}

// Horizontal dialog units are quarters of the base width. Multiplying first keeps the precision:
// with a base of 6, 5 units give 30 / 4 = 7, while dividing first would give 6.
int DluX(int x) { return x * kDialogBaseUnitX / 4; }
// Vertical units are eighths of the base height.
int DluY(int y) { return y * kDialogBaseUnitY / 8; }

// A window that no longer exists counts as ended, so a handler that destroys the dialog also stops
// the modal loop.
bool Ended(HWND dialog)
{
    Lock lock(Mutex());
    auto w = Get(dialog);
    return !w || w->ended;
}

// Takes the first child that is a tab stop, enabled and visible. If there is none it falls back on
// the first child of any kind, and returns null only when there are no children.
HWND FirstTabStop(HWND dialog)
{
    auto w = Get(dialog);
    if (!w) {
        return nullptr;
    }
    Lock lock(Mutex());
    HWND first = nullptr;
    for (HWND c : w->children) {
        auto cw = Get(c);
        if (!cw) {
            continue;
        }
        if (first == nullptr) {
            first = c;
        }
        // This reads the control's own visible bit. The dialog is still hidden when this runs, so
        // a test that included the parent would reject every control.
        if ((cw->style & WS_TABSTOP) && !(cw->style & WS_DISABLED) && (cw->style & WS_VISIBLE)) {
            return c;
        }
    }
    return first;
}

} // namespace

LRESULT DialogWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    DLGPROC proc = nullptr;
    HookProc hook = nullptr;
    {
        // The pointers are copied out so that the procedure runs without the lock; it may send
        // messages or run a nested dialog for a long time.
        Lock lock(Mutex());
        auto w = Get(hwnd);
        if (!w) {
            return 0;
        }
        proc = w->dlgProc;
        hook = w->hookProc;
    }
    INT_PTR answer = 0;
    try {
        if (proc != nullptr) {
            answer = proc(hwnd, msg, wParam, lParam);
        } else if (hook != nullptr) {
            answer = static_cast<INT_PTR>(hook(hwnd, msg, wParam, lParam));
        }
    } catch (...) {
        // A procedure that throws counts as not having handled the message, which then gets the
        // default treatment.
        answer = 0;
    }
    if (answer != 0) {
        if (ReturnsDirectly(msg)) {
            return answer;
        }
        // The record is looked up again because the procedure may have destroyed the window in the
        // meantime.
        Lock lock(Mutex());
        auto w = Get(hwnd);
        return w ? w->msgResult : 0;
    }
    return DefDlgProcA(hwnd, msg, wParam, lParam);
}

// Returns null if the window or one of its controls cannot be created, and also if the window is
// gone after WM_INITDIALOG. A modal dialog is returned hidden, for RunModal to show.
HWND BuildDialog(const ResDialog& t, HINSTANCE instance, HWND parent, DLGPROC proc, HookProc hook, LPARAM param,
                 bool modal)
{
    const bool child = (t.style & WS_CHILD) != 0 && !modal;
    // The window stays hidden while it is filled, so half-built contents never appear; the
    // template's own visible bit is looked at again at the end.
    DWORD style = t.style & ~WS_VISIBLE;
    if (modal) {
        style &= ~WS_CHILD;
        style |= WS_POPUP;
    }
    int x = DluX(t.x);
    int y = DluY(t.y);
    const int cx = DluX(t.cx);
    const int cy = DluY(t.cy);
    // A child's position is already relative to its parent. Any other dialog is placed against the
    // parent's window rectangle, or against the screen when it has no parent.
    if (!child) {
        RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        if (parent != nullptr) {
            GetWindowRect(parent, &area);
        }
        // With a parent from 100 to 500 and a dialog 200 wide, x is 100 + (400 - 200) / 2 = 200.
        // Without DS_CENTER the template position is an offset from the parent's corner, unless
        // DS_ABSALIGN makes it a screen position.
        if (t.style & DS_CENTER) {
            x = area.left + ((area.right - area.left) - cx) / 2;
            y = area.top + ((area.bottom - area.top) - cy) / 2;
        } else if (!(t.style & DS_ABSALIGN)) {
            x += area.left;
            y += area.top;
        }
    }
    HWND dialog = CreateWindowExA(t.exStyle, WC_DIALOG, t.title != nullptr ? t.title : "", style, x, y, cx, cy,
                                  parent, nullptr, instance, nullptr);
    if (dialog == nullptr) {
        return nullptr;
    }
    HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    {
        Lock lock(Mutex());
        auto w = Get(dialog);
        w->isDialog = true;
        w->modal = modal;
        w->templateId = t.id;
        w->font = font;
    }
    for (std::size_t i = 0; i < t.controlCount; ++i) {
        const ResControl& c = t.controls[i];
        HWND ctl = CreateWindowExA(c.exStyle, c.className, c.text != nullptr ? c.text : "", c.style | WS_CHILD | WS_VISIBLE,
                                   DluX(c.x), DluY(c.y), DluX(c.cx), DluY(c.cy), dialog,
                                   reinterpret_cast<HMENU>(static_cast<std::intptr_t>(c.id)), instance, nullptr);
        if (ctl == nullptr) {
            // A control class nobody registered fails the whole dialog, as
            // it does on Windows.
            DestroyWindow(dialog);
            return nullptr;
        }
        SendMessageA(ctl, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    {
        Lock lock(Mutex());
        auto w = Get(dialog);
        // The procedures are attached only now, so messages sent while the controls were being
        // made went to the default handling, and WM_INITDIALOG finds every control in place.
        w->dlgProc = proc;
        w->hookProc = hook;
    }
    HWND focus = FirstTabStop(dialog);
    const LRESULT init = SendMessageA(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(focus), param);
    // The handler is free to destroy its own dialog, so the handle must be checked before further
    // use.
    if (!IsWindow(dialog)) {
        return nullptr;
    }
    if (init != 0 && focus != nullptr && IsWindow(focus) && !Ended(dialog)) {
        SetFocus(focus);
    }
    // A dialog that ended itself during WM_INITDIALOG is not shown at all. A child is shown
    // without being activated, so that it does not take activation from its parent.
    if (!modal && (t.style & WS_VISIBLE) && !Ended(dialog)) {
        ShowWindow(dialog, child ? SW_SHOWNA : SW_SHOW);
    }
    return dialog;
}

// Runs until the dialog has ended, then destroys it and reports the outcome under the given
// record. It cannot wait forever: when the queue has nothing for this dialog, the dialog is
// cancelled.
INT_PTR RunModal(HWND dialog, HWND owner, std::size_t record)
{
    UINT templateId = 0;
    {
        Lock lock(Mutex());
        auto w = Get(dialog);
        templateId = w ? w->templateId : 0;
    }
    bool ownerDisabled = false;
    // Only an owner that was enabled is disabled and later enabled again. With nested dialogs on
    // one owner, the inner one therefore leaves it disabled for the outer one.
    if (owner != nullptr && IsWindowEnabled(owner)) {
        EnableWindow(owner, FALSE);
        ownerDisabled = true;
    }
    if (!Ended(dialog)) {
        ShowWindow(dialog, SW_SHOW);
    }
    bool scripted = false;
    bool forced = false;
    while (IsWindow(dialog) && !Ended(dialog)) {
        PumpMessages();
        if (Ended(dialog)) {
            break;
        }
        // Each round takes one action. One that leaves the dialog open, such as filling in a
        // field, leads to another round, so a sequence of actions can be played.
        if (auto action = UiScript::TakeForDialog(templateId)) {
            UiScript::Act(dialog, *action);
            PumpMessages();
            if (Ended(dialog)) {
                scripted = true;
            }
            continue;
        }
        // Nothing queued for this dialog: the user cancels it, first with
        // Escape, then with the close box.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
        PumpMessages();
        if (!Ended(dialog)) {
            SendMessageA(dialog, WM_CLOSE, 0, 0);
            PumpMessages();
        }
        // The dialog ignored both attempts, so it is marked as cancelled by force; the flag goes
        // into the record to keep this apart from a normal cancel.
        if (!Ended(dialog) && IsWindow(dialog)) {
            Lock lock(Mutex());
            auto w = Get(dialog);
            w->ended = true;
            w->result = IDCANCEL;
            forced = true;
        }
        break;
    }
    INT_PTR result = 0;
    {
        Lock lock(Mutex());
        auto w = Get(dialog);
        // The result lives in the window record, so it must be read before DestroyWindow. It is 0
        // if the window is already gone.
        result = w ? w->result : 0;
    }
    if (ownerDisabled) {
        // The owner is enabled before the dialog disappears; Windows does not activate a disabled
        // window, and activation could pass to some other one.
        EnableWindow(owner, TRUE);
    }
    DestroyWindow(dialog);
    if (owner != nullptr && IsWindow(owner)) {
        SetActiveWindow(owner);
    }
    UiScript::Finish(record, result, scripted, std::string(), forced);
    return result;
}

} // namespace winui

using namespace winui;

// Returns -1 when the template is not found, proc is null or the dialog cannot be built; otherwise
// the value given to EndDialog, or IDCANCEL after a forced end.
INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param)
{
    const ResDialog* t = FindDialogTemplate(instance, templateName);
    if (t == nullptr || proc == nullptr) {
        return -1;
    }
    // The owner may be a control inside a window, so its top-level window is taken; disabling just
    // the control would leave the rest usable.
    HWND root = owner != nullptr ? GetAncestor(owner, GA_ROOT) : nullptr;
    HWND dialog = BuildDialog(*t, instance, root, proc, nullptr, param, true);
    if (dialog == nullptr) {
        return -1;
    }
    UiShown shown;
    shown.kind = UiShownKind::Dialog;
    shown.owner = root;
    // Read after the dialog was built, so the record has the title as WM_INITDIALOG left it and
    // not the template's.
    shown.title = TextOf(dialog);
    shown.style = t->style;
    shown.templateId = t->id;
    const std::size_t record = UiScript::Record(shown);
    return RunModal(dialog, root, record);
}

HWND CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc, LPARAM param)
{
    const ResDialog* t = FindDialogTemplate(instance, templateName);
    if (t == nullptr || proc == nullptr) {
        return nullptr;
    }
    // A child dialog cannot exist without a live parent; other templates may be created with none.
    if ((t->style & WS_CHILD) && !IsWindow(parent)) {
        return nullptr;
    }
    return BuildDialog(*t, instance, parent, proc, nullptr, param, false);
}

// Destroys nothing. A modal dialog is taken down by RunModal once control returns there, so code
// after this call still runs with a valid window. A modeless one is only hidden and remains until
// someone destroys it.
BOOL EndDialog(HWND dialog, INT_PTR result)
{
    bool modal = false;
    {
        Lock lock(Mutex());
        auto w = Get(dialog);
        if (!w || !w->isDialog) {
            return FALSE;
        }
        w->ended = true;
        w->result = result;
        modal = w->modal;
    }
    if (!modal) {
        ShowWindow(dialog, SW_HIDE);
    }
    return TRUE;
}

LRESULT DefDlgProcA(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CLOSE:
        // Closing becomes a press of Cancel, so the dialog procedure decides what happens; if it
        // ignores the command, the dialog stays open.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
        return 0;
    case WM_INITDIALOG:
        return TRUE;
    default:
        return DefWindowProcA(dialog, msg, wParam, lParam);
    }
}

// Searches direct children only, in their stored order. If several share an id, the first one
// wins.
HWND GetDlgItem(HWND dialog, int id)
{
    Lock lock(Mutex());
    auto w = Get(dialog);
    if (!w) {
        return nullptr;
    }
    for (HWND c : w->children) {
        auto cw = Get(c);
        if (cw && cw->id == id) {
            return c;
        }
    }
    return nullptr;
}

int GetDlgCtrlID(HWND hwnd)
{
    Lock lock(Mutex());
    auto w = Get(hwnd);
    return w && (w->style & WS_CHILD) ? w->id : 0;
}

// Gives 0 when there is no such control, which cannot be told from a control that answered 0.
LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam)
{
    HWND ctl = GetDlgItem(dialog, id);
    return ctl != nullptr ? SendMessageA(ctl, msg, wParam, lParam) : 0;
}

BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text)
{
    HWND ctl = GetDlgItem(dialog, id);
    return ctl != nullptr ? SetWindowTextA(ctl, text) : FALSE;
}

BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text)
{
    HWND ctl = GetDlgItem(dialog, id);
    return ctl != nullptr ? SetWindowTextW(ctl, text) : FALSE;
}

UINT GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int bufferMax)
{
    if (buffer != nullptr && bufferMax > 0) {
        // Emptied first, so that the caller finds an empty string and not old contents when the
        // control does not exist.
        buffer[0] = 0;
    }
    HWND ctl = GetDlgItem(dialog, id);
    return ctl != nullptr ? static_cast<UINT>(GetWindowTextA(ctl, buffer, bufferMax)) : 0;
}

UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int bufferMax)
{
    if (buffer != nullptr && bufferMax > 0) {
        buffer[0] = 0;
    }
    HWND ctl = GetDlgItem(dialog, id);
    return ctl != nullptr ? static_cast<UINT>(GetWindowTextW(ctl, buffer, bufferMax)) : 0;
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned)
{
    // The same bits give different text: 0xFFFFFFFF is written as -1 when signed and as 4294967295
    // when not.
    const std::string t = isSigned ? std::to_string(static_cast<int>(value)) : std::to_string(value);
    return SetDlgItemTextA(dialog, id, t.c_str());
}

// Accepts optional spaces, a sign, digits and more spaces, and nothing else. Failure gives 0 as a
// real zero does, so only translated tells them apart.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned)
{
    if (translated != nullptr) {
        *translated = FALSE;
    }
    HWND ctl = GetDlgItem(dialog, id);
    if (ctl == nullptr) {
        return 0;
    }
    const int len = GetWindowTextLengthA(ctl);
    std::string t(static_cast<std::size_t>(len) + 1, '\0');
    GetWindowTextA(ctl, t.data(), len + 1);
    t.resize(static_cast<std::size_t>(len));
    std::size_t i = 0;
    while (i < t.size() && std::isspace(static_cast<unsigned char>(t[i]))) {
        ++i;
    }
    bool negative = false;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) {
        if (t[i] == '-' && !isSigned) {
            return 0;
        }
        negative = t[i] == '-';
        ++i;
    }
    const std::size_t digits = i;
    unsigned long long v = 0;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) {
        v = v * 10 + static_cast<unsigned>(t[i] - '0');
        // Checked after every digit, so v is at most 0xFFFFFFFF before the next multiplication and
        // the 64-bit value cannot overflow.
        if (v > 0xFFFFFFFFull) {
            return 0;
        }
        ++i;
    }
    // No digit was read, as in an empty field or one with only a sign.
    if (i == digits) {
        return 0;
    }
    while (i < t.size() && std::isspace(static_cast<unsigned char>(t[i]))) {
        ++i;
    }
    // Something other than spaces follows the number: "12 " is accepted, "12a" is not.
    if (i != t.size()) {
        return 0;
    }
    if (isSigned) {
        // The sign is applied in 64 bits so that both ends of the range come out right:
        // -2147483648 passes, 2147483648 is refused.
        const long long s = negative ? -static_cast<long long>(v) : static_cast<long long>(v);
        if (s < INT_MIN || s > INT_MAX) {
            return 0;
        }
        if (translated != nullptr) {
            *translated = TRUE;
        }
        return static_cast<UINT>(static_cast<int>(s));
    }
    if (translated != nullptr) {
        *translated = TRUE;
    }
    return static_cast<UINT>(v);
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check)
{
    HWND ctl = GetDlgItem(dialog, id);
    if (ctl == nullptr) {
        return FALSE;
    }
    SendMessageA(ctl, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id)
{
    HWND ctl = GetDlgItem(dialog, id);
    return ctl != nullptr ? static_cast<UINT>(SendMessageA(ctl, BM_GETCHECK, 0, 0)) : 0;
}

// Checks one button and clears the others whose ids lie from first to last. If check is outside
// that range, all of them are cleared.
BOOL CheckRadioButton(HWND dialog, int first, int last, int check)
{
    if (!IsWindow(dialog)) {
        return FALSE;
    }
    // The handles are gathered under the lock and messaged after it is released, so the controls'
    // handlers do not run while it is held.
    std::vector<std::pair<HWND, int>> buttons;
    {
        Lock lock(Mutex());
        for (HWND c : Get(dialog)->children) {
            auto cw = Get(c);
            if (cw && cw->id >= first && cw->id <= last) {
                buttons.emplace_back(c, cw->id);
            }
        }
    }
    for (const auto& [h, id] : buttons) {
        SendMessageA(h, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    return TRUE;
}

// Converts the rectangle in place from dialog units to pixels, so calling it twice on the same
// rectangle scales it twice.
BOOL MapDialogRect(HWND dialog, LPRECT rect)
{
    if (rect == nullptr || !IsWindow(dialog)) {
        return FALSE;
    }
    rect->left = DluX(rect->left);
    rect->right = DluX(rect->right);
    rect->top = DluY(rect->top);
    rect->bottom = DluY(rect->bottom);
    return TRUE;
}
