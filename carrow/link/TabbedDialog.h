#pragma once
// A dialog holding a tab control and one child dialog per page, built from
// dialog templates, run modally (DoModal) or modeless (Create). The pages
// learn of tab changes, OK, Cancel and apply through the private messages
// below, sent with SendMessage to the page windows.
//
// The position of the dialog can be kept under a key in
// [DialogSizeAndPositions] of the standard ini file, as "%ld %ld" (left and
// top in screen pixels). Help requests open the module's help file through
// the host's help system.
//
// The object must outlive its dialog window: the window keeps a pointer to
// it in its user data. Page windows belong to the dialog window; the object
// frees only its page records. Resizing through the host's dialog resizer
// is not offered: the placement flags that keep the size do nothing.

#include "host/CStr.h"
#include "win/WinDialog.h"
#include "win/WinTypes.h"

#include <vector>

// Messages from the container to its pages.
inline constexpr UINT kTabPageDeactivate = WM_USER + 101;  // the current page is about to be left
inline constexpr UINT kTabPageActivate = WM_USER + 102;    // the page becomes current
inline constexpr UINT kTabPageCommit = WM_USER + 103;      // OK accepted: apply the page's values
// lParam points to an int set to 1; a page that sets it to 0 refuses the
// close and keeps the dialog open.
inline constexpr UINT kTabPageValidate = WM_USER + 104;
inline constexpr UINT kTabPageCancel = WM_USER + 105;  // cancelled, closed or destroyed
inline constexpr UINT kTabPageApply = WM_USER + 106;   // command 8

// Placement flags.
inline constexpr unsigned kPlacementSavePosition = 0x1;
inline constexpr unsigned kPlacementSaveSize = 0x2;
inline constexpr unsigned kPlacementRestorePosition = 0x4;
inline constexpr unsigned kPlacementRestoreSize = 0x8;
inline constexpr unsigned kPlacementCentre = 0x10;

// The ini section of kept placements.
inline constexpr const char* kDialogPlacementSection = "DialogSizeAndPositions";

class TabbedDialog {
public:
    TabbedDialog(const TabbedDialog&) = delete;
    TabbedDialog& operator=(const TabbedDialog&) = delete;

    // containerProc (may be null) gets every message of the container after
    // the built-in handling; helpId 0 sets no help context.
    TabbedDialog(HWND parent, HINSTANCE module, LPCSTR containerTemplate, DLGPROC containerProc, int multiLineTabs,
                 int helpId);
    ~TabbedDialog();

    // Non-zero when the page was added; 0 when the page table cannot grow.
    int AddPage(const char* title, HINSTANCE module, LPCSTR pageTemplate, DLGPROC pageProc, LPARAM userData,
                int helpId);
    // Adds delta pixels to margin 0 top, 1 bottom, 2 left or 3 right; other
    // indexes do nothing. Takes effect when the dialog opens.
    void AdjustMargin(int index, int delta);
    // Stores the flags, and the key (cut to 127 bytes) when key is not null.
    // An empty key keeps no placement.
    void SetPlacement(const char* key, unsigned flags);

    // Page i's window and user data; null and 0 for an index out of range.
    HWND GetPageWindow(int i) const;
    LPARAM GetPageData(int i) const;
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    // The page shown last (the one current when the dialog ended).
    int GetCurrentPage() const { return m_currentPage; }
    HWND GetDialogWindow() const { return m_dialog; }
    HWND GetTabControl() const { return m_tab; }

    // Runs the dialog modally: 1 after OK, 0 after cancel, -1 when the
    // container cannot be made. 0 at once when there are no pages. A start
    // page out of range starts on page 0.
    INT_PTR DoModal(int startPage);
    // Creates the dialog modeless: its window, or null (also with no pages).
    HWND Create(int startPage);

    // The object whose container is that window, or null.
    static TabbedDialog* FromWindow(HWND dialog);

private:
    struct Page {
        UINT mask = 0;
        CStr title;
        int image = 0;
        LPCSTR pageTemplate = nullptr;
        HWND window = nullptr;
        HINSTANCE module = nullptr;
        DLGPROC proc = nullptr;
        LPARAM userData = 0;
        bool visited = false;
        int helpId = 0;
    };

    static INT_PTR ContainerProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
    bool Handle(UINT msg, WPARAM wParam, LPARAM lParam);
    void Initialise(HWND dialog);
    void PlacePages();
    void ShowPage(int index);
    void SendToAll(UINT msg);
    void SendToCurrent(UINT msg);
    bool ValidateAll();
    void Cancel(bool endDialog);
    void SavePlacement();
    void RestorePlacement();
    void CentreOnOwner();
    void OpenHelp();
    int StartIndex(int startPage) const;

    HWND m_parent = nullptr;
    HINSTANCE m_module = nullptr;
    LPCSTR m_containerTemplate = nullptr;
    HWND m_dialog = nullptr;
    DLGPROC m_containerProc = nullptr;
    HWND m_tab = nullptr;
    int m_startPage = 0;
    int m_currentPage = 0;
    int m_multiLineTabs = 0;
    int m_helpId = 0;
    std::vector<Page> m_pages;
    bool m_modal = true;
    int m_margins[4] = {0, 0, 0, 0};
    unsigned m_placementFlags = 0;
    char m_placementKey[128] = {};
};
