// Opening a drawing: the opening statuses with their messages, the record's
// open, take-over, reopen and close of its host drawing, and the undo
// records that keep the drawing across undo and redo.
#include "DwgRecordTestSupport.h"

#include "drawing/DrawingDatabase.h"
#include "host/Interface.h"
#include "host/Notify.h"
#include "kvdb/KvStatus.h"
#include "link/DwgFactory.h"
#include "link/DwgOpenFileDb.h"
#include "link/LinkTable.h"
#include "win/WinMessageBox.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace dwgtest;

namespace {

// The temporary CStr lasts until the end of the return statement, long enough for its text to be
// copied into the result.
std::string Library(int status)
{
    return CStr(tavrErrorStatusText(static_cast<Kv::ErrorStatus>(status))).data();
}

// Returns copies in the order shown, leaving out other kinds of recorded UI. The result stays
// usable after UiScript::Reset.
std::vector<UiShown> Boxes()
{
    std::vector<UiShown> boxes;
    for (const UiShown& shown : UiScript::Shown()) {
        if (shown.kind == UiShownKind::MessageBox)
            boxes.push_back(shown);
    }
    return boxes;
}

class DwgOpeningTest : public RecordFixture {};

TEST_F(DwgOpeningTest, EveryOpeningStatusHasItsMessage)
{
    const std::string good = Drawing(Line());
    // In DXF, group 10 of a LINE is the X coordinate of its start point, so text in that place
    // makes the library reject the file with a status of its own.
    const std::string corrupt = Pairs({{0, "SECTION"}, {2, "ENTITIES"}, {0, "LINE"}, {10, "not a number"}});
    const std::string cancelled = "\nThe operation was cancelled.";
    const std::string serious = "\nA serious error occurred. The file may be \ncorrupted or may contain invalid data.";
    struct Case {
        const char* name;
        const char* leaf;
        const std::string* text;  // null: the file is missing
        // Scripted results for the reads, used up one by one. In the accepted case the first read
        // gets 302 and the second, with code pages, finds none left and succeeds.
        std::vector<int> statuses;
        bool throws;
        // Queued replies to message boxes. When empty, a box gets its default button, which for
        // the code page question is No.
        std::vector<int> answers;
        int status;  // 1: the library's own status, whatever it is
        std::vector<std::string> reads;
        std::string tail;  // after "Unable to open: \n\n<path> \n"; "library" for its text
        bool asked;
    } cases[] = {
        {"missing file", "gone.dxf", nullptr, {}, false, {}, kOpenStatusFileMissing, {}, "\nThe file doesn't exist.",
         false},
        {"the library cannot read it", "bad.dxf", &corrupt, {}, false, {}, 1, {"open bad.dxf dxf"}, "library", false},
        {"an exception while reading", "boom.dxf", &good, {}, true, {}, kOpenStatusReadFailed, {"open boom.dxf dxf"},
         serious, false},
        {"code pages missing, declined", "plan.dwg", &good, {302}, false, {IDNO}, kOpenStatusDeclined,
         {"open plan.dwg"}, cancelled, true},
        {"code pages missing, default answer", "plan.dwg", &good, {302}, false, {}, kOpenStatusDeclined,
         {"open plan.dwg"}, cancelled, true},
        {"code pages missing, accepted", "plan.dwg", &good, {302}, false, {IDYES}, 0,
         {"open plan.dwg", "open plan.dwg cp"}, "", true},
        {"code pages missing in a DXF", "plan.dxf", &good, {302}, false, {}, 302, {"open plan.dxf dxf"}, "library",
         false},
        {"opens", "fine.DXF", &good, {}, false, {}, 0, {"open fine.DXF dxf"}, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One host and one UI script serve every case, so leftovers must go first. The throwing
        // rule in particular would otherwise break every case after it.
        UiScript::Reset();
        m_host.reads.clear();
        m_host.statuses.assign(c.statuses.begin(), c.statuses.end());
        m_host.rule = nullptr;
        if (c.throws)
            m_host.rule = [](int, bool) -> int { throw std::runtime_error("read"); };
        const std::string path = m_folder.Path(c.leaf);
        // Without text no file is written, which is how the missing file case comes about.
        if (c.text != nullptr)
            TestFolder::Write(path, *c.text);
        for (int answer : c.answers)
            UiScript::PushAnswer(answer);

        // A value that no case expects, so a status that was never written would show up.
        int status = 12345;
        DrawingDatabase* db = OpenDrawingFile(CStr(path.c_str()), false, false, &status);
        EXPECT_EQ(m_host.reads, c.reads);
        // On success the caller owns the returned database and has to delete it. On failure the
        // result is null and the status says why.
        if (c.status == 0) {
            ASSERT_NE(db, nullptr);
            EXPECT_EQ(status, 0);
            EXPECT_EQ(LastOpeningStatus(), 0);
            delete db;
        } else {
            EXPECT_EQ(db, nullptr);
            // The library's exact code is not fixed here, only that it is positive. The next check
            // still ties it to the remembered status.
            if (c.status == 1)
                EXPECT_GT(status, 0);
            else
                EXPECT_EQ(status, c.status);
            EXPECT_EQ(LastOpeningStatus(), status);
        }
        // Only the DWG cases with status 302 ask the question. The DXF case gets the same 302
        // without a box and fails with that status.
        const auto asked = Boxes();
        ASSERT_EQ(asked.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            // rfind with start position 0 can match only at the very beginning, so this tests the
            // prefix without searching the rest of the text.
            EXPECT_EQ(asked[0].text.rfind("The NLS files required to convert the text entities and symbol table \n", 0), 0u);
            EXPECT_NE(asked[0].text.find("\n\nDo you want to link this file?"), std::string::npos);
            EXPECT_EQ(asked[0].title, "Carrow Question");
            EXPECT_EQ(asked[0].buttons, (std::vector<int>{IDYES, IDNO}));
            EXPECT_EQ(asked[0].defaultButton, IDNO);
            EXPECT_EQ(asked[0].icon, MB_ICONEXCLAMATION);
        }
        if (c.status == 0)
            continue;

        // Drops the code page question, so that the single box counted below is the error.
        // ShowOpenError receives only the path and takes the reason from the last opening, so no
        // other open may come between.
        UiScript::Reset();
        ShowOpenError(CStr(path.c_str()));
        const auto shown = Boxes();
        ASSERT_EQ(shown.size(), 1u);
        // Where the library supplies the reason, the text is built from the status just returned;
        // for the DXF case that is Library(302).
        const std::string tail = c.tail == "library" ? "\nThe error code reported is " + Library(status) : c.tail;
        EXPECT_EQ(shown[0].text, "Unable to open: \n\n" + path + " \n" + tail);
        EXPECT_EQ(shown[0].title, "Carrow Error");
        EXPECT_EQ(shown[0].buttons, std::vector<int>{IDOK});
        EXPECT_EQ(shown[0].icon, MB_ICONEXCLAMATION);
    }
}

// The path is grown past 1500 characters and then compared in full, so a message cut to a fixed
// length would fail. The file need not exist, as the missing file error is the one wanted.
TEST_F(DwgOpeningTest, ALongPathIsShownWhole)
{
    std::string path = m_folder.Path("");
    while (path.size() < 1500)
        path += "/deeper";
    path += "/plan.dxf";
    // The status pointer is optional. With null the reason is still remembered for ShowOpenError.
    EXPECT_EQ(OpenDrawingFile(CStr(path.c_str()), true, true, nullptr), nullptr);
    ShowOpenError(CStr(path.c_str()));
    const auto shown = Boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Unable to open: \n\n" + path + " \n\nThe file doesn't exist.");
}

// The same failure is shown twice, with the import flag cleared in between. The title follows the
// flag at the time of showing, not of opening, and the text stays the same.
TEST_F(DwgOpeningTest, DuringAnImportTheMessageHasTheImportTitle)
{
    ForgetLinkTable();
    GetCOREInterface()->ResetScene();
    LinkTable* table = LinkTable::GetInstance();
    table->AddTrackViewNode();
    table->SetImportInProgress(true);
    const CStr path(m_folder.Path("gone.dwg").c_str());
    EXPECT_EQ(OpenDrawingFile(path, false, false, nullptr), nullptr);
    ShowOpenError(path);
    table->SetImportInProgress(false);
    ShowOpenError(path);
    // Cleaned up before the checks, because a failing ASSERT leaves the test at once and would
    // skip anything placed after it.
    table->ResetTable(NOTIFY_SYSTEM_PRE_RESET, 0);
    ForgetLinkTable();
    GetCOREInterface()->ResetScene();

    const auto shown = Boxes();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].title, "Tavrel DWG/DXF Import Problem");
    EXPECT_EQ(shown[1].title, "Carrow Error");
    EXPECT_EQ(shown[0].text, shown[1].text);
}

