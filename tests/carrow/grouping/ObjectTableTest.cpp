// The object table and its records, driven by a translator double that makes
// a node and an object per new key (or only an object, or replaces what it
// was given), with objects that answer the link-target interface and record
// what the table asks of them.
#include "GroupingTestSupport.h"

#include "grouping/GenericPackets.h"
#include "grouping/LinkFilterList.h"
#include "grouping/QeObjectTableImpl.h"
#include "grouping/QeObjectTableRecord.h"
#include "grouping/SortKey.h"
#include "host/ClassDesc.h"
#include "host/ClassDirectory.h"
#include "host/Color.h"
#include "host/Hold.h"
#include "host/INode.h"
#include "host/Interface.h"
#include "host/NameMaker.h"
#include "host/Object.h"
#include "host/SuperClassIds.h"
#include "link/FormatFactory.h"
#include "link/LinkTableRecord.h"
#include "link/NodeHelpers.h"
#include "host/Control.h"
#include "objects/ILinkTarget.h"
#include "objects/LinkOriginPtHelper.h"
#include "settings/DWGSettings.h"
#include "translate/LinkObjTranslator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// TestTranslator puts this mark on the nodes it makes. The conclusion tests then check that
// ConcludeUpdate takes it off again, whether or not a helper was made.
constexpr DWORD kNewNodeMark = A_PLUGIN3;

// The flags of every link-target sever, in order (a detach frees the objects).
std::vector<DWORD> g_severed;

// A linked object (or, with link off, a plain one) that records the calls.
class TestObject : public GeomObject, public ILinkTarget {
public:
    // The link switch acts at run time alone. The C++ type implements ILinkTarget either way, so a
    // dynamic_cast would succeed even for a plain object; code has to ask GetInterface to tell the
    // two apart.
    explicit TestObject(bool link = true) : link(link) {}
    Class_ID ClassID() override { return Class_ID(0x7e570100, 1); }
    void DeleteThis() override { delete this; }
    void* GetInterface(ULONG id) override
    {
        // The cast comes before the conversion to void* because ILinkTarget is the second base and
        // lies at another address than the object itself. Returning plain this would hand the
        // caller a pointer to the wrong subobject.
        if (id == I_LINK_TARGET && link)
            return static_cast<ILinkTarget*>(this);
        return GeomObject::GetInterface(id);
    }
    void FreeCaches() override { ++cachesFreed; }

    bool AddItem(SortKey&, DbObjAdapter*, Matrix3&) override { return false; }
    int CollectNodes(INodeTab& out, INodeTab*, INodeTab*) override
    {
        // Null entries are passed on as they are, so a test can check that the caller skips them.
        // The returned count covers the whole tab, including nodes that were in it before the
        // call.
        for (INode* n : collected)
            out.Append(1, &n, 1);
        return out.Count();
    }
    void SetupCollectNodes() override {}
    bool ConvertToLocalSpace(Matrix3&, Box3&, Point3&, bool, bool) override { return false; }
    void NodeWork(bool reload) override { nodeWork.push_back(reload); }
    void AssignNewNodes(INode* parent) override { assignedParent = parent; }
    void Prune(bool& prunable) override
    {
        ++prunes;
        // The answer comes from the prune switch that a test sets, while the counter lets a test
        // prove that an object was asked once and not again in a later step.
        prunable = prune;
    }
    void RecursiveClearTempFlags() override { ++clears; }
    bool SeverLink(Interface*, DWORD flags, Object*&) override
    {
        // The flags are kept twice. severFlags can be read while the object lives, as for a block
        // definition that must stay at 0; g_severed is the copy to read after a detach has deleted
        // the object.
        severFlags = flags;
        g_severed.push_back(flags);
        return true;
    }
    bool AppendUniqueId(const CStr&) override { return false; }
    Tab<const CStr*> GetUniqueIdTab() override { return {}; }
    void SetIsTableObject(bool on) override { tableObject = on; }
    bool IsTableObject() override { return tableObject; }
    void SetKeepWorldSpace(bool) override {}
    bool KeepWorldSpace() override { return false; }
    // The comma expression sets copied to true and then returns false, so the caller sees a mesh
    // that was not taken over. The two overrides below do the same.
    bool AppendMesh(TriObject*, bool& copied) override { return copied = true, false; }
    bool AppendShape(ShapeObject*, Point3&, bool& copied) override { return copied = true, false; }
    bool AppendObject(Object*, bool& copied) override { return copied = true, false; }
    void GeometryPostProcess(unsigned int flags, float weld, float smooth, float edge) override
    {
        postFlags = flags;
        // The order is weld, smooth, edge, the same as the parameters;
        // PostProcessFlagsFollowTheSettings compares the whole vector with {0.25, 30, 7}.
        postValues = {weld, smooth, edge};
        ++postCalls;
    }
    bool SendRecursiveMessage(int, LinkTargetMsgData*) override { return false; }

    bool link;
    bool prune = false;
    int prunes = 0;
    int clears = 0;
    int cachesFreed = 0;
    int postCalls = 0;
    unsigned postFlags = 0;
    std::vector<float> postValues;
    std::vector<bool> nodeWork;
    INode* assignedParent = nullptr;
    DWORD severFlags = 0;
    bool tableObject = false;
    std::vector<INode*> collected;
};

// What the next translators do, and what they saw.
struct TranslatorScript {
    int result = 1;
    bool makeNode = true;
    bool makeObject = true;
    bool linked = true;
    bool replaceNode = false;
    bool replaceObject = false;
    int calls = 0;
    // These pointers are for comparing addresses. The table drops a key that equals a stored one,
    // so an entry here may point to a deleted key and must not be dereferenced.
    std::vector<SortKey*> keys;
    std::vector<ReferenceTarget*> objectsIn;
    std::vector<INode*> nodesIn;
};
TranslatorScript g_tr;

class TestTranslator : public LinkObjTranslator {
public:
    Class_ID ClassID() override { return Class_ID(0x7e570101, 1); }
    SClass_ID SuperClassID() override { return REF_TARGET_CLASS_ID; }
    void DeleteThis() override { delete this; }
    int TranslationDataType() override { return 0; }
    // Object and node are passed by reference, and what stands in them on return is what the
    // record takes over. The object is settled first because a new node is built around it.
    int UpdateRezObject(SortKey* key, ReferenceTarget*& object, INode*& node) override
    {
        // The inputs are recorded before anything is changed, so objectsIn and nodesIn show what
        // the record handed in: null for a new key, its present object and node for a known one.
        ++g_tr.calls;
        g_tr.keys.push_back(key);
        g_tr.objectsIn.push_back(object);
        g_tr.nodesIn.push_back(node);
        // makeObject also governs replacement: with it off, replaceObject has no effect and a null
        // object stays null, which then prevents a node as well.
        if ((object == nullptr || g_tr.replaceObject) && g_tr.makeObject)
            object = new TestObject(g_tr.linked);
        // replaceNode works even with makeNode off and even when a node was passed in. With both
        // replace switches on, the new node is built around the new object, so the two still
        // match.
        if (((node == nullptr && g_tr.makeNode) || g_tr.replaceNode) && object != nullptr) {
            // The inner cast relies on all objects that reach this translator being TestObjects.
            // With another type in the record it would be undefined behaviour.
            node = GetCOREInterface()->CreateObjectNode(static_cast<Object*>(static_cast<TestObject*>(object)),
                                                        "Test item");
            node->SetAFlag(kNewNodeMark);
        }
        // The result does not depend on what was made above. A test can thus return 0 after
        // creating a node and an object, as the row "translator did nothing" does.
        return g_tr.result;
    }
};

