/*
 * Runs the material table of a linked drawing through updates, node assignment, saving and
 * loading. A pass between PrepareForUpdate and ConcludeUpdate turns drawing materials into scene
 * materials. The table keeps two lists: slots that reference the materials, and key records that
 * lead from a handle and owner to a slot, so several records can share one. Find answers a
 * record's position, and that record's index field names the slot. The scene, the material map and
 * the bitmap manager are shared by the process, so what a test leaves in them can reach the next
 * one.
 */
#include "FakeLayers.h"
#include "GroupingTestSupport.h"

#include "grouping/DwgLayerTableImpl.h"
#include "grouping/DwgPackets.h"
#include "grouping/QeMaterialTableImpl.h"
#include "grouping/SortKey.h"
#include "host/Bitmaps.h"
#include "host/HostObjectClasses.h"
#include "host/INode.h"
#include "host/Interface.h"
#include "host/MultiMtl.h"
#include "host/StdMat.h"
#include "host/TriObject.h"
#include "settings/DWGSettings.h"
#include "translate/DwgMaterialMap.h"
#include "translate/DwgMtlTranslator.h"

#include <gtest/gtest.h>

#include <map>

namespace {

class TestAdapter : public DwgObjAdapter {
public:
    bool IsSameDrawing() override { return true; }
};

// Gives materials the GUIDs a test assigns to their handles.
class GuidTranslator : public DwgMtlTranslator {
public:
    // Keeps a reference, so the map must outlive the translator; TestTable owns it, and handles
    // added between passes are seen by the next translator.
    explicit GuidTranslator(const std::map<std::uint64_t, WStr>& guids) : m_guids(guids) {}
    bool ReadMaterialDefinition() override
    {
        // The base reads first because m_handle is looked up afterwards, and the test's GUID has
        // to be written last to stand. A handle with no entry keeps what the base left in m_guid.
        if (!DwgMtlTranslator::ReadMaterialDefinition())
            return false;
        const auto it = m_guids.find(m_handle);
        if (it != m_guids.end())
            m_guid = it->second;
        return true;
    }

private:
    const std::map<std::uint64_t, WStr>& m_guids;
};

class TestTable : public QeMaterialTableImpl {
public:
    std::map<std::uint64_t, WStr> guids;

protected:
    DwgMtlTranslator* NewTranslator() override { return new GuidTranslator(guids); }
};

class HostWithMaps : public NullDrawingHost {
public:
    bool getEnv(const char* name, const char*& out) override
    {
        // A null value means the variable is not set and answers false; an empty string is set and
        // answers true. The search-path test depends on that difference.
        if (value == nullptr || std::string(name) != "PLWMAPS")
            return false;
        out = value;
        return true;
    }
    const char* value = nullptr;
};

class MaterialTableFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterHostObjectClasses();
        GetCOREInterface()->ResetScene();
        // Positions in the map follow the order in which ids are appended, so ids left by another
        // test would shift the sub-material numbers checked below.
        DwgMaterialMap::GetInst()->Reset();
        table = new TestTable();
    }
    void TearDown() override
    {
        for (INode* node : nodes)
            node->DeleteMe();
        table->DeleteMe();
        GetCOREInterface()->ResetScene();
        DwgMaterialMap::GetInst()->Reset();
    }
    // One material record of the drawing through the table.
    int Update(std::uint64_t handle, const char* name)
    {
        FakeMaterial material;
        material.handleValue = handle;
        material.materialName = name;
        TestAdapter adapter;
        adapter.Init(&material, CStr("a.dwg"), nullptr);
        const int answer = table->Update(&adapter, 0);
        adapter.Close();
        return answer;
    }
    INode* NewNode()
    {
        nodes.push_back(new INode());
        return nodes.back();
    }

    DWGSettings settings;
    TestTable* table = nullptr;
    std::vector<INode*> nodes;
};

