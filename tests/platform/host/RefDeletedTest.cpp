// A target hears that a maker let go of it: after a replace or a drop, not
// when undo or redo replays the change, not while it is being deleted.
#include "TestItem.h"

#include "host/Hold.h"

#include <gtest/gtest.h>

namespace {

class CountingItem : public Item {
public:
    void RefDeleted() override
    {
        ++heard;
        dependentsThen = NumDependents();
    }
    int heard = 0;
    int dependentsThen = -1;
};

TEST(RefDeleted, HeardOnceForEachDropOutsideReplays)
{
    theHold.ClearUndoBuffer();
    Item maker;
    auto* other = new Item;
    auto* target = new CountingItem;
    maker.refs.resize(2);
    ASSERT_EQ(maker.ReplaceReference(0, target), REF_SUCCEED);
    ASSERT_EQ(maker.ReplaceReference(1, target), REF_SUCCEED);
    EXPECT_EQ(target->heard, 0);

    theHold.Begin();
    ASSERT_EQ(maker.ReplaceReference(1, other), REF_SUCCEED);
    theHold.Accept("replace");
    EXPECT_EQ(target->heard, 1);
    // The maker still holds it through its other reference.
    EXPECT_EQ(target->dependentsThen, 1);

    ASSERT_TRUE(theHold.Undo());
    ASSERT_TRUE(theHold.Redo());
    EXPECT_EQ(target->heard, 1);

    // Setting the same target again drops nothing.
    ASSERT_EQ(maker.ReplaceReference(0, target), REF_SUCCEED);
    EXPECT_EQ(target->heard, 1);
    ASSERT_EQ(maker.ReplaceReference(1, target), REF_SUCCEED);
    EXPECT_EQ(target->heard, 1);
    ASSERT_EQ(maker.DeleteReference(1), REF_SUCCEED);
    EXPECT_EQ(target->heard, 2);

    // Deleting the target tells it nothing more.
    target->DeleteMe();
    theHold.ClearUndoBuffer();
}

}  // namespace
