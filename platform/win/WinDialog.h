// Windows stand-in: dialog boxes built from the dialog templates a module
// registered (win/WinResources.h), and the dialog-item helpers.
//
// A dialog's procedure gets WM_INITDIALOG with the creation parameter once
// its controls exist; controls report to it with WM_COMMAND (id in the low
// word, notification code in the high word, the control in lParam) and
// WM_NOTIFY. The procedure answers TRUE for a message it handled; the
// result of WM_NOTIFY and similar messages goes through DWLP_MSGRESULT.
//
// DialogBoxParam is modal but never waits for a person: the user's actions
// come from the automation queue (win/UiScript.h). With nothing queued for
// it the dialog is cancelled: IDCANCEL is pressed (WM_COMMAND IDCANCEL, as
// the Escape key does), then the window is closed (WM_CLOSE); a dialog that
// still does not end is ended with IDCANCEL. Every modal dialog shown is
// recorded (template, title, owner, result).
#pragma once

#include "win/WinWindow.h"

using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

// Standard dialog command ids (also the answers of message boxes).
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;
inline constexpr int IDCLOSE = 8;
inline constexpr int IDHELP = 9;
inline constexpr int IDTRYAGAIN = 10;
inline constexpr int IDCONTINUE = 11;
inline constexpr int IDC_STATIC = -1;

// Dialog-window long indexes (64-bit layout).
inline constexpr int DWLP_MSGRESULT = 0;
inline constexpr int DWLP_DLGPROC = 8;
inline constexpr int DWLP_USER = 16;

// Dialog styles.
inline constexpr DWORD DS_ABSALIGN = 0x0001;
inline constexpr DWORD DS_SYSMODAL = 0x0002;
inline constexpr DWORD DS_3DLOOK = 0x0004;
inline constexpr DWORD DS_FIXEDSYS = 0x0008;
inline constexpr DWORD DS_SETFONT = 0x0040;
inline constexpr DWORD DS_MODALFRAME = 0x0080;
inline constexpr DWORD DS_SETFOREGROUND = 0x0200;
inline constexpr DWORD DS_CONTROL = 0x0400;
inline constexpr DWORD DS_CENTER = 0x0800;
inline constexpr DWORD DS_CENTERMOUSE = 0x1000;
inline constexpr DWORD DS_CONTEXTHELP = 0x2000;
inline constexpr DWORD DS_SHELLFONT = DS_SETFONT | DS_FIXEDSYS;

// The class of dialog windows.
#define WC_DIALOG "#32770"

// Dialog units to pixels: one fixed base unit pair (6 x 13 pixels per four
// by eight dialog units), the metric of the one font here.
inline constexpr int kDialogBaseUnitX = 6;
inline constexpr int kDialogBaseUnitY = 13;

// A modal dialog from a registered template: answers the EndDialog result,
// or -1 when the template is missing, a control cannot be created (for
// example a class nobody registered) or the procedure is null. The owner is
// disabled while the dialog runs.
INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param);
inline INT_PTR DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param)
{
    return DialogBoxParamA(instance, templateName, owner, proc, param);
}
inline INT_PTR DialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc)
{
    return DialogBoxParamA(instance, templateName, owner, proc, 0);
}
// A modeless dialog (a child dialog when the template has WS_CHILD): null on
// the failures above or when the procedure answers WM_INITDIALOG by
// destroying the window. It is shown when the template has WS_VISIBLE.
HWND CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc, LPARAM param);
inline HWND CreateDialogParam(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc, LPARAM param)
{
    return CreateDialogParamA(instance, templateName, parent, proc, param);
}
inline HWND CreateDialog(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc)
{
    return CreateDialogParamA(instance, templateName, parent, proc, 0);
}
// Ends a modal dialog with a result (the dialog is destroyed when its modal
// run returns); on a modeless dialog it only hides it, as on Windows.
BOOL EndDialog(HWND dialog, INT_PTR result);
LRESULT DefDlgProcA(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);

// The child with that id (direct children only, as on Windows); null when
// there is none.
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND hwnd);
LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam);
inline LRESULT SendDlgItemMessage(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return SendDlgItemMessageA(dialog, id, msg, wParam, lParam);
}
BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text);
BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text);
UINT GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int bufferMax);
UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int bufferMax);
inline BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text) { return SetDlgItemTextA(dialog, id, text); }
inline UINT GetDlgItemText(HWND dialog, int id, LPSTR buffer, int bufferMax)
{
    return GetDlgItemTextA(dialog, id, buffer, bufferMax);
}
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
// Reads a decimal number (blanks around it allowed); *translated is FALSE
// and the answer 0 for anything else or a value out of range.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
// Checks `check` and unchecks every other button whose id lies in first..last.
BOOL CheckRadioButton(HWND dialog, int first, int last, int check);
BOOL MapDialogRect(HWND dialog, LPRECT rect);
