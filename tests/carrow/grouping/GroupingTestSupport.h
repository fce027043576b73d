// Shared doubles of the grouping tests: an in-memory chunk reader and writer
// for blocks the scene writer would never make, an entity adapter, a filter
// whose answers a test sets, and a scene round trip through the host.
#pragma once

#include "grouping/DataPacket.h"
#include "grouping/LinkPropertyFilter.h"
#include "host/ClassDirectory.h"
#include "host/ILoad.h"
#include "host/ISave.h"
#include "host/SceneFile.h"
#include "translate/DwgObjAdapter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// One node of a chunk tree. FakeLoad treats a chunk with kids as a container and one without as a
// leaf, so a block normally fills either data or kids.
struct Chunk {
    USHORT id = 0;
    std::vector<std::uint8_t> data;
    std::vector<Chunk> kids;
};

// Copies the raw bytes of the value, so T must be trivially copyable and the size of the chunk
// follows from T: a std::int32_t gives 4 bytes, a std::uint8_t gives 1. Name T explicitly where
// the width matters.
template <class T>
Chunk DataChunk(USHORT id, const T& value)
{
    Chunk c;
    c.id = id;
    c.data.resize(sizeof(T));
    std::memcpy(c.data.data(), &value, sizeof(T));
    return c;
}

inline Chunk BytesChunk(USHORT id, std::vector<std::uint8_t> bytes)
{
    Chunk c;
    c.id = id;
    c.data = std::move(bytes);
    return c;
}

// Adds the terminating zero that WriteCString also writes, so "ab" becomes 3 bytes.
inline Chunk TextChunk(USHORT id, const std::string& utf8)
{
    std::vector<std::uint8_t> bytes(utf8.begin(), utf8.end());
    bytes.push_back(0);
    return BytesChunk(id, bytes);
}