TEST_F(MaterialTableFixture, ReloadKeepsSlotsAndFindsByGuid)
{
    settings.setBool(DWG_ReplaceSceneMtlDefs, true);
    // 0x10 and 0x11 share a GUID, so three updates give two slots and three records: records 0 and
    // 1 lead to slot 0, record 2 to slot 1. 0x20 is given no GUID here and is known by its handle.
    table->guids = {{0x10, u"{G1}"}, {0x11, u"{G1}"}, {0x30, u"{G3}"}};
    table->PrepareForUpdate(&settings);
    EXPECT_EQ(Update(0x10, "Brick"), 1);
    // Same GUID in the same pass: one scene material, a second record.
    EXPECT_EQ(Update(0x11, "Brick copy"), 1);
    EXPECT_EQ(Update(0x20, "Glass"), 1);
    table->ConcludeUpdate(0);
    ASSERT_EQ(table->NumMaterials(), 2);
    ASSERT_EQ(table->NumKeyInfos(), 3);
    EXPECT_EQ(table->GetKeyInfo(1).index, 0);
    Mtl* brick = table->GetMaterial(0);
    Mtl* glass = table->GetMaterial(1);
    ASSERT_NE(brick, nullptr);
    EXPECT_EQ(brick->GetName(), "Brick");
    EXPECT_EQ(dynamic_cast<StdMat*>(glass) != nullptr, true);

    // Reload: the kept handle updates its slot in place; a material made
    // anew with the GUID of a known one is found by it.
    table->guids[0x40] = u"{G1}";
    table->PrepareForUpdate(&settings);
    // 0x20 has a record and goes back to slot 1. 0x40 has none, but its GUID matches Brick, so it
    // gets a new record 3 that leads to slot 0, and no new material is made.
    EXPECT_EQ(Update(0x20, "Glass"), 1);
    EXPECT_EQ(Update(0x40, "Brick"), 1);
    table->ConcludeUpdate(0);
    EXPECT_EQ(table->GetMaterial(1), glass);
    EXPECT_EQ(table->GetMaterial(0), brick);
    ASSERT_EQ(table->NumKeyInfos(), 4);
    EXPECT_EQ(table->GetKeyInfo(3).index, 0);
    EXPECT_EQ(table->Find(0x40, u"", 0), 3);

    // Not a material: nothing changes.
    FakeEntity entity;
    TestAdapter adapter;
    adapter.Init(&entity, CStr("a.dwg"), nullptr);
    EXPECT_EQ(table->Update(&adapter, 0), 0);
    adapter.Close();
    EXPECT_EQ(table->Update(nullptr, 0), 0);
    EXPECT_EQ(table->NumKeyInfos(), 4);
}

TEST_F(MaterialTableFixture, SceneMaterialOfTheNameIsUsedAsItIs)
{
    StdMat* existing = NewDefaultStdMat();
    existing->SetName(CStr("Brick"));
    // An opacity that translation would not give: it shows whether the material was written over,
    // which sets it to 1.0.
    existing->SetOpacity(0.25f, 0);
    // Scene materials are those of the scene's nodes.
    GetCOREInterface()->CreateObjectNode(new TriObject(), "Wall")->SetMtl(existing);
    settings.setBool(DWG_ReplaceSceneMtlDefs, false);
    table->PrepareForUpdate(&settings);
    EXPECT_EQ(Update(0x10, "Brick"), 1);
    table->ConcludeUpdate(0);
    EXPECT_EQ(table->GetMaterial(0), existing);
    EXPECT_FLOAT_EQ(existing->GetOpacity(0), 0.25f);

    // With replacing on, the scene material is translated over.
    settings.setBool(DWG_ReplaceSceneMtlDefs, true);
    table->PrepareForUpdate(&settings);
    // The same object stays in the slot; its properties are rewritten in place, so the node that
    // uses it keeps its material.
    EXPECT_EQ(Update(0x10, "Brick"), 1);
    table->ConcludeUpdate(0);
    EXPECT_EQ(table->GetMaterial(0), existing);
    EXPECT_FLOAT_EQ(existing->GetOpacity(0), 1.0f);
}

