// The partial-reload state of a link's settings: the node tables following
// the link's object table, the filter table of key paths built from them,
// the tests asked during the reload, the freeing of cached geometry and the
// "Select Linked Objects" dialog.
#include "SettingsTestSupport.h"

#include "grouping/GenericPackets.h"
#include "grouping/LinkPropertyFilter.h"
#include "grouping/QeObjectTable.h"
#include "grouping/QeObjectTableRecord.h"
#include "grouping/SortKey.h"
#include "host/INode.h"
#include "host/Interface.h"
#include "host/Object.h"
#include "objects/LinkComposite.h"
#include "objects/LinkLeaf.h"
#include "plugin/PluginResources.h"
#include "resources/ResourceIds.h"
#include "settings/DWGSettings.h"
#include "settings/OrloBlockCache.h"
#include "settings/SelectLinkedObjectsDialog.h"
#include "translate/DbObjAdapter.h"
#include "win/WinControls.h"
#include "win/WinDialog.h"
#include "win/WinGdi.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// Counts each FreeCaches call, so a test can tell whether a reload threw away this object's cached
// geometry. Tests set cachesFreed back to zero between phases.
class CountingObject : public GeomObject {
public:
    Class_ID ClassID() override { return Class_ID(0x7e57c0b1, 1); }
    void DeleteThis() override { delete this; }
    void FreeCaches() override { ++cachesFreed; }
    int cachesFreed = 0;
};

// Returns a new key. The caller must end it with DeleteThis or hand it to something that takes it
// over, such as a table entry.
SortKey* KeyOf(int value)
{
    auto* key = new SortKey;
    key->SetValue(new IntPacket(value));
    return key;
}

// An object table of records, each showing one scene node, with keys whose
// value is the record's number.
class TestTable : public QeObjectTable {
public:
    // Frees the records and keys but not the scene nodes, which stay until the scene is reset.
    ~TestTable() override
    {
        for (Entry& e : m_entries)
            Drop(e);
    }
    Class_ID ClassID() override { return kQeObjectTableClassId; }
    SClass_ID SuperClassID() override { return REF_TARGET_CLASS_ID; }
    void DeleteThis() override { delete this; }
    int Init(LinkTableRecord*) override { return 1; }
    void PrepareForUpdate(const LinkSettings*) override {}
    void ConcludeUpdate(int) override {}
    int PrepareForReload(const LinkSettings*) override { return 1; }
    int Update(DbObjAdapter*, int, bool) override { return 0; }
    int TblStart() override { return 0; }
    // The end is one past the last index, so the valid indexes are 0 up to TblEnd() - 1 and an
    // empty table gives 0 for both ends.
    int TblEnd() override { return static_cast<int>(m_entries.size()); }
    // An index outside the table gives null instead of reading past the vector. RecordAt does the
    // same.
    SortKey* KeyAt(int i) override { return InRange(i) ? m_entries[i].key : nullptr; }
    QeObjectTableRecord* RecordAt(int i) override { return InRange(i) ? m_entries[i].record : nullptr; }
    void SeverLink(bool) override {}
    LinkTableRecord* GetOwner() override { return nullptr; }

    // A node named name showing a new object, in a record keyed by value.
    INode* Add(const char* name, int value)
    {
        auto* object = new CountingObject;
        INode* node = AddObject(name, object, value);
        // AddObject leaves the object pointer null because it takes objects of other types, so it
        // is filled in here for ObjectOf.
        m_entries.back().object = object;
        return node;
    }
    // For objects that are not a CountingObject, such as a composite. ObjectOf returns null for an
    // entry made directly through this method.
    INode* AddObject(const char* name, Object* object, int value)
    {
        INode* node = GetCOREInterface()->CreateObjectNode(object, name);
        SortKey::SetIsLinkNode(node, false);
        auto* record = new QeObjectTableRecord;
        // The record shows its node through reference 0. Remove later finds the entry by asking
        // the record for that node.
        record->ReplaceReference(0, node);
        m_entries.push_back(Entry{record, KeyOf(value), nullptr});
        return node;
    }
    // The record is dropped before the node is deleted, so no record still refers to the node when
    // it goes. A node that is not in the table is left alone, in the scene too.
    void Remove(INode* node)
    {
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if (it->record->GetNode() == node) {
                Drop(*it);
                m_entries.erase(it);
                GetCOREInterface()->DeleteNode(node);
                // The erase has invalidated the iterator, so the loop must end here.
                return;
            }
        }
    }
    // Unlike KeyAt and RecordAt there is no range check here or in Record, so the index must be
    // valid.
    CountingObject* ObjectOf(int i) { return m_entries[i].object; }
    QeObjectTableRecord* Record(int i) { return m_entries[i].record; }

private:
    // The entry owns its record and key. The object pointer is only borrowed, and Drop does not
    // touch it.
    struct Entry {
        QeObjectTableRecord* record;
        SortKey* key;
        CountingObject* object;
    };
    bool InRange(int i) const { return i >= 0 && i < static_cast<int>(m_entries.size()); }
    // Leaves both pointers dangling, so the caller must erase the entry or be destroying the
    // table.
    static void Drop(Entry& e)
    {
        e.record->DeleteThis();
        e.key->DeleteThis();
    }
    std::vector<Entry> m_entries;
};

