// Windows stand-in: directory change notifications.
//
// A change notification watches one directory (not its subtree) and is
// signalled, for WaitForSingleObject and WaitForMultipleObjects, when an
// entry of the directory changes in a way the filter names: a file created,
// deleted or renamed (FILE_NAME, also a file renamed over another, as
// editors save), a directory created, deleted or renamed (DIR_NAME), a
// file's contents written (LAST_WRITE). It stays signalled until
// FindNextChangeNotification; changes that arrive after the wait that saw
// the signal are not lost, they signal the handle again at once.
#pragma once

#include "win/WinThread.h"

#define FILE_NOTIFY_CHANGE_FILE_NAME 0x00000001u
#define FILE_NOTIFY_CHANGE_DIR_NAME 0x00000002u
#define FILE_NOTIFY_CHANGE_ATTRIBUTES 0x00000004u
#define FILE_NOTIFY_CHANGE_SIZE 0x00000008u
#define FILE_NOTIFY_CHANGE_LAST_WRITE 0x00000010u

// Answers INVALID_HANDLE_VALUE on failure: ERROR_FILE_NOT_FOUND or
// ERROR_PATH_NOT_FOUND for a missing directory, ERROR_DIRECTORY when the path
// is not a directory, ERROR_INVALID_PARAMETER for an empty filter, and
// ERROR_NOT_SUPPORTED when the subtree is asked for.
HANDLE FindFirstChangeNotificationA(LPCSTR lpPathName, BOOL bWatchSubtree, DWORD dwNotifyFilter);
inline HANDLE FindFirstChangeNotification(LPCSTR lpPathName, BOOL bWatchSubtree, DWORD dwNotifyFilter)
{
    return FindFirstChangeNotificationA(lpPathName, bWatchSubtree, dwNotifyFilter);
}
BOOL FindNextChangeNotification(HANDLE hChangeHandle);
BOOL FindCloseChangeNotification(HANDLE hChangeHandle);
