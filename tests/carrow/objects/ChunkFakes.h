// A loader over a flat list of data chunks and a saver that fails from a
// chosen write on, for the error paths of the objects' own blocks.
#pragma once

#include "host/ILoad.h"
#include "host/ISave.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// One chunk as the loader serves it: an id and its raw bytes, with no nesting.
struct FlatChunk {
    USHORT id;
    std::vector<std::uint8_t> data;
};

// Copies the object's bytes as they lie in memory, so T must be trivially copyable; a string or
// vector would leave stale pointers in the chunk. A four-byte integer gives a chunk of length 4.
template <class T>
FlatChunk ChunkOf(USHORT id, const T& value)
{
    FlatChunk c{id, std::vector<std::uint8_t>(sizeof(T))};
    std::memcpy(c.data.data(), &value, sizeof(T));
    return c;
}

class FlatLoad : public ILoad {
public:
    explicit FlatLoad(std::vector<FlatChunk> chunks) : m_chunks(std::move(chunks)) {}
    IOResult OpenChunk() override
    {
        // A second open is refused until CloseChunk, since chunks lie side by side and cannot
        // nest.
        if (m_open || m_next >= m_chunks.size())
            return IO_END;
        m_open = true;
        m_pos = 0;
        ++m_next;
        return IO_OK;
    }
    USHORT CurChunkID() override { return m_open ? Cur().id : 0; }
    ULONG CurChunkLength() override { return m_open ? static_cast<ULONG>(Cur().data.size()) : 0; }
    int CurChunkDepth() override { return m_open ? 1 : 0; }
    IOResult CloseChunk() override
    {
        m_open = false;
        return IO_OK;
    }
    USHORT PeekNextChunkID() override { return m_next < m_chunks.size() ? m_chunks[m_next].id : 0; }
    // Reads all of nbytes or nothing: a request past the chunk's end leaves the position and nread
    // as they were. In a four-byte chunk a read of 4 succeeds and a further read of 1 fails.
    IOResult Read(void* buf, ULONG nbytes, ULONG* nread) override
    {
        if (!m_open || m_pos + nbytes > Cur().data.size())
            return IO_ERROR;
        std::memcpy(buf, Cur().data.data() + m_pos, nbytes);
        m_pos += nbytes;
        if (nread != nullptr)
            *nread = nbytes;
        return IO_OK;
    }
    // Needs an open chunk. The text is copied to m_text, which adds the terminating zero, and the
    // pointer handed out lasts until the next call or the loader's end.
    IOResult ReadCStringChunk(char** buf) override
    {
        m_text.assign(Cur().data.begin(), Cur().data.end());
        *buf = m_text.data();
        return IO_OK;
    }
    IOResult ReadWStringChunk(char16_t**) override { return IO_ERROR; }
    void RecordBackpatch(int, void**) override {}
    void RegisterPostLoadCallback(PostLoadCallback*) override {}
    void RegisterPostLoadCallback(PostLoadCallback*, int) override {}
    void SetObsolete() override {}

private:
    // m_next already points past the open chunk, hence the minus one; at least one chunk must have
    // been opened.
    const FlatChunk& Cur() const { return m_chunks[m_next - 1]; }
    std::vector<FlatChunk> m_chunks;
    std::size_t m_next = 0;
    std::size_t m_pos = 0;
    bool m_open = false;
    std::string m_text;
};

// Every write from the failAt-th on (counting from 0) answers IO_ERROR;
// the chunk ids begun are recorded.
class FailingSave : public ISave {
public:
    explicit FailingSave(int failAt) : m_failAt(failAt) {}
    void BeginChunk(USHORT id) override
    {
        begun.push_back(id);
        ++m_depth;
    }
    void EndChunk() override { --m_depth; }
    int CurChunkDepth() override { return m_depth; }
    IOResult Write(const void*, ULONG, ULONG*) override { return Next(); }
    IOResult WriteCString(const char*) override { return Next(); }
    IOResult WriteWString(const char16_t*) override { return Next(); }
    int GetRefID(void*) override { return 0; }
    std::vector<USHORT> begun;

private:
    // The three write methods share this count. With failAt 2, writes 0 and 1 succeed and the rest
    // fail.
    IOResult Next() { return m_writes++ >= m_failAt ? IO_ERROR : IO_OK; }
    int m_failAt;
    int m_writes = 0;
    int m_depth = 0;
};