// Stands for a drawing entity that has nothing but a value. ValueFilter reads value and incomplete
// directly, and the tests read flags to see whether a filter marked the entity.
class KeyAdapter : public DbObjAdapter {
public:
    Class_ID ClassID() override { return Class_ID(0x7e57ada1, 1); }
    // Changes only the bits in the mask: with flags 0, turning on mask 1 gives 1, and turning it
    // off again gives 0.
    void SetSpecialFlag(DWORD mask, bool on) override { flags = on ? (flags | mask) : (flags & ~mask); }
    bool SpecialFlagSet(DWORD mask) override { return (flags & mask) != 0; }
    int value = 0;
    bool incomplete = false;
    DWORD flags = 0;
};

// A value that cannot be compared completely before the entity is drawn.
class PartialPacket : public DataPacket {
public:
    explicit PartialPacket(int value) : m_value(value) {}
    Class_ID ClassID() override { return Class_ID(0x7e57bac1, 1); }
    void DeleteThis() override { delete this; }
    // The checked cast makes a packet of another type unequal even when it holds the same number,
    // so PartialPacket(8) never equals IntPacket(8).
    bool operator==(const DataPacket& other) const override
    {
        auto* same = dynamic_cast<const PartialPacket*>(&other);
        return same != nullptr && same->m_value == m_value;
    }
    WStr ValueAsString() override { return WStr(u"partial"); }
    // This answer is what sets the packet apart from an IntPacket: a match on it is expected to
    // set a flag on the adapter.
    bool IncompleteComparisonData() override { return true; }
    int m_value;

private:
    // The cast is unchecked, so the other packet must be a PartialPacket as well.
    bool LessThan(const DataPacket& other) const override
    {
        return m_value < static_cast<const PartialPacket&>(other).m_value;
    }
};

// Keys an entity by its adapter's value.
class ValueFilter : public LinkPropertyFilter {
public:
    Class_ID ClassID() override { return Class_ID(0x7e57f11f, 1); }
    // The name is written into the filter's own buffer and returned by reference, so the next call
    // overwrites it.
    const WStr& ItemName(DbObjAdapter*) override
    {
        ItemNameBuffer() = WStr(u"item");
        return ItemNameBuffer();
    }
    CStr PropertyName() override { return CStr("Value"); }
    // The adapter must be a KeyAdapter, as the cast is unchecked. Each call makes a new packet:
    // value 5 gives an IntPacket of 5, while value 8 with incomplete set gives a PartialPacket of
    // 8.
    DataPacket* GetPacket(DbObjAdapter* adapter) override
    {
        auto* keyed = static_cast<KeyAdapter*>(adapter);
        if (keyed->incomplete)
            return new PartialPacket(keyed->value);
        return new IntPacket(keyed->value);
    }
    // Accepts every entity, so only the value decides which entities match.
    bool AppliesTo(DbObjAdapter*) override { return true; }
    int PropertyKind() override { return 1; }
    bool AcceptsPromotion(DbObjAdapter*) override { return false; }
    void DeleteThis() override { delete this; }
};

// Gives each test an empty scene, an empty object table and fresh settings that point at the
// table. The fixture owns both, and a test that sets another table must put this one back before
// that other table is deleted.
class PartialReloadTest : public SettingsTest {
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        ASSERT_TRUE(RegisterCarrowResources(SettingsTestModule()));
        GetCOREInterface()->ResetScene();
        table = new TestTable;
        settings = std::make_unique<DWGSettings>();
        settings->SetTable(table);
    }
    // The order matters: the settings point at the table and the table's records refer to scene
    // nodes, so each goes before the thing it refers to.
    void TearDown() override
    {
        settings.reset();
        table->DeleteThis();
        GetCOREInterface()->ClearNodeSelection();
        GetCOREInterface()->ResetScene();
        SettingsTest::TearDown();
    }
    // Writes each entry as its name followed by "+" when included or "-" when excluded, so that a
    // single comparison checks order, names and flags.
    static std::vector<std::string> Names(const OrloBlockCache& cache)
    {
        std::vector<std::string> names;
        for (int i = 0; i < cache.Count(); ++i) {
            CStr name;
            EXPECT_TRUE(cache.NodeName(i, name));
            names.push_back(std::string(name.data()) + (cache.IsExcluded(i) ? "-" : "+"));
        }
        return names;
    }
    // Sets the state in which the filter table counts: no full reload, but a reload in progress.
    // With false it is the state of a first attach, where entities are not filtered.
    void Partial(bool inProgress = true)
    {
        settings->setBool(FullReload, false);
        settings->setBool(ReloadInProgress, inProgress);
    }

    TestTable* table = nullptr;
    std::unique_ptr<DWGSettings> settings;
};

using Lines = std::vector<std::string>;

