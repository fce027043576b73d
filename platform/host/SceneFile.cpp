/*
 * Saves a graph of reference targets as a tree of length-prefixed chunks and builds the graph
 * again from such a tree. Saving starts at the roots, numbers each target when it is first reached
 * and writes it, so the list of targets grows during the walk. Loading runs in phases that must
 * keep their order: create the objects and read their blocks, connect references and back-patched
 * pointers, run post-load steps, then drop what nothing holds. In both directions an object's own
 * code works through a base depth that confines it to its own block.
 */
#include "host/SceneFile.h"

#include "host/ClassDirectory.h"
#include "host/Hold.h"
#include "host/ILoad.h"
#include "host/ISave.h"
#include "host/ReferenceSystem.h"
#include "host/ReferenceTarget.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace {

// Chunk ids of the file's own frame. Ids inside an object's block belong to
// the object's class.
constexpr USHORT kHeaderChunk = 0x0001;
constexpr USHORT kClassDirChunk = 0x0002;
constexpr USHORT kClassChunk = 0x0021;
// The targets chunk holds one target chunk per object. Inside that come the target header, the
// references, app data if there is any, and last the object's own block.
constexpr USHORT kTargetsChunk = 0x0003;
constexpr USHORT kTargetChunk = 0x0030;
constexpr USHORT kTargetHeaderChunk = 0x0031;
constexpr USHORT kTargetRefsChunk = 0x0032;
constexpr USHORT kTargetAppDataChunk = 0x0033;
constexpr USHORT kAppDataEntryChunk = 0x0034;
constexpr USHORT kTargetBlockChunk = 0x0035;

constexpr char kMagic[4] = {'C', 'S', 'C', 'N'};
constexpr std::uint32_t kFormatVersion = 1;
// The top bit of a chunk's length word says that the chunk holds chunks rather than data. A
// container of 20 bytes in all is stored as 0x80000014, which is why a length may not exceed
// 0x7FFFFFFF.
constexpr std::uint32_t kContainerFlag = 0x80000000u;
// Two bytes of id and four bytes of length word. The stored length counts these six bytes too, so
// an empty chunk has length 6.
constexpr std::uint32_t kChunkHeaderSize = 6;
constexpr std::uint32_t kMaxChunkSize = 0x7FFFFFFFu;

// Stores the low byte first: 0x0031 becomes the bytes 31 00. The caller must have made room, since
// nothing here grows the vector.
void PutU16(std::vector<std::uint8_t>& out, std::size_t at, std::uint16_t v)
{
    out[at] = static_cast<std::uint8_t>(v & 0xFF);
    out[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

void PutU32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF);
}

