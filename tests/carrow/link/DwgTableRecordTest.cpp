// The drawing-file record's data: references, scene chunks and their
// post-load fix-up, cloning, the adapter stack and the progress rule.
#include "DwgRecordTestSupport.h"

#include "ChunkTree.h"
#include "host/Interface.h"
#include "link/DwgFactory.h"
#include "link/LinkProgress.h"
#include "settings/DwgRecordQueries.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace dwgtest;

namespace {

// A loader that keeps the post-load steps for the test to run, and says
// whether the scene was marked obsolete.
class StepLoad : public TreeLoad {
public:
    using TreeLoad::TreeLoad;
    // Steps that were never run are told so with Abandon. RunSteps empties the list first, so a
    // step gets either proc or Abandon, not both.
    ~StepLoad() override
    {
        for (PostLoadCallback* cb : steps)
            cb->Abandon();
    }
    void RegisterPostLoadCallback(PostLoadCallback* cb) override { steps.push_back(cb); }
    // The second argument is ignored; steps run in the order they were registered.
    void RegisterPostLoadCallback(PostLoadCallback* cb, int) override { steps.push_back(cb); }
    void SetObsolete() override { obsolete = true; }
    void RunSteps()
    {
        // The list is swapped out before the run, so a step that registers another one does not
        // disturb the loop. The new one waits in steps for a second RunSteps or for the
        // destructor.
        std::vector<PostLoadCallback*> run;
        run.swap(steps);
        for (PostLoadCallback* cb : run)
            cb->proc(this);
    }

    std::vector<PostLoadCallback*> steps;
    bool obsolete = false;
};

// Builds a table whose two name lists run in parallel: the file at an index belongs to the name at
// the same index. The caller gets a new object and hands it to the record.
ResolvedXrefNames* Names(std::initializer_list<std::pair<const char*, const char*>> pairs)
{
    auto* names = new ResolvedXrefNames;
    for (auto& [name, file] : pairs) {
        names->m_names.AddName(name);
        names->m_files.AddName(file);
    }
    // The used bits are sized by hand here, to the 32 that a loaded table of up to 32 names is
    // expected to have.
    names->m_used.SetSize(32);
    return names;
}

class DwgTableRecordTest : public RecordFixture {
protected:
    // A saved record's block.
    ChunkNode Saved(DwgTableRecord* record)
    {
        // The saved chunks are returned as a tree by value, so a test can change or damage them
        // without touching the record.
        TreeSave save;
        EXPECT_EQ(record->Save(&save), IO_OK);
        return save.root;
    }
    // A new record loaded from root, its fix-up run with recording tables
    // in place of the ones the class directory would make.
    DwgTableRecord* Loaded(const ChunkNode& root, IOResult expect = IO_OK, bool* obsolete = nullptr,
                           bool withLayerTable = true)
    {
        // Load only reads the chunks and registers its fix-up. The doubles are put in next and the
        // steps run last, so the fix-up finds the tables in place.
        auto* record = new DwgTableRecord;
        StepLoad load(root);
        EXPECT_EQ(record->Load(&load), expect);
        // Read before the fix-up runs, so it shows what Load itself reported.
        if (obsolete != nullptr)
            *obsolete = load.obsolete;
        record->ReplaceReference(0, new RecObjectTable);
        record->ReplaceReference(DwgTableRecord::kMaterialTableRef, new RecMaterialTable);
        // Without this double, reference 4 is left as Load and the fix-up make it, which is what
        // the old-scene test wants to see.
        if (withLayerTable)
            record->ReplaceReference(DwgTableRecord::kLayerTableRef, new RecLayerTable);
        load.RunSteps();
        // Kept until TearDown, so the returned pointer stays good for the rest of the test and the
        // caller must not delete it.
        m_loaded.emplace_back(record);
        return record;
    }
    void TearDown() override
    {
        // Loaded records go before the base class resets the undo buffer and hold system. Calling
        // release first leaves the vector's pointers empty, so the deleter does not delete the
        // record a second time.
        for (auto& record : m_loaded)
            record.release()->DeleteMe();
        RecordFixture::TearDown();
    }

