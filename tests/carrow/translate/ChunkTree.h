// An in-memory chunk tree behind ISave and ILoad, so that a test can save an
// object's block, break one field and load it back, without a scene file.
#pragma once

#include "host/ILoad.h"
#include "host/ISave.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// TreeSave grows a tree of ChunkNode values out of the host's BeginChunk, Write and EndChunk
// calls, and TreeLoad walks such a tree with a stack of cursors. A node keeps its own bytes in
// data and its nested chunks in kids, so the order between bytes and nested chunks is not
// recorded. A test can build a tree by hand or take one from TreeSave, change it through Find and
// PutAt, and pass it to TreeLoad. TreeLoad keeps pointers into that tree, so the tree must outlive
// it and must not change while it is read.
struct ChunkNode {
    USHORT id = 0;
    std::vector<std::uint8_t> data;
    std::vector<ChunkNode> kids;
    bool hasKids = false;

    // The first chunk with this id, depth first; null when none.
    ChunkNode* Find(USHORT want)
    {
        // Only descendants are tested, not the node itself. The result points into a kids vector
        // and goes stale once that vector, or one above it, grows.
        for (ChunkNode& k : kids) {
            if (k.id == want)
                return &k;
            if (ChunkNode* f = k.Find(want))
                return f;
        }
        return nullptr;
    }
};

class TreeSave : public ISave {
public:
    ChunkNode root;

    void BeginChunk(USHORT id) override
    {
        ChunkNode* cur = Current();
        cur->hasKids = true;
        cur->kids.push_back(ChunkNode{id, {}, {}, false});
        // The path holds indices, not pointers, because a later push_back may move the siblings in
        // memory.
        m_path.push_back(cur->kids.size() - 1);
    }
    void EndChunk() override
    {
        if (!m_path.empty())
            m_path.pop_back();
    }
    int CurChunkDepth() override { return static_cast<int>(m_path.size()); }
    IOResult Write(const void* buf, ULONG n, ULONG* nwrit) override
    {
        ChunkNode* cur = Current();
        const auto* b = static_cast<const std::uint8_t*>(buf);
        // Successive writes to one chunk are joined, with no mark between them.
        cur->data.insert(cur->data.end(), b, b + n);
        if (nwrit)
            *nwrit = n;
        return IO_OK;
    }
    // The terminating zero is stored too, and ReadCStringChunk refuses a chunk without it.
    IOResult WriteCString(const char* s) override { return Write(s, static_cast<ULONG>(std::strlen(s) + 1), nullptr); }
    IOResult WriteWString(const char16_t* s) override
    {
        std::size_t n = 0;
        while (s[n])
            ++n;
        return Write(s, static_cast<ULONG>((n + 1) * sizeof(char16_t)), nullptr);
    }
    int GetRefID(void*) override { return -1; }

private:
    ChunkNode* Current()
    {
        ChunkNode* cur = &root;
        for (std::size_t i : m_path)
            cur = &cur->kids[i];
        return cur;
    }
    std::vector<std::size_t> m_path;
};

class TreeLoad : public ILoad {
public:
    explicit TreeLoad(const ChunkNode& root) { m_stack.push_back({&root, 0, 0}); }

    IOResult OpenChunk() override
    {
        Level& top = m_stack.back();
        // On IO_END nothing is pushed, so the caller must not match it with CloseChunk.
        if (top.next >= top.node->kids.size())
            return IO_END;
        m_stack.push_back({&top.node->kids[top.next++], 0, 0});
        return IO_OK;
    }
    USHORT CurChunkID() override { return m_stack.back().node->id; }
    ULONG CurChunkLength() override { return static_cast<ULONG>(m_stack.back().node->data.size()); }
    // The root level is not counted, so the depth starts at 0 as it does in TreeSave.
    int CurChunkDepth() override { return static_cast<int>(m_stack.size()) - 1; }
    IOResult CloseChunk() override
    {
        // The root level stays, which keeps m_stack.back() valid after surplus calls.
        if (m_stack.size() > 1)
            m_stack.pop_back();
        return IO_OK;
    }
    USHORT PeekNextChunkID() override
    {
        const Level& top = m_stack.back();
        return top.next < top.node->kids.size() ? top.node->kids[top.next].id : 0;
    }
    IOResult Read(void* buf, ULONG n, ULONG* nread) override
    {
        Level& top = m_stack.back();
        const std::size_t left = top.node->data.size() - top.pos;
        // A short chunk gives what it has and then fails: reading 8 bytes from 3 copies 3, sets
        // nread to 3 and returns IO_ERROR.
        const std::size_t take = n < left ? n : left;
        std::memcpy(buf, top.node->data.data() + top.pos, take);
        top.pos += take;
        if (nread)
            *nread = static_cast<ULONG>(take);
        return take == n ? IO_OK : IO_ERROR;
    }
    IOResult ReadCStringChunk(char** buf) override
    {
        const ChunkNode* n = m_stack.back().node;
        if (n->data.empty() || n->data.back() != 0)
            return IO_ERROR;
        // The text lives in the loader, so the next call overwrites what the caller was given.
        m_text.assign(reinterpret_cast<const char*>(n->data.data()));
        *buf = m_text.data();
        return IO_OK;
    }
    IOResult ReadWStringChunk(char16_t**) override { return IO_ERROR; }
    void RecordBackpatch(int, void**) override {}
    // The callback is deleted without being run.
    void RegisterPostLoadCallback(PostLoadCallback* cb) override { delete cb; }
    void RegisterPostLoadCallback(PostLoadCallback* cb, int) override { delete cb; }
    void SetObsolete() override {}

private:
    struct Level {
        const ChunkNode* node;
        std::size_t next;
        std::size_t pos;
    };
    std::vector<Level> m_stack;
    std::string m_text;
};

template <class T>
void PutAt(ChunkNode* n, std::size_t offset, T value)
{
    // A null node or a value that would not fit changes nothing: 4 bytes at offset 6 of 8 would
    // end at 10.
    if (n && offset + sizeof(T) <= n->data.size())
        std::memcpy(n->data.data() + offset, &value, sizeof(T));
}
