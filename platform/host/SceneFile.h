// Host stand-in: scene files, a reference graph written to a file and read
// back.
//
// The file is a tree of chunks, each a 16-bit id, a 32-bit length (of the
// whole chunk, its 6 header bytes included; the top bit set when the chunk
// holds chunks) and the data. At the top: a header, a class directory (super
// class id, class id and name of each class used), then one chunk per
// reference target with its file id, its class, its references as file ids,
// its app data and its own block (written by its Save). The roots take the
// first ids; then each target, in id order, gives ids to the targets it
// references and to those its Save asks for (ISave::GetRefID) that have none.
//
// Loading creates each target through the class directory (Create(TRUE)),
// calls its Load, restores its references (RemapRefOnLoad), fills the
// back-patched pointers and then runs the post-load steps. A class the
// directory does not know loads as a placeholder of class id
// UNRECOGNIZED_CLASS_ID that keeps the saved references and writes its class
// and block back unread when saved again (ids inside such a block keep the
// numbers of the file it came from). Every count, length
// and id is checked; a truncated or corrupt file fails with a message, and
// what it had created so far is deleted, so a caller that hands the roots
// over only after success leaves its scene untouched. Loading and saving run
// with theHold suspended and record no undo.
#pragma once

#include "host/Class_ID.h"
#include "host/IOResult.h"

#include <cstdint>
#include <string>
#include <vector>

class ReferenceTarget;
class ClassDirectory;

inline constexpr Class_ID UNRECOGNIZED_CLASS_ID(0xFFFFFFFF, 0);

struct SceneSaveResult {
    bool ok = false;
    std::string error;
    int targetCount = 0;
};

// No exception leaves these calls: an object that throws while saving or
// loading fails the call like a broken block.
struct SceneLoadResult {
    bool ok = false;
    // Why the load failed; after a success, non-empty only when a post-load
    // step failed (the others still ran).
    std::string error;
    bool obsolete = false;  // an object called ILoad::SetObsolete
    // On success the loaded roots in saved order; the caller takes them over
    // (they are held by nothing else).
    std::vector<ReferenceTarget*> roots;
};

SceneSaveResult SaveSceneToBuffer(const std::vector<ReferenceTarget*>& roots,
                                  std::vector<std::uint8_t>& out);
// Writes a temporary file beside `path` and renames it, so a failed save
// leaves the old file as it was.
SceneSaveResult SaveSceneFile(const char* path, const std::vector<ReferenceTarget*>& roots);

SceneLoadResult LoadSceneFromBuffer(const std::uint8_t* data, std::size_t size,
                                    ClassDirectory& directory);
SceneLoadResult LoadSceneFromBuffer(const std::uint8_t* data, std::size_t size);
SceneLoadResult LoadSceneFile(const char* path, ClassDirectory& directory);
SceneLoadResult LoadSceneFile(const char* path);
