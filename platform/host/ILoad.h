// Host stand-in: what an object reads its scene-file block through, and the
// load-time fix-ups it can ask for.
//
// OpenChunk enters the next chunk inside the current one (IO_END when there is
// none); CloseChunk leaves it wherever the reading stopped. Every length in
// the file is checked against the chunk that holds it: a read past the end of
// a chunk answers IO_ERROR, as do Read inside a chunk that holds chunks and
// OpenChunk inside a chunk of data (an empty chunk answers IO_END: it may be
// a container with nothing in it). An object answers the first IO_ERROR from
// its Load, and the loader then refuses the whole file.
#pragma once

#include "host/IOResult.h"
#include "win/WinTypes.h"

class ILoad;

// A step that runs once the whole scene is loaded and every reference and
// back-patched pointer is in place. Steps run by ascending Priority (the
// host's default 5), in registration order within one priority; a step may
// register more steps. A step usually deletes itself in proc. When the load
// fails, the host calls Abandon instead of proc (by default nothing).
class PostLoadCallback {
public:
    virtual ~PostLoadCallback() = default;
    virtual void proc(ILoad* iload) = 0;
    virtual int Priority() { return 5; }
    virtual void Abandon() {}
};

class ILoad {
public:
    virtual ~ILoad() = default;

    virtual IOResult OpenChunk() = 0;
    virtual USHORT CurChunkID() = 0;
    // Bytes of data (or of the chunks) inside the current chunk.
    virtual ULONG CurChunkLength() = 0;
    virtual int CurChunkDepth() = 0;
    virtual IOResult CloseChunk() = 0;
    // The id of the next chunk inside the current one, 0 when there is none.
    virtual USHORT PeekNextChunkID() = 0;
    // nread (may be null) receives the bytes read; IO_ERROR when the chunk
    // has fewer than nbytes left (what there was has been read).
    virtual IOResult Read(void* buf, ULONG nbytes, ULONG* nread) = 0;
    // The current chunk's whole content as a string; the text stays valid
    // until the next string read or the end of the object's Load.
    virtual IOResult ReadCStringChunk(char** buf) = 0;
    virtual IOResult ReadWStringChunk(char16_t** buf) = 0;
    // After all objects exist, *patchThis receives the target saved under
    // refID (as its ReferenceTarget address; -1 gives null). An id that the
    // file does not hold fails the load.
    virtual void RecordBackpatch(int refID, void** patchThis) = 0;
    // The host takes the step (see PostLoadCallback); it runs at its own
    // Priority, or at the priority given.
    virtual void RegisterPostLoadCallback(PostLoadCallback* cb) = 0;
    virtual void RegisterPostLoadCallback(PostLoadCallback* cb, int priority) = 0;
    // The scene holds data of an older release; the loader reports it.
    virtual void SetObsolete() = 0;
};
