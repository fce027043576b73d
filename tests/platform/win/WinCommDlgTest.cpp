/*
 * Drives GetOpenFileNameA through choices queued in UiScript and checks what comes back in the
 * OPENFILENAMEA, the buffer and the recorded dialogs. The fixture registers a child template,
 * creates a real file and prepares a description that each test alters before the call. The hook
 * writes what it is told into one global log, which the last test reads after the dialog has
 * returned.
 */
#include "win/UiScript.h"
#include "win/WinCommDlg.h"
#include "win/WinControls.h"
#include "win/WinResources.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr UINT kOpenTemplate = 212;
constexpr int kHistory = 1095;

// The static control and the combo box stand for the extra area that a caller adds to the file
// dialog through its own template.
const ResControl kOpenControls[] = {
    {"Static", stc32, " ", WS_VISIBLE, 0, 0, 200, 100, 0},
    {"ComboBox", kHistory, "", CBS_DROPDOWNLIST | WS_VISIBLE, 0, 110, 200, 80, 0},
};
// WS_CHILD and DS_CONTROL let this template live inside the file dialog instead of opening as a
// window of its own.
const ResDialog kOpenDialogs[] = {
    {kOpenTemplate, "", WS_CHILD | DS_CONTROL, 0, 0, 300, 160, kOpenControls, 2, nullptr, 8, 0},
};

HINSTANCE Module()
{
    // The address of this static byte serves as a module handle that is unique and stays the same
    // for the whole run.
    static char module;
    return reinterpret_cast<HINSTANCE>(&module);
}

// Labels and patterns alternate, each ended by a null character. The literal's own terminator
// follows the written one and forms the empty string that ends the list.
const char kFilter[] = "Drawing (*.dwg)\0*.dwg\0Drawing Exchange (*.dxf)\0*.dxf\0";

// What the hook saw.
struct HookLog
{
    LPARAM initParam = 0;
    std::vector<UINT> notes;
    std::string pathAtSelChange;
    std::string folderAtFileOk;
    bool refuseFirst = false;
    int fileOks = 0;
};
// The hook is a plain callback without a context pointer of its own here, so its findings go
// through this global; SetUp replaces it before each test.
HookLog g_hook;

UINT_PTR CALLBACK Hook(HWND dlg, UINT msg, WPARAM, LPARAM lParam)
{
    if (msg == WM_INITDIALOG) {
        g_hook.initParam = lParam;
        return TRUE;
    }
    if (msg != WM_NOTIFY) {
        return FALSE;
    }
    // Each notification reaching the hook starts with an NMHDR, and its code is logged before any
    // special handling, so the log keeps the order of arrival.
    const auto* n = reinterpret_cast<const OFNOTIFYA*>(lParam);
    g_hook.notes.push_back(n->hdr.code);
    char buffer[MAX_PATH];
    if (n->hdr.code == CDN_SELCHANGE) {
        // The hook's window is a child of the file dialog, so the CDM messages go to the parent.
        if (SendMessageA(GetParent(dlg), CDM_GETFILEPATH, sizeof(buffer), reinterpret_cast<LPARAM>(buffer)) > 0) {
            g_hook.pathAtSelChange = buffer;
        }
    }
    if (n->hdr.code == CDN_FILEOK) {
        ++g_hook.fileOks;
        SendMessageA(GetParent(dlg), CDM_GETFOLDERPATH, sizeof(buffer), reinterpret_cast<LPARAM>(buffer));
        g_hook.folderAtFileOk = buffer;
        if (g_hook.refuseFirst && g_hook.fileOks == 1) {
            // For a notification the answer travels in DWLP_MSGRESULT. A nonzero value there
            // together with TRUE keeps the dialog open; with refuseFirst set, that happens for the
            // first CDN_FILEOK and not for the second.
            SetWindowLongPtrA(dlg, DWLP_MSGRESULT, 1);
            return TRUE;
        }
    }
    return FALSE;
}

class WinCommDlg : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UiScript::Reset();
        g_hook = HookLog{};
        const char* tmp = std::getenv("CARROW_TEST_TMP");
        m_dir = fs::path(tmp != nullptr ? tmp : fs::temp_directory_path().string()) / "win-commdlg";
        fs::create_directories(m_dir);
        m_file = (m_dir / "site.dxf").string();
        // The file has to exist on disk, because the dialog turns down a choice that does not.
        std::ofstream(m_file) << "0\nEOF\n";
        ModuleResources res;
        res.dialogs = kOpenDialogs;
        res.dialogCount = 1;
        ASSERT_TRUE(RegisterModuleResources(Module(), res));
        m_buffer.assign(MAX_PATH, '\0');
        m_ofn = OPENFILENAMEA{};
        m_ofn.lStructSize = sizeof(OPENFILENAMEA);
        m_ofn.lpstrFilter = kFilter;
        m_ofn.nFilterIndex = 1;
        // The description holds a bare pointer into m_buffer, so the vector must not be resized
        // after this.
        m_ofn.lpstrFile = m_buffer.data();
        m_ofn.nMaxFile = MAX_PATH;
        m_ofn.lpstrTitle = "Open";
        m_ofn.Flags = 0x881804;
    }
    void TearDown() override
    {
        UnregisterModuleResources(Module());
        UiScript::Reset();
    }

    fs::path m_dir;
    std::string m_file;
    std::vector<char> m_buffer;
    OPENFILENAMEA m_ofn{};
};

} // namespace