// Writes each unit low byte first and ends with a zero unit: u"A" becomes 41 00 00 00 in hex.
inline Chunk WideChunk(USHORT id, const std::u16string& text)
{
    std::vector<std::uint8_t> bytes;
    for (char16_t c : text) {
        bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    bytes.push_back(0);
    bytes.push_back(0);
    return BytesChunk(id, bytes);
}

inline Chunk Container(USHORT id, std::vector<Chunk> kids)
{
    Chunk c;
    c.id = id;
    c.kids = std::move(kids);
    return c;
}

// Walks the chunk tree with a stack of frames. The bottom frame is m_root, whose kids are the
// top-level chunks; OpenChunk pushes the next kid, reads work on the top frame, and CloseChunk
// returns to the parent. Frames point into m_root, so the tree must not change after construction.
class FakeLoad : public ILoad {
public:
    explicit FakeLoad(std::vector<Chunk> top) { m_root.kids = std::move(top); m_frames.push_back({&m_root}); }
    ~FakeLoad() override
    {
        // Steps that never ran are abandoned here. Finish takes the ones it runs out of the list
        // first, so no step gets both calls.
        for (PostLoadCallback* cb : m_callbacks)
            cb->Abandon();
    }

    IOResult OpenChunk() override
    {
        Frame& f = m_frames.back();
        // An empty chunk simply ends, but a leaf that holds data gives IO_ERROR, since its bytes
        // cannot be opened as chunks.
        if (f.chunk->kids.empty())
            return f.chunk->data.empty() ? IO_END : (m_frames.size() == 1 ? IO_END : IO_ERROR);
        if (f.nextKid >= f.chunk->kids.size())
            return IO_END;
        // The parent moves on to its next kid before the push, so the OpenChunk after a CloseChunk
        // gets the following sibling. The push may relocate the frames, so f must not be used
        // after it.
        m_frames.push_back({&f.chunk->kids[f.nextKid++]});
        return IO_OK;
    }
    USHORT CurChunkID() override { return m_frames.back().chunk->id; }
    ULONG CurChunkLength() override { return static_cast<ULONG>(m_frames.back().chunk->data.size()); }
    int CurChunkDepth() override { return static_cast<int>(m_frames.size()) - 1; }
    IOResult CloseChunk() override
    {
        // The bottom frame stays, so m_frames.back() is valid in every other method.
        if (m_frames.size() <= 1)
            return IO_ERROR;
        m_frames.pop_back();
        return IO_OK;
    }
    USHORT PeekNextChunkID() override
    {
        Frame& f = m_frames.back();
        return f.nextKid < f.chunk->kids.size() ? f.chunk->kids[f.nextKid].id : 0;
    }
    IOResult Read(void* buf, ULONG nbytes, ULONG* nread) override
    {
        Frame& f = m_frames.back();
        // A short read still delivers what is there: with 4 bytes left and 8 wanted it copies 4,
        // moves past them, reports 4 and returns IO_ERROR.
        const std::size_t left = f.chunk->data.size() - f.readPos;
        const std::size_t n = std::min<std::size_t>(left, nbytes);
        if (n > 0)
            std::memcpy(buf, f.chunk->data.data() + f.readPos, n);
        f.readPos += n;
        if (nread != nullptr)
            *nread = static_cast<ULONG>(n);
        return n == nbytes ? IO_OK : IO_ERROR;
    }
    IOResult ReadCStringChunk(char** buf) override
    {
        const auto& d = m_frames.back().chunk->data;
        // The caller gets a pointer into m_text, which lasts only until the next call. The extra
        // zero ends the text even if the chunk has no terminator.
        m_text.assign(d.begin(), d.end());
        m_text.push_back('\0');
        *buf = m_text.data();
        return IO_OK;
    }
    IOResult ReadWStringChunk(char16_t** buf) override
    {
        const auto& d = m_frames.back().chunk->data;
        // One unit more than the data needs keeps a zero at the end, and an odd last byte is
        // dropped: 5 bytes give 3 units, of which 2 are filled.
        m_wide.assign(d.size() / 2 + 1, u'\0');
        std::memcpy(m_wide.data(), d.data(), d.size() / 2 * 2);
        *buf = m_wide.data();
        return IO_OK;
    }
    // Only notes the address; the pointer is filled by Finish, so its owner has to live until
    // then.
    void RecordBackpatch(int refID, void** patchThis) override { patches.push_back({refID, patchThis}); }
    void RegisterPostLoadCallback(PostLoadCallback* cb) override { m_callbacks.push_back(cb); }
    // The second argument is ignored, so steps run in the order in which they were registered.
    void RegisterPostLoadCallback(PostLoadCallback* cb, int) override { m_callbacks.push_back(cb); }
    void SetObsolete() override { obsolete = true; }

    // Fills every back-patched pointer with `target` and runs the steps.
    void Finish(ReferenceTarget* target = nullptr)
    {
        // The pointers come before the steps, because a step may already follow them. Every patch
        // gets the same target, whatever its id.
        for (auto& p : patches)
            *p.where = target;
        std::vector<PostLoadCallback*> steps;
        // Emptying m_callbacks first lets a step register another one without disturbing the loop.
        // The new one stays pending.
        steps.swap(m_callbacks);
        for (PostLoadCallback* cb : steps)
            cb->proc(this);
    }
    int PendingSteps() const { return static_cast<int>(m_callbacks.size()); }

    struct Patch {
        int id;
        void** where;
    };
    std::vector<Patch> patches;
    bool obsolete = false;

private:
    struct Frame {
        const Chunk* chunk;
        std::size_t nextKid = 0;
        std::size_t readPos = 0;
    };
    Chunk m_root;
    std::vector<Frame> m_frames;
    std::vector<PostLoadCallback*> m_callbacks;
    std::string m_text;
    std::u16string m_wide;
};

// Records the chunks written; a write inside chunk failId fails.
class FakeSave : public ISave {
public:
    // The root chunk has id 0, the same as the default failId, so a write with no chunk open fails
    // too.
    explicit FakeSave(USHORT failId = 0) : m_failId(failId) { m_open.push_back(&root); }
    void BeginChunk(USHORT id) override
    {
        m_open.back()->kids.push_back(Chunk{id, {}, {}});
        // Points into the kids of the parent. This stays valid because only the innermost open
        // chunk gains kids, so a vector that holds an open chunk does not grow.
        m_open.push_back(&m_open.back()->kids.back());
    }
    void EndChunk() override
    {
        if (m_open.size() > 1)
            m_open.pop_back();
    }
    int CurChunkDepth() override { return static_cast<int>(m_open.size()) - 1; }
    IOResult Write(const void* buf, ULONG nbytes, ULONG* nwrit) override
    {
        if (m_open.back()->id == m_failId) {
            if (nwrit != nullptr)
                *nwrit = 0;
            return IO_ERROR;
        }
        const auto* p = static_cast<const std::uint8_t*>(buf);
        // Appends, so several writes inside one chunk end up as one run of bytes.
        m_open.back()->data.insert(m_open.back()->data.end(), p, p + nbytes);
        if (nwrit != nullptr)
            *nwrit = nbytes;
        return IO_OK;
    }
    IOResult WriteCString(const char* str) override { return Write(str, static_cast<ULONG>(std::strlen(str) + 1), nullptr); }
    IOResult WriteWString(const char16_t* str) override
    {
        std::size_t n = 0;
        while (str[n] != 0)
            ++n;
        return Write(str, static_cast<ULONG>((n + 1) * 2), nullptr);
    }
    // Every target shares one id, so a test can tell null from not null but not one target from
    // another.
    int GetRefID(void* ptarg) override { return ptarg == nullptr ? -1 : 7; }

    Chunk root;

private:
    USHORT m_failId;
    std::vector<Chunk*> m_open;
};

// A drawing adapter whose answers the test sets.
class FakeAdapter : public DwgObjAdapter {
public:
    CStr UniqueId() override { return CStr("1"); }
    const WStr& TypedName() override { return typedName; }
    bool IsAReference() override { return isReference; }
    const WStr& ReferenceName() override { return referenceName; }
    bool IsAReferenceDef() override { return isReferenceDef; }
    const WStr& OwnerName() override { return ownerName; }
    DWORD WireframeColor() override { return 0x808080; }
    Point3 ExtrudeDirection() override { return Point3(0, 0, 1); }
    // Says yes to whichever filter asks, until GetSpecialPacket has handed the packet over; after
    // that it says no.
    bool NeedsSpecialPacket(LinkPropertyFilter*) override { return special != nullptr; }
    DataPacket* GetSpecialPacket() override
    {
        DataPacket* p = special;
        special = nullptr;
        return p;
    }
    LinkObjTranslator* GetObjTranslator() override { return nullptr; }
    bool IsSameDrawing() override { return sameDrawing; }
    bool IsRemoteHost() override { return remoteHost; }

    WStr typedName;
    WStr referenceName;
    WStr ownerName;
    bool isReference = false;
    bool isReferenceDef = false;
    bool sameDrawing = true;
    bool remoteHost = false;
    DataPacket* special = nullptr;  // handed over once
};

// An adapter of another format.
class OtherAdapter : public FakeAdapter {
public:
    Class_ID ClassID() override { return Class_ID(1, 2); }
};

// A filter that accepts promotion as told and keys by an integer.
class TestFilter : public LinkPropertyFilter {
public:
    // The id lets a test pass the filter off as another class, for code that decides by ClassID.
    explicit TestFilter(bool accepts = false, Class_ID id = Class_ID(0x7e570001, 1)) : accepts(accepts), id(id) {}
    Class_ID ClassID() override { return id; }
    const WStr& ItemName(DbObjAdapter*) override
    {
        ItemNameBuffer() = WStr(u"Test item");
        return ItemNameBuffer();
    }
    CStr PropertyName() override { return CStr("Test"); }
    DataPacket* GetPacket(DbObjAdapter*) override;
    bool AppliesTo(DbObjAdapter*) override { return true; }
    int PropertyKind() override { return 1; }
    bool AcceptsPromotion(DbObjAdapter*) override { return accepts; }
    // Only a filter made with new may get here; several tests keep theirs on the stack and never
    // delete it.
    void DeleteThis() override { delete this; }

    bool accepts;
    Class_ID id;
    int value = 5;
};

// Every class of the grouping code in a directory of the test's own.
void RegisterGroupingClasses(ClassDirectory& directory);

// Saves the roots and loads them back; the loaded roots (empty on failure).
std::vector<ReferenceTarget*> RoundTrip(const std::vector<ReferenceTarget*>& roots, ClassDirectory& directory,
                                        bool* obsolete = nullptr);
