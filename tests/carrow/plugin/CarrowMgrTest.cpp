/*
 * Drives the scripting interface of CarrowMgr through the host's by-name calls and checks what
 * reaches a link table. The fixture registers the manager as a core interface and points it at a
 * recording table. A test calls a function by name, the host binds the arguments, the manager
 * turns them into link table requests, and the table writes each logged request down as a line of
 * text. Comparing those lines checks argument order, defaults and the sequence of requests
 * together. The registration and the quiet mode outlive a single test, so the tear-down puts both
 * back.
 */
#include "plugin/CarrowMgr.h"

#include "host/INode.h"
#include "host/Interface.h"
#include "link/IOrloLinkTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A link table that records what the scripting interface asks of it. Its
// links sit in slots 5 and 7, so a test sees the "which" to link id step.
class RecordingLinkTable : public IOrloLinkTable {
public:
    FormatRegistry* GetFormatRegistry() override { return nullptr; }
    bool AttachWithPreset(const char* file, const char* preset, int noUI) override
    {
        return Log("AttachWithPreset " + std::string(file) + " " + preset + " " + std::to_string(noUI));
    }
    bool Attach(const char* file, int format, int noUI, int last) override
    {
        return Log("Attach " + std::string(file) + " " + std::to_string(format) + " " + std::to_string(noUI) + " " +
                   std::to_string(last));
    }
    int NumLinks() override { return static_cast<int>(links.size()); }
    // Takes a zero-based position: with links {5, 7}, n = 1 gives 7 and n = 2 gives false with
    // linkId left as it was. The lookup is not logged, so the expected call lists hold only the
    // requests that follow it.
    bool GetNthLink(int n, int& linkId) override
    {
        if (n < 0 || n >= NumLinks())
            return false;
        linkId = links[static_cast<size_t>(n)];
        return true;
    }
    bool Reload(int linkId, unsigned word) override
    {
        return Log("Reload " + std::to_string(linkId) + " " + std::to_string(word));
    }
    bool Detach(int linkId) override { return Log("Detach " + std::to_string(linkId)); }
    bool Bind(int linkId) override { return Log("Bind " + std::to_string(linkId)); }
    bool ChangeFilename(int linkId, const char* file) override
    {
        return Log("ChangeFilename " + std::to_string(linkId) + " " + file);
    }
    // Returns nothing and so bypasses Log: the notification is recorded even while answer is
    // false. The test of failed requests depends on that to notice an unwanted notification.
    void NotifyListeners() override { calls.push_back("NotifyListeners"); }
    bool IsAnyLinked(INodeTab& nodes) override { return Log("IsAnyLinked " + std::to_string(nodes.Count())); }
    bool SelectNodes(int linkId, bool clear) override
    {
        return Log("SelectNodes " + std::to_string(linkId) + " " + std::to_string(clear ? 1 : 0));
    }

    // Records first and then returns the shared answer, so setting answer to false makes the
    // logged requests fail while they still show in calls.
    bool Log(std::string call)
    {
        calls.push_back(std::move(call));
        return answer;
    }

    std::vector<int> links{5, 7};
    std::vector<std::string> calls;
    bool answer = true;
};

class CarrowMgrTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_mgr.SetLinkTable(&m_table);
        // CallByName finds the manager by its registered name, so a failed registration must stop
        // the test here; a fatal failure in SetUp skips the test body.
        ASSERT_TRUE(RegisterCoreInterface(&m_mgr));
    }
    void TearDown() override
    {
        // The manager is a member of the fixture and dies with it, so the host must let go of its
        // address first.
        UnregisterCoreInterface(&m_mgr);
        // A fatal assertion can leave the case loop while quiet mode is on, so it is reset here
        // and not at the end of a test.
        GetCOREInterface()->SetQuietMode(FALSE);
    }

    // Accepts FPS_OK and FPS_FAIL, leaving the caller to tell them apart. Other statuses mean that
    // the name or the arguments were refused before the function ran its course, and they are
    // reported with the host's error text. Tests that expect such a refusal use CallByName
    // directly.
    FPStatus Call(const std::string& name, std::vector<FPValue> positional, std::vector<FPNamedArg> keywords,
                  FPValue& result)
    {
        std::string error;
        const FPStatus status = CallByName("CarrowMgr", name, positional, keywords, result, error);
        EXPECT_TRUE(status == FPS_OK || status == FPS_FAIL) << error;
        return status;
    }

    // Declared before the manager so that it is destroyed after it; the manager keeps pointing at
    // this table until then.
    RecordingLinkTable m_table;
    CarrowMgr m_mgr;
};

