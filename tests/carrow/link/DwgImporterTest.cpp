// The one-time importer over a format of the test's own: the option word,
// the bind that follows a good attach, nothing left after a failed one, no
// undo entry either way, and the importer's answers to the host.
#include "LinkTestSupport.h"

#include "grouping/QeObjectTable.h"
#include "host/ClassDesc.h"
#include "host/ClassDirectory.h"
#include "host/Hold.h"
#include "host/INode.h"
#include "host/Notify.h"
#include "host/Object.h"
#include "host/SuperClassIds.h"
#include "link/CarrowHold.h"
#include "link/DwgImporter.h"
#include "link/FormatFactory.h"
#include "link/LinkTable.h"
#include "link/LinkTableRecord.h"
#include "settings/DWGSettings.h"
#include "win/UiScript.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// SetUp registers the descriptors under this tag and TearDown removes them by it, so both must use
// the same string.
constexpr const char* kModule = "dwg-importer-test";
constexpr Class_ID kImportFactoryClassId(0x7e57f00d, 0x11);
constexpr Class_ID kImportRecordClassId(0x7e57f00d, 0x12);

// The link between a test body and the records, which the importer has made for itself and the
// test never holds. The test sets importResult beforehand; ImportAndLink adds one entry to each
// vector per call, so the sizes also count the calls.
struct Script {
    // A negative value makes ImportAndLink throw, and exactly 1 makes it create a node before
    // returning. Other values, such as 0 and 2, are returned with no node made.
    int importResult = 1;
    std::vector<unsigned> words;
    std::vector<bool> importBitSeen;
};
Script g_script;

// Keeps its owner and nothing else: the lookups return null and Update reports 0, so this table
// adds nothing to the scene and the one node a test finds comes from ImportRecord.
class ImportObjectTable : public QeObjectTable {
public:
    Class_ID ClassID() override { return kQeObjectTableClassId; }
    SClass_ID SuperClassID() override { return REF_TARGET_CLASS_ID; }
    void DeleteThis() override { delete this; }
    int Init(LinkTableRecord* owner) override
    {
        m_owner = owner;
        return 1;
    }
    void PrepareForUpdate(const LinkSettings*) override {}
    void ConcludeUpdate(int) override {}
    int PrepareForReload(const LinkSettings*) override { return 1; }
    int Update(DbObjAdapter*, int, bool) override { return 0; }
    int TblStart() override { return 0; }
    int TblEnd() override { return 0; }
    SortKey* KeyAt(int) override { return nullptr; }
    QeObjectTableRecord* RecordAt(int) override { return nullptr; }
    void SeverLink(bool) override {}
    LinkTableRecord* GetOwner() override { return m_owner; }

private:
    LinkTableRecord* m_owner = nullptr;
};

class ImportObjectTableDesc : public ClassDesc {
public:
    int IsPublic() override { return 0; }
    // Converted to Animatable* before it becomes void*, because a void* must be cast back to the
    // type it was made from. Another base of the class could sit at a different address.
    void* Create(BOOL) override { return static_cast<Animatable*>(new ImportObjectTable); }
    const char* ClassName() override { return "QeObjectTable"; }
    SClass_ID SuperClassID() override { return REF_TARGET_CLASS_ID; }
    Class_ID ClassID() override { return kQeObjectTableClassId; }
    const char* Category() override { return ""; }
};

class ImportFactory;

