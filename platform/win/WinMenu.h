// Windows stand-in: menus, headless. A menu is a list of items (command,
// separator or pop-up) with checked and enabled states, loaded from a
// module's menu template or built by calls. A pop-up menu shown with
// TrackPopupMenu takes the user's choice from the automation queue
// (win/UiScript.h, action ChooseMenu with the command id); with nothing
// queued for it the menu is dismissed. Only enabled command items can be
// chosen. Every pop-up shown is recorded.
#pragma once

#include "win/WinWindow.h"

inline constexpr UINT MF_BYCOMMAND = 0x00000000;
inline constexpr UINT MF_BYPOSITION = 0x00000400;
inline constexpr UINT MF_STRING = 0x00000000;
inline constexpr UINT MF_ENABLED = 0x00000000;
inline constexpr UINT MF_GRAYED = 0x00000001;
inline constexpr UINT MF_DISABLED = 0x00000002;
inline constexpr UINT MF_UNCHECKED = 0x00000000;
inline constexpr UINT MF_CHECKED = 0x00000008;
inline constexpr UINT MF_POPUP = 0x00000010;
inline constexpr UINT MF_SEPARATOR = 0x00000800;
inline constexpr UINT MFS_GRAYED = 0x00000003;
inline constexpr UINT MFS_DISABLED = MFS_GRAYED;
inline constexpr UINT MFS_CHECKED = MF_CHECKED;
inline constexpr UINT MFS_ENABLED = MF_ENABLED;

inline constexpr UINT TPM_LEFTALIGN = 0x0000;
inline constexpr UINT TPM_RIGHTBUTTON = 0x0002;
inline constexpr UINT TPM_NONOTIFY = 0x0080;
inline constexpr UINT TPM_RETURNCMD = 0x0100;

// A menu template from the module's resources; null when missing.
HMENU LoadMenuA(HINSTANCE instance, LPCSTR name);
inline HMENU LoadMenu(HINSTANCE instance, LPCSTR name) { return LoadMenuA(instance, name); }
HMENU CreateMenu();
HMENU CreatePopupMenu();
// Destroys the menu and its pop-ups; FALSE for a handle that is not a menu.
BOOL DestroyMenu(HMENU menu);
// Adds an item; with MF_POPUP the id is the pop-up's handle, which the menu
// then owns.
BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR idOrPopup, LPCSTR text);
inline BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR idOrPopup, LPCSTR text)
{
    return AppendMenuA(menu, flags, idOrPopup, text);
}
BOOL IsMenu(HMENU menu);
HMENU GetSubMenu(HMENU menu, int position);
int GetMenuItemCount(HMENU menu);
// The command id at a position; -1 (as UINT) for a pop-up or a bad position.
UINT GetMenuItemID(HMENU menu, int position);
// By command (searching pop-ups too) or by position. CheckMenuItem and
// EnableMenuItem answer the previous state (MF_CHECKED or MF_UNCHECKED;
// MF_GRAYED, MF_DISABLED or MF_ENABLED), -1 when the item does not exist.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags);
BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags);
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
int GetMenuStringA(HMENU menu, UINT item, LPSTR buffer, int bufferMax, UINT flags);

// Shows a pop-up: with TPM_RETURNCMD answers the chosen command (0 when
// dismissed); otherwise sends WM_COMMAND (command, 0) to the owner unless
// TPM_NONOTIFY, and answers nonzero when a command was chosen.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* rect);
