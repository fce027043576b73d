/*
 * Tests the map that numbers material handles and redirects some of them to others, including its
 * chunk format and its reaction to host notifications. The map is a single shared instance, so the
 * fixture empties it around each test. Saved captures the map as a chunk tree and LoadFrom feeds a
 * tree back, while Data and Container build trees by hand for damaged or unusual input.
 */
#include "translate/DwgMaterialMap.h"

#include "ChunkTree.h"

#include "host/Notify.h"

#include <gtest/gtest.h>

namespace {

class DwgMaterialMapTest : public ::testing::Test {
protected:
    // Entries left by an earlier test would shift the numbering, since positions follow the order
    // of appending.
    void SetUp() override { map().Reset(); }
    void TearDown() override { map().Reset(); }
    static DwgMaterialMap& map() { return *DwgMaterialMap::GetInst(); }

    static ChunkNode Saved()
    {
        TreeSave save;
        save.BeginChunk(2103);
        EXPECT_EQ(map().Save(&save), IO_OK);
        save.EndChunk();
        // Returned by value, because the tree inside save ends with this function.
        return save.root.kids.at(0);
    }
    static IOResult LoadFrom(const ChunkNode& block)
    {
        // The block is the loader's root, so Load starts inside chunk 2103 as if the host had
        // already opened it.
        TreeLoad load(block);
        return map().Load(&load);
    }
};

ChunkNode Data(USHORT id, std::uint64_t value, std::size_t length = 8)
{
    ChunkNode n{id, {}, {}, false};
    n.data.resize(length);
    // Copies the leading bytes in memory order. A length under 8 makes a truncated entry, and
    // bytes past the eighth stay zero.
    std::memcpy(n.data.data(), &value, length < 8 ? length : 8);
    return n;
}

ChunkNode Container(USHORT id, std::vector<ChunkNode> kids)
{
    ChunkNode n{id, {}, std::move(kids), true};
    return n;
}

} // namespace

TEST_F(DwgMaterialMapTest, NumberingAndLookups)
{
    map().AppendMtlId(0x2A);
    map().AppendMtlId(0x30);
    // A repeated handle gets no new number, so the count stays at 2.
    map().AppendMtlId(0x2A);
    EXPECT_EQ(map().Count(), 2);

    struct Case {
        std::uint64_t handle;
        int index;
    } indices[] = {{0x2A, 1}, {0x30, 2}, {0x31, -1}};
    for (const Case& c : indices) {
        SCOPED_TRACE(c.handle);
        EXPECT_EQ(map().GetMaterialIdIndex(c.handle), c.index);
    }
    // Positions start at 1, so 0, negative values and 3 in a map of two give the invalid handle.
    struct Pos {
        int position;
        std::uint64_t handle;
    } positions[] = {{1, 0x2A}, {2, 0x30}, {3, DwgMaterialMap::kInvalidHandle},
                     {0, DwgMaterialMap::kInvalidHandle}, {-5, DwgMaterialMap::kInvalidHandle}};
    for (const Pos& p : positions) {
        SCOPED_TRACE(p.position);
        EXPECT_EQ(map().GetMaterialId(p.position), p.handle);
    }
}

TEST_F(DwgMaterialMapTest, TransformReplacesTheLookedUpHandle)
{
    map().AppendMtlId(0x2A);
    map().AppendTransformMtlId(0x99, 0x2A);
    map().AppendTransformMtlId(0x99, 0x77);  // the first replacement stays
    // 0x99 is looked up as 0x2A, which is number 1. Had 0x77 replaced the target, the answer would
    // be -1.
    EXPECT_EQ(map().GetMaterialIdIndex(0x99), 1);

    // A target above 32 bits is kept whole.
    const std::uint64_t wide = 0x123456789ABull;
    map().AppendMtlId(wide);
    map().AppendTransformMtlId(0x55, wide);
    // Cut to 32 bits, the target would be 0x456789AB, which is not in the list.
    EXPECT_EQ(map().GetMaterialIdIndex(0x55), 2);
}

TEST_F(DwgMaterialMapTest, EmptySaveWritesTheThreeContainers)
{
    const ChunkNode block = Saved();
    // An empty map still writes its containers, in this fixed order.
    ASSERT_EQ(block.kids.size(), 3u);
    EXPECT_EQ(block.kids[0].id, 5010);
    EXPECT_EQ(block.kids[1].id, 5012);
    EXPECT_EQ(block.kids[2].id, 5016);
    for (const ChunkNode& k : block.kids)
        EXPECT_TRUE(k.kids.empty());
}

TEST_F(DwgMaterialMapTest, SaveLayout)
{
    map().AppendMtlId(0x30);
    map().AppendMtlId(0x2A);
    map().AppendTransformMtlId(0x99, 0x30);
    ChunkNode block = Saved();

    ChunkNode* list = block.Find(5010);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->kids.size(), 2u);
    EXPECT_EQ(list->kids[0].data, Data(5011, 0x30).data);

    // Index entries in ascending handle order, the position in 4 bytes of 8.
    ChunkNode* index = block.Find(5012);
    ASSERT_EQ(index->kids.size(), 2u);
    // 0x2A was appended second but sorts first. Its stored position is 1, counted from zero, while
    // GetMaterialIdIndex would answer 2.
    EXPECT_EQ(index->kids[0].kids[0].data, Data(5014, 0x2A).data);
    EXPECT_EQ(index->kids[0].kids[1].data, Data(5015, 1).data);

    ChunkNode* transform = block.Find(5017);
    ASSERT_NE(transform, nullptr);
    EXPECT_EQ(transform->kids[0].data, Data(5018, 0x99).data);
    EXPECT_EQ(transform->kids[1].data, Data(5019, 0x30).data);
}

