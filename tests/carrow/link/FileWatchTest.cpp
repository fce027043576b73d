// File watching of a link record: a change of the linked file marks the link
// out of date, a dynamic reload brings the new content into the scene on the
// watch thread, a file that is gone switches dynamic reload off with one
// message, and a stopped watch has really ended its thread.
#include "LinkTestSupport.h"

#include "host/Hold.h"
#include "host/INode.h"
#include "host/Object.h"
#include "link/DynamicReloadLock.h"
#include "link/FileWatch.h"
#include "link/LinkTableRecord.h"
#include "win/UiScript.h"
#include "win/WinMessageBox.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

constexpr Class_ID kWatchedRecordClassId(0x7e57f00d, 0x61);

// A link table that counts its listener notices.
class CountingLinkTable : public FakeLinkTable {
public:
    CountingLinkTable() : FakeLinkTable(nullptr) {}
    void NotifyListeners() override { ++notices; }
    std::atomic<int> notices{0};
};

class DummyObject : public Object {
public:
    Class_ID ClassID() override { return Class_ID(0x7e57f00d, 0x62); }
    SClass_ID SuperClassID() override { return HELPER_CLASS_ID; }
    void DeleteThis() override { delete this; }
};

// A record whose import names its one scene node after the file's text, as
// a drawing's import would rebuild its objects, and then, as the import
// driver does, stores the file time and watches the file again.
class WatchedRecord : public LinkTableRecord {
public:
    Class_ID ClassID() override { return kWatchedRecordClassId; }
    SClass_ID SuperClassID() override { return REF_TARGET_CLASS_ID; }
    void DeleteThis() override { delete this; }

    int ImportAndLink(ImportLinkFlags word, const char*) override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_words.push_back(word);
        }
        // Another thread finds the lock of the roads taken meanwhile.
        bool taken = false;
        std::thread other([&] {
            taken = !TryEnterDynamicReloadLock();
            if (!taken)
                LeaveDynamicReloadLock();
        });
        other.join();
        lockedDuringImport = taken;
        if (throwOnImport)
            throw std::runtime_error("broken drawing");
        if (importResult == 1) {
            node->SetName(TestFolder::Read(GetResolvedPath().data()).c_str());
            FILETIME time{};
            if (GetFileTime(GetResolvedPath(), &time))
                SetStoredFileTime(time);
            SetUpToDate(1);
            EnableFileWatch();
        }
        ++imports;
        return importResult;
    }
    std::vector<unsigned> Words()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_words;
    }

    INode* node = nullptr;
    int importResult = 1;
    bool throwOnImport = false;
    std::atomic<int> imports{0};
    std::atomic<bool> lockedDuringImport{false};

private:
    std::mutex m_mutex;
    std::vector<unsigned> m_words;
};

bool WaitFor(const std::function<bool()>& done, int seconds = 8)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// Writes the file and moves its time on, so that the change is seen
// whatever the clock's resolution.
void Rewrite(const std::string& path, const std::string& text)
{
    static int step = 0;
    TestFolder::Write(path, text);
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(2 + ++step));
}

class FileWatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UiScript::Reset();
        ForgetLinkTable();
        Interface* ip = GetCOREInterface();
        ip->ResetScene();
        theHold.ClearUndoBuffer();
        ITrackViewNode* trackNode = CreateITrackViewNode(TRUE);
        ip->GetTrackViewRootNode()->AddNode(trackNode, "Carrow", kLinkTableClassId);
        table = new CountingLinkTable;
        trackNode->AddController(table, "Carrow_LinkTable", kLinkTableClassId);
        path = m_folder.Path("site.dwg");
        TestFolder::Write(path, "one");
    }
    void TearDown() override
    {
        for (WatchedRecord* record : m_records)
            record->DeleteThis();
        EXPECT_EQ(RunningFileWatchThreads(), 0);
        ForgetLinkTable();
        GetCOREInterface()->ResetScene();
        theHold.ClearUndoBuffer();
        UiScript::Reset();
    }

    // A linked, up-to-date record of path, watched, with dynamic reload as
    // asked.
    WatchedRecord* Watch(bool dynamicReload)
    {
        auto* record = new WatchedRecord;
        m_records.push_back(record);
        record->node = GetCOREInterface()->CreateObjectNode(new DummyObject, "one");
        record->SetFileName(CStr(path.c_str()));
        FILETIME time{};
        EXPECT_TRUE(LinkTableRecord::GetFileTime(CStr(path.c_str()), &time));
        record->SetStoredFileTime(time);
        record->SetUpToDate(1);
        record->SetDynamicReload(dynamicReload ? 1 : 0);
        record->EnableFileWatch();
        EXPECT_EQ(record->FileWatchEnabled(), 1);
        EXPECT_EQ(record->IsUpToDate(), 1);
        return record;
    }

    std::vector<UiShown> StopBoxes()
    {
        std::vector<UiShown> boxes;
        for (const UiShown& shown : UiScript::Shown())
            if (shown.kind == UiShownKind::MessageBox && shown.icon == MB_ICONSTOP)
                boxes.push_back(shown);
        return boxes;
    }

    ModuleStrings m_strings;
    TestFolder m_folder;
    CountingLinkTable* table = nullptr;
    std::string path;
    std::vector<WatchedRecord*> m_records;
};

TEST_F(FileWatchTest, ChangedFileMarksTheLinkOutOfDateOnce)
{
    WatchedRecord* record = Watch(false);
    Rewrite(path, "two");
    ASSERT_TRUE(WaitFor([&] { return record->IsUpToDate() == 0; }));
    EXPECT_EQ(table->notices.load(), 1);

    // More saves of an out-of-date link tell nobody again, and without
    // dynamic reload nothing is reloaded.
    Rewrite(path, "three");
    Rewrite(path, "four");
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    EXPECT_EQ(table->notices.load(), 1);
    EXPECT_EQ(record->imports.load(), 0);
    EXPECT_STREQ(record->node->GetName(), "one");
    EXPECT_EQ(record->DynamicReloadEnabled(), 0);
}

TEST_F(FileWatchTest, DynamicReloadBringsTheNewContentIntoTheScene)
{
    WatchedRecord* record = Watch(true);
    Rewrite(path, "two");
    ASSERT_TRUE(WaitFor([&] { return record->imports.load() == 1; }));
    EXPECT_STREQ(record->node->GetName(), "two");
    EXPECT_TRUE(record->lockedDuringImport.load());
    EXPECT_EQ(record->IsUpToDate(), 1);
    EXPECT_EQ(record->DynamicReloadEnabled(), 1);
    // A reload without questions: the reload road adds its own bits.
    ASSERT_EQ(record->Words().size(), 1u);
    EXPECT_EQ(record->Words()[0], kLinkNoUI | kLinkSkipSettingsDialog | kLinkReload);

    // The reload watched the file afresh from its own watch thread; that
    // watch sees the next save, and the old thread has gone.
    Rewrite(path, "three");
    ASSERT_TRUE(WaitFor([&] { return record->imports.load() == 2; }));
    EXPECT_STREQ(record->node->GetName(), "three");
    ASSERT_TRUE(WaitFor([] { return RunningFileWatchThreads() == 1; }));
    EXPECT_TRUE(StopBoxes().empty());
}

