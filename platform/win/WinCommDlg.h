// Windows stand-in: the open-file dialog. The user's choice comes from the
// automation queue (win/UiScript.h: ChooseFile or CancelFile); with nothing
// queued the dialog is cancelled. Every dialog is recorded with its title,
// owner, initial folder and file, file types and flags.
//
// The description is checked first: lStructSize must be 152 (the full form)
// or 136 (the older form without the extended flags), the file buffer must
// be there; otherwise FALSE with CDERR_STRUCTSIZE or CDERR_INITIALIZATION.
// A chosen path that does not fit the buffer gives FALSE with
// FNERR_BUFFERTOOSMALL and the needed size in the first two bytes. With
// OFN_FILEMUSTEXIST (or OFN_PATHMUSTEXIST) a choice whose file (folder) does
// not exist is refused as the dialog refuses it, and the next queued choice
// is taken. Paths may use '\' or '/'.
//
// With OFN_EXPLORER and OFN_ENABLEHOOK, the dialog is a window of its own
// (class "#32770") holding the standard controls below, and the hook runs as
// the procedure of a child dialog, made from the template (OFN_ENABLETEMPLATE)
// or empty: it gets WM_INITDIALOG with the description as lParam, then
// WM_NOTIFY with OFNOTIFY for CDN_INITDONE, CDN_FOLDERCHANGE, CDN_TYPECHANGE,
// CDN_SELCHANGE and CDN_FILEOK (a nonzero DWLP_MSGRESULT refuses the file),
// and WM_DESTROY. The hook's parent answers the CDM_ messages.
#pragma once

#include "win/WinDialog.h"

using LPOFNHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

struct OPENFILENAMEA
{
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    LPCSTR lpstrFilter;
    LPSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex;
    LPSTR lpstrFile;
    DWORD nMaxFile;
    LPSTR lpstrFileTitle;
    DWORD nMaxFileTitle;
    LPCSTR lpstrInitialDir;
    LPCSTR lpstrTitle;
    DWORD Flags;
    WORD nFileOffset;
    WORD nFileExtension;
    LPCSTR lpstrDefExt;
    LPARAM lCustData;
    LPOFNHOOKPROC lpfnHook;
    LPCSTR lpTemplateName;
    void* pvReserved;
    DWORD dwReserved;
    DWORD FlagsEx;
};
using OPENFILENAME = OPENFILENAMEA;
using LPOPENFILENAMEA = OPENFILENAMEA*;
using LPOPENFILENAME = OPENFILENAMEA*;

inline constexpr DWORD OPENFILENAME_SIZE_VERSION_400A = 136;
inline constexpr DWORD OPENFILENAME_SIZE_VERSION_400 = OPENFILENAME_SIZE_VERSION_400A;

inline constexpr DWORD OFN_READONLY = 0x00000001;
inline constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
inline constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
inline constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
inline constexpr DWORD OFN_SHOWHELP = 0x00000010;
inline constexpr DWORD OFN_ENABLEHOOK = 0x00000020;
inline constexpr DWORD OFN_ENABLETEMPLATE = 0x00000040;
inline constexpr DWORD OFN_ENABLETEMPLATEHANDLE = 0x00000080;
inline constexpr DWORD OFN_NOVALIDATE = 0x00000100;
inline constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;
inline constexpr DWORD OFN_EXTENSIONDIFFERENT = 0x00000400;
inline constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
inline constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
inline constexpr DWORD OFN_CREATEPROMPT = 0x00002000;
inline constexpr DWORD OFN_SHAREAWARE = 0x00004000;
inline constexpr DWORD OFN_NOREADONLYRETURN = 0x00008000;
inline constexpr DWORD OFN_NOTESTFILECREATE = 0x00010000;
inline constexpr DWORD OFN_NONETWORKBUTTON = 0x00020000;
inline constexpr DWORD OFN_EXPLORER = 0x00080000;
inline constexpr DWORD OFN_NODEREFERENCELINKS = 0x00100000;
inline constexpr DWORD OFN_LONGNAMES = 0x00200000;
inline constexpr DWORD OFN_ENABLEINCLUDENOTIFY = 0x00400000;
inline constexpr DWORD OFN_ENABLESIZING = 0x00800000;
inline constexpr DWORD OFN_DONTADDTORECENT = 0x02000000;
inline constexpr DWORD OFN_FORCESHOWHIDDEN = 0x10000000;
inline constexpr DWORD OFN_EX_NOPLACESBAR = 0x00000001;

