// The umbrella header, so that it is known to build on its own.
#include "win/Windows.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string Backslashed(std::string path)
{
    for (char& c : path) {
        if (c == '/') {
            c = '\\';
        }
    }
    return path;
}

TEST(WinFile, ShareModesConflictLikeWindows)
{
    TempFolder dir;
    const std::string file = dir.path("drawing.dxf");
    TempFolder::Write(file, "0\nEOF\n");
    constexpr DWORD R = GENERIC_READ;
    constexpr DWORD W = GENERIC_WRITE;
    constexpr DWORD SR = FILE_SHARE_READ;
    constexpr DWORD SW = FILE_SHARE_WRITE;
    struct Case
    {
        const char* name;
        DWORD firstAccess, firstShare, secondAccess, secondShare;
        bool opens;
    } cases[] = {
        {"two readers sharing reads", R, SR, R, SR, true},
        {"reader refusing writers, then a writer", R, SR, W, SR | SW, false},
        {"writer sharing only reads, then a reader that refuses writers", W, SR, R, SR, false},
        {"writer sharing reads, then a reader sharing writes", W, SR, R, SR | SW, true},
        {"exclusive open blocks every reader", R | W, 0, R, SR | SW, false},
        {"time reader beside an editor's open", R | W, SR | SW, R, SR | SW, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HANDLE first = CreateFileA(file.c_str(), c.firstAccess, c.firstShare, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(first, INVALID_HANDLE_VALUE);
        SetLastError(0);
        HANDLE second = CreateFileA(file.c_str(), c.secondAccess, c.secondShare, nullptr, OPEN_EXISTING, 0, nullptr);
        EXPECT_EQ(second != INVALID_HANDLE_VALUE, c.opens);
        if (second != INVALID_HANDLE_VALUE) {
            CloseHandle(second);
        } else {
            EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
        }
        CloseHandle(first);
    }
    // A refused truncating open leaves the file whole.
    HANDLE holder = CreateFileA(file.c_str(), R, SR, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(CreateFileA(file.c_str(), W, SR | SW, nullptr, CREATE_ALWAYS, 0, nullptr), INVALID_HANDLE_VALUE);
    CloseHandle(holder);
    EXPECT_EQ(TempFolder::Read(file), "0\nEOF\n");
}

TEST(WinFile, OpenDispositionsAndErrors)
{
    TempFolder dir;
    const std::string file = dir.path("a.txt");
    TempFolder::Write(file, "abc");
    struct Case
    {
        const char* name;
        std::string path;
        DWORD disposition;
        bool opens;
        DWORD error;
    } cases[] = {
        {"existing, backslashes", Backslashed(file), OPEN_EXISTING, true, ERROR_SUCCESS},
        {"missing file", dir.path("b.txt"), OPEN_EXISTING, false, ERROR_FILE_NOT_FOUND},
        {"missing folder", dir.path("none/b.txt"), OPEN_EXISTING, false, ERROR_PATH_NOT_FOUND},
        {"create new over existing", file, CREATE_NEW, false, ERROR_FILE_EXISTS},
        {"open always, existing", file, OPEN_ALWAYS, true, ERROR_ALREADY_EXISTS},
        {"open always, new", dir.path("c.txt"), OPEN_ALWAYS, true, ERROR_SUCCESS},
        {"create always, existing", dir.path("c.txt"), CREATE_ALWAYS, true, ERROR_ALREADY_EXISTS},
        {"a folder", dir.path(), OPEN_EXISTING, false, ERROR_ACCESS_DENIED},
        {"drive letter is only text", "C:\\no\\such.dxf", OPEN_EXISTING, false, ERROR_PATH_NOT_FOUND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetLastError(12345);
        HANDLE h = CreateFileA(c.path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, c.disposition, 0,
                               nullptr);
        EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.opens);
        EXPECT_EQ(GetLastError(), c.error);
        if (h != INVALID_HANDLE_VALUE) {
            CloseHandle(h);
        }
    }
}

TEST(WinFile, ReadWriteFlushAndTimes)
{
    TempFolder dir;
    const std::string file = dir.path("t.bin");
    HANDLE w = CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(w, INVALID_HANDLE_VALUE);
    DWORD n = 0;
    ASSERT_TRUE(WriteFile(w, "hello", 5, &n, nullptr));
    EXPECT_EQ(n, 5u);
    EXPECT_TRUE(FlushFileBuffers(w));
    char buf[8];
    SetLastError(0);
    EXPECT_FALSE(ReadFile(w, buf, sizeof buf, &n, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    CloseHandle(w);

    // Set a known write time: 2021-03-04 05:06:07.5 UTC.
    const timespec times[2] = {{1614834367, 0}, {1614834367, 500000000}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);

    HANDLE r = CreateFileA(Backslashed(file).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    ASSERT_NE(r, INVALID_HANDLE_VALUE);
    // Windows refuses to flush a handle without write access.
    SetLastError(0);
    EXPECT_FALSE(FlushFileBuffers(r));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    FILETIME written {};
    ASSERT_TRUE(GetFileTime(r, nullptr, nullptr, &written));
    SYSTEMTIME st {};
    ASSERT_TRUE(FileTimeToSystemTime(&written, &st));
    EXPECT_EQ(st.wYear, 2021);
    EXPECT_EQ(st.wMonth, 3);
    EXPECT_EQ(st.wDay, 4);
    EXPECT_EQ(st.wHour, 5);
    EXPECT_EQ(st.wMinute, 6);
    EXPECT_EQ(st.wSecond, 7);
    EXPECT_EQ(st.wMilliseconds, 500);
    EXPECT_EQ(GetFileSize(r, nullptr), 5u);
    ASSERT_TRUE(ReadFile(r, buf, sizeof buf, &n, nullptr));
    EXPECT_EQ(std::string(buf, n), "hello");
    ASSERT_TRUE(ReadFile(r, buf, sizeof buf, &n, nullptr));
    EXPECT_EQ(n, 0u);
    CloseHandle(r);

    SetLastError(0);
    EXPECT_FALSE(GetFileTime(r, nullptr, nullptr, &written));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(WinFile, Attributes)
{
    TempFolder dir;
    const std::string file = dir.path("f.ini");
    TempFolder::Write(file, "");
    EXPECT_EQ(GetFileAttributesA(dir.path().c_str()), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(GetFileAttributesA(Backslashed(file).c_str()), FILE_ATTRIBUTE_NORMAL);
    SetLastError(0);
    EXPECT_EQ(GetFileAttributesA(dir.path("missing").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(GetFileAttributesA(dir.path("missing/deeper").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST(WinFile, SystemTimeConversions)
{
    struct Case
    {
        const char* name;
        SYSTEMTIME time;
        ULONGLONG ticks;
        WORD dayOfWeek;
    } cases[] = {
        {"first instant", {1601, 1, 0, 1, 0, 0, 0, 0}, 0ull, 1},
        {"unix epoch", {1970, 1, 0, 1, 0, 0, 0, 0}, 116444736000000000ull, 4},
        {"leap day", {2000, 2, 0, 29, 12, 34, 56, 789}, 125963012967890000ull, 2},
        {"end of a century year", {2100, 12, 0, 31, 23, 59, 59, 999}, 157784543999990000ull, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FILETIME ft {};
        ASSERT_TRUE(SystemTimeToFileTime(&c.time, &ft));
        EXPECT_EQ((static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime, c.ticks);
        SYSTEMTIME back {};
        ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
        EXPECT_EQ(back.wYear, c.time.wYear);
        EXPECT_EQ(back.wMonth, c.time.wMonth);
        EXPECT_EQ(back.wDay, c.time.wDay);
        EXPECT_EQ(back.wHour, c.time.wHour);
        EXPECT_EQ(back.wMinute, c.time.wMinute);
        EXPECT_EQ(back.wSecond, c.time.wSecond);
        EXPECT_EQ(back.wMilliseconds, c.time.wMilliseconds);
        EXPECT_EQ(back.wDayOfWeek, c.dayOfWeek);
    }
    const SYSTEMTIME bad[] = {
        {1600, 12, 0, 31, 0, 0, 0, 0}, {1999, 2, 0, 29, 0, 0, 0, 0}, {2000, 13, 0, 1, 0, 0, 0, 0},
        {2000, 1, 0, 1, 24, 0, 0, 0},  {2000, 1, 0, 1, 0, 60, 0, 0}, {2000, 1, 0, 1, 0, 0, 0, 1000},
    };
    for (const SYSTEMTIME& s : bad) {
        FILETIME ft {};
        SetLastError(0);
        EXPECT_FALSE(SystemTimeToFileTime(&s, &ft));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
    const FILETIME early{1, 0};
    const FILETIME late{0, 1};
    EXPECT_EQ(CompareFileTime(&early, &late), -1);
    EXPECT_EQ(CompareFileTime(&late, &early), 1);
    EXPECT_EQ(CompareFileTime(&late, &late), 0);
    const FILETIME negative{0, 0x80000000u};
    SYSTEMTIME out {};
    EXPECT_FALSE(FileTimeToSystemTime(&negative, &out));
}

TEST(WinFile, ClocksAndEnvironment)
{
    std::int64_t stored = 0;
    const std::int64_t now = _time64(&stored);
    EXPECT_EQ(now, stored);
    EXPECT_GT(now, 1600000000);
    const DWORD tick = GetTickCount();
    const std::clock_t c0 = WinClock();
    Sleep(20);
    EXPECT_GE(GetTickCount() - tick, 20u);
    EXPECT_GE(WinClock() - c0, 20 * WIN_CLOCKS_PER_SEC / 1000);

    ::setenv("CARROW_WIN_TEST_VAR", "value", 1);
    char buf[16];
    EXPECT_EQ(GetEnvironmentVariableA("CARROW_WIN_TEST_VAR", buf, sizeof buf), 5u);
    EXPECT_STREQ(buf, "value");
    EXPECT_EQ(GetEnvironmentVariableA("CARROW_WIN_TEST_VAR", buf, 5), 6u) << "size needed with the zero";
    ::unsetenv("CARROW_WIN_TEST_VAR");
    SetLastError(0);
    EXPECT_EQ(GetEnvironmentVariableA("CARROW_WIN_TEST_VAR", buf, sizeof buf), 0u);
    EXPECT_EQ(GetLastError(), ERROR_ENVVAR_NOT_FOUND);
}

TEST(WinFile, SystemErrorTexts)
{
    char text[256];
    const DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                   ERROR_SHARING_VIOLATION, 0, text, sizeof text, nullptr);
    ASSERT_GT(n, 2u);
    EXPECT_EQ(std::strlen(text), n);
    EXPECT_EQ(std::string(text + n - 2), "\r\n");
    SetLastError(0);
    EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_SHARING_VIOLATION, 0, text, 10, nullptr), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    SetLastError(0);
    EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 99999, 0, text, sizeof text, nullptr), 0u);
    EXPECT_EQ(GetLastError(), ERROR_MR_MID_NOT_FOUND);
}

} // namespace