TEST_F(MaterialTableFixture, AssignBuildsOneMultiMaterialAtMapPositions)
{
    settings.setBool(DWG_ReplaceSceneMtlDefs, true);
    settings.setBool(DWG_ReplaceSceneMtlAssignments, false);
    table->PrepareForUpdate(&settings);
    // The two orders differ: the slots are A 0 and B 1, while the map, counting from 1, has B 1
    // and A 2. A multi-material is indexed by map position, which the slot number alone could not
    // give.
    Update(0xA, "A");
    Update(0xB, "B");
    DwgMaterialMap::GetInst()->AppendMtlId(0xB);
    DwgMaterialMap::GetInst()->AppendMtlId(0xA);

    INode* single = NewNode();
    EXPECT_EQ(table->AssignMtl({0xA}, u"", single, false), 1);
    EXPECT_EQ(single->GetMtl(), table->GetMaterial(0));
    EXPECT_EQ(table->AssignMtl({0xC}, u"", NewNode(), false), 0);
    EXPECT_EQ(table->AssignMtl({0xA}, u"", nullptr, false), 0);

    INode* node = NewNode();
    EXPECT_EQ(table->AssignMtl({0xA, 0xB, 0xA}, u"", node, false), 1);
    auto* multi = dynamic_cast<MultiMtl*>(node->GetMtl());
    ASSERT_NE(multi, nullptr);
    EXPECT_EQ(multi->GetSubMtl(1), table->GetMaterial(1));  // B is position 1
    EXPECT_EQ(multi->GetSubMtl(2), table->GetMaterial(0));  // A is position 2
    const int records = table->NumKeyInfos();
    const std::set<std::uint64_t> set{0xA, 0xB};
    EXPECT_EQ(table->GetKeyInfo(table->Find(set, u"", 0)).index, 2);

    // The set is found again: no second multi-material.
    INode* other = NewNode();
    EXPECT_EQ(table->AssignMtl({0xB, 0xA}, u"", other, false), 1);
    EXPECT_EQ(other->GetMtl(), multi);
    EXPECT_EQ(table->NumKeyInfos(), records);

    // A node's own material stays unless assignments are replaced.
    EXPECT_EQ(table->AssignMtl({0xB}, u"", single, false), 1);
    EXPECT_EQ(single->GetMtl(), table->GetMaterial(0));
    settings.setBool(DWG_ReplaceSceneMtlAssignments, true);
    EXPECT_EQ(table->AssignMtl({0xB}, u"", single, false), 1);
    EXPECT_EQ(single->GetMtl(), table->GetMaterial(1));
    table->ConcludeUpdate(0);
}

TEST_F(MaterialTableFixture, NamesMadeUnique)
{
    // The scene holds no materials, so no name clashes: a name made of digits comes back as it
    // went in, and the empty one becomes "Unnamed", both inside and outside a pass.
    struct Case {
        const char* name;
        bool inPass;
        const char* expected;
    } cases[] = {{"", false, "Unnamed"}, {"", true, "Unnamed"}, {"123", false, "123"},
                 {"123", true, "123"},   {"Brick", false, "Brick"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.inPass)
            table->PrepareForUpdate(&settings);
        CStr name(c.name);
        QeMaterialTableImpl::MakeNameUnique(name);
        EXPECT_EQ(name, c.expected);
        table->ConcludeUpdate(0);
    }
}

TEST_F(MaterialTableFixture, SearchPathsFromTheDrawingHost)
{
    // Paths are split at semicolons. An empty part between two of them stays as an entry, so the
    // first value gives three; a closing semicolon adds none. A set value replaces the list, and
    // since the null row comes after the empty one, it meets an empty list and leaves it.
    struct Case {
        const char* value;
        std::vector<std::string> paths;
    } cases[] = {
        {"c:\\maps;;d:\\tex", {"c:\\maps", "", "d:\\tex"}},
        {"c:\\maps;", {"c:\\maps"}},
        {"c:\\one", {"c:\\one"}},
        {"", {}},
        {nullptr, {}},  // no value: the list stays as the last case left it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value != nullptr ? c.value : "(none)");
        HostWithMaps host;
        host.value = c.value;
        table->SetUpBitmapSearchPaths(&host);
        std::vector<std::string> paths;
        for (int i = 0; i < table->BitmapPaths().Count(); ++i)
            paths.push_back(WStr(table->BitmapPaths()[i]).ToCStr().data());
        EXPECT_EQ(paths, c.paths);
    }
    HostWithMaps host;
    host.value = "c:\\carrow-test-maps";
    table->SetUpBitmapSearchPaths(&host);
    BitmapManager* manager = GetBitmapManager();
    bool published = false;
    for (int i = 0; i < manager->GetMapDirCount(); ++i)
        published = published || std::string(manager->GetMapDir(i)) == "c:\\carrow-test-maps";
    EXPECT_TRUE(published);
    // Runs from the end, because removing an entry moves the later ones down: with three entries
    // it looks at 2, 1, 0.
    for (int i = manager->GetMapDirCount(); i-- > 0;) {
        if (std::string(manager->GetMapDir(i)) == "c:\\carrow-test-maps")
            manager->DelMapDir(i, FALSE);
    }
}