// Makes one node when its import succeeds, as a translated drawing would.
class ImportRecord : public LinkTableRecord {
public:
    ImportRecord();
    ~ImportRecord() override;
    Class_ID ClassID() override { return kImportRecordClassId; }
    SClass_ID SuperClassID() override { return REF_TARGET_CLASS_ID; }
    void DeleteThis() override { delete this; }
    // Reads nothing: the answer is whether the resolved path exists at this moment. So missing.imp
    // cannot be opened although its extension belongs to this format.
    int OpenDatabase(int) override { return FileExists(GetResolvedPath()) ? 1 : 0; }
    FormatFactory* GetFactory() override;
    // Logs the word and the table's import flag before the outcome is chosen, so a call that ends
    // in the exception is logged too.
    int ImportAndLink(ImportLinkFlags word, const char*) override
    {
        g_script.words.push_back(word);
        g_script.importBitSeen.push_back(LinkTable::GetInstance()->ImportInProgress());
        if (g_script.importResult < 0)
            throw std::runtime_error("reader failed");
        if (g_script.importResult == 1)
            GetCOREInterface()->CreateObjectNode(new Dummy, "imported");
        return g_script.importResult;
    }

private:
    class Dummy : public Object {
    public:
        Class_ID ClassID() override { return Class_ID(0x7e57f00d, 0x13); }
        SClass_ID SuperClassID() override { return HELPER_CLASS_ID; }
        void DeleteThis() override { delete this; }
    };
    // Owned by the record: made in its constructor and given back through DeleteThis in its
    // destructor. A pointer from GetFactory is therefore good only while the record lives.
    ImportFactory* m_factory;
};

class ImportFactory : public FormatFactory {
public:
    // The extension registered here is what ties site.imp to this format; site.unknown has no such
    // match.
    ImportFactory()
    {
        m_name = "Import";
        m_exts.AddName("imp");
    }
    Class_ID ClassID() override { return kImportFactoryClassId; }
    void DeleteThis() override { delete this; }
    int GetFormatCode() override { return 9; }
    LinkTableRecord* CreateRecord() override { return new ImportRecord; }
    DbObjAdapter* CreateAdapter() override { return nullptr; }
    LinkFilterList* CreateFilterList() override { return nullptr; }
    LinkSettings* CloneSettings(const LinkSettings* source) override { return new DWGSettings(*source); }
    LinkSettings* CreateSettings() override { return new DWGSettings; }
};

// These three bodies stand after ImportFactory because creating it, calling DeleteThis and
// converting it to FormatFactory* need the complete class. ImportFactory in turn creates
// ImportRecord, so one of the two has to be declared ahead.
ImportRecord::ImportRecord() : m_factory(new ImportFactory) {}
ImportRecord::~ImportRecord()
{
    m_factory->DeleteThis();
}
FormatFactory* ImportRecord::GetFactory()
{
    return m_factory;
}

// T must have a default constructor and convert to Animatable. The name is kept as a bare pointer,
// so it has to outlive the descriptor, as the string literals in SetUp do.
template <class T>
class SimpleDesc : public ClassDesc {
public:
    SimpleDesc(Class_ID cid, const char* name) : m_cid(cid), m_name(name) {}
    int IsPublic() override { return 0; }
    void* Create(BOOL) override { return static_cast<Animatable*>(new T); }
    const char* ClassName() override { return m_name; }
    SClass_ID SuperClassID() override { return REF_TARGET_CLASS_ID; }
    Class_ID ClassID() override { return m_cid; }
    const char* Category() override { return ""; }

private:
    Class_ID m_cid;
    const char* m_name;
};

