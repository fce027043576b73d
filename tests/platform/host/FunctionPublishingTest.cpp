/*
 * Publishes a fake interface and calls it by name, both directly and from lines of script. A call
 * passes through several stages: the line is parsed, the interface and member are looked up, the
 * arguments are bound to the declared parameters, and then Invoke runs. FakeMgr keeps the id and
 * the bound values of the last Invoke, so the tests can see what arrived or that nothing did. The
 * fixture registers it globally for each test and takes it out again afterwards.
 */
#include "host/FunctionPublishing.h"
#include "host/ScriptLine.h"

#include "SceneFixture.h"

#include <gtest/gtest.h>

namespace {

enum : FunctionID { kAttach = 1, kReload = 3, kIsAnyLinked = 6, kNumLinks = 0, kGetLimit = 20, kSetLimit = 21 };
// Ties the fileformat parameter of Attach to the list of names registered at the end of the
// constructor.
constexpr int kFormatEnum = 7;

// Records the last call and answers what the test sets.
class FakeMgr : public FPStaticInterface {
public:
    // The descriptions made here are what callers are checked against. Positional parameters come
    // first, and each keyword parameter carries the default that is used when the caller leaves it
    // out.
    FakeMgr() : FPStaticInterface(Interface_ID(0x11, 0x22), "FakeMgr", FP_CORE)
    {
        AppendFunction({kAttach, "Attach", FPType::Bool,
                        {FPParamDef::Positional("filename", FPType::String),
                         FPParamDef::Keyword("fileformat", FPType::Enum, FPValue::MakeEnum(0), kFormatEnum),
                         FPParamDef::Keyword("showUI", FPType::Bool, FPValue::MakeBool(false))}});
        AppendFunction({kReload, "Reload", FPType::Bool,
                        {FPParamDef::Positional("which", FPType::Int),
                         FPParamDef::Keyword("showUI", FPType::Bool, FPValue::MakeBool(false)),
                         FPParamDef::Keyword("translateMaterials", FPType::Bool, FPValue::MakeBool(true))}});
        AppendFunction({kIsAnyLinked, "IsAnyLinked", FPType::Bool,
                        {FPParamDef::Positional("nodes", FPType::NodeTab)}});
        AppendFunction({30, "Pick", FPType::Int, {FPParamDef::Positional("ids", FPType::IntTab),
                                                   FPParamDef::Keyword("scale", FPType::Float, FPValue::MakeFloat(1))}});
        // Described, but without a case in Invoke, to show that a description alone does not make
        // a function callable.
        AppendFunction({99, "Gone", FPType::Bool, {}});
        // FP_NO_FUNCTION in the setter's place makes numLinks read-only, while limit has both a
        // getter and a setter.
        AppendProperty({"numLinks", kNumLinks, FP_NO_FUNCTION, FPType::Int});
        AppendProperty({"limit", kGetLimit, kSetLimit, FPType::Int});
        AppendEnum({kFormatEnum, {{"UseFileExt", 0}, {"DWG", 1}, {"DXF", 2}}});
    }

    FPStatus Invoke(FunctionID fid, FPValue& result, FPParams* p) override
    {
        // Recorded before the switch, so that even an id answered with FPS_NO_SUCH_FUNCTION leaves
        // a trace. An unchanged lastId therefore proves that Invoke was not reached.
        lastId = fid;
        // A call may come without a parameter block; it is recorded as an empty list.
        lastParams = p ? p->params : std::vector<FPValue>();
        switch (fid) {
        case kNumLinks: result = FPValue::MakeInt(3); return FPS_OK;
        case kGetLimit: result = FPValue::MakeInt(limit); return FPS_OK;
        // Setting a property passes the new value as the first parameter, and result is left
        // alone.
        case kSetLimit: limit = p->params[0].i; return FPS_OK;
        case kAttach:
        case kReload:
        case kIsAnyLinked: result = FPValue::MakeBool(true); return FPS_OK;
        // Answers with the number of ids, which shows that the array arrived as one parameter.
        case 30: result = FPValue::MakeInt(static_cast<int>(p->params[0].ints.size())); return FPS_OK;
        default: return FPS_NO_SUCH_FUNCTION;
        }
    }

