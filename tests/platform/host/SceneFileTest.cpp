/*
 * Saves small graphs of Item objects to bytes or to a file, loads them back through a
 * ClassDirectory, and checks shape, values, pointers and errors. The SceneFileTest tests share a
 * fixture that builds a five-item graph, deletes what a test hands to it, and compares the number
 * of live Items before and after, so a load that leaks fails in TearDown. Tests that act during a
 * load set the global Item::OnLoadHook, and the damage tests change copies of one good file. The
 * last test uses no fixture: a probe class writes nested chunks by hand and logs what the reader
 * answers.
 */
#include "TestItem.h"

#include "host/ClassDirectory.h"
#include "host/Hold.h"
#include "host/SceneFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Writes the graph below a target as text: values, references in brackets
// ("-" for null), a target met again as "#value".
std::string Describe(ReferenceTarget* t, std::map<ReferenceTarget*, bool>& seen)
{
    if (t == nullptr)
        return "-";
    // A target that is not an Item prints as "?", yet its references are still walked.
    auto* item = dynamic_cast<Item*>(t);
    const std::string label = item != nullptr ? std::to_string(item->value) : "?";
    if (seen[t])
        return "#" + label;
    // Marked before its references are walked, so a cycle would end in a "#" label instead of
    // endless recursion.
    seen[t] = true;
    std::string s = label;
    // Only reference slots are followed, empty ones included. The patched pointers do not show in
    // the text, so tests compare those separately.
    if (t->NumRefs() > 0) {
        s += "[";
        for (int i = 0; i < t->NumRefs(); ++i)
            s += (i ? " " : "") + Describe(t->GetReference(i), seen);
        s += "]";
    }
    return s;
}

std::string Describe(ReferenceTarget* t)
{
    // A fresh map for each graph, so a second description does not find targets already marked by
    // the first.
    std::map<ReferenceTarget*, bool> seen;
    return Describe(t, seen);
}

// Offset of the data of the chunk reached by following `path` (each step:
// id and how many chunks of that id to pass over first).
std::size_t FindChunk(const std::vector<std::uint8_t>& file, std::vector<std::pair<USHORT, int>> path)
{
    // A chunk is a six-byte header, made of a 16-bit id and a 32-bit length, followed by its data.
    // The length counts the header too, so pos + len is the next sibling. Each step of the path
    // narrows begin and end to the data of the chunk it found, and the next step searches only in
    // there.
    std::size_t begin = 0;
    std::size_t end = file.size();
    std::size_t data = 0;
    for (auto [id, skip] : path) {
        std::size_t pos = begin;
        bool found = false;
        while (pos + 6 <= end) {
            const USHORT cid = static_cast<USHORT>(file[pos] | (file[pos + 1] << 8));
            std::uint32_t len = 0;
            // Copied bytewise because the field may lie at an unaligned offset. The value is taken
            // in the machine's own byte order, the same way PutI32 writes one.
            std::memcpy(&len, &file[pos + 2], 4);
            // The top bit is not part of the length; left in, it would send pos far beyond the
            // end.
            len &= 0x7FFFFFFF;
            // skip goes down only on a matching id, since && stops early on the others. With
            // {0x0030, 1} the first such chunk takes skip from 1 to 0 and is passed over, and the
            // second one is taken.
            if (cid == id && skip-- == 0) {
                data = pos + 6;
                begin = data;
                end = pos + len;
                found = true;
                break;
            }
            pos += len;
        }
        // 0 can stand for "not found" because the data of a real chunk starts at offset 6 at the
        // earliest.
        if (!found)
            return 0;
    }
    return data;
}

void PutI32(std::vector<std::uint8_t>& file, std::size_t at, std::int32_t v)
{
    // Overwrites four bytes in place and leaves the size alone, so offsets found in the good file
    // still hold. at + 4 must not go beyond the end of the file.
    std::memcpy(&file[at], &v, 4);
}

class SceneFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Emptied before counting: targets kept only for undo are still live Items, and if they
        // went during the test the count in TearDown would not match.
        theHold.ClearUndoBuffer();
        m_liveBefore = Item::Live();
        // googletest builds a new fixture object for each test, so the directory is new as well
        // and needs the class again.
        directory.AddClass(&itemDesc);
    }
    void TearDown() override
    {
        // A hook may have captured local variables of the test body, and those are gone by now.
        Item::OnLoadHook() = nullptr;
        for (ReferenceTarget* t : m_owned)
            t->DeleteMe();
        // Items held only through references are not in m_owned. They have to go with the last
        // target that references them for this count to match.
        EXPECT_EQ(Item::Live(), m_liveBefore);
    }
    // Deleted by TearDown.
    template <class T>
    T* Own(T* t)
    {
        // Hand a target over once only, or TearDown would delete it twice. Meant for roots and for
        // items that nothing references, not for those a root already holds.
        m_owned.push_back(t);
        return t;
    }

    // root 1 references 2, nothing, 4 (shared with 2) and 3; 4 points at 5,
    // which nothing references, through a back-patched pointer; 1 points
    // at 4 the same way.
    Item* BuildGraph()
    {
        Item* root = Own(new Item(1));
        auto* a = new Item(2);
        auto* shared = new Item(4);
        auto* c = new Item(3);
        // Owned separately because patched is a plain pointer that keeps nothing alive; deleting
        // the root would leave 5 behind.
        Item* loose = Own(new Item(5));
        // Slot 1 stays empty, which gives the text "1[2[4] - #4 3]": 4 is written out below 2,
        // where the walk meets it first, and is only a "#" mark in slot 2.
        root->ReplaceReference(0, a);
        root->ReplaceReference(2, shared);
        root->ReplaceReference(3, c);
        a->ReplaceReference(0, shared);
        root->patched = shared;
        shared->patched = loose;
        // Both names hold characters outside ASCII, so the round trip covers multi-byte and 16-bit
        // text too.
        root->name = "Über";
        root->wideName = u"Ω layer";
        const DWORD tag = 0xFEEDBEEF;
        a->AddAppDataChunk(kItemClassID, REF_TARGET_CLASS_ID, 3, sizeof tag, &tag);
        return root;
    }

    std::vector<std::uint8_t> Save(const std::vector<ReferenceTarget*>& roots)
    {
        std::vector<std::uint8_t> bytes;
        const SceneSaveResult r = SaveSceneToBuffer(roots, bytes);
        // EXPECT rather than ASSERT, because a failing ASSERT returns without a value and does not
        // compile in a function that returns one. After a failed save the test goes on with
        // whatever is in bytes.
        EXPECT_TRUE(r.ok) << r.error;
        return bytes;
    }

    ClassDirectory directory;
    ItemClassDesc itemDesc;

private:
    int m_liveBefore = 0;
    std::vector<ReferenceTarget*> m_owned;
};

TEST_F(SceneFileTest, GraphLoadsBackWithTheSameShapeAndPatchedPointers)
{
    Item* root = BuildGraph();
    const std::vector<std::uint8_t> bytes = Save({root});

    const SceneLoadResult r = LoadSceneFromBuffer(bytes.data(), bytes.size(), directory);
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.roots.size(), 1u);
    // Loaded targets belong to the caller from here on; when the root is deleted it takes along
    // the ones it references.
    auto* loaded = Own(static_cast<Item*>(r.roots[0]));
    EXPECT_EQ(Describe(loaded), Describe(root));
    EXPECT_EQ(Describe(loaded), "1[2[4] - #4 3]");
    EXPECT_NE(loaded, root);
    EXPECT_EQ(loaded->name, "Über");
    EXPECT_EQ(loaded->wideName, u"Ω layer");
    EXPECT_FALSE(r.obsolete);

    auto* shared = static_cast<Item*>(loaded->GetReference(2));
    // Compares addresses, not values: a loader that made a second copy of 4 for the patched
    // pointer would still pass the text comparison above.
    EXPECT_EQ(loaded->patched, shared);
    ASSERT_NE(shared->patched, nullptr);
    auto* loose = Own(static_cast<Item*>(shared->patched));
    EXPECT_EQ(loose->value, 5);
    // A back-patched pointer registers no dependent, unlike a reference.
    EXPECT_EQ(loose->NumDependents(), 0);
    // References are linked for real: the shared target knows both makers.
    EXPECT_EQ(shared->NumDependents(), 2);
    // BuildGraph put the tag on 2, which sits in slot 0.
    const AppDataChunk* tag = loaded->GetReference(0)->GetAppDataChunk(kItemClassID, REF_TARGET_CLASS_ID, 3);
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(*static_cast<const DWORD*>(tag->data), 0xFEEDBEEFu);
}

