#include "win/WinNotify.h"
#include "win/WinFile.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <thread>

namespace {

// Generous: the wait only has to end, it is not timed.
constexpr DWORD kWait = 5000;

constexpr DWORD kFilter = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE;

class WinNotify : public ::testing::Test
{
public:
    void SetUp() override
    {
        std::filesystem::create_directories(m_dir.path("watched"));
        std::filesystem::create_directories(m_dir.path("elsewhere"));
        m_file = m_dir.path("watched/drawing.dxf");
        TempFolder::Write(m_file, "first");
        m_stop = CreateEventA(nullptr, FALSE, FALSE, nullptr);
        // Backslashes, as the directory part of a Windows path has them.
        std::string folder = m_dir.path("watched");
        for (char& c : folder) {
            if (c == '/') {
                c = '\\';
            }
        }
        m_change = FindFirstChangeNotificationA(folder.c_str(), FALSE, kFilter);
        ASSERT_NE(m_change, INVALID_HANDLE_VALUE);
    }

    void TearDown() override
    {
        EXPECT_TRUE(FindCloseChangeNotification(m_change));
        CloseHandle(m_stop);
    }

    // Waits as the watch thread does: the change or the stop event.
    DWORD WaitLikeWatcher(DWORD ms)
    {
        HANDLE handles[] = {m_change, m_stop};
        return WaitForMultipleObjectsEx(2, handles, FALSE, ms, FALSE);
    }

    // Takes the events of a change as they arrive and re-arms until the
    // handle stays quiet; answers whether it did.
    bool Settle()
    {
        for (int round = 0; round < 20; ++round) {
            Sleep(100);
            WaitLikeWatcher(0);
            if (!FindNextChangeNotification(m_change)) {
                return false;
            }
            if (WaitLikeWatcher(0) == WAIT_TIMEOUT) {
                return true;
            }
        }
        return false;
    }

    TempFolder m_dir;
    std::string m_file;
    HANDLE m_stop = nullptr;
    HANDLE m_change = INVALID_HANDLE_VALUE;
};

TEST_F(WinNotify, NothingChangedNothingSignalled)
{
    EXPECT_EQ(WaitLikeWatcher(50), WAIT_TIMEOUT);
}

TEST_F(WinNotify, WriteIsSeen)
{
    TempFolder::Write(m_file, "second");
    EXPECT_EQ(WaitLikeWatcher(kWait), WAIT_OBJECT_0);
    // Signalled until re-armed.
    EXPECT_EQ(WaitLikeWatcher(0), WAIT_OBJECT_0);
    EXPECT_TRUE(Settle()) << "re-arming clears the signal";
}

TEST_F(WinNotify, RenameOverTheFileIsSeen)
{
    // An editor's save: a new file written elsewhere, then renamed over the old one.
    const std::string fresh = m_dir.path("elsewhere/drawing.tmp");
    TempFolder::Write(fresh, "saved by an editor");
    ASSERT_EQ(std::rename(fresh.c_str(), m_file.c_str()), 0);
    EXPECT_EQ(WaitLikeWatcher(kWait), WAIT_OBJECT_0);
    ASSERT_TRUE(Settle());

    // After re-arming, the next save is seen again.
    TempFolder::Write(fresh, "saved again");
    ASSERT_EQ(std::rename(fresh.c_str(), m_file.c_str()), 0);
    EXPECT_EQ(WaitLikeWatcher(kWait), WAIT_OBJECT_0);
}

TEST_F(WinNotify, ChangeBeforeRearmIsNotLost)
{
    TempFolder::Write(m_file, "one");
    ASSERT_EQ(WaitLikeWatcher(kWait), WAIT_OBJECT_0);
    // Let every event of the first write arrive, and let a wait see them.
    Sleep(200);
    ASSERT_EQ(WaitLikeWatcher(0), WAIT_OBJECT_0);
    // A change between that wait and the re-arm still signals afterwards.
    TempFolder::Write(m_file, "two");
    Sleep(200);
    ASSERT_TRUE(FindNextChangeNotification(m_change));
    EXPECT_EQ(WaitLikeWatcher(kWait), WAIT_OBJECT_0);
}

TEST_F(WinNotify, StopEventEndsAWatchingThread)
{
    struct Block
    {
        WinNotify* test;
        DWORD result;
    } block{this, 0};
    HANDLE thread = CreateThread(
        nullptr, 0,
        [](LPVOID p) -> DWORD {
            auto* b = static_cast<Block*>(p);
            b->result = b->test->WaitLikeWatcher(INFINITE);
            return 0;
        },
        &block, CREATE_SUSPENDED, nullptr);
    ASSERT_NE(thread, nullptr);
    ResumeThread(thread);
    ASSERT_TRUE(SetEvent(m_stop));
    ASSERT_EQ(WaitForSingleObject(thread, kWait), WAIT_OBJECT_0);
    EXPECT_EQ(block.result, WAIT_OBJECT_0 + 1);
    CloseHandle(thread);
}

TEST_F(WinNotify, RefusesWhatCannotBeWatched)
{
    struct Case
    {
        const char* name;
        std::string path;
        BOOL subtree;
        DWORD filter;
        DWORD error;
    } cases[] = {
        {"missing folder", m_dir.path("gone"), FALSE, kFilter, ERROR_FILE_NOT_FOUND},
        {"missing parent", m_dir.path("gone/deeper"), FALSE, kFilter, ERROR_PATH_NOT_FOUND},
        {"a file", m_file, FALSE, kFilter, ERROR_DIRECTORY},
        {"no filter", m_dir.path("watched"), FALSE, 0, ERROR_INVALID_PARAMETER},
        {"subtree", m_dir.path("watched"), TRUE, kFilter, ERROR_NOT_SUPPORTED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetLastError(0);
        EXPECT_EQ(FindFirstChangeNotificationA(c.path.c_str(), c.subtree, c.filter), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), c.error);
    }
    // A notification handle is no event, and closing it as one fails.
    EXPECT_FALSE(SetEvent(m_change));
    EXPECT_FALSE(FindCloseChangeNotification(m_stop));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

} // namespace