// Mode 0 merges the table's nodes into the cache. The cache starts as A, B, C, then B is excluded,
// D added and A removed, which must leave B, C, D with B still excluded.
TEST_F(PartialReloadTest, NodeTableFollowsTheLinksNodes)
{
    INode* a = table->Add("A", 1);
    INode* b = table->Add("B", 2);
    table->Add("C", 3);
    OrloBlockCache& cache = settings->SelectionNodes();
    cache.Update(0, table);
    EXPECT_EQ(Names(cache), (Lines{"A+", "B+", "C+"}));

    // Excluded by node and not by index, as B moves from index 1 to index 0 once A is gone.
    cache.Exclude(b);
    // D is made first, so that it cannot take A's freed address: the table
    // knows nodes by address only.
    table->Add("D", 4);
    table->Remove(a);
    cache.Update(0, table);
    // Deleted nodes vanish, new ones come last and included, the rest keep
    // their place and their flag.
    EXPECT_EQ(Names(cache), (Lines{"B-", "C+", "D+"}));

    // A table that knows nothing of the link changes nothing.
    cache.Update(0, nullptr);
    EXPECT_EQ(Names(cache), (Lines{"B-", "C+", "D+"}));
}

// Mode 1 sets every flag from the host's selection and forgets earlier choices. B is excluded by
// hand first, yet selecting it makes it the only included entry.
TEST_F(PartialReloadTest, ModeOneIncludesExactlyTheHostSelection)
{
    table->Add("A", 1);
    INode* b = table->Add("B", 2);
    OrloBlockCache& cache = settings->ReloadNodes();
    cache.Update(0, table);
    cache.Exclude(b);

    GetCOREInterface()->SelectNode(b);
    cache.Update(1, table);
    EXPECT_EQ(Names(cache), (Lines{"A-", "B+"}));

    GetCOREInterface()->ClearNodeSelection();
    cache.Update(1, table);
    EXPECT_EQ(Names(cache), (Lines{"A-", "B-"}));
    Partial();
    // With every entry excluded the result is a filter table with no paths, not a missing one. The
    // difference matters: without a table everything passes, while an empty table lets nothing
    // through.
    settings->BuildFilterTable(&cache);
    ASSERT_NE(settings->FilterTable(), nullptr);
    EXPECT_EQ(settings->FilterTable()->Count(), 0);
    EXPECT_TRUE(settings->IsPartialReload());
    EXPECT_FALSE(settings->AnyObjectToReload());
    // The filter table still has no paths, but a full reload does not ask it.
    settings->setBool(FullReload, true);
    EXPECT_TRUE(settings->AnyObjectToReload());
}

// With one entry in the cache, index -1 lies before it, 1 is just past the end and 1000 is far
// outside. Reads must give null or false, and SetExcluded must not touch the real entry.
TEST_F(PartialReloadTest, EntriesOutOfRangeReadAsNothingAndChangeNothing)
{
    INode* a = table->Add("A", 1);
    OrloBlockCache& cache = settings->SelectionNodes();
    cache.Update(0, table);
    // A recognisable text, to show that a failed NodeName leaves its output as it was.
    CStr name("untouched");
    for (int i : {-1, 1, 1000}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cache.NodeAt(i), nullptr);
        EXPECT_FALSE(cache.NodeName(i, name));
        EXPECT_FALSE(cache.IsExcluded(i));
        cache.SetExcluded(i, 1);
    }
    EXPECT_EQ(std::string(name.data()), "untouched");
    EXPECT_EQ(cache.NodeAt(0), a);
    EXPECT_FALSE(cache.IsExcluded(0));

    // Mode -1 toggles the flag and 1 excludes. The other values tried include the entry, so 5
    // clears the flag instead of counting as true.
    struct Case {
        int mode;
        bool before;
        bool after;
    } cases[] = {
        {-1, false, true}, {-1, true, false}, {1, false, true}, {1, true, true},
        {0, true, false},  {5, true, false},  {0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + (c.before ? " from excluded" : " from included"));
        // Brings the entry to the starting state with modes 1 and 0 before the mode under test is
        // applied.
        cache.SetExcluded(0, c.before ? 1 : 0);
        cache.SetExcluded(0, c.mode);
        EXPECT_EQ(cache.IsExcluded(0), c.after);
    }

    cache.SetExcluded(0, 0);
    // This node is in the scene but not in the cache. Exclude is tried while A is included and
    // Include while A is excluded, so a call that hit the wrong entry would show as a changed
    // flag.
    INode* stranger = GetCOREInterface()->CreateObjectNode(new CountingObject, "Stranger");
    cache.Exclude(nullptr);
    cache.Exclude(stranger);
    EXPECT_FALSE(cache.IsExcluded(0));
    cache.Exclude(a);
    cache.Include(stranger);
    cache.Include(nullptr);
    EXPECT_TRUE(cache.IsExcluded(0));
}