    // Records are taken down with DeleteMe and not with plain delete, also when a vector entry is
    // destroyed without passing through TearDown.
    struct DeleteMeLater {
        void operator()(DwgTableRecord* r) const { r->DeleteMe(); }
    };
    std::vector<std::unique_ptr<DwgTableRecord, DeleteMeLater>> m_loaded;
};

TEST_F(DwgTableRecordTest, ASavedRecordKeepsDatesIdentityAndRememberedFiles)
{
    // Identity and dates come from an attach of a drawing that has them.
    std::string text = Section("HEADER", Pairs({{9, "$ACADVER"}, {1, "AC1018"}, {9, "$TDCREATE"}, {40, "2459000.25"},
                                                {9, "$TDUPDATE"}, {40, "2459100.75"}, {9, "$FINGERPRINTGUID"},
                                                {2, "{11111111-2222-3333-4444-555555555555}"}})) +
                       Section("ENTITIES", Line()) + Pairs({{0, "EOF"}});
    const std::string dated = Write("dated.dxf", text);
    ASSERT_EQ(Attach(dated), 1);
    // The dates come back as the fraction of the day: 2459000.25 in the header gives 0.25, and
    // 2459100.75 gives 0.75.
    EXPECT_EQ(m_record->CreationDate(), 0.25);
    EXPECT_EQ(m_record->UpdateDate(), 0.75);
    EXPECT_EQ(std::string(m_record->Identity().data()), "{11111111-2222-3333-4444-555555555555}");
    m_record->ResolvedNames() = Names({{"Site", "/x/site.dwg"}, {"Roof", "/x/roof.dwg"}});
    m_record->SetLinkID(4);

    ChunkNode root = Saved(m_record);
    ASSERT_NE(root.Find(kDwgRecordBaseChunk), nullptr);
    ASSERT_NE(root.Find(kDwgRecordMaterialMapChunk), nullptr);
    // Starts as true, so the check below can pass only if Loaded has written the flag.
    bool obsolete = true;
    DwgTableRecord* copy = Loaded(root, IO_OK, &obsolete);
    EXPECT_FALSE(obsolete);
    EXPECT_EQ(copy->CreationDate(), 0.25);
    EXPECT_EQ(copy->UpdateDate(), 0.75);
    EXPECT_EQ(copy->Identity(), m_record->Identity());
    EXPECT_EQ(copy->GetLinkID(), 4);
    CStr name;
    copy->GetFileName(name);
    EXPECT_EQ(std::string(name.data()), dated);
    ResolvedXrefNames* names = copy->ResolvedNames();
    ASSERT_NE(names, nullptr);
    ASSERT_EQ(names->m_names.Count(), 2);
    EXPECT_EQ(names->m_names.GetNameA(1), CStr("Roof"));
    EXPECT_EQ(names->m_files.GetNameA(0), CStr("/x/site.dwg"));
    // Two names still get 32 bits, and none is set after loading.
    EXPECT_EQ(names->m_used.GetSize(), 32);
    EXPECT_EQ(names->m_used.NumberSet(), 0);
    // The fix-up made the record whole: its own tables are in place.
    EXPECT_NE(copy->LayerTable(), nullptr);
    EXPECT_NE(copy->MaterialTable(), nullptr);
}

TEST_F(DwgTableRecordTest, RememberedFilesAsTheyMayBeStored)
{
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> pairs;
        // Files are removed from the end, so dropping one from A and B leaves /a.dwg, and only A
        // is expected after loading.
        int dropFiles;  // files taken out of the saved table
        int names;
        int bits;
    } cases[] = {
        {"an empty table stays a table", {}, 0, 0, 32},
        {"33 names take 64 used bits", {}, 0, 33, 64},
        {"a name without its file is dropped", {{"A", "/a.dwg"}, {"B", "/b.dwg"}}, 1, 1, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* names = new ResolvedXrefNames;
        for (auto& [n, f] : c.pairs) {
            names->m_names.AddName(n);
            names->m_files.AddName(f);
        }
        // Cases without pairs get made-up ones, N0 with /f0.dwg and so on, as many as names says.
        // For the first case that is none, which leaves the table empty but present.
        if (c.pairs.empty()) {
            for (int i = 0; i < c.names; ++i) {
                names->m_names.AddName(("N" + std::to_string(i)).c_str());
                names->m_files.AddName(("/f" + std::to_string(i) + ".dwg").c_str());
            }
        }
        for (int i = 0; i < c.dropFiles; ++i)
            names->m_files.RemoveName(names->m_files.Count() - 1);
        // ResolvedNames gives the record's own pointer by reference and assigning to it frees
        // nothing, so the old table is deleted first.
        delete m_record->ResolvedNames();
        m_record->ResolvedNames() = names;
        ChunkNode root = Saved(m_record);
        ChunkNode* table = root.Find(kDwgRecordResolvedNamesChunk);
        ASSERT_NE(table, nullptr);
        // An empty table is saved as a chunk without children; no table at all is saved as no
        // chunk. That is how the two are told apart on loading.
        EXPECT_EQ(table->kids.empty(), c.pairs.empty() && c.names == 0);
        DwgTableRecord* copy = Loaded(root);
        ASSERT_NE(copy->ResolvedNames(), nullptr);
        EXPECT_EQ(copy->ResolvedNames()->m_names.Count(), c.names);
        EXPECT_EQ(copy->ResolvedNames()->m_files.Count(), c.names);
        // Bits come in steps of 32: 0, 1 and 32 names fit in 32 bits, while 33 need 64.
        EXPECT_EQ(copy->ResolvedNames()->m_used.GetSize(), c.bits);
    }
    // Without a table nothing is written and nothing is made.
    delete m_record->ResolvedNames();
    // The pointer must be cleared after the delete, or Save would read the freed table.
    m_record->ResolvedNames() = nullptr;
    ChunkNode root = Saved(m_record);
    EXPECT_EQ(root.Find(kDwgRecordResolvedNamesChunk), nullptr);
    EXPECT_EQ(Loaded(root)->ResolvedNames(), nullptr);
}

TEST_F(DwgTableRecordTest, OlderAndDamagedBlocks)
{
    ChunkNode root = Saved(m_record);
    // Version 1: loads, marked obsolete.
    ChunkNode* version = root.Find(kDwgRecordVersionChunk);
    ASSERT_NE(version, nullptr);
    // Overwrites the version in the saved block with 1, leaving the other chunks as the present
    // code writes them.
    PutAt<std::int32_t>(version, 0, 1);
    bool obsolete = false;
    Loaded(root, IO_OK, &obsolete);
    EXPECT_TRUE(obsolete);

    // A date cut short fails the load, which registers no fix-up.
    ChunkNode broken = Saved(m_record);
    // Three bytes are too few for a date, so the read falls short in the middle of the block.
    broken.Find(kDwgRecordUpdateDateChunk)->data.resize(3);
    auto* record = new DwgTableRecord;
    {
        // The inner scope ends the loader before the record is deleted, so any step it still held
        // would be abandoned while the record exists.
        StepLoad load(broken);
        EXPECT_EQ(record->Load(&load), IO_ERROR);
        EXPECT_TRUE(load.steps.empty());
    }
    // This record did not go through Loaded, so the test deletes it itself.
    record->DeleteMe();

    // A damaged remembered-name table is refused.
    ChunkNode bad = Saved(m_record);
    ChunkNode names{kDwgRecordResolvedNamesChunk, {}, {ChunkNode{kDwgResolvedNamesSubChunk, {0xff, 0xff, 0xff, 0x7f}, {}, false}}, true};
    // The bad table is added to an otherwise good block, so the error can only come from it.
    bad.kids.push_back(names);
    record = new DwgTableRecord;
    {
        StepLoad load(bad);
        EXPECT_EQ(record->Load(&load), IO_ERROR);
    }
    record->DeleteMe();
}

// Lets the class directory make the layer double when a record asks for its layer table by class.
// Tests keep it on the stack, so it must be taken out of the directory before it goes out of
// scope.
class LayerTableDesc : public ClassDesc {
public:
    int IsPublic() override { return 0; }
    // Create returns void*, which forgets the type. Callers cast back to Animatable*, so the
    // pointer has to be turned into that base first, or the address could be off.
    void* Create(BOOL) override { return static_cast<Animatable*>(new RecLayerTable); }
    const char* ClassName() override { return "DwgLayerTable"; }
    SClass_ID SuperClassID() override { return REF_TARGET_CLASS_ID; }
    Class_ID ClassID() override { return kDwgLayerTableClassId; }
    const char* Category() override { return ""; }
};

// The same for the material table. It is a separate class so that InitMakesTheMissingTablesOrFails
// can add one table and leave the other unknown.
class MaterialTableDesc : public ClassDesc {
public:
    int IsPublic() override { return 0; }
    void* Create(BOOL) override { return static_cast<Animatable*>(new RecMaterialTable); }
    const char* ClassName() override { return "QeMaterialTable"; }
    SClass_ID SuperClassID() override { return REF_TARGET_CLASS_ID; }
    Class_ID ClassID() override { return kQeMaterialTableClassId; }
    const char* Category() override { return ""; }
};

// The descriptors are added under this module name, so one call removes whatever a test has added.
constexpr const char* kTablesModule = "dwg-record-tables-test";

TEST_F(DwgTableRecordTest, TheLayerTableOfAnOldSceneBecomesTheLayerTable)
{
    LayerTableDesc desc;
    ASSERT_TRUE(GetClassDirectory().AddClass(&desc, kTablesModule));
    // The block is built by hand because Save writes the present layout. It holds just the old
    // chunks for layer table, file name and file time.
    ChunkNode root;
    root.hasKids = true;
    root.kids.push_back(ChunkNode{kDwgRecordOldLayerTableChunk, {}, {}, false});
    const char file[] = "/old/plan.dwg";
    // The size of the array includes its closing zero, so the stored name is terminated.
    root.kids.push_back(ChunkNode{kDwgRecordOldFileNameChunk, std::vector<std::uint8_t>(file, file + sizeof file), {}, false});
    std::vector<std::uint8_t> time(8, 0);
    time[0] = 7;  // high part
    time[4] = 9;  // low part
    root.kids.push_back(ChunkNode{kDwgRecordOldFileTimeChunk, time, {}, false});
    // The last argument leaves out the layer double, so the fix-up has to make the table itself
    // through the descriptor added above.
    DwgTableRecord* record = Loaded(root, IO_OK, nullptr, false);
    GetClassDirectory().RemoveModuleClasses(kTablesModule);

    // The exact type shows that the table came from LayerTableDesc.
    EXPECT_NE(dynamic_cast<RecLayerTable*>(record->LayerTable()), nullptr);
    // Reference 1 is the filter list's place; no layer table goes there.
    EXPECT_EQ(record->FilterList(), nullptr);
    EXPECT_EQ(record->GetReference(1), nullptr);
    CStr name;
    record->GetFileName(name);
    EXPECT_EQ(name, CStr("/old/plan.dwg"));
    EXPECT_EQ(record->StoredFileTime().dwHighDateTime, 7u);
    EXPECT_EQ(record->StoredFileTime().dwLowDateTime, 9u);
}

TEST_F(DwgTableRecordTest, ReferencesAndTheirDeletion)
{
    EXPECT_EQ(m_record->NumRefs(), 5);
    // The five places are object table 0, filter list 1, an unused 2 here, material table 3 and
    // layer table 4. Index 5 is past the end and gives null.
    EXPECT_EQ(m_record->GetReference(0), m_objects);
    EXPECT_EQ(m_record->GetReference(2), nullptr);
    EXPECT_EQ(m_record->GetReference(3), m_materials);
    EXPECT_EQ(m_record->GetReference(4), m_layers);
    EXPECT_EQ(m_record->GetReference(5), nullptr);
    CStr name;
    m_record->GetClassName(name);
    EXPECT_EQ(name, CStr("DwgTableRecord"));
    EXPECT_EQ(m_record->ClassID(), kDwgTableRecordClassId);

    struct Case {
        const char* name;
        int ref;
    } cases[] = {{"object table", 0}, {"material table", 3}, {"layer table", 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReferenceTarget* target = m_record->GetReference(c.ref);
        ASSERT_NE(target, nullptr);
        // Deleting a table makes the record drop its reference, so no stale pointer is left in it.
        // The fixture's own pointers to these tables are dead from here on.
        target->DeleteMe();
        EXPECT_EQ(m_record->GetReference(c.ref), nullptr);
    }
    EXPECT_EQ(m_record->ObjectTable(), nullptr);
    EXPECT_EQ(m_record->MaterialTable(), nullptr);
    EXPECT_EQ(m_record->LayerTable(), nullptr);
}

TEST_F(DwgTableRecordTest, InitMakesTheMissingTablesOrFails)
{
    auto* record = new DwgTableRecord;
    // The object table is given by hand, since no descriptor for it is added in this test.
    record->ReplaceReference(0, new RecObjectTable);
    // Neither table class is known: Init fails.
    EXPECT_EQ(record->Init(), 0);
    MaterialTableDesc materials;
    LayerTableDesc layers;
    ASSERT_TRUE(GetClassDirectory().AddClass(&materials, kTablesModule));
    // Knowing the material table is not enough: Init needs both. The same record is tried again
    // after each failure, so a failed Init must leave it usable.
    EXPECT_EQ(record->Init(), 0);
    ASSERT_TRUE(GetClassDirectory().AddClass(&layers, kTablesModule));
    EXPECT_EQ(record->Init(), 1);
    EXPECT_NE(dynamic_cast<RecMaterialTable*>(record->MaterialTable()), nullptr);
    EXPECT_NE(dynamic_cast<RecLayerTable*>(record->LayerTable()), nullptr);
    // Both descriptors are locals of this test and leave the directory before they end; the tables
    // already made stay with the record.
    GetClassDirectory().RemoveModuleClasses(kTablesModule);
    record->DeleteMe();

    // The class descriptor makes records for the host.
    ClassDesc* desc = GetDwgTableRecDesc();
    EXPECT_EQ(desc->IsPublic(), 0);
    EXPECT_EQ(desc->SuperClassID(), REF_TARGET_CLASS_ID);
    EXPECT_EQ(desc->ClassID(), kDwgTableRecordClassId);
    EXPECT_STREQ(desc->ClassName(), "DwgTableRecord");
    for (BOOL loading : {FALSE, TRUE}) {
        auto* made = static_cast<Animatable*>(desc->Create(loading));
        ASSERT_NE(dynamic_cast<DwgTableRecord*>(made), nullptr);
        // Nothing refers to the new object, so it is deleted directly.
        made->DeleteThis();
    }
}

TEST_F(DwgTableRecordTest, ACloneKeepsDatesAndRememberedFiles)
{
    m_record->SetDates(0.1, 0.2);
    m_record->ResolvedNames() = Names({{"Site", "/x/site.dwg"}});
    m_record->ResolvedNames()->m_used.Set(0);
    m_record->SetFileName(CStr("/p/plan.dxf"));
    RemapDir remap;
    auto* clone = dynamic_cast<DwgTableRecord*>(m_record->Clone(remap));
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->CreationDate(), 0.1);
    EXPECT_EQ(clone->UpdateDate(), 0.2);
    ASSERT_NE(clone->ResolvedNames(), nullptr);
    // The clone gets its own table, so a change to one record's names does not reach the other.
    // The material table, in contrast, is shared: both records refer to m_materials.
    EXPECT_NE(clone->ResolvedNames(), m_record->ResolvedNames());
    EXPECT_EQ(clone->ResolvedNames()->m_files.GetNameA(0), CStr("/x/site.dwg"));
    // Bit 0 belongs to Site, the first name; a clone keeps the used bits.
    EXPECT_TRUE(clone->ResolvedNames()->m_used[0]);
    EXPECT_EQ(clone->GetReference(DwgTableRecord::kMaterialTableRef), m_materials);
    CStr name;
    clone->GetFileName(name);
    EXPECT_EQ(name, CStr("/p/plan.dxf"));
    clone->DeleteMe();
}

TEST_F(DwgTableRecordTest, TheAdapterStackIsReadFromTheTop)
{
    DwgFactory* factory = static_cast<DwgFactory*>(m_record->GetFactory());
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(factory->OwnerRecord(), m_record);
    // The test owns both adapters and the record's stack gets plain pointers, so they are popped
    // before they are destroyed.
    std::unique_ptr<DbObjAdapter> outer(factory->CreateAdapter());
    std::unique_ptr<DbObjAdapter> inner(factory->CreateAdapter());
    auto* a = DwgObjAdapter::Cast(outer.get());
    auto* b = DwgObjAdapter::Cast(inner.get());
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(m_record->AdapterStackElement(0), nullptr);
    m_record->PushAdapter(a);
    m_record->PushAdapter(b);
    EXPECT_EQ(m_record->AdapterStackSize(), 2u);
    // With a pushed first and b second, 0 gives b and 1 gives a. Index 2 is below the bottom and
    // gives null, as 0 did on the empty stack.
    EXPECT_EQ(m_record->AdapterStackElement(0), b);
    EXPECT_EQ(m_record->AdapterStackElement(1), a);
    EXPECT_EQ(m_record->AdapterStackElement(2), nullptr);
    m_record->PopAdapter();
    m_record->PopAdapter();
    // One pop more than there were pushes; on an empty stack it must do nothing, and the size must
    // not wrap below zero.
    m_record->PopAdapter();
    EXPECT_EQ(m_record->AdapterStackSize(), 0u);

    // The adapters answer the record's same-drawing flag: a new record's is
    // set, and a pre-import step of a record without identity clears it.
    EXPECT_TRUE(a->IsSameDrawing());
    const std::string path = Write("same.dxf", Drawing(Line()));
    m_record->SetFileName(CStr(path.c_str()));
    ASSERT_EQ(m_record->OpenDatabase(1), 1);
    ASSERT_EQ(m_record->PreImportAndLink(kLinkSkipSettingsDialog), 1);
    EXPECT_FALSE(a->IsSameDrawing());
    // Closes the pre step without an import between them, hence the failed flag.
    m_record->PostImportAndLink(kLinkSkipSettingsDialog | kLinkFailed);
}

TEST_F(DwgTableRecordTest, TheRecordAnswersTheSettingsQueries)
{
    // The cast starts from the base class, as a caller would that holds just a LinkTableRecord.
    auto* queries = dynamic_cast<DwgRecordQueries*>(static_cast<LinkTableRecord*>(m_record));
    ASSERT_NE(queries, nullptr);
    KvGePoint3d low;
    KvGePoint3d high;
    // Before a database is open there are no extents, and the units come back as index 0 with
    // undefined set.
    EXPECT_FALSE(queries->GetHostDrawingExtents(low, high));
    bool undefined = false;
    EXPECT_EQ(queries->DatabaseUnitIndex(undefined), 0);
    EXPECT_TRUE(undefined);
    const std::string path = Write("metres.dxf", Drawing(Line()));
    m_record->SetFileName(CStr(path.c_str()));
    ASSERT_EQ(m_record->OpenDatabase(1), 1);
    undefined = false;
    // The header's $INSUNITS 6 comes out as index 5.
    EXPECT_EQ(queries->DatabaseUnitIndex(undefined), 5);
    EXPECT_FALSE(undefined);
    EXPECT_TRUE(queries->GetHostDrawingExtents(low, high));
}

// The percentage is steps times 100 over total, capped at 100: 5 of 10 gives 50, and 9 of 4 would
// be 225 but shows 100. A total of 0 stays at 0.
TEST(LinkProgressTest, PercentagesAreShownInStepsAndNeverDivideByZero)
{
    Interface* ip = GetCOREInterface();
    struct Case {
        const char* name;
        int total;
        int steps;
        int percent;
    } cases[] = {
        {"nothing counted", 0, 5, 0},
        {"half", 10, 5, 50},
        {"more stepped than counted", 4, 9, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LinkProgress progress(ip, "Linking", c.total, 0);
        EXPECT_EQ(ip->GetProgressState().title, "Linking");
        // The host interface is shared by the cases, so updates are compared with the count just
        // after the start and not with zero.
        const int before = ip->GetProgressState().updates;
        for (int i = 0; i < c.steps; ++i)
            progress.Step();
        EXPECT_EQ(progress.Count(), c.steps);
        EXPECT_EQ(progress.LastPercent(), c.percent);
        if (c.percent > 0) {
            EXPECT_GT(ip->GetProgressState().updates, before);
            EXPECT_EQ(ip->GetProgressState().percent, c.percent);
        }
        progress.End();
        // The second End must be harmless, since callers may end the progress early and again on
        // the way out.
        progress.End();
        EXPECT_FALSE(ip->GetProgressState().active);
    }
}

}  // namespace
