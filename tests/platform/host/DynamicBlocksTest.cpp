/*
 * Checks two levels of bookkeeping: a registry that finds entries by category and name, and an
 * entry that keeps nodes in a flat list, where a child refers to its parent by index.
 */
#include "host/DynamicBlocks.h"

#include "host/INode.h"
#include "host/Interface.h"
#include "host/TriObject.h"

#include <gtest/gtest.h>

TEST(DynamicBlocks, EntriesAreFoundByCategoryAndNameAndNeverMadeByALookUp)
{
    IDynamicBlockRegistry registry;
    EXPECT_EQ(registry.FindEntry("_DynamicBlock_", "Door"), nullptr);
    DynamicBlockEntry* door = registry.AddEntry("_DynamicBlock_", "Door");
    // A repeated add hands back the existing entry instead of making a second one.
    EXPECT_EQ(registry.AddEntry("_DynamicBlock_", "Door"), door);
    EXPECT_EQ(registry.FindEntry("_DynamicBlock_", "Door"), door);
    EXPECT_EQ(registry.FindEntry("_DynamicBlock_", "door"), nullptr);
    EXPECT_EQ(registry.FindEntry("Other", "Door"), nullptr);
    EXPECT_TRUE(RegisterCoreInterface(&registry));
    EXPECT_EQ(GetCOREInterface(DYNAMIC_BLOCK_REGISTRY_INTERFACE), &registry);
    // The registry is a local, so it must leave the global list before it goes out of scope.
    UnregisterCoreInterface(&registry);
}

TEST(DynamicBlocks, ChildrenGoUnderANodeTheEntryHolds)
{
    Interface* ip = GetCOREInterface();
    INode* parent = ip->CreateObjectNode(new TriObject());
    INode* child = ip->CreateObjectNode(new TriObject());
    DynamicBlockEntry entry;
    entry.AddNode(parent, false);
    // Adding the same node twice keeps one item.
    entry.AddNode(parent, false);
    ASSERT_EQ(entry.Items().size(), 1u);
    EXPECT_EQ(entry.IndexOfNode(parent, false), 0);
    EXPECT_EQ(entry.IndexOfNode(child, false), -1);
    struct Case {
        const char* name;
        int index;
        INode* node;
        bool added;
    } cases[] = {
        {"below the first", -1, child, false},
        {"beyond the last", 1, child, false},
        {"no child", 0, nullptr, false},
        {"under the parent", 0, child, true},
    };
    // The refused cases come first, while the list still holds just the parent, so index 1 is out
    // of range.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = entry.Items().size();
        EXPECT_EQ(entry.AddChild(c.index, c.node, "leaf", false, true), c.added);
        EXPECT_EQ(entry.Items().size(), before + (c.added ? 1 : 0));
    }
    EXPECT_EQ(entry.IndexOfNode(child, false), 1);
    // The child is item 1, and its parent field holds index 0.
    EXPECT_EQ(entry.Items()[1].parent, 0);
    EXPECT_EQ(entry.Items()[1].name, "leaf");
    ip->DeleteNode(child, FALSE);
    ip->DeleteNode(parent, FALSE);
}
