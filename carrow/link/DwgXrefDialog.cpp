#include "link/DwgXrefDialog.h"

#include "host/Interface.h"
#include "host/PathConfigMgr.h"
#include "link/FormatFactory.h"
#include "link/FormatRegistry.h"
#include "link/GetLinkTable.h"
#include "link/GetString.h"
#include "link/IOrloLinkTable.h"
#include "link/PathParts.h"
#include "link/WindowPlacement.h"
#include "resources/ResourceIds.h"
#include "win/WinCommDlg.h"
#include "win/WinControls.h"
#include "win/WinDialog.h"
#include "win/WinResources.h"
#include "win/WinWindow.h"

#include <atomic>
#include <cstring>
#include <string>

namespace {

// Whether the status line shows a complaint that the next edit clears.
std::atomic<bool> g_statusShown{false};

constexpr int kTextMax = 1024;

CStr DialogText(HWND dialog, int id)
{
    char text[kTextMax] = "";
    GetDlgItemTextA(dialog, id, text, kTextMax);
    return CStr(text);
}

void ShowStatus(HWND dialog, const char* text)
{
    SetDlgItemTextA(dialog, kIdcXrefStatus, text);
    InvalidateRect(dialog, nullptr, TRUE);
    UpdateWindow(dialog);
}

void EnableFileChoice(HWND dialog, bool enable)
{
    for (int id : {kIdcXrefFileName, kIdcXrefBrowse, kIdcXrefPromptOnlyIfMissing})
        EnableWindow(GetDlgItem(dialog, id), enable ? TRUE : FALSE);
}

ResolveXrefData* DataOf(HWND dialog)
{
    return reinterpret_cast<ResolveXrefData*>(GetWindowLongPtr(dialog, DWLP_USER));
}

}  // namespace

INT_PTR AskForXrefFile(ResolveXrefData& data)
{
    HWND owner = GetCOREInterface()->GetMainHWnd();
    return DialogBoxParamA(GetStringModuleHandle(), MAKEINTRESOURCE(kDlgResolveXref), owner, ResolveXrefDlgProc,
                           reinterpret_cast<LPARAM>(&data));
}

bool ValidateXrefFileName(HWND dialog, ResolveXrefData& data)
{
    const CStr text = DialogText(dialog, kIdcXrefFileName);
    const char* complaint = nullptr;
    if (text.isNull())
        complaint = GetString(20058);
    else if (!IPathConfigMgr::GetPathConfigMgr()->DoesFileExist(text))
        complaint = GetString(20057);
    if (complaint != nullptr) {
        ShowStatus(dialog, complaint);
        g_statusShown = true;
        return false;
    }
    data.chosenFile = text;
    return true;
}

bool BrowseForXrefFile(HWND dialog, CStr& text, const CStr& referencedBy)
{
    CStr folder, name, ext;
    SplitPathName(text, folder, name, ext);
    char file[260] = "";
    const std::string initial = std::string(name.data()) + ext.data();
    std::strncpy(file, initial.c_str(), sizeof file - 1);

    // The type filter of the format the extension names, when one does.
    std::string filter;
    IOrloLinkTable* table = GetLinkTable();
    FormatRegistry* registry = table != nullptr ? table->GetFormatRegistry() : nullptr;
    int index = -1;
    const CStr bare(ext.isNull() ? "" : ext.data() + 1);
    if (registry != nullptr && !bare.isNull() && registry->FindFormat(bare, index) != 0) {
        CStr description, pattern;
        registry->GetFormat(index, description, pattern);
        if (!description.isNull() && !pattern.isNull()) {
            filter.append(description.data()).push_back('\0');
            filter.append(pattern.data()).push_back('\0');
            filter.push_back('\0');
        }
    }
    const CStr start = PathFolder(referencedBy);
    const CStr title(GetString(20678));

    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = dialog != nullptr ? dialog : GetCOREInterface()->GetMainHWnd();
    ofn.lpstrFilter = filter.empty() ? nullptr : filter.c_str();
    ofn.nFilterIndex = filter.empty() ? 0 : 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrInitialDir = start.isNull() ? nullptr : start.data();
    ofn.lpstrTitle = title.data();
    ofn.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_EXPLORER | OFN_ENABLESIZING;
    ofn.FlagsEx = OFN_EX_NOPLACESBAR;
    if (!GetOpenFileNameA(&ofn))
        return false;
    text = CStr(file);
    return true;
}

