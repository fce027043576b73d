#pragma once
// Placing the module's dialogs on screen.

#include "win/WinTypes.h"

// Centres `window` over `over` (its size kept); nothing when `over` is null
// or either rectangle cannot be read.
void CentreWindowOver(HWND window, HWND over);