std::uint16_t GetU16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t GetU32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8)
           | (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// The object a class the directory does not know loads as: it keeps the
// saved references, and its class and block so that saving the scene again
// writes them back unchanged.
class UnrecognizedTarget : public ReferenceTarget {
public:
    UnrecognizedTarget(SClass_ID sid, Class_ID cid, std::string name) : m_sid(sid), m_cid(cid), m_name(std::move(name)) {}

    // Reports the placeholder id, not the saved one. SaveTarget therefore recognises this type by
    // dynamic_cast and takes the class id from m_cid; going through ClassID() would lose the
    // original class in the next save.
    Class_ID ClassID() override { return UNRECOGNIZED_CLASS_ID; }
    SClass_ID SuperClassID() override { return m_sid; }
    void GetClassName(CStr& s) override { s = CStr(m_name.c_str()); }
    int NumRefs() override { return static_cast<int>(m_refs.size()); }
    RefTargetHandle GetReference(int i) override
    {
        return i >= 0 && i < NumRefs() ? m_refs[static_cast<std::size_t>(i)] : nullptr;
    }

    SClass_ID m_sid;
    Class_ID m_cid;
    std::string m_name;
    std::vector<std::uint8_t> m_block;  // the block's content, chunks or data
    bool m_blockIsContainer = false;

protected:
    // Grows the list to fit the slot, so slots can be filled in any order: setting slot 2 of an
    // empty list gives three entries with null in 0 and 1. A negative index is ignored.
    void SetReference(int i, RefTargetHandle target) override
    {
        if (i < 0)
            return;
        if (static_cast<std::size_t>(i) >= m_refs.size())
            m_refs.resize(static_cast<std::size_t>(i) + 1, nullptr);
        m_refs[static_cast<std::size_t>(i)] = target;
    }

private:
    std::vector<ReferenceTarget*> m_refs;
};

// Builds a chunk tree in memory.
class ChunkWriter {
public:
    void Begin(USHORT id)
    {
        if (!m_open.empty()) {
            if (m_open.back().hasData) {
                Fail();
                return;
            }
            m_open.back().hasChunks = true;
        }
        // The start is noted before the header's six bytes are reserved, so End can compute a
        // length that includes the header and then fill the header in.
        m_open.push_back(Open{m_bytes.size(), id, false, false});
        m_bytes.resize(m_bytes.size() + kChunkHeaderSize);
    }

    bool End()
    {
        if (m_open.empty()) {
            Fail();
            return false;
        }
        const Open open = m_open.back();
        m_open.pop_back();
        const std::size_t length = m_bytes.size() - open.at;
        if (length > kMaxChunkSize) {
            Fail();
            return false;
        }
        PutU16(m_bytes, open.at, open.id);
        // The kind of a chunk is known only now, from what was put into it. A chunk that received
        // nothing gets no container flag.
        PutU32(m_bytes, open.at + 2, static_cast<std::uint32_t>(length) | (open.hasChunks ? kContainerFlag : 0u));
        return true;
    }

    bool Write(const void* data, std::size_t n)
    {
        // Data needs an open chunk, and one without child chunks. Even a write of zero bytes marks
        // the chunk as data, after which Begin inside it fails.
        if (m_open.empty() || m_open.back().hasChunks) {
            Fail();
            return false;
        }
        m_open.back().hasData = true;
        const auto* p = static_cast<const std::uint8_t*>(data);
        m_bytes.insert(m_bytes.end(), p, p + n);
        return true;
    }

    bool WriteU32(std::uint32_t v) { return Write(&v, sizeof v); }
    bool WriteI32(std::int32_t v) { return Write(&v, sizeof v); }

    // Bytes that are already whole chunks (container) or plain data.
    void AppendRaw(const std::vector<std::uint8_t>& raw, bool chunks)
    {
        // Empty content leaves the chunk's kind undecided. In a scene with no targets the targets
        // chunk is thus a bare header without the container flag, which the reader accepts as an
        // empty container.
        if (raw.empty())
            return;
        // The same either-or rule as in Begin and Write, applied to a whole run of bytes: chunks
        // may not follow data, nor data follow chunks.
        if (m_open.empty() || (chunks ? m_open.back().hasData : m_open.back().hasChunks)) {
            Fail();
            return;
        }
        (chunks ? m_open.back().hasChunks : m_open.back().hasData) = true;
        m_bytes.insert(m_bytes.end(), raw.begin(), raw.end());
    }

    int Depth() const { return static_cast<int>(m_open.size()); }
    bool Failed() const { return m_failed; }
    void Fail() { m_failed = true; }
    std::vector<std::uint8_t>& Bytes() { return m_bytes; }

private:
    struct Open {
        std::size_t at;
        USHORT id;
        bool hasChunks;
        bool hasData;
    };
    std::vector<std::uint8_t> m_bytes;
    std::vector<Open> m_open;
    bool m_failed = false;
};

// Numbers the targets, writes each into m_writer and serves as the ISave that an object's Save
// writes through. The target chunks are collected apart from the final file, because the header's
// object count and the class directory are complete only after the last target is written.
class SceneSaver : public ISave {
public:
    void BeginChunk(USHORT id) override { m_writer.Begin(id); }

    void EndChunk() override
    {
        // An object may not close the chunks the frame opened around it.
        if (m_writer.Depth() <= m_baseDepth) {
            m_writer.Fail();
            return;
        }
        m_writer.End();
    }

    // Depth as the object sees it: 0 directly in its block, 1 inside the first chunk it opens.
    int CurChunkDepth() override { return m_writer.Depth() - m_baseDepth; }

    IOResult Write(const void* buf, ULONG nbytes, ULONG* nwrit) override
    {
        if (nwrit != nullptr)
            *nwrit = 0;
        // Once the writer has failed, each later write returns IO_ERROR as well, and the count
        // reported stays 0. A null buffer is accepted only with a length of zero.
        if (m_writer.Failed() || (buf == nullptr && nbytes > 0) || !m_writer.Write(buf, nbytes))
            return IO_ERROR;
        if (nwrit != nullptr)
            *nwrit = nbytes;
        return IO_OK;
    }

    IOResult WriteCString(const char* str) override
    {
        // A null string is written as an empty one. The terminator is part of the data, so "ab"
        // takes 3 bytes; ReadCStringChunk refuses a chunk without it.
        const char* s = str != nullptr ? str : "";
        return Write(s, static_cast<ULONG>(std::strlen(s) + 1), nullptr);
    }

    IOResult WriteWString(const char16_t* str) override
    {
        const char16_t* s = str != nullptr ? str : u"";
        std::size_t n = 0;
        while (s[n] != 0)
            ++n;
        // The length is in bytes and includes the two-byte terminator: two characters take (2 + 1)
        // * 2 = 6 bytes.
        return Write(s, static_cast<ULONG>((n + 1) * sizeof(char16_t)), nullptr);
    }

    int GetRefID(void* ptarg) override { return IdOf(static_cast<ReferenceTarget*>(ptarg)); }

    int IdOf(ReferenceTarget* target)
    {
        // A deleted target that only an undo record keeps is not part of the
        // scene any more: references to it are saved as empty.
        if (target == nullptr || target->TestAFlag(A_IS_DELETED))
            return -1;
        auto it = m_ids.find(target);
        if (it != m_ids.end())
            return it->second;
        // An id is the target's position in m_order, so the first live root gets 0. Recording the
        // target before it is saved also ends cycles: when A refers to B and B back to A, the
        // second visit to A finds its id in the map.
        const int id = static_cast<int>(m_order.size());
        m_ids.emplace(target, id);
        m_order.push_back(target);
        return id;
    }

    // Fills out only after everything has succeeded; a failed save leaves the caller's vector as
    // it was.
    SceneSaveResult Run(const std::vector<ReferenceTarget*>& roots, std::vector<std::uint8_t>& out)
    {
        SceneSaveResult result;
        std::vector<std::int32_t> rootIds;
        // A null or deleted root still takes a place in the list, as -1, so the loaded roots keep
        // the positions they had here.
        for (ReferenceTarget* root : roots)
            rootIds.push_back(root != nullptr && root->TestAFlag(A_IS_DELETED) ? -1 : IdOf(root));
        // Saving may reach new targets (references, GetRefID): the list grows
        // while it is walked.
        for (std::size_t i = 0; i < m_order.size(); ++i) {
            if (!SaveTarget(m_order[i], static_cast<int>(i), result.error))
                return result;
        }

        ChunkWriter file;
        file.Begin(kHeaderChunk);
        file.Write(kMagic, sizeof kMagic);
        file.WriteU32(kFormatVersion);
        file.WriteU32(static_cast<std::uint32_t>(m_order.size()));
        // With this count the fixed part of the header is 16 bytes: 4 of magic and three 4-byte
        // numbers. The loader checks the header's length against 16 plus 4 per root.
        file.WriteU32(static_cast<std::uint32_t>(rootIds.size()));
        for (std::int32_t id : rootIds)
            file.WriteI32(id);
        file.End();
        file.Begin(kClassDirChunk);
        // Written in the order in which ClassIndex handed out positions; the index in each target
        // header relies on that order.
        for (const ClassKey& k : m_classes) {
            file.Begin(kClassChunk);
            file.WriteU32(k.sid);
            file.WriteU32(k.a);
            file.WriteU32(k.b);
            file.Write(k.name.c_str(), k.name.size() + 1);
            file.End();
        }
        file.End();
        file.Begin(kTargetsChunk);
        // m_writer's bytes are complete target chunks lying side by side, so they go in as chunks
        // and make the targets chunk a container.
        file.AppendRaw(m_writer.Bytes(), true);
        file.End();
        if (file.Failed() || m_writer.Failed()) {
            result.error = "the scene is too large for a scene file";
            return result;
        }
        out = std::move(file.Bytes());
        result.ok = true;
        result.targetCount = static_cast<int>(m_order.size());
        return result;
    }

private:
    struct ClassKey {
        SClass_ID sid;
        ULONG a;
        ULONG b;
        std::string name;
    };

    // Returns the position of the class in the directory, adding it on first use. Only the super
    // class id and the two halves of the class id are compared; the name stored is the one that
    // came with the first target of that class.
    std::uint32_t ClassIndex(SClass_ID sid, Class_ID cid, const std::string& name)
    {
        for (std::size_t i = 0; i < m_classes.size(); ++i) {
            const ClassKey& k = m_classes[i];
            if (k.sid == sid && k.a == cid.PartA() && k.b == cid.PartB())
                return static_cast<std::uint32_t>(i);
        }
        m_classes.push_back(ClassKey{sid, cid.PartA(), cid.PartB(), name});
        return static_cast<std::uint32_t>(m_classes.size() - 1);
    }

    static std::string NameOf(ReferenceTarget* t)
    {
        ClassEntry* e = GetClassDirectory().FindClassEntry(t->SuperClassID(), t->ClassID());
        return e != nullptr ? e->ClassName() : std::string();
    }

    // Writes one target chunk: header, references, app data and block, in that order. On failure
    // it returns with chunks still open, so m_writer is of no further use; Run gives up at once in
    // that case.
    bool SaveTarget(ReferenceTarget* t, int id, std::string& error)
    {
        auto* unknown = dynamic_cast<UnrecognizedTarget*>(t);
        const SClass_ID sid = unknown != nullptr ? unknown->m_sid : t->SuperClassID();
        const Class_ID cid = unknown != nullptr ? unknown->m_cid : t->ClassID();
        const std::string name = unknown != nullptr ? unknown->m_name : NameOf(t);

        m_writer.Begin(kTargetChunk);
        m_writer.Begin(kTargetHeaderChunk);
        m_writer.WriteI32(id);
        m_writer.WriteU32(ClassIndex(sid, cid, name));
        m_writer.End();

        const int count = std::max(0, t->NumRefs());
        std::vector<std::int32_t> refIds;
        // IdOf queues targets not seen before, so this loop is what carries the save from the
        // roots to everything they reach. An empty reference is kept as -1, because the position
        // in the list is the reference index.
        for (int i = 0; i < count; ++i)
            refIds.push_back(IdOf(t->GetReference(i)));
        m_writer.Begin(kTargetRefsChunk);
        // Count first, then one id per reference: three references make 16 bytes of data. ReadRefs
        // checks this relation exactly.
        m_writer.WriteI32(count);
        if (!refIds.empty())
            m_writer.Write(refIds.data(), refIds.size() * sizeof(std::int32_t));
        m_writer.End();

        if (t->NumAppDataChunks() > 0) {
            m_writer.Begin(kTargetAppDataChunk);
            for (int i = 0; i < t->NumAppDataChunks(); ++i) {
                const AppDataChunk* c = t->GetAppDataChunkByIndex(i);
                m_writer.Begin(kAppDataEntryChunk);
                m_writer.WriteU32(c->classID.PartA());
                m_writer.WriteU32(c->classID.PartB());
                m_writer.WriteU32(c->superClassID);
                m_writer.WriteU32(c->subID);
                // An entry without data still gets its 16 bytes of ids and reads back with length
                // 0.
                if (c->length > 0)
                    m_writer.Write(c->data, c->length);
                m_writer.End();
            }
            m_writer.End();
        }

        m_writer.Begin(kTargetBlockChunk);
        // From here until Save returns, this is the lowest depth the object may come back to. With
        // the target and block chunks open it is 2.
        m_baseDepth = m_writer.Depth();
        IOResult r = IO_OK;
        if (unknown != nullptr)
            m_writer.AppendRaw(unknown->m_block, unknown->m_blockIsContainer);
        else
            r = t->Save(this);
        // Save must close each chunk it opens. A chunk left open would make the End calls below
        // close the wrong chunks, so the save is refused.
        const bool balanced = m_writer.Depth() == m_baseDepth;
        m_baseDepth = 0;
        // Only IO_ERROR counts as a failed Save; other results are accepted as long as the writer
        // is intact and the chunks are balanced.
        if (r == IO_ERROR || m_writer.Failed() || !balanced) {
            error = "object " + std::to_string(id) + (name.empty() ? std::string() : " (" + name + ")")
                    + (balanced ? " could not be saved" : " left a chunk open in its block");
            return false;
        }
        m_writer.End();
        m_writer.End();
        return true;
    }

    ChunkWriter m_writer;
    int m_baseDepth = 0;
    std::unordered_map<ReferenceTarget*, int> m_ids;
    std::vector<ReferenceTarget*> m_order;
    std::vector<ClassKey> m_classes;
};

// Walks a chunk tree in memory; every length is checked against its parent.
class ChunkReader {
public:
    // The whole buffer is treated as an open container at depth 0. It is never popped, so
    // m_open.back() is valid in each method. The buffer is not copied and must outlive the reader.
    ChunkReader(const std::uint8_t* data, std::size_t size) : m_data(data)
    {
        m_open.push_back(Open{0, 0, size, 0, true});
    }

    IOResult OpenChunk()
    {
        Open& top = m_open.back();
        if (!top.container) {
            // An empty chunk reads as a container with nothing in it.
            return top.end == top.begin ? IO_END : IO_ERROR;
        }
        // IO_END means the container was read exactly to its end; leftover bytes too few for a
        // header are an error. The loops in the loader depend on that difference to tell a
        // finished list from a broken one.
        if (top.pos == top.end)
            return IO_END;
        if (top.end - top.pos < kChunkHeaderSize)
            return IO_ERROR;
        const std::uint8_t* p = m_data + top.pos;
        const USHORT id = GetU16(p);
        const std::uint32_t word = GetU32(p + 2);
        const std::size_t length = word & ~kContainerFlag;
        // The length includes the header, so anything below 6 is invalid. Without this check the
        // content would end before it begins, and a length of 0 would never move the parent
        // forward.
        if (length < kChunkHeaderSize || length > top.end - top.pos)
            return IO_ERROR;
        const std::size_t begin = top.pos + kChunkHeaderSize;
        const std::size_t end = top.pos + length;
        m_open.push_back(Open{id, begin, end, begin, (word & kContainerFlag) != 0});
        return IO_OK;
    }

    IOResult CloseChunk(int baseDepth)
    {
        // Refuses to go below the given depth. This keeps an object from closing its own block,
        // and with a base of 0 it keeps the outermost entry on the stack.
        if (Depth() <= baseDepth)
            return IO_ERROR;
        const Open closed = m_open.back();
        m_open.pop_back();
        // The parent continues after the child whatever was read of it, so callers can skip an
        // unknown or half-read chunk just by closing it.
        m_open.back().pos = closed.end;
        return IO_OK;
    }

    // Back to `depth`, wherever the reading stopped.
    void Unwind(int depth)
    {
        while (Depth() > depth)
            CloseChunk(depth);
    }

    // A short read still copies and consumes what is there but returns IO_ERROR: asking for 8
    // bytes with 5 left gives 5 in got and an error.
    IOResult Read(void* buf, std::size_t n, std::size_t* got)
    {
        if (got != nullptr)
            *got = 0;
        Open& top = m_open.back();
        if (top.container || Depth() == 0 || (buf == nullptr && n > 0))
            return IO_ERROR;
        const std::size_t avail = top.end - top.pos;
        const std::size_t take = std::min(avail, n);
        if (take > 0)
            std::memcpy(buf, m_data + top.pos, take);
        top.pos += take;
        if (got != nullptr)
            *got = take;
        return take == n ? IO_OK : IO_ERROR;
    }

    bool ReadU32(std::uint32_t& v) { return Read(&v, sizeof v, nullptr) == IO_OK; }
    bool ReadI32(std::int32_t& v) { return Read(&v, sizeof v, nullptr) == IO_OK; }

    // The rest of the current data chunk.
    bool Rest(const std::uint8_t*& p, std::size_t& n)
    {
        Open& top = m_open.back();
        if (top.container || Depth() == 0)
            return false;
        // Points into the reader's buffer instead of copying, and counts the rest as read. At the
        // end of the chunk it succeeds with n = 0, so callers that need at least one byte must
        // test for it.
        p = m_data + top.pos;
        n = top.end - top.pos;
        top.pos = top.end;
        return true;
    }

    USHORT PeekNextChunkID() const
    {
        // Returns 0 when no further header fits or the chunk holds data. The length of the next
        // chunk is not checked here, so OpenChunk can still fail after an id was returned.
        const Open& top = m_open.back();
        if (!top.container || top.end - top.pos < kChunkHeaderSize)
            return 0;
        return GetU16(m_data + top.pos);
    }

    // The whole content of the current chunk, whatever it holds.
    void Content(const std::uint8_t*& p, std::size_t& n) const
    {
        const Open& top = m_open.back();
        // Starts at the beginning of the chunk rather than at the read position, and does not move
        // that position.
        p = m_data + top.begin;
        n = top.end - top.begin;
    }

    USHORT CurId() const { return m_open.back().id; }
    std::size_t CurLength() const { return m_open.back().end - m_open.back().begin; }
    bool CurIsContainer() const { return m_open.back().container; }
    // The outermost entry is not counted, so 0 means that no chunk is open.
    int Depth() const { return static_cast<int>(m_open.size()) - 1; }

private:
    struct Open {
        USHORT id;
        std::size_t begin;
        std::size_t end;
        std::size_t pos;
        bool container;
    };
    const std::uint8_t* m_data;
    std::vector<Open> m_open;
};

// Reads the file, creates its objects and serves as the ILoad that an object's Load and the
// post-load steps see. The ILoad reading calls work only while m_baseDepth is above 0, that is,
// during an object's Load.
class SceneLoader : public ILoad {
public:
    SceneLoader(const std::uint8_t* data, std::size_t size, ClassDirectory& directory)
        : m_reader(data, size), m_size(size), m_directory(directory)
    {
    }

    // Run empties the list itself on success and on failure. This covers steps still pending when
    // the loader goes away without that having happened.
    ~SceneLoader() override
    {
        for (auto& cb : m_callbacks)
            cb.callback->Abandon();
    }

    // Outside an object's Load (post-load steps) there is nothing to read.
    IOResult OpenChunk() override { return m_baseDepth > 0 ? m_reader.OpenChunk() : IO_END; }
    USHORT CurChunkID() override { return m_reader.Depth() > m_baseDepth ? m_reader.CurId() : 0; }
    ULONG CurChunkLength() override
    {
        return m_reader.Depth() > m_baseDepth ? static_cast<ULONG>(m_reader.CurLength()) : 0;
    }
    int CurChunkDepth() override { return m_reader.Depth() - m_baseDepth; }
    IOResult CloseChunk() override { return m_baseDepth > 0 ? m_reader.CloseChunk(m_baseDepth) : IO_ERROR; }
    USHORT PeekNextChunkID() override { return m_baseDepth > 0 ? m_reader.PeekNextChunkID() : 0; }

    IOResult Read(void* buf, ULONG nbytes, ULONG* nread) override
    {
        if (m_baseDepth == 0) {
            if (nread != nullptr)
                *nread = 0;
            return IO_ERROR;
        }
        std::size_t got = 0;
        const IOResult r = m_reader.Read(buf, nbytes, &got);
        if (nread != nullptr)
            *nread = static_cast<ULONG>(got);
        return r;
    }

    IOResult ReadCStringChunk(char** buf) override
    {
        if (buf == nullptr || m_baseDepth == 0)
            return IO_ERROR;
        *buf = nullptr;
        const std::uint8_t* p = nullptr;
        std::size_t n = 0;
        if (!m_reader.Rest(p, n) || n == 0 || p[n - 1] != 0)
            return IO_ERROR;
        // The text lives in one buffer owned by the loader. The next call overwrites it and the
        // loader's end frees it, so an object must copy what it wants to keep.
        m_text.assign(reinterpret_cast<const char*>(p), n - 1);
        *buf = m_text.data();
        return IO_OK;
    }

    IOResult ReadWStringChunk(char16_t** buf) override
    {
        if (buf == nullptr || m_baseDepth == 0)
            return IO_ERROR;
        *buf = nullptr;
        const std::uint8_t* p = nullptr;
        std::size_t n = 0;
        // Needs an even number of bytes ending in a two-byte zero. For 6 bytes the result is 6 / 2
        // - 1 = 2 characters.
        if (!m_reader.Rest(p, n) || n < 2 || n % 2 != 0 || p[n - 1] != 0 || p[n - 2] != 0)
            return IO_ERROR;
        m_wideText.resize(n / 2 - 1);
        for (std::size_t i = 0; i + 1 < n / 2; ++i)
            m_wideText[i] = static_cast<char16_t>(GetU16(p + 2 * i));
        *buf = m_wideText.data();
        return IO_OK;
    }

    void RecordBackpatch(int refID, void** patchThis) override
    {
        // Only the address is kept; Connect writes through it once all objects exist, so the id
        // may name an object not yet read. The address must stay valid until then.
        if (patchThis != nullptr)
            m_backpatches.push_back(Backpatch{refID, patchThis});
    }

    void RegisterPostLoadCallback(PostLoadCallback* cb) override
    {
        if (cb != nullptr)
            RegisterPostLoadCallback(cb, cb->Priority());
    }

    void RegisterPostLoadCallback(PostLoadCallback* cb, int priority) override
    {
        // The running number breaks ties between equal priorities, so such steps run in the order
        // of registration.
        if (cb != nullptr)
            m_callbacks.push_back(Pending{cb, priority, m_nextCallback++});
    }

    void SetObsolete() override { m_obsolete = true; }

    // Runs the phases in order and resumes the hold before either return. Exceptions from an
    // object's code end the load as an ordinary failure, so the objects made so far are still
    // freed.
    SceneLoadResult Run()
    {
        SceneLoadResult result;
        theHold.Suspend();
        bool ok = false;
        try {
            ok = ReadFile() && Connect();
        } catch (const std::exception& e) {
            m_error = std::string("an object failed while loading: ") + e.what();
        } catch (...) {
            m_error = "an object failed while loading";
        }
        if (!ok) {
            // Pending steps are told that they will not run before the objects are freed. Clearing
            // the list afterwards keeps the destructor from calling Abandon a second time.
            for (auto& cb : m_callbacks)
                cb.callback->Abandon();
            m_callbacks.clear();
            ReferenceSystem::FreeGraph(Members());
            theHold.Resume();
            result.error = m_error;
            return result;
        }
        // Orphans are dropped only after the last step, so the loader deletes nothing that a step
        // may still look at.
        RunCallbacks();
        DropOrphans();
        theHold.Resume();
        result.ok = true;
        // The load still counts as successful here, so callers must go by ok and not by whether
        // error is empty.
        if (m_stepFailed)
            result.error = "a post-load step failed";
        result.obsolete = m_obsolete;
        result.roots = std::move(m_roots);
        return result;
    }

private:
    struct Backpatch {
        int id;
        void** where;
    };
    struct Pending {
        PostLoadCallback* callback;
        int priority;
        std::uint64_t order;
    };
    struct ClassRecord {
        SClass_ID sid;
        Class_ID cid;
        std::string name;
    };
    struct Loaded {
        ReferenceTarget* target = nullptr;
        std::vector<std::int32_t> refs;
    };

    bool Fail(const std::string& what)
    {
        // The first message stays, since it is nearest to the cause. The result is always false,
        // so callers can write "return Fail(...)".
        if (m_error.empty())
            m_error = "the scene file is truncated or corrupt: " + what;
        return false;
    }

    // Leaves the chunk open on success; the caller closes it. The three top-level chunks must
    // therefore appear in the order in which ReadFile asks for them.
    bool Expect(USHORT id, const char* what)
    {
        if (m_reader.OpenChunk() != IO_OK || m_reader.CurId() != id)
            return Fail(std::string("no ") + what);
        return true;
    }

    bool ReadFile()
    {
        if (!Expect(kHeaderChunk, "header"))
            return false;
        char magic[4] = {};
        std::uint32_t version = 0;
        std::uint32_t targetCount = 0;
        std::uint32_t rootCount = 0;
        if (m_reader.Read(magic, sizeof magic, nullptr) != IO_OK || std::memcmp(magic, kMagic, sizeof magic) != 0)
            return Fail("not a scene file");
        if (!m_reader.ReadU32(version) || !m_reader.ReadU32(targetCount) || !m_reader.ReadU32(rootCount))
            return Fail("short header");
        if (version != kFormatVersion) {
            // Set directly rather than through Fail, because a file of another version need not be
            // truncated or corrupt.
            m_error = "the scene file has format version " + std::to_string(version) + ", which this host does not read";
            return false;
        }
        // Every object needs a chunk of its own, so the count cannot exceed
        // what the file could hold; this bounds the table made from it.
        if (targetCount > m_size / kChunkHeaderSize)
            return Fail("object count " + std::to_string(targetCount) + " beyond the file's size");
        // Two roots must give a content length of 16 + 8 = 24. Checking this first ties the loop
        // below to bytes that are really in the chunk.
        if (m_reader.CurLength() != 16u + 4u * static_cast<std::size_t>(rootCount))
            return Fail("header length does not match its root count");
        for (std::uint32_t i = 0; i < rootCount; ++i) {
            std::int32_t id = -1;
            if (!m_reader.ReadI32(id) || id < -1 || id >= static_cast<std::int32_t>(targetCount))
                return Fail("root id out of range");
            // The caller takes each root over alone; a root named twice
            // would be handed over, and freed, twice.
            if (id >= 0 && std::find(m_rootIds.begin(), m_rootIds.end(), id) != m_rootIds.end())
                return Fail("root id " + std::to_string(id) + " listed twice");
            m_rootIds.push_back(id);
        }
        m_reader.CloseChunk(0);
        // Sized once, before any object is read. Ids index this table, so objects may come in any
        // order, and the Loaded reference that ReadTarget holds stays valid because the table does
        // not grow again.
        m_loaded.resize(targetCount);

        if (!Expect(kClassDirChunk, "class directory") || !ReadClasses())
            return false;
        m_reader.CloseChunk(0);
        if (!Expect(kTargetsChunk, "object list") || !ReadTargets())
            return false;
        m_reader.CloseChunk(0);
        return true;
    }

    bool ReadClasses()
    {
        IOResult r;
        while ((r = m_reader.OpenChunk()) == IO_OK) {
            // Chunks with other ids are skipped and do not count, so a class's index is its place
            // among the class chunks alone.
            if (m_reader.CurId() == kClassChunk) {
                std::uint32_t sid = 0, a = 0, b = 0;
                if (!m_reader.ReadU32(sid) || !m_reader.ReadU32(a) || !m_reader.ReadU32(b))
                    return Fail("short class entry");
                const std::uint8_t* p = nullptr;
                std::size_t n = 0;
                // The string built below stops at the first zero byte; requiring one at the end
                // keeps it from reading past the chunk.
                if (!m_reader.Rest(p, n) || n == 0 || p[n - 1] != 0)
                    return Fail("class name not terminated");
                m_classes.push_back(ClassRecord{sid, Class_ID(a, b), std::string(reinterpret_cast<const char*>(p))});
            }
            m_reader.CloseChunk(0);
        }
        return r == IO_END || Fail("broken class directory");
    }

    bool ReadTargets()
    {
        IOResult r;
        while ((r = m_reader.OpenChunk()) == IO_OK) {
            if (m_reader.CurId() == kTargetChunk && !ReadTarget())
                return false;
            // A target chunk sits at depth 2: the targets chunk is 1 and the target 2. Whatever
            // was left open inside is closed first, then the target chunk itself.
            m_reader.Unwind(2);
            m_reader.CloseChunk(1);
        }
        if (r != IO_END)
            return Fail("broken object list");
        // Connect uses each slot's target without a null test, so a gap in the ids has to end the
        // load here.
        for (std::size_t i = 0; i < m_loaded.size(); ++i) {
            if (m_loaded[i].target == nullptr)
                return Fail("object " + std::to_string(i) + " is missing");
        }
        return true;
    }

    // The header must come first, because it names the slot and the class needed to make the
    // object. The chunks after it may come in any order, and those with unknown ids are skipped.
    bool ReadTarget()
    {
        const int depth = m_reader.Depth();
        if (m_reader.OpenChunk() != IO_OK || m_reader.CurId() != kTargetHeaderChunk)
            return Fail("object without header");
        std::int32_t id = -1;
        std::uint32_t classIndex = 0;
        if (!m_reader.ReadI32(id) || !m_reader.ReadU32(classIndex))
            return Fail("short object header");
        // A slot that already has a target is refused; filling it again would leave the first
        // object without an id.
        if (id < 0 || static_cast<std::size_t>(id) >= m_loaded.size() || m_loaded[static_cast<std::size_t>(id)].target)
            return Fail("object id " + std::to_string(id) + " out of range or repeated");
        if (classIndex >= m_classes.size())
            return Fail("object " + std::to_string(id) + " names class " + std::to_string(classIndex)
                        + " of " + std::to_string(m_classes.size()));
        m_reader.CloseChunk(depth);
        const ClassRecord& cls = m_classes[classIndex];
        Loaded& slot = m_loaded[static_cast<std::size_t>(id)];
        UnrecognizedTarget* unknown = nullptr;
        if (!Create(cls, slot.target, unknown))
            return false;

        IOResult r;
        while ((r = m_reader.OpenChunk()) == IO_OK) {
            switch (m_reader.CurId()) {
            case kTargetRefsChunk:
                if (!ReadRefs(slot))
                    return false;
                break;
            case kTargetAppDataChunk:
                if (!ReadAppData(slot.target))
                    return false;
                break;
            case kTargetBlockChunk:
                if (!LoadBlock(slot.target, unknown, cls))
                    return false;
                break;
            default:
                break;
            }
            // An object may return from Load with chunks still open. If this chunk is at depth 3
            // and Load stopped at 5, Unwind goes back to 3 and the next call closes it, leaving
            // the reader at the target chunk.
            m_reader.Unwind(depth + 1);
            m_reader.CloseChunk(depth);
        }
        return r == IO_END || Fail("broken chunk in object " + std::to_string(id));
    }

    // Makes the object for one record, or a placeholder when the directory has no entry or the
    // entry yields no class descriptor. Each target made goes into m_created, from which a failed
    // load frees its objects.
    bool Create(const ClassRecord& cls, ReferenceTarget*& target, UnrecognizedTarget*& unknown)
    {
        ClassEntry* entry = m_directory.FindClassEntry(cls.sid, cls.cid);
        ClassDesc* cd = entry != nullptr ? entry->FullCD() : nullptr;
        if (cd == nullptr) {
            unknown = new UnrecognizedTarget(cls.sid, cls.cid, cls.name);
            target = unknown;
            m_created.push_back(target);
            return true;
        }
        void* made = cd->Create(TRUE);
        if (made == nullptr) {
            m_error = "the class \"" + cls.name + "\" could not make an object for the scene";
            return false;
        }
        // A dynamic_cast cannot start from void*, so the pointer is first taken as the Animatable
        // that a class is expected to return, then tested for being a reference target.
        auto* animatable = static_cast<Animatable*>(made);
        target = dynamic_cast<ReferenceTarget*>(animatable);
        if (target == nullptr) {
            animatable->DeleteThis();
            m_error = "the class \"" + cls.name + "\" does not make reference targets";
            return false;
        }
        m_created.push_back(target);
        return true;
    }

    bool ReadRefs(Loaded& slot)
    {
        std::int32_t count = 0;
        // The count must account for the whole chunk: three references need 4 + 12 = 16 bytes.
        // This is settled before the list is sized from the count.
        if (!m_reader.ReadI32(count) || count < 0
            || m_reader.CurLength() != 4u + 4u * static_cast<std::size_t>(count))
            return Fail("reference count does not match its chunk");
        slot.refs.resize(static_cast<std::size_t>(count));
        for (auto& id : slot.refs) {
            // The id may belong to an object not read yet, so only its range is checked;
            // ReadTargets makes sure later that each slot is filled.
            if (!m_reader.ReadI32(id) || id < -1 || static_cast<std::int64_t>(id) >= static_cast<std::int64_t>(m_loaded.size()))
                return Fail("reference id out of range");
        }
        return true;
    }

    bool ReadAppData(ReferenceTarget* target)
    {
        const int depth = m_reader.Depth();
        IOResult r;
        while ((r = m_reader.OpenChunk()) == IO_OK) {
            if (m_reader.CurId() == kAppDataEntryChunk) {
                std::uint32_t a = 0, b = 0, sid = 0, sub = 0;
                if (!m_reader.ReadU32(a) || !m_reader.ReadU32(b) || !m_reader.ReadU32(sid) || !m_reader.ReadU32(sub))
                    return Fail("short app data");
                const std::uint8_t* p = nullptr;
                std::size_t n = 0;
                if (!m_reader.Rest(p, n))
                    return Fail("broken app data");
                // The data pointer leads into the file's buffer, and the length may be 0.
                target->AddAppDataChunk(Class_ID(a, b), sid, sub, static_cast<DWORD>(n), p);
            }
            m_reader.CloseChunk(depth);
        }
        return r == IO_END || Fail("broken app data");
    }

    bool LoadBlock(ReferenceTarget* target, UnrecognizedTarget* unknown, const ClassRecord& cls)
    {
        if (unknown != nullptr) {
            // Kept as it stands, to be written back when the scene is saved.
            const std::uint8_t* p = nullptr;
            std::size_t n = 0;
            unknown->m_blockIsContainer = m_reader.CurIsContainer();
            m_reader.Content(p, n);
            // A copy is needed because the placeholder outlives the buffer being read. The
            // container flag is kept beside it, since the bytes alone do not tell chunks from
            // data.
            unknown->m_block.assign(p, p + n);
            return true;
        }
        // Opens the ILoad calls to the object and makes its block depth 0 for it. Setting this
        // back to 0 after Load closes them again, so post-load steps cannot read.
        m_baseDepth = m_reader.Depth();
        const IOResult r = target->Load(this);
        m_baseDepth = 0;
        if (r == IO_ERROR)
            return Fail("the block of a \"" + cls.name + "\" object does not read");
        return true;
    }

    bool Connect()
    {
        for (auto& slot : m_loaded) {
            for (std::size_t i = 0; i < slot.refs.size(); ++i) {
                const std::int32_t id = slot.refs[i];
                if (id < 0)
                    continue;
                // Asked after each object's Load has run, so an object can map old reference
                // positions to new ones by what it read. A negative answer drops the reference.
                const int index = slot.target->RemapRefOnLoad(static_cast<int>(i));
                if (index < 0)
                    continue;
                ReferenceSystem::Change(slot.target, index, m_loaded[static_cast<std::size_t>(id)].target, false, false);
            }
        }
        // All ids are checked before the first pointer is written, so a bad id leaves none of them
        // patched.
        for (const Backpatch& b : m_backpatches) {
            if (b.id < -1 || b.id >= static_cast<int>(m_loaded.size()))
                return Fail("back-patched id " + std::to_string(b.id) + " out of range");
        }
        for (const Backpatch& b : m_backpatches)
            *b.where = b.id < 0 ? nullptr : static_cast<void*>(m_loaded[static_cast<std::size_t>(b.id)].target);
        for (std::int32_t id : m_rootIds)
            m_roots.push_back(id < 0 ? nullptr : m_loaded[static_cast<std::size_t>(id)].target);
        return true;
    }

    void RunCallbacks()
    {
        // Steps may register steps; each round takes the lowest priority,
        // earliest registered.
        while (!m_callbacks.empty()) {
            auto next = std::min_element(m_callbacks.begin(), m_callbacks.end(), [](const Pending& x, const Pending& y) {
                return std::tie(x.priority, x.order) < std::tie(y.priority, y.order);
            });
            PostLoadCallback* cb = next->callback;
            // Removed before it runs, with the callback copied out first: the step may register
            // others, which can move the vector's storage and invalidate the iterator. With
            // priorities 5, 1, 5 the second step runs first, then the two others as registered.
            m_callbacks.erase(next);
            // The scene is connected by now; a failing fix-up is reported
            // and the others still run.
            try {
                cb->proc(this);
            } catch (...) {
                m_stepFailed = true;
            }
        }
    }

    // A target that ends the load with no maker, no root and no back-patched
    // pointer naming it is held by nothing (a corrupt file, or an id inside a
    // placeholder's block that nobody read); it is deleted rather than leaked.
    void DropOrphans()
    {
        // Uses m_roots, so it has to run before Run moves the roots into the result. Empty roots
        // add a null to the list, which sorting and unique reduce to a single one.
        std::vector<ReferenceTarget*> named(m_roots.begin(), m_roots.end());
        for (const Backpatch& b : m_backpatches) {
            if (b.id >= 0)
                named.push_back(m_loaded[static_cast<std::size_t>(b.id)].target);
        }
        std::sort(named.begin(), named.end());
        named.erase(std::unique(named.begin(), named.end()), named.end());
        ReferenceSystem::DeleteOrphans(Members(), named);
    }

    std::vector<ReferenceTarget*> Members() const
    {
        std::vector<ReferenceTarget*> members;
        std::unordered_set<ReferenceTarget*> seen;
        for (ReferenceTarget* t : m_created) {
            // A class may hand out the same object for two records. Listing it once, in order of
            // creation, keeps the cleanup from being given it twice.
            if (seen.insert(t).second)
                members.push_back(t);
        }
        return members;
    }

    ChunkReader m_reader;
    std::size_t m_size;
    ClassDirectory& m_directory;
    // Depth of the block being loaded; 0 means that no object is reading.
    int m_baseDepth = 0;
    std::string m_error;
    bool m_obsolete = false;
    bool m_stepFailed = false;
    std::vector<ClassRecord> m_classes;
    // Indexed by object id. The references stay plain ids until Connect turns them into pointers.
    std::vector<Loaded> m_loaded;
    std::vector<ReferenceTarget*> m_created;
    std::vector<std::int32_t> m_rootIds;
    std::vector<ReferenceTarget*> m_roots;
    std::vector<Backpatch> m_backpatches;
    std::vector<Pending> m_callbacks;
    std::uint64_t m_nextCallback = 0;
    std::string m_text;
    std::u16string m_wideText;
};

std::string HostPath(const char* path)
{
    // A null path becomes an empty one, and "a\b" becomes "a/b".
    std::string p = path != nullptr ? path : "";
    std::replace(p.begin(), p.end(), '\\', '/');
    return p;
}

}  // namespace

