#pragma once
// The modal dialog "Select Linked Objects" (resource dialog 174) in which
// the user includes and excludes a link's objects for a partial reload. It
// edits the node table it is given, one owner-drawn list line per entry
// (check mark: included, cross: excluded); the caller keeps the edit only
// on OK.

#include "host/CStr.h"
#include "win/WinTypes.h"

class OrloBlockCache;

// Over the active window. 1 for OK, 0 for Cancel or a closed dialog, -1
// when the dialog cannot be shown.
INT_PTR ShowSelectLinkedObjectsDialog(OrloBlockCache& nodes);

// lParam of WM_INITDIALOG: the OrloBlockCache to edit.
INT_PTR SelectLinkedObjectsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// name as drawn into width pixels of dc: whole when it fits, else shortened
// around its middle, its beginning kept and at most 31 characters after the
// "...". The text is cut between characters, never inside one.
CStr FitNameToWidth(HDC dc, const char* name, int width);
