/*
 * Provides threads, events, waits and critical sections on top of std::thread, a shared lock with
 * its condition variable, and pthread mutexes. Threads and events are found through the handle
 * table and held by shared_ptr, so an object outlives its handle while a wait or its own thread
 * still uses it. Signal state changes under WaitLock(); whoever makes an object signalled then
 * calls WakeWaiters(), and waiting threads test their objects again. The wait functions all end in
 * WaitForMultipleObjectsEx. Critical sections stand apart and use neither the handle table nor the
 * shared lock.
 */
#include "win/WinThread.h"

#include "win/KernelObject.h"

#include <pthread.h>

#include <atomic>
#include <cassert>
#include <chrono>
#include <new>
#include <thread>
#include <vector>

using namespace winimpl;

namespace {

std::atomic<DWORD> gNextThreadId{1};
thread_local DWORD tThreadId = 0;

DWORD NewThreadId()
{
    // Multiples of four, as Windows gives them.
    return gNextThreadId.fetch_add(1) * 4;
}

// The Locked methods expect the caller to hold WaitLock(). The signal is a flag and not a count:
// setting an auto-reset event twice before a wait still releases one waiter.
class Event final : public KernelObject
{
public:
    Event(bool manual, bool initial) : KernelObject(ObjectKind::Event), m_manual(manual), m_signalled(initial) {}

    bool waitable() const override { return true; }
    bool signalledLocked() const override { return m_signalled; }
    void acquiredLocked() override
    {
        if (!m_manual) {
            m_signalled = false;
        }
    }
    void setLocked(bool on) { m_signalled = on; }

private:
    bool m_manual;
    bool m_signalled;
};

class Thread final : public KernelObject
{
public:
    Thread(LPTHREAD_START_ROUTINE start, LPVOID param, DWORD suspendCount, DWORD id)
        : KernelObject(ObjectKind::Thread), m_start(start), m_param(param), m_suspendCount(suspendCount), m_id(id)
    {
    }

    bool waitable() const override { return true; }
    bool signalledLocked() const override { return m_finished; }

    // Runs on the new thread; self keeps the object alive while it runs.
    static void Run(std::shared_ptr<Thread> self)
    {
        // Set before the start routine runs, so GetCurrentThreadId() on this thread answers the id
        // that CreateThread reported.
        tThreadId = self->m_id;
        {
            std::unique_lock<std::mutex> lock(WaitLock());
            // A suspended thread already exists and sleeps here until resume() brings the count to
            // 0. The condition is shared with the waits, so a wake-up may be meant for others and
            // the count is tested each time.
            WaitCondition().wait(lock, [&] { return self->m_suspendCount == 0; });
        }
        DWORD code = ERROR_UNHANDLED_EXCEPTION;
        try {
            code = self->m_start(self->m_param);
        } catch (...) {
            code = ERROR_UNHANDLED_EXCEPTION;
        }
        {
            // Exit code and finished flag change together under the lock, so whoever sees the
            // thread signalled also reads its final code.
            std::lock_guard<std::mutex> lock(WaitLock());
            self->m_exitCode = code;
            self->m_finished = true;
        }
        WakeWaiters();
    }

    DWORD resume()
    {
        DWORD previous = 0;
        {
            std::lock_guard<std::mutex> lock(WaitLock());
            previous = m_suspendCount;
            // The count stops at 0, so resuming a running thread answers 0 and changes nothing. A
            // thread made with CREATE_SUSPENDED starts at 1: the first call answers 1 and lets it
            // run.
            if (m_suspendCount > 0) {
                --m_suspendCount;
            }
        }
        WakeWaiters();
        return previous;
    }

    DWORD exitCode()
    {
        std::lock_guard<std::mutex> lock(WaitLock());
        // A routine that itself returns 259 cannot be told from a running one by this value; a
        // wait on the handle can tell.
        return m_finished ? m_exitCode : STILL_ACTIVE;
    }

private:
    LPTHREAD_START_ROUTINE m_start;
    LPVOID m_param;
    DWORD m_suspendCount;
    DWORD m_id;
    bool m_finished = false;
    DWORD m_exitCode = STILL_ACTIVE;
};

struct CriticalSectionImpl
{
    pthread_mutex_t mutex;
};

} // namespace