// Turns exceptions from an object's Save into an error result, so that Resume below is reached
// after a failure as well. The result is built anew there, dropping anything half filled.
SceneSaveResult SaveSceneToBuffer(const std::vector<ReferenceTarget*>& roots, std::vector<std::uint8_t>& out)
{
    theHold.Suspend();
    SceneSaver saver;
    SceneSaveResult result;
    try {
        result = saver.Run(roots, out);
    } catch (const std::exception& e) {
        result = SceneSaveResult();
        result.error = std::string("an object failed while saving: ") + e.what();
    } catch (...) {
        result = SceneSaveResult();
        result.error = "an object failed while saving";
    }
    theHold.Resume();
    return result;
}

SceneSaveResult SaveSceneFile(const char* path, const std::vector<ReferenceTarget*>& roots)
{
    std::vector<std::uint8_t> bytes;
    SceneSaveResult result = SaveSceneToBuffer(roots, bytes);
    if (!result.ok)
        return result;
    const std::string target = HostPath(path);
    // The bytes go to a second file next to the target first, so a failed write does not touch an
    // existing scene file.
    const std::string temp = target + ".saving";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Flushing brings out buffered write errors before the stream is tested. The enclosing
        // block then closes the file before it is renamed.
        out.flush();
        if (!out) {
            out.close();
            std::remove(temp.c_str());
            result.ok = false;
            result.error = "cannot write the scene file " + target;
            return result;
        }
    }
    if (std::rename(temp.c_str(), target.c_str()) != 0) {
        std::remove(temp.c_str());
        result.ok = false;
        result.error = "cannot replace the scene file " + target;
    }
    return result;
}

