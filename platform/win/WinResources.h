// Windows stand-in: module resources. A module's string table, dialog
// templates, menus, bitmaps and data resources (registry scripts, type
// libraries) are plain data compiled into the module; the module hands them
// over once, under its module handle, with RegisterModuleResources at start-up
// (there is no resource compiler and no registration by static constructors).
// The loaders below then behave as the Windows loaders do.
//
// All texts are UTF-8 (the ANSI code page here). The registry keeps pointers
// only: the data must outlive the registration, which it does when it is
// static data of the module. Registration and lookups may run on any thread.
#pragma once

#include "win/WinTypes.h"

#include <cstddef>

// Resource names: an integer id carried in a pointer, as Windows does it.
inline bool IS_INTRESOURCE(const void* p)
{
    return (reinterpret_cast<std::uintptr_t>(p) >> 16) == 0;
}
inline LPSTR MAKEINTRESOURCEA(UINT id)
{
    return reinterpret_cast<LPSTR>(static_cast<std::uintptr_t>(static_cast<WORD>(id)));
}
inline LPWSTR MAKEINTRESOURCEW(UINT id)
{
    return reinterpret_cast<LPWSTR>(static_cast<std::uintptr_t>(static_cast<WORD>(id)));
}
inline LPSTR MAKEINTRESOURCE(UINT id) { return MAKEINTRESOURCEA(id); }

// One string-table entry.
struct ResString
{
    UINT id;
    const char* text;
};

// One control of a dialog template. The rectangle is in dialog units; the
// class is a window class name ("Button", "Edit", "Static", "ComboBox",
// "ListBox", "SysListView32", "SysTabControl32", "RichEdit20A", or a class
// registered with RegisterClass). WS_CHILD and WS_VISIBLE are implied for
// every control, as a resource compiler adds them; a control that starts
// hidden is hidden by the dialog procedure.
struct ResControl
{
    const char* className;
    int id;
    const char* text;
    DWORD style;
    short x;
    short y;
    short cx;
    short cy;
    DWORD exStyle;
};

struct ResDialog
{
    UINT id;
    const char* title;
    DWORD style;
    short x;
    short y;
    short cx;
    short cy;
    const ResControl* controls;
    std::size_t controlCount;
    const char* fontName;
    WORD fontSize;
    DWORD exStyle;
};

// A menu item; an item with children is a pop-up (sub menu). Flags are the
// MF_ values of win/WinMenu.h (MF_SEPARATOR, MF_GRAYED, MF_CHECKED, ...).
struct ResMenuItem
{
    UINT id;
    const char* text;
    UINT flags;
    const ResMenuItem* children;
    std::size_t childCount;
};

struct ResMenu
{
    UINT id;
    const ResMenuItem* items;
    std::size_t itemCount;
};

// A bitmap: width by height pixels, 0x00RRGGBB, rows top first. Pixels may be
// null for a bitmap whose picture does not matter headless.
struct ResBitmap
{
    UINT id;
    int width;
    int height;
    const std::uint32_t* pixels;
};

// Any other resource, found by type and id: registry scripts have the type
// "REGISTRY" and carry their script text with its terminating zero, a type
// library "TYPELIB".
struct ResData
{
    const char* type;
    UINT id;
    const void* data;
    std::size_t size;
};

struct ModuleResources
{
    const ResString* strings = nullptr;
    std::size_t stringCount = 0;
    const ResDialog* dialogs = nullptr;
    std::size_t dialogCount = 0;
    const ResMenu* menus = nullptr;
    std::size_t menuCount = 0;
    const ResBitmap* bitmaps = nullptr;
    std::size_t bitmapCount = 0;
    const ResData* data = nullptr;
    std::size_t dataCount = 0;
};

// Registers (or replaces) the resources of a module. Fails (FALSE, nothing
// registered) for a null module, a count without its array, a duplicate id
// within one kind, or a string entry without text.
[[nodiscard]] BOOL RegisterModuleResources(HINSTANCE module, const ModuleResources& resources);
// Forgets a module's resources; TRUE when it had any.
BOOL UnregisterModuleResources(HINSTANCE module);

// Windows' string loaders: copy at most bufferMax - 1 characters and a
// terminating zero and answer the number copied; 0 (and an empty buffer) for
// a missing entry, an unknown module or a null buffer. A cut never splits a
// UTF-8 sequence or a surrogate pair. LoadStringW with bufferMax 0 stores a
// read-only pointer to the text (UTF-16, zero-terminated here) in the buffer
// and answers its length; the text stays valid until the module's resources
// are registered again or unregistered.
int LoadStringA(HINSTANCE module, UINT id, LPSTR buffer, int bufferMax);
int LoadStringW(HINSTANCE module, UINT id, LPWSTR buffer, int bufferMax);
inline int LoadString(HINSTANCE module, UINT id, LPSTR buffer, int bufferMax)
{
    return LoadStringA(module, id, buffer, bufferMax);
}

// Lookups by id; a name that is not an integer resource may be "#123".
// Null when missing.
const ResDialog* FindDialogTemplate(HINSTANCE module, LPCSTR name);
const ResMenu* FindMenuTemplate(HINSTANCE module, LPCSTR name);
const ResBitmap* FindBitmapResource(HINSTANCE module, LPCSTR name);
const ResData* FindResourceData(HINSTANCE module, LPCSTR type, LPCSTR name);
// The text of a "REGISTRY" resource, null when missing.
const char* FindRegistryScript(HINSTANCE module, UINT id);