Point3 g_outline[12];

class TestFactory : public FormatFactory {
public:
    Class_ID ClassID() override { return Class_ID(0x7e570102, 1); }
    int GetFormatCode() override { return 7; }
    LinkTableRecord* CreateRecord() override { return nullptr; }
    DbObjAdapter* CreateAdapter() override { return nullptr; }
    LinkFilterList* CreateFilterList() override { return nullptr; }
    LinkSettings* CloneSettings(const LinkSettings*) override { return nullptr; }
    LinkSettings* CreateSettings() override { return nullptr; }
    // A new translator is returned per call, so nothing can be carried over in its members; that
    // is why the script and its records are global. A null return stands for a format that has no
    // translator for the entity.
    LinkObjTranslator* GetTranslator(DbObjAdapter*) override { return giveTranslator ? new TestTranslator : nullptr; }
    // This answer decides whether an object still belongs to the link.
    // RecordDropsOutWhenTheUserMakesItsObjectForeign gets a no with link off and a yes with link
    // on.
    int ObjectIsUpdatable(ReferenceTarget* object) override { return GetLinkTarget(object) != nullptr ? 1 : 0; }
    bool HasOutline() override { return outline; }
    // The points go back both through the reference and as the return value. The count of 12 is
    // what the helper test later finds in TestHelper::outlineCount, which proves that the outline
    // travelled from factory to helper.
    Point3* GetOutline(Point3*& points, int& count) override
    {
        points = g_outline;
        count = 12;
        return points;
    }

    bool outline = true;
    bool giveTranslator = true;
};

class TestFilterList : public LinkFilterList {
public:
    Class_ID ClassID() override { return Class_ID(0x7e570103, 1); }
    void DeleteThis() override { delete this; }
    int ScenarioIndexToID(unsigned short) const override { return 0; }
    LinkPropertyFilter* RootFilter() override { return &filter; }
    TestFilter filter;
};

class TestOwner : public LinkTableRecord {
public:
    Class_ID ClassID() override { return Class_ID(0x7e570104, 1); }
    SClass_ID SuperClassID() override { return REF_TARGET_CLASS_ID; }
    void DeleteThis() override { delete this; }
    FormatFactory* GetFactory() override { return &factory; }
    // The factory is a member, so the pointer from GetFactory is valid as long as the owner lives,
    // and a test can change its switches before a pass.
    TestFactory factory;
};

class TestHelper : public LinkOriginPtHelper {
public:
    Class_ID ClassID() override { return CLASSID; }
    void DeleteThis() override { delete this; }
    void SetOutline(const Point3* points, int count) override
    {
        outlineCount = count;
        // A null pointer or a count of 0 gives the origin, so an empty outline is never read from.
        first = points != nullptr && count > 0 ? points[0] : Point3(0, 0, 0);
    }
    int outlineCount = 0;
    Point3 first{0, 0, 0};
};

class TestHelperDesc : public ClassDesc {
public:
    int IsPublic() override { return 0; }
    // The pointer becomes Animatable* before it turns into void*, because the receiver sees
    // nothing but void* and has to know which base it may cast back to.
    void* Create(BOOL) override { return static_cast<Animatable*>(new TestHelper); }
    const char* ClassName() override { return "LinkOriginPtHelper"; }
    SClass_ID SuperClassID() override { return HELPER_CLASS_ID; }
    // Descriptor and object both answer LinkOriginPtHelper::CLASSID, so a request for the real
    // helper class is served by this double.
    Class_ID ClassID() override { return LinkOriginPtHelper::CLASSID; }
    const char* Category() override { return ""; }
};

void RegisterHelperOnce()
{
    // Both variables are static: the descriptor outlives the directory's use of it in later tests,
    // and the initialiser of done runs once however many times SetUp comes here, so the class is
    // added a single time.
    static TestHelperDesc desc;
    static const bool done = GetClassDirectory().AddClass(&desc, "test");
    (void)done;
}

TestObject* LinkObjectOf(QeObjectTableRecord* record)
{
    // The result is null for a missing record, and also for a record without an object, since
    // dynamic_cast passes null through.
    return record != nullptr ? dynamic_cast<TestObject*>(record->BaseObject()) : nullptr;
}

class ObjectTableTest : public ::testing::Test {
protected:
    // Several tests call this again for each row of a table, so it builds everything from the
    // start: an empty scene, a default script, a cleared sever list and a new owner with its
    // settings, filters and table.
    void SetUp() override
    {
        RegisterHelperOnce();
        GetCOREInterface()->ResetScene();
        g_tr = TranslatorScript{};
        g_severed.clear();
        owner = new TestOwner;
        settings = new DWGSettings;
        // Helper and unique names are off by default, so a test that doesn't ask for them sees
        // bare nodes under the root with the names the translator gave.
        settings->setBool(AddOriginHelper, false);
        settings->setBool(GiveNewNodesUniqueNames, false);
        owner->SetSettingsObject(settings);
        owner->SetFileName(CStr("C:\\drawings\\site.dxf"));
        filters = new TestFilterList;
        owner->ReplaceReference(1, filters);
        table = new QeObjectTableImpl;
        // Slot 0 of the owner is the object table and slot 1 the filter list. The table is put in
        // place before Init ties it to the owner.
        owner->ReplaceReference(0, table);
        table->Init(owner);
    }
    void TearDown() override
    {
        owner->DeleteMe();
        GetCOREInterface()->ResetScene();
    }

    // Runs one entity through the table. The value set on the filter becomes the entity's key, so
    // equal values reach the same record. The return value is 1 when the translator did its work,
    // and 0 when it returned 0, was missing or was not asked.
    int Update(int value, bool modelSpace = true)
    {
        filters->filter.value = value;
        FakeAdapter adapter;
        return table->Update(&adapter, 0, modelSpace);
    }
    // The entry whose key holds value, or -1.
    int EntryOf(int value)
    {
        for (int i = table->TblStart(); i < table->TblEnd(); ++i) {
            SortKey* key = table->KeyAt(i);
            auto* packet = key != nullptr ? dynamic_cast<IntPacket*>(key->GetValue()) : nullptr;
            if (packet != nullptr && packet->m_value == value)
                return i;
        }
        return -1;
    }
    std::vector<int> UsedEntries()
    {
        std::vector<int> used;
        for (int i = table->TblStart(); i < table->TblEnd(); ++i) {
            if (table->RecordAt(i) != nullptr)
                used.push_back(i);
        }
        return used;
    }

