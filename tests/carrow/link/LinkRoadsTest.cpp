// The link table's roads (attach, reload, detach, bind, file name change)
// over a record, object table and format of the test's own: link ids, option
// words, notifications, failures, undo and redo, and the record's chunks.
#include "LinkTestSupport.h"

#include "grouping/QeObjectTable.h"
#include "grouping/QeObjectTableRecord.h"
#include "host/AssetEnum.h"
#include "host/ClassDesc.h"
#include "host/ClassDirectory.h"
#include "host/Hold.h"
#include "host/INode.h"
#include "host/Notify.h"
#include "host/Object.h"
#include "host/SceneFile.h"
#include "link/CarrowHold.h"
#include "link/DynamicReloadLock.h"
#include "link/FormatFactory.h"
#include "link/ILinkableFile.h"
#include "link/LinkSettingsDialogs.h"
#include "link/LinkTable.h"
#include "link/LinkTableRecord.h"
#include "link/OrloLinkList.h"
#include "services/CoordinateSystemService.h"
#include "com/ComModule.h"
#include "services/Services.h"
#include "settings/DBManUI.h"
#include "settings/DWGSettings.h"
#include "win/UiScript.h"
#include "win/WinDialog.h"
#include "win/WinMessageBox.h"

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Runs the link table against test classes whose outcomes are set through one global script. The
// fixture registers their class descriptors, so attaching a .tst path reaches TestFactory, which
// makes a TestRecord; its import logs the option word, section and lock state it saw into g_script
// and adds a scene node. Tests set the script, call the table, then compare those logs, the codes
// in g_notes, the node count and the undo buffer. The globals outlive a test, so SetUp resets
// them, and loops over cases clear the logs they count.
constexpr const char* kModule = "link-roads-test";
constexpr Class_ID kTestFactoryClassId(0x7e57f00d, 0x1);
constexpr Class_ID kTestRecordClassId(0x7e57f00d, 0x2);
constexpr int kTestFormatCode = 7;

// What the test asks of the next records and what they saw.
struct Script {
    // What ImportAndLink returns once the settings are ready: 1 succeeds, 0 fails, 2 stands for
    // cancelled settings. The node is made before this value is returned, so a failing import
    // leaves an object behind for the table to clean up.
    int importResult = 1;
    bool makeNode = true;
    bool exhaustMemory = false;
    // Copied into a record when TestFactory creates it, so it has to be set before the attach;
    // changing it later does not reach records that already exist.
    std::string coordinateSystem;
    // Grows by one entry per import and is not emptied by the records. A test that expects exactly
    // one entry clears it first.
    std::vector<unsigned> importWords;
    std::vector<std::string> sections;
    bool opensLinkable = true;
    // Whether another thread found the dynamic-reload lock taken during each
    // import.
    std::vector<bool> lockedDuringImport;
};
// Global because the table creates the records through the factory, which leaves a test no chance
// to hand them anything directly.
Script g_script;

// An object table that makes one scene node per update and deletes or keeps
// its nodes when severed.
class TestObjectTable : public QeObjectTable {
public:
    // Answers the class id of a class the host did not recognize when set.
    Class_ID ClassID() override { return unrecognized ? UNRECOGNIZED_CLASS_ID : kQeObjectTableClassId; }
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
    // Makes nothing itself: TestRecord::ImportAndLink creates the node and appends its name to
    // m_nodeNames.
    int Update(DbObjAdapter*, int, bool) override { return 0; }
    int TblStart() override { return 0; }
    int TblEnd() override { return 0; }
    SortKey* KeyAt(int) override { return nullptr; }
    QeObjectTableRecord* RecordAt(int) override { return nullptr; }
    // With false the nodes stay in the scene, which is what a bind needs. With true they are
    // looked up by name, gathered and deleted in one call. A name may belong to a node that an
    // undo has taken away, hence the null check. The names are kept, so a later call looks them up
    // again.
    void SeverLink(bool deleteObjects) override
    {
        if (!deleteObjects)
            return;
        INodeTab nodes;
        for (const std::string& name : m_nodeNames) {
            INode* node = GetCOREInterface()->GetINodeByName(name.c_str());
            if (node != nullptr)
                nodes.Append(1, &node);
        }
        GetCOREInterface()->DeleteNodes(nodes);
    }
    LinkTableRecord* GetOwner() override { return m_owner; }

    // Filled by TestRecord::ImportAndLink, which also uses the size as the number of the next
    // node. Removing entries would let a name be given twice.
    std::vector<std::string> m_nodeNames;
    bool unrecognized = false;

private:
    LinkTableRecord* m_owner = nullptr;
};

class TestObjectTableDesc : public ClassDesc {
public:
    int IsPublic() override { return 0; }
    // The pointer travels as void*, which may only be cast back to the type it came from. Casting
    // to Animatable first fixes that type, whatever the layout of the derived class.
    void* Create(BOOL) override { return static_cast<Animatable*>(new TestObjectTable); }
    const char* ClassName() override { return "QeObjectTable"; }
    SClass_ID SuperClassID() override { return REF_TARGET_CLASS_ID; }
    // The usual object table id, so a record that asks for its table by this id gets a
    // TestObjectTable. The static_cast in ImportAndLink depends on it.
    Class_ID ClassID() override { return kQeObjectTableClassId; }
    const char* Category() override { return ""; }
};

// The factory creates records and each record owns a factory of its own. The record's constructor,
// destructor and GetFactory therefore stand after both classes, where TestFactory is complete.
class TestFactory;

