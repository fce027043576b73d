#include "host/Hold.h"
#include "host/Interface.h"
#include "host/StreamProgressDisplay.h"
#include "host/SuspendAll.h"
#include "host/UndoMgr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>

namespace {

// Resetting on both sides means the first test does not depend on what ran earlier, and a test
// that stops at a failed ASSERT still leaves nothing set for the next one.
class InterfaceTest : public ::testing::Test {
protected:
    void SetUp() override { ip->ResetSession(); }
    void TearDown() override { ip->ResetSession(); }
    Interface* ip = GetCOREInterface();
};

// The result is the size of one system unit, its type times its scale, expressed in the asked
// unit. Two inches in metres is 2 * 0.0254 = 0.0508. An unknown target type gives 0.
TEST_F(InterfaceTest, MasterScaleExpressesTheSystemUnit)
{
    struct Case {
        const char* name;
        int type;
        float scale;
        int asType;
        double expected;
    } cases[] = {
        {"inch in inches", UNITS_INCHES, 1.0f, UNITS_INCHES, 1.0},
        {"inch in metres", UNITS_INCHES, 1.0f, UNITS_METERS, 0.0254},
        {"2 inches in metres", UNITS_INCHES, 2.0f, UNITS_METERS, 0.0508},
        {"metre in millimetres", UNITS_METERS, 1.0f, UNITS_MILLIMETERS, 1000.0},
        {"foot in inches", UNITS_FEET, 1.0f, UNITS_INCHES, 12.0},
        {"centimetre in kilometres", UNITS_CENTIMETERS, 1.0f, UNITS_KILOMETERS, 1e-5},
        {"mile in feet", UNITS_MILES, 1.0f, UNITS_FEET, 5280.0},
        {"unknown type", UNITS_METERS, 1.0f, 7, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(ip->SetMasterUnitInfo(c.type, c.scale));
        // The tolerance grows with values above 1 and stays at 1e-9 below. For 5280 it is about
        // 5.3e-6, while 1e-5 is still checked to within 1e-9.
        EXPECT_NEAR(ip->GetMasterScale(c.asType), c.expected, 1e-9 * std::max(1.0, c.expected));
        // Starting values that match no case, so a call that wrote nothing would be noticed.
        int type = -1;
        float scale = 0;
        ip->GetMasterUnitInfo(&type, &scale);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(scale, c.scale);
    }
    // An unknown type is refused, and so is a scale that is zero or negative.
    EXPECT_FALSE(ip->SetMasterUnitInfo(9, 1.0f));
    EXPECT_FALSE(ip->SetMasterUnitInfo(UNITS_METERS, 0.0f));
    EXPECT_FALSE(ip->SetMasterUnitInfo(UNITS_METERS, -1.0f));
}

TEST_F(InterfaceTest, WorldUnitsFollowTheDisplay)
{
    // One world unit is a millimetre here, so 2500 shows as 2.5m and 25.4 as one inch.
    ASSERT_TRUE(ip->SetMasterUnitInfo(UNITS_MILLIMETERS, 1.0f));
    // An empty string means the value cannot be shown: too large, infinite, or so small that it
    // would vanish. An exact zero is still printed, as "0m".
    struct Case {
        int display;
        float value;
        const char* expected;
    } cases[] = {
        {UNITDISP_GENERIC, 12.5f, "12.5"},
        {UNITDISP_METRIC, 2500.0f, "2.5m"},
        {UNITDISP_US, 25.4f, "1\""},
        {UNITDISP_METRIC, 0.0f, "0m"},
        {UNITDISP_METRIC, 1e30f, ""},
        {UNITDISP_METRIC, 1e-20f, ""},
        {UNITDISP_GENERIC, std::numeric_limits<float>::infinity(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        ip->SetUnitDisplayType(c.display);
        EXPECT_EQ(ip->FormatWorldUnits(c.value), c.expected);
    }
}

TEST_F(InterfaceTest, FoldersPointWhereTheyAreSet)
{
    const char* tmp = std::getenv("CARROW_TEST_TMP");
    std::string root = std::string(tmp ? tmp : "/tmp") + "/interface-test";
    ip->SetDirRoot(root);
    EXPECT_EQ(std::string(ip->GetDir(APP_PLUGCFG_DIR)), root + "/plugcfg");
    // The folder must also exist on disk by now, not just be named.
    EXPECT_TRUE(std::filesystem::is_directory(ip->GetDir(APP_PLUGCFG_DIR)));
    // A single folder can be pointed elsewhere without following the root's layout.
    EXPECT_TRUE(ip->SetDir(APP_HELP_DIR, root + "/manual"));
    EXPECT_EQ(std::string(ip->GetDir(APP_HELP_DIR)), root + "/manual");
    EXPECT_FALSE(ip->SetDir(12345, root));
    // An unknown folder gives an empty string, not null; EXPECT_STREQ would tell the two apart.
    EXPECT_STREQ(ip->GetDir(12345), "");

    // A backslash has to count as a separator on every platform, or the whole text would come back
    // as the file name.
    ip->SetCurFilePath("scenes\\site plan.scene");
    EXPECT_EQ(ip->GetCurFileName(), "site plan.scene");
}

TEST_F(InterfaceTest, LogLinesAreKeptAndWritten)
{
    const char* tmp = std::getenv("CARROW_TEST_TMP");
    std::filesystem::create_directories(tmp ? tmp : "/tmp");
    std::string path = std::string(tmp ? tmp : "/tmp") + "/interface-test.log";
    // The first two lines of the file are checked below, so lines from an earlier run must not be
    // in it.
    std::remove(path.c_str());
    ASSERT_TRUE(ip->Log()->SetLogFile(path));
    // The text holds a percent sign and goes in as an argument, so it must come out unchanged and
    // not be taken for a format.
    ip->Log()->LogEntry(SYSLOG_DEBUG, NO_DIALOG, nullptr, "%s", "100% done");
    ip->Log()->LogEntry(SYSLOG_WARN, NO_DIALOG, nullptr, "count %d", 3);
    // Detaches the file before it is read back.
    ip->Log()->SetLogFile({});

    auto lines = ip->Log()->Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].type, SYSLOG_DEBUG);
    EXPECT_EQ(lines[0].text, "100% done");
    EXPECT_EQ(lines[1].text, "count 3");

    std::ifstream in(path);
    std::string first, second;
    std::getline(in, first);
    std::getline(in, second);
    // The file puts the entry type in front of the text, while the lines kept in memory hold type
    // and text apart.
    EXPECT_EQ(first, "debug: 100% done");
    EXPECT_EQ(second, "warning: count 3");

    // With the two entries above this makes kMaxLines + 7, so the oldest seven must go. Counting
    // from 0, the last number logged is kMaxLines + 4.
    for (size_t k = 0; k < LogSys::kMaxLines + 5; ++k)
        ip->Log()->LogEntry(SYSLOG_INFO, NO_DIALOG, nullptr, "%zu", k);
    lines = ip->Log()->Lines();
    EXPECT_EQ(lines.size(), LogSys::kMaxLines);
    EXPECT_EQ(lines.back().text, std::to_string(LogSys::kMaxLines + 4));

    DebugPrint("*** %s ***\n", "teardown");
    ASSERT_EQ(ip->DebugLines().size(), 1u);
    // Debug output has its own list, and its line break is kept.
    EXPECT_EQ(ip->DebugLines()[0], "*** teardown ***\n");
}

// Writes each call down as text so that a test can compare the whole sequence at once. A cancel is
// not pushed to the host; the host asks for it through CancelRequested.
struct FakeBar : ProgressDisplay {
    void Start(const std::string& title, bool) override { shown.push_back("start " + title); }
    void Update(int percent, bool, const std::string&) override { shown.push_back(std::to_string(percent)); }
    void End() override { shown.push_back("end"); }
    bool CancelRequested() override { return cancelAsked; }
    std::vector<std::string> shown;
    bool cancelAsked = false;
};

DWORD NoWork(void*)
{
    return 0;
}

TEST_F(InterfaceTest, ProgressShowsOnTheDisplayAndAnswersCancel)
{
    FakeBar bar;
    ip->SetProgressDisplay(&bar);
    ip->ProgressUpdate(10);  // no progress running: ignored
    ASSERT_TRUE(ip->ProgressStart("Linking", TRUE, NoWork, nullptr));
    ip->ProgressUpdate(40);
    // Values above 100 are cut to 100, which is what the bar must be shown.
    ip->ProgressUpdate(250);
    EXPECT_FALSE(ip->GetCancel());
    bar.cancelAsked = true;
    EXPECT_TRUE(ip->GetCancel());
    bar.cancelAsked = false;
    EXPECT_TRUE(ip->GetCancel());  // stays cancelled until reset
    ip->SetCancel(FALSE);
    EXPECT_FALSE(ip->GetCancel());
    ip->ProgressEnd();
    // With no progress running any more, a second end reaches neither the bar nor the count.
    ip->ProgressEnd();
    EXPECT_EQ(bar.shown, (std::vector<std::string>{"start Linking", "40", "100", "end"}));
    ProgressState state = ip->GetProgressState();
    EXPECT_FALSE(state.active);
    // Only 40 and 250 count. The update sent before the start is left out.
    EXPECT_EQ(state.updates, 2);
    EXPECT_EQ(state.ends, 1);
}

TEST_F(InterfaceTest, TerminalBarDrawsAndTakesACancel)
{
    const char* tmp = std::getenv("CARROW_TEST_TMP");
    std::filesystem::create_directories(tmp ? tmp : "/tmp");
    std::string path = std::string(tmp ? tmp : "/tmp") + "/progress-bar.txt";
    // Opened for writing and reading, so the text can be read back through the same handle.
    std::FILE* out = std::fopen(path.c_str(), "w+");
    ASSERT_NE(out, nullptr);
    {
        // The last argument is the number of cells. At 55 percent five of the ten are filled,
        // since a cell is drawn only once its full tenth is reached.
        StreamProgressDisplay bar(out, false, 10);
        ip->SetProgressDisplay(&bar);
        ip->ProgressStart("Linking", TRUE, nullptr, nullptr);
        ip->ProgressUpdate(5);   // same tenth as 0: not drawn again
        ip->ProgressUpdate(55);
        bar.RequestCancel();
        EXPECT_TRUE(ip->GetCancel());
        ip->ProgressEnd();
        // The host holds the bar's address, so it must let go before the bar leaves its scope.
        ip->SetProgressDisplay(nullptr);
    }
    // C requires repositioning between writing to a stream and reading from it.
    std::rewind(out);
    char buf[256] = {};
    size_t n = std::fread(buf, 1, sizeof buf - 1, out);
    std::fclose(out);
    EXPECT_EQ(std::string(buf, n), "Linking [          ] 0%\nLinking [#####     ] 55%\n");
}

TEST_F(InterfaceTest, SuspendAllStopsHoldAndMacroRecorder)
{
    {
        SuspendAll quiet;
        EXPECT_TRUE(theHold.IsSuspended());
        EXPECT_TRUE(ip->MacroRecorderSuspended());
        // Suspends the hold a second time but leaves the macro recorder to the outer object.
        // Resuming it takes back only its own suspension, so the hold stays suspended until quiet
        // ends as well.
        SuspendAll holdOnly(TRUE, FALSE);
        holdOnly.Resume();
        EXPECT_TRUE(theHold.IsSuspended());
    }
    // Leaving the scope is enough to lift the suspension; quiet is not resumed by hand.
    EXPECT_FALSE(theHold.IsSuspended());
    EXPECT_FALSE(ip->MacroRecorderSuspended());
}

// A restore object that counts its undos.
struct CountingRestore : RestoreObj {
    // Holds a reference, so the tally lives in the test and can still be read once the restore
    // object has been discarded. The counter must outlive the object.
    explicit CountingRestore(int& n) : count(n) {}
    void Restore(int) override { ++count; }
    void Redo() override {}
    int& count;
};

TEST_F(InterfaceTest, SystemSettingClearsTheUndoBuffer)
{
    int undone = 0;
    theHold.Begin();
    theHold.Put(new CountingRestore(undone));
    theHold.Accept("Step");
    ASSERT_EQ(theHold.NumUndoEntries(), 1);
    EXPECT_TRUE(ip->SystemSetting(SYSSET_CLEAR_UNDO));
    EXPECT_EQ(theHold.NumUndoEntries(), 0);
    // The entry was thrown away, not undone: there is nothing left to undo and Restore has not
    // run.
    EXPECT_FALSE(theHold.Undo());
    EXPECT_EQ(undone, 0);
    ip->SystemSetting(77);
    // Clearing the undo buffer is carried out and leaves no record, while a setting the host does
    // not act on is noted by its number.
    EXPECT_EQ(ip->HookCalls(), (std::vector<std::string>{"SystemSetting 77"}));

    // The undo manager and theHold share one memory limit. It is put back at the end because both
    // outlive this test.
    const std::size_t before = getUndoMgr()->getMaxMem();
    getUndoMgr()->setMaxMem(1234);
    EXPECT_EQ(theHold.GetMaxMem(), 1234u);
    getUndoMgr()->setMaxMem(before);
}

TEST_F(InterfaceTest, PromptsStackAndTemporaryPromptWins)
{
    ip->PushPrompt("Pick a file");
    ip->PushPrompt("Pick a layer");
    // Replaces only the top of the stack, so "Pick a file" is still there once this one is popped.
    ip->ReplacePrompt("Pick a colour");
    EXPECT_EQ(ip->GetPrompt(), "Pick a colour");
    ip->DisplayTempPrompt("Counting Objects...", 100000);
    EXPECT_EQ(ip->GetPrompt(), "Counting Objects...");
    ip->RemoveTempPrompt();
    ip->PopPrompt();
    EXPECT_EQ(ip->GetPrompt(), "Pick a file");
    ip->PopPrompt();
    // One pop more than there are prompts; the stack must simply stay empty.
    ip->PopPrompt();
    EXPECT_EQ(ip->GetPrompt(), "");
    // Two pushes, one replacement and one temporary prompt make four. Popping and removing add
    // nothing.
    EXPECT_EQ(ip->PromptHistory().size(), 4u);
}

TEST_F(InterfaceTest, HooksAndRedrawsAreRecorded)
{
    ip->ForceCompleteRedraw();
    ip->RedrawViews(ip->GetTime());
    ip->RedrawViews(ip->GetTime());
    ip->RefreshMacroButtons();
    ip->DisableAccelerators();
    EXPECT_FALSE(ip->AcceleratorsEnabled());
    ip->EnableAccelerators();
    EXPECT_TRUE(ip->AcceleratorsEnabled());
    // Called through the other accessor, yet it must land in the same record as the calls made
    // through ip.
    GetCOREInterface7()->EndImportOperation();
    EXPECT_TRUE(ip->GetHelpSys()->help(9, "help/Carrow.chm"));
    ASSERT_EQ(ip->GetHelpSys()->Requests().size(), 1u);
    EXPECT_EQ(ip->GetHelpSys()->Requests()[0].text, "help/Carrow.chm");
    // Complete redraws and ordinary ones are counted apart, and neither shows up among the hook
    // calls.
    EXPECT_EQ(ip->CompleteRedrawCount(), 1);
    EXPECT_EQ(ip->RedrawCount(), 2);
    EXPECT_EQ(ip->HookCalls(), (std::vector<std::string>{"RefreshMacroButtons", "DisableAccelerators",
                                                          "EnableAccelerators", "EndImportOperation"}));
    ip->SetLinkingState(1);
    // Called by hand because the fixture's own reset runs too late for its effect to be checked
    // here.
    ip->ResetSession();
    EXPECT_EQ(ip->GetLinkingState(), 0);
    EXPECT_TRUE(ip->HookCalls().empty());
}

} // namespace
