/*
 * Checks the links between objects that reference each other: who counts as a dependent, in what
 * order dependents are visited and notified, when a target is deleted, and how cloning, asset
 * listing and attached data follow the links. The tests build small graphs of Item objects, whose
 * slots are set with ReplaceReference and whose weak set marks targets they do not keep alive. The
 * fixture owns the roots and compares the number of live items before and after, so a leak fails
 * the test that caused it.
 */
#include "TestItem.h"

#include "host/Hold.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Frees what a test left behind and checks that no Item outlives it.
class ReferenceTest : public ::testing::Test {
protected:
    void SetUp() override { m_liveBefore = Item::Live(); }
    void TearDown() override
    {
        // The undo buffer is emptied before the roots go, and the items are counted last, when
        // both have let go.
        theHold.ClearUndoBuffer();
        for (Item* root : m_roots)
            root->DeleteMe();
        EXPECT_EQ(Item::Live(), m_liveBefore);
    }
    // An item that no other root references for good; the fixture deletes
    // the roots in the order they were made.
    Item* Root(int v = 0)
    {
        // Make a target before the roots that hold it. If a holder were deleted first, dropping
        // its last real reference would delete the target too and leave a dangling pointer in
        // m_roots.
        m_roots.push_back(new Item(v));
        return m_roots.back();
    }

private:
    int m_liveBefore = 0;
    std::vector<Item*> m_roots;
};

// Notes the value of each object the walk visits and can steer the walk at a chosen value. The
// default of -1 matches none of the values used here. Every object walked must be an Item, because
// the cast is not checked.
struct Recorder : DependentEnumProc {
    std::vector<int> visited;
    int skipAt = -1;
    int haltAt = -1;
    int proc(ReferenceMaker* rmaker) override
    {
        const int v = static_cast<Item*>(rmaker)->value;
        // The value is noted before the answer is chosen, so the object that skips or halts the
        // walk is itself in the list.
        visited.push_back(v);
        if (v == haltAt)
            return DEP_ENUM_HALT;
        if (v == skipAt)
            return DEP_ENUM_SKIP;
        return DEP_ENUM_CONTINUE;
    }
};

