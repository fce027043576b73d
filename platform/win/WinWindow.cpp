/*
 * Models windows as entries in one process-wide table and answers the windowing calls from it,
 * without drawing anything here itself. A class entry supplies the procedure, icons and extra
 * bytes that creation copies into a new window. From then on messages reach that window's current
 * procedure, sent ones at once on the calling thread, posted ones through a queue that the
 * creating thread pumps, with painting after the queue has run dry. All of this state sits behind
 * one recursive lock, which is let go before a window procedure is called. Handles are therefore
 * looked up again, or checked, after a message that may have destroyed the window.
 */
#include "win/WinWindow.h"

#include "win/WinUiInternal.h"
#include "win/WinUiText.h"

#include <algorithm>
#include <deque>
#include <map>
#include <thread>

namespace winui {

namespace {

// A registered window class. Creation copies most of these values into the window, so a later
// change to the entry leaves existing windows as they are.
struct ClassEntry
{
    std::string name;
    WNDPROC proc = nullptr;
    HINSTANCE instance = nullptr;
    // Size in bytes, as the caller gave it. CreateWindowExA turns it into 8-byte slots.
    int wndExtra = 0;
    HICON icon = nullptr;
    HICON iconSmall = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    UINT style = 0;
    // Marks a built-in class, which UnregisterClassA passes over.
    bool standard = false;
};

// Everything the windowing calls share between threads. Read and change it with Mutex() held.
struct State
{
    // Shared ownership lets a caller go on using a Window it fetched with Get after DestroyTree
    // has erased the entry.
    std::map<HWND, std::shared_ptr<Window>> windows;
    // FindClass hands out pointers into this vector, so adding or erasing a class makes earlier
    // results invalid.
    std::vector<ClassEntry> classes;
    bool standardAdded = false;
    // Starts above the fixed desktop and monitor handles and grows by 0x10 for each window:
    // 0x10000, 0x10010, 0x10020. Handles are not reused, so a stale one finds no window instead of
    // a newer one.
    std::uintptr_t nextHandle = 0x10000;
    // Focus and activation are kept once for the whole process, not per thread.
    HWND focus = nullptr;
    HWND active = nullptr;
    HCURSOR cursor = nullptr;
    // Posted messages with the thread whose queue they are in: the thread
    // that made the target window, or the poster for a thread message.
    std::deque<std::pair<std::thread::id, MSG>> posted;
};

// Takes no lock itself; the caller must hold Mutex() for as long as it uses the reference.
State& S()
{
    // Never destroyed: windows destroyed by other statics during exit
    // still find the table.
    static State* s = new State;
    return *s;
}

// The screen is a single monitor of fixed size with its origin at 0,0.
constexpr LONG kDesktopWidth = 1920;
constexpr LONG kDesktopHeight = 1080;

// The desktop is a window of its own so that GetWindowRect works on it.
HWND DesktopHandle() { return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x1000)); }
// A mere token to compare against. Nothing is stored behind it.
HMONITOR PrimaryMonitor() { return reinterpret_cast<HMONITOR>(static_cast<std::uintptr_t>(0x2000)); }

// Puts the control classes and the dialog class into the table on the first call and does nothing
// afterwards. It runs lazily from the class lookups, so no start-up call is needed. The caller
// holds the lock.
void AddStandardClasses()
{
    State& s = S();
    if (s.standardAdded) {
        return;
    }
    s.standardAdded = true;
    std::size_t n = 0;
    const StandardClass* list = StandardControlClasses(n);
    for (std::size_t i = 0; i < n; ++i) {
        ClassEntry e;
        e.name = list[i].name;
        e.proc = list[i].proc;
        e.standard = true;
        s.classes.push_back(e);
    }
    ClassEntry dlg;
    dlg.name = WC_DIALOG;
    dlg.proc = DialogWindowProc;
    dlg.standard = true;
    dlg.wndExtra = 0;
    s.classes.push_back(dlg);
}

// Finds a class by name without regard to ASCII case, built-in classes included. The pointer is
// good only until the class table next changes, so use it under the same lock and do not keep it.
ClassEntry* FindClass(std::string_view name)
{
    AddStandardClasses();
    for (ClassEntry& e : S().classes) {
        if (EqualNoCase(e.name, name)) {
            return &e;
        }
    }
    return nullptr;
}

// Screen position of a window's client origin.
POINT ScreenOrigin(HWND hwnd)
{
    // Adds up the corners from the window to its top-level ancestor. A child at 10,20 in a
    // top-level window at 100,50 gives 110,70. An unknown handle gives 0,0.
    POINT p{0, 0};
    auto w = Get(hwnd);
    while (w) {
        p.x += w->rect.left;
        p.y += w->rect.top;
        // A top-level rectangle is already in screen coordinates, so the sum ends here; an owner's
        // position must not be added.
        if (!(w->style & WS_CHILD)) {
            break;
        }
        w = Get(w->parent);
    }
    return p;
}

void DestroyTree(HWND hwnd);

} // namespace

// Recursive because functions that hold it call Get and one another, which lock again. Do not hold
// it while sending a message: the receiving procedure is foreign code and may wait for another
// thread that needs the lock.
std::recursive_mutex& Mutex()
{
    static std::recursive_mutex* m = new std::recursive_mutex;
    return *m;
}

// Looks a handle up and shares ownership of the result. A null, unknown or already destroyed
// handle gives an empty pointer. A window under destruction is still found until its WM_NCDESTROY
// has been handled.
std::shared_ptr<Window> Get(HWND hwnd)
{
    if (hwnd == nullptr) {
        return nullptr;
    }
    std::lock_guard<std::recursive_mutex> lock(Mutex());
    const auto it = S().windows.find(hwnd);
    return it == S().windows.end() ? nullptr : it->second;
}

// Runs a window procedure and turns an escaping exception into the result 0. During creation this
// means that a throw in WM_NCCREATE cancels the window, while a throw in WM_CREATE does not, since
// only -1 cancels there.
LRESULT CallProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (proc == nullptr) {
        return 0;
    }
    try {
        return proc(hwnd, msg, wParam, lParam);
    } catch (...) {
        return 0;
    }
}

// Tells the parent about a control event. The low word carries the control id, cut to 16 bits, and
// the high word the code: id 5 with code 1 arrives as 0x00010005. Top-level windows have no parent
// here, so for them nothing is sent, not even to an owner.
void NotifyCommand(HWND control, WORD code)
{
    auto w = Get(control);
    if (!w || w->parent == nullptr) {
        return;
    }
    SendMessageA(w->parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(w->id), code),
                 reinterpret_cast<LPARAM>(control));
}

// Fills in the sender fields and leaves the notification code to the caller. The message is sent,
// not posted, so the header may live on the caller's stack and the parent can write answers into
// it.
LRESULT NotifyParent(HWND control, NMHDR& header)
{
    auto w = Get(control);
    if (!w || w->parent == nullptr) {
        return 0;
    }
    header.hwndFrom = control;
    header.idFrom = static_cast<UINT_PTR>(w->id);
    return SendMessageA(w->parent, WM_NOTIFY, static_cast<WPARAM>(w->id), reinterpret_cast<LPARAM>(&header));
}