TEST_F(DwgOpeningTest, AFileOthersWriteIsOpenedSharedFromThenOn)
{
    const std::string path = Write("shared.dxf", Drawing(Line()));
    // Another program holds the file: only a shared open succeeds.
    m_host.rule = [](int shareMode, bool) { return shareMode == 64 ? 0 : 3; };
    m_record->SetFileName(CStr(path.c_str()));
    ASSERT_EQ(m_record->OpenDatabase(0), 1);
    // The exclusive attempt gets 3 from the rule, and the shared one that follows gets 0. Both are
    // logged, in that order.
    EXPECT_EQ(m_host.reads, (std::vector<std::string>{"open shared.dxf dxf", "open shared.dxf shared dxf"}));
    EXPECT_EQ(m_record->GetSharedOpen(), 1);
    EXPECT_EQ(m_record->IsOpen(), 1);
    DrawingDatabase* db = m_record->GetHostDrawingDatabase();
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(GetDrawingHost()->workingDatabase(), db);
    // The prompt was shown while opening and is gone.
    const auto prompts = GetCOREInterface()->PromptHistory();
    // Two checks are needed: the history proves that the prompt appeared, and the empty current
    // prompt proves that it was taken away.
    EXPECT_NE(std::find(prompts.begin(), prompts.end(), "Opening Tavrel Drawing..."), prompts.end());
    EXPECT_EQ(GetCOREInterface()->GetPrompt(), "");

    // Clears the log so that only the reopen is seen. It goes straight to a shared read, one entry
    // instead of two, because the record remembers how the file had to be opened.
    m_host.reads.clear();
    ASSERT_TRUE(m_record->ReopenForReload(false));
    EXPECT_EQ(m_host.reads, std::vector<std::string>{"open shared.dxf shared dxf"});
    EXPECT_NE(m_record->GetHostDrawingDatabase(), nullptr);

    // A record whose file opens for exclusive writing keeps to that.
    m_host.rule = nullptr;
    m_host.reads.clear();
    // Called with 0 the record tries the exclusive open first again, although it was shared until
    // now. As that succeeds, the shared mark goes back to 0.
    ASSERT_EQ(m_record->OpenDatabase(0), 1);
    EXPECT_EQ(m_host.reads, std::vector<std::string>{"open shared.dxf dxf"});
    EXPECT_EQ(m_record->GetSharedOpen(), 0);
}

