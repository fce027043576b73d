/*
 * Checks the Win32 thread, event, wait and critical-section calls by their return values, exit
 * codes and last errors. Threads and events share one handle type and the same wait functions: a
 * thread is signalled once it has ended, an event when it is set. A successful wait can change the
 * object it waited on, since an auto-reset event is taken by it, so many of the steps depend on
 * the wait before them.
 */
#include "win/WinThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

namespace {

// Atomic because the started thread writes these fields while the test reads them, once even
// before that thread has been allowed to run.
struct Probe
{
    std::atomic<int> runs{0};
    std::atomic<DWORD> id{0};
};

DWORD RecordRun(LPVOID p)
{
    auto* probe = static_cast<Probe*>(p);
    probe->id = GetCurrentThreadId();
    ++probe->runs;
    return 7;
}

// The exception leaves the thread function on purpose, for the test that expects it to end the
// thread and not the process.
DWORD Throws(LPVOID)
{
    throw 1;
}

TEST(WinThread, SuspendedThreadRunsOnlyAfterResume)
{
    Probe probe;
    DWORD id = 0;
    HANDLE thread = CreateThread(nullptr, 0, RecordRun, &probe, CREATE_SUSPENDED, &id);
    ASSERT_NE(thread, nullptr);
    // The wait has to run into its limit. It gives a thread that wrongly started at once 100 ms to
    // be noticed through runs.
    EXPECT_EQ(WaitForSingleObject(thread, 100), WAIT_TIMEOUT);
    EXPECT_EQ(probe.runs.load(), 0);
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, STILL_ACTIVE);

    // The result is the suspend count before the call: 1 for a thread created suspended. On the
    // ended thread below it is 0.
    EXPECT_EQ(ResumeThread(thread), 1u);
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(probe.runs.load(), 1);
    // The id handed out at creation must be the one the thread sees as its own.
    EXPECT_EQ(probe.id.load(), id);
    EXPECT_NE(id, GetCurrentThreadId());
    ASSERT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, 7u);
    // An ended thread stays signalled.
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0);
    EXPECT_EQ(ResumeThread(thread), 0u);
    EXPECT_TRUE(CloseHandle(thread));
}

TEST(WinThread, ExceptionEndsOnlyTheThread)
{
    HANDLE thread = CreateThread(nullptr, 0, Throws, nullptr, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    ASSERT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeThread(thread, &code));
    // The exit code is how the creator learns of the exception; the wait itself succeeds as for a
    // normal end.
    EXPECT_EQ(code, ERROR_UNHANDLED_EXCEPTION);
    CloseHandle(thread);
}

TEST(WinThread, ManualAndAutoResetEvents)
{
    // The cases differ in the second wait: the first one takes the signal of an auto-reset event
    // but leaves a manual one set.
    struct Case
    {
        const char* name;
        BOOL manual;
        DWORD secondWait;
    } cases[] = {
        {"manual stays signalled", TRUE, WAIT_OBJECT_0},
        {"auto releases one wait", FALSE, WAIT_TIMEOUT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HANDLE event = CreateEventA(nullptr, c.manual, FALSE, nullptr);
        ASSERT_NE(event, nullptr);
        EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
        ASSERT_TRUE(SetEvent(event));
        EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
        EXPECT_EQ(WaitForSingleObject(event, 0), c.secondWait);
        ASSERT_TRUE(ResetEvent(event));
        EXPECT_EQ(WaitForSingleObject(event, 10), WAIT_TIMEOUT);
        EXPECT_TRUE(CloseHandle(event));
    }
    // Created already signalled, so the first wait succeeds without any SetEvent.
    HANDLE initially = CreateEventA(nullptr, FALSE, TRUE, nullptr);
    EXPECT_EQ(WaitForSingleObject(initially, 0), WAIT_OBJECT_0);
    CloseHandle(initially);
}

TEST(WinThread, EventSetOnAnotherThreadWakesAWait)
{
    HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    std::thread setter([event] {
        // The delay lets the wait normally begin first. The result does not depend on it, because
        // an event set early stays signalled until a wait takes it.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        SetEvent(event);
    });
    EXPECT_EQ(WaitForSingleObject(event, INFINITE), WAIT_OBJECT_0);
    // The join comes before the close, so the setter cannot still be using the handle.
    setter.join();
    CloseHandle(event);
}

TEST(WinThread, WaitAnyAndWaitAll)
{
    // Both events are auto-reset, so each later wait also reveals what the one before it took.
    HANDLE a = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    HANDLE b = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    HANDLE both[] = {a, b};

    EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_TIMEOUT);
    SetEvent(b);
    EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_OBJECT_0 + 1);
    SetEvent(a);
    SetEvent(b);
    // The lowest signalled index wins, and only that one is taken.
    EXPECT_EQ(WaitForMultipleObjectsEx(2, both, FALSE, 0, FALSE), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_OBJECT_0 + 1);

    // Wait-all takes nothing until every object is signalled, then all at once.
    SetEvent(a);
    EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 10), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(a, 0), WAIT_OBJECT_0) << "a was not taken by the failed wait-all";
    SetEvent(a);
    SetEvent(b);
    EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 0), WAIT_OBJECT_0);
    // The successful wait-all took both signals, so nothing is left for a wait on either.
    EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_TIMEOUT);

    CloseHandle(a);
    CloseHandle(b);
}

