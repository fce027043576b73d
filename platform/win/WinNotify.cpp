/*
 * Signals a handle when a watched directory changes, by turning inotify events into a counter.
 * FindFirstChangeNotificationA sets up the watch and an eventfd and gives both to a
 * ChangeNotification, whose own thread reads the events, picks those that fit the filter and
 * counts them under WaitLock(). A satisfied wait notes the count it saw, and
 * FindNextChangeNotification acknowledges just that count. The destructor stops the thread through
 * the eventfd.
 */
#include "win/WinNotify.h"

#include "win/KernelObject.h"
#include "win/PathText.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <new>
#include <thread>

using namespace winimpl;

namespace {

std::uint32_t InotifyMask(DWORD filter)
{
    // inotify has no separate events for files and directories, so this mask is wider than the
    // filter; EventMatches narrows it by IN_ISDIR.
    std::uint32_t mask = 0;
    if (filter & (FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME)) {
        mask |= IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
    }
    if (filter & (FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_SIZE)) {
        mask |= IN_MODIFY | IN_CLOSE_WRITE;
    }
    if (filter & FILE_NOTIFY_CHANGE_ATTRIBUTES) {
        mask |= IN_ATTRIB;
    }
    // The directory itself going away is a change every watcher must see.
    return mask | IN_DELETE_SELF | IN_MOVE_SELF;
}

bool EventMatches(const inotify_event& e, DWORD filter)
{
    const bool isDir = (e.mask & IN_ISDIR) != 0;
    if (e.mask & (IN_DELETE_SELF | IN_MOVE_SELF)) {
        return true;
    }
    if (e.mask & (IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO)) {
        if (isDir ? (filter & FILE_NOTIFY_CHANGE_DIR_NAME) : (filter & FILE_NOTIFY_CHANGE_FILE_NAME)) {
            return true;
        }
    }
    if ((e.mask & (IN_MODIFY | IN_CLOSE_WRITE)) && !isDir &&
        (filter & (FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_SIZE))) {
        return true;
    }
    return (e.mask & IN_ATTRIB) && (filter & FILE_NOTIFY_CHANGE_ATTRIBUTES);
}

class ChangeNotification final : public KernelObject
{
public:
    ChangeNotification(int inotifyFd, int stopFd, DWORD filter)
        : KernelObject(ObjectKind::ChangeNotification), m_inotify(inotifyFd), m_stop(stopFd), m_filter(filter)
    {
    }

    ~ChangeNotification() override
    {
        if (m_reader.joinable()) {
            const std::uint64_t one = 1;
            ssize_t ignored = ::write(m_stop, &one, sizeof one);
            (void)ignored;
            // The join comes before the closes, as the reader polls both descriptors until it
            // ends. The reader may be waiting for WaitLock() at this moment, so the last reference
            // must not be dropped while holding that lock.
            m_reader.join();
        }
        ::close(m_inotify);
        ::close(m_stop);
    }

    // Kept apart from the constructor so that the thread starts only when the counters have their
    // initial values and the destructor is there to join it.
    void start() { m_reader = std::thread([this] { readLoop(); }); }

    bool waitable() const override { return true; }
    // Waiting does not clear the signal; only rearm() moves m_acknowledged.
    bool signalledLocked() const override { return m_changes != m_acknowledged; }
    void acquiredLocked() override { m_seen = m_changes; }