using V = FPValue;

} // namespace

TEST_F(CarrowMgrTest, FunctionsPassTheirArgumentsAndDefaults)
{
    // Link arguments count from 1, with 0 also taken as the first: Reload 2 looks up slot 1 and
    // asks for link 7. The showUI argument arrives inverted as noUI, so leaving it out logs 1 and
    // passing true logs 0. For Reload the same inversion sets the lowest bit of the word: 1 by
    // default, 0 with UI, and 3 = 1 + 2 when materials are left out. Quiet mode gives 13 = 1 + 4 +
    // 8 even though showUI is true.
    struct Case {
        const char* what;
        const char* function;
        std::vector<FPValue> positional;
        std::vector<FPNamedArg> keywords;
        bool quiet;
        // The complete list in order, so "Detach 7" before "NotifyListeners" also states that
        // listeners hear of it only after the table has acted.
        std::vector<std::string> calls;
    } cases[] = {
        {"attach with defaults", "Attach", {V::MakeString("a.dxf")}, {}, false, {"Attach a.dxf 0 1 1"}},
        {"attach as DXF with UI",
         "Attach",
         {V::MakeString("a.dxf")},
         {{"fileformat", V::MakeName("DXF")}, {"showUI", V::MakeBool(true)}},
         false,
         {"Attach a.dxf 2 0 1"}},
        {"attach as DWG", "Attach", {V::MakeString("a.dwg")}, {{"fileformat", V::MakeName("DWG")}}, false,
         {"Attach a.dwg 1 1 1"}},
        {"attach with preset",
         "AttachWithPreset",
         {V::MakeString("a.dxf"), V::MakeString("Site")},
         {},
         false,
         {"AttachWithPreset a.dxf Site 1"}},
        {"attach with preset and UI",
         "AttachWithPreset",
         {V::MakeString("a.dxf"), V::MakeString("Site")},
         {{"showUI", V::MakeBool(true)}},
         false,
         {"AttachWithPreset a.dxf Site 0"}},
        {"reload first", "Reload", {V::MakeInt(1)}, {}, false, {"Reload 5 1"}},
        {"reload 0 is the first", "Reload", {V::MakeInt(0)}, {}, false, {"Reload 5 1"}},
        {"reload second with UI", "Reload", {V::MakeInt(2)}, {{"showUI", V::MakeBool(true)}}, false, {"Reload 7 0"}},
        {"reload geometry only",
         "Reload",
         {V::MakeInt(1)},
         {{"translateMaterials", V::MakeBool(false)}},
         false,
         {"Reload 5 3"}},
        {"reload in quiet mode", "Reload", {V::MakeInt(1)}, {{"showUI", V::MakeBool(true)}}, true, {"Reload 5 13"}},
        {"detach notifies", "Detach", {V::MakeInt(2)}, {}, false, {"Detach 7", "NotifyListeners"}},
        {"bind notifies", "Bind", {V::MakeInt(1)}, {}, false, {"Bind 5", "NotifyListeners"}},
        {"change file name", "ChangeFilename", {V::MakeInt(2), V::MakeString("b.dxf")}, {}, false,
         {"ChangeFilename 7 b.dxf"}},
        {"select clearing", "SelectNodes", {V::MakeInt(1)}, {}, false, {"SelectNodes 5 1"}},
        {"select adding", "SelectNodes", {V::MakeInt(1)}, {{"clearCurrentSel", V::MakeBool(false)}}, false,
         {"SelectNodes 5 0"}},
        {"any linked", "IsAnyLinked", {V::MakeArray({})}, {}, false, {"IsAnyLinked 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one table, so the record of the previous case must go first.
        m_table.calls.clear();
        GetCOREInterface()->SetQuietMode(c.quiet ? TRUE : FALSE);
        FPValue result;
        ASSERT_EQ(Call(c.function, c.positional, c.keywords, result), FPS_OK);
        EXPECT_EQ(result.type, FPType::Bool);
        EXPECT_TRUE(result.b);
        EXPECT_EQ(m_table.calls, c.calls);
    }
}

TEST_F(CarrowMgrTest, LinkThatDoesNotExistAnswersFalseWithoutAsking)
{
    // With two links, 3 is the first number past the end. Negative numbers are refused, unlike 0,
    // which counts as the first link.
    struct Case {
        const char* function;
        std::vector<FPValue> positional;
    } cases[] = {
        {"Reload", {V::MakeInt(3)}},  {"Reload", {V::MakeInt(-1)}},   {"Detach", {V::MakeInt(3)}},
        {"Bind", {V::MakeInt(-5)}},   {"SelectNodes", {V::MakeInt(9)}},
        {"ChangeFilename", {V::MakeInt(-1), V::MakeString("b.dxf")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function);
        m_table.calls.clear();
        FPValue result;
        ASSERT_EQ(Call(c.function, c.positional, {}, result), FPS_OK);
        EXPECT_FALSE(result.b);
        // An empty record shows that the number was refused before the table was asked to act on
        // any link.
        EXPECT_TRUE(m_table.calls.empty());
    }
    // With no links at all, even number 1 has nothing to refer to.
    m_table.links.clear();
    FPValue result;
    ASSERT_EQ(Call("Reload", {V::MakeInt(1)}, {}, result), FPS_OK);
    EXPECT_FALSE(result.b);
}

TEST_F(CarrowMgrTest, FailedDetachOrBindNotifiesNobody)
{
    m_table.answer = false;
    for (const char* function : {"Detach", "Bind"}) {
        SCOPED_TRACE(function);
        m_table.calls.clear();
        FPValue result;
        ASSERT_EQ(Call(function, {V::MakeInt(1)}, {}, result), FPS_OK);
        EXPECT_FALSE(result.b);
        // The one entry is the refused request itself; a notification would have made it two.
        ASSERT_EQ(m_table.calls.size(), 1u);
    }
}

TEST_F(CarrowMgrTest, NumLinksIsAReadOnlyProperty)
{
    FPValue result;
    // A property is read through the same by-name call as a function, with no arguments. The 2 is
    // the size of the recording table's list.
    ASSERT_EQ(Call("numLinks", {}, {}, result), FPS_OK);
    EXPECT_EQ(result.type, FPType::Int);
    EXPECT_EQ(result.i, 2);
    std::string error;
    EXPECT_EQ(SetPropertyByName("CarrowMgr", "numLinks", V::MakeInt(4), error), FPS_READ_ONLY);
}

TEST_F(CarrowMgrTest, UnknownFunctionIdsAndMistypedArguments)
{
    for (FunctionID fid : {-1, 7, 10, 1000}) {
        SCOPED_TRACE(fid);
        FPValue result;
        // The argument list is empty, so the status has to follow from the id alone.
        FPParams params;
        EXPECT_EQ(m_mgr.Invoke(fid, result, &params), FPS_NO_SUCH_FUNCTION);
    }
    // A caller that skips the host's binding gets a failure, not a crash.
    FPValue result;
    EXPECT_EQ(m_mgr.Invoke(kCarrowMgrAttach, result, nullptr), FPS_FAIL);
    FPParams wrong;
    // An integer stands where Attach takes its file name, so the manager has to check the type
    // before using it as text.
    wrong.params = {V::MakeInt(1), V::MakeEnum(0), V::MakeBool(false)};
    EXPECT_EQ(m_mgr.Invoke(kCarrowMgrAttach, result, &wrong), FPS_FAIL);
    EXPECT_TRUE(m_table.calls.empty());
    // The enumeration and the unknown name are the host's to refuse.
    std::string error;
    // Goes past the Call helper, which would report these statuses as test failures.
    EXPECT_EQ(CallByName("CarrowMgr", "Attach", {V::MakeString("a.dxf")}, {{"fileformat", V::MakeName("DGN")}},
                         result, error),
              FPS_BAD_ARGUMENTS);
    EXPECT_EQ(CallByName("CarrowMgr", "Missing", {}, {}, result, error), FPS_NO_SUCH_FUNCTION);
}

TEST_F(CarrowMgrTest, WithoutALinkTableEverythingAnswersFalse)
{
    // Replaces the table that SetUp connected. The calls still complete with FPS_OK: a missing
    // table shows in the value, false or 0, and not in the status.
    m_mgr.SetLinkTable(nullptr);
    FPValue result;
    ASSERT_EQ(Call("Attach", {V::MakeString("a.dxf")}, {}, result), FPS_OK);
    EXPECT_FALSE(result.b);
    ASSERT_EQ(Call("Reload", {V::MakeInt(1)}, {}, result), FPS_OK);
    EXPECT_FALSE(result.b);
    ASSERT_EQ(Call("numLinks", {}, {}, result), FPS_OK);
    EXPECT_EQ(result.i, 0);
}