TEST_F(DwgOpeningTest, ARecordWithoutAFileOrWithAMissingOneStaysClosed)
{
    // No file name has been set yet, so the open fails before the host is asked to read anything.
    EXPECT_EQ(m_record->OpenDatabase(1), 0);
    EXPECT_TRUE(m_host.reads.empty());
    m_record->SetFileName(CStr(m_folder.Path("gone.dxf").c_str()));
    EXPECT_EQ(m_record->OpenDatabase(1), 0);
    EXPECT_EQ(m_record->IsOpen(), 0);
    EXPECT_EQ(m_record->GetHostDrawingDatabase(), nullptr);
    // The failed opens above show no box themselves; the only one counted below comes from this
    // call, which returns 1.
    EXPECT_EQ(m_record->ReportOpenError(), 1);
    const auto shown = Boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].text.find("\nThe file doesn't exist."), std::string::npos);
}

TEST_F(DwgOpeningTest, TheRecordTakesOverADrawingOpenedBeforehand)
{
    const std::string path = Write("chosen.dxf", Drawing(Line()));
    auto* factory = new DwgFactory;
    // Goes through ILinkableFile, the interface that was asked for, and only then down to the
    // concrete class, whose GetDatabase the test needs.
    auto* file = static_cast<DwgOpenFileDb*>(static_cast<ILinkableFile*>(factory->GetInterface(kLinkableFileInterfaceId)));
    file->SetFileName(CStr(path.c_str()));
    ASSERT_TRUE(file->OpenDatabase());
    DrawingDatabase* opened = file->GetDatabase();
    // Forgets the read made by the file object itself, so the empty log below proves that the
    // record did not read the drawing a second time.
    m_host.reads.clear();
    ASSERT_EQ(m_record->OpenLinkableFile(file), 1);
    EXPECT_TRUE(m_host.reads.empty());
    // Ownership has moved to the record and the file object holds null. That is why releasing the
    // file object further down leaves the drawing alive.
    EXPECT_EQ(file->GetDatabase(), nullptr);
    EXPECT_EQ(m_record->GetHostDrawingDatabase(), opened);
    EXPECT_EQ(GetDrawingHost()->workingDatabase(), opened);
    EXPECT_EQ(m_record->IsOpen(), 1);
    file->Release();
    EXPECT_EQ(m_record->GetHostDrawingDatabase(), opened);

    // A file object without a database: the record opens the file itself.
    auto* second = static_cast<ILinkableFile*>((new DwgFactory)->GetInterface(kLinkableFileInterfaceId));
    second->SetFileName(CStr(path.c_str()));
    // This object has a name but was never opened, so there is nothing to take over and the record
    // makes one shared read of its own.
    ASSERT_EQ(m_record->OpenLinkableFile(second), 1);
    EXPECT_EQ(m_host.reads, std::vector<std::string>{"open chosen.dxf shared dxf"});
    second->Release();

    // No name: nothing is opened and the file object's drawing is closed.
    auto* unnamed = static_cast<DwgOpenFileDb*>(
        static_cast<ILinkableFile*>((new DwgFactory)->GetInterface(kLinkableFileInterfaceId)));
    // The record still holds the drawing from the step above, so IsOpen giving 0 shows that the
    // failed call closes that one too.
    EXPECT_EQ(m_record->OpenLinkableFile(unnamed), 0);
    EXPECT_EQ(m_record->IsOpen(), 0);
    unnamed->Release();
}

