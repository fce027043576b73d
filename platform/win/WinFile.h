// Windows stand-in: files and their attributes and times, FILETIME and
// SYSTEMTIME, clocks, sleeping and the environment.
//
// Paths may use '\' or '/'; a file call maps '\' to '/'. A drive letter
// ("C:") has no meaning of its own and stays part of the name.
//
// Share modes are enforced between the handles of this process: an open
// whose access another handle does not share, or whose share mode refuses
// another handle's access, fails with ERROR_SHARING_VIOLATION, as on
// Windows. Other processes are not seen.
#pragma once

#include "win/WinError.h"
#include "win/WinThread.h"
#include "win/WinTypes.h"

#include <cstdint>
#include <ctime>

#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define GENERIC_EXECUTE 0x20000000u
#define GENERIC_ALL 0x10000000u

#define FILE_SHARE_READ 0x00000001u
#define FILE_SHARE_WRITE 0x00000002u
#define FILE_SHARE_DELETE 0x00000004u

#define CREATE_NEW 1u
#define CREATE_ALWAYS 2u
#define OPEN_EXISTING 3u
#define OPEN_ALWAYS 4u
#define TRUNCATE_EXISTING 5u

#define FILE_ATTRIBUTE_READONLY 0x00000001u
#define FILE_ATTRIBUTE_HIDDEN 0x00000002u
#define FILE_ATTRIBUTE_SYSTEM 0x00000004u
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010u
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020u
#define FILE_ATTRIBUTE_NORMAL 0x00000080u
#define INVALID_FILE_ATTRIBUTES 0xFFFFFFFFu

// Flags accepted by CreateFileA. I/O is synchronous whatever they say:
// FILE_FLAG_OVERLAPPED opens the file as usual, and the calls offered on such
// a handle (FlushFileBuffers, GetFileTime, CloseHandle) behave alike.
#define FILE_FLAG_WRITE_THROUGH 0x80000000u
#define FILE_FLAG_OVERLAPPED 0x40000000u
#define FILE_FLAG_NO_BUFFERING 0x20000000u
#define FILE_FLAG_RANDOM_ACCESS 0x10000000u
#define FILE_FLAG_SEQUENTIAL_SCAN 0x08000000u
#define FILE_FLAG_BACKUP_SEMANTICS 0x02000000u

// 100-nanosecond intervals since 1601-01-01 00:00 UTC, in two 32-bit words.
struct FILETIME
{
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};
using LPFILETIME = FILETIME*;
using PFILETIME = FILETIME*;

struct SYSTEMTIME
{
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek;
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};
using LPSYSTEMTIME = SYSTEMTIME*;

struct OVERLAPPED;
using LPOVERLAPPED = OVERLAPPED*;

// Opens or creates a file. Answers INVALID_HANDLE_VALUE on failure with
// ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED (also for
// a folder opened without FILE_FLAG_BACKUP_SEMANTICS), ERROR_FILE_EXISTS
// (CREATE_NEW) or ERROR_SHARING_VIOLATION. CREATE_ALWAYS and OPEN_ALWAYS
// report ERROR_ALREADY_EXISTS on success when the file was there, else
// ERROR_SUCCESS. hTemplateFile is ignored.
HANDLE CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode, LPSECURITY_ATTRIBUTES lpSecurityAttributes,
                   DWORD dwCreationDisposition, DWORD dwFlagsAndAttributes, HANDLE hTemplateFile);
inline HANDLE CreateFile(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode, LPSECURITY_ATTRIBUTES lpSecurityAttributes,
                         DWORD dwCreationDisposition, DWORD dwFlagsAndAttributes, HANDLE hTemplateFile)
{
    return CreateFileA(lpFileName, dwDesiredAccess, dwShareMode, lpSecurityAttributes, dwCreationDisposition,
                       dwFlagsAndAttributes, hTemplateFile);
}

// Synchronous reads and writes at the file position; lpOverlapped must be
// null (ERROR_INVALID_PARAMETER otherwise). A read at the end of the file
// succeeds with 0 bytes. Without read (write) access: ERROR_ACCESS_DENIED.
BOOL ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead, LPDWORD lpNumberOfBytesRead, LPOVERLAPPED lpOverlapped);
BOOL WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite, LPDWORD lpNumberOfBytesWritten,
               LPOVERLAPPED lpOverlapped);
// Needs write access, as on Windows: on a handle opened for reading only it
// fails with ERROR_ACCESS_DENIED and changes nothing.
BOOL FlushFileBuffers(HANDLE hFile);
// Creation (birth time where the file system keeps one, else the status
// change time), last access and last write times; any pointer may be null.
BOOL GetFileTime(HANDLE hFile, LPFILETIME lpCreationTime, LPFILETIME lpLastAccessTime, LPFILETIME lpLastWriteTime);
// The size of an open file; the high part goes to lpFileSizeHigh when given.
DWORD GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh);

// FILE_ATTRIBUTE_DIRECTORY for a folder, FILE_ATTRIBUTE_NORMAL for a plain
// file, with FILE_ATTRIBUTE_READONLY when it cannot be written; a missing
// path answers INVALID_FILE_ATTRIBUTES with ERROR_FILE_NOT_FOUND or
// ERROR_PATH_NOT_FOUND.
DWORD GetFileAttributesA(LPCSTR lpFileName);
inline DWORD GetFileAttributes(LPCSTR lpFileName)
{
    return GetFileAttributesA(lpFileName);
}

// Conversions. FileTimeToSystemTime fails (ERROR_INVALID_PARAMETER) for a
// time with the high bit set; SystemTimeToFileTime for fields out of range
// (year 1601 to 30827, a day the month has, hour < 24, minute and second
// < 60, milliseconds < 1000); wDayOfWeek is ignored on input and filled on
// output (0 = Sunday).
BOOL FileTimeToSystemTime(const FILETIME* lpFileTime, LPSYSTEMTIME lpSystemTime);
BOOL SystemTimeToFileTime(const SYSTEMTIME* lpSystemTime, LPFILETIME lpFileTime);
// -1, 0 or 1.
LONG CompareFileTime(const FILETIME* lpFileTime1, const FILETIME* lpFileTime2);

// Seconds since 1970-01-01 UTC; also stored through timer when not null.
std::int64_t _time64(std::int64_t* timer);
// Milliseconds since the system started; wraps after 49.7 days.
DWORD GetTickCount();
// The Windows runtime's clock(): wall-clock time since the process started,
// in WIN_CLOCKS_PER_SEC (1000) ticks per second. The C library's clock()
// counts processor time in its own units and is not a stand-in for it.
#define WIN_CLOCKS_PER_SEC 1000
std::clock_t WinClock();
// Sleep(0) gives up the rest of the time slice; INFINITE never returns.
void Sleep(DWORD dwMilliseconds);

// The value of an environment variable: the length without the terminating
// zero when it fits in nSize characters, else the size needed including the
// zero (the buffer is then not changed); 0 with ERROR_ENVVAR_NOT_FOUND when
// the variable is not set.
DWORD GetEnvironmentVariableA(LPCSTR lpName, LPSTR lpBuffer, DWORD nSize);
inline DWORD GetEnvironmentVariable(LPCSTR lpName, LPSTR lpBuffer, DWORD nSize)
{
    return GetEnvironmentVariableA(lpName, lpBuffer, nSize);
}