INT_PTR ResolveXrefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        auto* data = reinterpret_cast<ResolveXrefData*>(lParam);
        SetWindowLongPtr(dialog, DWLP_USER, lParam);
        if (data == nullptr)
            return TRUE;
        SetDlgItemTextA(dialog, kIdcXrefStoredFileName, data->storedPath.data());
        SetDlgItemTextA(dialog, kIdcXrefReferencedBy, data->referencedBy.data());
        SetDlgItemTextA(dialog, kIdcXrefBlockName, data->blockName.data());
        SetDlgItemTextA(dialog, kIdcXrefStatus, " ");
        if (!data->chosenFile.isNull())
            SetDlgItemTextA(dialog, kIdcXrefFileName, data->chosenFile.data());
        CheckDlgButton(dialog, kIdcXrefAlwaysUseFile, data->remember ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dialog, kIdcXrefPromptOnlyIfMissing, data->promptOnly ? BST_CHECKED : BST_UNCHECKED);
        g_statusShown = false;
        ShowWindow(GetDlgItem(dialog, kIdcXrefAlwaysUseFile), SW_HIDE);
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
        CentreWindowOver(dialog, GetCOREInterface()->GetMainHWnd());
        SetFocus(GetDlgItem(dialog, kIdcXrefFileName));
        // The focus is set here.
        return FALSE;
    }
    case WM_COMMAND: {
        ResolveXrefData* data = DataOf(dialog);
        if (data == nullptr) {
            if (LOWORD(wParam) == IDOK || LOWORD(wParam) == kIdcXrefDontResolveFile) {
                EndDialog(dialog, 0);
                return TRUE;
            }
            return FALSE;
        }
        switch (LOWORD(wParam)) {
        case kIdcXrefPromptOnlyIfMissing:
            data->promptOnly = IsDlgButtonChecked(dialog, kIdcXrefPromptOnlyIfMissing) == BST_CHECKED;
            return TRUE;
        case kIdcXrefResolveNone:
            data->resolveNone = IsDlgButtonChecked(dialog, kIdcXrefResolveNone) == BST_CHECKED;
            EnableFileChoice(dialog, !data->resolveNone);
            return TRUE;
        case kIdcXrefFileName:
            if (HIWORD(wParam) == EN_CHANGE && g_statusShown) {
                ShowStatus(dialog, " ");
                g_statusShown = false;
            }
            return TRUE;
        case IDOK:
            if (!data->resolveNone && !ValidateXrefFileName(dialog, *data))
                return TRUE;
            data->remember = IsDlgButtonChecked(dialog, kIdcXrefAlwaysUseFile) == BST_CHECKED;
            EndDialog(dialog, 1);
            return TRUE;
        case kIdcXrefDontResolveFile:
            EndDialog(dialog, 0);
            return TRUE;
        case kIdcXrefBrowse: {
            CStr text = DialogText(dialog, kIdcXrefFileName);
            if (text.isNull())
                text = DialogText(dialog, kIdcXrefStoredFileName);
            if (BrowseForXrefFile(dialog, text, data->referencedBy))
                SetDlgItemTextA(dialog, kIdcXrefFileName, text.data());
            return TRUE;
        }
        default:
            return FALSE;
        }
    }
    case WM_CLOSE:
        EndDialog(dialog, 0);
        return TRUE;
    default:
        return FALSE;
    }
}