TEST_F(SceneFileTest, PostLoadStepsRunByPriorityAfterEverythingIsConnected)
{
    Item* root = BuildGraph();
    const std::vector<std::uint8_t> bytes = Save({root});

    // Logs its item and priority when run and then deletes itself, so a Step must come from new
    // and may run only once. The members have to be read before that delete.
    struct Step : PostLoadCallback {
        std::vector<std::string>* log;
        Item* item;
        int priority;
        bool spawn;
        Step(std::vector<std::string>* l, Item* i, int p, bool s) : log(l), item(i), priority(p), spawn(s) {}
        int Priority() override { return priority; }
        void proc(ILoad* iload) override
        {
            // References and pointers are in place by now.
            log->push_back(std::to_string(item->value) + "@" + std::to_string(priority)
                           + (item->value == 1 && item->patched == item->GetReference(2) ? " patched" : ""));
            // The second argument replaces the new step's own priority. 9 would place it after
            // 5@8, whereas 1 places it ahead of the 4@5 that is still waiting. The log still says
            // 9, because proc prints the step's own field.
            if (spawn)
                iload->RegisterPostLoadCallback(new Step(log, item, 9, false), 1);
            delete this;
        }
    };
    std::vector<std::string> log;
    // Runs while an item is loading, at a point where its value has been read; the tests on value
    // below depend on that.
    Item::OnLoadHook() = [&log](Item* item, ILoad* iload) {
        // One item calling this is enough to mark the result of the whole load as obsolete.
        if (item->value == 4)
            iload->SetObsolete();
        // Equal priorities keep their registration order (1 loads first).
        const int priority = item->value == 3 ? 2 : (item->value == 5 ? 8 : 5);
        // The priorities come out as 2 for item 3, 8 for item 5, and 5 for items 1, 2 and 4, so 3
        // runs first and 5 last. Only item 2 spawns a second step.
        iload->RegisterPostLoadCallback(new Step(&log, item, priority, item->value == 2));
    };
    // 2's step registers one whose own priority (9) is overridden by 1, so
    // it runs next.
    const SceneLoadResult r = LoadSceneFromBuffer(bytes.data(), bytes.size(), directory);
    Item::OnLoadHook() = nullptr;
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.obsolete);
    auto* loaded = Own(static_cast<Item*>(r.roots[0]));
    // This is the loaded copy of 5, reachable only through the patched pointer of 4.
    Own(static_cast<Item*>(static_cast<Item*>(loaded->GetReference(2))->patched));
    EXPECT_EQ(log, (std::vector<std::string>{"3@2", "1@5 patched", "2@5", "2@9", "4@5", "5@8"}));
}

TEST_F(SceneFileTest, SavedReferenceIndicesAreRemappedOnLoad)
{
    Item* root = Own(new Item(1));
    root->ReplaceReference(0, new Item(2));
    root->ReplaceReference(1, new Item(3));
    const std::vector<std::uint8_t> bytes = Save({root});
    // An older layout kept slot 0 for something else: saved i goes to i + 1.
    Item::OnLoadHook() = [](Item* item, ILoad*) { item->refShift = item->value == 1 ? 1 : 0; };
    // Only item 1 gets a shift of 1, so its slot 0 lands in 1 and its slot 1 in 2, leaving slot 0
    // empty. That requires the hook to run before the references are put in place.
    const SceneLoadResult r = LoadSceneFromBuffer(bytes.data(), bytes.size(), directory);
    ASSERT_TRUE(r.ok) << r.error;
    auto* loaded = Own(static_cast<Item*>(r.roots[0]));
    EXPECT_EQ(Describe(loaded), "1[- 2 3]");
}