    FunctionID lastId = FP_NO_FUNCTION;
    std::vector<FPValue> lastParams;
    int limit = 5;
};

// Googletest builds a new fixture for each test, so lastId and limit start fresh. The global list
// refers to a member of the fixture, hence TearDown must unregister it before the fixture is
// destroyed.
class FunctionPublishingTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(RegisterCoreInterface(&mgr)); }
    void TearDown() override { UnregisterCoreInterface(&mgr); }
    FakeMgr mgr;
};

TEST_F(FunctionPublishingTest, RegistryFindsByIdAndNameAndRefusesDuplicates)
{
    EXPECT_EQ(GetCOREInterface(Interface_ID(0x11, 0x22)), &mgr);
    // Lookup by name ignores case, while the lookup by id needs both halves to match.
    EXPECT_EQ(FindCoreInterface("fakemgr"), &mgr);
    EXPECT_EQ(GetCOREInterface(Interface_ID(0x11, 0x23)), nullptr);
    EXPECT_FALSE(RegisterCoreInterface(&mgr));
    // Another object with the same id and name is refused just like the same object registered
    // twice.
    FakeMgr twin;
    EXPECT_FALSE(RegisterCoreInterface(&twin));
    EXPECT_FALSE(RegisterCoreInterface(nullptr));
}

TEST_F(FunctionPublishingTest, DescriptionRefusesTakenIdsAndNames)
{
    EXPECT_FALSE(mgr.AppendFunction({kAttach, "Other", FPType::Bool, {}}));
    // The id 50 is free, but names are compared without case, so "attach" collides with "Attach".
    EXPECT_FALSE(mgr.AppendFunction({50, "attach", FPType::Bool, {}}));
    EXPECT_FALSE(mgr.AppendEnum({kFormatEnum, {}}));
    EXPECT_EQ(mgr.GetFunctionDef(kReload)->name, "Reload");
}

TEST_F(FunctionPublishingTest, KeywordParametersTakeDefaults)
{
    FPValue result;
    std::string error;
    ASSERT_EQ(CallByName("FakeMgr", "reload", {FPValue::MakeInt(2)},
                         {{"TRANSLATEMATERIALS", FPValue::MakeBool(false)}}, result, error),
              FPS_OK)
        << error;
    EXPECT_EQ(mgr.lastId, kReload);
    // Parameters arrive in declared order, whatever the caller named: which, showUI,
    // translateMaterials. The last one defaults to true, so false there must come from the keyword
    // in the call.
    ASSERT_EQ(mgr.lastParams.size(), 3u);
    EXPECT_EQ(mgr.lastParams[0].i, 2);
    EXPECT_FALSE(mgr.lastParams[1].b);  // showUI default
    EXPECT_FALSE(mgr.lastParams[2].b);
    EXPECT_EQ(result.type, FPType::Bool);
    EXPECT_TRUE(result.b);
}

TEST_F(FunctionPublishingTest, UnknownFunctionIsAnsweredAsSuch)
{
    FPValue result;
    std::string error;
    EXPECT_EQ(CallByName("FakeMgr", "Frobnicate", {}, {}, result, error), FPS_NO_SUCH_FUNCTION);
    // The name was not found in the description, so Invoke did not run, unlike for "Gone" below.
    EXPECT_EQ(mgr.lastId, FP_NO_FUNCTION);
    // Described, but the interface itself does not answer it.
    EXPECT_EQ(CallByName("FakeMgr", "Gone", {}, {}, result, error), FPS_NO_SUCH_FUNCTION);
    EXPECT_EQ(mgr.lastId, 99);
    EXPECT_EQ(CallByName("NoSuchMgr", "Attach", {}, {}, result, error), FPS_NO_SUCH_INTERFACE);
}