TEST(WinThread, BadHandlesFailWithoutCrashing)
{
    Probe probe;
    HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE thread = CreateThread(nullptr, 0, RecordRun, &probe, CREATE_SUSPENDED, nullptr);
    // This handle is created last and closed at once. No object is created after it, so none can
    // be given its value before the rows use it.
    HANDLE closed = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ASSERT_TRUE(CloseHandle(closed));
    HANDLE twice[] = {event, event};
    HANDLE withBad[] = {event, closed};

    struct Case
    {
        const char* name;
        // Wrapping the calls gives one table for functions with different results. BOOL is cast to
        // DWORD, and ResumeThread reports failure as -1, not as 0.
        std::function<DWORD()> call;
        DWORD expected;
        DWORD error;
    } cases[] = {
        {"close twice", [&] { return static_cast<DWORD>(CloseHandle(closed)); }, FALSE, ERROR_INVALID_HANDLE},
        {"close null", [&] { return static_cast<DWORD>(CloseHandle(nullptr)); }, FALSE, ERROR_INVALID_HANDLE},
        {"close invalid", [&] { return static_cast<DWORD>(CloseHandle(INVALID_HANDLE_VALUE)); }, FALSE, ERROR_INVALID_HANDLE},
        {"event call on a thread", [&] { return static_cast<DWORD>(SetEvent(thread)); }, FALSE, ERROR_INVALID_HANDLE},
        {"thread call on an event", [&] { return ResumeThread(event); }, static_cast<DWORD>(-1), ERROR_INVALID_HANDLE},
        {"wait on closed", [&] { return WaitForSingleObject(closed, 0); }, WAIT_FAILED, ERROR_INVALID_HANDLE},
        {"wait-any with a closed handle", [&] { return WaitForMultipleObjects(2, withBad, FALSE, 0); }, WAIT_FAILED,
         ERROR_INVALID_HANDLE},
        {"wait-all with a handle twice", [&] { return WaitForMultipleObjects(2, twice, TRUE, 0); }, WAIT_FAILED,
         ERROR_INVALID_PARAMETER},
        {"wait on no handle", [&] { return WaitForMultipleObjects(0, twice, FALSE, 0); }, WAIT_FAILED,
         ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each row, so that an error left by the row before cannot satisfy the check.
        SetLastError(0);
        EXPECT_EQ(c.call(), c.expected);
        EXPECT_EQ(GetLastError(), c.error);
    }
    // The thread was never started and holds a pointer to the local probe. It has to run and end
    // before this function returns.
    ResumeThread(thread);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    CloseHandle(event);
}

TEST(WinThread, CriticalSectionIsRecursive)
{
    CRITICAL_SECTION cs;
    InitializeCriticalSection(&cs);
    EnterCriticalSection(&cs);
    EnterCriticalSection(&cs);
    // The attempt must come from another thread, because the owner can always enter again. A
    // successful attempt is released on that same thread, and the join makes got ready to read.
    auto otherGets = [&] {
        BOOL got = FALSE;
        std::thread other([&] {
            got = TryEnterCriticalSection(&cs);
            if (got) {
                LeaveCriticalSection(&cs);
            }
        });
        other.join();
        return got;
    };
    EXPECT_FALSE(otherGets());
    LeaveCriticalSection(&cs);
    // Two entries need two leaves; after the first the section must still be closed to others.
    EXPECT_FALSE(otherGets()) << "still held once";
    LeaveCriticalSection(&cs);
    EXPECT_TRUE(otherGets());
    EXPECT_TRUE(TryEnterCriticalSection(&cs));
    LeaveCriticalSection(&cs);
    DeleteCriticalSection(&cs);
}

TEST(WinThread, LastErrorBelongsToEachThread)
{
    SetLastError(ERROR_SHARING_VIOLATION);
    // Starts at 1 so that the 0 checked below must come from the new thread, whose last error
    // begins clear and does not inherit the caller's.
    DWORD seen = 1;
    std::thread other([&] {
        seen = GetLastError();
        SetLastError(ERROR_ACCESS_DENIED);
    });
    other.join();
    EXPECT_EQ(seen, 0u);
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
}

} // namespace
