/*
 * Runs the layer cache through loading, refreshing, direct inserts, saving and copying, and checks
 * which layers stay and which marks they keep. Names are matched without regard to case, and the
 * spelling stored first remains. Marks are set by index, but a refresh can drop entries and move
 * the later ones down. Only excluded layers are saved, so the others have to come back from the
 * drawing.
 */
#include "FakeLayers.h"
#include "GroupingTestSupport.h"

#include "grouping/LayerCache.h"

#include <gtest/gtest.h>

namespace {

// Lists the names in index order, so one comparison covers count, order and spelling.
std::vector<std::string> Names(const LayerCache& cache)
{
    std::vector<std::string> names;
    for (int i = 0; i < cache.Count(); ++i) {
        CStr name;
        EXPECT_TRUE(cache.GetName(i, name));
        names.push_back(name.data());
    }
    return names;
}

TEST(ExcludedLayersTest, RefreshKeepsMarksAddsNewAndForgetsGone)
{
    // Layers read from chunks start out excluded, as a chunk is stored only for such a layer.
    FakeLoad load({WideChunk(LayerCache::kExcludedLayerChunk, u"Plan|Walls"),
                   WideChunk(LayerCache::kExcludedLayerChunk, u"Doors")});
    LayerCache cache;
    ASSERT_EQ(cache.Load(&load), IO_OK);
    ASSERT_EQ(cache.Count(), 2);

    // A row gives name, off, frozen and locked. The row with a null name is skipped.
    FakeLayerDatabase db({{u"DOORS", false, true, false}, {nullptr}, {u"Windows", true, false, true}});
    cache.Refresh(&db);
    // Plan|Walls is gone from the drawing, so Doors moves from index 1 to 0 and takes its mark
    // along.
    EXPECT_EQ(Names(cache), (std::vector<std::string>{"Doors", "Windows"}));
    EXPECT_TRUE(cache.IsExcluded(0));
    EXPECT_TRUE(cache.IsFrozen(0));
    EXPECT_FALSE(cache.IsExcluded(1));
    EXPECT_TRUE(cache.IsOff(1));
    EXPECT_TRUE(cache.IsLocked(1));

    // Every seen mark is clear after a refresh: the next one purges what the
    // drawing lost since.
    db.rows = {{u"Windows"}};
    cache.Refresh(&db);
    EXPECT_EQ(Names(cache), (std::vector<std::string>{"Windows"}));

    // Without a database there is nothing to compare with, so the cache stays as it is.
    cache.Refresh(nullptr);
    EXPECT_EQ(cache.Count(), 1);
}

TEST(ExcludedLayersTest, LookupIgnoresCase)
{
    LayerCache cache;
    EXPECT_EQ(cache.Count(), 0);
    CStr name = "kept";
    EXPECT_FALSE(cache.GetName(0, name));
    EXPECT_FALSE(cache.IsLayerExcluded(u"walls"));

    EXPECT_EQ(cache.InsertOrUpdate(u"walls", false, false, false), 0);
    EXPECT_EQ(cache.InsertOrUpdate(u"Doors", false, false, false), 1);
    cache.SetExcluded(0, 1);
    // Updates the entry at index 0 and returns that index instead of adding a third layer.
    EXPECT_EQ(cache.InsertOrUpdate(u"WALLS", true, false, false), 0);

    struct Case {
        const char16_t* name;
        bool excluded;
        int index;
    } cases[] = {{u"WALLS", true, 0}, {u"Walls", true, 0}, {u"doors", false, 1}, {u"Windows", false, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(CStr(c.name).data());
        EXPECT_EQ(cache.IsLayerExcluded(c.name), c.excluded);
        // For a name that is not found, the index must still be -1 afterwards.
        int index = -1;
        EXPECT_EQ(cache.FindIndex(c.name, index), c.index >= 0);
        EXPECT_EQ(index, c.index);
    }
    // The first spelling stays.
    ASSERT_TRUE(cache.GetName(0, name));
    EXPECT_EQ(name, "walls");
    EXPECT_TRUE(cache.IsOff(0));
}

TEST(ExcludedLayersTest, ChunksRoundTrip)
{
    LayerCache cache;
    cache.InsertOrUpdate(u"Wände", false, false, false);
    cache.InsertOrUpdate(u"Doors", false, false, false);
    cache.InsertOrUpdate(u"Plan|Walls", false, false, false);

    FakeSave none;
    // With no layer excluded, just the version chunk is written.
    ASSERT_EQ(cache.Save(&none), IO_OK);
    ASSERT_EQ(none.root.kids.size(), 1u);
    EXPECT_EQ(none.root.kids[0].id, LayerCache::kVersionChunk);

    cache.SetExcluded(0, 1);
    cache.SetExcluded(2, 1);
    FakeSave save;
    ASSERT_EQ(cache.Save(&save), IO_OK);
    // One version chunk plus two excluded layers. Doors is not written.
    ASSERT_EQ(save.root.kids.size(), 3u);

    // The names come back whole (they are 16-bit in the file), and a name
    // stored twice makes one layer.
    std::vector<Chunk> chunks = save.root.kids;
    chunks.push_back(WideChunk(LayerCache::kExcludedLayerChunk, u"plan|walls"));
    // A chunk with an id the cache does not use must not stop the load.
    chunks.push_back(DataChunk<int>(42, 1));
    FakeLoad load(chunks);
    LayerCache loaded;
    ASSERT_EQ(loaded.Load(&load), IO_OK);
    EXPECT_EQ(Names(loaded), (std::vector<std::string>{"Wände", "Plan|Walls"}));
    EXPECT_TRUE(loaded.IsExcluded(0));
    EXPECT_TRUE(loaded.IsExcluded(1));

    // This sink fails at the first layer chunk, and Save() has to pass the error on.
    FakeSave failing(LayerCache::kExcludedLayerChunk);
    EXPECT_EQ(cache.Save(&failing), IO_ERROR);
}

TEST(ExcludedLayersTest, CopyIsDeepAndSelfAssignmentKeeps)
{
    LayerCache cache;
    cache.InsertOrUpdate(u"A", false, false, false);
    cache.SetExcluded(0, 1);
    LayerCache& same = cache;
    cache = same;
    EXPECT_EQ(Names(cache), (std::vector<std::string>{"A"}));

    LayerCache copy;
    copy.InsertOrUpdate(u"Old", false, false, false);
    copy = cache;
    // Emptying the source must leave the copy's names and marks intact.
    cache.Clear();
    EXPECT_EQ(Names(copy), (std::vector<std::string>{"A"}));
    EXPECT_TRUE(copy.IsLayerExcluded(u"a"));
    // A layer inserted since the last refresh counts as seen by the next
    // one, which keeps it; the one after forgets it.
    FakeLayerDatabase db({{u"B"}});
    copy.Refresh(&db);
    EXPECT_EQ(Names(copy), (std::vector<std::string>{"A", "B"}));
    copy.Refresh(&db);
    EXPECT_EQ(Names(copy), (std::vector<std::string>{"B"}));
}

}  // namespace
