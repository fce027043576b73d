// File watching and dynamic reload of a link table record: one watch thread
// per watched record, waiting for changes in the directory of the linked
// file, and the check that it runs after each change.
#include "link/LinkTableRecord.h"

#include "host/Interface.h"
#include "host/LogSys.h"
#include "link/DebugTrace.h"
#include "link/DynamicReloadLock.h"
#include "link/FileWatch.h"
#include "link/GetLinkTable.h"
#include "link/GetString.h"
#include "link/IOrloLinkTable.h"
#include "link/LogMessage.h"
#include "link/MessageBoxes.h"
#include "link/PathParts.h"
#include "settings/ICarrowManagerUI.h"
#include "win/WinError.h"
#include "win/WinFile.h"
#include "win/WinMessageBox.h"
#include "win/WinNotify.h"
#include "win/WinThread.h"

#include <atomic>
#include <cstdio>
#include <new>

// Shared by a record and its watch thread. The record frees it only after
// the thread has ended; when the watch is stopped from the thread itself
// (a dynamic reload re-enables watching), the thread frees it on its way out.
struct FileWatchBlock {
    LinkTableRecord* record = nullptr;
    CStr directory;
    FILETIME lastWrite{};
    HANDLE thread = nullptr;
    std::atomic<DWORD> threadId{0};
    std::atomic<HANDLE> change{nullptr};
    HANDLE stopEvent = nullptr;
    std::atomic<int> stop{0};
    bool selfRelease = false;
};