    // For example, one change and a wait make m_seen 1, and a second change makes m_changes 2;
    // re-arming then sets m_acknowledged to 1, so the handle is still signalled. Re-arming can't
    // turn an unsignalled handle signalled, so no waiter needs waking.
    void rearm()
    {
        std::lock_guard<std::mutex> lock(WaitLock());
        // Only what a wait has seen is acknowledged; later changes keep the
        // handle signalled.
        m_acknowledged = m_seen;
    }

private:
    void readLoop()
    {
        alignas(inotify_event) char buffer[16 * 1024];
        for (;;) {
            pollfd fds[2] = {{m_inotify, POLLIN, 0}, {m_stop, POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return;
            }
            // Checked ahead of the events, so a busy directory can't hold up the destructor. The
            // loop does not read the eventfd, which therefore stays readable.
            if (fds[1].revents != 0) {
                return;
            }
            if ((fds[0].revents & POLLIN) == 0) {
                if (fds[0].revents != 0) {
                    return;
                }
                continue;
            }
            const ssize_t got = ::read(m_inotify, buffer, sizeof buffer);
            if (got <= 0) {
                if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
                    continue;
                }
                return;
            }
            bool matched = false;
            for (ssize_t pos = 0; pos + static_cast<ssize_t>(sizeof(inotify_event)) <= got;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buffer + pos);
                // A queue overflow means the kernel dropped events, so what changed is unknown and
                // it counts as a match.
                matched = matched || EventMatches(*e, m_filter) || (e->mask & IN_Q_OVERFLOW);
                pos += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            }
            // All records of one read add a single change, since a waiter learns only that
            // something changed, not what.
            if (matched) {
                {
                    std::lock_guard<std::mutex> lock(WaitLock());
                    ++m_changes;
                }
                WakeWaiters();
            }
        }
    }

    int m_inotify;
    int m_stop;
    DWORD m_filter;
    std::thread m_reader;
    // Counters under WaitLock(): changes seen by the reader, the count a
    // satisfied wait last saw, and the count acknowledged by re-arming.
    std::uint64_t m_changes = 0;
    std::uint64_t m_seen = 0;
    std::uint64_t m_acknowledged = 0;
};

} // namespace

HANDLE FindFirstChangeNotificationA(LPCSTR lpPathName, BOOL bWatchSubtree, DWORD dwNotifyFilter)
{
    const DWORD known = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME | FILE_NOTIFY_CHANGE_ATTRIBUTES |
                        FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE;
    if (lpPathName == nullptr || dwNotifyFilter == 0 || (dwNotifyFilter & ~known) != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    if (bWatchSubtree) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return INVALID_HANDLE_VALUE;
    }
    const std::string path = PosixPath(lpPathName);
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) {
        SetLastError(path.empty() ? ERROR_PATH_NOT_FOUND : MissingPathError(path, errno));
        return INVALID_HANDLE_VALUE;
    }
    if (!S_ISDIR(st.st_mode)) {
        SetLastError(ERROR_DIRECTORY);
        return INVALID_HANDLE_VALUE;
    }
    const int in = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (in < 0) {
        SetLastError(WinErrorFromErrno(errno));
        return INVALID_HANDLE_VALUE;
    }
    // IN_ONLYDIR makes the kernel check again, in case the path stopped being a directory since
    // the stat.
    if (::inotify_add_watch(in, path.c_str(), InotifyMask(dwNotifyFilter) | IN_ONLYDIR) < 0) {
        // Saved first because close may overwrite errno.
        const int err = errno;
        ::close(in);
        SetLastError(WinErrorFromErrno(err));
        return INVALID_HANDLE_VALUE;
    }
    const int stop = ::eventfd(0, EFD_CLOEXEC);
    if (stop < 0) {
        const int err = errno;
        ::close(in);
        SetLastError(WinErrorFromErrno(err));
        return INVALID_HANDLE_VALUE;
    }
    std::shared_ptr<ChangeNotification> object;
    try {
        object = std::make_shared<ChangeNotification>(in, stop, dwNotifyFilter);
        object->start();
    } catch (...) {
        // Once the object exists it owns both descriptors and its destructor closes them, also
        // when the thread can't start; closing them here as well would close them twice.
        if (!object) {
            ::close(in);
            ::close(stop);
        }
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return INVALID_HANDLE_VALUE;
    }
    HANDLE handle = InsertHandle(object);
    // InsertHandle reports failure as null, but this function's failure value is
    // INVALID_HANDLE_VALUE.
    return handle != nullptr ? handle : INVALID_HANDLE_VALUE;
}

BOOL FindNextChangeNotification(HANDLE hChangeHandle)
{
    auto object = LookupAs<ChangeNotification>(hChangeHandle, ObjectKind::ChangeNotification);
    if (!object) {
        return FALSE;
    }
    object->rearm();
    return TRUE;
}

BOOL FindCloseChangeNotification(HANDLE hChangeHandle)
{
    return RemoveHandle(hChangeHandle, ObjectKind::ChangeNotification) ? TRUE : FALSE;
}