TEST_F(WinCommDlg, DescriptionKeepsTheWindowsLayout)
{
    // The sizes are those of the 64-bit layout, where pointers take eight bytes; a changed member
    // or packing shows up here.
    EXPECT_EQ(sizeof(OPENFILENAMEA), 152u);
    EXPECT_EQ(offsetof(OPENFILENAMEA, pvReserved), 136u);
}

TEST_F(WinCommDlg, ChoiceFromTheQueueFillsTheDescription)
{
    // The queued filter index 2 must replace the 1 that SetUp put into the description.
    UiScript::PushChooseFile(m_file, 2);
    ASSERT_TRUE(GetOpenFileNameA(&m_ofn));
    EXPECT_EQ(std::string(m_buffer.data()), m_file);
    EXPECT_EQ(m_ofn.nFilterIndex, 2u);
    // Both offsets count from the start of the full path: one to the first character of the file
    // name, the other to the one after the dot.
    EXPECT_EQ(m_file.substr(m_ofn.nFileOffset), "site.dxf");
    EXPECT_EQ(m_file.substr(m_ofn.nFileExtension), "dxf");

    const auto shown = UiScript::Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, UiShownKind::OpenFile);
    EXPECT_EQ(shown[0].title, "Open");
    ASSERT_EQ(shown[0].filters.size(), 2u);
    EXPECT_EQ(shown[0].filters[1].second, "*.dxf");
    EXPECT_EQ(shown[0].chosenPath, m_file);
    EXPECT_TRUE(shown[0].scripted);
}

TEST_F(WinCommDlg, NothingQueuedCancels)
{
    // Text already in the buffer is the proposed name. It must appear in the record as initialFile
    // and survive a cancel unchanged.
    std::strcpy(m_buffer.data(), "old.dwg");
    EXPECT_FALSE(GetOpenFileNameA(&m_ofn));
    // Zero tells a cancel apart from a failed call, as both return FALSE.
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_STREQ(m_buffer.data(), "old.dwg");
    ASSERT_EQ(UiScript::Shown().size(), 1u);
    EXPECT_EQ(UiScript::Shown()[0].initialFile, "old.dwg");
    EXPECT_FALSE(UiScript::Shown()[0].scripted);

    // A queued cancel gives the same return value as an empty queue but is consumed, hence the
    // check of Pending.
    UiScript::PushCancelFile();
    EXPECT_FALSE(GetOpenFileNameA(&m_ofn));
    EXPECT_EQ(UiScript::Pending(), 0u);
}

// The dialog refuses a file that must exist and does not; the next choice
// is taken.
TEST_F(WinCommDlg, MissingFileIsRefused)
{
    UiScript::PushChooseFile((m_dir / "gone.dwg").string());
    UiScript::PushChooseFile(m_file);
    ASSERT_TRUE(GetOpenFileNameA(&m_ofn));
    EXPECT_EQ(std::string(m_buffer.data()), m_file);
    EXPECT_EQ(UiScript::Refusals().size(), 1u);
}

TEST_F(WinCommDlg, BadDescriptionsFail)
{
    // The last row passes the older, shorter structure size. It must be accepted, so that the call
    // gets as far as the four-character buffer and fails there.
    struct Case
    {
        const char* name;
        DWORD size;
        DWORD maxFile;
        DWORD error;
    } cases[] = {
        {"wrong size", 100, MAX_PATH, CDERR_STRUCTSIZE},
        {"no file buffer", sizeof(OPENFILENAMEA), 0, CDERR_INITIALIZATION},
        {"chosen path does not fit", OPENFILENAME_SIZE_VERSION_400, 4, FNERR_BUFFERTOOSMALL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first two rows fail over the description itself, so a leftover choice must not reach
        // the next row.
        UiScript::Reset();
        UiScript::PushChooseFile(m_file);
        m_ofn.lStructSize = c.size;
        m_ofn.nMaxFile = c.maxFile;
        EXPECT_FALSE(GetOpenFileNameA(&m_ofn));
        EXPECT_EQ(CommDlgExtendedError(), c.error);
    }
    // When the path does not fit, the first two bytes of the buffer receive the needed length,
    // counting the terminating null. The value read here comes from the last row.
    WORD need = 0;
    std::memcpy(&need, m_buffer.data(), sizeof(need));
    EXPECT_EQ(need, m_file.size() + 1);
}

TEST_F(WinCommDlg, HookSeesTheDialogAndMayRefuse)
{
    m_ofn.Flags |= OFN_ENABLEHOOK | OFN_ENABLETEMPLATE;
    m_ofn.hInstance = Module();
    m_ofn.lpTemplateName = MAKEINTRESOURCEA(kOpenTemplate);
    m_ofn.lpfnHook = Hook;
    const std::string dir = m_dir.string();
    m_ofn.lpstrInitialDir = dir.c_str();
    g_hook.refuseFirst = true;
    // The same file is queued twice because the hook refuses the first; the second choice then
    // ends the dialog, which makes two CDN_FILEOK in total.
    UiScript::PushChooseFile(m_file);
    UiScript::PushChooseFile(m_file);
    ASSERT_TRUE(GetOpenFileNameA(&m_ofn));
    // The hook's WM_INITDIALOG must carry the address of the caller's own description.
    EXPECT_EQ(g_hook.initParam, reinterpret_cast<LPARAM>(&m_ofn));
    ASSERT_FALSE(g_hook.notes.empty());
    EXPECT_EQ(g_hook.notes.front(), CDN_INITDONE);
    EXPECT_EQ(g_hook.pathAtSelChange, m_file);
    EXPECT_EQ(g_hook.folderAtFileOk, m_dir.string());
    EXPECT_EQ(g_hook.fileOks, 2);
}
