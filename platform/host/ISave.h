// Host stand-in: what an object writes its scene-file block through.
//
// A block is a tree of chunks: BeginChunk(id) opens a chunk inside the
// current one, EndChunk closes it. A chunk holds either data (Write, the
// string writes) or chunks, never both: mixing them, writing outside any
// chunk or closing more chunks than were opened makes that call and the whole
// save fail with IO_ERROR. Numbers are written in the machine's byte order
// (little endian). Strings are written NUL-terminated as the whole content of
// their chunk: 8-bit text in the ANSI code page (UTF-8), wide text as UTF-16.
#pragma once

#include "host/IOResult.h"
#include "win/WinTypes.h"

class ISave {
public:
    virtual ~ISave() = default;

    virtual void BeginChunk(USHORT id) = 0;
    virtual void EndChunk() = 0;
    virtual int CurChunkDepth() = 0;
    // nwrit (may be null) receives the bytes written.
    virtual IOResult Write(const void* buf, ULONG nbytes, ULONG* nwrit) = 0;
    virtual IOResult WriteCString(const char* str) = 0;
    virtual IOResult WriteWString(const char16_t* str) = 0;
    // The scene-file id of a reference target (given as its ReferenceTarget
    // address; -1 for null), for an object
    // that stores a pointer by id and back-patches it on load (ILoad::
    // RecordBackpatch). A target not reached through references so far is
    // added to the file.
    virtual int GetRefID(void* ptarg) = 0;
};