TEST_F(FunctionPublishingTest, BadArgumentsInvokeNothing)
{
    // Each row breaks one rule of binding. Keywords are compared without case, so showUI and
    // showui count as the same one given twice. A positional parameter can't be given by keyword,
    // and an enum accepts just its listed names and values, here 0 to 2.
    struct Case {
        const char* name;
        const char* member;
        std::vector<FPValue> positional;
        std::vector<FPNamedArg> keywords;
    } cases[] = {
        {"missing positional", "Reload", {}, {}},
        {"too many", "Reload", {FPValue::MakeInt(1), FPValue::MakeInt(2)}, {}},
        {"wrong type", "Reload", {FPValue::MakeString("1")}, {}},
        {"unknown keyword", "Reload", {FPValue::MakeInt(1)}, {{"colour", FPValue::MakeBool(true)}}},
        {"keyword twice", "Reload", {FPValue::MakeInt(1)},
         {{"showUI", FPValue::MakeBool(true)}, {"showui", FPValue::MakeBool(true)}}},
        {"positional by keyword", "Reload", {}, {{"which", FPValue::MakeInt(1)}}},
        {"enum name unknown", "Attach", {FPValue::MakeString("a.dxf")}, {{"fileformat", FPValue::MakeName("PDF")}}},
        {"enum value unknown", "Attach", {FPValue::MakeString("a.dxf")}, {{"fileformat", FPValue::MakeInt(9)}}},
        {"int array holds a string", "Pick", {FPValue::MakeArray({FPValue::MakeInt(1), FPValue::MakeString("x")})}, {}},
        {"node not in the scene", "IsAnyLinked", {FPValue::MakeArray({FPValue::MakeNodeRef("NoSuchNode")})}, {}},
        {"property with arguments", "numLinks", {FPValue::MakeInt(1)}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All rows share one interface, so the mark is reset for each of them.
        mgr.lastId = FP_NO_FUNCTION;
        FPValue result;
        std::string error;
        EXPECT_EQ(CallByName("FakeMgr", c.member, c.positional, c.keywords, result, error), FPS_BAD_ARGUMENTS);
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(mgr.lastId, FP_NO_FUNCTION);
    }
}

TEST_F(FunctionPublishingTest, PropertiesReadAndReadOnlyRefusesWrite)
{
    FPValue result;
    std::string error;
    // A property is read by calling its name without arguments, again without regard to case.
    ASSERT_EQ(CallByName("FakeMgr", "NUMLINKS", {}, {}, result, error), FPS_OK);
    EXPECT_EQ(result.i, 3);
    EXPECT_EQ(SetPropertyByName("FakeMgr", "numLinks", FPValue::MakeInt(4), error), FPS_READ_ONLY);
    EXPECT_EQ(SetPropertyByName("FakeMgr", "limit", FPValue::MakeInt(9), error), FPS_OK);
    EXPECT_EQ(mgr.limit, 9);
}

TEST_F(FunctionPublishingTest, ScriptLinesParseAndCall)
{
    struct Case {
        const char* line;
        FunctionID id;
        // One entry per declared parameter, defaults included. In the first row Attach is given
        // just a file name, and 0 and false are filled in for fileformat and showUI.
        std::vector<std::string> params;  // bound values as printed
    } cases[] = {
        {"FakeMgr.Attach \"plans/site.dxf\"", kAttach, {"\"plans/site.dxf\"", "0", "false"}},
        {"FakeMgr.Attach \"C:\\\\dwg\\\\a \\\"b\\\".dxf\" fileformat:#dxf showUI:on", kAttach,
         {"\"C:\\\\dwg\\\\a \\\"b\\\".dxf\"", "2", "true"}},
        {"FakeMgr.Attach \"a.dwg\" fileformat:1", kAttach, {"\"a.dwg\"", "1", "false"}},
        {"  FakeMgr.Reload 1 translateMaterials:false  -- geometry only", kReload, {"1", "false", "false"}},
        {"FakeMgr.Reload -4 showUI: true", kReload, {"-4", "true", "true"}},
        {"FakeMgr.Pick #(1, 2,3) scale:2", 30, {"#(1, 2, 3)", "2"}},
        {"FakeMgr.Pick #() scale:-1.5e1", 30, {"#()", "-15"}},
        {"FakeMgr.numLinks", kNumLinks, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        FPValue result;
        std::string error;
        ASSERT_EQ(RunScriptLine(c.line, result, error), FPS_OK) << error;
        EXPECT_EQ(mgr.lastId, c.id);
        // Must stop here on a mismatch, since the loop below indexes both lists.
        ASSERT_EQ(mgr.lastParams.size(), c.params.size());
        for (size_t k = 0; k < c.params.size(); ++k)
            EXPECT_EQ(mgr.lastParams[k].ToString(), c.params[k]);
    }
}

TEST_F(FunctionPublishingTest, NodeLiteralsResolveThroughTheCaller)
{
    int fakeNodes[2] = {};
    FPCallOptions options;
    options.nodeResolver = [&](const std::string& name) -> INode* {
        if (name == "Wall")
            return reinterpret_cast<INode*>(&fakeNodes[0]);
        if (name == "Door")
            return reinterpret_cast<INode*>(&fakeNodes[1]);
        // Null means that there is no such node; the call then fails as a bad argument and the
        // message names the node, as with $Roof below.
        return nullptr;
    };
    FPValue result;
    std::string error;
    ASSERT_EQ(RunScriptLine("FakeMgr.IsAnyLinked #($Wall, $Door)", result, error, options), FPS_OK) << error;
    ASSERT_EQ(mgr.lastParams[0].nodes.size(), 2u);
    EXPECT_EQ(mgr.lastParams[0].nodes[1], reinterpret_cast<INode*>(&fakeNodes[1]));
    EXPECT_EQ(RunScriptLine("FakeMgr.IsAnyLinked $Roof", result, error, options), FPS_BAD_ARGUMENTS);
    EXPECT_NE(error.find("Roof"), std::string::npos);
}

TEST_F(FunctionPublishingTest, NodeLiteralsFindSceneNodesByDefault)
{
    INode* root = GetCOREInterface()->GetRootNode();
    ASSERT_NE(root, nullptr);
    FPValue result;
    std::string error;
    // An empty scene: no node of that name.
    EXPECT_EQ(RunScriptLine("FakeMgr.IsAnyLinked #($Wall)", result, error), FPS_BAD_ARGUMENTS);
    EXPECT_NE(error.find("Wall"), std::string::npos);
    // An empty array is a valid list of nodes, so Invoke runs and gets no nodes.
    EXPECT_EQ(RunScriptLine("FakeMgr.IsAnyLinked #()", result, error), FPS_OK) << error;
    EXPECT_TRUE(mgr.lastParams[0].nodes.empty());

    INode* wall = GetCOREInterface()->CreateObjectNode(new BoxObject(), "Wall");
    // A single node is accepted where a list is declared and arrives as a list of one.
    EXPECT_EQ(RunScriptLine("FakeMgr.IsAnyLinked $Wall", result, error), FPS_OK) << error;
    ASSERT_EQ(mgr.lastParams[0].nodes.size(), 1u);
    EXPECT_EQ(mgr.lastParams[0].nodes[0], wall);
    // Removes the wall from the shared scene, so that it is not left for tests that run later.
    GetCOREInterface()->ResetScene();
}

// Needs no fixture: parsing does not look up the interface or the member, so nothing has to be
// registered.
TEST(ScriptLine, MalformedLinesAreRefused)
{
    struct Case {
        const char* line;
        // Empty is kept apart from Error, so a blank line or a lone comment is not a mistake. Call
        // means that the syntax holds and no more: the last row mixes types in one array, which is
        // refused only when it is bound to a typed parameter.
        ScriptParse expected;
    } cases[] = {
        {"", ScriptParse::Empty},
        {"   -- only a comment", ScriptParse::Empty},
        {"FakeMgr", ScriptParse::Error},
        {"FakeMgr.", ScriptParse::Error},
        {".Attach \"a\"", ScriptParse::Error},
        {"FakeMgr.Attach \"open", ScriptParse::Error},
        {"FakeMgr.Attach \"bad \\q escape\"", ScriptParse::Error},
        {"FakeMgr.Attach plain", ScriptParse::Error},
        {"FakeMgr.Reload 12abc", ScriptParse::Error},
        {"FakeMgr.Reload 99999999999", ScriptParse::Error},
        {"FakeMgr.Reload 1e999", ScriptParse::Error},
        {"FakeMgr.Reload 1.2.3", ScriptParse::Error},
        {"FakeMgr.Pick #(1, 2", ScriptParse::Error},
        {"FakeMgr.Pick #(1 2)", ScriptParse::Error},
        {"FakeMgr.Pick #((((((((((((((((((1))))))))))))))))))", ScriptParse::Error},
        {"FakeMgr.Reload 1\"x\"", ScriptParse::Error},
        {"FakeMgr.Reload showUI:", ScriptParse::Error},
        {"FakeMgr.Attach #", ScriptParse::Error},
        {"FakeMgr.limit = 3 4", ScriptParse::Error},
        {"FakeMgr.limit = 3", ScriptParse::Call},
        {"FakeMgr.Pick #(#(1), $a, #x, \"s\", 1.5, true)", ScriptParse::Call},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ScriptCall call;
        std::string error;
        EXPECT_EQ(ParseScriptLine(c.line, call, error), c.expected) << error;
        if (c.expected == ScriptParse::Error) {
            // Every parse error must say at which column it happened.
            EXPECT_NE(error.find("column"), std::string::npos);
        }
    }
}

} // namespace
