/*
 * Checks that LayerCache numbers layers from 0 in order of arrival, finds a known name again, and
 * keeps exclusion marks apart from the off, frozen and locked states.
 */
#include "SettingsTestSupport.h"

#include "grouping/LayerCache.h"

#include <gtest/gtest.h>

namespace {

TEST(LayerCacheTest, MarksAndStates)
{
    LayerCache layers;
    EXPECT_EQ(layers.AddLayer("0", false, false, false), 0);
    EXPECT_EQ(layers.AddLayer("Walls", true, true, true), 1);
    layers.SetExcluded(1, 1);
    // A known layer keeps its mark when its states change.
    EXPECT_EQ(layers.AddLayer("Walls", false, true, false), 1);
    EXPECT_TRUE(layers.IsExcluded(1));
    EXPECT_FALSE(layers.IsOff(1));
    EXPECT_TRUE(layers.IsFrozen(1));
    EXPECT_FALSE(layers.IsLocked(1));

    // The rows run in order on one cache, each building on the last. Mode -1 flips the mark, 0
    // clears it and 1 sets it; 5 changes nothing, nor does an index outside the list, such as 2 or
    // -1.
    struct Case {
        int index;
        int mode;
        bool excluded0;
        bool excluded1;
    } cases[] = {
        {0, -1, true, true}, {0, -1, false, true}, {1, 0, false, false}, {1, 5, false, false},
        {0, 1, true, false}, {2, 1, true, false},  {-1, -1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index * 10 + c.mode);
        layers.SetExcluded(c.index, c.mode);
        EXPECT_EQ(layers.IsExcluded(0), c.excluded0);
        EXPECT_EQ(layers.IsExcluded(1), c.excluded1);
    }
    CStr name = "kept";
    EXPECT_FALSE(layers.GetName(2, name));
    EXPECT_FALSE(layers.GetName(-1, name));
    EXPECT_EQ(name, "kept");
    EXPECT_FALSE(layers.IsFrozen(9));

    // Assignment replaces the old content, and the copy is independent: clearing it leaves the
    // source with two layers.
    LayerCache copy;
    copy.AddLayer("Old", false, false, false);
    copy = layers;
    ASSERT_EQ(copy.Count(), 2);
    ASSERT_TRUE(copy.GetName(1, name));
    EXPECT_EQ(name, "Walls");
    EXPECT_TRUE(copy.IsExcluded(0));
    copy.Clear();
    EXPECT_EQ(copy.Count(), 0);
    EXPECT_EQ(layers.Count(), 2);
}

}  // namespace