// Copying settings copies both node tables with their flags, but leaves the object table pointer
// and the filter table null in the result. Whoever uses a copy must set the table and build the
// filter again.
TEST_F(PartialReloadTest, CopiesAreDeepAndStartWithoutFilterTable)
{
    table->Add("A", 1);
    INode* b = table->Add("B", 2);
    settings->SelectionNodes().Update(0, table);
    settings->SelectionNodes().Exclude(b);
    settings->ReloadNodes() = settings->SelectionNodes();
    settings->BuildFilterTable(&settings->ReloadNodes());
    ASSERT_NE(settings->FilterTable(), nullptr);

    DWGSettings copy(*settings);
    EXPECT_EQ(copy.FilterTable(), nullptr);
    EXPECT_EQ(copy.GetTable(), nullptr);
    EXPECT_EQ(Names(copy.SelectionNodes()), (Lines{"A+", "B-"}));
    EXPECT_EQ(Names(copy.ReloadNodes()), (Lines{"A+", "B-"}));
    // Excluding A in the copy must not reach the original, which shows that the entries are not
    // shared.
    copy.SelectionNodes().SetExcluded(0, 1);
    EXPECT_FALSE(settings->SelectionNodes().IsExcluded(0));

    // The target gets a table and a filter table of its own first, so that the assignment has
    // something to clear.
    DWGSettings target;
    target.SetTable(table);
    target.BuildFilterTable(&settings->ReloadNodes());
    // Goes through the LinkSettings base on purpose: the node tables must arrive in the target by
    // this route too.
    static_cast<LinkSettings&>(target) = *settings;
    EXPECT_EQ(target.FilterTable(), nullptr);
    EXPECT_EQ(target.GetTable(), nullptr);
    EXPECT_EQ(Names(target.SelectionNodes()), (Lines{"A+", "B-"}));

    // Assignment to itself, through a reference. Clearing the list before reading the source would
    // lose both entries here.
    OrloBlockCache& self = settings->SelectionNodes();
    self = settings->SelectionNodes();
    EXPECT_EQ(Names(self), (Lines{"A+", "B-"}));
}