TEST_F(SceneFileTest, TargetsDeletedButKeptForUndoAreNotSaved)
{
    Item* root = Own(new Item(1));
    auto* gone = new Item(2);
    root->ReplaceReference(0, gone);
    // The deletion is recorded between Begin and Accept, so the undo buffer keeps 2 alive although
    // nothing references it any more.
    theHold.Begin();
    root->DeleteReference(0);
    theHold.Accept("Delete");
    root->weak.insert(gone);
    root->ReplaceReference(1, gone);  // a weak reference alone keeps nothing alive
    std::vector<std::uint8_t> bytes;
    const SceneSaveResult saved = SaveSceneToBuffer({root}, bytes);
    ASSERT_TRUE(saved.ok) << saved.error;
    // Only the root counts: 2 can be reached through slot 1, but weakly.
    EXPECT_EQ(saved.targetCount, 1);
    const SceneLoadResult r = LoadSceneFromBuffer(bytes.data(), bytes.size(), directory);
    ASSERT_TRUE(r.ok) << r.error;
    auto* loaded = Own(static_cast<Item*>(r.roots[0]));
    EXPECT_EQ(loaded->GetReference(0), nullptr);
    EXPECT_EQ(loaded->GetReference(1), nullptr);
    // The weak slot is emptied first, so that nothing points at 2 when the undo buffer gives it
    // up. The live count in TearDown then shows whether it went.
    root->DeleteReference(1);
    theHold.ClearUndoBuffer();
}

TEST_F(SceneFileTest, TruncatedFileIsRefusedAndLeavesNothingBehind)
{
    Item* root = BuildGraph();
    const std::vector<std::uint8_t> bytes = Save({root});
    const std::string before = Describe(root);
    // The source graph's own items are part of this count, so a refused load has to bring it back
    // to exactly this number.
    const int live = Item::Live();
    // Tries every proper prefix, from no bytes at all to one byte short of the full file.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        SCOPED_TRACE("cut at " + std::to_string(cut) + " of " + std::to_string(bytes.size()));
        const SceneLoadResult r = LoadSceneFromBuffer(bytes.data(), cut, directory);
        ASSERT_FALSE(r.ok);
        EXPECT_FALSE(r.error.empty());
        EXPECT_TRUE(r.roots.empty());
        // ASSERT stops at the first leak, which would otherwise shift the count for all the cuts
        // after it.
        ASSERT_EQ(Item::Live(), live);
    }
    EXPECT_EQ(Describe(root), before);
}

TEST_F(SceneFileTest, ObjectThatThrowsWhileLoadingFailsTheLoadCleanly)
{
    Item* root = BuildGraph();
    const std::vector<std::uint8_t> bytes = Save({root});
    const int live = Item::Live();
    // The exception must not escape from LoadSceneFromBuffer. It has to come back as a failed
    // result that carries the exception's text, with the targets created so far deleted again.
    Item::OnLoadHook() = [](Item* item, ILoad*) {
        if (item->value == 3)
            throw std::runtime_error("broken block");
    };
    const SceneLoadResult r = LoadSceneFromBuffer(bytes.data(), bytes.size(), directory);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("broken block"), std::string::npos) << r.error;
    EXPECT_EQ(Item::Live(), live);
}

TEST_F(SceneFileTest, CorruptFieldsAreRefused)
{
    Item* root = BuildGraph();
    const std::vector<std::uint8_t> good = Save({root});
    // Offsets come from walking the good file, so the cases still hit the right fields when sizes
    // in the graph change. Paths run from the outer chunk inward, and {0x0030, 1} picks the second
    // object's chunk.
    const std::size_t header = FindChunk(good, {{0x0001, 0}});
    const std::size_t firstTarget = FindChunk(good, {{0x0003, 0}, {0x0030, 0}});
    const std::size_t firstHead = FindChunk(good, {{0x0003, 0}, {0x0030, 0}, {0x0031, 0}});
    const std::size_t secondHead = FindChunk(good, {{0x0003, 0}, {0x0030, 1}, {0x0031, 0}});
    const std::size_t firstRefs = FindChunk(good, {{0x0003, 0}, {0x0030, 0}, {0x0032, 0}});
    const std::size_t patch = FindChunk(good, {{0x0003, 0}, {0x0030, 0}, {0x0035, 0}, {130, 0}});
    const std::size_t name = FindChunk(good, {{0x0003, 0}, {0x0030, 0}, {0x0035, 0}, {110, 0}});
    // A path that leads nowhere gives 0, and firstTarget - 4 would then wrap round to a huge
    // offset.
    ASSERT_TRUE(header && firstTarget && firstHead && secondHead && firstRefs && patch && name);

    // Each case is one 32-bit overwrite. Data offset minus 4 is the chunk's length field, the last
    // part of its header, and a length of 3 is less than the six bytes of the header alone. The
    // head holds the object id and, four bytes on, the class index; the reference chunk holds its
    // count and then the ids. "Über" takes five bytes in UTF-8, so name + 5 is the place of its
    // terminator.
    struct Case {
        const char* name;
        std::size_t at;
        std::int32_t value;
    } cases[] = {
        {"not a scene file", header, 0x4B4E554A},
        {"unknown format version", header + 4, 99},
        {"object count beyond the file", header + 8, 0x7FFFFFFF},
        {"root id out of range", header + 16, 1000},
        {"chunk longer than its parent", firstTarget - 4, 0x7FFFFFF0},
        {"chunk shorter than its header", firstTarget - 4, 3},
        {"repeated object id", secondHead, 0},
        {"class index out of range", firstHead + 4, 7},
        {"reference count does not match", firstRefs, 1000},
        {"negative reference count", firstRefs, -2},
        {"reference id out of range", firstRefs + 4, 1000},
        {"back-patched id out of range", patch, 1000},
        {"string without its terminator", name + 5, 0x41414141},
    };
    const int live = Item::Live();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new copy for each case, so the damage of one cannot hide that of the next.
        std::vector<std::uint8_t> bad = good;
        PutI32(bad, c.at, c.value);
        const SceneLoadResult r = LoadSceneFromBuffer(bad.data(), bad.size(), directory);
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.error.empty());
        EXPECT_EQ(Item::Live(), live);
    }
}