TEST_F(ReferenceTest, DependentsAreEnumeratedInOrderWithSkipAndHalt)
{
    // t is referenced by 1, 2, 3 (in that order); 10 references 1, 20
    // references 2; 1 is also referenced by 11.
    Item* t = Root(0);
    Item* d[4] = {nullptr, Root(1), Root(2), Root(3)};
    for (int i = 1; i <= 3; ++i)
        d[i]->ReplaceReference(0, t);
    Root(10)->ReplaceReference(0, d[1]);
    Root(11)->ReplaceReference(0, d[1]);
    Root(20)->ReplaceReference(0, d[2]);

    // The walk starts with t and goes depth first, taking dependents in the order they were
    // linked: 1 with its own 10 and 11, then 2 with 20, then 3. Skipping at 1 leaves out 10 and 11
    // but goes on to 2.
    struct Case {
        const char* name;
        int skipAt;
        int haltAt;
        std::vector<int> expected;
        bool halted;
    } cases[] = {
        {"whole walk", -1, -1, {0, 1, 10, 11, 2, 20, 3}, false},
        {"skip passes over dependents", 1, -1, {0, 1, 2, 20, 3}, false},
        {"halt stops everything", -1, 10, {0, 1, 10}, true},
        {"skip at the start", 0, -1, {0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder r;
        r.skipAt = c.skipAt;
        r.haltAt = c.haltAt;
        EXPECT_EQ(t->DoEnumDependents(&r), c.halted);
        EXPECT_EQ(r.visited, c.expected);
    }
}

TEST_F(ReferenceTest, MakerReferencingTwiceIsOneDependentVisitedOnce)
{
    Item* t = Root(0);
    Item* m = Root(1);
    m->ReplaceReference(0, t);
    // Slot 3 is past slot 0 with a gap between them, yet the target counts makers and not slots,
    // so there is still one dependent.
    m->ReplaceReference(3, t);
    ASSERT_EQ(t->NumDependents(), 1);
    EXPECT_EQ(m->ReferenceIndicesOf(t), (std::vector<int>{0, 3}));
    m->DeleteReference(0);
    // Slot 3 still points at t, so the link stays until that one goes too. The freed slot 0 reads
    // as null and slot 3 keeps its number.
    EXPECT_EQ(t->NumDependents(), 1);
    EXPECT_EQ(m->GetReference(0), nullptr);
    Recorder r;
    t->DoEnumDependents(&r);
    EXPECT_EQ(r.visited, (std::vector<int>{0, 1}));
}

TEST_F(ReferenceTest, LastRealReferenceDeletesTargetAfterTellingDependents)
{
    Item* owner = Root(1);
    Item* watcher = Root(2);
    Item* other = Root(3);
    auto* target = new Item(9);
    auto* child = new Item(10);
    target->ReplaceReference(0, child);
    owner->ReplaceReference(0, target);
    // The weak mark is set before the reference is made. That leaves owner with the only real
    // reference to the target.
    watcher->weak.insert(target);
    watcher->ReplaceReference(4, target);
    other->weak.insert(target);
    other->ReplaceReference(0, target);
    const int live = Item::Live();

    // Dropping a weak reference deletes nothing.
    other->DeleteReference(0);
    EXPECT_EQ(Item::Live(), live);

    // This drops the last real reference. The target is deleted, watcher is told and finds its
    // slot emptied, and child goes as well because only the target held it.
    owner->DeleteReference(0);
    EXPECT_TRUE(watcher->Heard(REFMSG_TARGET_DELETED, target));
    EXPECT_EQ(watcher->GetReference(4), nullptr);
    EXPECT_EQ(watcher->HostReference(4), nullptr);
    // The target and the child only it held are gone.
    EXPECT_EQ(Item::Live(), live - 2);
}

TEST_F(ReferenceTest, DependentMayDropReferencesAndDeleteOthersWhileNotified)
{
    Item* t = Root(0);
    auto* second = new Item(2);
    Item* first = Root(1);
    Item* third = Root(3);
    first->ReplaceReference(0, t);
    second->ReplaceReference(0, t);
    third->ReplaceReference(0, t);
    // The first dependent changes the list while it is being walked: it leaves, and it frees the
    // next one. The walk must not touch the freed object and must still reach third. Acting on
    // REFMSG_CHANGE alone keeps other messages from deleting second again.
    first->onNotify = [&](Item* self, RefMessage m, ReferenceTarget*) {
        if (m == REFMSG_CHANGE) {
            self->DeleteReference(0);
            second->DeleteMe();  // frees it before its turn comes
        }
        return REF_SUCCEED;
    };
    t->NotifyDependents(FOREVER, PART_ALL, REFMSG_CHANGE);
    EXPECT_TRUE(first->Heard(REFMSG_CHANGE, t));
    EXPECT_TRUE(third->Heard(REFMSG_CHANGE, t));
    ASSERT_EQ(t->NumDependents(), 1);
    EXPECT_EQ(t->Dependents().front(), third);
}

TEST_F(ReferenceTest, DependentMayDeleteTheTargetWhileNotified)
{
    // The target is not a root, because it is freed in the middle of its own NotifyDependents
    // call. From then on t is only an address to compare with and must not be dereferenced.
    auto* t = new Item(0);
    Item* a = Root(1);
    Item* b = Root(2);
    a->ReplaceReference(0, t);
    // With a weak reference b does not keep t alive, so it is the one left to hear of the
    // deletion.
    b->weak.insert(t);
    b->ReplaceReference(0, t);
    a->onNotify = [](Item* self, RefMessage m, ReferenceTarget*) {
        if (m == REFMSG_CHANGE)
            self->DeleteReference(0);  // t's last real reference
        return REF_SUCCEED;
    };
    t->NotifyDependents(FOREVER, PART_ALL, REFMSG_CHANGE);
    EXPECT_TRUE(b->Heard(REFMSG_TARGET_DELETED, t));
    EXPECT_EQ(b->GetReference(0), nullptr);
}

TEST_F(ReferenceTest, MessagesPropagateUnlessStoppedAndFilterBySuperClass)
{
    Item* t = Root(0);
    Item* mid = Root(1);
    Item* top = Root(2);
    mid->ReplaceReference(0, t);
    top->ReplaceReference(0, mid);
    struct Case {
        const char* name;
        RefResult midAnswer;
        BOOL propagate;
        SClass_ID sclass;
        bool midHears;
        bool topHears;
    } cases[] = {
        {"propagated", REF_SUCCEED, TRUE, NOTIFY_ALL, true, true},
        {"stopped", REF_STOP, TRUE, NOTIFY_ALL, true, false},
        {"not propagated", REF_SUCCEED, FALSE, NOTIFY_ALL, true, false},
        {"other super class", REF_SUCCEED, TRUE, GEOMOBJECT_CLASS_ID, false, false},
        {"same super class", REF_SUCCEED, TRUE, REF_TARGET_CLASS_ID, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both lists are cleared for each row, since a message heard in an earlier row would
        // otherwise satisfy this one.
        mid->heard.clear();
        top->heard.clear();
        mid->answer = c.midAnswer;
        t->NotifyDependents(FOREVER, PART_GEOM, REFMSG_CHANGE, c.sclass, c.propagate);
        EXPECT_EQ(mid->Heard(REFMSG_CHANGE, t), c.midHears);
        // top references mid and not t, so a message passed on reaches it with mid as the sender.
        // When mid is filtered out or stops the message, nothing is passed on.
        EXPECT_EQ(top->Heard(REFMSG_CHANGE, mid), c.topHears);
    }
}

TEST_F(ReferenceTest, DependencyTestMarksEveryMakerReached)
{
    Item* t = Root(0);
    Item* mid = Root(1);
    Item* top = Root(2);
    Item* unrelated = Root(3);
    mid->ReplaceReference(0, t);
    top->ReplaceReference(0, mid);
    // The message leaves its mark in this flag, so the flag is cleared first; otherwise an old
    // mark could pass for a new one.
    for (Item* i : {mid, top, unrelated})
        i->ClearAFlag(A_DEPENDENCY_TEST);
    t->NotifyDependents(FOREVER, PART_ALL, REFMSG_TEST_DEPENDENCY);
    EXPECT_TRUE(mid->TestAFlag(A_DEPENDENCY_TEST));
    EXPECT_TRUE(top->TestAFlag(A_DEPENDENCY_TEST));
    EXPECT_FALSE(unrelated->TestAFlag(A_DEPENDENCY_TEST));
}

TEST_F(ReferenceTest, ReferenceLoopDoesNotNotifyForEver)
{
    Item* a = Root(1);
    auto* b = new Item(2);  // goes with a
    a->ReplaceReference(0, b);
    // The link back to a is weak, so a alone keeps b alive and the pair can still be freed.
    b->weak.insert(a);
    b->ReplaceReference(0, a);
    a->NotifyDependents(FOREVER, PART_ALL, REFMSG_CHANGE);
    // The message goes from a to b, and from b back to a through the loop. It must end there, with
    // one message heard by each.
    EXPECT_EQ(b->heard.size(), 1u);
    EXPECT_EQ(a->heard.size(), 1u);
    // The loop is opened before the fixture deletes a.
    b->DeleteReference(0);
}

TEST_F(ReferenceTest, CloneKeepsSharedTargetsShared)
{
    Item* root = Root(1);
    auto* left = new Item(2);
    auto* right = new Item(3);
    auto* shared = new Item(4);
    // The graph is a diamond: left and right both hold shared. A clone that copied each path
    // separately would end up with two copies of shared.
    root->ReplaceReference(0, left);
    root->ReplaceReference(1, right);
    left->ReplaceReference(0, shared);
    right->ReplaceReference(0, shared);
    const DWORD data = 0xC0FFEE;
    shared->AddAppDataChunk(kItemClassID, REF_TARGET_CLASS_ID, 7, sizeof data, &data);

    auto* copy = static_cast<Item*>(CloneRefHierarchy(root));
    ASSERT_NE(copy, nullptr);
    auto* cl = static_cast<Item*>(copy->GetReference(0));
    auto* cr = static_cast<Item*>(copy->GetReference(1));
    ASSERT_NE(cl, left);
    ASSERT_NE(cr, right);
    EXPECT_EQ(cl->value, 2);
    EXPECT_EQ(cr->value, 3);
    auto* cs = static_cast<Item*>(cl->GetReference(0));
    // Both sides of the copy lead to the same new object, and its attached data came along.
    EXPECT_EQ(cs, cr->GetReference(0));
    EXPECT_NE(cs, shared);
    const AppDataChunk* c = cs->GetAppDataChunk(kItemClassID, REF_TARGET_CLASS_ID, 7);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(*static_cast<const DWORD*>(c->data), data);
    // The copied root is the only holder of the rest of the copy, so deleting it frees the four
    // new items and keeps the fixture's count even.
    copy->DeleteMe();
}

TEST_F(ReferenceTest, AssetEnumerationReachesEachObjectOnce)
{
    struct Files : AssetEnumCallback {
        std::vector<std::string> paths;
        void RecordAsset(const char* path) override { paths.push_back(path); }
    } files;
    Item* root = Root(1);
    auto* left = new Item(2);
    auto* right = new Item(3);
    auto* shared = new Item(4);
    root->name = "site.dxf";
    left->name = "left.dwg";
    shared->name = "shared.dwg";
    root->ReplaceReference(0, left);
    root->ReplaceReference(1, right);
    left->ReplaceReference(0, shared);
    right->ReplaceReference(0, shared);
    shared->weak.insert(root);
    shared->ReplaceReference(0, root);  // a loop back to the start
    root->EnumAuxFiles(files, 0);
    // The object shared by both sides is listed once, when reached through left, and the loop back
    // does not list the start again. right has no name and adds nothing.
    EXPECT_EQ(files.paths, (std::vector<std::string>{"site.dxf", "left.dwg", "shared.dwg"}));
    // Opens the loop again before the fixture deletes the root.
    shared->DeleteReference(0);
}

TEST_F(ReferenceTest, AppDataByKeyOnAnyAnimatable)
{
    Item* item = Root();
    const Class_ID other(0x51a70001, 0x2c0b0002);
    const char first[] = "one";
    const char second[] = "second";
    item->AddAppDataChunk(kItemClassID, REF_TARGET_CLASS_ID, 0, sizeof first, first);
    // A chunk with no data is still a chunk and counts towards the three.
    item->AddAppDataChunk(kItemClassID, REF_TARGET_CLASS_ID, 1, 0, nullptr);
    item->AddAppDataChunk(other, REF_TARGET_CLASS_ID, 0, sizeof second, second);
    // Same key again replaces.
    item->AddAppDataChunk(kItemClassID, REF_TARGET_CLASS_ID, 0, sizeof second, second);
    // The key is class, super class and number together. Four calls were made, but the last
    // repeats the key of the first, so three chunks remain.
    EXPECT_EQ(item->NumAppDataChunks(), 3);
    const AppDataChunk* c = item->GetAppDataChunk(kItemClassID, REF_TARGET_CLASS_ID, 0);
    ASSERT_NE(c, nullptr);
    // The length includes the terminating zero, 7 bytes for "second", which is what lets the data
    // be read as a string below.
    EXPECT_EQ(c->length, sizeof second);
    EXPECT_STREQ(static_cast<const char*>(c->data), "second");
    EXPECT_EQ(item->GetAppDataChunk(kItemClassID, REF_MAKER_CLASS_ID, 0), nullptr);
    EXPECT_TRUE(item->RemoveAppDataChunk(other, REF_TARGET_CLASS_ID, 0));
    EXPECT_FALSE(item->RemoveAppDataChunk(other, REF_TARGET_CLASS_ID, 0));
    EXPECT_EQ(item->NumAppDataChunks(), 2);
}

// A singleton that the host may "delete" but that stays, as a table that
// lives as long as the process does.
class Keeper : public Item {
public:
    // Nothing is freed; clearing the flag puts the object back in use. This matters here because
    // the test keeps its Keeper on the stack, where a delete would be undefined.
    void DeleteThis() override { ClearAFlag(A_IS_DELETED); }
};

TEST_F(ReferenceTest, ObjectThatKeepsItselfSurvivesItsDeletion)
{
    Item* owner = Root(1);
    Keeper keeper;
    auto* child = new Item(5);
    keeper.ReplaceReference(0, child);
    owner->ReplaceReference(0, &keeper);
    // The count is taken with both keeper and child alive. Only child goes, hence one less at the
    // end.
    const int live = Item::Live();
    owner->DeleteReference(0);
    EXPECT_FALSE(keeper.TestAFlag(A_IS_DELETED));
    EXPECT_EQ(keeper.NumRefs(), 1);
    EXPECT_EQ(keeper.GetReference(0), nullptr);  // it let go of what it held
    EXPECT_EQ(Item::Live(), live - 1);
    owner->ReplaceReference(0, &keeper);  // and can be used again
    EXPECT_EQ(keeper.NumDependents(), 1);
    // The keeper goes out of scope before the fixture deletes owner, so owner must let go of it
    // first.
    owner->DeleteReference(0);
}

TEST_F(ReferenceTest, FlagsAndBaseAnswers)
{
    Item* item = Root();
    item->SetAFlag(A_PLUGIN3 | A_WORK1);
    item->ClearAFlag(A_WORK1);
    EXPECT_TRUE(item->TestAFlag(A_PLUGIN3));
    EXPECT_FALSE(item->TestAFlag(A_WORK1));
    EXPECT_EQ(item->GetInterface(0x1173F), nullptr);
    EXPECT_EQ(item->GetInterface(Interface_ID(1, 2)), nullptr);
    EXPECT_EQ(item->NumSubs(), 0);
    EXPECT_EQ(item->SubAnim(0), nullptr);
    // A negative slot is refused, even when the new target is null.
    EXPECT_EQ(item->ReplaceReference(-1, nullptr), REF_FAIL);
}

}  // namespace

TEST_F(ReferenceTest, LongDependentListsKeepOrderAndCountsAsMakersComeAndGo)
{
    // Enough makers for the list to be indexed and swept.
    Item* t = Root(0);
    std::vector<Item*> makers;
    for (int i = 1; i <= 60; ++i) {
        makers.push_back(Root(i));
        makers.back()->ReplaceReference(0, t);
    }
    // Every third maker references twice; the others drop out, and one in
    // each ten references again (those that had left come back at the end).
    for (std::size_t i = 0; i < makers.size(); ++i) {
        // Of the 60 makers, the 20 at indices 0, 3, 6 and so on stay with two references, and the
        // other 40 leave. Index 0 comes first and stays, so t never loses its last real reference.
        if (i % 3 == 0)
            makers[i]->ReplaceReference(1, t);
        else
            makers[i]->DeleteReference(0);
    }
    for (std::size_t i = 1; i < makers.size(); i += 10)
        makers[i]->ReplaceReference(2, t);
    // The makers that stayed keep their places, and 1, 11, 31 and 41 follow at the end because
    // they left and came back. Indices 21 and 51 are multiples of 3, so another reference does not
    // move them. That makes 20 + 4 = 24.
    std::vector<ReferenceMaker*> expected;
    for (std::size_t i = 0; i < makers.size(); i += 3)
        expected.push_back(makers[i]);
    for (std::size_t i = 1; i < makers.size(); i += 10)
        if (i % 3 != 0)  // the others never left
            expected.push_back(makers[i]);
    EXPECT_EQ(t->Dependents(), expected);
    // A maker referencing twice stays a dependent until both are gone.
    makers[0]->DeleteReference(0);
    EXPECT_TRUE(t->IsLinkedFrom(makers[0]));
    makers[0]->DeleteReference(1);
    EXPECT_FALSE(t->IsLinkedFrom(makers[0]));
    EXPECT_EQ(t->NumDependents(), static_cast<int>(expected.size()) - 1);
    Recorder r;
    t->DoEnumDependents(&r);
    // The walk visits t itself as well, which makes up for the maker that has just left: 1 + 23 =
    // 24.
    EXPECT_EQ(r.visited.size(), expected.size());
}
