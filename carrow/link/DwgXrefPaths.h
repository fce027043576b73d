#pragma once
// Finding the file of an external reference from the path its parent
// stores: absolute paths, paths relative to the parent's file, and a search
// of the parents' folders and the host's folders. Paths are Windows paths
// and work on whole components: "\" and "/" both separate, ".." goes up
// one folder but never above a root, and "." is the same folder; dots
// inside a name ("a..b.dwg") are part of the name.
//
// The stack forms take the record's database stack (entry 0 the host
// drawing) so that they can be used on any stack; the entry forms use the
// stack of the entry's record.

#include "host/CStr.h"
#include "host/Tab.h"
#include "host/WStr.h"

struct DatabaseStackEntry;

// A path with a ':' or starting with "\\" or "//".
bool IsAbsoluteXrefPath(const CStr& path);
// The name after its last '|' (the whole name without one).
WStr StripXrefPrefix(const WStr& name);
// Gives the path the extension ".dwg" (any other extension is replaced);
// true when that changed it.
bool ForceDwgExtension(CStr& path);
// Appends relative to folder (which ends with a separator, or is empty),
// taking "..", "." and repeated separators of relative as folder steps.
void CombineRelativePath(CStr& folder, const CStr& relative);

// The stored path itself when it is absolute, else the path relative to the
// folder of the parent entry's file; true with file set when that file
// exists.
bool ResolveStoredPath(const Tab<DatabaseStackEntry*>& stack, const DatabaseStackEntry* entry, const CStr& path,
                       CStr& file);
// The path's file name in, in turn, the folders of the entry's parents up
// to the host drawing, the folder of the current scene file, the host's
// import folder and its scene folder (an absolute path that exists is taken
// first); true with file set at the first that exists.
bool SearchXrefFile(const Tab<DatabaseStackEntry*>& stack, const DatabaseStackEntry* entry, const CStr& path,
                    CStr& file);

bool ResolveStoredPath(const DatabaseStackEntry* entry, const CStr& path, CStr& file);
bool SearchXrefFile(const DatabaseStackEntry* entry, const CStr& path, CStr& file);