Chunk RecordChunk(std::vector<Chunk> kids)
{
    return Container(QeMaterialTableImpl::kRecordChunk, std::move(kids));
}

TEST_F(MaterialTableFixture, ChunksRoundTripWholeHandles)
{
    settings.setBool(DWG_ReplaceSceneMtlDefs, true);
    table->PrepareForUpdate(&settings);
    // 2^32 + 5: cut to 32 bits it would become 5, and the Find below would miss it.
    const std::uint64_t big = (std::uint64_t{1} << 32) + 5;
    Update(big, "Far");
    table->ConcludeUpdate(0);
    FakeSave save;
    ASSERT_EQ(table->Save(&save), IO_OK);

    std::vector<Chunk> chunks = save.root.kids;
    // An older record with a 32-bit handle above 2^31.
    chunks.back().kids.push_back(RecordChunk({WideChunk(QeMaterialTableImpl::kOwnerChunk, u"X|"),
                                              DataChunk<std::uint32_t>(QeMaterialTableImpl::kLegacyHandleChunk,
                                                                       0xFFFFFFF0u),
                                              DataChunk<std::int32_t>(QeMaterialTableImpl::kIndexChunk, 0)}));
    FakeLoad load(chunks);
    TestTable* loaded = new TestTable();
    ASSERT_EQ(loaded->Load(&load), IO_OK);
    ASSERT_EQ(loaded->NumKeyInfos(), 2);
    EXPECT_EQ(loaded->Find(big, u"", 0), 0);
    // The old 32-bit handle has to be widened without a sign: sign extension would turn 0xFFFFFFF0
    // into 0xFFFFFFFFFFFFFFF0, a different key.
    EXPECT_EQ(loaded->Find(0xFFFFFFF0u, u"X|", 0), 1);
    EXPECT_EQ(loaded->NumMaterials(), 1);
    EXPECT_EQ(loaded->GetKeyInfo(0).name, WStr(u"Far"));
    loaded->DeleteMe();

    // The count comes from the file and cannot be taken on trust: a negative or huge one must fail
    // the load and leave no slots behind, while 0 is a valid empty table.
    struct Case {
        const char* name;
        std::int32_t count;
        IOResult result;
    } counts[] = {{"negative count", -3, IO_ERROR}, {"absurd count", 0x7FFFFFFF, IO_ERROR}, {"no refs", 0, IO_OK}};
    for (const Case& c : counts) {
        SCOPED_TRACE(c.name);
        FakeLoad bad({DataChunk<std::int32_t>(QeMaterialTableImpl::kVersionChunk, 2),
                      DataChunk<std::int32_t>(QeMaterialTableImpl::kRefCountChunk, c.count)});
        TestTable* t = new TestTable();
        EXPECT_EQ(t->Load(&bad), c.result);
        EXPECT_EQ(t->NumMaterials(), 0);
        t->DeleteMe();
    }
}

// Fails the first write inside a chunk of one id and no later one.
class FailFirstWrite : public FakeSave {
public:
    explicit FailFirstWrite(USHORT id) : m_id(id) {}
    void BeginChunk(USHORT id) override
    {
        m_ids.push_back(id);
        FakeSave::BeginChunk(id);
    }
    void EndChunk() override
    {
        if (!m_ids.empty())
            m_ids.pop_back();
        FakeSave::EndChunk();
    }
    IOResult Write(const void* buf, ULONG nbytes, ULONG* nwrit) override
    {
        // Compares the innermost open chunk, so writes in chunks nested inside one of this id pass
        // through. m_failed makes it a single failure: the first record's index fails, the
        // second's is written.
        if (!m_failed && !m_ids.empty() && m_ids.back() == m_id) {
            m_failed = true;
            return IO_ERROR;
        }
        return FakeSave::Write(buf, nbytes, nwrit);
    }

private:
    USHORT m_id;
    bool m_failed = false;
    std::vector<USHORT> m_ids;
};