    TestOwner* owner = nullptr;
    DWGSettings* settings = nullptr;
    TestFilterList* filters = nullptr;
    QeObjectTableImpl* table = nullptr;
};

TEST_F(ObjectTableTest, EmptyTableHasOnlyTheHelperSlotAndTheFirstKeyTakesEntryOne)
{
    // Slot 0 is the helper; entry i has its key at slot 2i and its record at 2i + 1. One key in
    // entry 1 thus fills slots 2 and 3 and gives 4 references, while entry 0 stays empty.
    EXPECT_EQ(table->NumRefs(), 1);
    EXPECT_EQ(table->TblEnd(), 0);
    EXPECT_EQ(table->GetReference(-1), nullptr);
    // Slots below 0 and beyond the end answer null instead of reading outside the table; KeyAt(7)
    // below checks the same for entries.
    EXPECT_EQ(table->GetReference(2), nullptr);

    table->PrepareForUpdate(settings);
    EXPECT_EQ(Update(1), 1);
    EXPECT_EQ(UsedEntries(), std::vector<int>{1});
    EXPECT_EQ(table->NumRefs(), 4);
    EXPECT_EQ(table->GetReference(2), table->KeyAt(1));
    EXPECT_EQ(table->GetReference(3), table->RecordAt(1));
    EXPECT_EQ(table->KeyAt(0), nullptr);
    EXPECT_EQ(table->RecordAt(0), nullptr);
    EXPECT_EQ(table->KeyAt(7), nullptr);
    EXPECT_EQ(table->RecordAt(1)->GetOwner(), table);
}

