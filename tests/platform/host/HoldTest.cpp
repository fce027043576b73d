/*
 * Exercises theHold, the shared undo recorder, through reference changes between Item objects and
 * through hand-made RestoreObj records. A test opens a hold with Begin, changes references or
 * calls Put, and closes the hold with Cancel, Accept or End; it then checks references, undo names
 * and the count from Item::Live. Since theHold outlives a single test, the fixture empties it
 * before and after. Objects stay alive while a record needs them, so the live count is what shows
 * ownership.
 */
#include "TestItem.h"

#include "host/Hold.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class HoldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Entries left in the undo buffer may still own Items; they go first, so that freeing them
        // later cannot upset the count taken next.
        theHold.ClearUndoBuffer();
        m_liveBefore = Item::Live();
    }
    void TearDown() override
    {
        // The order matters: a DeleteMe inside an open hold is recorded and keeps its objects
        // alive, and undo entries can own Items too. Both are emptied before the roots go and the
        // live count is compared.
        while (theHold.Holding())
            theHold.Cancel();
        theHold.ClearUndoBuffer();
        for (Item* root : m_roots)
            root->DeleteMe();
        EXPECT_EQ(Item::Live(), m_liveBefore);
    }
    // Probes write here; they may live in the undo stack until TearDown.
    std::vector<std::string> log;

    // Makes an Item that TearDown deletes. Items attached below a root need no entry here, because
    // they go with their last reference.
    Item* Root(int v = 0)
    {
        m_roots.push_back(new Item(v));
        return m_roots.back();
    }

private:
    int m_liveBefore = 0;
    std::vector<Item*> m_roots;
};

// Counts its own calls and deletion.
struct Probe : RestoreObj {
    std::vector<std::string>* log;
    std::string name;
    int size;
    Probe(std::vector<std::string>* l, std::string n, int s = 1) : log(l), name(std::move(n)), size(s) {}
    ~Probe() override { log->push_back("free " + name); }
    // A zero isUndo comes from cancelling a hold, a nonzero one from Undo; the suffix lets the log
    // tell them apart.
    void Restore(int isUndo) override { log->push_back("restore " + name + (isUndo ? "" : " no-undo")); }
    void Redo() override { log->push_back("redo " + name); }
    int Size() override { return size; }
};

std::vector<ReferenceTarget*> RefsOf(Item* i)
{
    return i->refs;
}

TEST_F(HoldTest, CancelPutsEveryReferenceChangeBack)
{
    Item* owner = Root(1);
    auto* a = new Item(2);
    auto* b = new Item(3);
    owner->ReplaceReference(0, a);
    owner->ReplaceReference(1, b);
    const std::vector<ReferenceTarget*> before = RefsOf(owner);
    // a and b are counted here but fresh is not, so an equal count after Cancel means that a and b
    // survived and fresh was freed.
    const int live = Item::Live();

    theHold.Begin();
    auto* fresh = new Item(4);
    owner->ReplaceReference(0, fresh);  // a loses its last reference
    owner->DeleteReference(1);          // b too
    owner->ReplaceReference(5, a);      // a comes back elsewhere
    theHold.Cancel();

    EXPECT_FALSE(theHold.Holding());
    std::vector<ReferenceTarget*> after = RefsOf(owner);
    // Writing slot 5 may leave the list longer than before, so only the earlier slots are compared
    // and slot 5 is checked by itself.
    after.resize(before.size());
    EXPECT_EQ(after, before);
    EXPECT_EQ(owner->GetReference(5), nullptr);
    EXPECT_EQ(owner->HostReference(0), a);
    EXPECT_EQ(owner->HostReference(1), b);
    // Nothing was deleted, and the object made inside the hold is gone.
    EXPECT_EQ(Item::Live(), live);
    EXPECT_EQ(theHold.NumUndoEntries(), 0);
}