TEST_F(MaterialTableFixture, SaveAnswersAFailureInAnyRecord)
{
    settings.setBool(DWG_ReplaceSceneMtlDefs, true);
    table->PrepareForUpdate(&settings);
    Update(0x1, "A");
    Update(0x2, "B");
    table->ConcludeUpdate(0);
    // Only the first record fails; the last one would report success.
    FailFirstWrite failing(QeMaterialTableImpl::kIndexChunk);
    EXPECT_EQ(table->Save(&failing), IO_ERROR);
    FakeSave fine;
    EXPECT_EQ(table->Save(&fine), IO_OK);
}

TEST_F(MaterialTableFixture, VersionOneScenesBecomeKeyInfos)
{
    // Version 1 stored a key and a material for each entry, so its count of 4 stands for two
    // materials. The four references are kept until loading ends; the table then folds the keys
    // into records and is left with two.
    FakeLoad load({DataChunk<std::int32_t>(QeMaterialTableImpl::kVersionChunk, 1),
                   DataChunk<std::int32_t>(QeMaterialTableImpl::kRefCountChunk, 4)});
    ASSERT_EQ(table->Load(&load), IO_OK);
    EXPECT_EQ(table->NumRefs(), 4);

    // The host hands back the stored references: odd ones are materials,
    // even ones the sort keys of the old table.
    StdMat* first = NewDefaultStdMat();
    StdMat* second = NewDefaultStdMat();
    SortKey* plain = new SortKey();
    plain->SetValue(new DwgTableEntryPacket(WStr(u"Brick"), 0x51, 0));
    SortKey* nested = new SortKey();
    // The owner is part of the packet's name here. The conversion splits it after the bar into
    // owner "Plan|" and name "Glass".
    nested->SetValue(new DwgTableEntryPacket(WStr(u"Plan|Glass"), 0x52, 0));
    ReferenceTarget* stored[] = {plain, first, nested, second};
    for (int i = 0; i < 4; ++i)
        table->ReplaceReference(table->RemapRefOnLoad(i), stored[i]);
    // Finish is called after the last reference is in place, since the keys must be there to be
    // read.
    load.Finish();

    EXPECT_EQ(table->NumRefs(), 2);
    EXPECT_EQ(table->GetMaterial(0), first);
    EXPECT_EQ(table->GetMaterial(1), second);
    ASSERT_EQ(table->NumKeyInfos(), 2);
    EXPECT_EQ(table->GetKeyInfo(0).index, 0);
    EXPECT_EQ(table->GetKeyInfo(0).name, WStr(u"Brick"));
    EXPECT_EQ(table->Find(0x52, u"Plan|", 0), 1);
    EXPECT_EQ(table->GetKeyInfo(1).name, WStr(u"Glass"));
}

TEST_F(MaterialTableFixture, SeverAndDeletionEmptySlots)
{
    settings.setBool(DWG_ReplaceSceneMtlDefs, true);
    table->PrepareForUpdate(&settings);
    Update(0x1, "A");
    Update(0x2, "B");
    table->ConcludeUpdate(0);
    // The argument is not a slot number: with 1 both materials stay, slot 1 included, as the next
    // lines use it; with 0, slot 0 is emptied.
    table->SeverLink(1);
    EXPECT_NE(table->GetMaterial(0), nullptr);
    // Deleting the material empties its slot, so the table is not left with a dead pointer. The
    // records stay, and a record may therefore lead to an empty slot.
    table->GetMaterial(1)->DeleteMe();
    EXPECT_EQ(table->GetMaterial(1), nullptr);
    table->SeverLink(0);
    EXPECT_EQ(table->GetMaterial(0), nullptr);
    EXPECT_EQ(table->NumKeyInfos(), 2);
}

}  // namespace