TEST_F(ObjectTableTest, NewKeysGoAfterTheHighestUsedEntryAndHolesBelowStay)
{
    struct Case {
        const char* name;
        // The value 0 stands for removing all five entries. In the other rows this is the entry to
        // remove, which equals the key value because keys 1 to 5 were added in order.
        int removed;
        int expectedEntry;
        std::vector<int> used;
    } cases[] = {
        {"last entry removed is used again", 5, 5, {1, 2, 3, 4, 5}},
        {"a hole in the middle stays", 3, 6, {1, 2, 4, 5, 6}},
        {"every entry removed starts again at one", 0, 1, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        table->PrepareForUpdate(settings);
        for (int v = 1; v <= 5; ++v)
            Update(v);
        ASSERT_EQ(UsedEntries(), (std::vector<int>{1, 2, 3, 4, 5}));
        if (c.removed == 0) {
            for (int i = 1; i <= 5; ++i)
                table->Remove(i);
        } else {
            table->Remove(c.removed);
        }
        EXPECT_EQ(table->TblEnd(), 6) << "entries are never compacted";
        Update(100);
        EXPECT_EQ(EntryOf(100), c.expectedEntry);
        EXPECT_EQ(UsedEntries(), c.used);
        TearDown();
    }
    // The last row has already torn its fixture down. One more SetUp gives the framework's own
    // TearDown an owner to delete.
    SetUp();
}

TEST_F(ObjectTableTest, EqualKeysUpdateOneRecordAndTheNewKeyIsDropped)
{
    table->PrepareForUpdate(settings);
    Update(7);
    QeObjectTableRecord* record = table->RecordAt(1);
    ASSERT_NE(record, nullptr);
    // The mask leaves the low half, where the flags of the pass live. The model-space flag,
    // 0x20000, is in the high half and would otherwise show up here too.
    EXPECT_EQ(record->GetFlags() & 0xFFFFu, unsigned(kRecUpdated | kRecNewNode | kRecNewObject));
    ASSERT_NE(record->GetNode(), nullptr);
    SortKey* stored = table->KeyAt(1);

    // Without this the flags of the first update would still be set, and the test could not tell
    // whether the second update raised the new-node and new-object flags again.
    record->ClearTempFlags();
    Update(7);
    EXPECT_EQ(UsedEntries(), std::vector<int>{1});
    EXPECT_EQ(table->KeyAt(1), stored);
    EXPECT_EQ(record->GetFlags() & 0xFFFFu, unsigned(kRecUpdated)) << "the second entity only extends the object";
    ASSERT_EQ(g_tr.calls, 2);
    EXPECT_EQ(g_tr.nodesIn[1], record->GetNode());
    EXPECT_EQ(g_tr.objectsIn[1], record->BaseObject());
    // Comparing the addresses is enough: stored is still alive in the table, so a second key made
    // meanwhile cannot have the same address.
    EXPECT_NE(g_tr.keys[1], stored) << "the record is updated with the key just made";

    // Lookup and removal by key compare with the stored keys, so both lead to entry 1 here.
    EXPECT_EQ((*table)[stored], record);
    table->Remove(stored);
    EXPECT_EQ(table->RecordAt(1), nullptr);
}

// The flag isn't fixed when the record is made. Each later entity with the same key overwrites it,
// in both directions.
TEST_F(ObjectTableTest, FoundRecordTakesTheModelSpaceFlagOfTheLatestEntity)
{
    table->PrepareForUpdate(settings);
    Update(3, true);
    QeObjectTableRecord* record = table->RecordAt(1);
    EXPECT_TRUE(record->IsModelSpace());
    Update(3, false);
    EXPECT_FALSE(record->IsModelSpace());
    Update(3, true);
    EXPECT_TRUE(record->IsModelSpace());
}

TEST_F(ObjectTableTest, TranslatorResultsDecideTheRecordFlags)
{
    struct Case {
        const char* name;
        int result;
        bool makeNode;
        bool translator;
        int expected;
        unsigned flags;
    } cases[] = {
        {"node and object", 1, true, true, 1, kRecUpdated | kRecNewNode | kRecNewObject},
        {"object only", 1, false, true, 1, kRecUpdated | kRecNewObject},
        {"translator did nothing", 0, true, true, 0, kRecNewNode | kRecNewObject},
        {"no translator", 1, true, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        g_tr.result = c.result;
        g_tr.makeNode = c.makeNode;
        owner->factory.giveTranslator = c.translator;
        table->PrepareForUpdate(settings);
        EXPECT_EQ(Update(1), c.expected);
        ASSERT_NE(table->RecordAt(1), nullptr);
        EXPECT_EQ(table->RecordAt(1)->GetFlags() & 0xFFFFu, c.flags);
        TearDown();
    }
    SetUp();
}

TEST_F(ObjectTableTest, ObjectWithoutNodeIsHeldAndMarkedAsTheTablesObject)
{
    // With no node to keep the object alive, the record itself has to hold it. NodesObjectRef then
    // answers the held object instead of the one a node would carry.
    g_tr.makeNode = false;
    table->PrepareForUpdate(settings);
    Update(1, true);
    QeObjectTableRecord* record = table->RecordAt(1);
    ASSERT_NE(record->GetHeldObject(), nullptr);
    EXPECT_EQ(record->GetNode(), nullptr);
    EXPECT_EQ(record->NodesObjectRef(), record->GetHeldObject());
    TestObject* object = LinkObjectOf(record);
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(object->tableObject);
}

TEST_F(ObjectTableTest, ReplacementsFromTheTranslatorAreKept)
{
    table->PrepareForUpdate(settings);
    Update(1);
    QeObjectTableRecord* record = table->RecordAt(1);
    INode* first = record->GetNode();
    // The translator now returns another object and node than those it was given. The record has
    // to give up its old node and take the new one, or it would go on updating a node that is no
    // longer its own.
    g_tr.replaceNode = true;
    g_tr.replaceObject = true;
    Update(1);
    ASSERT_NE(record->GetNode(), nullptr);
    EXPECT_NE(record->GetNode(), first);
    EXPECT_EQ(record->BaseObject(), record->GetNode()->GetObjectRef());

    // The second half starts afresh so that the record never had a node. It then replaces the
    // object the record holds directly.
    SetUp();
    g_tr.makeNode = false;
    table->PrepareForUpdate(settings);
    Update(1);
    record = table->RecordAt(1);
    ReferenceTarget* held = record->GetHeldObject();
    g_tr.replaceObject = true;
    Update(1);
    ASSERT_NE(record->GetHeldObject(), nullptr);
    // The new object is made while the record still holds the old one, so the two addresses cannot
    // be equal by chance.
    EXPECT_NE(record->GetHeldObject(), held);
}

TEST_F(ObjectTableTest, FrozenRecordNeverCallsItsTranslator)
{
    table->PrepareForUpdate(settings);
    Update(1);
    // The first update left kRecUpdated set. It is cleared here so that the last check of the test
    // shows what the frozen update did.
    table->RecordAt(1)->ClearTempFlags();
    table->RecordAt(1)->SetFlag(kRecFrozen);
    EXPECT_EQ(Update(1), 0);
    EXPECT_EQ(g_tr.calls, 1);
    EXPECT_EQ(table->RecordAt(1)->CheckFlag(kRecUpdated), 0);
}

TEST_F(ObjectTableTest, NamesOfAPass)
{
    // This plain node occupies the suffix .001 for "Wall", so the first unique name in the table
    // below is Wall.002.
    GetCOREInterface()->CreateObjectNode(new TestObject(false), "Wall.001");
    // Each row runs the 8-bit form, then the wide form, in one pass.
    struct Case {
        const char* name;
        bool unique;
        const char* in;
        const char* out;
        const char* wideOut;
    } cases[] = {
        {"empty name", false, "", "Unnamed", "Unnamed"},
        {"empty name in a unique pass", true, "", "Unnamed", "Unnamed"},
        {"unique names off", false, "Wall", "Wall", "Wall"},
        {"digits only", true, "1234", "1234", "1234"},
        {"a letter gets a full stop and a suffix", true, "Wall", "Wall.002", "Wall.003"},
        {"no second full stop", true, "Door.", "Door.001", "Door.002"},
        {"a letter beyond ASCII", true, "\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9.001", "\xC3\xA9t\xC3\xA9.002"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings->setBool(GiveNewNodesUniqueNames, c.unique);
        table->PrepareForUpdate(settings);
        CStr name(c.in);
        QeObjectTable::MakeNameUnique(name);
        EXPECT_STREQ(name.data(), c.out);
        WStr wide{CStr(c.in)};
        QeObjectTable::MakeNameUnique(wide);
        EXPECT_STREQ(wide.ToCStr().data(), c.wideOut);
        // Ending the pass in each row drops the maker, so the next row starts counting from the
        // names in the scene alone.
        table->ConcludeUpdate(0);
    }
    // The setting is still on from the last row, so an unchanged "Wall" can come only from the
    // missing maker and not from the setting.
    CStr after("Wall");
    QeObjectTable::MakeNameUnique(after);
    EXPECT_STREQ(after.data(), "Wall") << "the maker is gone with the pass";
}

TEST_F(ObjectTableTest, PostProcessFlagsFollowTheSettings)
{
    struct Case {
        const char* name;
        bool weld, cap, smooth, unify, edge;
        unsigned flags;
    } cases[] = {
        {"nothing", false, false, false, false, false, 0},
        {"weld", true, false, false, false, false, 0x11},
        {"cap", false, true, false, false, false, 0x02},
        {"smooth", false, false, true, false, false, 0x40},
        {"unify", false, false, false, true, false, 0x80},
        {"auto edge", false, false, false, false, true, 0x20},
        {"all", true, true, true, true, true, 0xF3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        settings->setBool(Weld, c.weld);
        settings->setBool(CapClosedEntities, c.cap);
        settings->setBool(AutoSmooth, c.smooth);
        settings->setBool(UnifyNormals, c.unify);
        settings->setBool(AutoEdge, c.edge);
        // The three values are passed whatever the flags say. Even the row "nothing" expects one
        // call with 0.25, 30 and 7 and flags of 0.
        settings->setFloat(WeldThreshold, 0.25f);
        settings->setFloat(SmoothAngle, 30.0f);
        settings->setFloat(AutoEdgeDegrees, 7.0f);
        table->PrepareForUpdate(settings);
        Update(1);
        TestObject* object = LinkObjectOf(table->RecordAt(1));
        ASSERT_NE(object, nullptr);
        table->ConcludeUpdate(0);
        EXPECT_EQ(object->postCalls, 1);
        EXPECT_EQ(object->postFlags, c.flags);
        EXPECT_EQ(object->postValues, (std::vector<float>{0.25f, 30.0f, 7.0f}));
        TearDown();
    }
    SetUp();
}

TEST_F(ObjectTableTest, HelperWireColourPacksUiColourNineteen)
{
    const Color c = GetCOREInterface()->GetUIColor(19);
    // Adding 0.5 before the cut to int rounds to the nearest step: 0.5 * 255 = 127.5 becomes 128,
    // where a plain cast would give 127.
    auto byte = [](float v) { return static_cast<unsigned long>(static_cast<int>(v * 255.0 + 0.5)) & 0xFF; };
    // Red is in the low byte, green in the next and blue in the third, the order of a Windows
    // COLORREF.
    EXPECT_EQ(QeObjectTableImpl::HelperWireColor(), byte(c.r) | byte(c.g) << 8 | byte(c.b) << 16);
}

TEST_F(ObjectTableTest, ConclusionMakesTheHelperAndParentsNewNodes)
{
    settings->setBool(AddOriginHelper, true);
    settings->setBool(GiveNewNodesUniqueNames, true);
    table->PrepareForUpdate(settings);
    Update(1);
    Update(2);
    // The switch is turned off after two updates, so records 1 and 2 have nodes while record 3
    // holds an object alone.
    g_tr.makeNode = false;
    Update(3);  // no node: nothing to parent
    // No record knows this node. It carries the mark, as an additional node made by a translator
    // during the pass would.
    INode* stray = GetCOREInterface()->CreateObjectNode(new TestObject(false), "Other");
    stray->SetAFlag(kNewNodeMark);
    table->ConcludeUpdate(1);

    INode* helper = table->GetHelperNode();
    ASSERT_NE(helper, nullptr);
    EXPECT_EQ(table->GetReference(0), helper);
    // The name is the file name of the drawing without its folder. It contains letters and unique
    // names are on, so it also gets a suffix.
    EXPECT_STREQ(helper->GetName(), "site.dxf.001");
    EXPECT_TRUE(SortKey::IsLinkNode(helper));
    EXPECT_FALSE(SortKey::IsQ7Node(helper));
    EXPECT_FALSE(helper->GetDisplayByLayer());
    // The mask drops the top byte, so just the three colour bytes are compared.
    EXPECT_EQ(helper->GetWireColor(), QeObjectTableImpl::HelperWireColor() & 0xFFFFFF);
    auto* object = dynamic_cast<TestHelper*>(helper->GetObjectRef());
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->outlineCount, 12);

    for (int i : {1, 2}) {
        INode* node = table->RecordAt(i)->GetNode();
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->GetParentNode(), helper);
        EXPECT_FALSE(node->TestAFlag(kNewNodeMark)) << "no mark outlives the pass";
    }
    EXPECT_EQ(stray->GetParentNode(), helper) << "marked nodes of the pass join the helper";
    EXPECT_FALSE(stray->TestAFlag(kNewNodeMark));

    TestObject* first = LinkObjectOf(table->RecordAt(1));
    EXPECT_EQ(first->nodeWork, std::vector<bool>{true});
    EXPECT_EQ(first->assignedParent, helper);
    EXPECT_TRUE(LinkObjectOf(table->RecordAt(2))->nodeWork.empty()) << "only the first model-space record";
    EXPECT_EQ(first->clears, 1);
    for (int i : {1, 2, 3})
        EXPECT_EQ(table->RecordAt(i)->GetFlags() & 0xFFFFu, 0u);
    EXPECT_EQ(table->GetPassSettings(), nullptr);

    // A second pass keeps the helper it has, and a node the user moved out
    // from under it stays where the user put it.
    INode* moved = table->RecordAt(2)->GetNode();
    // Detached, the node goes to the scene root. The coming pass updates it but doesn't create it,
    // so it lacks the new-node flag and is not parented again.
    moved->Detach(0, 0);
    table->PrepareForUpdate(settings);
    Update(1);
    Update(2);
    Update(3);
    table->ConcludeUpdate(1);
    EXPECT_EQ(table->GetHelperNode(), helper);
    EXPECT_EQ(moved->GetParentNode(), GetCOREInterface()->GetRootNode());
}

TEST_F(ObjectTableTest, WithoutHelperNewNodesStayUnderTheRootAndLoseTheirMark)
{
    struct Case {
        const char* name;
        bool setting;
        bool outline;
    } cases[] = {
        {"setting off", false, true},
        {"format without outline", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        settings->setBool(AddOriginHelper, c.setting);
        owner->factory.outline = c.outline;
        table->PrepareForUpdate(settings);
        Update(1);
        table->ConcludeUpdate(0);
        EXPECT_EQ(table->GetHelperNode(), nullptr);
        INode* node = table->RecordAt(1)->GetNode();
        EXPECT_EQ(node->GetParentNode(), GetCOREInterface()->GetRootNode());
        EXPECT_FALSE(node->TestAFlag(kNewNodeMark));
        TearDown();
    }
    SetUp();
}

TEST_F(ObjectTableTest, ConclusionPrunesWhatThePassDidNotTouch)
{
    table->PrepareForUpdate(settings);
    for (int v = 1; v <= 5; ++v)
        Update(v);
    // The first pass is concluded to clear its flags. Otherwise all five records would still count
    // as updated in the second one.
    table->ConcludeUpdate(0);
    INode* untouchedNode = table->RecordAt(1)->GetNode();
    ASSERT_NE(untouchedNode, nullptr);

    // Reload: 1 untouched, 2 kept by a partial reload, 3 kept but its object
    // asks to be pruned, 4 updated and asking to be pruned, 5 updated.
    table->PrepareForReload(settings);
    for (int i = 1; i <= 5; ++i)
        EXPECT_NE(table->RecordAt(i)->CheckFlag(kRecDiscarded), 0);
    EXPECT_EQ(LinkObjectOf(table->RecordAt(1))->cachesFreed, 1);
    table->PrepareForUpdate(settings);
    table->RecordAt(2)->SetFlag(kRecKeep);
    table->RecordAt(3)->SetFlag(kRecKeep);
    LinkObjectOf(table->RecordAt(3))->prune = true;
    Update(4);
    LinkObjectOf(table->RecordAt(4))->prune = true;
    Update(5);
    // The count is taken after the updates, just before the conclusion. Entries 1, 3 and 4 each
    // lose one node there, hence the difference of 3.
    const int nodesBefore = static_cast<int>(GetCOREInterface()->AllNodes().Count());
    table->ConcludeUpdate(1);

    // Entry 2 is saved by the keep flag and 5 by its update. Being kept or updated did not save 3
    // and 4, whose objects asked to be pruned.
    EXPECT_EQ(UsedEntries(), (std::vector<int>{2, 5}));
    EXPECT_EQ(table->KeyAt(1), nullptr);
    EXPECT_EQ(table->KeyAt(3), nullptr);
    EXPECT_EQ(static_cast<int>(GetCOREInterface()->AllNodes().Count()), nodesBefore - 3);
    EXPECT_EQ(GetCOREInterface()->GetINodeByName("Test item") != nullptr, true);
}

TEST_F(ObjectTableTest, BlockDefinitionsArePrunedOnTheirOwnAndRecordsWithoutObjectGo)
{
    g_tr.makeNode = false;
    table->PrepareForUpdate(settings);
    // The filter value is set by hand because Update builds its own adapter, and this entity needs
    // one that says it is a block definition.
    filters->filter.value = 1;
    FakeAdapter def;
    def.isReferenceDef = true;
    def.ownerName = WStr(u"Door");
    table->Update(&def, 0, false);
    Update(2);
    g_tr.makeObject = false;
    Update(3);  // updated, but no object came back
    ASSERT_EQ(UsedEntries(), (std::vector<int>{1, 2, 3}));
    TestObject* block = LinkObjectOf(table->RecordAt(1));
    block->prune = true;
    QeObjectTableRecord* found = nullptr;
    EXPECT_TRUE(table->FindBlockDef(WStr(u"Door"), found));
    EXPECT_EQ(found, table->RecordAt(1));
    found = nullptr;
    EXPECT_TRUE(table->FindBlockDef(WStr(u"DOOR"), found)) << "block names compare without case";
    EXPECT_EQ(found, table->RecordAt(1));
    EXPECT_FALSE(table->FindBlockDef(WStr(u"Window"), found));

    TestObject* kept = LinkObjectOf(table->RecordAt(2));
    table->ConcludeUpdate(0);
    // Entry 1 goes because its block asked for it, and entry 3 because it has no object, although
    // it was updated. Entry 2 stays.
    EXPECT_EQ(UsedEntries(), std::vector<int>{2});
    EXPECT_EQ(kept->prunes, 1) << "an object pruned once, in the first prune";
}

TEST_F(ObjectTableTest, SeverDeletesOrKeepsAndLeavesBlockDefinitionsAlone)
{
    struct Case {
        const char* name;
        bool detach;
        DWORD flags;
        bool nodesLeft;
    } cases[] = {
        {"detach", true, kSeverAndDelete, false},
        {"bind", false, kSeverAndKeep, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        settings->setBool(AddOriginHelper, true);
        table->PrepareForUpdate(settings);
        Update(1);
        g_tr.makeNode = false;
        filters->filter.value = 2;
        FakeAdapter def;
        def.isReferenceDef = true;
        // The definition is passed with modelSpace false. That is what exempts its record from the
        // sever, and the list of sever flags then holds the one from record 1.
        table->Update(&def, 0, false);
        table->ConcludeUpdate(0);
        ASSERT_NE(table->GetHelperNode(), nullptr);
        TestObject* block = LinkObjectOf(table->RecordAt(2));
        table->SeverLink(c.detach);
        EXPECT_EQ(g_severed, std::vector<DWORD>{c.flags}) << "a block definition outside model space is left alone";
        // Reading the block after a detach is possible because its record was left alone. The
        // object of record 1 may already be deleted by then, so its flags are taken from
        // g_severed.
        EXPECT_EQ(block->severFlags, 0u);
        EXPECT_EQ(GetCOREInterface()->GetINodeByName("Test item") != nullptr, c.nodesLeft);
        // The helper shares the fate of the nodes: a detach removes it and a bind leaves it in the
        // scene.
        EXPECT_EQ(table->GetHelperNode() != nullptr, c.nodesLeft);
        TearDown();
    }
    SetUp();
}

TEST_F(ObjectTableTest, RecordDropsOutWhenTheUserMakesItsObjectForeign)
{
    table->PrepareForUpdate(settings);
    Update(1);
    Update(2);
    table->ConcludeUpdate(0);
    INode* node = table->RecordAt(1)->GetNode();
    ASSERT_NE(node, nullptr);

    // Outside a hold the host is not editing: nothing happens.
    node->SetObjectRef(new TestObject(false));
    EXPECT_EQ(UsedEntries(), (std::vector<int>{1, 2}));

    // An open hold is how the table recognises an edit by the user. The same replacement as above,
    // made inside it, now removes the record.
    theHold.Begin();
    node->SetObjectRef(new TestObject(false));
    theHold.Accept("Collapse");
    EXPECT_EQ(UsedEntries(), std::vector<int>{2});
    EXPECT_EQ(GetCOREInterface()->GetINodeByName("Test item"), node) << "the scene keeps the object";

    theHold.Begin();
    // The new object answers as a link target, so the factory calls it updatable and the record
    // stays, though the hold is open as before.
    table->RecordAt(2)->GetNode()->SetObjectRef(new TestObject(true));
    theHold.Accept("Replace");
    EXPECT_EQ(UsedEntries(), std::vector<int>{2}) << "an object the link can update keeps its record";
}

TEST_F(ObjectTableTest, RecordFlagsSaveOnlyTheirHighHalf)
{
    QeObjectTableRecord record(true);
    record.SetFlag(0x1F);
    // The constructor argument true sets the model-space flag, 0x20000, and the temporary bits
    // 0x1F are added to it.
    ASSERT_EQ(record.GetFlags(), 0x2001Fu);
    FakeSave save;
    ASSERT_EQ(record.Save(&save), IO_OK);
    ASSERT_EQ(save.root.kids.size(), 2u);
    EXPECT_EQ(save.root.kids[0].id, 5999);
    EXPECT_EQ(save.root.kids[0].data, (std::vector<std::uint8_t>{1, 0, 0, 0}));
    EXPECT_EQ(save.root.kids[1].id, 5000);
    // The saved value is 0x20000 as four bytes, lowest first. The 0x1F of the pass is gone, so a
    // loaded record never claims to be new or updated.
    EXPECT_EQ(save.root.kids[1].data, (std::vector<std::uint8_t>{0, 0, 2, 0}));

    struct Case {
        const char* name;
        std::vector<Chunk> chunks;
        IOResult result;
        unsigned flags;
    } cases[] = {
        {"frozen", {DataChunk<std::uint32_t>(5999, 1), DataChunk<std::uint32_t>(5000, 0x10000)}, IO_OK, 0x10000},
        {"model space", {DataChunk<std::uint32_t>(5000, 0x20000)}, IO_OK, 0x20000},
        {"short flag chunk", {BytesChunk(5000, {1, 2})}, IO_ERROR, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* loaded = new QeObjectTableRecord(false);
        {
            FakeLoad load(c.chunks);
            EXPECT_EQ(loaded->Load(&load), c.result);
            if (c.result == IO_OK)
                load.Finish();
        }
        EXPECT_EQ(loaded->GetFlags(), c.flags);
        loaded->DeleteMe();
    }
}

TEST_F(ObjectTableTest, LoadedFrozenRecordStaysQuiet)
{
    table->PrepareForUpdate(settings);
    Update(1);
    QeObjectTableRecord* record = table->RecordAt(1);
    // Loading into a live record replaces a flag saved by hand in other tests: 0x10000 is
    // kRecFrozen in its stored form, so the next update must leave the translator alone.
    FakeLoad load({DataChunk<std::uint32_t>(5000, 0x10000)});
    ASSERT_EQ(record->Load(&load), IO_OK);
    load.Finish();
    EXPECT_EQ(Update(1), 0);
    EXPECT_EQ(g_tr.calls, 1);
}

TEST_F(ObjectTableTest, TableChunksAndTheirChecks)
{
    table->PrepareForUpdate(settings);
    Update(1);
    Update(2);
    FakeSave save;
    ASSERT_EQ(table->Save(&save), IO_OK);
    ASSERT_EQ(save.root.kids.size(), 2u);
    EXPECT_EQ(save.root.kids[0].id, 4499);
    EXPECT_EQ(save.root.kids[1].id, 4050);
    // The stored number is the reference count, not the entry count: two entries end at 3, and 3 *
    // 2 = 6.
    EXPECT_EQ(save.root.kids[1].data, (std::vector<std::uint8_t>{6, 0, 0, 0}));

    struct Case {
        const char* name;
        std::int32_t count;
        IOResult result;
        int end;
    } cases[] = {
        {"count of a table with two entries", 6, IO_OK, 3},
        {"count of an empty table", 1, IO_OK, 0},
        {"negative count", -4, IO_ERROR, 0},
        {"count beyond any table", 0x7FFFFFFF, IO_ERROR, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* loaded = new QeObjectTableImpl;
        {
            FakeLoad load({DataChunk<std::uint32_t>(4499, 1), DataChunk<std::int32_t>(4050, c.count)});
            EXPECT_EQ(loaded->Load(&load), c.result);
            EXPECT_EQ(loaded->TblEnd(), c.end);
        }
        loaded->DeleteMe();
    }
}

Chunk LegacyEntry(const std::u16string& name, std::uint32_t flags)
{
    // In the old layout an entry is a 4010 container that holds its key (4020) and record (4030)
    // directly, where the present layout stores a count and leaves both to the references.
    Chunk key = Container(4020, {DataChunk<std::uint32_t>(6199, 3), WideChunk(6020, name)});
    Chunk record = Container(4030, {DataChunk<std::uint32_t>(5999, 1), DataChunk<std::uint32_t>(5000, flags)});
    return Container(4010, {key, record});
}

TEST_F(ObjectTableTest, LegacyEntriesAndHelperOfOldScenes)
{
    INode* helper = GetCOREInterface()->CreateObjectNode(new TestObject(false), "Old helper");
    auto* loaded = new QeObjectTableImpl;
    owner->ReplaceReference(0, loaded);  // the owner now holds this one
    FakeLoad load({Container(4000, {LegacyEntry(u"A", 0), LegacyEntry(u"B", 0x20000), LegacyEntry(u"C", 0)}),
                   DataChunk<std::int32_t>(4040, 12)});
    ASSERT_EQ(loaded->Load(&load), IO_OK);
    EXPECT_EQ(loaded->GetHelperNode(), nullptr);
    // The chunk gives just a number for the helper, which is turned into a node when the load is
    // finished. Before that GetHelperNode has to answer null.
    load.Finish(helper);
    EXPECT_EQ(loaded->GetHelperNode(), helper);
    ASSERT_EQ(loaded->TblEnd(), 4);
    const char16_t* names[] = {u"A", u"B", u"C"};
    for (int i = 1; i <= 3; ++i) {
        ASSERT_NE(loaded->KeyAt(i), nullptr);
        // Entries count from 1 and the names from 0, hence i - 1. Three legacy entries therefore
        // end at 4.
        EXPECT_EQ(loaded->KeyAt(i)->GetName(), names[i - 1]);
        ASSERT_NE(loaded->RecordAt(i), nullptr);
        EXPECT_EQ(loaded->RecordAt(i)->GetOwner(), loaded);
    }
    EXPECT_TRUE(loaded->RecordAt(2)->IsModelSpace());
    EXPECT_FALSE(loaded->RecordAt(1)->IsModelSpace());

    auto* broken = new QeObjectTableImpl;
    {
        // The one-byte flag chunk lies three containers deep. Its error has to come up through all
        // of them, and the entry it belongs to must not be left half built in the table.
        FakeLoad bad({Container(4000, {Container(4010, {Container(4030, {BytesChunk(5000, {1})})})})});
        EXPECT_EQ(broken->Load(&bad), IO_ERROR);
        EXPECT_EQ(broken->TblEnd(), 0) << "a broken entry adds nothing";
    }
    broken->DeleteMe();
}

TEST_F(ObjectTableTest, SceneRoundTripKeepsEntriesAndOwners)
{
    ClassDirectory directory;
    RegisterGroupingClasses(directory);
    directory.AddClass(GetQeObjectTableDesc(), "carrow");
    directory.AddClass(GetQeObjectTableRecordDesc(), "carrow");
    // The directory below knows the grouping and table classes but not TestObject. With no objects
    // or nodes made, nothing is saved that could not be created again.
    g_tr.makeNode = false;
    g_tr.makeObject = false;
    table->PrepareForUpdate(settings);
    for (int v = 1; v <= 4; ++v)
        Update(v);
    table->Remove(2);
    table->RecordAt(3)->SetFlag(kRecFrozen);

    std::vector<ReferenceTarget*> loaded = RoundTrip({table}, directory);
    ASSERT_EQ(loaded.size(), 1u);
    auto* back = dynamic_cast<QeObjectTableImpl*>(loaded[0]);
    ASSERT_NE(back, nullptr);
    // Entries 1 to 4 end at 5, and the hole at 2 is kept. Closing it would move records 3 and 4 to
    // other indices.
    EXPECT_EQ(back->TblEnd(), 5);
    for (int i = 1; i <= 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(back->RecordAt(i) != nullptr, i != 2);
        if (back->RecordAt(i) != nullptr) {
            EXPECT_EQ(back->RecordAt(i)->GetOwner(), back);
        }
    }
    EXPECT_NE(back->RecordAt(3)->CheckFlag(kRecFrozen), 0);
    EXPECT_TRUE(back->RecordAt(1)->IsModelSpace());
    EXPECT_EQ(back->KeyAt(2), nullptr);
    EXPECT_EQ(dynamic_cast<IntPacket*>(back->KeyAt(4)->GetValue())->m_value, 4);
    for (ReferenceTarget* t : loaded)
        t->DeleteMe();
}

TEST_F(ObjectTableTest, CloneKeepsEntryIndicesAndOwner)
{
    g_tr.makeNode = false;
    table->PrepareForUpdate(settings);
    for (int v = 1; v <= 3; ++v)
        Update(v);
    table->Remove(2);
    RemapDir remap;
    auto* copy = dynamic_cast<QeObjectTableImpl*>(table->Clone(remap));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetOwner(), owner);
    EXPECT_EQ(copy->RecordAt(2), nullptr);
    for (int i : {1, 3}) {
        ASSERT_NE(copy->RecordAt(i), nullptr);
        EXPECT_NE(copy->RecordAt(i), table->RecordAt(i));
        // The flags are compared as a whole, so the copy also takes over those of the running
        // pass, which has not been concluded here.
        EXPECT_EQ(copy->RecordAt(i)->GetFlags(), table->RecordAt(i)->GetFlags());
        ASSERT_NE(copy->KeyAt(i), nullptr);
    }
    copy->DeleteMe();
}

TEST_F(ObjectTableTest, DeletedKeyOrRecordLeavesAHole)
{
    g_tr.makeNode = false;
    table->PrepareForUpdate(settings);
    Update(1);
    Update(2);
    // The table gets notice of the deletion and clears its slot. Without that, KeyAt would return
    // a dangling pointer; the record of the entry is not affected.
    table->KeyAt(1)->DeleteMe();
    EXPECT_EQ(table->KeyAt(1), nullptr);
    EXPECT_NE(table->RecordAt(1), nullptr);
    table->RecordAt(2)->DeleteMe();
    EXPECT_EQ(table->RecordAt(2), nullptr);
    // The conclusion has to get past one entry without a key and one without a record, and it
    // still doesn't shorten the table.
    table->ConcludeUpdate(0);
    EXPECT_EQ(table->TblEnd(), 3);
}

// A record that holds a camera-like node with a target node, as a light or
// camera translator leaves it.
class TargetedRecordTest : public ObjectTableTest {
protected:
    void SetUp() override
    {
        ObjectTableTest::SetUp();
        Interface* ip = GetCOREInterface();
        // The wrapped creation gives the node a wrapper as its transform controller. The target
        // gets its own two lines below, when it is attached with a null parent.
        camera = CreateWrappedNode(new TestObject(false), "Camera");
        target = ip->CreateObjectNode(new TestObject(false), "Camera.Target");
        AttachChildNodeWrapped(ip, target, nullptr);
        ip->BindToTarget(camera, target);
        record = new QeObjectTableRecord(true);
        record->Init(table);
        // The record is not in the table, so the keeper takes the reference that holds it. Slot 0
        // of the record is its node.
        keeper.ReplaceReference(0, record);
        record->ReplaceReference(0, camera);
    }
    void TearDown() override
    {
        // The record knows the table through Init, so it is let go while the table still exists;
        // the base TearDown then deletes the owner and its table.
        keeper.DeleteAllRefsFromMe();
        ObjectTableTest::TearDown();
    }
    // A null node or one without a controller counts as not wrapped, so this can be asked at any
    // point of a test.
    static bool Wrapped(INode* node)
    {
        Control* c = node != nullptr ? node->GetTMController() : nullptr;
        return c != nullptr && c->GetInterface(I_WRAPPER_TM_CONTROL) != nullptr;
    }

    class Keeper : public ReferenceMaker {
    public:
        int NumRefs() override { return 1; }
        RefTargetHandle GetReference(int) override { return held; }
        void SetReference(int, RefTargetHandle r) override { held = r; }
        RefTargetHandle held = nullptr;
    } keeper;
    INode* camera = nullptr;
    INode* target = nullptr;
    QeObjectTableRecord* record = nullptr;
};

TEST_F(TargetedRecordTest, BindGivesBothNodesTheirOwnControllers)
{
    // Both wrappers are checked beforehand, since the checks after the sever would also hold for
    // nodes that never had one.
    ASSERT_TRUE(Wrapped(camera));
    ASSERT_TRUE(Wrapped(target));
    record->SeverLink(GetCOREInterface(), false);
    EXPECT_FALSE(Wrapped(camera));
    EXPECT_FALSE(Wrapped(target));
    EXPECT_NE(GetCOREInterface()->GetINodeByName("Camera"), nullptr);
}

TEST_F(TargetedRecordTest, DetachDeletesTheNodeAndItsTarget)
{
    record->SeverLink(GetCOREInterface(), true);
    EXPECT_EQ(GetCOREInterface()->GetINodeByName("Camera"), nullptr);
    // The target is a node of its own and no reference of the record. It has to be found through
    // the camera, or a detach would leave it behind in the scene.
    EXPECT_EQ(GetCOREInterface()->GetINodeByName("Camera.Target"), nullptr);
    EXPECT_EQ(record->GetNode(), nullptr);
}

TEST_F(TargetedRecordTest, OnlyNodesOfThePassAreParentedAndTheTargetGoesAlong)
{
    INode* parent = GetCOREInterface()->CreateObjectNode(new TestObject(false), "Parent");
    record->AssignParent(parent);
    EXPECT_EQ(camera->GetParentNode(), GetCOREInterface()->GetRootNode()) << "no new-node flag";
    // The flag is the single difference between the two calls, so it alone decides whether the
    // record's nodes are moved.
    record->SetFlag(kRecNewNode);
    record->AssignParent(parent);
    EXPECT_EQ(camera->GetParentNode(), parent);
    EXPECT_EQ(target->GetParentNode(), parent);
    INodeTab nodes;
    record->GetNodes(nodes);
    // The target follows its camera to the parent but isn't listed: GetNodes reports the record's
    // own node.
    ASSERT_EQ(nodes.Count(), 1);
    EXPECT_EQ(nodes[0], camera);
}

TEST_F(ObjectTableTest, LinkRecordMakesTheTableThroughItsDescriptor)
{
    // Init creates the table by way of the class directory, so the descriptor has to be in the
    // global one first. The fixture doesn't need this, as it makes its table directly.
    GetClassDirectory().AddClass(GetQeObjectTableDesc(), "carrow");
    auto* fresh = new TestOwner;
    ASSERT_EQ(fresh->Init(), 1);
    auto* made = dynamic_cast<QeObjectTableImpl*>(fresh->ObjectTable());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetOwner(), fresh);
    CStr name;
    made->GetClassName(name);
    EXPECT_STREQ(name.data(), "QeObjectTable");
    EXPECT_STREQ(GetQeObjectTableDesc()->ClassName(), "QeObjectTable");
    EXPECT_STREQ(GetQeObjectTableRecordDesc()->ClassName(), "QeObjectTableRecord");
    EXPECT_EQ(GetQeObjectTableDesc()->IsPublic(), 0);
    fresh->DeleteMe();
}

TEST_F(ObjectTableTest, TranslatorWithoutSettingsIsNotAsked)
{
    owner->SetSettingsObject(nullptr);
    // The owner has let go of the settings, so the fixture's pointer is cleared as well and cannot
    // be used by mistake.
    settings = nullptr;
    table->PrepareForUpdate(nullptr);
    EXPECT_EQ(Update(1), 0);
    EXPECT_EQ(g_tr.calls, 0);
    // A pass begun without settings must also end without them; the conclusion may not read from
    // the null pointer.
    table->ConcludeUpdate(0);
}

TEST_F(ObjectTableTest, DeletingALinkedObjectDeletesTheNodesItCollects)
{
    table->PrepareForUpdate(settings);
    Update(1);
    QeObjectTableRecord* record = table->RecordAt(1);
    Interface* ip = GetCOREInterface();
    TestObject* object = LinkObjectOf(record);
    // The null between the two parts checks that the deletion skips it and still reaches "Part B".
    object->collected = {ip->CreateObjectNode(new TestObject(false), "Part A"), nullptr,
                         ip->CreateObjectNode(new TestObject(false), "Part B")};
    record->DeleteSceneObject(ip);
    EXPECT_EQ(ip->GetINodeByName("Part A"), nullptr);
    EXPECT_EQ(ip->GetINodeByName("Part B"), nullptr);
    EXPECT_NE(ip->GetINodeByName("Test item"), nullptr) << "the collection stands for the record's node";

    // With nothing collected, the same call falls back to the record's own node. The object is
    // still valid here because the first call left that node in the scene.
    object->collected.clear();
    record->DeleteSceneObject(ip);
    EXPECT_EQ(ip->GetINodeByName("Test item"), nullptr);
    EXPECT_EQ(record->GetNode(), nullptr);
}

}  // namespace
