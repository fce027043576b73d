// The link table's and the record's scene chunks: older layouts read through
// a loader of flat chunks, and whole scenes saved and opened again.
#include "LinkTestSupport.h"

#include "host/ClassDirectory.h"
#include "host/Hold.h"
#include "host/ILoad.h"
#include "host/Notify.h"
#include "link/LinkTable.h"
#include "link/LinkTableRecord.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// A loader over one level of data chunks.
class FlatLoad : public ILoad {
public:
    // One stored chunk: an id and its raw bytes, with no nesting.
    struct Chunk {
        USHORT id;
        std::vector<std::uint8_t> data;
    };
    explicit FlatLoad(std::vector<Chunk> chunks) : m_chunks(std::move(chunks)) {}
    // Callbacks that RunCallbacks did not take are abandoned here, which covers a load that failed
    // part way. RunCallbacks empties the list before it runs anything, so a callback that has run
    // is not abandoned as well.
    ~FlatLoad() override
    {
        for (PostLoadCallback* cb : m_callbacks)
            cb->Abandon();
    }

    // Builds a four-byte chunk by copying the value's bytes in the machine's own order. Read hands
    // the same bytes back, so a reader that copies them into a 32-bit integer gets v again.
    static Chunk Int(USHORT id, std::int32_t v)
    {
        Chunk c{id, std::vector<std::uint8_t>(4)};
        std::memcpy(c.data.data(), &v, 4);
        return c;
    }

    // Opening while a chunk is open answers IO_END, just as running out of chunks does. A reader
    // that looks for child chunks therefore finds none and stops, which is what keeps this loader
    // flat.
    IOResult OpenChunk() override
    {
        if (m_open || m_next >= m_chunks.size())
            return IO_END;
        m_open = true;
        m_pos = 0;
        return IO_OK;
    }
    // Indexes without a bounds check, as CurChunkLength, Read and ReadCStringChunk do. These four
    // may be called only while m_next names a chunk, which a successful OpenChunk ensures until
    // CloseChunk.
    USHORT CurChunkID() override { return m_chunks[m_next].id; }
    ULONG CurChunkLength() override { return static_cast<ULONG>(m_chunks[m_next].data.size()); }
    int CurChunkDepth() override { return m_open ? 1 : 0; }
    // Moves to the next chunk however much of this one was read, so a reader can skip a chunk by
    // closing it unread. The read position is left alone because the next OpenChunk sets it to
    // zero.
    IOResult CloseChunk() override
    {
        m_open = false;
        ++m_next;
        return IO_OK;
    }
    USHORT PeekNextChunkID() override { return m_next < m_chunks.size() ? m_chunks[m_next].id : 0; }
    // A request for more than is left copies what there is, reports that length and answers
    // IO_ERROR. Asking four bytes of the two-byte chunk {1, 2} copies two, sets nread to 2 and
    // fails; the short-chunk cases below depend on this.
    IOResult Read(void* buf, ULONG nbytes, ULONG* nread) override
    {
        const auto& d = m_chunks[m_next].data;
        const std::size_t n = std::min<std::size_t>(nbytes, d.size() - m_pos);
        std::memcpy(buf, d.data() + m_pos, n);
        m_pos += n;
        if (nread != nullptr)
            *nread = static_cast<ULONG>(n);
        return n == nbytes ? IO_OK : IO_ERROR;
    }
    // Takes the whole chunk regardless of m_pos and adds the terminator that the chunk data lacks.
    // The pointer goes into m_text, so it holds only until the next call or the loader's end.
    IOResult ReadCStringChunk(char** buf) override
    {
        m_text.assign(m_chunks[m_next].data.begin(), m_chunks[m_next].data.end());
        m_text.push_back('\0');
        *buf = m_text.data();
        return IO_OK;
    }
    IOResult ReadWStringChunk(char16_t**) override { return IO_ERROR; }
    void RecordBackpatch(int, void**) override {}
    void RegisterPostLoadCallback(PostLoadCallback* cb) override { m_callbacks.push_back(cb); }
    // The integer is dropped; the running order comes from each callback's own Priority().
    void RegisterPostLoadCallback(PostLoadCallback* cb, int) override { m_callbacks.push_back(cb); }
    void SetObsolete() override { obsolete = true; }

