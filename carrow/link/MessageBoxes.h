#pragma once
// Message boxes of the module. Texts and titles come from the string table;
// a null owner parents the box to the host's main window. Every call returns
// when the box is closed and answers the button pressed (IDOK, IDYES, ...).

#include "win/WinTypes.h"

// The formatted text (cut to 511 characters) with the title string 20696,
// OK only and no icon. The title is loaded into the next buffer of the
// string rotation (see GetString); without it the box shows the system's
// default caption.
void ShowMessageBox(const char* format, ...) __attribute__((format(printf, 1, 2)));

// String textId over title string titleId with the MB_ type word given.
int CarrowMessageBox(HWND owner, unsigned textId, unsigned titleId, UINT type);
// A text built by the caller (already formatted) over title string titleId.
int CarrowMessageBoxText(HWND owner, const char* text, unsigned titleId, UINT type);
