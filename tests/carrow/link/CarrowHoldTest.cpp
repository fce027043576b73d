/*
 * Checks how carrowHold and its scoped CarrowHoldSentry drive the host's undo system, theHold.
 * Change edits a plain int and hands a matching restore object to carrowHold.Put; the tests then
 * read the int, the deletion count and the state of theHold to tell a recorded edit from a
 * cancelled or refused one. Both holds are global, so the fixture resets them around each test and
 * checks at the end that nothing is left open or suspended. A Value has to outlive the restore
 * objects that refer to it.
 */
#include "host/Hold.h"
#include "link/CarrowHold.h"

#include <gtest/gtest.h>

namespace {

// A change to one int that a restore object can take back; the object notes
// when it is deleted.
struct Value {
    int now = 0;
    int deleted = 0;
};

// Keeps a reference to the Value, and even the destructor writes through it, so an object still
// held after its Value is gone would corrupt memory when deleted.
class SetValueRestore : public RestoreObj {
public:
    SetValueRestore(Value& v, int before, int after) : m_v(v), m_before(before), m_after(after) {}
    ~SetValueRestore() override { ++m_v.deleted; }
    void Restore(int) override { m_v.now = m_before; }
    void Redo() override { m_v.now = m_after; }

private:
    Value& m_v;
    int m_before;
    int m_after;
};

void Change(Value& v, int to)
{
    const int before = v.now;
    v.now = to;
    // Put takes ownership and may delete the object before it returns, so no pointer to it is kept
    // here.
    carrowHold.Put(new SetValueRestore(v, before, to));
}

class CarrowHoldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        theHold.ClearUndoBuffer();
        carrowHold.RestoreUndoRecording();
    }
    void TearDown() override
    {
        // This also runs after a test that stopped at a failed ASSERT, so a leftover block or open
        // hold does not reach the next test.
        carrowHold.RestoreUndoRecording();
        carrowHold.ResetHoldSystem();
        EXPECT_FALSE(theHold.Holding());
        EXPECT_FALSE(theHold.IsSuspended());
        EXPECT_EQ(CarrowHoldSentry::SentryDepth(), 0);
    }
};

TEST_F(CarrowHoldTest, SentryLeftWithoutAcceptCancelsTheOperation)
{
    Value v;
    {
        CarrowHoldSentry sentry;
        EXPECT_TRUE(theHold.Holding());
        Change(v, 1);
        // With two changes to one value the restores must run newest first: 2 goes back to 1, then
        // 1 to 0. In the other order the value would end at 1.
        Change(v, 2);
    }
    EXPECT_EQ(v.now, 0);
    EXPECT_FALSE(theHold.Holding());
    EXPECT_EQ(theHold.NumUndoEntries(), 0);
    EXPECT_EQ(carrowHold.BeginDepth(), 0);
}

