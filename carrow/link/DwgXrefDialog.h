#pragma once
// The resolution dialog (resource dialog 172, "Resolve External Reference
// File"): asks the user for the file of an external reference that was not
// found, parented to the host's main window.

#include "host/CStr.h"
#include "win/WinTypes.h"

struct ResolveXrefData {
    CStr storedPath;
    // The parent entry's file.
    CStr referencedBy;
    // The entry's name.
    CStr blockName;
    // In: shown when not empty. Out on OK: the file chosen (it exists).
    CStr chosenFile;
    bool remember = false;
    bool promptOnly = false;
    bool resolveNone = false;
};

// 1 for OK (with resolveNone set, or with a file chosen), 0 for "Don't
// Resolve This File" or a closed dialog; -1 when it cannot be shown.
INT_PTR AskForXrefFile(ResolveXrefData& data);

INT_PTR ResolveXrefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Takes the text of the file field as the chosen file when it names a file
// that exists; otherwise puts the reason into the status line. True when
// taken.
bool ValidateXrefFileName(HWND dialog, ResolveXrefData& data);
// The standard file-open dialog over dialog (the host's main window when
// null), starting in the folder of the referencing file; on OK text
// becomes the path chosen and the answer is true.
bool BrowseForXrefFile(HWND dialog, CStr& text, const CStr& referencedBy);
