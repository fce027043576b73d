/*
 * Keeps menus in one table from handle to item list, guarded by one mutex, so a menu handle is
 * just a key and not a pointer to memory. Menus enter the table through NewMenu, get their items
 * from a template (Fill) or from AppendMenuA, and leave it through DestroyTree. Queries and state
 * changes take the lock, many of them going on to FindItem. TrackPopupMenu draws nothing: it takes
 * one scripted choice, checks it against the table and reports it to the caller or the owner
 * window.
 */
#include "win/WinMenu.h"

#include "win/UiScript.h"
#include "win/WinResources.h"
#include "win/WinUiText.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

struct MenuItem
{
    UINT id = 0;
    std::string text;
    UINT flags = 0;
    // Set exactly when flags holds MF_POPUP. It is a key into the table, so it can name a menu
    // that was destroyed on its own since.
    HMENU popup = nullptr;
};

struct Menus
{
    std::recursive_mutex mutex;
    std::map<HMENU, std::vector<MenuItem>> menus;
    std::uintptr_t next = 0x50000000;
};

Menus& M()
{
    // Never destroyed, so that menus freed during exit find it.
    static Menus* m = new Menus;
    return *m;
}

using Lock = std::lock_guard<std::recursive_mutex>;

constexpr UINT kStateFlags = MF_GRAYED | MF_DISABLED | MF_CHECKED;
// Template nesting deeper than this is not followed: a template whose
// pop-ups point back at themselves must not loop.
constexpr int kMaxDepth = 16;

HMENU NewMenu()
{
    Lock lock(M().mutex);
    // Handles only count up, so the value of a destroyed menu is not handed out again and a stale
    // handle is not found. The first one is 0x50000010.
    M().next += 0x10;
    HMENU h = reinterpret_cast<HMENU>(M().next);
    M().menus.emplace(h, std::vector<MenuItem>());
    return h;
}

void Fill(HMENU menu, const ResMenuItem* items, std::size_t count, int depth)
{
    if (items == nullptr || depth > kMaxDepth) {
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const ResMenuItem& r = items[i];
        MenuItem item;
        item.id = r.id;
        item.text = r.text != nullptr ? r.text : "";
        item.flags = r.flags & (kStateFlags | MF_SEPARATOR);
        if (r.children != nullptr || (r.flags & MF_POPUP)) {
            item.popup = NewMenu();
            item.flags |= MF_POPUP;
            // The pop-up exists before this call, so at depth 17 the call returns at once and
            // leaves an empty menu, not a null handle.
            Fill(item.popup, r.children, r.childCount, depth + 1);
        }
        Lock lock(M().mutex);
        M().menus[menu].push_back(item);
    }
}

// The item by command (depth first through the pop-ups) or by position.
MenuItem* FindItem(HMENU menu, UINT item, UINT flags, int depth = 0)
{
    // The caller must hold the lock for as long as it uses the answer, which points into a menu's
    // vector and goes bad when that vector grows or the menu is destroyed.
    auto it = M().menus.find(menu);
    if (it == M().menus.end() || depth > kMaxDepth) {
        return nullptr;
    }
    auto& items = it->second;
    if (flags & MF_BYPOSITION) {
        return item < items.size() ? &items[item] : nullptr;
    }
    for (MenuItem& m : items) {
        if (!(m.flags & MF_POPUP) && !(m.flags & MF_SEPARATOR) && m.id == item) {
            return &m;
        }
        if (m.popup != nullptr) {
            if (MenuItem* found = FindItem(m.popup, item, flags, depth + 1)) {
                return found;
            }
        }
    }
    return nullptr;
}

void DestroyTree(HMENU menu, int depth)
{
    auto it = M().menus.find(menu);
    if (it == M().menus.end()) {
        return;
    }
    // The items are moved out and the entry erased before the pop-ups are visited, so a menu
    // reached a second time, through a cycle or a shared pop-up, is no longer found and the walk
    // ends there.
    std::vector<MenuItem> items = std::move(it->second);
    M().menus.erase(it);
    if (depth > kMaxDepth) {
        return;
    }
    for (const MenuItem& m : items) {
        if (m.popup != nullptr) {
            DestroyTree(m.popup, depth + 1);
        }
    }
}

} // namespace

HMENU LoadMenuA(HINSTANCE instance, LPCSTR name)
{
    const ResMenu* r = FindMenuTemplate(instance, name);
    if (r == nullptr) {
        return nullptr;
    }
    HMENU menu = NewMenu();
    Fill(menu, r->items, r->itemCount, 0);
    return menu;
}

HMENU CreateMenu() { return NewMenu(); }

HMENU CreatePopupMenu() { return NewMenu(); }

BOOL DestroyMenu(HMENU menu)
{
    Lock lock(M().mutex);
    if (M().menus.count(menu) == 0) {
        return FALSE;
    }
    DestroyTree(menu, 0);
    return TRUE;
}

BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR idOrPopup, LPCSTR text)
{
    Lock lock(M().mutex);
    auto it = M().menus.find(menu);
    if (it == M().menus.end()) {
        return FALSE;
    }
    MenuItem item;
    item.flags = flags & (kStateFlags | MF_SEPARATOR | MF_POPUP);
    item.text = text != nullptr && !(flags & MF_SEPARATOR) ? text : "";
    if (flags & MF_POPUP) {
        item.popup = reinterpret_cast<HMENU>(idOrPopup);
        // The pop-up must exist already and differ from the menu itself. Longer cycles pass this
        // check; the depth limit in FindItem and the early erase in DestroyTree bring them to an
        // end.
        if (M().menus.count(item.popup) == 0 || item.popup == menu) {
            return FALSE;
        }
    } else {
        item.id = static_cast<UINT>(idOrPopup);
    }
    it->second.push_back(item);
    return TRUE;
}

BOOL IsMenu(HMENU menu)
{
    Lock lock(M().mutex);
    return M().menus.count(menu) != 0 ? TRUE : FALSE;
}

HMENU GetSubMenu(HMENU menu, int position)
{
    Lock lock(M().mutex);
    // A negative position is caught before the cast, which would turn -1 into 4294967295.
    MenuItem* m = position < 0 ? nullptr : FindItem(menu, static_cast<UINT>(position), MF_BYPOSITION);
    return m != nullptr ? m->popup : nullptr;
}

int GetMenuItemCount(HMENU menu)
{
    Lock lock(M().mutex);
    auto it = M().menus.find(menu);
    return it == M().menus.end() ? -1 : static_cast<int>(it->second.size());
}

UINT GetMenuItemID(HMENU menu, int position)
{
    Lock lock(M().mutex);
    MenuItem* m = position < 0 ? nullptr : FindItem(menu, static_cast<UINT>(position), MF_BYPOSITION);
    return m == nullptr || m->popup != nullptr ? static_cast<UINT>(-1) : m->id;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags)
{
    Lock lock(M().mutex);
    MenuItem* m = FindItem(menu, item, flags);
    if (m == nullptr) {
        return static_cast<DWORD>(-1);
    }
    const DWORD old = m->flags & MF_CHECKED;
    // flags carries both the lookup mode and the new state: 0x408 (MF_BYPOSITION and MF_CHECKED)
    // checks the item at that position, while 0x400 clears its mark.
    m->flags = (m->flags & ~MF_CHECKED) | (flags & MF_CHECKED);
    return old;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags)
{
    Lock lock(M().mutex);
    MenuItem* m = FindItem(menu, item, flags);
    if (m == nullptr) {
        return -1;
    }
    const BOOL old = static_cast<BOOL>(m->flags & (MF_GRAYED | MF_DISABLED));
    m->flags = (m->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return old;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags)
{
    Lock lock(M().mutex);
    MenuItem* m = FindItem(menu, item, flags);
    if (m == nullptr) {
        return static_cast<UINT>(-1);
    }
    if (m->popup != nullptr) {
        const auto it = M().menus.find(m->popup);
        const UINT count = it == M().menus.end() ? 0 : static_cast<UINT>(it->second.size());
        // The item count goes into the bits from 8 up: a grayed pop-up with 3 items gives 0x311.
        // This is reached by position only, as a lookup by command skips pop-ups.
        return (count << 8) | (m->flags & 0xFF) | MF_POPUP;
    }
    return m->flags;
}

int GetMenuStringA(HMENU menu, UINT item, LPSTR buffer, int bufferMax, UINT flags)
{
    Lock lock(M().mutex);
    MenuItem* m = FindItem(menu, item, flags);
    if (m == nullptr) {
        return 0;
    }
    if (buffer == nullptr || bufferMax <= 0) {
        return static_cast<int>(m->text.size());
    }
    return winui::CopyTextOut(std::string_view(m->text), buffer, bufferMax);
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int, int, int, HWND owner, const RECT*)
{
    if (!IsMenu(menu)) {
        return FALSE;
    }
    UiShown shown;
    shown.kind = UiShownKind::Menu;
    shown.owner = owner;
    shown.style = flags;
    const std::size_t record = UiScript::Record(shown);
    UINT chosen = 0;
    bool scripted = false;
    if (auto a = UiScript::TakeForMenu()) {
        const UINT command = static_cast<UINT>(a->value);
        // Released at the end of this block, before SendMessageA below, whose window procedure may
        // run code that uses menus.
        Lock lock(M().mutex);
        const MenuItem* m = FindItem(menu, command, MF_BYCOMMAND);
        if (m != nullptr && !(m->flags & (MF_GRAYED | MF_DISABLED))) {
            chosen = command;
            scripted = true;
        } else {
            // A refused choice leaves chosen at 0, the same as a dismissed menu.
            UiScript::Refuse("menu item " + std::to_string(command) + " is missing or disabled");
        }
    }
    UiScript::Finish(record, chosen, scripted);
    if (flags & TPM_RETURNCMD) {
        return static_cast<BOOL>(chosen);
    }
    if (chosen != 0 && !(flags & TPM_NONOTIFY) && owner != nullptr) {
        SendMessageA(owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(chosen), 0), 0);
    }
    return chosen != 0 ? TRUE : FALSE;
}
