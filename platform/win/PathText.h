// Private to platform/win: the one place where a Windows path becomes a
// POSIX one. Both separators are accepted; a drive letter stays text.
#pragma once

#include "win/WinTypes.h"

#include <string>

namespace winimpl {

std::string PosixPath(const char* path);

// The Windows error for a failed open or stat of path: a missing file in an
// existing folder is ERROR_FILE_NOT_FOUND, a missing folder on the way is
// ERROR_PATH_NOT_FOUND; other errno values map as WinErrorFromErrno does.
DWORD MissingPathError(const std::string& posixPath, int err);

// The folder part of a POSIX path ("." when there is none).
std::string ParentFolder(const std::string& posixPath);

} // namespace winimpl