// Reads the stored text directly, bypassing any WM_GETTEXT handling of the window. The copy is
// made under the lock.
std::string TextOf(HWND hwnd)
{
    std::lock_guard<std::recursive_mutex> lock(Mutex());
    auto w = Get(hwnd);
    return w ? w->text : std::string();
}

// An unknown handle gives 0, so each style bit tested on it reads as clear.
DWORD StyleOf(HWND hwnd)
{
    std::lock_guard<std::recursive_mutex> lock(Mutex());
    auto w = Get(hwnd);
    return w ? w->style : 0;
}

// Collects the windows below hwnd level by level, without hwnd itself. If A holds B and C, and B
// holds D, the answer for A is B, C, D. It is a snapshot: handles in it may die before the caller
// gets to them.
std::vector<HWND> Descendants(HWND hwnd)
{
    std::vector<HWND> out;
    std::lock_guard<std::recursive_mutex> lock(Mutex());
    std::deque<HWND> todo{hwnd};
    while (!todo.empty()) {
        auto w = Get(todo.front());
        todo.pop_front();
        if (!w) {
            continue;
        }
        for (HWND c : w->children) {
            out.push_back(c);
            todo.push_back(c);
        }
    }
    return out;
}

int TextWidth(const std::string& text)
{
    int n = 0;
    for (unsigned char c : text) {
        // UTF-8 continuation bytes have the form 10xxxxxx and are not counted, so a letter stored
        // as the two bytes C3 A9 adds one character width, not two.
        if ((c & 0xC0) != 0x80) {
            ++n;
        }
    }
    return n * kCharWidth;
}

// Sends WM_PAINT to the calling thread's windows that are marked invalid and are visible. A hidden
// window keeps its mark and is painted once it has become visible.
void PaintPending()
{
    // The handles are gathered first because a paint handler may create or destroy windows, which
    // must not happen in the middle of a walk over the table.
    std::vector<HWND> todo;
    {
        std::lock_guard<std::recursive_mutex> lock(Mutex());
        const auto self = std::this_thread::get_id();
        for (auto& [h, w] : S().windows) {
            if (w->invalid && w->redraw && !w->destroying && w->thread == self) {
                todo.push_back(h);
            }
        }
    }
    for (HWND h : todo) {
        if (IsWindowVisible(h)) {
            SendMessageA(h, WM_PAINT, 0, 0);
            // Looked up again, as the handler may have destroyed the window.
            auto w = Get(h);
            if (w) {
                std::lock_guard<std::recursive_mutex> lock(Mutex());
                // Cleared here as well as in DefWindowProcA; a procedure that handles WM_PAINT
                // without passing it on would otherwise be painted again at each pump.
                w->invalid = false;
            }
        }
    }
}

namespace {

// Destroys a window in a fixed order: owned windows, WM_DESTROY to the window, its children,
// WM_NCDESTROY, and last the table entry. The window can thus still reach its children in
// WM_DESTROY and finds them gone in WM_NCDESTROY.
void DestroyTree(HWND hwnd)
{
    auto w = Get(hwnd);
    if (!w) {
        return;
    }
    std::vector<HWND> children;
    {
        std::lock_guard<std::recursive_mutex> lock(Mutex());
        // A handler that calls DestroyWindow on a window already on its way out ends up here.
        // Without this test the recursion would not end.
        if (w->destroying) {
            return;
        }
        w->destroying = true;
        // A modal dialog destroyed directly is recorded as ended too.
        if (w->isDialog && w->modal && !w->ended) {
            w->ended = true;
        }
        State& s = S();
        // Focus and activation are dropped silently; no WM_KILLFOCUS or WM_ACTIVATE is sent for
        // them.
        if (s.focus == hwnd) {
            s.focus = nullptr;
        }
        if (s.active == hwnd) {
            s.active = nullptr;
        }
    }
    // Owned windows go first, as on Windows.
    std::vector<HWND> owned;
    {
        std::lock_guard<std::recursive_mutex> lock(Mutex());
        // Owners keep no list of what they own, so the whole table is searched. The handles are
        // collected first because each recursive call erases entries from this map.
        for (auto& [h, o] : S().windows) {
            if (o->owner == hwnd && !(o->style & WS_CHILD)) {
                owned.push_back(h);
            }
        }
    }
    for (HWND h : owned) {
        DestroyTree(h);
    }
    SendMessageA(hwnd, WM_DESTROY, 0, 0);
    {
        std::lock_guard<std::recursive_mutex> lock(Mutex());
        // Copied only after WM_DESTROY, so children added or removed by that handler are taken
        // into account. A copy is needed since each child removes itself from the parent's list
        // while it is destroyed.
        children = w->children;
    }
    for (HWND c : children) {
        DestroyTree(c);
    }
    SendMessageA(hwnd, WM_NCDESTROY, 0, 0);
    std::lock_guard<std::recursive_mutex> lock(Mutex());
    if (auto p = Get(w->parent)) {
        auto& v = p->children;
        v.erase(std::remove(v.begin(), v.end(), hwnd), v.end());
    }
    // From here on the handle is unknown. The local pointer keeps the Window itself alive until
    // this function returns, and messages still queued for the handle are dropped by PumpMessages.
    S().windows.erase(hwnd);
}

} // namespace

} // namespace winui

using namespace winui;

// Adds a class under a name that must be a string, not an atom. Names are unique across the whole
// process: the instance is stored but plays no part in the lookup.
ATOM RegisterClassExA(const WNDCLASSEXA* wc)
{
    if (wc == nullptr || wc->lpszClassName == nullptr || IS_INTRESOURCE(wc->lpszClassName) || wc->lpfnWndProc == nullptr
        || wc->cbWndExtra < 0) {
        return 0;
    }
    std::lock_guard<std::recursive_mutex> lock(Mutex());
    // The built-in classes are found here too, so a program cannot register a class under one of
    // their names.
    if (FindClass(wc->lpszClassName) != nullptr) {
        return 0;
    }
    ClassEntry e;
    e.name = wc->lpszClassName;
    e.proc = wc->lpfnWndProc;
    e.instance = wc->hInstance;
    e.wndExtra = wc->cbWndExtra;
    e.icon = wc->hIcon;
    e.iconSmall = wc->hIconSm;
    e.cursor = wc->hCursor;
    e.background = wc->hbrBackground;
    e.style = wc->style;
    S().classes.push_back(e);
    // Nonzero on success, made from the class count: the eleventh entry gives 0xC00B. It cannot
    // stand in for the name later, as the calls that take a class name here refuse atoms.
    return static_cast<ATOM>(0xC000 + S().classes.size());
}

// Widens the older structure and leaves the checks to RegisterClassExA. The small icon stays null,
// since the older structure has none.
ATOM RegisterClassA(const WNDCLASSA* wc)
{
    if (wc == nullptr) {
        return 0;
    }
    WNDCLASSEXA ex{};
    ex.cbSize = sizeof(ex);
    ex.style = wc->style;
    ex.lpfnWndProc = wc->lpfnWndProc;
    ex.cbClsExtra = wc->cbClsExtra;
    ex.cbWndExtra = wc->cbWndExtra;
    ex.hInstance = wc->hInstance;
    ex.hIcon = wc->hIcon;
    ex.hCursor = wc->hCursor;
    ex.hbrBackground = wc->hbrBackground;
    ex.lpszMenuName = wc->lpszMenuName;
    ex.lpszClassName = wc->lpszClassName;
    return RegisterClassExA(&ex);
}

