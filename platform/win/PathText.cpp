/*
 * Rewrites Windows path separators for POSIX calls and picks the Windows error for a path that
 * could not be reached, telling a missing file from a missing folder by a stat of the parent.
 */
#include "win/PathText.h"

#include "win/WinError.h"

#include <sys/stat.h>

#include <cerrno>

namespace winimpl {

std::string PosixPath(const char* path)
{
    std::string out = path != nullptr ? path : "";
    for (char& c : out) {
        if (c == '\\') {
            c = '/';
        }
    }
    return out;
}

std::string ParentFolder(const std::string& posixPath)
{
    std::string::size_type end = posixPath.size();
    // Trailing slashes are not part of the name: "a/b//" gives "a", while "/" and "/a" both give
    // "/".
    while (end > 1 && posixPath[end - 1] == '/') {
        --end;
    }
    const std::string::size_type slash = posixPath.rfind('/', end - 1);
    if (slash == std::string::npos) {
        return ".";
    }
    if (slash == 0) {
        return "/";
    }
    return posixPath.substr(0, slash);
}

DWORD MissingPathError(const std::string& posixPath, int err)
{
    // ENOTDIR means that something other than a folder stands on the way, so the parent need not
    // be looked at.
    if (err == ENOTDIR) {
        return ERROR_PATH_NOT_FOUND;
    }
    if (err != ENOENT) {
        return WinErrorFromErrno(err);
    }
    struct stat st {};
    const std::string parent = ParentFolder(posixPath);
    if (::stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        return ERROR_FILE_NOT_FOUND;
    }
    return ERROR_PATH_NOT_FOUND;
}

} // namespace winimpl