TEST_F(FileWatchTest, FailedDynamicReloadSwitchesItOff)
{
    struct Case {
        const char* name;
        int importResult;
        bool throws;
    } cases[] = {
        {"the import fails", 0, false},
        {"the import throws", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WatchedRecord* record = Watch(true);
        record->importResult = c.importResult;
        record->throwOnImport = c.throws;
        Rewrite(path, c.name);
        ASSERT_TRUE(WaitFor([&] { return record->DynamicReloadEnabled() == 0; }));
        EXPECT_EQ(record->Words().size(), 1u);
        EXPECT_EQ(record->IsUpToDate(), 0);
        EXPECT_STREQ(record->node->GetName(), "one");
        record->DisableFileWatch();
    }
}

TEST_F(FileWatchTest, DeletedFileStopsDynamicReloadWithOneMessage)
{
    WatchedRecord* record = Watch(true);
    const int noticesBefore = table->notices.load();
    std::filesystem::remove(path);
    ASSERT_TRUE(WaitFor([&] { return record->DynamicReloadEnabled() == 0; }));
    EXPECT_EQ(record->IsUpToDate(), 0);
    EXPECT_GE(table->notices.load(), noticesBefore + 1);

    // The file comes and goes again: dynamic reload is off, so no second
    // message and no reload.
    Rewrite(path, "two");
    std::filesystem::remove(path);
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    const std::vector<UiShown> boxes = StopBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Dynamic Reload");
    EXPECT_EQ(boxes[0].text, "Unable to open file " + path + "\nDynamic reload disabled\n");
    EXPECT_EQ(record->imports.load(), 0);
    EXPECT_TRUE(record->Words().empty());
}

TEST_F(FileWatchTest, DeletedFileWithoutDynamicReloadIsOnlyNoted)
{
    WatchedRecord* record = Watch(false);
    std::filesystem::remove(path);
    ASSERT_TRUE(WaitFor([&] { return table->notices.load() >= 1; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_TRUE(StopBoxes().empty());
    EXPECT_EQ(record->imports.load(), 0);
}

TEST_F(FileWatchTest, StoppingAWatchEndsItsThread)
{
    WatchedRecord* first = Watch(false);
    WatchedRecord* second = Watch(true);
    EXPECT_EQ(RunningFileWatchThreads(), 2);
    // Enabling again replaces the watch instead of adding one.
    first->EnableFileWatch();
    EXPECT_EQ(RunningFileWatchThreads(), 2);
    first->DisableFileWatch();
    EXPECT_EQ(first->FileWatchEnabled(), 0);
    EXPECT_EQ(RunningFileWatchThreads(), 1);
    first->DisableFileWatch();  // nothing to stop

    // A record deleted while watching ends its thread with it.
    m_records.pop_back();
    second->DeleteThis();
    EXPECT_EQ(RunningFileWatchThreads(), 0);

    // A folder that cannot be watched still gives a thread that its stop
    // ends.
    auto* lost = new WatchedRecord;
    m_records.push_back(lost);
    lost->SetFileName(CStr(m_folder.Path("gone/site.dwg").c_str()));
    lost->EnableFileWatch();
    EXPECT_EQ(lost->FileWatchEnabled(), 1);
    EXPECT_EQ(lost->IsUpToDate(), 0);
    lost->DisableFileWatch();
    EXPECT_EQ(RunningFileWatchThreads(), 0);
}

TEST_F(FileWatchTest, EnablingComparesTheStoredTime)
{
    FILETIME now{};
    ASSERT_TRUE(LinkTableRecord::GetFileTime(CStr(path.c_str()), &now));
    FILETIME other = now;
    other.dwLowDateTime ^= 0x10;
    struct Case {
        const char* name;
        FILETIME stored;
        int upToDateBefore;
        int upToDate;
        bool storesTime;
    } cases[] = {
        {"no stored time keeps the flag (up to date)", FILETIME{}, 1, 1, true},
        {"no stored time keeps the flag (out of date)", FILETIME{}, 0, 0, true},
        {"a stored time that matches", now, 0, 1, false},
        {"a stored time that differs", other, 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* record = new WatchedRecord;
        m_records.push_back(record);
        record->SetFileName(CStr(path.c_str()));
        record->SetStoredFileTime(c.stored);
        record->SetUpToDate(c.upToDateBefore);
        record->EnableFileWatch();
        EXPECT_EQ(record->IsUpToDate(), c.upToDate);
        const FILETIME expected = c.storesTime ? now : c.stored;
        EXPECT_EQ(record->StoredFileTime().dwLowDateTime, expected.dwLowDateTime);
        EXPECT_EQ(record->StoredFileTime().dwHighDateTime, expected.dwHighDateTime);
        record->DisableFileWatch();
    }
}

}  // namespace