// Compares the closed state inside the hold with the state after the hold is cancelled, and then
// closes once more with no hold to keep anything.
TEST_F(DwgOpeningTest, ClosingInsideAHoldKeepsTheDrawingForUndo)
{
    const std::string path = Write("closing.dxf", Drawing(Line()));
    m_record->SetFileName(CStr(path.c_str()));
    ASSERT_EQ(m_record->OpenDatabase(1), 1);
    DrawingDatabase* db = m_record->GetHostDrawingDatabase();
    {
        CarrowHoldSentry sentry;
        m_record->CloseDatabase();
        EXPECT_EQ(m_record->IsOpen(), 0);
        // Closing clears the drawing and the open state but leaves the shared mark, so the record
        // still knows how it last opened the file.
        EXPECT_EQ(m_record->GetSharedOpen(), 1);
        EXPECT_EQ(m_record->GetHostDrawingDatabase(), nullptr);
        EXPECT_EQ(GetDrawingHost()->workingDatabase(), nullptr);
        // Left without Accept: the close is undone.
    }
    // The very same pointer is back: the undo record kept the drawing in memory, and it was not
    // read again from disk.
    EXPECT_EQ(m_record->GetHostDrawingDatabase(), db);
    EXPECT_EQ(m_record->IsOpen(), 1);

    // Outside a hold the drawing goes for good.
    m_record->CloseDatabase();
    EXPECT_EQ(m_record->GetHostDrawingDatabase(), nullptr);
    EXPECT_EQ(m_record->IsOpen(), 0);
}

