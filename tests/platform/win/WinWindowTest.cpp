/*
 * These tests drive the window layer as a caller would: they create, subclass, message, measure
 * and destroy windows, and follow focus changes between edit controls. The fixture registers a
 * window class whose procedure appends to g_log, so a test proves the order of callbacks by
 * comparing that vector with a literal list. g_log and g_previous are globals because a window
 * procedure is a plain function pointer. SetUp empties the log, and tests whose preparation logs
 * something clear it again before the part they measure.
 */
#include "win/WinControls.h"
#include "win/WinDialog.h"
#include "win/WinWindow.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

std::vector<std::string> g_log;

std::string Name(HWND hwnd)
{
    char text[32] = {};
    GetWindowTextA(hwnd, text, sizeof(text));
    return text;
}

// Logs only the messages the tests compare and leaves the rest to DefWindowProcA. The doubled
// result for WM_USER + 1 shows that a return value travels back through SendMessageA.
LRESULT CALLBACK LoggingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_DESTROY:
        // The title is read inside both destruction messages, so these entries also depend on the
        // window text surviving until WM_NCDESTROY has been delivered.
        g_log.push_back("destroy " + Name(hwnd));
        return 0;
    case WM_NCDESTROY:
        g_log.push_back("ncdestroy " + Name(hwnd));
        return 0;
    case WM_USER + 1:
        g_log.push_back("user " + std::to_string(wParam));
        return static_cast<LRESULT>(wParam) * 2;
    case WM_USER + 2:
        throw std::runtime_error("escaped");
    case WM_CHAR:
        g_log.push_back("base char " + std::to_string(wParam));
        return 0;
    case WM_COMMAND:
        g_log.push_back("command " + std::to_string(LOWORD(wParam)) + " " + std::to_string(HIWORD(wParam)));
        return 0;
    default:
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

WNDPROC g_previous = nullptr;

// Swallows Escape by returning without forwarding it. Everything else goes to g_previous, which
// must hold the procedure that was in place before this one was installed.
LRESULT CALLBACK EscapeEater(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_CHAR && wParam == VK_ESCAPE) {
        g_log.push_back("sub ate escape");
        return 0;
    }
    return CallWindowProcA(g_previous, hwnd, msg, wParam, lParam);
}

class WinWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_log.clear();
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = LoggingProc;
        wc.lpszClassName = "CarrowTestWindow";
        // The result is ignored because SetUp runs for each test: the class stays registered, and
        // a repeated registration returns 0.
        RegisterClassExA(&wc);
        m_top = CreateWindowExA(0, "CarrowTestWindow", "top", WS_POPUP | WS_VISIBLE, 100, 50, 400, 300, nullptr,
                                nullptr, nullptr, nullptr);
        ASSERT_NE(m_top, nullptr);
    }
    void TearDown() override
    {
        // Some tests destroy the top window themselves. Destroying it here also takes its children
        // along.
        if (IsWindow(m_top)) {
            DestroyWindow(m_top);
        }
    }

    // For a child window the menu argument carries the control id. The position is relative to the
    // parent, so under m_top at (100, 50) a child lands at (110, 70) on the screen.
    HWND Child(const char* name, HWND parent, int id = 0)
    {
        return CreateWindowExA(0, "CarrowTestWindow", name, WS_CHILD | WS_VISIBLE, 10, 20, 100, 50, parent,
                               reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)), nullptr, nullptr);
    }

    HWND m_top = nullptr;
};

} // namespace

TEST_F(WinWindow, SubclassSeesMessagesFirstAndPassesTheRestOn)
{
    HWND child = Child("child", m_top);
    g_previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(child, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(EscapeEater)));
    EXPECT_EQ(g_previous, LoggingProc);
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrA(child, GWLP_WNDPROC)), EscapeEater);
    SendMessageA(child, WM_CHAR, VK_ESCAPE, 0);
    SendMessageA(child, WM_CHAR, 'a', 0);
    EXPECT_EQ(SendMessageA(child, WM_USER + 1, 21, 0), 42);
    EXPECT_EQ(g_log, (std::vector<std::string>{"sub ate escape", "base char 97", "user 21"}));
}

TEST_F(WinWindow, PostedMessagesWaitForThePump)
{
    HWND child = Child("child", m_top);
    HWND gone = Child("gone", m_top);
    EXPECT_TRUE(PostMessageA(child, WM_USER + 1, 1, 0));
    EXPECT_TRUE(PostMessageA(gone, WM_USER + 1, 2, 0));
    EXPECT_TRUE(PostMessageA(child, WM_USER + 1, 3, 0));
    EXPECT_TRUE(g_log.empty());
    // Another thread's pump leaves messages for this thread's windows alone.
    int elsewhere = -1;
    std::thread other([&] { elsewhere = PumpMessages(); });
    other.join();
    EXPECT_EQ(elsewhere, 0);
    DestroyWindow(gone);
    // Drops the entries logged by destroying the window, so that only pumped messages are
    // compared.
    g_log.clear();
    // Three messages were posted and three are counted, though the one for the destroyed window
    // reaches no procedure.
    EXPECT_EQ(PumpMessages(), 3);
    EXPECT_EQ(g_log, (std::vector<std::string>{"user 1", "user 3"}));
    EXPECT_FALSE(PostMessageA(gone, WM_USER + 1, 4, 0));
}

