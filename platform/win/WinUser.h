// Windows stand-in: the user-interface half of the Windows API subset, in
// one include: module resources, windows and messages, drawing, standard
// controls, dialogs, menus, message boxes, the open-file dialog and the
// automation queue that plays the user.
#pragma once

#include "win/UiScript.h"
#include "win/WinCommDlg.h"
#include "win/WinControls.h"
#include "win/WinDialog.h"
#include "win/WinGdi.h"
#include "win/WinMenu.h"
#include "win/WinMessageBox.h"
#include "win/WinResources.h"
#include "win/WinTypes.h"
#include "win/WinWindow.h"