TEST_F(CarrowHoldTest, NestedSentriesBeginTheHostHoldOnceAndTheOuterAcceptsIt)
{
    struct Case {
        const char* name;
        bool innerAccepts;
        bool outerAccepts;
        int valueAfter;
        int undoEntries;
    } cases[] = {
        {"both accept", true, true, 2, 1},
        {"inner accepts, outer fails", true, false, 0, 0},
        {"inner fails, outer accepts", false, true, 2, 1},
        {"both fail", false, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Value v;
        {
            CarrowHoldSentry outer;
            Change(v, 1);
            {
                CarrowHoldSentry inner;
                EXPECT_EQ(CarrowHoldSentry::SentryDepth(), 2);
                // Both sentries are counted, but only the outer one began the host hold, so the
                // begin depth stays at 1.
                EXPECT_EQ(carrowHold.BeginDepth(), 1);
                Change(v, 2);
                if (c.innerAccepts)
                    inner.Accept("Inner");
            }
            // The rest of the outer operation is still recorded.
            EXPECT_TRUE(theHold.Holding());
            // The value runs 0, 1, 2, 3, 2. It stays at 2 if the outer sentry accepts and unwinds
            // to 0 if it does not, whatever the inner one did.
            Change(v, 3);
            Change(v, 2);
            if (c.outerAccepts)
                outer.Accept("Carrow Reload");
        }
        EXPECT_EQ(v.now, c.valueAfter);
        EXPECT_FALSE(theHold.Holding());
        EXPECT_EQ(carrowHold.BeginDepth(), 0);
        ASSERT_EQ(theHold.NumUndoEntries(), c.undoEntries);
        if (c.undoEntries == 1) {
            EXPECT_STREQ(theHold.UndoName(0), "Carrow Reload");
            ASSERT_TRUE(theHold.Undo());
            EXPECT_EQ(v.now, 0);  // one entry takes the whole operation back
        }
        theHold.ClearUndoBuffer();  // the entries name v
    }
}

TEST_F(CarrowHoldTest, PutDeletesWhatItCannotHold)
{
    struct Case {
        const char* name;
        bool block;
        bool suspend;
        bool held;
    } cases[] = {
        {"recording", false, false, true},
        {"recording blocked", true, false, false},
        {"suspended", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Value v;
        {
            CarrowHoldSentry sentry;
            if (c.block)
                carrowHold.BlockUndoRecording();
            EXPECT_EQ(carrowHold.IsUndoRecordingBlocked(), c.block);
            if (c.suspend)
                carrowHold.Suspend();
            Change(v, 5);
            // Put deletes a refused object at once, so the count is already 1 here. A held one
            // lives until the sentry cancels.
            EXPECT_EQ(v.deleted, c.held ? 0 : 1);
            EXPECT_EQ(theHold.Size() > 0, c.held);
            if (c.suspend)
                carrowHold.Resume();
            carrowHold.RestoreUndoRecording();
        }
        // Cancelled: only a held change is taken back.
        EXPECT_EQ(v.now, c.held ? 0 : 5);
        EXPECT_EQ(v.deleted, 1);
    }
}

TEST_F(CarrowHoldTest, ExhaustedMemoryLeavesNoPartialEntryAndTheNextOperationRecords)
{
    const std::size_t oldLimit = theHold.GetMaxMem();
    // Low enough for the five changes below to go past it. The old limit returns before the second
    // operation, which has to record normally.
    theHold.SetMaxMem(3);
    Value v;
    {
        CarrowHoldSentry sentry;
        for (int i = 1; i <= 5; ++i) {
            Change(v, i);
            carrowHold.CheckMemoryExhaustion();
        }
        EXPECT_TRUE(carrowHold.IsMemoryExhausted());
        EXPECT_TRUE(theHold.IsSuspended());
        EXPECT_EQ(v.deleted, 5);  // released, then refused while suspended
        sentry.Accept("Carrow Attach");  // does nothing while exhausted
    }
    // The restore objects are gone, so leaving the sentry has nothing to take back and the last
    // value stays.
    EXPECT_EQ(v.now, 5);
    EXPECT_FALSE(carrowHold.IsMemoryExhausted());
    EXPECT_FALSE(theHold.Holding());
    EXPECT_FALSE(theHold.IsSuspended());
    EXPECT_EQ(theHold.NumUndoEntries(), 0);
    theHold.SetMaxMem(oldLimit);

    {
        CarrowHoldSentry sentry;
        EXPECT_TRUE(theHold.Holding());
        Change(v, 6);
        sentry.Accept("Carrow Reload");
    }
    EXPECT_EQ(theHold.NumUndoEntries(), 1);
    theHold.ClearUndoBuffer();
}

TEST_F(CarrowHoldTest, SuspendAndResumeCountOnlyTheirOwnHostSuspensions)
{
    carrowHold.Suspend();
    carrowHold.Suspend();
    EXPECT_TRUE(carrowHold.IsSuspended());
    EXPECT_EQ(carrowHold.SuspendDepth(), 2);
    carrowHold.Resume();
    carrowHold.Resume();
    EXPECT_FALSE(theHold.IsSuspended());

    carrowHold.BlockUndoRecording();
    carrowHold.Suspend();
    EXPECT_FALSE(theHold.IsSuspended());  // blocked: the host is left alone
    carrowHold.RestoreUndoRecording();
    // Answers a Suspend that never reached the host, so it must neither resume the host nor take
    // the depth below zero.
    carrowHold.Resume();
    EXPECT_FALSE(theHold.IsSuspended());
    EXPECT_EQ(carrowHold.SuspendDepth(), 0);
}

}  // namespace