TEST_F(WinWindow, DestroyTellsParentFirstAndFreesChildrenFirst)
{
    HWND child = Child("child", m_top, 7);
    Child("grandchild", child);
    SetWindowLongPtrA(child, GWLP_USERDATA, 1234);
    EXPECT_EQ(GetWindowLongPtrA(child, GWLP_USERDATA), 1234);
    EXPECT_EQ(GetDlgCtrlID(child), 7);
    EXPECT_EQ(GetParent(child), m_top);
    EXPECT_TRUE(IsChild(m_top, GetWindow(child, GW_CHILD)));

    EXPECT_TRUE(DestroyWindow(m_top));
    // WM_DESTROY runs down the tree while all windows still exist, and WM_NCDESTROY runs back up
    // it, deepest window first.
    EXPECT_EQ(g_log, (std::vector<std::string>{"destroy top", "destroy child", "destroy grandchild",
                                               "ncdestroy grandchild", "ncdestroy child", "ncdestroy top"}));
    EXPECT_FALSE(IsWindow(m_top));
    EXPECT_FALSE(IsWindow(child));
    // A stale handle is answered with 0 or FALSE.
    EXPECT_EQ(SendMessageA(child, WM_USER + 1, 5, 0), 0);
    EXPECT_EQ(GetWindowLongPtrA(child, GWLP_USERDATA), 0);
    EXPECT_FALSE(DestroyWindow(child));
}

TEST_F(WinWindow, StateTextAndGeometry)
{
    HWND child = Child("child", m_top);
    // EnableWindow reports whether the window was disabled before the call, hence FALSE first and
    // TRUE second.
    EXPECT_FALSE(EnableWindow(child, FALSE));
    EXPECT_TRUE(EnableWindow(child, TRUE));
    EXPECT_TRUE(IsWindowEnabled(child));
    EXPECT_TRUE(ShowWindow(m_top, SW_HIDE));
    // The child was not hidden itself; IsWindowVisible also looks at its ancestors.
    EXPECT_FALSE(IsWindowVisible(child));
    EXPECT_FALSE(ShowWindow(m_top, SW_RESTORE));
    EXPECT_TRUE(IsWindowVisible(child));

    EXPECT_TRUE(SetWindowTextW(child, u"Gr\u00FC\u00DFe"));
    char narrow[4];
    // The u-umlaut takes two bytes in UTF-8. After "Gr" and the terminator only one byte is left,
    // so the text is cut before the whole character.
    EXPECT_EQ(GetWindowTextA(child, narrow, sizeof(narrow)), 2);
    EXPECT_STREQ(narrow, "Gr");
    WCHAR wide[16];
    EXPECT_EQ(GetWindowTextW(child, wide, 16), 5);
    EXPECT_EQ(std::u16string(wide), u"Gr\u00FC\u00DFe");

    // Broken UTF-8 reads back as replacement characters, never as garbage.
    SetWindowTextA(child, "a\xC3(\xFF");
    // 0xC3 lacks its continuation byte and 0xFF cannot start a sequence. Each becomes one U+FFFD
    // and the bracket survives, which makes four units.
    EXPECT_EQ(GetWindowTextW(child, wide, 16), 4);
    EXPECT_EQ(std::u16string(wide), u"a\uFFFD(\uFFFD");

    RECT r{};
    ASSERT_TRUE(GetWindowRect(child, &r));
    EXPECT_EQ(r.left, 110);
    EXPECT_EQ(r.top, 70);
    POINT p{115, 75};
    ScreenToClient(child, &p);
    EXPECT_EQ(p.x, 5);
    EXPECT_EQ(p.y, 5);
    // SWP_NOMOVE makes the two zeros for the position irrelevant; only the size 30 by 40 applies.
    EXPECT_TRUE(SetWindowPos(child, nullptr, 0, 0, 30, 40, SWP_NOMOVE | SWP_NOZORDER));
    ASSERT_TRUE(GetClientRect(child, &r));
    EXPECT_EQ(r.right, 30);
    EXPECT_EQ(r.bottom, 40);
    EXPECT_NE(MonitorFromPoint(POINT{10, 10}, MONITOR_DEFAULTTONULL), nullptr);
    EXPECT_EQ(MonitorFromPoint(POINT{-5000, 10}, MONITOR_DEFAULTTONULL), nullptr);
}

TEST_F(WinWindow, ExceptionStaysInsideTheProcedure)
{
    EXPECT_EQ(SendMessageA(m_top, WM_USER + 2, 0, 0), 0);
}

TEST_F(WinWindow, UnknownClassOrDeadParentMakesNoWindow)
{
    EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", WS_CHILD, 0, 0, 1, 1, m_top, nullptr, nullptr, nullptr), nullptr);
    HWND dead = Child("dead", m_top);
    DestroyWindow(dead);
    EXPECT_EQ(Child("orphan", dead), nullptr);
    WNDCLASSEXA again{};
    again.cbSize = sizeof(again);
    again.lpfnWndProc = LoggingProc;
    // Differs from the registered name only in case, so it counts as a duplicate.
    again.lpszClassName = "carrowtestwindow";
    EXPECT_EQ(RegisterClassExA(&again), 0);
}

TEST_F(WinWindow, FocusChangesReachTheParentOfAnEdit)
{
    HWND a = CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 12, m_top,
                             reinterpret_cast<HMENU>(static_cast<std::intptr_t>(11)), nullptr, nullptr);
    HWND b = CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE, 0, 20, 50, 12, m_top,
                             reinterpret_cast<HMENU>(static_cast<std::intptr_t>(12)), nullptr, nullptr);
    g_log.clear();
    SetFocus(a);
    SetFocus(b);
    EXPECT_EQ(GetFocus(), b);
    // The low word is the control id and the high word the notification: 256 on gaining focus, 512
    // on losing it. The loser reports before the gainer.
    EXPECT_EQ(g_log, (std::vector<std::string>{"command 11 256", "command 11 512", "command 12 256"}));
    EnableWindow(b, FALSE);
    EXPECT_EQ(GetFocus(), nullptr);
}