namespace {

TEST_F(MaterialTableFixture, RenamedMaterialReplacesItsSlotAndClonesCopyRecords)
{
    settings.setBool(DWG_ReplaceSceneMtlDefs, true);
    table->PrepareForUpdate(&settings);
    Update(0x1, "Old name");
    table->ConcludeUpdate(0);
    Mtl* before = table->GetMaterial(0);
    table->PrepareForUpdate(&settings);
    // Unlike an update under the same name, a new name makes a new material for the same slot and
    // record. The old pointer is compared as an address and not read through, as the old material
    // may be gone.
    EXPECT_EQ(Update(0x1, "New name"), 1);
    table->ConcludeUpdate(0);
    ASSERT_NE(table->GetMaterial(0), nullptr);
    EXPECT_NE(table->GetMaterial(0), before);
    EXPECT_EQ(table->GetMaterial(0)->GetName(), "New name");
    EXPECT_EQ(table->NumKeyInfos(), 1);

    RemapDir remap;
    // The clone has its own materials and copies of the records, so it finds handle 0x1 by itself
    // and is deleted separately.
    auto* copy = dynamic_cast<QeMaterialTableImpl*>(table->Clone(remap));
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->NumMaterials(), 1);
    EXPECT_NE(copy->GetMaterial(0), table->GetMaterial(0));
    EXPECT_EQ(copy->GetMaterial(0)->GetName(), "New name");
    EXPECT_EQ(copy->Find(0x1, u"", 0), 0);
    copy->DeleteMe();
}

}  // namespace

namespace {

TEST_F(MaterialTableFixture, TablesSurviveASceneFile)
{
    ClassDirectory directory;
    RegisterGroupingClasses(directory);
    RegisterHostObjectClasses(directory);
    directory.AddClass(QeMaterialTableImpl::CLASSDESC(), "carrow");
    directory.AddClass(DwgLayerTableImpl::CLASSDESC(), "carrow");

    settings.setBool(DWG_ReplaceSceneMtlDefs, true);
    table->PrepareForUpdate(&settings);
    const std::uint64_t big = (std::uint64_t{1} << 40) + 3;
    Update(big, "Far");
    Update(0x2, "Near");
    table->ConcludeUpdate(0);
    HostWithMaps host;
    host.value = "c:\\maps;d:\\tex";
    table->SetUpBitmapSearchPaths(&host);
    auto* layers = new DwgLayerTableImpl();

    std::vector<ReferenceTarget*> loaded = RoundTrip({table, layers}, directory);
    ASSERT_EQ(loaded.size(), 2u);
    auto* back = dynamic_cast<QeMaterialTableImpl*>(loaded[0]);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->NumMaterials(), 2);
    ASSERT_NE(back->GetMaterial(0), nullptr);
    EXPECT_EQ(back->GetMaterial(0)->GetName(), "Far");
    EXPECT_EQ(back->GetMaterial(1)->GetName(), "Near");
    EXPECT_EQ(back->Find(big, u"", 0), 0);
    EXPECT_EQ(back->BitmapPaths().Count(), 2);
    EXPECT_NE(dynamic_cast<DwgLayerTableImpl*>(loaded[1]), nullptr);
    for (ReferenceTarget* t : loaded)
        t->DeleteMe();
    layers->DeleteMe();
}

}  // namespace

namespace {

TEST_F(MaterialTableFixture, MultiMaterialOfAnExternalReferenceIsFoundAgain)
{
    settings.setBool(DWG_ReplaceSceneMtlDefs, true);
    table->PrepareForUpdate(&settings);
    Update(0xA, "Plan|A");
    Update(0xB, "Plan|B");
    DwgMaterialMap::GetInst()->AppendMtlId(0xA);
    DwgMaterialMap::GetInst()->AppendMtlId(0xB);
    // The prefix of the record's name becomes its owner, so the lookup passes "Plan|" beside the
    // handle.
    EXPECT_EQ(table->Find(0xA, u"Plan|", 0), 0);

    INode* first = NewNode();
    ASSERT_EQ(table->AssignMtl({0xA, 0xB}, u"Plan|", first, false), 1);
    const int materials = table->NumMaterials();
    // A reload assigns the same set under the same owner: the multi-material
    // made before is found, none is added.
    INode* second = NewNode();
    // The set's record must carry the owner too; without it this call would find nothing and add
    // another multi-material in a new slot.
    ASSERT_EQ(table->AssignMtl({0xA, 0xB}, u"Plan|", second, false), 1);
    EXPECT_EQ(second->GetMtl(), first->GetMtl());
    EXPECT_EQ(table->NumMaterials(), materials);
    table->ConcludeUpdate(0);
}

}  // namespace