class DwgImporterTest : public ::testing::Test {
protected:
    // The table pointer is fetched after FreshTable, which destroys the previous instance; taken
    // earlier it would dangle. The format is added after that as well, so that it lands in the new
    // table.
    void SetUp() override
    {
        g_script = Script();
        UiScript::Reset();
        // Static, because the class directory is handed their addresses and the same descriptors
        // are registered again for each test.
        static ImportObjectTableDesc tableDesc;
        static SimpleDesc<ImportFactory> factoryDesc(kImportFactoryClassId, "ImportFactory");
        static SimpleDesc<ImportRecord> recordDesc(kImportRecordClassId, "ImportRecord");
        // Another suite may have its own object table registered; either serves.
        GetClassDirectory().AddClass(&tableDesc, kModule);
        ASSERT_TRUE(GetClassDirectory().AddClass(&factoryDesc, kModule));
        ASSERT_TRUE(GetClassDirectory().AddClass(&recordDesc, kModule));
        Interface* ip = GetCOREInterface();
        m_oldDir = ip->GetDir(APP_PLUGCFG_DIR);
        ASSERT_TRUE(ip->SetDir(APP_PLUGCFG_DIR, m_folder.Path()));
        FreshTable();
        table = LinkTable::GetInstance();
        table->AddFormat(kImportFactoryClassId);
        table->AddTrackViewNode();
        TestFolder::Write(m_folder.Path("site.imp"), "drawing");
    }
    // Puts back what the tests change outside the fixture: the linking state, the hold system, the
    // class directory and the configuration folder. The table goes first, while the classes behind
    // its format are still registered.
    void TearDown() override
    {
        Interface* ip = GetCOREInterface();
        ip->SetLinkingState(0);
        FreshTable();
        carrowHold.ResetHoldSystem();
        carrowHold.RestoreUndoRecording();
        GetClassDirectory().RemoveModuleClasses(kModule);
        ip->SetDir(APP_PLUGCFG_DIR, m_oldDir);
        UiScript::Reset();
    }
    // The next suite finds a table with no format of this one.
    static void FreshTable()
    {
        // The instance is destroyed last, after the links, the scene and the undo buffer, which
        // may still refer to it.
        LinkTable::GetInstance()->ResetTable(NOTIFY_SYSTEM_PRE_RESET, 0);
        ForgetLinkTable();
        GetCOREInterface()->ResetScene();
        theHold.ClearUndoBuffer();
        LinkTable::DestroyInstance();
    }

    // Uses a new importer for each call, so no member state carries over between cases. The
    // temporary path string lives until the full call expression ends, which covers DoImport.
    int Import(const std::string& leaf, BOOL suppress)
    {
        CarrowAsDwgImporter importer;
        return importer.DoImport(m_folder.Path(leaf.c_str()).c_str(), nullptr, GetCOREInterface(), suppress);
    }

    ModuleStrings m_strings;
    TestFolder m_folder;
    std::string m_oldDir;
    // Not owned. It points at the singleton and is stale once TearDown has run FreshTable.
    LinkTable* table = nullptr;
};