// A record of the test format: opens a file that exists, and its import
// reads the settings and makes a node as the script says.
class TestRecord : public LinkTableRecord {
public:
    TestRecord();
    ~TestRecord() override;
    Class_ID ClassID() override { return kTestRecordClassId; }
    SClass_ID SuperClassID() override { return REF_TARGET_CLASS_ID; }
    void DeleteThis() override { delete this; }
    // Existence of the file is the whole check; its content is not read. A missing file gives 0,
    // and the attach then ends before any import.
    int OpenDatabase(int) override { return FileExists(GetResolvedPath()) ? 1 : 0; }
    // Takes only the file name from the opened drawing. The record neither keeps the pointer nor
    // releases it, so the release remains with the caller.
    int OpenLinkableFile(ILinkableFile* file) override
    {
        if (!g_script.opensLinkable)
            return 0;
        SetFileName(file->GetFileName());
        return 1;
    }
    FormatFactory* GetFactory() override;
    int ImportAndLink(ImportLinkFlags word, const char* section) override
    {
        // Logged before anything can return early, so a cancelled settings dialog still leaves its
        // word and section in the script.
        g_script.importWords.push_back(word);
        g_script.sections.push_back(section != nullptr ? section : "");
        bool taken = false;
        // The lock is tried from a second thread, because a try on the importing thread would not
        // show whether other threads are kept out. If the try succeeds, the same thread has to
        // leave the lock again, or later imports would find it taken by the probe.
        std::thread other([&] {
            taken = !TryEnterDynamicReloadLock();
            if (!taken)
                LeaveDynamicReloadLock();
        });
        // The lambda writes taken by reference, so the thread must have ended before the value is
        // read.
        other.join();
        g_script.lockedDuringImport.push_back(taken);
        int dialogValue = 0;
        // The reload argument comes from the word's own kLinkReload bit. A result other than
        // kSettingsReady goes straight back to the table, for example 2 after a cancelled dialog,
        // and no node is made.
        const int got = GetSettings(word, (word & kLinkReload) != 0, section, dialogValue);
        if (got != kSettingsReady)
            return got;
        if (g_script.makeNode) {
            auto* table = static_cast<TestObjectTable*>(ObjectTable());
            // Link id and running number keep the names unique: link 1 gets linked-1-0 on attach
            // and linked-1-1 on its first reload. A reload thus adds a node and does not replace
            // the earlier one, which the node counts in the tests build on.
            std::string name = "linked-" + std::to_string(GetLinkID()) + "-" + std::to_string(table->m_nodeNames.size());
            GetCOREInterface()->CreateObjectNode(new DummyObject, name.c_str());
            table->m_nodeNames.push_back(name);
        }
        // Comes after the node exists, so the table has to remove that node from a failed import
        // while the hold reports its memory as exhausted.
        if (g_script.exhaustMemory)
            carrowHold.MemoryExhausted();
        return g_script.importResult;
    }

private:
    // The smallest scene object there is.
    class DummyObject : public Object {
    public:
        Class_ID ClassID() override { return Class_ID(0x7e57f00d, 0x3); }
        SClass_ID SuperClassID() override { return HELPER_CLASS_ID; }
        void DeleteThis() override { delete this; }
    };
    // Owned: made in the constructor and deleted in the destructor. GetFactory lends it out, so a
    // pointer from there is not valid longer than the record.
    TestFactory* m_factory;
};

class TestFactory : public FormatFactory {
public:
    // The extension ties the format to the fixture's files: a.tst finds it, while a.unknown finds
    // no format.
    TestFactory()
    {
        m_name = "Test";
        m_exts.AddName("tst");
    }
    Class_ID ClassID() override { return kTestFactoryClassId; }
    void DeleteThis() override { delete this; }
    int GetFormatCode() override { return kTestFormatCode; }
    LinkTableRecord* CreateRecord() override
    {
        auto* record = new TestRecord;
        record->SetCoordinateSystem(CStr(g_script.coordinateSystem.c_str()));
        return record;
    }
    DbObjAdapter* CreateAdapter() override { return nullptr; }
    LinkFilterList* CreateFilterList() override { return nullptr; }
    // Makes a separate copy that the caller owns. The source is dereferenced, so it must not be
    // null.
    LinkSettings* CloneSettings(const LinkSettings* source) override { return new DWGSettings(*source); }
    LinkSettings* CreateSettings() override { return new DWGSettings; }
};

TestRecord::TestRecord() : m_factory(new TestFactory) {}
TestRecord::~TestRecord()
{
    m_factory->DeleteThis();
}
FormatFactory* TestRecord::GetFactory()
{
    return m_factory;
}

// Lets AddFormat in SetUp reach the factory by its class id through the class directory.
class TestFactoryDesc : public ClassDesc {
public:
    int IsPublic() override { return 0; }
    void* Create(BOOL) override { return static_cast<Animatable*>(new TestFactory); }
    const char* ClassName() override { return "TestFactory"; }
    SClass_ID SuperClassID() override { return REF_TARGET_CLASS_ID; }
    Class_ID ClassID() override { return kTestFactoryClassId; }
    const char* Category() override { return ""; }
};

// Gives the scene loader a way from the stored class id to a new TestRecord; without it the
// records in a saved scene could not be created again.
class TestRecordDesc : public ClassDesc {
public:
    int IsPublic() override { return 0; }
    void* Create(BOOL) override { return static_cast<Animatable*>(new TestRecord); }
    const char* ClassName() override { return "TestRecord"; }
    SClass_ID SuperClassID() override { return REF_TARGET_CLASS_ID; }
    Class_ID ClassID() override { return kTestRecordClassId; }
    const char* Category() override { return ""; }
};

// Global because the callback is registered with a null parameter and so has no way to the
// fixture.
std::vector<int> g_notes;
void Note(void*, NotifyInfo* info)
{
    g_notes.push_back(info->intcode);
}
// As the tests see them: 54 and 55 enclose an attach, with 45 in place of 55 when it fails; 52 and
// 53 enclose a reload, with 44 on failure; 50 and 51 go with detach, 48 and 49 with bind.
constexpr int kNoteCodes[] = {44, 45, 48, 49, 50, 51, 52, 53, 54, 55};

class LinkRoadsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_script = Script();
        g_notes.clear();
        UiScript::Reset();
        // The link table's registry keeps the descriptors it found, so they
        // live as long as the process and are added once.
        static TestObjectTableDesc tableDesc;
        static TestFactoryDesc factoryDesc;
        static TestRecordDesc recordDesc;
        // A function-local static is initialized once, so only the first test adds the classes.
        // Later tests assert on the remembered result and do not add the descriptors a second
        // time.
        static const bool added = GetClassDirectory().AddClass(&tableDesc, kModule) &&
                                  GetClassDirectory().AddClass(&factoryDesc, kModule) &&
                                  GetClassDirectory().AddClass(&recordDesc, kModule);
        ASSERT_TRUE(added);
        Interface* ip = GetCOREInterface();
        m_oldDir = ip->GetDir(APP_PLUGCFG_DIR);
        // Points the plug-in configuration folder at the fixture's own folder, so presets made by
        // a test do not mix with those of the user. TearDown puts the old folder back.
        ASSERT_TRUE(ip->SetDir(APP_PLUGCFG_DIR, m_folder.Path()));
        ForgetLinkTable();
        ip->ResetScene();
        theHold.ClearUndoBuffer();
        table = LinkTable::GetInstance();
        // The registry may still hold the format from an earlier test; the count check keeps it
        // from being added twice.
        if (table->GetFormatRegistry()->NumFormats() == 0)
            table->AddFormat(kTestFactoryClassId);
        table->AddTrackViewNode();
        // Registered only after the scene and the table have been reset, so notifications caused
        // by the setup stay out of g_notes.
        for (int code : kNoteCodes)
            RegisterNotification(Note, nullptr, code);
        for (const char* name : {"a.tst", "b.tst", "c.tst", "d.tst"})
            TestFolder::Write(Path(name), "drawing");
    }
    void TearDown() override
    {
        // Done first, so what the cleanup below sends out is no longer recorded.
        UnRegisterNotification(Note, nullptr);
        Interface* ip = GetCOREInterface();
        // Tests change the application id and the quiet mode, and a failed ASSERT leaves a test
        // before its own last lines. Restoring both here keeps the next test independent of that.
        ip->SetAppID(1);
        ip->SetQuietMode(FALSE);
        table->ResetTable(NOTIFY_SYSTEM_PRE_RESET, 0);
        ForgetLinkTable();
        ip->ResetScene();
        theHold.ClearUndoBuffer();
        carrowHold.ResetHoldSystem();
        ip->SetDir(APP_PLUGCFG_DIR, m_oldDir);
        UiScript::Reset();
    }

    std::string Path(const char* leaf) const { return m_folder.Path(leaf); }
    // Runs without a user interface unless told otherwise, so no dialog waits for an answer.
    bool AttachFile(const char* leaf, int noUI = 1) { return table->Attach(Path(leaf).c_str(), 0, noUI, 0); }
    // Counts all nodes of the scene. This works as a count of linked objects because SetUp empties
    // the scene and the imports are what fills it.
    int SceneNodes() const { return static_cast<int>(GetCOREInterface()->AllNodes().Count()); }

    ModuleStrings m_strings;
    TestFolder m_folder;
    std::string m_oldDir;
    LinkTable* table = nullptr;
};

TEST_F(LinkRoadsTest, LinkIdsAreNeverReused)
{
    ASSERT_TRUE(AttachFile("a.tst"));
    ASSERT_TRUE(AttachFile("b.tst"));
    ASSERT_TRUE(AttachFile("c.tst"));
    EXPECT_TRUE(table->Detach(2));
    EXPECT_EQ(table->NumLinks(), 2);
    int id = 0;
    // The index counts the links that exist, from 0, and skips emptied slots. With ids 1 and 3
    // left, index 1 gives id 3 and index 2 gives nothing.
    ASSERT_TRUE(table->GetNthLink(1, id));
    EXPECT_EQ(id, 3);
    EXPECT_FALSE(table->GetNthLink(2, id));
    // The slot freed by detaching link 2 is not filled again: the new link takes id 4.
    ASSERT_TRUE(AttachFile("d.tst"));
    ASSERT_NE(table->GetRecord(4), nullptr);
    EXPECT_EQ(table->GetRecord(4)->GetLinkID(), 4);
    // Every import ran under the dynamic-reload lock; it is free afterwards.
    EXPECT_EQ(g_script.lockedDuringImport, std::vector<bool>(4, true));
    ASSERT_TRUE(TryEnterDynamicReloadLock());
    LeaveDynamicReloadLock();

    // Ids from outside: neither below the first slot nor past the last.
    for (int bad : {-1, -1000, 0, 2, 5, 1 << 30})
        EXPECT_EQ(table->GetRecord(bad), nullptr) << bad;
}