TEST_F(SceneFileTest, RandomlyDamagedFilesLoadOrFailCleanly)
{
    Item* root = BuildGraph();
    const std::vector<std::uint8_t> good = Save({root});
    // The seed is fixed and the standard defines the sequence of mt19937, so a failing round can
    // be repeated by its number.
    std::mt19937 rng(20261231);
    for (int round = 0; round < 2000; ++round) {
        std::vector<std::uint8_t> bad = good;
        const int flips = 1 + static_cast<int>(rng() % 3);
        for (int f = 0; f < flips; ++f)
            bad[rng() % bad.size()] ^= static_cast<std::uint8_t>(1 + rng() % 255);
        // Keeps the pointers and not just their number, so that items added by the load can be
        // told from those of the source graph and deleted below.
        const std::set<Item*> before = Item::All();
        const SceneLoadResult r = LoadSceneFromBuffer(bad.data(), bad.size(), directory);
        if (!r.ok) {
            EXPECT_FALSE(r.error.empty());
            ASSERT_EQ(Item::All(), before) << "round " << round;
            continue;
        }
        for (ReferenceTarget* t : r.roots) {
            if (t != nullptr)
                t->DeleteMe();
        }
        // A damaged id may have made a loose item a back-patch target.
        for (;;) {
            // Searches the set afresh for each delete, because DeleteMe may take several items out
            // of it and would upset a loop still running over it.
            Item* extra = nullptr;
            for (Item* i : Item::All()) {
                if (before.count(i) == 0)
                    extra = i;
            }
            if (extra == nullptr)
                break;
            extra->DeleteMe();
        }
    }
}

TEST_F(SceneFileTest, UnknownClassKeepsItsReferencesAndSavesBackUnchanged)
{
    Item* root = BuildGraph();
    // A block kept unread cannot follow the ids of a new file, so only the
    // graph of references survives a round trip: leave the pointers out.
    root->patched = nullptr;
    static_cast<Item*>(root->GetReference(2))->patched = nullptr;
    const std::vector<std::uint8_t> bytes = Save({root});
    // With no class registered, the loader makes placeholders that keep the references and the
    // unread block of each object.
    ClassDirectory empty;
    const SceneLoadResult r = LoadSceneFromBuffer(bytes.data(), bytes.size(), empty);
    ASSERT_TRUE(r.ok) << r.error;
    // The root is not an Item here, so it stays a ReferenceTarget pointer and must not be cast.
    ReferenceTarget* placeholder = Own(r.roots[0]);
    EXPECT_EQ(placeholder->ClassID(), UNRECOGNIZED_CLASS_ID);
    EXPECT_EQ(placeholder->SuperClassID(), REF_TARGET_CLASS_ID);
    ASSERT_EQ(placeholder->NumRefs(), 4);
    EXPECT_EQ(placeholder->GetReference(1), nullptr);
    // Sharing survives as well: slot 0 of 2 and slot 2 of the root are one and the same
    // placeholder for 4.
    EXPECT_EQ(placeholder->GetReference(0)->GetReference(0), placeholder->GetReference(2));

    // Saved again and read where the class is known, nothing was lost.
    const std::vector<std::uint8_t> again = Save({placeholder});
    const SceneLoadResult back = LoadSceneFromBuffer(again.data(), again.size(), directory);
    ASSERT_TRUE(back.ok) << back.error;
    auto* loaded = Own(static_cast<Item*>(back.roots[0]));
    // Describe prints the values, which sat unread inside the placeholders' blocks, so equal text
    // shows that those blocks were written back whole.
    EXPECT_EQ(Describe(loaded), Describe(root));
    EXPECT_EQ(loaded->name, "Über");
}