TEST_F(DwgImporterTest, ImportBindsAtOnceAndLeavesNoUndoEntry)
{
    struct Case {
        const char* name;
        BOOL suppress;
        // The whole flag word expected by ImportAndLink. 25 is 16 + 8 + 1, so suppressing prompts
        // adds the bits 8 and 1 to the 16 that both cases share.
        unsigned word;
    } cases[] = {
        {"prompts suppressed", TRUE, 25},
        {"interactive", FALSE, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the node from the first case would still be found by name in the second,
        // and that check would pass even if nothing had been imported.
        GetCOREInterface()->ResetScene();
        theHold.ClearUndoBuffer();
        g_script = Script();
        // Differs from the 0 that TearDown leaves, so an import that ended by setting the state to
        // 0 instead of restoring it would be noticed.
        GetCOREInterface()->SetLinkingState(5);
        EXPECT_EQ(Import("site.imp", c.suppress), IMPEXP_SUCCESS);
        // Comparing whole vectors also proves that ImportAndLink ran exactly once.
        EXPECT_EQ(g_script.words, std::vector<unsigned>{c.word});
        EXPECT_EQ(g_script.importBitSeen, std::vector<bool>{true});
        EXPECT_FALSE(table->ImportInProgress());
        EXPECT_NE(GetCOREInterface()->GetINodeByName("imported"), nullptr);
        // The node is in the scene while the table has no link: the import was bound, and the
        // objects no longer depend on the file.
        EXPECT_EQ(table->NumLinks(), 0);
        EXPECT_EQ(theHold.NumUndoEntries(), 0);
        EXPECT_FALSE(carrowHold.IsUndoRecordingBlocked());
        EXPECT_EQ(carrowHold.BeginDepth(), 0);
        EXPECT_EQ(GetCOREInterface()->GetLinkingState(), 5);
    }
}

TEST_F(DwgImporterTest, FailedImportLeavesNothing)
{
    struct Case {
        const char* name;
        const char* leaf;
        // The last two cases keep 1, with which the record would succeed, so their failure has to
        // come from the file name alone.
        int importResult;
    } cases[] = {
        {"import fails", "site.imp", 0},
        {"settings cancelled", "site.imp", 2},
        {"the attach throws", "site.imp", -1},
        {"missing file", "missing.imp", 1},
        {"no format for the extension", "site.unknown", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_script = Script();
        g_script.importResult = c.importResult;
        GetCOREInterface()->SetLinkingState(3);
        // Taken afresh in each case, since the counter keeps growing. A failed import is still
        // expected to redraw exactly once.
        const int redraws = GetCOREInterface()->CompleteRedrawCount();
        EXPECT_EQ(Import(c.leaf, TRUE), IMPEXP_CANCEL);
        EXPECT_EQ(GetCOREInterface()->CompleteRedrawCount(), redraws + 1);
        EXPECT_EQ(table->NumLinks(), 0);
        EXPECT_EQ(GetCOREInterface()->GetINodeByName("imported"), nullptr);
        EXPECT_EQ(theHold.NumUndoEntries(), 0);
        EXPECT_FALSE(carrowHold.IsUndoRecordingBlocked());
        EXPECT_EQ(carrowHold.BeginDepth(), 0);
        EXPECT_FALSE(table->ImportInProgress());
        EXPECT_EQ(GetCOREInterface()->GetLinkingState(), 3);
    }
    CarrowAsDwgImporter importer;
    // A null file name is answered with a cancel like the other failures, not with a crash or an
    // exception.
    EXPECT_EQ(importer.DoImport(nullptr, nullptr, GetCOREInterface(), TRUE), IMPEXP_CANCEL);
}

TEST_F(DwgImporterTest, AnswersToTheHost)
{
    CarrowAsDwgImporter importer;
    EXPECT_EQ(importer.ExtCount(), 2);
    EXPECT_EQ(std::string(importer.Ext(0)), "dwg");
    EXPECT_EQ(std::string(importer.Ext(1)), "dxf");
    // Indexes outside 0 and 1 must give an empty string, not null, as std::string cannot be built
    // from a null pointer.
    EXPECT_EQ(std::string(importer.Ext(2)), "");
    EXPECT_EQ(std::string(importer.Ext(-1)), "");
    EXPECT_EQ(std::string(importer.LongDesc()), "Tavrel DWG or DXF Drawing, R12-2004");
    EXPECT_EQ(std::string(importer.ShortDesc()), "Tavrel Drawing");
    EXPECT_EQ(std::string(importer.AuthorName()), "");
    EXPECT_EQ(importer.Version(), 600u);
    EXPECT_EQ(importer.ZoomExtents(), -1);

    ClassDesc* desc = GetCarrowAsDwgImporterDesc();
    EXPECT_EQ(desc->IsPublic(), 1);
    EXPECT_EQ(std::string(desc->ClassName()), "CarrowAsDwgImporter");
    EXPECT_EQ(desc->SuperClassID(), SCENE_IMPORT_CLASS_ID);
    EXPECT_EQ(desc->ClassID(), kCarrowAsDwgImporterClassId);
    EXPECT_EQ(std::string(desc->Category()), "Scene Export");
    // Create returns void*, which is cast straight to SceneImport* here, so the importer's
    // descriptor must hand out exactly that type. The caller owns the object and deletes it
    // through this base.
    std::unique_ptr<SceneImport> made(static_cast<SceneImport*>(desc->Create(FALSE)));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->ExtCount(), 2);

    // The redraw record redraws on undo only when made before the attach.
    for (bool before : {true, false}) {
        SCOPED_TRACE(before);
        ImportRedrawViewport redraw(before);
        // Restore and Redo both run in each pass, yet only one redraw is expected. With true it
        // comes from Restore, with false from Redo.
        const int redraws = GetCOREInterface()->CompleteRedrawCount();
        redraw.Restore(1);
        redraw.Redo();
        EXPECT_EQ(GetCOREInterface()->CompleteRedrawCount(), redraws + 1);
        EXPECT_EQ(redraw.Size(), 24);
        EXPECT_EQ(std::string(redraw.Description().data()), "ImportRedrawViewport RestoreObj");
    }
}

}  // namespace
