/*
 * Checks a material that holds other materials in named slots: how the slots grow and shrink, how
 * a clone takes them along, and how loading reacts to a damaged slot count. Each test builds its
 * materials on the heap and ends by calling DeleteMe on the outer ones, which hold the inner ones
 * through their slots.
 */
#include "ChunkTree.h"

#include "host/MultiMtl.h"
#include "host/StdMat.h"

#include <gtest/gtest.h>

TEST(MultiMtlTest, NamedSlotsGrowAndHoldTheirMaterials)
{
    auto* multi = NewDefaultMultiMtl();
    StdMat* brick = NewDefaultStdMat();
    brick->SetName("Brick");
    StdMat* glass = NewDefaultStdMat();
    glass->SetName("Glass");

    // Filling slot 2 first grows the material to three slots and leaves 0 and 1 empty; filling
    // slot 0 then leaves the count at 3.
    EXPECT_TRUE(multi->SetSubMtlAndName(2, brick, "Walls"));
    EXPECT_TRUE(multi->SetSubMtlAndName(0, glass, ""));
    EXPECT_EQ(multi->NumSubMtls(), 3);
    EXPECT_EQ(multi->NumRefs(), 3);
    EXPECT_EQ(multi->GetSubMtl(2), brick);
    EXPECT_EQ(multi->GetSubMtl(0), glass);
    EXPECT_EQ(multi->GetSubMtl(1), nullptr);
    EXPECT_EQ(multi->GetSubMtlSlotName(2), CStr("Walls"));
    EXPECT_TRUE(multi->GetSubMtlSlotName(0).isNull());
    EXPECT_TRUE(multi->GetSubMtlSlotName(7).isNull());
    EXPECT_EQ(multi->FindSubMtl(brick), 2);
    // Slot 1 is empty, yet a search for null answers -1 and not 1.
    EXPECT_EQ(multi->FindSubMtl(nullptr), -1);

    struct Case {
        const char* name;
        int slot;
        bool ok;
    } cases[] = {
        {"negative slot", -1, false},
        {"beyond the limit", MultiMtl::kMaxSlots, false},
        {"last allowed slot", MultiMtl::kMaxSlots - 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Null is a valid thing to put in a slot, so the result depends on the slot number alone.
        // The accepted row grows the list to the limit, which is checked after the loop.
        EXPECT_EQ(multi->SetSubMtl(c.slot, nullptr), c.ok);
    }
    EXPECT_EQ(multi->NumSubMtls(), MultiMtl::kMaxSlots);

    // Shrinking drops the slots and their names; a material held only there
    // goes with its slot.
    multi->SetNumSubMtls(1);
    EXPECT_EQ(multi->NumSubMtls(), 1);
    EXPECT_EQ(multi->GetSubMtl(0), glass);
    EXPECT_TRUE(multi->GetSubMtlSlotName(2).isNull());
    // The list grows again after the shrink and now has glass in slots 0 and 1; the search answers
    // with the lower one.
    EXPECT_TRUE(multi->SetSubMtlAndName(1, glass, "Again"));
    EXPECT_EQ(multi->FindSubMtl(glass), 0);
    multi->DeleteMe();
}

TEST(MultiMtlTest, CloneCopiesSlotsAndNames)
{
    auto* multi = NewDefaultMultiMtl();
    StdMat* mat = NewDefaultStdMat();
    mat->SetDiffuse(Color(1.0f, 0.0f, 0.0f), 0);
    multi->SetSubMtlAndName(1, mat, "Red");
    multi->SetName("Facade");
    RemapDir remap;
    auto* copy = dynamic_cast<MultiMtl*>(multi->Clone(remap));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetName(), CStr("Facade"));
    EXPECT_EQ(copy->NumSubMtls(), 2);
    EXPECT_EQ(copy->GetSubMtlSlotName(1), CStr("Red"));
    auto* sub = dynamic_cast<StdMat*>(copy->GetSubMtl(1));
    ASSERT_NE(sub, nullptr);
    // The clone is deep: it has its own material with the same colour, so the copy and the source
    // are deleted separately.
    EXPECT_NE(sub, mat);
    EXPECT_EQ(sub->GetDiffuse(0), Color(1.0f, 0.0f, 0.0f));
    copy->DeleteMe();
    multi->DeleteMe();
}

TEST(MultiMtlTest, BrokenSlotCountsFailTheLoad)
{
    struct Case {
        const char* name;
        std::int32_t count;
        IOResult result;
    } cases[] = {
        {"as saved", 2, IO_OK},
        {"negative", -1, IO_ERROR},
        {"beyond the limit", MultiMtl::kMaxSlots + 1, IO_ERROR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* multi = NewDefaultMultiMtl();
        multi->SetSubMtlSlotName(1, "Roof");
        TreeSave save;
        ASSERT_EQ(multi->Save(&save), IO_OK);
        // Overwrites the slot count at the start of the saved chunk, so that loading meets the
        // count of this row. The true count is 2, because naming slot 1 made slots 0 and 1.
        PutAt<std::int32_t>(save.root.Find(0x4301), 0, c.count);
        auto* loaded = NewDefaultMultiMtl();
        TreeLoad load(save.root);
        EXPECT_EQ(loaded->Load(&load), c.result);
        if (c.result == IO_OK) {
            EXPECT_EQ(loaded->GetSubMtlSlotName(1), CStr("Roof"));
        }
        loaded->DeleteMe();
        multi->DeleteMe();
    }
}