    // Runs the callbacks from the lowest Priority() up; the stable sort keeps equal ones in order
    // of registration. The list is swapped out first, so a callback registered during the run
    // lands in the emptied m_callbacks and waits for another call or for the destructor.
    void RunCallbacks(ILoad* self)
    {
        std::vector<PostLoadCallback*> cbs;
        cbs.swap(m_callbacks);
        std::stable_sort(cbs.begin(), cbs.end(),
                         [](PostLoadCallback* a, PostLoadCallback* b) { return a->Priority() < b->Priority(); });
        for (PostLoadCallback* cb : cbs)
            cb->proc(self);
    }

    bool obsolete = false;

private:
    std::vector<Chunk> m_chunks;
    std::size_t m_next = 0;
    std::size_t m_pos = 0;
    bool m_open = false;
    std::vector<char> m_text;
    std::vector<PostLoadCallback*> m_callbacks;
};

// A concrete record for the tests. DeleteThis frees the object, so it suits records made with new;
// those the tests keep on the stack must never reach it.
class PlainRecord : public LinkTableRecord {
public:
    Class_ID ClassID() override { return Class_ID(0x7e57f00d, 0x12); }
    SClass_ID SuperClassID() override { return REF_TARGET_CLASS_ID; }
    void DeleteThis() override { delete this; }
};

class LinkTableChunksTest : public ::testing::Test {
protected:
    // The cached table pointer is forgotten before the scene is reset, so that no lookup can
    // return a table of the previous scene. The instance is fetched after that and emptied, since
    // it may carry records from an earlier test.
    void SetUp() override
    {
        ForgetLinkTable();
        GetCOREInterface()->ResetScene();
        theHold.ClearUndoBuffer();
        table = LinkTable::GetInstance();
        table->ResetTable(NOTIFY_SYSTEM_PRE_RESET, 0);
    }
    // The table is emptied while the scene still stands, and the cached pointer goes before the
    // scene does.
    void TearDown() override
    {
        table->ResetTable(NOTIFY_SYSTEM_PRE_RESET, 0);
        ForgetLinkTable();
        GetCOREInterface()->ResetScene();
        theHold.ClearUndoBuffer();
    }

    // As a member it is built before SetUp and destroyed after TearDown, so the strings are
    // registered during both.
    ModuleStrings m_strings;
    LinkTable* table = nullptr;
};

TEST_F(LinkTableChunksTest, OlderLayoutsOfTheTable)
{
    struct Case {
        const char* name;
        std::vector<FlatLoad::Chunk> chunks;
        IOResult result;
        int slots;
        // In version 1 the stored count leaves out slot 0: a count of 2 gives 3 slots, and saved
        // reference 1 moves up to 2. In versions 2 and 3 the count is the number of slots and
        // references keep their index.
        int firstSavedRef;  // the table index the host's saved reference 1 goes to
    } cases[] = {
        {"version 1 with two records", {FlatLoad::Int(1999, 1), FlatLoad::Int(1050, 2)}, IO_OK, 3, 2},
        {"version 2", {FlatLoad::Int(1999, 2), FlatLoad::Int(1050, 3)}, IO_OK, 3, 1},
        {"version 3", {FlatLoad::Int(1999, 3), FlatLoad::Int(1050, 4)}, IO_OK, 4, 1},
        {"no count chunk", {FlatLoad::Int(1999, 3)}, IO_OK, 10, 1},
        {"negative count", {FlatLoad::Int(1999, 3), FlatLoad::Int(1050, -7)}, IO_ERROR, 0, 1},
        {"huge count", {FlatLoad::Int(1999, 3), FlatLoad::Int(1050, 0x7fffffff)}, IO_ERROR, 0, 1},
        {"short count chunk", {FlatLoad::Int(1999, 3), FlatLoad::Chunk{1050, {1, 2}}}, IO_ERROR, 0, 1},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the slots of the previous case could pass for the result of this one.
        table->ResetTable(NOTIFY_SYSTEM_PRE_RESET, 0);
        FlatLoad load(c.chunks);
        EXPECT_EQ(table->Load(&load), c.result);
        if (c.result != IO_OK)
            continue;
        EXPECT_EQ(table->RecordSlots(), c.slots);
        EXPECT_EQ(table->RemapRefOnLoad(1), c.firstSavedRef);
        load.RunCallbacks(&load);
    }
}