// Removes a class that the program registered itself. Built-in and unknown names give FALSE.
BOOL UnregisterClassA(LPCSTR className, HINSTANCE)
{
    if (className == nullptr || IS_INTRESOURCE(className)) {
        return FALSE;
    }
    std::lock_guard<std::recursive_mutex> lock(Mutex());
    AddStandardClasses();
    auto& v = S().classes;
    for (auto it = v.begin(); it != v.end(); ++it) {
        if (!it->standard && EqualNoCase(it->name, className)) {
            // A class with living windows stays registered; the class icon calls still look it up
            // by the window's class name.
            for (auto& [h, w] : S().windows) {
                if (EqualNoCase(w->className, className)) {
                    return FALSE;
                }
            }
            // Erasing invalidates the iterator, so the function must leave the loop at once.
            v.erase(it);
            return TRUE;
        }
    }
    return FALSE;
}

BOOL GetClassInfoExA(HINSTANCE, LPCSTR className, WNDCLASSEXA* wc)
{
    if (className == nullptr || IS_INTRESOURCE(className) || wc == nullptr) {
        return FALSE;
    }
    std::lock_guard<std::recursive_mutex> lock(Mutex());
    const ClassEntry* e = FindClass(className);
    if (e == nullptr) {
        return FALSE;
    }
    *wc = WNDCLASSEXA{};
    wc->cbSize = sizeof(*wc);
    wc->style = e->style;
    wc->lpfnWndProc = e->proc;
    wc->cbWndExtra = e->wndExtra;
    wc->hInstance = e->instance;
    wc->hIcon = e->icon;
    wc->hIconSm = e->iconSmall;
    wc->hCursor = e->cursor;
    wc->hbrBackground = e->background;
    // Points at the caller's own string rather than into the class table, whose entries can move.
    wc->lpszClassName = className;
    return TRUE;
}

// Creates the window in two stages: the entry is built and linked under the lock, then WM_NCCREATE
// and WM_CREATE are sent without it. Either message can cancel the creation, and the caller then
// gets null.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param)
{
    if (className == nullptr || IS_INTRESOURCE(className)) {
        return nullptr;
    }
    auto w = std::make_shared<Window>();
    {
        std::lock_guard<std::recursive_mutex> lock(Mutex());
        const ClassEntry* cls = FindClass(className);
        if (cls == nullptr) {
            return nullptr;
        }
        // Naming the desktop as the parent of a top-level window means that it has no owner.
        if (parent == DesktopHandle() && !(style & WS_CHILD)) {
            parent = nullptr;
        }
        // A child needs a living parent from the table. The desktop is not in the table, so it
        // does not count as one.
        if ((style & WS_CHILD) && !Get(parent)) {
            return nullptr;
        }
        if (parent != nullptr && !Get(parent)) {
            return nullptr;
        }
        w->handle = reinterpret_cast<HWND>(S().nextHandle);
        w->thread = std::this_thread::get_id();
        S().nextHandle += 0x10;
        w->className = cls->name;
        w->classProc = cls->proc;
        w->proc = cls->proc;
        w->style = style;
        w->exStyle = exStyle;
        w->instance = instance;
        // Rounds the extra bytes up to whole 8-byte slots, all zero at first: 0 bytes give no
        // slot, 1 to 8 give one, and 12 give two, as (12 + 7) / 8 is 2.
        w->extra.assign(static_cast<std::size_t>((cls->wndExtra + 7) / 8), 0);
        w->iconBig = cls->icon;
        w->iconSmall = cls->iconSmall;
        if (style & WS_CHILD) {
            w->parent = parent;
            // For a child window the menu argument carries the control id instead of a menu.
            w->id = static_cast<int>(reinterpret_cast<std::intptr_t>(menu));
        } else if (parent != nullptr) {
            // A top-level window's "parent" is its owner, which is always a
            // top-level window too.
            HWND root = GetAncestor(parent, GA_ROOT);
            w->owner = root != nullptr ? root : parent;
        }
        // Negative sizes become 0, so right and bottom do not lie before left and top. At x 10 a
        // width of 100 gives right 110, a width of -5 gives right 10.
        w->rect = RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
        // Entered before the first message goes out, because SendMessageA and calls made by the
        // window procedure find the window through this table.
        S().windows.emplace(w->handle, w);
        if (w->parent != nullptr) {
            Get(w->parent)->children.push_back(w->handle);
        }
    }
    HWND hwnd = w->handle;
    CREATESTRUCTA cs{};
    cs.lpCreateParams = param;
    cs.hInstance = instance;
    cs.hMenu = menu;
    cs.hwndParent = parent;
    // The procedure sees the size as it was asked for, even where the stored rectangle was
    // clamped.
    cs.cx = width;
    cs.cy = height;
    cs.x = x;
    cs.y = y;
    cs.style = static_cast<LONG>(style);
    cs.lpszName = windowName;
    cs.lpszClass = className;
    cs.dwExStyle = exStyle;
    // Zero refuses the window. The second test catches a procedure that destroyed the window
    // itself; DestroyWindow then merely finds nothing to do.
    if (SendMessageA(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) == 0 || !IsWindow(hwnd)) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    // Unlike WM_NCCREATE, only -1 refuses here, so a procedure that answers 0 lets the creation go
    // on.
    if (SendMessageA(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1 || !IsWindow(hwnd)) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    if ((style & WS_VISIBLE) && !(style & WS_CHILD)) {
        SetActiveWindow(hwnd);
    }
    return hwnd;
}

// Also answers TRUE for a window whose destruction is already under way; that nested call changes
// nothing.
BOOL DestroyWindow(HWND hwnd)
{
    if (!Get(hwnd)) {
        return FALSE;
    }
    DestroyTree(hwnd);
    return TRUE;
}

// Stays TRUE while WM_DESTROY and WM_NCDESTROY are being handled, since the entry is erased after
// them.
BOOL IsWindow(HWND hwnd)
{
    return Get(hwnd) ? TRUE : FALSE;
}

// Calls the window's procedure directly on the calling thread, whichever thread made the window.
// The procedure is read afresh for each message, so a replacement set with SetWindowLongPtrA takes
// effect with the next one. An unknown window gives 0.
LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    WNDPROC proc = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(Mutex());
        auto w = Get(hwnd);
        if (!w) {
            return 0;
        }
        proc = w->proc;
    }
    return CallProc(proc, hwnd, msg, wParam, lParam);
}

// Queues a message for the thread that made the window, or for the calling thread if the handle is
// null. Whatever a pointer in wParam or lParam refers to must live until the message is delivered.
BOOL PostMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    std::lock_guard<std::recursive_mutex> lock(Mutex());
    if (hwnd != nullptr && !Get(hwnd)) {
        return FALSE;
    }
    MSG m{};
    m.hwnd = hwnd;
    m.message = msg;
    m.wParam = wParam;
    m.lParam = lParam;
    const auto target = Get(hwnd);
    S().posted.emplace_back(target ? target->thread : std::this_thread::get_id(), m);
    return TRUE;
}