TEST_F(SceneFileTest, BrokenBlocksFailTheSave)
{
    struct Case {
        const char* name;
        int fault;
    } cases[] = {
        {"data and chunks in one chunk", Item::kMixDataAndChunks},
        {"chunk left open", Item::kLeaveChunkOpen},
        {"closing the frame's chunk", Item::kCloseTooMany},
        {"data after chunks", Item::kDataAfterChunks},
    };
    Item* root = Own(new Item(1));
    auto* child = new Item(2);
    root->ReplaceReference(0, child);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same child is broken in a new way each time while the root stays sound, so the
        // failure can come only from the child.
        child->saveFault = c.fault;
        std::vector<std::uint8_t> bytes;
        const SceneSaveResult r = SaveSceneToBuffer({root}, bytes);
        EXPECT_FALSE(r.ok);
        // Objects are numbered from 0, the root being 0 and its child 1, and the error has to name
        // the object at fault.
        EXPECT_NE(r.error.find("object 1"), std::string::npos) << r.error;
        EXPECT_TRUE(bytes.empty());
    }
}

TEST_F(SceneFileTest, FilesRoundTripAndMissingFilesAnswerAnError)
{
    const char* tmp = std::getenv("CARROW_TEST_TMP");
    const std::string dir = tmp != nullptr ? tmp : "/tmp";
    // With -p, missing parent directories are made and an existing directory is no error.
    std::system(("mkdir -p '" + dir + "'").c_str());
    const std::string path = dir + "/scene-file-test.scene";
    Item* root = BuildGraph();
    // The null root keeps its place in the list, so two roots come back, but it does not count
    // among the five targets.
    const SceneSaveResult saved = SaveSceneFile(path.c_str(), {root, nullptr});
    ASSERT_TRUE(saved.ok) << saved.error;
    EXPECT_EQ(saved.targetCount, 5);

    const SceneLoadResult r = LoadSceneFile(path.c_str(), directory);
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.roots.size(), 2u);
    EXPECT_EQ(r.roots[1], nullptr);
    auto* loaded = Own(static_cast<Item*>(r.roots[0]));
    Own(static_cast<Item*>(static_cast<Item*>(loaded->GetReference(2))->patched));
    EXPECT_EQ(Describe(loaded), Describe(root));

    const SceneLoadResult missing = LoadSceneFile((dir + "/no-such.scene").c_str(), directory);
    EXPECT_FALSE(missing.ok);
    EXPECT_NE(missing.error.find("no-such.scene"), std::string::npos);

    // A save that cannot be written leaves the file that was there alone.
    static_cast<Item*>(root->GetReference(3))->saveFault = Item::kLeaveChunkOpen;
    EXPECT_FALSE(SaveSceneFile(path.c_str(), {root}).ok);
    const SceneLoadResult still = LoadSceneFile(path.c_str(), directory);
    ASSERT_TRUE(still.ok) << still.error;
    auto* kept = Own(static_cast<Item*>(still.roots[0]));
    Own(static_cast<Item*>(static_cast<Item*>(kept->GetReference(2))->patched));
    EXPECT_EQ(Describe(kept), Describe(root));
    // Saves kept and not root: root's graph still holds the broken item 3, so its save would fail
    // even with a valid path.
    const SceneSaveResult nowhere = SaveSceneFile((dir + "/no-such-dir/x.scene").c_str(), {kept});
    EXPECT_FALSE(nowhere.ok);
    EXPECT_NE(nowhere.error.find("no-such-dir"), std::string::npos);
    std::remove(path.c_str());
}

}  // namespace

namespace {

const Class_ID kProbeClassID(0x51a70001, 0x2c0b0003);

// Writes a small tree of chunks and, when loading, walks it with every
// reader call, noting each answer.
class ChunkProbe : public ReferenceTarget {
public:
    Class_ID ClassID() override { return kProbeClassID; }
    SClass_ID SuperClassID() override { return REF_TARGET_CLASS_ID; }