// Follows Filter for keys through its states: no table, a table for A and C, the table deleted,
// and an empty table.
TEST_F(PartialReloadTest, FilterTableHoldsTheKeysOfTheIncludedNodes)
{
    table->Add("A", 1);
    INode* b = table->Add("B", 2);
    table->Add("C", 3);
    OrloBlockCache& nodes = settings->ReloadNodes();
    nodes.Update(0, table);
    nodes.Exclude(b);
    Partial();

    // No table yet: everything passes.
    std::unique_ptr<SortKey, void (*)(SortKey*)> one(KeyOf(1), [](SortKey* k) { k->DeleteThis(); });
    EXPECT_TRUE(settings->Filter(one.get()));
    // A null key passes only while there is no filter table. Once one exists, the same call must
    // be refused, as checked further down.
    EXPECT_TRUE(settings->Filter(static_cast<SortKey*>(nullptr)));

    settings->BuildFilterTable(&nodes);
    const LinkFilterTable* paths = settings->FilterTable();
    ASSERT_NE(paths, nullptr);
    // Three nodes less the excluded B leave the paths for keys 1 and 3.
    ASSERT_EQ(paths->Count(), 2);
    // These nodes are shown directly by table records and not through a composite, so each path is
    // just the record's own key.
    for (const LinkKeyPath* path : *paths)
        EXPECT_EQ(path->Count(), 1);
    EXPECT_TRUE(settings->AnyObjectToReload());
    // The paths own copies, not the table's keys.
    EXPECT_NE((*(*paths)[0])[0], table->KeyAt(0));

    // Value 2 belongs to the excluded node and value 4 to no node at all. Both are refused in the
    // same way.
    struct Case {
        int value;
        bool passes;
    } cases[] = {{1, true}, {2, false}, {3, true}, {4, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        SortKey* key = KeyOf(c.value);
        EXPECT_EQ(settings->Filter(key), c.passes);
        // Filter does not take over the key it is asked about, so the test still has to free it.
        key->DeleteThis();
    }
    EXPECT_FALSE(settings->Filter(static_cast<SortKey*>(nullptr)));

    // Deleting the table brings back the state where everything passes. Building from a null node
    // table, as below, does the opposite and leaves a table that refuses every key.
    settings->DeleteFilterTable();
    EXPECT_EQ(settings->FilterTable(), nullptr);
    EXPECT_TRUE(settings->Filter(one.get()));

    // An empty filter table lets no key through.
    settings->BuildFilterTable(nullptr);
    ASSERT_NE(settings->FilterTable(), nullptr);
    EXPECT_FALSE(settings->Filter(one.get()));
    EXPECT_FALSE(settings->AnyObjectToReload());
}

// Asks the filter about entities instead of ready keys. Nothing here hands the root filter to the
// settings, so it can be reached only through the stored key that was made from it.
TEST_F(PartialReloadTest, EntityFilterAnswersOnlyDuringAPartialReload)
{
    auto* root = new ValueFilter;
    KeyAdapter five;
    five.value = 5;
    KeyAdapter six;
    six.value = 6;

    // A path of one key made by the root filter for the entity of value 5,
    // as the object table would hold it.
    SortKey* stored = SortKey::NewKey(root, &five, true);
    auto* cache = new CountingObject;
    INode* node = GetCOREInterface()->CreateObjectNode(cache, "Five");
    auto* record = new QeObjectTableRecord;
    record->ReplaceReference(0, node);
    // Shows exactly one record and key, which the test can swap at will. The inherited entry list
    // stays empty, so deleting this table frees neither of them and the test must do it.
    struct OneEntry : TestTable {
        QeObjectTableRecord* r = nullptr;
        SortKey* k = nullptr;
        int TblEnd() override { return 1; }
        SortKey* KeyAt(int i) override { return i == 0 ? k : nullptr; }
        QeObjectTableRecord* RecordAt(int i) override { return i == 0 ? r : nullptr; }
    };
    auto* one = new OneEntry;
    one->r = record;
    one->k = stored;
    settings->SetTable(one);
    // The node table must know the node before the filter table is built from it, or there would
    // be no included entry to make a path for.
    settings->ReloadNodes().Update(0, one);
    settings->BuildFilterTable(&settings->ReloadNodes());
    ASSERT_EQ(settings->FilterTable()->Count(), 1);

    // The only path is for value 5. Six passes in the first three cases because one condition for
    // filtering is missing in each, and it is refused only when all of them hold.
    struct Case {
        const char* name;
        bool fullReload;
        bool inProgress;
        bool table;
        KeyAdapter* adapter;
        bool passes;
    } cases[] = {
        {"full reload", true, true, true, &six, true},
        {"first attach", false, false, true, &six, true},
        {"no filter table", false, true, false, &six, true},
        {"named entity", false, true, true, &five, true},
        {"other entity", false, true, true, &six, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings->setBool(FullReload, c.fullReload);
        settings->setBool(ReloadInProgress, c.inProgress);
        // Set up anew for each case, since the case without a filter table deletes the one that
        // the next case needs.
        if (c.table)
            settings->BuildFilterTable(&settings->ReloadNodes());
        else
            settings->DeleteFilterTable();
        EXPECT_EQ(settings->Filter(static_cast<DbObjAdapter*>(c.adapter)), c.passes);
    }
    // Five has matched by now, but on complete data, so it must not be marked.
    EXPECT_EQ(five.flags, 0u);

    // A match on incomplete data marks the entity, so that it is asked
    // again once drawn.
    KeyAdapter partial;
    partial.value = 8;
    partial.incomplete = true;
    SortKey* partialKey = SortKey::NewKey(root, &partial, true);
    // The filter table holds copies of keys, so swapping the key takes effect only after the
    // rebuild that follows.
    one->k = partialKey;
    settings->BuildFilterTable(&settings->ReloadNodes());
    // Cleared after the key was made, so that a flag seen below can only come from Filter.
    partial.flags = 0;
    EXPECT_TRUE(settings->Filter(static_cast<DbObjAdapter*>(&partial)));
    EXPECT_EQ(partial.flags, 1u);
    // The table gets its first key back before the other one is freed, so that it never points at
    // a dead key.
    one->k = stored;
    partialKey->DeleteThis();

    // Taken down from the users to the used: first the filter table, then the settings go back to
    // the fixture's table, then the temporary table, its record and its key. The root filter goes
    // last because the keys were made from it.
    settings->DeleteFilterTable();
    settings->SetTable(table);
    one->DeleteThis();
    record->DeleteThis();
    stored->DeleteThis();
    root->DeleteMe();
}

// The same records go through a full reload, a partial one with B excluded, and a partial one with
// nothing included. Each time a record either has its caches freed or gets kRecKeep.
TEST_F(PartialReloadTest, DiscardGeometryFreesWhatTheReloadRebuilds)
{
    table->Add("A", 1);
    INode* b = table->Add("B", 2);

    // A full reload frees everything it is given and keeps nothing.
    table->Record(1)->DiscardCachedGeometry(settings.get());
    EXPECT_EQ(table->ObjectOf(1)->cachesFreed, 1);
    EXPECT_EQ(table->Record(1)->CheckFlag(kRecKeep), 0);
    EXPECT_NE(table->Record(1)->CheckFlag(kRecDiscarded), 0);

    Partial();
    OrloBlockCache& nodes = settings->ReloadNodes();
    nodes.Update(0, table);
    nodes.Exclude(b);
    settings->BuildFilterTable(&nodes);
    // The full reload above has already freed B's caches once, so the counts must start again from
    // zero.
    table->ObjectOf(0)->cachesFreed = 0;
    table->ObjectOf(1)->cachesFreed = 0;
    for (int i = 1; i >= 0; --i)
        table->Record(i)->DiscardCachedGeometry(settings.get());
    EXPECT_GT(table->ObjectOf(0)->cachesFreed, 0);
    EXPECT_EQ(table->Record(0)->CheckFlag(kRecKeep), 0);
    // B is excluded, so its caches survive and its record is flagged to be kept: the reverse of A.
    EXPECT_EQ(table->ObjectOf(1)->cachesFreed, 0);
    EXPECT_NE(table->Record(1)->CheckFlag(kRecKeep), 0);

    // Nothing included: the records are kept unless their key passes.
    table->Record(1)->ClearFlag(kRecKeep);
    // A was the last included entry, so the rebuilt filter table has no paths and key 1 no longer
    // passes.
    nodes.SetExcluded(0, 1);
    settings->BuildFilterTable(&nodes);
    table->ObjectOf(0)->cachesFreed = 0;
    // Starts from the object and not the record. The flag checked on record 0 shows that the
    // settings found the record showing this object.
    settings->DiscardGeometry(table->ObjectOf(0));
    EXPECT_EQ(table->ObjectOf(0)->cachesFreed, 0);
    EXPECT_NE(table->Record(0)->CheckFlag(kRecKeep), 0);

    // An object no record holds is left alone.
    CountingObject stranger;
    // The object lives on the stack and belongs to no record, so the call must find nothing and
    // leave its caches alone.
    settings->DiscardGeometry(&stranger);
    settings->DiscardGeometry(nullptr);
    EXPECT_EQ(stranger.cachesFreed, 0);
}

// Gives -1 for a null key or a value that is not an IntPacket. The tests use only positive key
// values, so -1 cannot be mistaken for one.
int ValueOf(const SortKey* key)
{
    const IntPacket* packet = key != nullptr ? IntPacket::Cast(key->GetValue()) : nullptr;
    return packet != nullptr ? packet->m_value : -1;
}

// Turns each path into its key values in path order, so a path from key 7 to key 10 reads {7, 10}.
// A missing table and an empty one both give an empty list.
std::vector<std::vector<int>> PathValues(const LinkFilterTable* paths)
{
    std::vector<std::vector<int>> values;
    if (paths == nullptr)
        return values;
    for (const LinkKeyPath* path : *paths) {
        values.emplace_back();
        for (const SortKey* key : *path)
            values.back().push_back(ValueOf(key));
    }
    return values;
}

// A composite of the object table (key 10) holding one leaf under component
// key 7, each shown by a node of its own.
class CompositeReloadTest : public PartialReloadTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because it makes the table that the composite is added to.
        PartialReloadTest::SetUp();
        composite = LinkComposite::CreateLinkComposite();
        leafObject = new CountingObject;
        leaf = LinkLeaf::CreateLinkLeaf(leafObject);
        Matrix3 tm(true);
        // AppendKeyedComponent returns the index of the new component, 0 for the first. The tests
        // use that index as the operand number.
        ASSERT_EQ(composite->AppendKeyedComponent(leaf, KeyOf(7), tm), 0);
        // This is the table's only entry, so the composite's record is record 0.
        compositeNode = table->AddObject("Composite", composite, 10);
        // The leaf's node gets no table entry. It can reach the node table only through the
        // composite's record.
        leafNode = GetCOREInterface()->CreateObjectNode(leaf, "Leaf");
        SortKey::SetIsLinkNode(leafNode, false);
    }
    // The reload node table holding both nodes, only the leaf's included.
    OrloBlockCache& LeafOnly()
    {
        OrloBlockCache& nodes = settings->ReloadNodes();
        nodes.Update(0, table);
        // The composite's record reports the nodes of its components too.
        EXPECT_GE(nodes.Find(leafNode), 0);
        // New entries start included, so excluding the composite's node leaves the leaf's as the
        // only one included.
        nodes.Exclude(compositeNode);
        return nodes;
    }
    LinkComposite* composite = nullptr;
    LinkLeaf* leaf = nullptr;
    CountingObject* leafObject = nullptr;
    INode* compositeNode = nullptr;
    INode* leafNode = nullptr;
};