// Calls the given procedure, not the window's current one. A replacement procedure can thus hand a
// message on to the one it replaced without ending up in itself again.
LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return CallProc(proc, hwnd, msg, wParam, lParam);
}

// The fallback behaviour, which also keeps the window's text, font, icons and redraw flag. A
// procedure that swallows one of these messages must keep or answer that value itself.
LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto w = Get(hwnd);
    if (!w) {
        return 0;
    }
    switch (msg) {
    case WM_NCCREATE: {
        // The first text is stored right here and no WM_SETTEXT is sent for it. A procedure that
        // handles WM_NCCREATE alone must return nonzero, and its window starts without the text.
        const auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        if (cs != nullptr && cs->lpszName != nullptr && !IS_INTRESOURCE(cs->lpszName)) {
            std::lock_guard<std::recursive_mutex> lock(Mutex());
            w->text = cs->lpszName;
        }
        return TRUE;
    }
    case WM_SETTEXT: {
        std::lock_guard<std::recursive_mutex> lock(Mutex());
        const char* t = reinterpret_cast<const char*>(lParam);
        w->text = t != nullptr ? t : "";
        w->invalid = true;
        return TRUE;
    }
    case WM_GETTEXT: {
        std::string t = TextOf(hwnd);
        // wParam is the buffer size in bytes. A text that does not fit is cut between UTF-8
        // sequences, so fewer bytes than there is room for may arrive.
        return CopyTextOut(std::string_view(t), reinterpret_cast<LPSTR>(lParam), static_cast<int>(wParam));
    }
    case WM_GETTEXTLENGTH:
        // Counts bytes of UTF-8, not characters.
        return static_cast<LRESULT>(TextOf(hwnd).size());
    case WM_SETFONT: {
        std::lock_guard<std::recursive_mutex> lock(Mutex());
        w->font = reinterpret_cast<HFONT>(wParam);
        return 0;
    }
    case WM_GETFONT: {
        std::lock_guard<std::recursive_mutex> lock(Mutex());
        return reinterpret_cast<LRESULT>(w->font);
    }
    case WM_SETICON: {
        std::lock_guard<std::recursive_mutex> lock(Mutex());
        // Any value other than ICON_SMALL means the big icon. This changes the window's own icon
        // and not that of its class.
        HICON& slot = wParam == ICON_SMALL ? w->iconSmall : w->iconBig;
        HICON old = slot;
        slot = reinterpret_cast<HICON>(lParam);
        return reinterpret_cast<LRESULT>(old);
    }
    case WM_GETICON: {
        std::lock_guard<std::recursive_mutex> lock(Mutex());
        return reinterpret_cast<LRESULT>(wParam == ICON_SMALL ? w->iconSmall : w->iconBig);
    }
    case WM_SETREDRAW: {
        std::lock_guard<std::recursive_mutex> lock(Mutex());
        w->redraw = wParam != 0;
        // While the flag is off, painting skips the window. Turning it on marks the window
        // invalid, so changes made in the meantime get painted.
        if (w->redraw) {
            w->invalid = true;
        }
        return 0;
    }
    case WM_PAINT: {
        std::lock_guard<std::recursive_mutex> lock(Mutex());
        w->invalid = false;
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits of the command are not part of its code and are masked off: 0xF063
        // counts as SC_CLOSE, 0xF060. Closing goes through WM_CLOSE, so the window may still
        // refuse.
        if ((wParam & 0xFFF0) == SC_CLOSE) {
            SendMessageA(hwnd, WM_CLOSE, 0, 0);
        }
        return 0;
    case WM_HELP: {
        // Help requests travel up to the parent (or the owner).
        HWND up = (w->style & WS_CHILD) ? w->parent : w->owner;
        // Sent to the next window's own procedure, so any window on the way up can answer. At the
        // top, with nobody left to ask, the result is 0.
        return up != nullptr ? SendMessageA(up, WM_HELP, wParam, lParam) : 0;
    }
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        return 0;
    default:
        return 0;
    }
}

// Finds the oldest matching message of the calling thread and returns at once if there is none. A
// window filter matches that exact handle, not its children; a null one also lets thread messages
// through.
BOOL PeekMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeMsg)
{
    if (msg == nullptr) {
        return FALSE;
    }
    std::lock_guard<std::recursive_mutex> lock(Mutex());
    auto& q = S().posted;
    const auto self = std::this_thread::get_id();
    for (auto it = q.begin(); it != q.end(); ++it) {
        const MSG& m = it->second;
        if (it->first != self || (hwnd != nullptr && m.hwnd != hwnd)) {
            continue;
        }
        // Both bounds are included, and 0 with 0 means no filter. With 0x100 to 0x108, message
        // 0x102 passes and 0x113 stays in the queue for a later call.
        if ((filterMin != 0 || filterMax != 0) && (m.message < filterMin || m.message > filterMax)) {
            continue;
        }
        *msg = m;
        // The message has been copied out by now; m refers into the queue and is dead after the
        // erase.
        if (removeMsg & PM_REMOVE) {
            q.erase(it);
        }
        return TRUE;
    }
    return FALSE;
}