TEST_F(HoldTest, AcceptedHoldsUndoAndRedoByName)
{
    Item* owner = Root(1);
    auto* a = new Item(2);
    theHold.Begin();
    owner->ReplaceReference(0, a);
    theHold.Accept("Attach");
    auto* b = new Item(3);
    theHold.Begin();
    owner->ReplaceReference(0, b);
    theHold.Accept("Reload");
    theHold.Begin();
    theHold.Accept("Nothing");  // no record, no entry

    ASSERT_EQ(theHold.NumUndoEntries(), 2);
    EXPECT_STREQ(theHold.UndoName(0), "Reload");
    EXPECT_STREQ(theHold.UndoName(1), "Attach");
    EXPECT_EQ(theHold.UndoName(2), nullptr);

    // The steps share the same two entries, each starting where the last one stopped. After undo
    // attach the slot is empty, nothing is left to undo, and Attach is next to redo.
    struct Step {
        const char* name;
        bool undo;
        ReferenceTarget* expected;
        const char* nextUndo;
        const char* nextRedo;
    } steps[] = {
        {"undo reload", true, a, "Attach", "Reload"},
        {"undo attach", true, nullptr, nullptr, "Attach"},
        {"redo attach", false, a, "Attach", "Reload"},
        {"redo reload", false, b, "Reload", nullptr},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        EXPECT_TRUE(s.undo ? theHold.Undo() : theHold.Redo());
        EXPECT_EQ(owner->GetReference(0), s.expected);
        EXPECT_EQ(owner->HostReference(0), s.expected);
        const char* u = theHold.UndoName(0);
        const char* r = theHold.RedoName(0);
        EXPECT_EQ(u ? std::string(u) : "", s.nextUndo ? s.nextUndo : "");
        EXPECT_EQ(r ? std::string(r) : "", s.nextRedo ? s.nextRedo : "");
    }
    EXPECT_FALSE(theHold.Redo());
}

TEST_F(HoldTest, TargetDroppedInsideAHoldLivesUntilItsUndoRecordGoes)
{
    Item* owner = Root(1);
    Item* watcher = Root(2);
    auto* t = new Item(3);
    owner->ReplaceReference(0, t);
    // A target listed in weak is not kept alive by the watcher, so dropping the owner's reference
    // below deletes t although the watcher still refers to it.
    watcher->weak.insert(t);
    watcher->ReplaceReference(0, t);

    auto* child = new Item(4);
    t->ReplaceReference(0, child);
    struct Walk : DependentEnumProc {
        std::vector<int> seen;
        int proc(ReferenceMaker* m) override
        {
            seen.push_back(static_cast<Item*>(m)->value);
            return DEP_ENUM_CONTINUE;
        }
    };
    const int live = Item::Live();

    theHold.Begin();
    owner->DeleteReference(0);
    theHold.Accept("Delete");
    EXPECT_EQ(Item::Live(), live);  // kept for undo, with its own references
    EXPECT_TRUE(t->TestAFlag(A_IS_DELETED));
    EXPECT_EQ(t->GetReference(0), child);
    // Walks and messages pass it over.
    Walk walk;
    child->DoEnumDependents(&walk);
    // The walk reports the child itself first; t is flagged as deleted, so neither it nor the
    // makers behind it are reached.
    EXPECT_EQ(walk.seen, (std::vector<int>{4}));
    child->NotifyDependents(FOREVER, PART_ALL, REFMSG_CHANGE);
    EXPECT_FALSE(t->Heard(REFMSG_CHANGE, child));

    ASSERT_TRUE(theHold.Undo());
    EXPECT_EQ(owner->GetReference(0), t);
    EXPECT_FALSE(t->TestAFlag(A_IS_DELETED));
    Walk again;
    child->DoEnumDependents(&again);
    EXPECT_EQ(again.seen, (std::vector<int>{4, 3, 2, 1}));  // the owner began again last
    ASSERT_TRUE(theHold.Redo());
    EXPECT_EQ(owner->GetReference(0), nullptr);
    EXPECT_EQ(t->GetReference(0), child);

    theHold.ClearUndoBuffer();
    // The buffer held the last claim on t. Now t and its child go, two objects, and the watcher is
    // told and loses its reference.
    EXPECT_EQ(Item::Live(), live - 2);
    EXPECT_TRUE(watcher->Heard(REFMSG_TARGET_DELETED, t));
    EXPECT_EQ(watcher->GetReference(0), nullptr);
}