// The path starts with the leaf's component key 7 and ends with key 10, under which the table
// holds the composite. The excluded composite adds no path of its own.
TEST_F(CompositeReloadTest, KeyPathRunsFromTheComponentToTheTablesKey)
{
    OrloBlockCache& nodes = LeafOnly();
    Partial();
    settings->BuildFilterTable(&nodes);
    EXPECT_EQ(PathValues(settings->FilterTable()), (std::vector<std::vector<int>>{{7, 10}}));
}

// A leaf flagged as collected is not reloaded by itself. The node it hangs under is reloaded
// instead, so the path must be {10} and not {7, 10}.
TEST_F(CompositeReloadTest, CollectedComponentStandsForItsParentsNode)
{
    leaf->SetFlags(leaf->GetFlags() | LinkLeaf::kCollectedComponent);
    // Must be done before the filter table is built, since the parent node is the one that stands
    // in for the leaf.
    ASSERT_TRUE(compositeNode->AttachChild(leafNode));
    OrloBlockCache& nodes = LeafOnly();
    Partial();
    settings->BuildFilterTable(&nodes);
    // LeafOnly had excluded this node, so BuildFilterTable has changed the node table it was given
    // and not just read it.
    EXPECT_FALSE(nodes.IsExcluded(nodes.Find(compositeNode)));
    // No path names the collected leaf's own key.
    const std::vector<std::vector<int>> paths = PathValues(settings->FilterTable());
    // The loop would pass on an empty list, so that is ruled out first. The number of paths is
    // left open: more than one {10} is accepted.
    EXPECT_FALSE(paths.empty());
    for (const std::vector<int>& path : paths) {
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(path, (std::vector<int>{10}));
    }
}

// The included path {7, 10} leads to component 0 of the composite, so discarding the composite's
// geometry must put that operand in scope.
TEST_F(CompositeReloadTest, DiscardMarksTheOperandOfAnIncludedComponent)
{
    OrloBlockCache& nodes = LeafOnly();
    Partial();
    settings->BuildFilterTable(&nodes);
    // Checked beforehand, so that the mark seen afterwards is known to come from DiscardGeometry.
    ASSERT_FALSE(composite->InScope(0));
    settings->DiscardGeometry(composite);
    EXPECT_TRUE(composite->InScope(0));
    // The composite's own node is excluded: its record is kept as it is,
    // only the marked operand is rebuilt.
    EXPECT_NE(table->Record(0)->CheckFlag(kRecKeep), 0);
}