TEST_F(DwgMaterialMapTest, RoundTripKeepsWideHandles)
{
    // The low 32 bits equal 0x2A, so a map that dropped the high half would merge the two handles.
    const std::uint64_t wide = 0x1'0000'002Aull;
    map().AppendMtlId(0x2A);
    map().AppendMtlId(wide);
    map().AppendTransformMtlId(0x2'0000'0001ull, wide);
    const ChunkNode block = Saved();

    map().Reset();
    map().AppendMtlId(0x777);  // loading replaces what was there
    ASSERT_EQ(LoadFrom(block), IO_OK);
    EXPECT_EQ(map().Count(), 2);
    EXPECT_EQ(map().GetMaterialId(2), wide);
    EXPECT_EQ(map().GetMaterialIdIndex(wide), 2);
    EXPECT_EQ(map().GetMaterialIdIndex(0x2'0000'0001ull), 2);
    EXPECT_EQ(map().GetMaterialIdIndex(0x777), -1);
}

TEST_F(DwgMaterialMapTest, LoadRebuildsTheIndexFromTheList)
{
    // The stored index is wrong or absent in these rows, yet the numbers must follow the list in
    // 5010: 0x2A is 1 and 0x30 is 2.
    struct Case {
        const char* name;
        std::vector<ChunkNode> indexEntries;
    } cases[] = {
        {"no index stored", {}},
        {"position past the list",
         {Container(5013, {Data(5014, 0x30), Data(5015, 40)})}},
        {"position of another handle",
         {Container(5013, {Data(5014, 0x2A), Data(5015, 1)})}},
        {"handle not in the list",
         {Container(5013, {Data(5014, 0x55), Data(5015, 0)})}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ChunkNode block = Container(2103, {
            Container(5010, {Data(5011, 0x2A), Data(5011, 0x30)}),
            Container(5012, c.indexEntries),
            Data(4000, 7),  // not ours: skipped
        });
        ASSERT_EQ(LoadFrom(block), IO_OK);
        EXPECT_EQ(map().GetMaterialIdIndex(0x2A), 1);
        EXPECT_EQ(map().GetMaterialIdIndex(0x30), 2);
        EXPECT_EQ(map().GetMaterialIdIndex(0x55), -1);
        // A handle loaded from the list is known: appending it again adds nothing.
        map().AppendMtlId(0x30);
        EXPECT_EQ(map().Count(), 2);
    }
}

TEST_F(DwgMaterialMapTest, BrokenChunksFailAndLeaveTheMapEmpty)
{
    // Each row cuts one 8-byte field short, in the list, the index or the transforms. In the last
    // two the list itself reads well, so the map must drop what it had already loaded.
    struct Case {
        const char* name;
        ChunkNode block;
    } cases[] = {
        {"short list entry", Container(2103, {Container(5010, {Data(5011, 0x2A), Data(5011, 0x30, 3)})})},
        {"short index handle",
         Container(2103, {Container(5010, {Data(5011, 0x2A)}),
                          Container(5012, {Container(5013, {Data(5014, 0x2A, 2)})})})},
        {"short transform target",
         Container(2103, {Container(5010, {Data(5011, 0x2A)}),
                          Container(5016, {Container(5017, {Data(5018, 0x9), Data(5019, 0x2A, 4)})})})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An entry from before the load shows that a failure empties the map and does not restore
        // the old content.
        map().AppendMtlId(0x1);
        EXPECT_EQ(LoadFrom(c.block), IO_ERROR);
        EXPECT_EQ(map().Count(), 0);
        EXPECT_EQ(map().GetMaterialIdIndex(0x2A), -1);
        EXPECT_EQ(map().GetMaterialIdIndex(0x9), -1);
    }
}

TEST_F(DwgMaterialMapTest, HostResetAndNewSceneEmptyTheMap)
{
    for (int code : {NOTIFY_SYSTEM_POST_NEW, NOTIFY_SYSTEM_RESET_COMPLETE}) {
        SCOPED_TRACE(code);
        map().AppendMtlId(0x2A);
        map().AppendTransformMtlId(0x99, 0x2A);
        // Opening a file must leave the map alone; only the two codes in the loop are expected to
        // clear it here.
        BroadcastNotification(NOTIFY_FILE_POST_OPEN);
        EXPECT_EQ(map().GetMaterialIdIndex(0x2A), 1);
        BroadcastNotification(code);
        EXPECT_EQ(map().GetMaterialIdIndex(0x2A), -1);
        EXPECT_EQ(map().GetMaterialIdIndex(0x99), -1);
        map().AppendMtlId(0x30);
        // Numbering starts again at 1 after the notification.
        EXPECT_EQ(map().GetMaterialIdIndex(0x30), 1);
        map().Reset();
    }
}
