// Private to platform/win: the window table shared by the window, control,
// dialog, drawing and automation sources. One recursive mutex guards the
// table and every window's fields; it is never held while a window or
// dialog procedure runs, so procedures may call back freely and other
// threads are never blocked behind a procedure.
#pragma once

#include "win/WinDialog.h"
#include "win/WinResources.h"
#include "win/WinWindow.h"

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace winui {

using HookProc = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

// The state a control class keeps beyond the common window fields.
struct ControlState
{
    virtual ~ControlState() = default;
};

struct Window
{
    HWND handle = nullptr;
    // The thread that made the window: its posted messages and its painting
    // wait for that thread's pump.
    std::thread::id thread;
    std::string className;
    WNDPROC classProc = nullptr;
    WNDPROC proc = nullptr;
    int id = 0;
    std::string text;
    DWORD style = 0;
    DWORD exStyle = 0;
    HWND parent = nullptr;
    HWND owner = nullptr;
    std::vector<HWND> children;
    HINSTANCE instance = nullptr;
    LONG_PTR userData = 0;
    std::vector<LONG_PTR> extra;
    RECT rect{};
    HFONT font = nullptr;
    HICON iconSmall = nullptr;
    HICON iconBig = nullptr;
    DWORD helpId = 0;
    bool invalid = true;
    bool redraw = true;
    bool destroying = false;

    // Dialogs.
    bool isDialog = false;
    DLGPROC dlgProc = nullptr;
    HookProc hookProc = nullptr;
    LONG_PTR msgResult = 0;
    LONG_PTR dlgUser = 0;
    UINT templateId = 0;
    bool modal = false;
    bool ended = false;
    INT_PTR result = 0;

    std::unique_ptr<ControlState> control;
};

std::recursive_mutex& Mutex();
std::shared_ptr<Window> Get(HWND hwnd);

// The standard control classes, registered on first use of the class table.
struct StandardClass
{
    const char* name;
    WNDPROC proc;
};
const StandardClass* StandardControlClasses(std::size_t& count);
LRESULT DialogWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Makes a dialog from a template: the window, its controls, WM_INITDIALOG.
// Null when a control cannot be made or the procedure destroyed the dialog.
HWND BuildDialog(const ResDialog& t, HINSTANCE instance, HWND parent, DLGPROC proc, HookProc hook, LPARAM param,
                 bool modal);
// Runs a modal dialog on the automation queue until it ends, then destroys
// it and completes its record; answers the dialog's result.
INT_PTR RunModal(HWND dialog, HWND owner, std::size_t record);

// Calls a window procedure, keeping exceptions inside.
LRESULT CallProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// A control tells its parent: WM_COMMAND (id, code) or WM_NOTIFY.
void NotifyCommand(HWND control, WORD code);
LRESULT NotifyParent(HWND control, NMHDR& header);

// The control's text and style, read under the lock.
std::string TextOf(HWND hwnd);
DWORD StyleOf(HWND hwnd);

// Sends WM_PAINT to every marked, visible window whose redraw is on.
void PaintPending();

// Descendants of a window, breadth first.
std::vector<HWND> Descendants(HWND hwnd);

// Fixed text metric (win/WinGdi.h): pixels of a UTF-8 text in the one font.
int TextWidth(const std::string& text);
inline constexpr int kCharWidth = 6;
inline constexpr int kCharHeight = 13;

} // namespace winui