BOOL CloseHandle(HANDLE hObject)
{
    std::shared_ptr<KernelObject> object = RemoveHandle(hObject);
    if (!object) {
        return FALSE;
    }
    // If this was the last reference, the object is destroyed here on the calling thread. A
    // running thread holds its own reference through Run and goes on.
    object.reset();
    return TRUE;
}

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE lpStartAddress, LPVOID lpParameter,
                    DWORD dwCreationFlags, LPDWORD lpThreadId)
{
    if (lpStartAddress == nullptr || (dwCreationFlags & ~(CREATE_SUSPENDED | 0x00010000u)) != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const DWORD id = NewThreadId();
    std::shared_ptr<Thread> thread;
    try {
        thread = std::make_shared<Thread>(lpStartAddress, lpParameter, (dwCreationFlags & CREATE_SUSPENDED) ? 1u : 0u, id);
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // The handle is made before the thread starts, so a failure here leaves no thread running that
    // the caller cannot reach.
    HANDLE handle = InsertHandle(thread);
    if (handle == nullptr) {
        return nullptr;
    }
    try {
        // Run gets its own copy of the shared pointer, which is why the thread can be detached and
        // its handle closed early.
        std::thread(&Thread::Run, thread).detach();
    } catch (...) {
        RemoveHandle(handle);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (lpThreadId != nullptr) {
        *lpThreadId = id;
    }
    return handle;
}

DWORD ResumeThread(HANDLE hThread)
{
    std::shared_ptr<Thread> thread = LookupAs<Thread>(hThread, ObjectKind::Thread);
    if (!thread) {
        return static_cast<DWORD>(-1);
    }
    return thread->resume();
}

BOOL GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode)
{
    std::shared_ptr<Thread> thread = LookupAs<Thread>(hThread, ObjectKind::Thread);
    if (!thread) {
        return FALSE;
    }
    if (lpExitCode == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *lpExitCode = thread->exitCode();
    return TRUE;
}

DWORD GetCurrentThreadId()
{
    // Threads not started by CreateThread, such as the main thread, get their id on first use and
    // keep it. Zero marks a thread without one.
    if (tThreadId == 0) {
        tThreadId = NewThreadId();
    }
    return tThreadId;
}

HANDLE CreateEventA(LPSECURITY_ATTRIBUTES, BOOL bManualReset, BOOL bInitialState, LPCSTR lpName)
{
    if (lpName != nullptr) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    std::shared_ptr<Event> event;
    try {
        event = std::make_shared<Event>(bManualReset != FALSE, bInitialState != FALSE);
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return InsertHandle(event);
}

static BOOL SetEventState(HANDLE hEvent, bool on)
{
    std::shared_ptr<Event> event = LookupAs<Event>(hEvent, ObjectKind::Event);
    if (!event) {
        return FALSE;
    }
    {
        // A waiter holds this lock from its test until it sleeps, so the change cannot slip in
        // between and go unnoticed.
        std::lock_guard<std::mutex> lock(WaitLock());
        event->setLocked(on);
    }
    if (on) {
        WakeWaiters();
    }
    return TRUE;
}

BOOL SetEvent(HANDLE hEvent)
{
    return SetEventState(hEvent, true);
}

BOOL ResetEvent(HANDLE hEvent)
{
    return SetEventState(hEvent, false);
}

DWORD WaitForMultipleObjectsEx(DWORD nCount, const HANDLE* lpHandles, BOOL bWaitAll, DWORD dwMilliseconds, BOOL)
{
    if (nCount == 0 || nCount > MAXIMUM_WAIT_OBJECTS || lpHandles == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    // Declared before the lock so that it is released after it: the last
    // reference to a closed change notification joins a thread that needs
    // the lock.
    std::vector<std::shared_ptr<KernelObject>> objects;
    objects.reserve(nCount);
    // Handles are resolved once, before any sleep. Closing one during the wait does not disturb
    // it, and one bad handle fails the call even when another is already signalled.
    for (DWORD i = 0; i < nCount; ++i) {
        std::shared_ptr<KernelObject> object = LookupHandle(lpHandles[i]);
        if (!object || !object->waitable()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return WAIT_FAILED;
        }
        if (bWaitAll) {
            for (const auto& earlier : objects) {
                if (earlier == object) {
                    SetLastError(ERROR_INVALID_PARAMETER);
                    return WAIT_FAILED;
                }
            }
        }
        objects.push_back(std::move(object));
    }

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(dwMilliseconds);
    std::unique_lock<std::mutex> lock(WaitLock());
    for (;;) {
        if (bWaitAll) {
            // All objects are tested before any is taken, so a wait-all that is not yet satisfied
            // leaves auto-reset events set for other waiters.
            bool all = true;
            for (const auto& object : objects) {
                all = all && object->signalledLocked();
            }
            if (all) {
                for (const auto& object : objects) {
                    object->acquiredLocked();
                }
                return WAIT_OBJECT_0;
            }
        } else {
            for (DWORD i = 0; i < nCount; ++i) {
                if (objects[i]->signalledLocked()) {
                    objects[i]->acquiredLocked();
                    return WAIT_OBJECT_0 + i;
                }
            }
        }
        if (dwMilliseconds == 0) {
            return WAIT_TIMEOUT;
        }
        if (dwMilliseconds == INFINITE) {
            WaitCondition().wait(lock);
        } else if (WaitCondition().wait_until(lock, deadline) == std::cv_status::timeout) {
            // One last look: a signal may have come with the time-out.
            if (std::chrono::steady_clock::now() >= deadline) {
                // Zero makes the next round test the objects once more and then answer
                // WAIT_TIMEOUT. Wake-ups before the deadline just go round again with the same
                // deadline, so they do not lengthen the wait.
                dwMilliseconds = 0;
            }
        }
    }
}

DWORD WaitForMultipleObjects(DWORD nCount, const HANDLE* lpHandles, BOOL bWaitAll, DWORD dwMilliseconds)
{
    return WaitForMultipleObjectsEx(nCount, lpHandles, bWaitAll, dwMilliseconds, FALSE);
}

DWORD WaitForSingleObjectEx(HANDLE hHandle, DWORD dwMilliseconds, BOOL bAlertable)
{
    return WaitForMultipleObjectsEx(1, &hHandle, FALSE, dwMilliseconds, bAlertable);
}

DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds)
{
    return WaitForMultipleObjectsEx(1, &hHandle, FALSE, dwMilliseconds, FALSE);
}

void InitializeCriticalSection(LPCRITICAL_SECTION lpCriticalSection)
{
    auto* impl = new CriticalSectionImpl;
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&impl->mutex, &attr);
    pthread_mutexattr_destroy(&attr);
    lpCriticalSection->impl = impl;
}

void DeleteCriticalSection(LPCRITICAL_SECTION lpCriticalSection)
{
    auto* impl = static_cast<CriticalSectionImpl*>(lpCriticalSection->impl);
    if (impl == nullptr) {
        return;
    }
    pthread_mutex_destroy(&impl->mutex);
    delete impl;
    lpCriticalSection->impl = nullptr;
}

void EnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection)
{
    auto* impl = static_cast<CriticalSectionImpl*>(lpCriticalSection->impl);
    assert(impl && "EnterCriticalSection before InitializeCriticalSection");
    pthread_mutex_lock(&impl->mutex);
}

void LeaveCriticalSection(LPCRITICAL_SECTION lpCriticalSection)
{
    auto* impl = static_cast<CriticalSectionImpl*>(lpCriticalSection->impl);
    assert(impl && "LeaveCriticalSection before InitializeCriticalSection");
    pthread_mutex_unlock(&impl->mutex);
}

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection)
{
    auto* impl = static_cast<CriticalSectionImpl*>(lpCriticalSection->impl);
    assert(impl && "TryEnterCriticalSection before InitializeCriticalSection");
    // The mutex is recursive, so the owning thread succeeds again, and each TRUE needs its own
    // LeaveCriticalSection. While another thread holds it the answer is FALSE, without waiting.
    return pthread_mutex_trylock(&impl->mutex) == 0 ? TRUE : FALSE;
}