    // Writes chunk 1 holding chunks 2 and 3, then chunk 4 beside it. 2 has four bytes of data, 3
    // is empty and 4 has two bytes. Load walks exactly this layout, so a change here needs one
    // there and in the expected log.
    IOResult Save(ISave* s) override
    {
        const std::uint32_t word = 0x01020304;
        const std::uint16_t half = 7;
        s->BeginChunk(1);
        s->BeginChunk(2);
        s->Write(&word, sizeof word, nullptr);
        s->EndChunk();
        s->BeginChunk(3);
        s->EndChunk();
        s->EndChunk();
        s->BeginChunk(4);
        s->Write(&half, sizeof half, nullptr);
        s->EndChunk();
        return IO_OK;
    }

    // Return codes are logged as numbers: 0 for success, 1 when no chunk is left at the current
    // level, 2 when the call does not fit the position, such as reading data from a chunk that
    // holds chunks. Refused calls must not spoil the ones that follow, and the load as a whole has
    // to succeed in spite of them.
    IOResult Load(ILoad* l) override
    {
        auto note = [this](const std::string& what, long v) { log.push_back(what + "=" + std::to_string(v)); };
        std::uint8_t buf[8] = {};
        // Starts at a value that no read here can produce, so got=4 proves that Read filled it in.
        ULONG got = 99;
        note("open", l->OpenChunk());
        note("id", l->CurChunkID());
        note("depth", l->CurChunkDepth());
        note("read in container", l->Read(buf, 1, &got));
        note("peek", l->PeekNextChunkID());
        note("open", l->OpenChunk());
        note("length", static_cast<long>(l->CurChunkLength()));
        // Asks for eight bytes where the chunk has four: the call fails, yet reports the four it
        // delivered.
        note("read past end", l->Read(buf, 8, &got));
        note("got", static_cast<long>(got));
        note("close", l->CloseChunk());
        note("open", l->OpenChunk());
        note("length", static_cast<long>(l->CurChunkLength()));
        // Nothing is opened inside the empty chunk 3, so the close that follows shuts chunk 3
        // itself.
        note("open in empty", l->OpenChunk());
        note("close", l->CloseChunk());
        note("open at end", l->OpenChunk());
        note("close", l->CloseChunk());
        note("open", l->OpenChunk());
        note("open in data", l->OpenChunk());
        note("close", l->CloseChunk());
        note("open at end", l->OpenChunk());
        // No chunk of this object is open any more. Were this close accepted, it would end the
        // block that the loader opened around the object.
        note("close below block", l->CloseChunk());
        return IO_OK;
    }

    std::vector<std::string> log;
};

struct ChunkProbeDesc : ClassDesc {
    int IsPublic() override { return 0; }
    // Converted to Animatable* before it becomes void*, because a void* may only be turned back
    // into the type it was made from.
    void* Create(BOOL) override { return static_cast<Animatable*>(new ChunkProbe); }
    const char* ClassName() override { return "ChunkProbe"; }
    SClass_ID SuperClassID() override { return REF_TARGET_CLASS_ID; }
    Class_ID ClassID() override { return kProbeClassID; }
    const char* Category() override { return ""; }
};

TEST(SceneFileChunks, ReadsAreBoundedByTheirChunk)
{
    ChunkProbeDesc desc;
    ClassDirectory dir;
    dir.AddClass(&desc);
    auto* probe = new ChunkProbe;
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(SaveSceneToBuffer({probe}, bytes).ok);
    // There is no fixture here, so both probes are deleted by hand.
    probe->DeleteMe();

    const SceneLoadResult r = LoadSceneFromBuffer(bytes.data(), bytes.size(), dir);
    ASSERT_TRUE(r.ok) << r.error;
    auto* loaded = static_cast<ChunkProbe*>(r.roots[0]);
    const std::vector<std::string> expected = {
        "open=0", "id=1", "depth=1", "read in container=2", "peek=2",
        "open=0", "length=4", "read past end=2", "got=4", "close=0",
        "open=0", "length=0", "open in empty=1", "close=0",
        "open at end=1", "close=0",
        "open=0", "open in data=2", "close=0",
        "open at end=1", "close below block=2",
    };
    EXPECT_EQ(loaded->log, expected);
    loaded->DeleteMe();
}

}  // namespace