TEST_F(HoldTest, CancelBringsBackADeletedTargetWithItsLinks)
{
    Item* owner = Root(1);
    Item* watcher = Root(2);
    auto* t = new Item(3);
    auto* child = new Item(4);
    owner->ReplaceReference(0, t);
    watcher->weak.insert(t);
    watcher->ReplaceReference(2, t);
    t->ReplaceReference(1, child);
    const int live = Item::Live();

    theHold.Begin();
    // DeleteMe tells the dependents and empties their slots at once, even inside a hold; only the
    // freeing waits, so that Cancel can link the same objects again.
    t->DeleteMe();
    EXPECT_TRUE(watcher->Heard(REFMSG_TARGET_DELETED, t));
    EXPECT_EQ(owner->GetReference(0), nullptr);
    EXPECT_EQ(watcher->GetReference(2), nullptr);
    EXPECT_EQ(Item::Live(), live);  // the hold still needs them
    theHold.Cancel();

    EXPECT_EQ(owner->GetReference(0), t);
    EXPECT_EQ(watcher->GetReference(2), t);
    EXPECT_EQ(t->GetReference(1), child);
    EXPECT_EQ(t->NumDependents(), 2);
    EXPECT_FALSE(t->TestAFlag(A_IS_DELETED));
    EXPECT_EQ(Item::Live(), live);
}

TEST_F(HoldTest, NothingIsRecordedOutsideAHoldOrWhileSuspended)
{
    Item* owner = Root(1);
    auto* a = new Item(2);
    owner->ReplaceReference(0, a);  // not holding
    theHold.Begin();
    theHold.Suspend();
    EXPECT_TRUE(theHold.IsSuspended());
    auto* b = new Item(3);
    owner->ReplaceReference(1, b);
    theHold.Resume();
    EXPECT_EQ(theHold.Size(), 0);
    theHold.Cancel();
    EXPECT_EQ(owner->GetReference(0), a);
    // Set while the hold was suspended, so Cancel has no record of it and b stays.
    EXPECT_EQ(owner->GetReference(1), b);

    // Put takes ownership even with no hold open: the probe is then freed at once and not
    // restored.
    theHold.Put(new Probe(&log, "outside"));
    EXPECT_EQ(log, (std::vector<std::string>{"free outside"}));
}

TEST_F(HoldTest, NestedHoldsCancelOnlyTheirOwnPart)
{
    theHold.Begin();
    theHold.Put(new Probe(&log, "outer", 5));
    theHold.Begin();
    theHold.Put(new Probe(&log, "inner1", 7));
    theHold.Put(new Probe(&log, "inner2", 11));
    EXPECT_EQ(theHold.Size(), 23);
    theHold.Cancel();
    // Cancel restores newest first, and frees the inner records only after both have been
    // restored.
    EXPECT_EQ(log, (std::vector<std::string>{"restore inner2 no-undo", "restore inner1 no-undo", "free inner2", "free inner1"}));
    EXPECT_TRUE(theHold.Holding());
    // The size follows what is held after a part was cancelled.
    EXPECT_EQ(theHold.Size(), 5);
    theHold.Put(new Probe(&log, "counted", 2));
    EXPECT_EQ(theHold.Size(), 7);
    log.clear();
    log.clear();
    theHold.Begin();
    theHold.Put(new Probe(&log, "kept"));
    theHold.Accept("inner");  // stays with the outer hold
    EXPECT_EQ(theHold.NumUndoEntries(), 0);
    theHold.Accept("Outer");
    ASSERT_EQ(theHold.NumUndoEntries(), 1);
    EXPECT_STREQ(theHold.UndoName(0), "Outer");
    theHold.Undo();
    // The accepted inner record is undone together with the outer ones, newest first. No free
    // appears, since the entry stays available for redo.
    EXPECT_EQ(log, (std::vector<std::string>{"restore kept", "restore counted", "restore outer"}));
}

TEST_F(HoldTest, ReleaseEndAndMemoryLimitDiscardWithoutRestoring)
{
    theHold.Begin();
    theHold.Put(new Probe(&log, "dropped"));
    // Release drops the records but leaves the hold open, so the next Put still lands in it; End
    // closes it without an undo entry.
    theHold.Release();
    EXPECT_EQ(theHold.Size(), 0);
    theHold.Put(new Probe(&log, "ended"));
    theHold.End();
    EXPECT_FALSE(theHold.Holding());
    EXPECT_EQ(theHold.NumUndoEntries(), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"free dropped", "free ended"}));

    const std::size_t oldMax = theHold.GetMaxMem();
    theHold.SetMaxMem(100);
    for (const char* name : {"first", "second", "third"}) {
        theHold.Begin();
        theHold.Put(new Probe(&log, name, 40));
        theHold.Accept(name);
    }
    // 120 is over the limit: the oldest entry goes.
    EXPECT_EQ(theHold.NumUndoEntries(), 2);
    EXPECT_STREQ(theHold.UndoName(1), "second");
    // The limit belongs to the shared theHold, so it is put back for later tests.
    theHold.SetMaxMem(oldMax);
}

}  // namespace
