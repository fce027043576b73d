#include "ui/TabbedDialog.h"

#include "link/GetString.h"
#include "win/WinControls.h"
#include "win/WinMessageBox.h"

#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

constexpr int kApplyCommand = 8;

TabbedDialog* FromWindow(HWND hwnd)
{
    return reinterpret_cast<TabbedDialog*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
}

} // namespace

TabbedDialog::TabbedDialog(HWND parent, HINSTANCE module, LPCSTR containerTemplate, DLGPROC containerProc,
                           int multiLine, int helpId)
    : m_parent(parent), m_module(module), m_template(containerTemplate), m_containerProc(containerProc),
      m_multiLine(multiLine), m_helpId(helpId)
{}

TabbedDialog::~TabbedDialog()
{
    // A container that outlives its object must not reach it any more.
    if (m_dialog != nullptr && IsWindow(m_dialog) && FromWindow(m_dialog) == this)
        SetWindowLongPtr(m_dialog, GWLP_USERDATA, 0);
}

void* TabbedDialog::AddPage(const char* title, HINSTANCE module, LPCSTR pageTemplate, DLGPROC pageProc,
                            LPARAM userData, int helpId)
{
    try {
        Page page;
        page.title = title != nullptr ? title : "";
        page.module = module;
        page.pageTemplate = pageTemplate;
        page.proc = pageProc;
        page.userData = userData;
        page.helpId = helpId;
        m_pages.push_back(page);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return &m_pages.back();
}

HWND TabbedDialog::GetPageWindow(int i) const
{
    return i >= 0 && i < GetPageCount() ? m_pages[static_cast<std::size_t>(i)].window : nullptr;
}

LPARAM TabbedDialog::GetPageData(int i) const
{
    return i >= 0 && i < GetPageCount() ? m_pages[static_cast<std::size_t>(i)].userData : 0;
}

INT_PTR TabbedDialog::DoModal(int startPage)
{
    if (m_pages.empty())
        return 0;
    m_start = startPage >= 0 && startPage < GetPageCount() ? startPage : 0;
    m_modal = true;
    const INT_PTR result =
        DialogBoxParamA(m_module, m_template, m_parent, ContainerProc, reinterpret_cast<LPARAM>(this));
    m_dialog = nullptr;
    return result == 1 ? 1 : 0;
}

HWND TabbedDialog::Create(int startPage)
{
    if (m_pages.empty())
        return nullptr;
    m_start = startPage >= 0 && startPage < GetPageCount() ? startPage : 0;
    m_modal = false;
    HWND window = CreateDialogParamA(m_module, m_template, m_parent, ContainerProc, reinterpret_cast<LPARAM>(this));
    if (window == nullptr)
        m_dialog = nullptr;
    return window;
}

void TabbedDialog::Init(HWND hwnd)
{
    SetWindowLongPtr(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    if (m_helpId != 0)
        SetWindowContextHelpId(hwnd, static_cast<DWORD>(m_helpId));
    m_dialog = hwnd;

    RECT client{};
    GetClientRect(hwnd, &client);
    const int x = 5;
    const int y = 6;
    const int width = client.right - client.left - 10;
    const int height = client.bottom - client.top - 43;
    DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
    if (m_multiLine != 0)
        style |= TCS_MULTILINE;
    m_tab = CreateWindowExA(0, WC_TABCONTROLA, "", style, x, y, width > 0 ? width : 0, height > 0 ? height : 0,
                            hwnd, nullptr, m_module, nullptr);

    // Tabs go in at the front from the last page on, so tab i is page i.
    for (int i = GetPageCount() - 1; i >= 0; --i) {
        Page& page = m_pages[static_cast<std::size_t>(i)];
        if (m_tab != nullptr) {
            TCITEMA item{};
            item.mask = TCIF_TEXT;
            item.pszText = const_cast<LPSTR>(page.title.data());
            SendMessage(m_tab, TCM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
        }
        page.window = CreateDialogParamA(page.module, page.pageTemplate, hwnd, page.proc, page.userData);
        if (page.window == nullptr) {
            const char* format = GetString(20054);
            char text[128];
            std::snprintf(text, sizeof text, format != nullptr ? format : "%d", i);
            const char* title = GetString(20055);
            MessageBoxA(hwnd, text, title != nullptr ? title : "", MB_OK);
            continue;
        }
        if (page.helpId != 0)
            SetWindowContextHelpId(page.window, static_cast<DWORD>(page.helpId));
        ShowWindow(page.window, SW_HIDE);
    }

    RECT area{x, y, width, height};
    if (m_tab != nullptr)
        SendMessage(m_tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    if (area.left >= 5)
        area.left -= 5;
    for (Page& page : m_pages) {
        if (page.window == nullptr)
            continue;
        RECT own{};
        GetWindowRect(page.window, &own);
        int d = std::abs((area.right - (own.right - own.left) - area.left) / 2);
        if (d < 2)
            d += 2;
        SetWindowPos(page.window, nullptr, area.left + d, area.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }

    m_current = m_start;
    if (m_tab != nullptr)
        SendMessage(m_tab, TCM_SETCURSEL, static_cast<WPARAM>(m_current), 0);
    ShowPage(m_current);
}

void TabbedDialog::ShowPage(int index)
{
    HWND page = GetPageWindow(index);
    if (page == nullptr)
        return;
    SendMessage(page, kPageActivate, 0, 0);
    ShowWindow(page, SW_SHOW);
    m_pages[static_cast<std::size_t>(index)].visited = true;
}

void TabbedDialog::SendToAll(UINT msg, WPARAM wParam, LPARAM lParam)
{
    for (const Page& page : m_pages) {
        if (page.window != nullptr && IsWindow(page.window))
            SendMessage(page.window, msg, wParam, lParam);
    }
}

bool TabbedDialog::Validate()
{
    for (const Page& page : m_pages) {
        if (page.window == nullptr)
            continue;
        int ok = 1;
        SendMessage(page.window, kPageValidate, 0, reinterpret_cast<LPARAM>(&ok));
        if (ok == 0)
            return false;
    }
    return true;
}

bool TabbedDialog::Handle(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            if (HWND page = GetPageWindow(m_current))
                SendMessage(page, kPageDeactivate, 0, 0);
            if (!Validate())
                return true;
            SendToAll(kPageCommit, 0, 0);
            EndDialog(hwnd, 1);
            return true;
        case IDCANCEL:
            SendToAll(kPageCancel, 0, 0);
            if (m_modal)
                EndDialog(hwnd, 0);
            return true;
        case kApplyCommand:
            if (HWND page = GetPageWindow(m_current))
                SendMessage(page, kPageDeactivate, 0, 0);
            SendToAll(kPageApply, 0, 0);
            return true;
        default:
            return false;
        }
    case WM_CLOSE:
        SendToAll(kPageCancel, 0, 0);
        if (m_modal)
            EndDialog(hwnd, 0);
        return true;
    case WM_DESTROY:
        SendToAll(kPageCancel, 0, 0);
        return true;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header == nullptr || header->hwndFrom != m_tab || m_tab == nullptr)
            return false;
        const int selected = static_cast<int>(SendMessage(m_tab, TCM_GETCURSEL, 0, 0));
        if (header->code == TCN_SELCHANGING) {
            if (HWND page = GetPageWindow(selected)) {
                SendMessage(page, kPageDeactivate, 0, 0);
                ShowWindow(page, SW_HIDE);
            }
            return true;
        }
        if (header->code == TCN_SELCHANGE) {
            if (selected >= 0 && selected < GetPageCount()) {
                m_current = selected;
                ShowPage(selected);
            }
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}

INT_PTR TabbedDialog::ContainerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    TabbedDialog* self = nullptr;
    if (msg == WM_INITDIALOG) {
        self = reinterpret_cast<TabbedDialog*>(lParam);
        if (self == nullptr)
            return FALSE;
        self->Init(hwnd);
    } else {
        self = FromWindow(hwnd);
    }
    if (self == nullptr)
        return FALSE;
    bool handled = msg == WM_INITDIALOG;
    if (msg != WM_INITDIALOG)
        handled = self->Handle(hwnd, msg, wParam, lParam);
    // The owner's procedure may end the object (a panel closing itself), so
    // nothing of it is touched afterwards.
    DLGPROC owner = self->m_containerProc;
    INT_PTR result = owner != nullptr ? owner(hwnd, msg, wParam, lParam) : FALSE;
    return handled ? TRUE : result;
}