// Delivers through the procedure the window has now. Thread messages have no window and are
// dropped with the result 0.
LRESULT DispatchMessageA(const MSG* msg)
{
    if (msg == nullptr || msg->hwnd == nullptr) {
        return 0;
    }
    return SendMessageA(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

// Key messages are not turned into character messages here, and FALSE says so.
BOOL TranslateMessage(const MSG*) { return FALSE; }

// Delivers the calling thread's posted messages, including those posted meanwhile by the handlers,
// and then paints once. Returns how many messages it took from the queue.
int PumpMessages()
{
    // A bound on one pump: a window that posts to itself on every message
    // must not keep its caller here for ever.
    constexpr int kMaxDelivered = 100000;
    int delivered = 0;
    MSG m{};
    while (delivered < kMaxDelivered && PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        // The window may have been destroyed after the message was posted.
        if (m.hwnd != nullptr && IsWindow(m.hwnd)) {
            DispatchMessageA(&m);
        }
        // Dropped messages count too, so the bound holds for everything taken from the queue.
        ++delivered;
    }
    // Painting last lets many changes to a window end in a single WM_PAINT. Messages posted by
    // paint handlers wait for the next pump.
    PaintPending();
    return delivered;
}

// Resolves the index in three steps: the common negative indexes, then the dialog fields, then the
// extra bytes. Unknown windows and indexes give 0, which cannot be told from a stored 0.
LONG_PTR GetWindowLongPtrA(HWND hwnd, int index)
{
    std::lock_guard<std::recursive_mutex> lock(Mutex());
    auto w = Get(hwnd);
    if (!w) {
        return 0;
    }
    switch (index) {
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT:
        return reinterpret_cast<LONG_PTR>((w->style & WS_CHILD) ? w->parent : w->owner);
    case GWLP_ID:
        return w->id;
    case GWL_STYLE:
        // Goes through the signed 32-bit type, so a style with the top bit set, such as WS_POPUP,
        // comes back negative. Compare the low 32 bits only.
        return static_cast<LONG>(w->style);
    case GWL_EXSTYLE:
        return static_cast<LONG>(w->exStyle);
    case GWLP_USERDATA:
        return w->userData;
    default:
        break;
    }
    // The dialog indexes are small offsets like those of the extra bytes, so dialogs must be
    // handled first. For them an index outside these three gives 0 and does not reach the extra
    // slots.
    if (w->isDialog) {
        switch (index) {
        case DWLP_MSGRESULT:
            return w->msgResult;
        case DWLP_DLGPROC:
            return reinterpret_cast<LONG_PTR>(w->dlgProc);
        case DWLP_USER:
            return w->dlgUser;
        default:
            return 0;
        }
    }
    // The index is a byte offset and must hit the start of a slot. With two slots 0 and 8 are
    // valid, while 4 and 16 give 0.
    if (index >= 0 && index % 8 == 0 && static_cast<std::size_t>(index / 8) < w->extra.size()) {
        return w->extra[static_cast<std::size_t>(index / 8)];
    }
    return 0;
}

// Stores a value at the same indexes GetWindowLongPtrA reads and returns the previous one. No
// message is sent and nothing is marked for painting.
LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value)
{
    std::lock_guard<std::recursive_mutex> lock(Mutex());
    auto w = Get(hwnd);
    if (!w) {
        return 0;
    }
    LONG_PTR old = 0;
    switch (index) {
    case GWLP_WNDPROC:
        old = reinterpret_cast<LONG_PTR>(w->proc);
        // A null procedure is ignored; with it the window would answer 0 to every message.
        if (value != 0) {
            w->proc = reinterpret_cast<WNDPROC>(value);
        }
        return old;
    case GWLP_HINSTANCE:
        old = reinterpret_cast<LONG_PTR>(w->instance);
        w->instance = reinterpret_cast<HINSTANCE>(value);
        return old;
    case GWLP_HWNDPARENT:
        // A child's parent is not changed here, because the parents' lists of children have to
        // change with it. SetParent does both.
        if (w->style & WS_CHILD) {
            return 0;
        }
        old = reinterpret_cast<LONG_PTR>(w->owner);
        w->owner = reinterpret_cast<HWND>(value);
        return old;
    case GWLP_ID:
        old = w->id;
        w->id = static_cast<int>(value);
        return old;
    case GWL_STYLE:
        old = static_cast<LONG>(w->style);
        // Replaces all bits at once. WS_CHILD decides whether the parent or the owner counts as
        // the window above, so keep that bit when changing others.
        w->style = static_cast<DWORD>(value);
        return old;
    case GWL_EXSTYLE:
        old = static_cast<LONG>(w->exStyle);
        w->exStyle = static_cast<DWORD>(value);
        return old;
    case GWLP_USERDATA:
        old = w->userData;
        w->userData = value;
        return old;
    default:
        break;
    }
    if (w->isDialog) {
        switch (index) {
        case DWLP_MSGRESULT:
            old = w->msgResult;
            w->msgResult = value;
            return old;
        case DWLP_DLGPROC:
            old = reinterpret_cast<LONG_PTR>(w->dlgProc);
            w->dlgProc = reinterpret_cast<DLGPROC>(value);
            return old;
        case DWLP_USER:
            old = w->dlgUser;
            w->dlgUser = value;
            return old;
        default:
            return 0;
        }
    }
    if (index >= 0 && index % 8 == 0 && static_cast<std::size_t>(index / 8) < w->extra.size()) {
        old = w->extra[static_cast<std::size_t>(index / 8)];
        w->extra[static_cast<std::size_t>(index / 8)] = value;
    }
    return old;
}

ULONG_PTR GetClassLongPtrA(HWND hwnd, int index)
{
    std::lock_guard<std::recursive_mutex> lock(Mutex());
    auto w = Get(hwnd);
    if (!w) {
        return 0;
    }
    const ClassEntry* e = FindClass(w->className);
    if (e == nullptr) {
        return 0;
    }
    switch (index) {
    case GCLP_HICON:
        return reinterpret_cast<ULONG_PTR>(e->icon);
    case GCLP_HICONSM:
        return reinterpret_cast<ULONG_PTR>(e->iconSmall);
    case GCLP_WNDPROC:
        // The procedure of the class, even if this window has had its own replaced.
        return reinterpret_cast<ULONG_PTR>(e->proc);
    default:
        return 0;
    }
}

// Changes the icons of the class for windows created later; existing windows hold their own
// copies. Other indexes are left alone and give 0.
ULONG_PTR SetClassLongPtrA(HWND hwnd, int index, LONG_PTR value)
{
    std::lock_guard<std::recursive_mutex> lock(Mutex());
    auto w = Get(hwnd);
    if (!w) {
        return 0;
    }
    ClassEntry* e = FindClass(w->className);
    if (e == nullptr) {
        return 0;
    }
    ULONG_PTR old = 0;
    switch (index) {
    case GCLP_HICON:
        old = reinterpret_cast<ULONG_PTR>(e->icon);
        e->icon = reinterpret_cast<HICON>(value);
        return old;
    case GCLP_HICONSM:
        old = reinterpret_cast<ULONG_PTR>(e->iconSmall);
        e->iconSmall = reinterpret_cast<HICON>(value);
        return old;
    default:
        return 0;
    }
}

int GetClassNameA(HWND hwnd, LPSTR buffer, int bufferMax)
{
    std::string name;
    {
        std::lock_guard<std::recursive_mutex> lock(Mutex());
        auto w = Get(hwnd);
        if (!w) {
            return 0;
        }
        // This is the spelling used at registration, which may differ in case from the name given
        // at creation.
        name = w->className;
    }
    return CopyTextOut(std::string_view(name), buffer, bufferMax);
}

// Goes through WM_SETTEXT so that the window's procedure can react. TRUE means that the window
// exists, whatever the procedure answered.
BOOL SetWindowTextA(HWND hwnd, LPCSTR text)
{
    if (!Get(hwnd)) {
        return FALSE;
    }
    SendMessageA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text != nullptr ? text : ""));
    return TRUE;
}

BOOL SetWindowTextW(HWND hwnd, LPCWSTR text)
{
    const std::string t = Utf16ToUtf8(std::u16string_view(text != nullptr ? text : u"", WideLength(text)));
    return SetWindowTextA(hwnd, t.c_str());
}

int GetWindowTextA(HWND hwnd, LPSTR buffer, int bufferMax)
{
    if (buffer == nullptr || bufferMax <= 0) {
        return 0;
    }
    // Done first, so the caller gets an empty string even if the window is unknown or its
    // procedure writes nothing.
    buffer[0] = 0;
    if (!Get(hwnd)) {
        return 0;
    }
    return static_cast<int>(SendMessageA(hwnd, WM_GETTEXT, static_cast<WPARAM>(bufferMax),
                                         reinterpret_cast<LPARAM>(buffer)));
}