TEST_F(LinkTableChunksTest, VersionOneRecordsGetTheirSlotsAsIds)
{
    // Same chunks as the first case above: three slots, with saved references 0 and 1 going to
    // slots 1 and 2.
    FlatLoad load({FlatLoad::Int(1999, 1), FlatLoad::Int(1050, 2)});
    ASSERT_EQ(table->Load(&load), IO_OK);
    // The host restores the saved references 0 and 1 at the remapped slots.
    for (int saved : {0, 1}) {
        auto* record = new PlainRecord;
        // Ids 40 and 41 match neither slot, so the checks for 1 and 2 pass only if the ids were
        // really replaced.
        record->SetLinkID(40 + saved);
        table->ReplaceReference(table->RemapRefOnLoad(saved), record);
    }
    // Must follow the loop, because the post-load step needs the records in their slots.
    load.RunCallbacks(&load);
    EXPECT_EQ(table->NumLinks(), 2);
    ASSERT_NE(table->GetRecord(1), nullptr);
    ASSERT_NE(table->GetRecord(2), nullptr);
    EXPECT_EQ(table->GetRecord(1)->GetLinkID(), 1);
    EXPECT_EQ(table->GetRecord(2)->GetLinkID(), 2);
}

TEST_F(LinkTableChunksTest, RecordChunksOfOlderAndBrokenBlocks)
{
    struct Case {
        const char* name;
        std::vector<FlatLoad::Chunk> chunks;
        IOResult result;
        bool obsolete;
        // The failing cases expect -1: a one-byte id chunk must not leave a partial value in the
        // record.
        int linkId;
    } cases[] = {
        {"current", {FlatLoad::Int(0x0A27, 2), FlatLoad::Chunk{2500, {'a', '.', 'x'}}, FlatLoad::Int(2510, 3)}, IO_OK, false, 3},
        {"version 1 marks the scene obsolete", {FlatLoad::Int(0x0A27, 1), FlatLoad::Int(2510, 4)}, IO_OK, true, 4},
        {"settings without a format are skipped", {FlatLoad::Chunk{2520, {1, 2, 3}}, FlatLoad::Int(2510, 5)}, IO_OK, false, 5},
        {"short link id", {FlatLoad::Chunk{2510, {1}}}, IO_ERROR, false, -1},
        {"short file time", {FlatLoad::Chunk{2530, {1, 2, 3, 4}}}, IO_ERROR, false, -1},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlainRecord record;
        FlatLoad load(c.chunks);
        EXPECT_EQ(record.Load(&load), c.result);
        EXPECT_EQ(load.obsolete, c.obsolete);
        EXPECT_EQ(record.GetLinkID(), c.linkId);
        EXPECT_EQ(record.SettingsObject(), nullptr);
    }
}

TEST_F(LinkTableChunksTest, FileNameChangeClearsUpToDateAndResolvesAgain)
{
    PlainRecord record;
    // Set first so that the change of name has something to clear.
    record.SetUpToDate(1);
    record.SetFileName(CStr("first.dwg"));
    EXPECT_EQ(record.IsUpToDate(), 0);
    // Asking for the path between the two names matters: had the first result been kept, the
    // second check would show it.
    EXPECT_EQ(std::string(record.GetResolvedPath().data()), "first.dwg");
    record.SetFileName(CStr("second.dwg"));
    EXPECT_EQ(std::string(record.GetResolvedPath().data()), "second.dwg");
    EXPECT_EQ(record.CheckFileExists(), 0);
}

}  // namespace