TEST_F(LinkRoadsTest, OptionWordsOfTheEntries)
{
    // The words add up from bits: 0x1 for no user interface, 0x8 to skip the settings dialog, 0x4
    // for quiet. Quiet mode sets all three even when the caller allows a user interface, giving
    // 0xd. A known preset brings its own settings and so sets 0x8 even with a user interface,
    // while an unknown one gives the same words as a plain attach.
    struct Case {
        const char* name;
        int noUI;
        bool quiet;
        const char* preset;  // null: Attach
        unsigned word;
    } cases[] = {
        {"attach with UI", 0, false, nullptr, 0x0},
        {"attach without UI", 1, false, nullptr, 0x9},
        {"attach in quiet mode", 0, true, nullptr, 0xd},
        {"unknown preset with UI", 0, false, "No Such Preset", 0x0},
        {"unknown preset without UI", 1, false, "No Such Preset", 0x9},
        {"preset with UI", 0, false, "Site", 0x8},
        {"preset without UI", 1, false, "Site", 0x9},
        {"preset in quiet mode", 0, true, "Site", 0xd},
    };
    // Stored under the format code that TestFactory reports; under another code the attach would
    // not find the preset for this format.
    ASSERT_TRUE(GetDBManUI()->CreateNamedPreset(kTestFormatCode, "Site"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_script.importWords.clear();
        GetCOREInterface()->SetQuietMode(c.quiet ? TRUE : FALSE);
        const std::string file = Path("a.tst");
        const bool ok = c.preset != nullptr ? table->AttachWithPreset(file.c_str(), c.preset, c.noUI)
                                            : table->Attach(file.c_str(), 0, c.noUI, 0);
        EXPECT_TRUE(ok);
        ASSERT_EQ(g_script.importWords.size(), 1u);
        EXPECT_EQ(g_script.importWords[0], c.word);
        const bool fromPreset = c.preset != nullptr && std::string(c.preset) == "Site";
        // A search backwards from position 0 can match only at the start, so this tests for the
        // prefix. The sections are not cleared between cases, hence the last entry is the one of
        // this attach.
        EXPECT_EQ(g_script.sections.back().rfind("Preset.", 0) == 0, fromPreset) << g_script.sections.back();
    }
    GetCOREInterface()->SetQuietMode(FALSE);

    // The importer's word: the import runs, and neither the listeners nor the
    // format's last-used preset hear of it.
    struct Listener : OrloLinkList {
        void LinkListChanged() override { ++calls; }
        int calls = 0;
    } listener;
    table->AddListener(&listener);
    g_script.importWords.clear();
    int id = -1;
    EXPECT_EQ(table->DoNewAttach(Path("b.tst").c_str(), nullptr, 0, kLinkImport | kLinkNoUI | kLinkSkipSettingsDialog, id), 1);
    // The listener is a local object and the table holds its address, so it has to be removed
    // before the test ends.
    table->RemoveListener(&listener);
    EXPECT_GT(id, 0);
    EXPECT_EQ(g_script.importWords, std::vector<unsigned>{0x19});
    EXPECT_EQ(listener.calls, 0);
}

TEST_F(LinkRoadsTest, ReloadWordsAreCheckedAndCompleted)
{
    ASSERT_TRUE(AttachFile("a.tst"));
    // The seen word is the caller's plus kLinkReload, 0x100, and 0x8 where 0x1 is set, so 0x1
    // becomes 0x109. The table's option bits are merged in, turning 0x0 into 0x160 for 0x60. From
    // 0xFFFFFFFF the bits 0x10, 0x80 and everything from 0x400 up are removed, which leaves 0x36f.
    struct Case {
        const char* name;
        unsigned optionBits;
        unsigned word;
        unsigned seen;
    } cases[] = {
        {"default", 0, 0x0, 0x100},
        {"no user interface skips the dialog", 0, 0x1, 0x109},
        {"geometry only, quiet", 0, 0x6, 0x106},
        {"scene materials of the table", 0x60, 0x0, 0x160},
        // Import, failure and unknown bits from a caller are dropped.
        {"hostile word", 0, 0xFFFFFFFF, 0x36f},
        {"failure bit", 0, 0x400, 0x100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_script.importWords.clear();
        table->SetOptionBits(c.optionBits);
        g_script.lockedDuringImport.clear();
        EXPECT_TRUE(table->Reload(1, c.word));
        EXPECT_EQ(g_script.lockedDuringImport, std::vector<bool>{true});
        ASSERT_EQ(g_script.importWords.size(), 1u);
        EXPECT_EQ(g_script.importWords[0], c.seen);
    }
    // The option bits belong to the table and stay set from one reload to the next.
    table->SetOptionBits(0);
}

TEST_F(LinkRoadsTest, NotificationsOfEachRoadInOrder)
{
    struct Case {
        const char* name;
        int importResult;
        std::vector<int> attach;
        std::vector<int> reload;
    } cases[] = {
        {"success", 1, {54, 55}, {52, 53}},
        {"import fails", 0, {54, 45}, {52, 44}},
        {"settings cancelled", 2, {54, 45}, {52, 44}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        table->ResetTable(NOTIFY_SYSTEM_PRE_RESET, 0);
        g_script.importResult = c.importResult;
        g_notes.clear();
        EXPECT_EQ(AttachFile("a.tst"), c.importResult == 1);
        EXPECT_EQ(g_notes, c.attach);

        // The reload needs an existing link, so this attach has to succeed whatever the case is
        // about. The case's result is set again just before the reload.
        g_script.importResult = 1;
        ASSERT_TRUE(AttachFile("b.tst"));
        int id = 0;
        // The id is asked for because it differs by case: after a successful first attach, index 0
        // is the link to a.tst, otherwise it is the one to b.tst.
        ASSERT_TRUE(table->GetNthLink(0, id));
        g_script.importResult = c.importResult;
        g_notes.clear();
        EXPECT_EQ(table->Reload(id, 1), c.importResult == 1);
        EXPECT_EQ(g_notes, c.reload);
    }
    // An empty slot: the notifications still come, and the hold, which holds
    // nothing, leaves no undo entry.
    g_notes.clear();
    const int entries = theHold.NumUndoEntries();
    EXPECT_TRUE(table->Detach(99));
    EXPECT_TRUE(table->Bind(98));
    EXPECT_EQ(g_notes, (std::vector<int>{50, 51, 48, 49}));
    EXPECT_EQ(theHold.NumUndoEntries(), entries);
}

TEST_F(LinkRoadsTest, FailedAttachLeavesNoRecordAndNoObjects)
{
    struct Case {
        const char* name;
        int importResult;
        bool exhaustMemory;
    } cases[] = {
        {"import fails", 0, false},
        {"import fails with undo memory exhausted", 0, true},
        {"settings cancelled with undo memory exhausted", 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_script.importResult = c.importResult;
        g_script.exhaustMemory = c.exhaustMemory;
        EXPECT_FALSE(AttachFile("a.tst"));
        EXPECT_EQ(table->NumLinks(), 0);
        EXPECT_EQ(SceneNodes(), 0);
        // A failed attach must close each hold level it opened and clear the exhausted flag.
        // Otherwise the next case would start inside an open hold or with the flag still set.
        EXPECT_EQ(CarrowHoldSentry::SentryDepth(), 0);
        EXPECT_FALSE(carrowHold.IsMemoryExhausted());
    }
    // A file no format knows, and one that does not exist.
    g_script = Script();
    EXPECT_FALSE(table->Attach(Path("a.unknown").c_str(), 0, 1, 0));
    EXPECT_FALSE(table->Attach(Path("missing.tst").c_str(), 0, 1, 0));
    // File and format are fine here; the second argument, 2 where the other attaches pass 0, is
    // what makes it fail.
    EXPECT_FALSE(table->Attach(Path("a.tst").c_str(), 2, 1, 0));
    EXPECT_EQ(table->NumLinks(), 0);
    EXPECT_TRUE(g_script.importWords.empty());
}

TEST_F(LinkRoadsTest, GeometryOnlyReloadThatFailsKeepsMaterialSettings)
{
    ASSERT_TRUE(AttachFile("a.tst"));
    LinkSettings* settings = table->GetRecord(1)->SettingsObject();
    ASSERT_NE(settings, nullptr);
    // Both switches are turned on first, so a geometry-only reload that turned them off and did
    // not restore them after the failure would show.
    settings->setBool(DWG_TranslateMaterials, true);
    settings->setBool(DWG_AssignMaterials, true);
    g_script.importResult = 0;
    EXPECT_FALSE(table->Reload(1, kLinkNoUI | kLinkGeometryOnly));
    // Fetched again and not reused, because a reload may leave the record with another settings
    // object than before.
    settings = table->GetRecord(1)->SettingsObject();
    EXPECT_TRUE(settings->getBool(DWG_TranslateMaterials));
    EXPECT_TRUE(settings->getBool(DWG_AssignMaterials));
    g_script.importResult = 1;
    // The counterpart: once the reload succeeds, the material translation stays switched off in
    // the record's settings.
    EXPECT_TRUE(table->Reload(1, kLinkNoUI | kLinkGeometryOnly));
    EXPECT_FALSE(table->GetRecord(1)->SettingsObject()->getBool(DWG_TranslateMaterials));
}

TEST_F(LinkRoadsTest, ReloadOfAMissingFileWarnsUnlessQuietOrWithoutUI)
{
    ASSERT_TRUE(AttachFile("a.tst"));
    std::filesystem::remove(Path("a.tst"));
    table->GetRecord(1)->SetFileName(CStr(Path("a.tst").c_str()));
    // The reload fails for all three words; they differ only in the message. 0x0 shows one box,
    // while quiet (0x4) and no user interface (0x1) show none.
    struct Case {
        unsigned word;
        size_t boxes;
    } cases[] = {{0x0, 1}, {0x4, 0}, {0x1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        UiScript::Reset();
        EXPECT_FALSE(table->Reload(1, c.word));
        const auto shown = UiScript::Shown();
        ASSERT_EQ(shown.size(), c.boxes);
        if (c.boxes == 1) {
            EXPECT_EQ(shown[0].text, "The file selected for reload was not found.");
            EXPECT_EQ(shown[0].title, "Reload Problem");
        }
    }
}

TEST_F(LinkRoadsTest, UndoAndRedoOfEachRoad)
{
    ASSERT_TRUE(AttachFile("a.tst"));
    EXPECT_STREQ(theHold.UndoName(0), "Carrow Attach");
    // Undo takes back the record and its node together, and redo brings both back, so the table
    // and the scene do not drift apart.
    ASSERT_TRUE(theHold.Undo());
    EXPECT_EQ(table->NumLinks(), 0);
    EXPECT_EQ(SceneNodes(), 0);
    ASSERT_TRUE(theHold.Redo());
    EXPECT_EQ(table->NumLinks(), 1);
    EXPECT_EQ(SceneNodes(), 1);

    ASSERT_TRUE(table->Reload(1, kLinkNoUI));
    EXPECT_STREQ(theHold.UndoName(0), "Carrow Reload");
    // The reload added linked-1-1 to linked-1-0. Undo goes back to one node, and the redo leaves
    // two, which is where the detach and bind cases begin.
    EXPECT_EQ(SceneNodes(), 2);
    ASSERT_TRUE(theHold.Undo());
    EXPECT_EQ(SceneNodes(), 1);
    ASSERT_TRUE(theHold.Redo());

    // Detach deletes both nodes of the link, while bind leaves both as ordinary scene objects.
    // Either way the link itself is gone from the table.
    struct Case {
        const char* name;
        bool detach;
        const char* undoName;
        int nodesAfter;
    } cases[] = {
        {"detach", true, "Carrow Detach", 0},
        {"bind", false, "Carrow Bind", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.detach ? table->Detach(1) : table->Bind(1));
        EXPECT_STREQ(theHold.UndoName(0), c.undoName);
        EXPECT_EQ(table->NumLinks(), 0);
        EXPECT_EQ(SceneNodes(), c.nodesAfter);
        ASSERT_TRUE(theHold.Undo());
        EXPECT_EQ(table->NumLinks(), 1);
        EXPECT_EQ(SceneNodes(), 2);
        ASSERT_TRUE(theHold.Redo());
        EXPECT_EQ(table->NumLinks(), 0);
        // Brings the link back, so the next case and the file name changes below have link 1 to
        // work on.
        ASSERT_TRUE(theHold.Undo());
    }

    const int entries = theHold.NumUndoEntries();
    // Setting the name the link already has succeeds but leaves no undo entry; only a real change
    // adds one.
    EXPECT_TRUE(table->ChangeFilename(1, Path("a.tst").c_str()));
    EXPECT_EQ(theHold.NumUndoEntries(), entries);
    EXPECT_TRUE(table->ChangeFilename(1, Path("b.tst").c_str()));
    EXPECT_STREQ(theHold.UndoName(0), "Filename Change");
    CStr name;
    ASSERT_TRUE(theHold.Undo());
    table->GetRecord(1)->GetFileName(name);
    EXPECT_EQ(std::string(name.data()), Path("a.tst"));
    ASSERT_TRUE(theHold.Redo());
    table->GetRecord(1)->GetFileName(name);
    EXPECT_EQ(std::string(name.data()), Path("b.tst"));
    EXPECT_FALSE(table->ChangeFilename(7, Path("b.tst").c_str()));
}

TEST_F(LinkRoadsTest, CoordinateSystemQuestions)
{
    ASSERT_EQ(SUCCEEDED(StartServices()), true);
    // A destructor stops the services on every way out of the test.
    struct Stop {
        ~Stop() { StopServices(); }
    } stop;
    ResetCoordinateSystems();
    GetCOREInterface()->SetAppID(2);
    g_script.coordinateSystem = "Site-Grid";
    // The order of the cases matters. After the cancel the first question comes again, so a cancel
    // does not count as answered. After the no, the next attach gets the second question instead.
    struct Case {
        const char* name;
        int noUI;
        int answer;  // 0: none queued
        bool attached;
        std::vector<std::string> texts;
    } cases[] = {
        {"without UI: fixed answers, nothing shown", 1, 0, true, {}},
        {"cancel stops the attach", 0, IDCANCEL, false, {"The file's coordinate system is not the same as the scene \ncoordinate system. \n\nWould you like to set the file's system as the default?"}},
        {"no goes on untransformed", 0, IDNO, true, {"The file's coordinate system is not the same as the scene \ncoordinate system. \n\nWould you like to set the file's system as the default?"}},
        {"asked before: the second question", 0, IDNO, true, {"The file's coordinate system is not the same as the scene \ncoordinate system. \n\nWould you like to continue? \nYes will transform into the current system. \n\t\t\t\t\t\t\nNo will not transform the geometry."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiScript::Reset();
        if (c.answer != 0)
            UiScript::PushAnswer(c.answer);
        // Links from earlier cases stay in the table, so the count is compared with its value
        // before this attach.
        const int before = table->NumLinks();
        EXPECT_EQ(AttachFile("a.tst", c.noUI), c.attached);
        EXPECT_EQ(table->NumLinks(), before + (c.attached ? 1 : 0));
        std::vector<std::string> texts;
        for (const UiShown& s : UiScript::Shown())
            texts.push_back(s.text);
        EXPECT_EQ(texts, c.texts);
        // A static flag, not one of a single record: left on by one attach, it would also act on
        // the next.
        EXPECT_FALSE(LinkTableRecord::TransformToSceneSystem());
        // Every service object made for the questions is released again,
        // also when the user cancels.
        EXPECT_EQ(ServicesModule().GetLockCount(), 0);
    }
    ResetCoordinateSystems();
}

TEST_F(LinkRoadsTest, RecordChunksRoundTrip)
{
    struct Case {
        const char* name;
        bool withSettings;
    } cases[] = {{"with settings", true}, {"without settings", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* record = new TestRecord;
        record->SetFileName(CStr(Path("a.tst").c_str()));
        record->SetLinkID(5);
        // FILETIME takes the low half first. The halves differ, so a mix-up of their order in
        // saving or loading would be noticed.
        record->SetStoredFileTime(FILETIME{0x89abcdef, 0x01234567});
        if (c.withSettings) {
            auto* settings = new DWGSettings;
            settings->setBool(DWG_TranslateMaterials, false);
            record->SetSettingsObject(settings);
        }
        std::vector<std::uint8_t> bytes;
        ASSERT_TRUE(SaveSceneToBuffer({record}, bytes).ok);
        // The original is gone before the load, so the values checked below can come only from the
        // buffer.
        record->DeleteMe();

        SceneLoadResult loaded = LoadSceneFromBuffer(bytes.data(), bytes.size());
        ASSERT_TRUE(loaded.ok) << loaded.error;
        EXPECT_FALSE(loaded.obsolete);
        ASSERT_EQ(loaded.roots.size(), 1u);
        auto* back = dynamic_cast<TestRecord*>(loaded.roots[0]);
        ASSERT_NE(back, nullptr);
        CStr name;
        back->GetFileName(name);
        EXPECT_EQ(std::string(name.data()), Path("a.tst"));
        EXPECT_EQ(back->GetLinkID(), 5);
        EXPECT_EQ(back->StoredFileTime().dwHighDateTime, 0x01234567u);
        EXPECT_EQ(back->StoredFileTime().dwLowDateTime, 0x89abcdefu);
        // A record without settings must come back with a null pointer, not with a default object.
        ASSERT_EQ(back->SettingsObject() != nullptr, c.withSettings);
        if (c.withSettings) {
            EXPECT_FALSE(back->SettingsObject()->getBool(DWG_TranslateMaterials));
        }
        EXPECT_EQ(back->FileWatchEnabled(), 1);  // the file exists
        back->DeleteMe();
    }
}

TEST_F(LinkRoadsTest, ListenersHearAttachAndFileNameChanges)
{
    struct Listener : OrloLinkList {
        void LinkListChanged() override { ++calls; }
        int calls = 0;
    } listener;
    // Adding the same listener twice is allowed. One attach then brings two calls, and a single
    // removal is enough to end them all.
    table->AddListener(&listener);
    table->AddListener(&listener);
    ASSERT_TRUE(AttachFile("a.tst"));
    EXPECT_EQ(listener.calls, 2);
    table->RemoveListener(&listener);
    ASSERT_TRUE(AttachFile("b.tst"));
    EXPECT_EQ(listener.calls, 2);
}

}  // namespace

namespace {

TEST_F(LinkRoadsTest, ScenesWithAndWithoutLinks)
{
    // Added once per process, since SetUp registers only the test's own classes.
    static const bool added = GetClassDirectory().AddClass(GetLinkTableDesc(), kModule);
    ASSERT_TRUE(added);
    // Scope-bound, so the scene notifications are also taken back when an ASSERT ends the test
    // early.
    struct Registered {
        explicit Registered(LinkTable* t) : table(t) { table->RegisterSceneNotifications(); }
        ~Registered() { table->UnregisterSceneNotifications(); }
        LinkTable* table;
    } registered(table);
    Interface* ip = GetCOREInterface();
    std::string error;

    // A scene without links carries no table; the table is back after the save.
    const std::string empty = Path("empty.scene");
    ASSERT_TRUE(ip->SaveScene(empty.c_str(), error)) << error;
    EXPECT_GE(ip->GetTrackViewRootNode()->FindItem(kLinkTableClassId), 0);
    EXPECT_EQ(TestFolder::Read(empty).find("Carrow_LinkTable"), std::string::npos);

    ASSERT_TRUE(AttachFile("a.tst"));
    ASSERT_TRUE(AttachFile("b.tst"));
    // Leaves slot 1 empty and link 2 in use. The load must restore the link under id 2 and not
    // number the links anew.
    ASSERT_TRUE(table->Detach(1));
    const std::string linked = Path("linked.scene");
    ASSERT_TRUE(ip->SaveScene(linked.c_str(), error)) << error;
    EXPECT_NE(TestFolder::Read(linked).find("Carrow_LinkTable"), std::string::npos);

    // Empties the table and the scene, so what is found after the load comes from the file.
    ip->ResetScene();
    EXPECT_EQ(table->NumLinks(), 0);
    ASSERT_TRUE(ip->LoadScene(linked.c_str(), error)) << error;
    EXPECT_EQ(table->NumLinks(), 1);
    LinkTableRecord* record = table->GetRecord(2);
    ASSERT_NE(record, nullptr);
    CStr name;
    record->GetFileName(name);
    EXPECT_EQ(std::string(name.data()), Path("b.tst"));
    EXPECT_EQ(record->GetLinkID(), 2);
    // Only the node of b.tst is left, because the detach deleted that of a.tst before the save.
    EXPECT_EQ(SceneNodes(), 1);

    // A new scene that keeps the objects binds every link.
    g_notes.clear();
    ip->NewScene(NEW_KEEP_OBJECTS);
    EXPECT_EQ(table->NumLinks(), 0);
    EXPECT_EQ(SceneNodes(), 1);
    // One pair of bind codes, for the one link that was left.
    EXPECT_EQ(g_notes, (std::vector<int>{48, 49}));
}

}  // namespace

namespace {

// A drawing the panel opened before the attach.
int g_linkableReleased = 0;
class TestLinkableFile : public ILinkableFile {
public:
    TestLinkableFile(const std::string& name, FormatFactory* factory) : m_name(name.c_str()), m_factory(factory) {}
    const CStr& GetFileName() override { return m_name; }
    void SetFileName(const CStr& name) override { m_name = name; }
    FormatFactory* GetFactory() override { return m_factory; }
    // Ends the object together with the factory it was given, which may be null. The pointer must
    // not be used after this call.
    void Release() override
    {
        ++g_linkableReleased;
        if (m_factory != nullptr)
            m_factory->DeleteThis();
        delete this;
    }

private:
    CStr m_name;
    FormatFactory* m_factory;
};

// A factory that cannot make its record.
class BrokenFactory : public TestFactory {
public:
    LinkTableRecord* CreateRecord() override { return nullptr; }
};

TEST_F(LinkRoadsTest, LinkableFileTakenOverIsReleasedOnEveryPath)
{
    struct Case {
        const char* name;
        bool brokenFactory;
        bool noFactory;
        bool opens;
        bool attached;
    } cases[] = {
        {"record cannot be made", true, false, true, false},
        {"no factory, unknown extension", false, true, true, false},
        {"the drawing cannot be taken over", false, false, false, false},
        {"taken over", false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_linkableReleased = 0;
        g_script.opensLinkable = c.opens;
        const std::string file = c.noFactory ? Path("a.unknown") : Path("a.tst");
        FormatFactory* factory = c.noFactory ? nullptr : (c.brokenFactory ? new BrokenFactory : new TestFactory);
        // Hands the opened drawing over: from here on the test no longer releases it.
        GetDBManUI()->SetPendingAttachData(CStr(file.c_str()), new TestLinkableFile(file, factory), nullptr, nullptr);
        const int before = table->NumLinks();
        EXPECT_EQ(table->Attach(file.c_str(), 0, 1, 0), c.attached);
        EXPECT_EQ(table->NumLinks(), before + (c.attached ? 1 : 0));
        // Exactly one release in each case: none would leak the drawing and its factory, and a
        // second would delete them twice.
        EXPECT_EQ(g_linkableReleased, 1);
    }
    GetDBManUI()->ReleasePendingAttachData();
}

}  // namespace

namespace {

// Settings dialogs that answer as told and count what they were asked.
class TestDialogs : public LinkSettingsDialogs {
public:
    bool EditSettings(LinkSettings*, LinkTableRecord*, LinkFilterList*, int mode, int&, const char*) override
    {
        modes.push_back(mode);
        return accept;
    }
    bool IsPartialReload(const LinkSettings*) override { return partial; }
    // Together with partial set to true this describes a partial reload in which nothing was
    // chosen.
    bool AnyObjectToReload(const LinkSettings*) override { return false; }
    void DeleteFilterTable(LinkSettings*) override { ++filterTablesDeleted; }

    bool accept = true;
    bool partial = false;
    std::vector<int> modes;
    int filterTablesDeleted = 0;
};

TEST_F(LinkRoadsTest, SettingsDialogFollowsTheOptionWord)
{
    TestDialogs dialogs;
    SetLinkSettingsDialogs(&dialogs);
    // The dialogs object is local, but its address is stored outside the test. This guard is
    // declared after it and so destroyed first, clearing the address while the object still
    // exists.
    struct Reset {
        ~Reset() { SetLinkSettingsDialogs(nullptr); }
    } reset;
    // Modes lists the dialogs shown: 0 for an attach, 3 for an import. The cases with 0x8 and 0x1
    // use a dialog that would refuse, so their result of 1 shows that it was not asked; a refusal
    // would give 2.
    struct Case {
        const char* name;
        ImportLinkFlags word;
        bool accept;
        int result;
        std::vector<int> modes;
    } cases[] = {
        {"attach shows the dialog", 0x0, true, 1, {0}},
        {"cancelled dialog fails the attach", 0x0, false, 2, {0}},
        {"skip bit", 0x8, false, 1, {}},
        // No user interface means no dialog, whatever the other bits say.
        {"no user interface alone", 0x1, false, 1, {}},
        {"import mode", 0x10, true, 1, {3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.modes.clear();
        dialogs.accept = c.accept;
        g_notes.clear();
        int id = -1;
        EXPECT_EQ(table->DoNewAttach(Path("a.tst").c_str(), nullptr, 0, c.word, id), c.result);
        EXPECT_EQ(dialogs.modes, c.modes);
        EXPECT_EQ(g_notes, (std::vector<int>{54, c.result == 1 ? 55 : 45}));
    }

    // A partial reload with nothing chosen does nothing; without a user
    // interface its message is not shown either.
    ASSERT_TRUE(AttachFile("b.tst"));
    int id = 0;
    // The loop has left links of its own behind, so the one just attached is found as the last.
    ASSERT_TRUE(table->GetNthLink(table->NumLinks() - 1, id));
    dialogs.partial = true;
    dialogs.accept = true;
    struct Reload {
        unsigned word;
        size_t boxes;
    } reloads[] = {{0x8, 1}, {0x1, 0}};
    for (const Reload& r : reloads) {
        SCOPED_TRACE(r.word);
        UiScript::Reset();
        EXPECT_FALSE(table->Reload(id, r.word));
        EXPECT_EQ(UiScript::Shown().size(), r.boxes);
        // Cancelling must leave the settings at a full reload, so the next reload does not start
        // as a partial one.
        EXPECT_TRUE(table->GetRecord(id)->SettingsObject()->getBool(FullReload));
    }
    EXPECT_GT(dialogs.filterTablesDeleted, 0);
}

// A reload dialog that asks for a partial reload of the nodes selected in
// the host, and prepares it as the settings dialog does on OK; the rest is
// the settings' own answers.
class PartialReloadDialogs : public LinkSettingsDialogs {
public:
    // The order counts: Update collects the nodes for the settings' table, and BuildFilterTable
    // then works from that list.
    bool EditSettings(LinkSettings* settings, LinkTableRecord*, LinkFilterList*, int, int&, const char*) override
    {
        settings->setBool(FullReload, false);
        settings->setBool(ReloadSelected, true);
        settings->ReloadNodes().Update(1, settings->GetTable());
        settings->BuildFilterTable(&settings->ReloadNodes());
        return true;
    }
};

TEST_F(LinkRoadsTest, PartialReloadOfNothingSelectedIsCancelled)
{
    PartialReloadDialogs dialogs;
    SetLinkSettingsDialogs(&dialogs);
    struct Reset {
        ~Reset() { SetLinkSettingsDialogs(nullptr); }
    } reset;
    ASSERT_TRUE(AttachFile("c.tst"));
    int id = 0;
    ASSERT_TRUE(table->GetNthLink(table->NumLinks() - 1, id));
    GetCOREInterface()->ClearNodeSelection();
    UiScript::Reset();
    // The word 0 lets the dialog run, and its answer is what turns this into a partial reload.
    // With no node selected the list is empty, and the reload stops with a message.
    EXPECT_FALSE(table->Reload(id, 0));
    const std::vector<UiShown> shown = UiScript::Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Carrow Message");
    EXPECT_NE(shown[0].text.find("Partial Reload"), std::string::npos);
    const LinkSettings* settings = table->GetRecord(id)->SettingsObject();
    // The dialog had set both switches the other way round, so these values show that the
    // cancelled choice was taken back.
    EXPECT_TRUE(settings->getBool(FullReload));
    EXPECT_FALSE(settings->getBool(ReloadSelected));
}

}  // namespace

namespace {

TEST_F(LinkRoadsTest, RecordListsAndRepathsItsFile)
{
    ASSERT_TRUE(AttachFile("a.tst"));
    struct Files : AssetEnumCallback {
        void RecordAsset(const char* path) override { paths.push_back(path); }
        // Reads the path before setting the new one, so the list shows a.tst although the record
        // ends up with b.tst.
        void RecordAccessor(IAssetAccessor& accessor) override
        {
            paths.push_back(accessor.GetPath().data());
            accessor.SetPath(moveTo.c_str());
        }
        std::vector<std::string> paths;
        std::string moveTo;
    } files;
    LinkTableRecord* record = table->GetRecord(1);
    // With flags 0 the record reports the plain path through RecordAsset and stays as it is; with
    // the accessor flag below it hands out an accessor that can change the path.
    record->EnumAuxFiles(files, 0);
    EXPECT_EQ(files.paths, std::vector<std::string>{Path("a.tst")});
    files.paths.clear();
    files.moveTo = Path("b.tst");
    record->EnumAuxFiles(files, FILE_ENUM_ACCESSOR_INTERFACE);
    EXPECT_EQ(files.paths, std::vector<std::string>{Path("a.tst")});
    CStr name;
    record->GetFileName(name);
    EXPECT_EQ(std::string(name.data()), Path("b.tst"));
}

}  // namespace

namespace {

TEST_F(LinkRoadsTest, ReloadRefusesUnrecognizedObjects)
{
    ASSERT_TRUE(AttachFile("a.tst"));
    LinkTableRecord* record = table->GetRecord(1);
    // Set on the table object the record already has, so the attach ran normally and only the
    // reloads meet the unknown class id.
    static_cast<TestObjectTable*>(record->ObjectTable())->unrecognized = true;
    struct Case {
        unsigned word;
        size_t boxes;
    } cases[] = {{0x0, 1}, {0x4, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        UiScript::Reset();
        g_script.importWords.clear();
        EXPECT_FALSE(table->Reload(1, c.word));
        // The refusal comes before the import, so the existing nodes are not touched. Quiet mode
        // drops the message but not the refusal.
        EXPECT_TRUE(g_script.importWords.empty());
        const auto shown = UiScript::Shown();
        ASSERT_EQ(shown.size(), c.boxes);
        if (c.boxes == 1) {
            EXPECT_EQ(shown[0].title, "Carrow Reload");
            EXPECT_NE(shown[0].text.find(Path("a.tst")), std::string::npos);
            EXPECT_EQ(shown[0].text.rfind("Carrow does not recognize all of the objects", 0), 0u);
        }
    }
    // Put back so that the cleanup in TearDown meets an object table with its usual class id.
    static_cast<TestObjectTable*>(record->ObjectTable())->unrecognized = false;
}

}  // namespace