// The data is needed only for the length of the call; what the loader keeps from it is copied.
SceneLoadResult LoadSceneFromBuffer(const std::uint8_t* data, std::size_t size, ClassDirectory& directory)
{
    if (data == nullptr && size > 0) {
        SceneLoadResult result;
        result.error = "no scene data";
        return result;
    }
    // Null data of size 0 gets a valid address to point at. The load then takes the normal path:
    // no chunk can be opened, and the result reports a missing header.
    static const std::uint8_t kEmpty = 0;
    SceneLoader loader(data != nullptr ? data : &kEmpty, size, directory);
    return loader.Run();
}

SceneLoadResult LoadSceneFromBuffer(const std::uint8_t* data, std::size_t size)
{
    return LoadSceneFromBuffer(data, size, GetClassDirectory());
}

SceneLoadResult LoadSceneFile(const char* path, ClassDirectory& directory)
{
    const std::string p = HostPath(path);
    std::ifstream in(p, std::ios::binary);
    if (!in) {
        SceneLoadResult result;
        result.error = "cannot open the scene file " + p;
        return result;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Reaching the end of the file is normal here; only a real read error sets bad(). An empty
    // file passes on and fails in the loader for want of a header.
    if (in.bad()) {
        SceneLoadResult result;
        result.error = "cannot read the scene file " + p;
        return result;
    }
    return LoadSceneFromBuffer(bytes.data(), bytes.size(), directory);
}

SceneLoadResult LoadSceneFile(const char* path)
{
    return LoadSceneFile(path, GetClassDirectory());
}