// Fetches the UTF-8 text whole and converts it afterwards, so the result counts UTF-16 units. The
// text C3 A9 has length 2, needs a buffer of 3 bytes and ends up as one unit.
int GetWindowTextW(HWND hwnd, LPWSTR buffer, int bufferMax)
{
    if (buffer == nullptr || bufferMax <= 0) {
        return 0;
    }
    buffer[0] = 0;
    const int n = GetWindowTextLengthA(hwnd);
    std::string t(static_cast<std::size_t>(n) + 1, '\0');
    const int got = GetWindowTextA(hwnd, t.data(), n + 1);
    // Drops the terminating zero and any room not used, which would otherwise be converted as
    // characters.
    t.resize(static_cast<std::size_t>(std::max(got, 0)));
    // The converted string is a temporary that lives until the end of this statement; do not split
    // off the view.
    return CopyTextOut(std::u16string_view(Utf8ToUtf16(t)), buffer, bufferMax);
}

// The length in UTF-8 bytes as the window reports it, or 0 for an unknown window.
int GetWindowTextLengthA(HWND hwnd)
{
    return static_cast<int>(SendMessageA(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

// Returns whether the window was disabled before, not whether the call succeeded.
BOOL EnableWindow(HWND hwnd, BOOL enable)
{
    bool wasDisabled = false;
    bool changed = false;
    {
        std::lock_guard<std::recursive_mutex> lock(Mutex());
        auto w = Get(hwnd);
        if (!w) {
            return FALSE;
        }
        wasDisabled = (w->style & WS_DISABLED) != 0;
        if (enable) {
            w->style &= ~WS_DISABLED;
        } else {
            w->style |= WS_DISABLED;
        }
        // True when the state flips: disabled and now enabled compares true with true, enabled and
        // now disabled compares false with false. In the other two cases nothing is sent.
        changed = wasDisabled == (enable != 0);
        if (changed) {
            w->invalid = true;
        }
    }
    if (changed) {
        if (!enable) {
            HWND f = GetFocus();
            // A disabled window must not keep the keyboard, and neither must anything inside it.
            // The focus leaves before WM_ENABLE arrives.
            if (f == hwnd || IsChild(hwnd, f)) {
                SetFocus(nullptr);
            }
        }
        SendMessageA(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    }
    return wasDisabled ? TRUE : FALSE;
}

// Looks at the window's own flag; a disabled parent does not make its children read as disabled.
BOOL IsWindowEnabled(HWND hwnd)
{
    std::lock_guard<std::recursive_mutex> lock(Mutex());
    auto w = Get(hwnd);
    return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

// Changes the style under the lock, then sends the messages. Returns whether the window was
// visible before.
BOOL ShowWindow(HWND hwnd, int command)
{
    bool wasVisible = false;
    bool show = command != SW_HIDE;
    bool topLevel = false;
    {
        std::lock_guard<std::recursive_mutex> lock(Mutex());
        auto w = Get(hwnd);
        if (!w) {
            return FALSE;
        }
        wasVisible = (w->style & WS_VISIBLE) != 0;
        topLevel = !(w->style & WS_CHILD);
        // A minimized window still counts as shown: it gets WS_VISIBLE below. SW_SHOW itself
        // leaves the minimized and maximized bits as they are.
        if (command == SW_MINIMIZE || command == SW_SHOWMINIMIZED || command == SW_SHOWMINNOACTIVE) {
            w->style |= WS_MINIMIZE;
        } else if (command == SW_RESTORE || command == SW_SHOWNORMAL) {
            w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
        } else if (command == SW_SHOWMAXIMIZED) {
            w->style |= WS_MAXIMIZE;
        }
        if (show) {
            w->style |= WS_VISIBLE;
            w->invalid = true;
        } else {
            w->style &= ~WS_VISIBLE;
        }
    }
    // Showing a visible window again sends no WM_SHOWWINDOW, though it has been marked for
    // painting above.
    if (wasVisible != show) {
        SendMessageA(hwnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    }
    if (!show) {
        HWND f = GetFocus();
        if (f == hwnd || IsChild(hwnd, f)) {
            SetFocus(nullptr);
        }
    }
    // These commands show the window but leave the activation where it is.
    const bool activates = show && command != SW_SHOWNA && command != SW_SHOWNOACTIVATE
        && command != SW_SHOWMINNOACTIVE && command != SW_MINIMIZE;
    if (topLevel && activates) {
        SetActiveWindow(hwnd);
    }
    return wasVisible ? TRUE : FALSE;
}

// A window is visible if it and each parent up to the top-level window carry WS_VISIBLE. Owners
// are not asked.
BOOL IsWindowVisible(HWND hwnd)
{
    std::lock_guard<std::recursive_mutex> lock(Mutex());
    auto w = Get(hwnd);
    if (!w) {
        return FALSE;
    }
    while (w) {
        if (!(w->style & WS_VISIBLE)) {
            return FALSE;
        }
        if (!(w->style & WS_CHILD)) {
            return TRUE;
        }
        w = Get(w->parent);
    }
    return FALSE;
}

BOOL IsIconic(HWND hwnd) { return (StyleOf(hwnd) & WS_MINIMIZE) != 0 ? TRUE : FALSE; }

// Gives the owner for a top-level window, unlike GetAncestor with GA_PARENT, which gives the
// desktop.
HWND GetParent(HWND hwnd)
{
    std::lock_guard<std::recursive_mutex> lock(Mutex());
    auto w = Get(hwnd);
    if (!w) {
        return nullptr;
    }
    return (w->style & WS_CHILD) ? w->parent : w->owner;
}

// Moves a window to another parent, or makes it top-level if that is null. Its rectangle is not
// converted: 100,50 is from now on read relative to the new parent, so under one at 200,200 the
// window appears at 300,250.
HWND SetParent(HWND child, HWND newParent)
{
    std::lock_guard<std::recursive_mutex> lock(Mutex());
    auto w = Get(child);
    // Placing a window inside itself or one of its descendants would close a circle, and the loops
    // that climb from child to parent would not end.
    if (!w || (newParent != nullptr && !Get(newParent)) || newParent == child || IsChild(child, newParent)) {
        return nullptr;
    }
    HWND old = w->parent;
    if (auto p = Get(old)) {
        auto& v = p->children;
        v.erase(std::remove(v.begin(), v.end(), child), v.end());
    }
    w->parent = newParent;
    if (newParent != nullptr) {
        Get(newParent)->children.push_back(child);
        w->style |= WS_CHILD;
        w->style &= ~WS_POPUP;
    } else {
        w->style &= ~WS_CHILD;
    }
    // Null is kept for failure, so a window that had no parent reports the desktop instead.
    return old != nullptr ? old : DesktopHandle();
}

// Siblings are ordered by when they were created under or moved to their parent. Top-level windows
// have no parent, so for them the sibling relations give null.
HWND GetWindow(HWND hwnd, UINT relation)
{
    std::lock_guard<std::recursive_mutex> lock(Mutex());
    auto w = Get(hwnd);
    if (!w) {
        return nullptr;
    }
    if (relation == GW_CHILD) {
        return w->children.empty() ? nullptr : w->children.front();
    }
    if (relation == GW_OWNER) {
        return (w->style & WS_CHILD) ? nullptr : w->owner;
    }
    auto p = Get(w->parent);
    if (!p) {
        return nullptr;
    }
    const auto& sib = p->children;
    const auto it = std::find(sib.begin(), sib.end(), hwnd);
    switch (relation) {
    case GW_HWNDFIRST:
        // Relies on parent and child list changing together under the lock: the list holds at
        // least hwnd itself.
        return sib.front();
    case GW_HWNDLAST:
        return sib.back();
    case GW_HWNDNEXT:
        return it != sib.end() && it + 1 != sib.end() ? *(it + 1) : nullptr;
    case GW_HWNDPREV:
        return it != sib.end() && it != sib.begin() ? *(it - 1) : nullptr;
    default:
        return nullptr;
    }
}

// Climbs to the top-level window, and for GA_ROOTOWNER on through the owners. Flags other than
// GA_PARENT and GA_ROOTOWNER act like GA_ROOT. A child whose parent is gone is its own root.
HWND GetAncestor(HWND hwnd, UINT flags)
{
    std::lock_guard<std::recursive_mutex> lock(Mutex());
    auto w = Get(hwnd);
    if (!w) {
        return nullptr;
    }
    if (flags == GA_PARENT) {
        return (w->style & WS_CHILD) ? w->parent : DesktopHandle();
    }
    while ((w->style & WS_CHILD) && Get(w->parent)) {
        w = Get(w->parent);
    }
    if (flags == GA_ROOTOWNER) {
        while (w->owner != nullptr && Get(w->owner)) {
            w = Get(w->owner);
        }
    }
    return w->handle;
}

// True at any depth below parent, but not for parent itself. The climb stops at a top-level
// window, so owned windows do not count.
BOOL IsChild(HWND parent, HWND hwnd)
{
    std::lock_guard<std::recursive_mutex> lock(Mutex());
    auto w = Get(hwnd);
    while (w && (w->style & WS_CHILD)) {
        if (w->parent == parent) {
            return TRUE;
        }
        w = Get(w->parent);
    }
    return FALSE;
}

// Works on a snapshot and without the lock, so the callback may create or destroy windows. New
// ones are not visited and destroyed ones are skipped. Stopping early still gives TRUE.
BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam)
{
    if (proc == nullptr) {
        return FALSE;
    }
    for (HWND h : Descendants(parent)) {
        if (IsWindow(h) && !proc(h, lParam)) {
            break;
        }
    }
    return TRUE;
}

HWND GetDesktopWindow() { return DesktopHandle(); }

BOOL GetWindowRect(HWND hwnd, LPRECT rect)
{
    if (rect == nullptr) {
        return FALSE;
    }
    if (hwnd == DesktopHandle()) {
        *rect = RECT{0, 0, kDesktopWidth, kDesktopHeight};
        return TRUE;
    }
    std::lock_guard<std::recursive_mutex> lock(Mutex());
    auto w = Get(hwnd);
    if (!w) {
        return FALSE;
    }
    const POINT o = ScreenOrigin(hwnd);
    *rect = RECT{o.x, o.y, o.x + (w->rect.right - w->rect.left), o.y + (w->rect.bottom - w->rect.top)};
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, LPRECT rect)
{
    if (rect == nullptr) {
        return FALSE;
    }
    if (hwnd == DesktopHandle()) {
        *rect = RECT{0, 0, kDesktopWidth, kDesktopHeight};
        return TRUE;
    }
    std::lock_guard<std::recursive_mutex> lock(Mutex());
    auto w = Get(hwnd);
    if (!w) {
        return FALSE;
    }
    *rect = RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
    return TRUE;
}

// Moves, resizes, shows or hides in one call. The window to insert after is ignored, and the order
// of siblings stays as it is.
BOOL SetWindowPos(HWND hwnd, HWND, int x, int y, int cx, int cy, UINT flags)
{
    bool sized = false;
    LONG width = 0;
    LONG height = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(Mutex());
        auto w = Get(hwnd);
        if (!w) {
            return FALSE;
        }
        RECT r = w->rect;
        if (!(flags & SWP_NOMOVE)) {
            const LONG wdt = r.right - r.left;
            const LONG hgt = r.bottom - r.top;
            r = RECT{x, y, x + wdt, y + hgt};
        }
        if (!(flags & SWP_NOSIZE)) {
            // Uses the left and top that the move may just have changed. From 0,0,100,50, moving
            // to 10,10 with size 100 by 80 gives 10,10,110,90.
            r.right = r.left + std::max(cx, 0);
            r.bottom = r.top + std::max(cy, 0);
            sized = (r.right - r.left) != (w->rect.right - w->rect.left)
                || (r.bottom - r.top) != (w->rect.bottom - w->rect.top);
        }
        w->rect = r;
        w->invalid = true;
        width = r.right - r.left;
        height = r.bottom - r.top;
    }
    if (flags & SWP_SHOWWINDOW) {
        ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    } else if (flags & SWP_HIDEWINDOW) {
        ShowWindow(hwnd, SW_HIDE);
    }
    if (sized) {
        // Sent only if the size really changed, and after showing or hiding. Width is the low word
        // and height the high word, each cut to 16 bits.
        SendMessageA(hwnd, WM_SIZE, 0, MAKELPARAM(static_cast<WORD>(width), static_cast<WORD>(height)));
    }
    return TRUE;
}

// The repaint argument has no effect: SetWindowPos marks the window invalid in any case.
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL)
{
    return SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// For a window whose origin is at 110,70, the screen point 115,80 becomes 5,10. ClientToScreen is
// the reverse.
BOOL ScreenToClient(HWND hwnd, LPPOINT point)
{
    if (point == nullptr || !Get(hwnd)) {
        return FALSE;
    }
    const POINT o = ScreenOrigin(hwnd);
    point->x -= o.x;
    point->y -= o.y;
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, LPPOINT point)
{
    if (point == nullptr || !Get(hwnd)) {
        return FALSE;
    }
    const POINT o = ScreenOrigin(hwnd);
    point->x += o.x;
    point->y += o.y;
    return TRUE;
}

// Shifts points from one window's coordinates to another's; null or the desktop stands for the
// screen. From an origin at 110,70 to one at 100,50 the shift is 10,20, so 5,5 becomes 15,25.
int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count)
{
    if (points == nullptr) {
        return 0;
    }
    const POINT a = (from != nullptr && from != DesktopHandle()) ? ScreenOrigin(from) : POINT{0, 0};
    const POINT b = (to != nullptr && to != DesktopHandle()) ? ScreenOrigin(to) : POINT{0, 0};
    const LONG dx = a.x - b.x;
    const LONG dy = a.y - b.y;
    for (UINT i = 0; i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    // The shift with x in the low word: 10,20 gives 0x0014000A. A result of 0 may also mean that
    // there was no shift.
    return static_cast<int>(MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy)));
}

// Marks the whole window whatever rectangle is given. Nothing is painted until PaintPending or
// UpdateWindow comes by.
BOOL InvalidateRect(HWND hwnd, LPCRECT, BOOL)
{
    std::lock_guard<std::recursive_mutex> lock(Mutex());
    auto w = Get(hwnd);
    if (!w) {
        return FALSE;
    }
    w->invalid = true;
    return TRUE;
}

BOOL UpdateWindow(HWND hwnd)
{
    auto w = Get(hwnd);
    if (!w) {
        return FALSE;
    }
    bool paint = false;
    {
        std::lock_guard<std::recursive_mutex> lock(Mutex());
        paint = w->invalid && w->redraw;
    }
    if (paint && IsWindowVisible(hwnd)) {
        SendMessageA(hwnd, WM_PAINT, 0, 0);
        std::lock_guard<std::recursive_mutex> lock(Mutex());
        // The pointer taken at the start keeps the Window alive, so this write has a target even
        // if the paint handler destroyed the window.
        w->invalid = false;
    }
    return TRUE;
}

BOOL RedrawWindow(HWND hwnd, LPCRECT, void*, UINT flags)
{
    if (!Get(hwnd)) {
        return FALSE;
    }
    std::vector<HWND> targets{hwnd};
    if (flags & RDW_ALLCHILDREN) {
        const auto d = Descendants(hwnd);
        targets.insert(targets.end(), d.begin(), d.end());
    }
    // All targets are marked before the first is painted. Without RDW_INVALIDATE, the update below
    // reaches only those that were invalid already.
    if (flags & RDW_INVALIDATE) {
        for (HWND h : targets) {
            InvalidateRect(h, nullptr, FALSE);
        }
    }
    if (flags & RDW_UPDATENOW) {
        for (HWND h : targets) {
            UpdateWindow(h);
        }
    }
    return TRUE;
}

// Moves the keyboard focus and tells both windows. Returns the window that had it; null means
// either that none had it or that hwnd is unknown.
HWND SetFocus(HWND hwnd)
{
    HWND old = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(Mutex());
        if (hwnd != nullptr && !Get(hwnd)) {
            return nullptr;
        }
        old = S().focus;
        if (old == hwnd) {
            return old;
        }
        // Set before any message goes out, so the WM_KILLFOCUS handler already sees the new window
        // in GetFocus.
        S().focus = hwnd;
    }
    if (old != nullptr && IsWindow(old)) {
        SendMessageA(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    }
    // The handler above may have moved the focus on or destroyed the window. It then gets no
    // WM_SETFOCUS.
    if (hwnd != nullptr && GetFocus() == hwnd) {
        SendMessageA(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    }
    return old;
}

HWND GetFocus()
{
    std::lock_guard<std::recursive_mutex> lock(Mutex());
    return S().focus;
}

HWND GetActiveWindow()
{
    std::lock_guard<std::recursive_mutex> lock(Mutex());
    return S().active;
}

HWND SetActiveWindow(HWND hwnd)
{
    HWND old = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(Mutex());
        if (hwnd != nullptr) {
            // Activation belongs to top-level windows, so a child stands for its root.
            hwnd = GetAncestor(hwnd, GA_ROOT);
            if (hwnd == nullptr) {
                return nullptr;
            }
        }
        old = S().active;
        if (old == hwnd) {
            return old;
        }
        // As with the focus, the new state is in place before the two windows are told. A null
        // handle leaves no window active.
        S().active = hwnd;
    }
    if (old != nullptr && IsWindow(old)) {
        SendMessageA(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(hwnd));
    }
    if (hwnd != nullptr) {
        SendMessageA(hwnd, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), reinterpret_cast<LPARAM>(old));
    }
    return old;
}

// No other program shares this desktop, so the foreground window is the active one.
HWND GetForegroundWindow() { return GetActiveWindow(); }

BOOL SetForegroundWindow(HWND hwnd)
{
    if (!Get(hwnd)) {
        return FALSE;
    }
    SetActiveWindow(hwnd);
    return TRUE;
}

BOOL SetWindowContextHelpId(HWND hwnd, DWORD id)
{
    std::lock_guard<std::recursive_mutex> lock(Mutex());
    auto w = Get(hwnd);
    if (!w) {
        return FALSE;
    }
    w->helpId = id;
    return TRUE;
}

DWORD GetWindowContextHelpId(HWND hwnd)
{
    std::lock_guard<std::recursive_mutex> lock(Mutex());
    auto w = Get(hwnd);
    return w ? w->helpId : 0;
}

// Only switches the style flag, which can be read back through GWL_EXSTYLE.
void DragAcceptFiles(HWND hwnd, BOOL accept)
{
    std::lock_guard<std::recursive_mutex> lock(Mutex());
    auto w = Get(hwnd);
    if (!w) {
        return;
    }
    if (accept) {
        w->exStyle |= WS_EX_ACCEPTFILES;
    } else {
        w->exStyle &= ~WS_EX_ACCEPTFILES;
    }
}

HMONITOR MonitorFromPoint(POINT point, DWORD flags)
{
    // The right and bottom edges lie outside: x 1919 is on the monitor, x 1920 is not.
    const bool on = point.x >= 0 && point.y >= 0 && point.x < kDesktopWidth && point.y < kDesktopHeight;
    if (on || flags != MONITOR_DEFAULTTONULL) {
        return PrimaryMonitor();
    }
    return nullptr;
}

HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags)
{
    RECT r{};
    if (!GetWindowRect(hwnd, &r)) {
        return flags != MONITOR_DEFAULTTONULL ? PrimaryMonitor() : nullptr;
    }
    // Any overlap counts. A window from -100 to 1 touches the screen, one from -100 to 0 does not.
    const bool on = r.right > 0 && r.bottom > 0 && r.left < kDesktopWidth && r.top < kDesktopHeight;
    return on || flags != MONITOR_DEFAULTTONULL ? PrimaryMonitor() : nullptr;
}

