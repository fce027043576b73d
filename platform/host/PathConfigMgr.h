// Host stand-in: the path configuration manager. It answers whether a file
// exists and finds external files (drawings, maps) through the host's
// search paths when their stored path no longer leads to them. Paths take
// either separator ('\' is read as '/'). Thread-safe: watch threads ask too.
#pragma once

#include "host/CStr.h"

#include <mutex>
#include <string>
#include <vector>

class IPathConfigMgr {
public:
    static IPathConfigMgr* GetPathConfigMgr();

    IPathConfigMgr() = default;
    IPathConfigMgr(const IPathConfigMgr&) = delete;
    IPathConfigMgr& operator=(const IPathConfigMgr&) = delete;

    // A regular file (not a folder) at path.
    bool DoesFileExist(const CStr& path) const;

    // Finds an external file: path as it stands, else its file name in each
    // search path in order, then in the folder of the current scene file,
    // then in the scene and import folders. Found: path becomes the found
    // file and the answer is true; otherwise path stays.
    bool SearchForExternalFiles(CStr& path) const;

    // Removes "." components and resolves ".." against the component before
    // it, with '/' between components; a leading "..", a drive letter and a
    // leading separator are kept.
    void NormalizePath(CStr& path) const;

    void AddExternalSearchPath(const CStr& folder);
    void ClearExternalSearchPaths();
    int NumExternalSearchPaths() const;
    CStr GetExternalSearchPath(int i) const;

private:
    mutable std::mutex m_lock;
    std::vector<std::string> m_searchPaths;
};
