#pragma once
// A dialog holding a tab control and one child dialog per page, from the
// module's templates; modal for the settings dialogs, modeless for the
// utility panel. Pages hear about the container through the messages
// below, so a page never needs to know which container holds it.
//
// The host's dialog resizer and the kept dialog placement are not built
// here: the container keeps its template size, opens where the window
// layer puts it, and nothing is written to the ini file.

#include "host/CStr.h"
#include "win/WinDialog.h"

#include <vector>

inline constexpr UINT kPageDeactivate = WM_USER + 101;
inline constexpr UINT kPageActivate = WM_USER + 102;
inline constexpr UINT kPageCommit = WM_USER + 103;
// lParam points to an int set to 1; a page that sets it to 0 refuses.
inline constexpr UINT kPageValidate = WM_USER + 104;
// Also sent when the container window is destroyed.
inline constexpr UINT kPageCancel = WM_USER + 105;
inline constexpr UINT kPageApply = WM_USER + 106;

class TabbedDialog {
public:
    TabbedDialog(HWND parent, HINSTANCE module, LPCSTR containerTemplate, DLGPROC containerProc, int multiLine,
                 int helpId);
    ~TabbedDialog();
    TabbedDialog(const TabbedDialog&) = delete;
    TabbedDialog& operator=(const TabbedDialog&) = delete;

    // Non-zero when the page was added.
    void* AddPage(const char* title, HINSTANCE module, LPCSTR pageTemplate, DLGPROC pageProc, LPARAM userData,
                  int helpId);
    // 1 after OK, 0 after cancel; 0 at once without pages.
    INT_PTR DoModal(int startPage);
    // The modeless container; null without pages or when it cannot be made.
    HWND Create(int startPage);

    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    // Null for an index outside the pages.
    HWND GetPageWindow(int i) const;
    LPARAM GetPageData(int i) const;
    int GetCurrentPage() const { return m_current; }
    HWND GetWindow() const { return m_dialog; }
    HWND GetTabControl() const { return m_tab; }

private:
    struct Page {
        CStr title;
        HINSTANCE module = nullptr;
        LPCSTR pageTemplate = nullptr;
        DLGPROC proc = nullptr;
        LPARAM userData = 0;
        int helpId = 0;
        HWND window = nullptr;
        bool visited = false;
    };

    static INT_PTR ContainerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    bool Handle(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    void Init(HWND hwnd);
    void SendToAll(UINT msg, WPARAM wParam, LPARAM lParam);
    void ShowPage(int index);
    bool Validate();

    HWND m_parent;
    HINSTANCE m_module;
    LPCSTR m_template;
    HWND m_dialog = nullptr;
    DLGPROC m_containerProc;
    HWND m_tab = nullptr;
    int m_start = 0;
    int m_current = 0;
    int m_multiLine;
    int m_helpId;
    std::vector<Page> m_pages;
    bool m_modal = true;
};