// Only the composite's node is included, yet the filter table must also hold key 20, the table key
// of the object it shows. Component key 21 makes no path, and neither does the leaf, which has no
// record of its own.
TEST_F(CompositeReloadTest, WorldSpaceObjectTakesTheKeysOfWhatItShows)
{
    // The composite shows a leaf of its own and the object of record 20.
    auto* shown = new CountingObject;
    INode* shownNode = table->AddObject("Shown", shown, 20);
    Matrix3 tm(true);
    ASSERT_EQ(composite->AppendKeyedComponent(shown, KeyOf(21), tm), 1);
    composite->SetKeepWorldSpace(true);
    OrloBlockCache& nodes = settings->ReloadNodes();
    nodes.Update(0, table);
    // Leaves the composite as the only included node: mode 0 includes and mode 1 excludes.
    for (int i = 0; i < nodes.Count(); ++i)
        nodes.SetExcluded(i, nodes.NodeAt(i) == compositeNode ? 0 : 1);
    ASSERT_TRUE(nodes.IsExcluded(nodes.Find(shownNode)));
    Partial();
    settings->BuildFilterTable(&nodes);
    EXPECT_EQ(PathValues(settings->FilterTable()), (std::vector<std::vector<int>>{{10}, {20}}));
}

// The dialog over two nodes of equal name and one other; lines sort by name.
class SelectLinkedObjectsTest : public PartialReloadTest {
protected:
    // Gives table indexes 0 and 2 to the walls and 1 to the door. Sorted by name the door comes
    // first, so line number and index differ, and the equal names mean that only the line's data
    // tells the walls apart.
    void SetUp() override
    {
        PartialReloadTest::SetUp();
        wallOne = table->Add("Wall", 1);
        table->Add("Door", 2);
        wallTwo = table->Add("Wall", 3);
    }
    // The node table index each line carries, in line order.
    static std::vector<int> LineData(HWND dialog)
    {
        std::vector<int> data;
        const int n = static_cast<int>(SendDlgItemMessageA(dialog, kIdcLinkedObjectList, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i)
            data.push_back(
                static_cast<int>(SendDlgItemMessageA(dialog, kIdcLinkedObjectList, LB_GETITEMDATA, i, 0)));
        return data;
    }
    INode* wallOne = nullptr;
    INode* wallTwo = nullptr;
};

// The steps are queued before EditFilter opens the dialog and played while it is open. The
// captured vectors must therefore outlive that call.
TEST_F(SelectLinkedObjectsTest, ClicksToggleTheLinesEntryAndOkKeepsTheChoice)
{
    std::vector<int> data;
    UiScript::PushInspect([&](HWND dialog) { data = LineData(dialog); }, kDlgSelectLinkedObjects);
    UiScript::PushPick(kIdcLinkedObjectList, 2, kDlgSelectLinkedObjects);
    UiScript::PushPick(kIdcLinkedObjectList, 0, kDlgSelectLinkedObjects);
    UiScript::PushPick(kIdcLinkedObjectList, 0, kDlgSelectLinkedObjects);
    std::vector<int> after;
    UiScript::PushInspect([&](HWND dialog) { after = LineData(dialog); }, kDlgSelectLinkedObjects);
    UiScript::PushClick(kIdcOk, kDlgSelectLinkedObjects);
    // The result is 1 for OK and 0 for cancel. Nothing here has called Update, so the three lines
    // must come from the node table being filled on the way to the dialog.
    EXPECT_EQ(settings->EditFilter(), 1);
    EXPECT_TRUE(UiScript::Refusals().empty());

    ASSERT_EQ(data.size(), 3u);
    EXPECT_EQ(data[0], 1);  // "Door" sorts first
    // The toggled line is re-inserted with its own entry.
    EXPECT_EQ(after, data);
    const OrloBlockCache& chosen = settings->SelectionNodes();
    // Line 2 is one of the two walls: exactly that entry is excluded; the
    // door was toggled twice.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(chosen.IsExcluded(i), i == data[2]);
    }
    const std::vector<UiShown> shown = UiScript::Shown();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().templateId, static_cast<UINT>(kDlgSelectLinkedObjects));
    EXPECT_EQ(shown.back().title, "Select Linked Objects");
    EXPECT_EQ(shown.back().result, 1);
}

