/*
 * Keeps one last-error number per thread, turns errno values into Windows error numbers and
 * renders such numbers as text. A call that fails on a POSIX function passes errno through
 * WinErrorFromErrno and stores the answer with SetLastError; the caller reads it back with
 * GetLastError and may hand it to FormatMessageA. The texts come from one constant table, so apart
 * from the per-thread number nothing here changes at run time.
 */
#include "win/WinError.h"

#include <cerrno>
#include <cstring>

namespace {

// Every thread starts with ERROR_SUCCESS and sees its own value only, so no lock is needed and a
// failure on one thread cannot hide that of another.
thread_local DWORD tLastError = ERROR_SUCCESS;

struct ErrorText
{
    // The search takes the first row with a matching code, so a code should appear once.
    DWORD code;
    // A literal without a line break; FormatMessageA appends "\r\n" itself, so a text that ended
    // in one would get two.
    const char* text;
};

const ErrorText kErrorTexts[] = {
    {ERROR_SUCCESS, "The operation completed successfully."},
    {ERROR_INVALID_FUNCTION, "Incorrect function."},
    {ERROR_FILE_NOT_FOUND, "The system cannot find the file specified."},
    {ERROR_PATH_NOT_FOUND, "The system cannot find the path specified."},
    {ERROR_TOO_MANY_OPEN_FILES, "The system cannot open the file."},
    {ERROR_ACCESS_DENIED, "Access is denied."},
    {ERROR_INVALID_HANDLE, "The handle is invalid."},
    {ERROR_NOT_ENOUGH_MEMORY, "Not enough memory resources are available to process this command."},
    {ERROR_OUTOFMEMORY, "Not enough memory resources are available to complete this operation."},
    {ERROR_WRITE_FAULT, "The system cannot write to the specified device."},
    {ERROR_READ_FAULT, "The system cannot read from the specified device."},
    {ERROR_GEN_FAILURE, "A device attached to the system is not functioning."},
    {ERROR_SHARING_VIOLATION, "The process cannot access the file because it is being used by another process."},
    {ERROR_HANDLE_EOF, "Reached the end of the file."},
    {ERROR_NOT_SUPPORTED, "The request is not supported."},
    {ERROR_FILE_EXISTS, "The file exists."},
    {ERROR_INVALID_PARAMETER, "The parameter is incorrect."},
    {ERROR_BROKEN_PIPE, "The pipe has been ended."},
    {ERROR_DISK_FULL, "There is not enough space on the disk."},
    {ERROR_INSUFFICIENT_BUFFER, "The data area passed to a system call is too small."},
    {ERROR_INVALID_NAME, "The filename, directory name, or volume label syntax is incorrect."},
    {ERROR_DIR_NOT_EMPTY, "The directory is not empty."},
    {ERROR_ALREADY_EXISTS, "Cannot create a file when that file already exists."},
    {ERROR_ENVVAR_NOT_FOUND, "The system could not find the environment option that was entered."},
    {ERROR_FILENAME_EXCED_RANGE, "The filename or extension is too long."},
    {ERROR_FILE_TOO_LARGE, "The file size exceeds the limit allowed and cannot be saved."},
    {ERROR_MORE_DATA, "More data is available."},
    {ERROR_DIRECTORY, "The directory name is invalid."},
    {ERROR_TOO_MANY_POSTS, "Too many posts were made to a semaphore."},
    {ERROR_MR_MID_NOT_FOUND, "The system cannot find message text for the message number."},
    {ERROR_INVALID_ADDRESS, "Attempt to access invalid address."},
    {ERROR_UNHANDLED_EXCEPTION, "An exception ended the thread."},
    {ERROR_INVALID_FLAGS, "Invalid flags."},
    {ERROR_NO_UNICODE_TRANSLATION, "No mapping for the Unicode character exists in the target multi-byte code page."},
    {ERROR_MAPPED_ALIGNMENT, "The base address or the file offset specified does not have the proper alignment."},
    {ERROR_TIMEOUT, "This operation returned because the timeout period expired."},
};

// Searches the table from the top. The null answer for an unlisted code is what FormatMessageA
// turns into ERROR_MR_MID_NOT_FOUND.
const char* FindText(DWORD code)
{
    for (const ErrorText& e : kErrorTexts) {
        if (e.code == code) {
            return e.text;
        }
    }
    return nullptr;
}

} // namespace

DWORD GetLastError()
{
    return tLastError;
}

void SetLastError(DWORD error)
{
    tLastError = error;
}

// Several errno values share one answer, so the mapping cannot be reversed. It only returns the
// number; storing it is left to the caller, who must pass errno before another call changes it.
DWORD WinErrorFromErrno(int err)
{
    switch (err) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return ERROR_ACCESS_DENIED;
    // CreateFileA wants ERROR_FILE_EXISTS for this case and therefore tests EEXIST before it maps
    // the error.
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case EBADF: return ERROR_INVALID_HANDLE;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case EFBIG: return ERROR_FILE_TOO_LARGE;
    case ETIMEDOUT: return ERROR_TIMEOUT;
    case ENOSYS:
    case EOPNOTSUPP: return ERROR_NOT_SUPPORTED;
    case EPIPE: return ERROR_BROKEN_PIPE;
    case EIO: return ERROR_GEN_FAILURE;
    // An unknown errno still yields an error number, never ERROR_SUCCESS, so a failure is not
    // reported as success.
    default: return ERROR_GEN_FAILURE;
    }
}

DWORD FormatMessageA(DWORD dwFlags, LPCVOID, DWORD dwMessageId, DWORD, LPSTR lpBuffer, DWORD nSize, va_list*)
{
    // The system table has to be requested and must be the only source; a null buffer is refused
    // here as well, before anything is written.
    if ((dwFlags & FORMAT_MESSAGE_FROM_SYSTEM) == 0 || (dwFlags & (FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_FROM_HMODULE)) != 0 ||
        lpBuffer == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const char* text = FindText(dwMessageId);
    if (text == nullptr) {
        if (nSize > 0) {
            lpBuffer[0] = '\0';
        }
        // Failing replaces the last error, so a caller who still needs the number being formatted
        // must have saved it.
        SetLastError(ERROR_MR_MID_NOT_FOUND);
        return 0;
    }
    const std::size_t len = std::strlen(text);
    // The system texts end in a line break, as callers that strip it expect.
    const std::size_t total = len + 2;
    // The terminating zero needs room too. "Access is denied." has 17 characters, so total is 19
    // and nSize must be at least 20. A text is never cut short.
    if (total + 1 > nSize) {
        if (nSize > 0) {
            lpBuffer[0] = '\0';
        }
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(lpBuffer, text, len);
    lpBuffer[len] = '\r';
    lpBuffer[len + 1] = '\n';
    lpBuffer[total] = '\0';
    return static_cast<DWORD>(total);
}