TEST_F(DwgOpeningTest, AReloadCanBeUndoneAndRedone)
{
    const std::string path = Write("reload.dxf", Drawing(Line()));
    m_record->SetFileName(CStr(path.c_str()));
    ASSERT_EQ(m_record->OpenDatabase(1), 1);
    // Both values are exact in binary, so the dates can be compared for equality after the undo.
    m_record->SetDates(0.25, 0.5);
    m_record->SetUpToDate(1);
    DrawingDatabase* before = m_record->GetHostDrawingDatabase();
    DrawingDatabase* after = nullptr;
    {
        CarrowHoldSentry sentry;
        ASSERT_TRUE(m_record->ReopenForReload(false));
        after = m_record->GetHostDrawingDatabase();
        // The old drawing is still alive in the undo record, so the new one cannot have been given
        // its address and the comparison means something.
        EXPECT_NE(after, before);
        EXPECT_EQ(GetDrawingHost()->workingDatabase(), after);
        m_record->SetUpToDate(0);
        // Turns the held changes into an undo entry. Without it the sentry would cancel them on
        // leaving the block, and there would be nothing to undo below.
        sentry.Accept("Reload");
    }
    // One undo brings back the drawing, both dates and the up-to-date mark together. The redo then
    // returns the second drawing with the mark at 0.
    ASSERT_TRUE(theHold.Undo());
    EXPECT_EQ(m_record->GetHostDrawingDatabase(), before);
    EXPECT_EQ(m_record->CreationDate(), 0.25);
    EXPECT_EQ(m_record->UpdateDate(), 0.5);
    EXPECT_EQ(m_record->IsUpToDate(), 1);
    ASSERT_TRUE(theHold.Redo());
    EXPECT_EQ(m_record->GetHostDrawingDatabase(), after);
    EXPECT_EQ(m_record->IsUpToDate(), 0);
    // The record's drawing goes with the record; the undo entry keeps the
    // other one until the buffer is cleared.
}

TEST_F(DwgOpeningTest, AFailedReopenKeepsNothingHalfDone)
{
    const std::string path = Write("vanishing.dxf", Drawing(Line()));
    m_record->SetFileName(CStr(path.c_str()));
    ASSERT_EQ(m_record->OpenDatabase(1), 1);
    m_record->SetUpToDate(1);
    DrawingDatabase* before = m_record->GetHostDrawingDatabase();
    // Removed only after the first open, so the record holds a good drawing while the reopen finds
    // no file.
    std::remove(path.c_str());
    {
        CarrowHoldSentry sentry;
        EXPECT_FALSE(m_record->ReopenForReload(false));
        // The failed attempt also takes away the up-to-date mark that was set to 1 above.
        EXPECT_EQ(m_record->IsUpToDate(), 0);
    }
    // The cancelled hold put the drawing back.
    EXPECT_EQ(m_record->GetHostDrawingDatabase(), before);
    // The file is still gone, so a plain reload is refused here as well, this time through the
    // call that prepares an import.
    EXPECT_EQ(m_record->PreImportAndLink(kLinkReload), 0);
}

TEST_F(DwgOpeningTest, AReloadAskedToUseTheOpenDrawingReadsOnlyWhenNoneIsOpen)
{
    const std::string path = Write("open.dxf", Drawing(Line()));
    m_record->SetFileName(CStr(path.c_str()));
    ASSERT_EQ(m_record->OpenDatabase(1), 1);
    DrawingDatabase* db = m_record->GetHostDrawingDatabase();
    m_host.reads.clear();
    // With both flags the drawing already open is used: the call succeeds, the log stays empty and
    // the pointer does not change.
    ASSERT_EQ(m_record->PreImportAndLink(kLinkReload | kLinkUseOpenDrawing), 1);
    EXPECT_TRUE(m_host.reads.empty());
    EXPECT_EQ(m_record->GetHostDrawingDatabase(), db);
    // The failed flag makes the record close its drawing, which sets up the second half, where
    // none is open.
    m_record->PostImportAndLink(kLinkReload | kLinkUseOpenDrawing | kLinkFailed);
    EXPECT_EQ(m_record->GetHostDrawingDatabase(), nullptr);

    // Nothing open any more: the drawing is read and kept by the record
    // (not left as an ownerless working database).
    ASSERT_TRUE(m_record->ReopenForReload(true));
    EXPECT_EQ(m_host.reads, std::vector<std::string>{"open open.dxf shared dxf"});
    // Checked for null first, since two null pointers would also satisfy the comparison with the
    // working database.
    ASSERT_NE(m_record->GetHostDrawingDatabase(), nullptr);
    EXPECT_EQ(GetDrawingHost()->workingDatabase(), m_record->GetHostDrawingDatabase());
    EXPECT_EQ(m_record->IsOpen(), 1);
}

}  // namespace