// Each case starts with only entry 1 excluded. Inverting gives {true, false, true}, while
// cancelling after "none" must leave {false, true, false} as it was.
TEST_F(SelectLinkedObjectsTest, ButtonsSetEveryEntryAndCancelKeepsTheTable)
{
    struct Case {
        const char* name;
        std::vector<int> buttons;
        int close;
        std::vector<bool> excluded;
    } cases[] = {
        {"none", {kIdcLinkedObjectsNone}, kIdcOk, {true, true, true}},
        {"none then all", {kIdcLinkedObjectsNone, kIdcLinkedObjectsAll}, kIdcOk, {false, false, false}},
        {"invert", {kIdcLinkedObjectsInvert}, kIdcOk, {true, false, true}},
        {"cancelled", {kIdcLinkedObjectsNone}, kIdcCancel, {false, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The entries must exist before their flags are set, because SetExcluded ignores an index
        // that is out of range.
        settings->SelectionNodes().Update(0, table);
        for (int i = 0; i < 3; ++i)
            settings->SelectionNodes().SetExcluded(i, i == 1 ? 1 : 0);
        for (int button : c.buttons)
            UiScript::PushClick(button, kDlgSelectLinkedObjects);
        UiScript::PushClick(c.close, kDlgSelectLinkedObjects);
        EXPECT_EQ(settings->EditFilter(), c.close == kIdcOk ? 1 : 0);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(settings->SelectionNodes().IsExcluded(i), c.excluded[i]) << "entry " << i;
    }
    // Nothing queued: the dialog is cancelled and nothing changes.
    EXPECT_EQ(settings->EditFilter(), 0);
    // The last case was cancelled, so its starting state is still there for this check.
    EXPECT_TRUE(settings->SelectionNodes().IsExcluded(1));
}

// Sends the dialog a hand-made draw request for the first line and reads back what was drawn, and
// where.
TEST_F(SelectLinkedObjectsTest, LinesShowTheNameRightOfTheImage)
{
    std::vector<DrawnText> drawn;
    UiScript::PushInspect(
        [&](HWND dialog) {
            HWND list = GetDlgItem(dialog, kIdcLinkedObjectList);
            // Drops the texts drawn when the dialog opened, so that the last one recorded belongs
            // to the request below.
            ClearDrawnTexts(list);
            DRAWITEMSTRUCT item{};
            item.CtlType = ODT_LISTBOX;
            item.CtlID = kIdcLinkedObjectList;
            item.itemID = 0;
            // The line's data is what leads the drawing code to a name, so it is read from the
            // list as the system would pass it.
            item.itemData = static_cast<ULONG_PTR>(SendMessageA(list, LB_GETITEMDATA, 0, 0));
            item.hwndItem = list;
            item.hDC = GetDC(list);
            // The text starts 17 to the right of the left edge, which leaves 6 * 40 = 240 for it.
            // That is ample for "Door", so the name is drawn unshortened, at the rectangle's top
            // of 20.
            item.rcItem = RECT{0, 20, 17 + 6 * 40, 36};
            SendMessageA(dialog, WM_DRAWITEM, kIdcLinkedObjectList, reinterpret_cast<LPARAM>(&item));
            ReleaseDC(list, item.hDC);
            // Copied while the dialog is still open, as the list window is gone once EditFilter
            // returns.
            drawn = DrawnTextsOf(list);
        },
        kDlgSelectLinkedObjects);
    UiScript::PushCancel(kDlgSelectLinkedObjects);
    EXPECT_EQ(settings->EditFilter(), 0);
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.back().text, "Door");
    EXPECT_EQ(drawn.back().x, 17);
    EXPECT_EQ(drawn.back().y, 20);
}

// Widths are written as 6 times a number of characters, the width of one character in this device
// context.
TEST(SelectLinkedObjectsNames, LongNamesAreShortenedAroundTheMiddle)
{
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc, nullptr);
    const std::string alphabet = "ABCDEFGH...MNOPQRST";
    const std::string hundred = std::string(50, 'a') + std::string(50, 'z');
    // The text has 19 characters and needs 114, so widths 120 and 114 both give it back whole.
    // Width 90 has room for 15: six from the start, three dots and six from the end. The dots
    // remain even at width 0, but an empty name gets none.
    struct Case {
        const char* name;
        std::string text;
        int width;
        std::string expected;
    } cases[] = {
        {"fits", alphabet, 6 * 20, alphabet},
        {"one too many", alphabet, 6 * 19, "ABCDEFGH...MNOPQRST"},
        {"fifteen wide", alphabet, 6 * 15, "ABCDEF...OPQRST"},
        {"no room", alphabet, 0, "..."},
        {"empty", "", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(std::string(FitNameToWidth(dc, c.text.c_str(), c.width).data()), c.expected);
    }

    // A long name keeps its beginning and at most 31 characters after the
    // ellipsis.
    const std::string shortened = FitNameToWidth(dc, hundred.c_str(), 6 * 70).data();
    const std::size_t dots = shortened.find("...");
    ASSERT_NE(dots, std::string::npos);
    EXPECT_EQ(shortened.substr(0, dots), hundred.substr(0, dots));
    // Of the 70 characters that fit, a full tail of 31 and the three dots leave 36 for the
    // beginning.
    EXPECT_LE(shortened.size() - dots - 3, 31u);
    EXPECT_LE(static_cast<int>(shortened.size()) * 6, 6 * 70);

    // Cuts fall between characters of a multi-byte name.
    std::string wide;
    // Twenty characters of two bytes each make 40 bytes, so a cut made by counting bytes could
    // split a character.
    for (int i = 0; i < 20; ++i)
        wide += "\xC3\xA9";  // é
    const std::string cut = FitNameToWidth(dc, wide.c_str(), 6 * 12).data();
    ASSERT_NE(cut.find("..."), std::string::npos);
    for (std::size_t i = 0; i < cut.size(); ++i) {
        if (cut[i] == '.')
            continue;
        EXPECT_EQ(cut.substr(i, 2), "\xC3\xA9") << "at " << i;
        // Steps over the second byte of the character, while a dot takes one step only. Half a
        // character would throw the pairs out of line and fail the comparison above.
        ++i;
    }
    DeleteDC(dc);
}

}  // namespace
