// Host stand-in: the host's message box, which can carry a check box that
// asks not to show the message again. It is shown through the Windows
// stand-in's automation queue: a scripted answer (and tick) or the default
// button answers it, and it is recorded with what it showed.
#pragma once

#include "win/WinTypes.h"

// Extended types.
inline constexpr UINT ZARN_MB_DONTSHOWAGAIN = 0x2;
// Bit of the extended result word: the check box is ticked.
inline constexpr DWORD ZARN_MB_DONTSHOWAGAIN_CHECKED = 0x2;

// type is the Windows message box type word (buttons, icon, default button).
// With ZARN_MB_DONTSHOWAGAIN in exType the box carries the check box; it
// starts ticked when *exRet has ZARN_MB_DONTSHOWAGAIN_CHECKED, and *exRet
// receives the box's final state. Answers the button (IDOK, IDYES, ...).
int ZarnMsgBox(HWND parent, const char* text, const char* title, UINT type, UINT exType = 0,
               DWORD* exRet = nullptr);