namespace {

constexpr DWORD kChangeFilter =
    FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE;
constexpr int kOpenAttempts = 5;
constexpr DWORD kOpenRetryMs = 500;
constexpr DWORD kSettleMs = 1000;
constexpr DWORD kStopWaitMs = 3000;

// Per thread: the watch thread may enable a fresh watch of its own record
// while the user-interface thread enables another record's, and neither
// call may be dropped for the other.
thread_local bool t_enablingWatch = false;

std::atomic<int> g_runningWatchThreads{0};

// Sleeps, but a stop of the watch ends the sleep at once; true when stopped.
bool PauseOrStop(HANDLE stopEvent, const std::atomic<int>* stop, DWORD ms)
{
    if (stopEvent == nullptr) {
        Sleep(ms);
        return false;
    }
    if (WaitForSingleObject(stopEvent, ms) == WAIT_OBJECT_0)
        return true;
    return stop != nullptr && stop->load() != 0;
}

// Opens the file for reading its time, as often as the attempts allow: a
// program that saves the file may hold it for a moment.
HANDLE OpenForFileTime(const CStr& path, HANDLE stopEvent, const std::atomic<int>* stop)
{
    if (path.isNull())
        return INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        HANDLE file = CreateFileA(path.data(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
        if (file != INVALID_HANDLE_VALUE)
            return file;
        DebugPrint("%s UtilGetFileTime CreateFile failed #%d Err = %ld\n", path.data(), attempt,
                   static_cast<long>(GetLastError()));
        if (PauseOrStop(stopEvent, stop, kOpenRetryMs))
            break;
    }
    return INVALID_HANDLE_VALUE;
}

bool ReadFileTime(HANDLE file, FILETIME* time)
{
    FlushFileBuffers(file);
    const BOOL ok = ::GetFileTime(file, nullptr, nullptr, time);
    CloseHandle(file);
    return ok != FALSE;
}

bool SameTime(const FILETIME& a, const FILETIME& b)
{
    return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
}

void NotifyTableListeners()
{
    if (IOrloLinkTable* table = GetLinkTable())
        table->NotifyListeners();
}

ICarrowManagerUI* ManagerUI()
{
    IOrloLinkTable* table = GetLinkTable();
    return table != nullptr ? table->GetManagerUI() : nullptr;
}

void ShowCannotOpen(const CStr& path)
{
    const char* format = GetString(20720);
    char text[1024];
    std::snprintf(text, sizeof text, format != nullptr ? format : "%s", path.data());
    CarrowMessageBoxText(nullptr, text, 20721, MB_OK | MB_ICONSTOP);
}

void FreeBlock(FileWatchBlock* block)
{
    if (HANDLE change = block->change.exchange(nullptr))
        FindCloseChangeNotification(change);
    if (block->thread != nullptr)
        CloseHandle(block->thread);
    if (block->stopEvent != nullptr)
        CloseHandle(block->stopEvent);
    delete block;
}

DWORD WatchThreadProc(LPVOID arg)
{
    auto* block = static_cast<FileWatchBlock*>(arg);
    // Made by EnableFileWatch; null when the folder cannot be watched, and
    // then no change is ever reported and only the stop ends the thread.
    HANDLE change = block->change.load();

    // The stop event comes first so that a stop wins over a pending change.
    const HANDLE handles[2] = {block->stopEvent, change};
    const DWORD count = change != nullptr ? 2 : 1;
    DWORD woke = WaitForMultipleObjectsEx(count, handles, FALSE, INFINITE, FALSE);
    while (block->stop.load() == 0 && woke != WAIT_OBJECT_0) {
        // A program saving the file touches the directory several times:
        // settle first, then look once.
        if (PauseOrStop(block->stopEvent, &block->stop, kSettleMs))
            break;
        block->lastWrite = block->record->CheckIfFileChanged(block->lastWrite);
        if (block->stop.load() != 0)
            break;
        if (change != nullptr)
            FindNextChangeNotification(change);
        woke = WaitForMultipleObjectsEx(count, handles, FALSE, INFINITE, FALSE);
        if (woke == WAIT_FAILED)
            break;
    }
    if (HANDLE own = block->change.exchange(nullptr))
        FindCloseChangeNotification(own);
    if (block->selfRelease)
        FreeBlock(block);
    --g_runningWatchThreads;
    return 0;
}

}  // namespace

int RunningFileWatchThreads()
{
    return g_runningWatchThreads.load();
}

bool LinkTableRecord::GetFileTime(const CStr& path, FILETIME* time)
{
    if (time == nullptr)
        return false;
    HANDLE file = OpenForFileTime(path, nullptr, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    return ReadFileTime(file, time);
}

void LinkTableRecord::EnableFileWatch()
{
    if (t_enablingWatch)
        return;
    t_enablingWatch = true;
    DynamicReloadGuard lock;
    DisableFileWatch();

    auto* block = new (std::nothrow) FileWatchBlock;
    if (block == nullptr) {
        t_enablingWatch = false;
        return;
    }
    block->record = this;
    block->directory = PathFolder(GetResolvedPath());

    if (GetFileTime(GetResolvedPath(), &block->lastWrite)) {
        if (m_fileTime.dwHighDateTime != 0 && m_fileTime.dwLowDateTime != 0)
            m_upToDate = SameTime(block->lastWrite, m_fileTime) ? 1 : 0;
        else
            m_fileTime = block->lastWrite;
    } else {
        m_upToDate = 0;
    }

    // The notification is made before the thread starts, so that a save
    // right after the attach is not lost while the thread gets going.
    HANDLE change = FindFirstChangeNotificationA(block->directory.data(), FALSE, kChangeFilter);
    block->change = change != INVALID_HANDLE_VALUE ? change : nullptr;
    block->stopEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    DWORD id = 0;
    if (block->stopEvent != nullptr)
        block->thread = CreateThread(nullptr, 0, WatchThreadProc, block, CREATE_SUSPENDED, &id);
    if (block->thread == nullptr) {
        // Without a thread there is no watch: a block would claim one.
        LogMessage(SYSLOG_WARN, "File watching of %s could not be started (error %ld)", GetResolvedPath().data(),
                   static_cast<long>(GetLastError()));
        FreeBlock(block);
        t_enablingWatch = false;
        return;
    }
    block->threadId = id;
    ++g_runningWatchThreads;
    m_watch = block;
    ResumeThread(block->thread);
    t_enablingWatch = false;
}

void LinkTableRecord::DisableFileWatch()
{
    DynamicReloadGuard lock;
    FileWatchBlock* block = m_watch;
    if (block == nullptr)
        return;
    m_watch = nullptr;
    block->stop = 1;
    if (SetEvent(block->stopEvent) == FALSE) {
        char text[256] = "";
        FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, GetLastError(), MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                       text, sizeof text - 1, nullptr);
        ShowMessageBox("Error signaling the file watch event: \n\n%s", text);
    }
    if (block->threadId.load() == GetCurrentThreadId()) {
        // Stopped from its own dynamic reload: the thread is still inside
        // this record's check and frees the block once that returns.
        block->selfRelease = true;
        return;
    }
    // The stop flag is set, so the thread ends at its next look; the block
    // and its handles stay until it really has, however long a reload on it
    // still runs (it cannot be waiting for the lock: this thread holds it,
    // and the watch thread gives up waiting for it once stopped).
    if (WaitForSingleObject(block->thread, kStopWaitMs) == WAIT_TIMEOUT) {
        LogMessage(SYSLOG_WARN, "Waiting for the file watch of %s to end", block->directory.data());
        WaitForSingleObject(block->thread, INFINITE);
    }
    FreeBlock(block);
}

FILETIME LinkTableRecord::CheckIfFileChanged(FILETIME previous)
{
    FileWatchBlock* block = m_watch;
    const bool onWatchThread = block != nullptr && block->threadId.load() == GetCurrentThreadId();
    HANDLE stopEvent = onWatchThread ? block->stopEvent : nullptr;
    const std::atomic<int>* stop = onWatchThread ? &block->stop : nullptr;

    const bool existed = m_exists;
    const bool exists = CheckFileExists() != 0;
    if (exists != existed)
        NotifyTableListeners();
    // Without dynamic reload a missing file is only noted; with it, a file
    // gone is a file that cannot be opened, and the user is told once.
    if (!exists && m_dynamicReload == 0)
        return previous;

    FILETIME now = previous;
    HANDLE file = OpenForFileTime(GetResolvedPath(), stopEvent, stop);
    if (file != INVALID_HANDLE_VALUE) {
        FILETIME read{};
        if (ReadFileTime(file, &read)) {
            now = read;
            if (m_upToDate != 0 && !SameTime(now, previous)) {
                m_upToDate = 0;
                NotifyTableListeners();
            }
        }
    } else {
        if (stop != nullptr && stop->load() != 0)
            return previous;
        if (m_dynamicReload != 0) {
            // The message says dynamic reload is disabled, so it is, and no
            // reload of a file that cannot be read is tried.
            ShowCannotOpen(GetResolvedPath());
            m_upToDate = 0;
            m_dynamicReload = 0;
            NotifyTableListeners();
        }
        return previous;
    }

    if (m_dynamicReload == 0 || m_upToDate != 0)
        return now;

    GetFileTime(GetResolvedPath(), &now);
    // Every road holds the lock; a stop while waiting for it means the
    // record no longer wants this reload.
    while (!TryEnterDynamicReloadLock()) {
        if (PauseOrStop(stopEvent, stop, 20))
            return now;
    }
    ICarrowManagerUI* ui = ManagerUI();
    if (ui != nullptr)
        ui->Enable(false);
    bool reloaded = false;
    try {
        reloaded = DoReload(kLinkNoUI);
    } catch (...) {
        DebugTrace("Exception thrown during Dynamic Reload.");
        reloaded = false;
    }
    LeaveDynamicReloadLock();
    if (ui != nullptr)
        ui->Enable(true);
    if (!reloaded) {
        SetDynamicReload(0);
        NotifyTableListeners();
    }
    return now;
}