BOOL GetMonitorInfoA(HMONITOR monitor, MONITORINFO* info)
{
    // The caller must set cbSize first. A larger structure is accepted, but only the basic fields
    // are filled.
    if (monitor != PrimaryMonitor() || info == nullptr || info->cbSize < sizeof(MONITORINFO)) {
        return FALSE;
    }
    info->rcMonitor = RECT{0, 0, kDesktopWidth, kDesktopHeight};
    // No taskbar takes space away, so the work area is the whole screen.
    info->rcWork = info->rcMonitor;
    info->dwFlags = 1;
    return TRUE;
}

int GetSystemMetrics(int index)
{
    switch (index) {
    case SM_CXSCREEN:
        return kDesktopWidth;
    case SM_CYSCREEN:
        return kDesktopHeight;
    default:
        return 0;
    }
}

// Takes numeric ids only and makes the handle from the id, so nothing is loaded or has to be
// freed. Ids fit in 16 bits and leave the marker bit alone: 0x7F00 gives 0x107F00, the same on
// each call.
HCURSOR LoadCursorA(HINSTANCE, LPCSTR name)
{
    if (name == nullptr || !IS_INTRESOURCE(name)) {
        return nullptr;
    }
    return reinterpret_cast<HCURSOR>(reinterpret_cast<std::uintptr_t>(name) | 0x100000);
}

HCURSOR SetCursor(HCURSOR cursor)
{
    std::lock_guard<std::recursive_mutex> lock(Mutex());
    HCURSOR old = S().cursor;
    S().cursor = cursor;
    return old;
}

// Works like LoadCursorA with another marker bit, so an icon and a cursor of the same id differ:
// icon 1 is 0x200001, cursor 1 is 0x100001.
HICON LoadIconA(HINSTANCE, LPCSTR name)
{
    if (name == nullptr || !IS_INTRESOURCE(name)) {
        return nullptr;
    }
    return reinterpret_cast<HICON>(reinterpret_cast<std::uintptr_t>(name) | 0x200000);
}