struct OFNOTIFYA
{
    NMHDR hdr;
    LPOPENFILENAMEA lpOFN;
    LPSTR pszFile;
};
using OFNOTIFY = OFNOTIFYA;
using LPOFNOTIFY = OFNOTIFYA*;

inline constexpr UINT CDN_FIRST = static_cast<UINT>(-601);
inline constexpr UINT CDN_INITDONE = CDN_FIRST - 0;
inline constexpr UINT CDN_SELCHANGE = CDN_FIRST - 1;
inline constexpr UINT CDN_FOLDERCHANGE = CDN_FIRST - 2;
inline constexpr UINT CDN_SHAREVIOLATION = CDN_FIRST - 3;
inline constexpr UINT CDN_HELP = CDN_FIRST - 4;
inline constexpr UINT CDN_FILEOK = CDN_FIRST - 5;
inline constexpr UINT CDN_TYPECHANGE = CDN_FIRST - 6;

// Messages to the dialog (the hook's parent). GETSPEC, GETFILEPATH and
// GETFOLDERPATH copy into lParam (wParam bytes) and answer the size of the
// text with its zero, or that size without copying when it does not fit.
inline constexpr UINT CDM_FIRST = WM_USER + 100;
inline constexpr UINT CDM_GETSPEC = CDM_FIRST + 0;
inline constexpr UINT CDM_GETFILEPATH = CDM_FIRST + 1;
inline constexpr UINT CDM_GETFOLDERPATH = CDM_FIRST + 2;
inline constexpr UINT CDM_SETCONTROLTEXT = CDM_FIRST + 4;
inline constexpr UINT CDM_HIDECONTROL = CDM_FIRST + 5;
inline constexpr UINT CDM_SETDEFEXT = CDM_FIRST + 6;

// Control ids of the dialog window. The window holds the file list (lst1),
// the file-name field (edt1, an edit field), the file-type list (cmb1),
// their labels (stc3, stc2), a place holder (stc32), OK and Cancel (IDOK,
// IDCANCEL); cmb13 names the combo-box form of the file-name field, which
// this dialog does not have.
inline constexpr int stc32 = 0x045F;
inline constexpr int lst1 = 0x0460;
inline constexpr int cmb1 = 0x0470;
inline constexpr int cmb13 = 0x047C;
inline constexpr int edt1 = 0x0480;
inline constexpr int stc2 = 0x0441;
inline constexpr int stc3 = 0x0442;

// Extended error codes.
inline constexpr DWORD CDERR_STRUCTSIZE = 0x0001;
inline constexpr DWORD CDERR_INITIALIZATION = 0x0002;
inline constexpr DWORD CDERR_NOTEMPLATE = 0x0003;
inline constexpr DWORD CDERR_NOHINSTANCE = 0x0004;
inline constexpr DWORD CDERR_FINDRESFAILURE = 0x0006;
inline constexpr DWORD CDERR_DIALOGFAILURE = 0xFFFF;
inline constexpr DWORD FNERR_INVALIDFILENAME = 0x3002;
inline constexpr DWORD FNERR_BUFFERTOOSMALL = 0x3003;

BOOL GetOpenFileNameA(LPOPENFILENAMEA ofn);
inline BOOL GetOpenFileName(LPOPENFILENAMEA ofn) { return GetOpenFileNameA(ofn); }
// The error of the last failed dialog call on this thread; 0 after a
// success or a cancel.
DWORD CommDlgExtendedError();
