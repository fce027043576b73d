/*
 * Implements Windows file, time, sleep and environment calls on top of POSIX. CreateFileA opens a
 * descriptor, checks the requested sharing against a process-wide table and wraps both in a File
 * object behind a handle; the other handle calls look that object up and test its access before
 * they touch the descriptor. Destroying the File removes its sharing record and closes the
 * descriptor. The time functions pass through a 64-bit count of 100-ns intervals since 1601, split
 * into the two halves of a FILETIME. Failures are reported through the thread's last error.
 */
#include "win/WinFile.h"

#include "win/KernelObject.h"
#include "win/PathText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <list>
#include <map>
#include <thread>
#include <utility>

using namespace winimpl;

namespace {

// 100-ns intervals between 1601-01-01 and 1970-01-01.
constexpr std::uint64_t kUnixEpochAsFileTime = 116444736000000000ull;

// What one open asked for, kept as the raw argument bits of CreateFileA so that later opens can be
// compared with it.
struct OpenRecord
{
    DWORD access;
    DWORD share;
};

// Open files of this process by device and inode, for the share-mode check.
struct ShareTable
{
    // Guards the map and every list in it; CreateFileA and the File destructor both take it.
    std::mutex lock;
    // Keyed by device and inode rather than by path, so two names of the same file, such as hard
    // links, meet in one list.
    std::map<std::pair<dev_t, ino_t>, std::list<OpenRecord>> open;
};

// The table is allocated once and deliberately never freed, because a File destroyed late in
// process exit still needs it in its destructor.
ShareTable& Shares()
{
    static ShareTable* table = new ShareTable;
    return *table;
}

// GENERIC_ALL counts as reading and, in Writes, as writing too.
bool Reads(DWORD access)
{
    return (access & (GENERIC_READ | GENERIC_ALL)) != 0;
}

bool Writes(DWORD access)
{
    return (access & (GENERIC_WRITE | GENERIC_ALL)) != 0;
}

// The test runs both ways: each side's access must be allowed by the other side's share mode. For
// example, if the first open writes and shares reading, a second open that reads but shares only
// reading is refused, because it does not tolerate the existing writer.
bool Compatible(const OpenRecord& a, const OpenRecord& b)
{
    if (Reads(a.access) && !(b.share & FILE_SHARE_READ)) {
        return false;
    }
    if (Writes(a.access) && !(b.share & FILE_SHARE_WRITE)) {
        return false;
    }
    if (Reads(b.access) && !(a.share & FILE_SHARE_READ)) {
        return false;
    }
    if (Writes(b.access) && !(a.share & FILE_SHARE_WRITE)) {
        return false;
    }
    return true;
}

// A time before 1970 has a negative tv_sec; the unsigned arithmetic wraps and still gives the
// right sum for dates from 1601 on. One second after the epoch gives 116444736010000000. Fractions
// below 100 ns are dropped.
FILETIME FromTimespec(const timespec& ts)
{
    const std::uint64_t v = kUnixEpochAsFileTime + static_cast<std::uint64_t>(ts.tv_sec) * 10000000ull +
                            static_cast<std::uint64_t>(ts.tv_nsec) / 100u;
    return FILETIME{static_cast<DWORD>(v & 0xFFFFFFFFu), static_cast<DWORD>(v >> 32)};
}

std::uint64_t ToU64(const FILETIME& ft)
{
    return (static_cast<std::uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

// Owns the descriptor and this open's record in the share table; both live exactly as long as the
// object.
class File final : public KernelObject
{
public:
    File(int fd, DWORD access, std::pair<dev_t, ino_t> key, std::list<OpenRecord>::iterator record)
        : KernelObject(ObjectKind::File), m_fd(fd), m_access(access), m_key(key), m_record(record)
    {
    }

    ~File() override
    {
        // The record goes before the descriptor is closed. While the descriptor is open the inode
        // number cannot be reused, so a new file can never meet a stale record under the same key.
        ShareTable& shares = Shares();
        {
            std::lock_guard<std::mutex> guard(shares.lock);
            auto it = shares.open.find(m_key);
            if (it != shares.open.end()) {
                it->second.erase(m_record);
                // Dropping the empty list keeps the map limited to files that are open now.
                if (it->second.empty()) {
                    shares.open.erase(it);
                }
            }
        }
        ::close(m_fd);
    }

    int fd() const { return m_fd; }
    // The access requested at open, not the mode of the descriptor: an open that asked for neither
    // reading nor writing still has a read-only descriptor, and ReadFile refuses it by this value.
    DWORD access() const { return m_access; }

private:
    int m_fd;
    DWORD m_access;
    std::pair<dev_t, ino_t> m_key;
    // Stays valid while other opens of the same file come and go, since list insertions and
    // removals do not disturb other elements.
    std::list<OpenRecord>::iterator m_record;
};

// Days from 1970-01-01 to the civil date, and back (proleptic Gregorian).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    // Years are counted from March, so January and February belong to the year before and the leap
    // day falls at the very end.
    y -= m <= 2 ? 1 : 0;
    // An era is 400 years or 146097 days, after which the calendar repeats. The adjustment makes
    // the division round down for negative years.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Month 0 is March; (153 * month + 2) / 5 gives the days before it: 0 for March, 31 for April,
    // 61 for May.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 is the distance from 0000-03-01 to 1970-01-01. For 1970-01-01 the era is 4, the year
    // in it 369 and the day in it 135080, so 584388 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// Undoes DaysFromCivil step by step and answers through the three references.
void CivilFromDays(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d)
{
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // The corrections take out the leap days before dividing by 365. On the last day of an era,
    // 146096, a plain division would give year 400; with them it gives 399.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    // January and February were counted with the previous year, so they move back to the next one
    // here.
    y += m <= 2 ? 1 : 0;
}

bool IsLeap(unsigned y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// The month must be 1 to 12, since it indexes the table directly.
unsigned DaysInMonth(unsigned y, unsigned m)
{
    static const unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// Days between 1601-01-01 and 1970-01-01.
constexpr std::int64_t kDays1601To1970 = 134774;

// Zero point for WinClock, taken during static initialization.
const auto kProcessStart = std::chrono::steady_clock::now();

} // namespace

// Answers INVALID_HANDLE_VALUE on failure, not null. The security attributes and the template
// handle are ignored, and of the flags only FILE_FLAG_BACKUP_SEMANTICS has an effect.
HANDLE CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode, LPSECURITY_ATTRIBUTES,
                   DWORD dwCreationDisposition, DWORD dwFlagsAndAttributes, HANDLE)
{
    if (lpFileName == nullptr || dwCreationDisposition < CREATE_NEW || dwCreationDisposition > TRUNCATE_EXISTING) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    const std::string path = PosixPath(lpFileName);
    if (path.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    if (dwCreationDisposition == TRUNCATE_EXISTING && !Writes(dwDesiredAccess)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }

    int flags = O_CLOEXEC;
    if (Reads(dwDesiredAccess) && Writes(dwDesiredAccess)) {
        flags |= O_RDWR;
    } else if (Writes(dwDesiredAccess)) {
        flags |= O_WRONLY;
    } else {
        flags |= O_RDONLY;
    }
    // Taken before the open, because afterwards a file just created could not be told from one
    // that was already there.
    struct stat before {};
    const bool existed = ::stat(path.c_str(), &before) == 0;
    // A directory opens only when the caller passes the backup flag.
    if (existed && S_ISDIR(before.st_mode) && !(dwFlagsAndAttributes & FILE_FLAG_BACKUP_SEMANTICS)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    switch (dwCreationDisposition) {
    // O_EXCL also covers a file that appears between the stat above and the open; that EEXIST ends
    // in the same ERROR_FILE_EXISTS.
    case CREATE_NEW: flags |= O_CREAT | O_EXCL; break;
    case CREATE_ALWAYS:
    case OPEN_ALWAYS: flags |= O_CREAT; break;
    default: break;
    }
    if (existed && dwCreationDisposition == CREATE_NEW) {
        SetLastError(ERROR_FILE_EXISTS);
        return INVALID_HANDLE_VALUE;
    }

    // Truncation waits for the share check: a refused open changes nothing.
    const int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0) {
        const int err = errno;
        SetLastError(err == EEXIST ? ERROR_FILE_EXISTS : MissingPathError(path, err));
        return INVALID_HANDLE_VALUE;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        // Saved first, because close may overwrite errno.
        const int err = errno;
        ::close(fd);
        SetLastError(WinErrorFromErrno(err));
        return INVALID_HANDLE_VALUE;
    }

    const std::pair<dev_t, ino_t> key{st.st_dev, st.st_ino};
    const OpenRecord mine{dwDesiredAccess, dwShareMode};
    std::list<OpenRecord>::iterator record;
    {
        ShareTable& shares = Shares();
        // Held over both the comparison and the insertion, so two threads opening the same file
        // cannot both pass the check without seeing each other.
        std::lock_guard<std::mutex> guard(shares.lock);
        // Creates an empty list for a file not yet open. A refusal needs an existing record, so it
        // never leaves an empty list behind.
        std::list<OpenRecord>& list = shares.open[key];
        for (const OpenRecord& other : list) {
            if (!Compatible(mine, other)) {
                ::close(fd);
                SetLastError(ERROR_SHARING_VIOLATION);
                return INVALID_HANDLE_VALUE;
            }
        }
        record = list.insert(list.end(), mine);
    }
    // From here on the File owns the descriptor and the record, so the failure returns below need
    // no cleanup of their own.
    std::shared_ptr<File> file = std::make_shared<File>(fd, dwDesiredAccess, key, record);

    if ((dwCreationDisposition == CREATE_ALWAYS || dwCreationDisposition == TRUNCATE_EXISTING) && st.st_size > 0 &&
        ::ftruncate(fd, 0) != 0) {
        SetLastError(WinErrorFromErrno(errno));
        return INVALID_HANDLE_VALUE;
    }
    HANDLE handle = InsertHandle(file);
    if (handle == nullptr) {
        return INVALID_HANDLE_VALUE;
    }
    const bool reportsExisting = dwCreationDisposition == CREATE_ALWAYS || dwCreationDisposition == OPEN_ALWAYS;
    // Success sets the last error too, so callers can tell whether CREATE_ALWAYS or OPEN_ALWAYS
    // found an existing file.
    SetLastError(reportsExisting && existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
}

// Reads until the request is filled or the file ends. Reaching the end is a success with a smaller
// count, possibly 0. Only synchronous reads are offered: an OVERLAPPED pointer is refused.
BOOL ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead, LPDWORD lpNumberOfBytesRead, LPOVERLAPPED lpOverlapped)
{
    auto file = LookupAs<File>(hFile, ObjectKind::File);
    if (!file) {
        return FALSE;
    }
    if (lpNumberOfBytesRead != nullptr) {
        *lpNumberOfBytesRead = 0;
    }
    if (lpOverlapped != nullptr || (lpBuffer == nullptr && nNumberOfBytesToRead > 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!Reads(file->access())) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    DWORD done = 0;
    // One read may deliver less than asked, and Linux limits a single transfer to just under 2 GB,
    // hence the loop.
    while (done < nNumberOfBytesToRead) {
        const ssize_t got = ::read(file->fd(), static_cast<char*>(lpBuffer) + done, nNumberOfBytesToRead - done);
        if (got < 0) {
            // A signal interrupted the call before any data arrived; the same read is simply
            // repeated.
            if (errno == EINTR) {
                continue;
            }
            SetLastError(WinErrorFromErrno(errno));
            return FALSE;
        }
        if (got == 0) {
            break;
        }
        done += static_cast<DWORD>(got);
    }
    if (lpNumberOfBytesRead != nullptr) {
        *lpNumberOfBytesRead = done;
    }
    return TRUE;
}

// Mirrors ReadFile, but a failure partway through reports the bytes already written, since those
// have reached the file.
BOOL WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite, LPDWORD lpNumberOfBytesWritten,
               LPOVERLAPPED lpOverlapped)
{
    auto file = LookupAs<File>(hFile, ObjectKind::File);
    if (!file) {
        return FALSE;
    }
    if (lpNumberOfBytesWritten != nullptr) {
        *lpNumberOfBytesWritten = 0;
    }
    if (lpOverlapped != nullptr || (lpBuffer == nullptr && nNumberOfBytesToWrite > 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!Writes(file->access())) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    DWORD done = 0;
    while (done < nNumberOfBytesToWrite) {
        const ssize_t put = ::write(file->fd(), static_cast<const char*>(lpBuffer) + done, nNumberOfBytesToWrite - done);
        if (put < 0) {
            if (errno == EINTR) {
                continue;
            }
            SetLastError(WinErrorFromErrno(errno));
            if (lpNumberOfBytesWritten != nullptr) {
                *lpNumberOfBytesWritten = done;
            }
            return FALSE;
        }
        done += static_cast<DWORD>(put);
    }
    if (lpNumberOfBytesWritten != nullptr) {
        *lpNumberOfBytesWritten = done;
    }
    return TRUE;
}

// Needs write access, as on Windows, and returns once fsync has finished.
BOOL FlushFileBuffers(HANDLE hFile)
{
    auto file = LookupAs<File>(hFile, ObjectKind::File);
    if (!file) {
        return FALSE;
    }
    if (!Writes(file->access())) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (::fsync(file->fd()) != 0) {
        SetLastError(WinErrorFromErrno(errno));
        return FALSE;
    }
    return TRUE;
}

BOOL GetFileTime(HANDLE hFile, LPFILETIME lpCreationTime, LPFILETIME lpLastAccessTime, LPFILETIME lpLastWriteTime)
{
    auto file = LookupAs<File>(hFile, ObjectKind::File);
    if (!file) {
        return FALSE;
    }
    struct statx sx {};
    // The empty path with AT_EMPTY_PATH makes statx describe the descriptor itself. Each of the
    // three output pointers may be null.
    if (::statx(file->fd(), "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0) {
        SetLastError(WinErrorFromErrno(errno));
        return FALSE;
    }
    // Repackages the statx time so that FromTimespec can convert it. The creation time falls back
    // to the inode change time where the file system records no birth time.
    auto toTs = [](const statx_timestamp& t) { return timespec{static_cast<time_t>(t.tv_sec), static_cast<long>(t.tv_nsec)}; };
    if (lpCreationTime != nullptr) {
        *lpCreationTime = FromTimespec(toTs((sx.stx_mask & STATX_BTIME) ? sx.stx_btime : sx.stx_ctime));
    }
    if (lpLastAccessTime != nullptr) {
        *lpLastAccessTime = FromTimespec(toTs(sx.stx_atime));
    }
    if (lpLastWriteTime != nullptr) {
        *lpLastWriteTime = FromTimespec(toTs(sx.stx_mtime));
    }
    return TRUE;
}

// Returns the low 32 bits and stores the high ones if asked: 5368709120 bytes gives high 1 and low
// 1073741824.
DWORD GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh)
{
    auto file = LookupAs<File>(hFile, ObjectKind::File);
    struct stat st {};
    if (!file) {
        return 0xFFFFFFFFu;
    }
    if (::fstat(file->fd(), &st) != 0) {
        SetLastError(WinErrorFromErrno(errno));
        return 0xFFFFFFFFu;
    }
    const auto size = static_cast<std::uint64_t>(st.st_size);
    if (lpFileSizeHigh != nullptr) {
        *lpFileSizeHigh = static_cast<DWORD>(size >> 32);
    }
    // A size whose low word is 0xFFFFFFFF is told from a failure by the last error.
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(size & 0xFFFFFFFFu);
}

// Answers exactly one attribute, never a combination; a directory is reported as such without a
// look at its write permission.
DWORD GetFileAttributesA(LPCSTR lpFileName)
{
    const std::string path = PosixPath(lpFileName);
    struct stat st {};
    if (path.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_FILE_ATTRIBUTES;
    }
    if (::stat(path.c_str(), &st) != 0) {
        SetLastError(MissingPathError(path, errno));
        return INVALID_FILE_ATTRIBUTES;
    }
    if (S_ISDIR(st.st_mode)) {
        return FILE_ATTRIBUTE_DIRECTORY;
    }
    // Read-only here means that this process may not write the file, for whatever reason, such as
    // its permissions or a read-only mount.
    if (::access(path.c_str(), W_OK) != 0) {
        return FILE_ATTRIBUTE_READONLY;
    }
    return FILE_ATTRIBUTE_NORMAL;
}

BOOL FileTimeToSystemTime(const FILETIME* lpFileTime, LPSYSTEMTIME lpSystemTime)
{
    // Times with the top bit set are refused, as on Windows.
    if (lpFileTime == nullptr || lpSystemTime == nullptr || (lpFileTime->dwHighDateTime & 0x80000000u) != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::uint64_t ticks = ToU64(*lpFileTime);
    // Ten thousand ticks make a millisecond; the remainder is lost, so converting back may give a
    // slightly earlier time.
    const std::uint64_t totalMs = ticks / 10000u;
    const std::int64_t days = static_cast<std::int64_t>(totalMs / 86400000u);
    const std::uint64_t msOfDay = totalMs % 86400000u;
    std::int64_t y = 0;
    unsigned m = 0;
    unsigned d = 0;
    CivilFromDays(days - kDays1601To1970, y, m, d);
    lpSystemTime->wYear = static_cast<WORD>(y);
    lpSystemTime->wMonth = static_cast<WORD>(m);
    lpSystemTime->wDay = static_cast<WORD>(d);
    // 1601-01-01 was a Monday.
    lpSystemTime->wDayOfWeek = static_cast<WORD>((days + 1) % 7);
    lpSystemTime->wHour = static_cast<WORD>(msOfDay / 3600000u);
    lpSystemTime->wMinute = static_cast<WORD>(msOfDay / 60000u % 60u);
    lpSystemTime->wSecond = static_cast<WORD>(msOfDay / 1000u % 60u);
    lpSystemTime->wMilliseconds = static_cast<WORD>(msOfDay % 1000u);
    return TRUE;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* lpSystemTime, LPFILETIME lpFileTime)
{
    if (lpSystemTime == nullptr || lpFileTime == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const SYSTEMTIME& s = *lpSystemTime;
    // The month is tested before DaysInMonth uses it as an index, so the order of these conditions
    // matters. wDayOfWeek is not looked at. The upper year keeps the result below the top bit that
    // FileTimeToSystemTime refuses.
    if (s.wYear < 1601 || s.wYear > 30827 || s.wMonth < 1 || s.wMonth > 12 || s.wDay < 1 ||
        s.wDay > DaysInMonth(s.wYear, s.wMonth) || s.wHour > 23 || s.wMinute > 59 || s.wSecond > 59 ||
        s.wMilliseconds > 999) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // For 1970-01-01 00:00 this is 0 + 134774 days, which ends as 116444736000000000 ticks, the
    // same constant FromTimespec starts from.
    const std::int64_t days = DaysFromCivil(s.wYear, s.wMonth, s.wDay) + kDays1601To1970;
    const std::uint64_t ms = static_cast<std::uint64_t>(days) * 86400000u + s.wHour * 3600000ull + s.wMinute * 60000ull +
                             s.wSecond * 1000ull + s.wMilliseconds;
    const std::uint64_t ticks = ms * 10000u;
    lpFileTime->dwLowDateTime = static_cast<DWORD>(ticks & 0xFFFFFFFFu);
    lpFileTime->dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    return TRUE;
}

// Compares the joined 64-bit values; a difference would not fit the LONG answer.
LONG CompareFileTime(const FILETIME* lpFileTime1, const FILETIME* lpFileTime2)
{
    const std::uint64_t a = ToU64(*lpFileTime1);
    const std::uint64_t b = ToU64(*lpFileTime2);
    return a < b ? -1 : (a > b ? 1 : 0);
}

std::int64_t _time64(std::int64_t* timer)
{
    const std::int64_t now = static_cast<std::int64_t>(::time(nullptr));
    if (timer != nullptr) {
        *timer = now;
    }
    return now;
}

// Milliseconds since boot, time in suspend included. The value wraps to 0 after about 49.7 days,
// but unsigned subtraction stays right across the wrap: from 4294967290 to 10 is 16.
DWORD GetTickCount()
{
    timespec ts {};
    ::clock_gettime(CLOCK_BOOTTIME, &ts);
    const std::uint64_t ms = static_cast<std::uint64_t>(ts.tv_sec) * 1000u + static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u;
    return static_cast<DWORD>(ms & 0xFFFFFFFFu);
}

// Counts elapsed milliseconds since kProcessStart, whereas std::clock on POSIX measures processor
// time in units of a microsecond.
std::clock_t WinClock()
{
    const auto elapsed = std::chrono::steady_clock::now() - kProcessStart;
    return static_cast<std::clock_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

void Sleep(DWORD dwMilliseconds)
{
    if (dwMilliseconds == 0) {
        std::this_thread::yield();
        return;
    }
    // INFINITE is the largest DWORD and would otherwise be taken as a wait of about 49.7 days;
    // this branch never returns.
    if (dwMilliseconds == INFINITE) {
        for (;;) {
            std::this_thread::sleep_for(std::chrono::hours(24));
        }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(dwMilliseconds));
}

// The meaning of the answer depends on the fit. For the value "abc", a buffer of 4 gets the text
// and the answer is 3; a buffer of 3 stays untouched and the answer is 4, the size needed with the
// terminating zero. An answer larger than nSize therefore means try again.
DWORD GetEnvironmentVariableA(LPCSTR lpName, LPSTR lpBuffer, DWORD nSize)
{
    if (lpName == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const char* value = std::getenv(lpName);
    if (value == nullptr) {
        SetLastError(ERROR_ENVVAR_NOT_FOUND);
        return 0;
    }
    const std::size_t len = std::strlen(value);
    // A null buffer is a valid way to ask for the size, so the last error is left alone.
    if (lpBuffer == nullptr || len + 1 > nSize) {
        return static_cast<DWORD>(len + 1);
    }
    std::memcpy(lpBuffer, value, len + 1);
    return static_cast<DWORD>(len);
}
