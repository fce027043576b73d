// Host stand-in: the bitmap manager's map search paths, the folders in which
// the host looks for the image files that materials name. Paths are kept in
// the order added; a path already present (compared without case, with '\'
// and '/' taken as the same) is not added again. When the manager has a path
// file (SetPathFile), an update writes the list to it, one path a line, and
// LoadPaths reads it back; otherwise the list lives in memory only.
#pragma once

#include "host/CStr.h"
#include "win/WinTypes.h"

#include <string>
#include <vector>

class BitmapManager {
public:
    BitmapManager() = default;
    BitmapManager(const BitmapManager&) = delete;
    BitmapManager& operator=(const BitmapManager&) = delete;

    int GetMapDirCount() const { return static_cast<int>(m_dirs.size()); }
    // Null for an index outside the list.
    const char* GetMapDir(int i) const;
    // TRUE when the path was added (FALSE for null, empty or present already).
    BOOL AddMapDir(const char* dir, BOOL update = TRUE);
    BOOL DelMapDir(int i, BOOL update = TRUE);
    // Makes the list the manager's saved one (see above). FALSE when the
    // path file cannot be written.
    BOOL UpdateMapDirs();

    void SetPathFile(const char* path) { m_pathFile = path ? path : ""; }
    // Replaces the list by the path file's lines (empty lines skipped).
    // FALSE, with the list unchanged, when the file cannot be read.
    BOOL LoadPaths();

    // The first existing file: name itself when it exists, else name's file
    // part in each map path in order. FALSE when none exists.
    BOOL FindMapFile(const char* name, CStr& found) const;

private:
    std::vector<std::string> m_dirs;
    std::string m_pathFile;
};

// The host's one bitmap manager.
BitmapManager* GetBitmapManager();
