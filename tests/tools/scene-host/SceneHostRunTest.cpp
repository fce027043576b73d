// Runs the host program on the test modules, as a person would from a shell.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Result of one run of the program. The status is its exit code, or 128 plus the signal number if
// a signal ended it, so a crash with signal 11 reads as 139 and can't pass for the codes 0, 1 and
// 2 that the tests expect.
struct HostRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Reads in binary so that the bytes compare exactly. A file that can't be opened gives an empty
// string, not an error.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The stream is a temporary that closes at the end of the statement, so the text has been written
// out before a host process is started to read it.
void WriteFile(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Each test works in a folder of its own and drives the real executable through Run. RunScript
// writes a script and passes it to Run, and ModuleCalls then reads back the log which that run
// wrote.
class SceneHostRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A variable that is set but empty counts as unset, and /tmp is used.
        const char* tmp = std::getenv("CARROW_TEST_TMP");
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_dir = fs::path(tmp && *tmp ? tmp : "/tmp") / "scene-host" / info->test_suite_name() / info->name();
        // The folder is emptied before the test, not after it: output of an earlier run can't
        // satisfy a check, and the files of a failed test stay for inspection.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        WriteFile(Path("site.dxf"), "0\nEOF\n");
    }

    std::string Path(const std::string& name) const { return (m_dir / name).string(); }

    // Runs the program with args, the module and the log given; output goes
    // to files so that nothing is lost however much is written.
    HostRun Run(std::vector<std::string> args, const std::string& module = TEST_MODULE, bool withLog = true)
    {
        // The module and log options follow the caller's arguments, so the command stays first.
        // The vector was passed by value, which leaves the caller's list unchanged.
        args.insert(args.end(), {"--module", module});
        if (withLog)
            args.insert(args.end(), {"--log", Path("host.log")});
        const std::string outPath = Path("stdout.txt");
        const std::string errPath = Path("stderr.txt");
        // Everything the child needs is made before the fork: only plain
        // system calls run between fork and exec.
        std::vector<char*> argv;
        // execve takes pointers to non-const char, hence the cast.
        argv.push_back(const_cast<char*>(SCENE_HOST_EXE));
        // The pointers refer to the strings inside args, so args must not be changed or resized
        // from here until the exec.
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        // The host's folders go under the test's own folder.
        std::string home = "CARROW_HOST_HOME=" + (m_dir / "home").string();
        std::vector<char*> envp;
        // Copies the environment without any inherited CARROW_HOST_HOME, since two entries of one
        // name would leave it open which one the program sees. The 17 characters compared include
        // the equals sign, so a longer variable name that starts the same way is kept.
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "CARROW_HOST_HOME=", 17) != 0)
                envp.push_back(*e);
        envp.push_back(home.data());
        envp.push_back(nullptr);
        pid_t pid = fork();
        if (pid == 0) {
            int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            // The child moves into the test's folder, which is why scripts can name files such as
            // site.dxf without a path. If any of this preparation fails, the child ends with 126.
            if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 || chdir(m_dir.c_str()) != 0)
                _exit(126);
            // execve returns only when it fails, and the child then ends with 127. _exit is used
            // because exit would run the exit handlers and flush the buffered output that the fork
            // copied from the test process.
            execve(SCENE_HOST_EXE, argv.data(), envp.data());
            _exit(127);
        }
        HostRun run;
        int wstatus = 0;
        // Waiting comes before the output files are read, so that they are complete.
        waitpid(pid, &wstatus, 0);
        run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
        run.out = ReadFile(outPath);
        run.err = ReadFile(errPath);
        // In the sanitizer build a fault of the program ends it with the
        // same status as a failed script; its report tells them apart.
        EXPECT_EQ(run.err.find("Sanitizer"), std::string::npos) << run.err;
        return run;
    }

    // Writes the script afresh for each call, so a test can run several scripts in turn. The extra
    // options go after the script's path.
    HostRun RunScript(const std::string& script, std::vector<std::string> extra = {},
                      const std::string& module = TEST_MODULE)
    {
        WriteFile(Path("script.txt"), script);
        std::vector<std::string> args = {"run", Path("script.txt")};
        args.insert(args.end(), extra.begin(), extra.end());
        return Run(args, module);
    }

    // What the test module recorded in the host log, in order.
    std::vector<std::string> ModuleCalls() const
    {
        // A log that doesn't exist reads as empty text and gives an empty list, which is what the
        // tests expect when a module's code was not run.
        std::vector<std::string> calls;
        std::istringstream in(ReadFile(Path("host.log")));
        const std::string mark = "TestModule: ";
        for (std::string line; std::getline(in, line);) {
            // Whatever stands before the mark is dropped, so the comparisons don't depend on how
            // the host begins its log lines.
            size_t at = line.find(mark);
            if (at != std::string::npos)
                calls.push_back(line.substr(at + mark.size()));
        }
        return calls;
    }

    // Set by SetUp, and also the working directory of the program under test.
    fs::path m_dir;
};

// The values start at -1 so that a report without totals can't be taken for that of an empty
// scene, whose counts are 0.
struct Totals {
    int nodes = -1;
    int vertices = -1;
    int faces = -1;
};

// Matches the keys in the exact order and spacing in which they are expected. The pattern ends
// after the faces, so the splines are not read.
Totals JsonTotals(const std::string& json)
{
    std::smatch m;
    Totals t;
    if (std::regex_search(json, m, std::regex(R"re("totals": \{"nodes": (\d+), "vertices": (\d+), "faces": (\d+))re"))) {
        t.nodes = std::stoi(m[1]);
        t.vertices = std::stoi(m[2]);
        t.faces = std::stoi(m[3]);
    }
    return t;
}

// rfind with position 0 can match only at the start of a line. The blank in a prefix such as "v "
// matters too: without it, OBJ lines beginning with "vn" or "vt" would be counted as vertices.
int CountLines(const std::string& text, const std::string& prefix)
{
    std::istringstream in(text);
    int n = 0;
    for (std::string line; std::getline(in, line);)
        n += line.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
}

} // namespace

TEST_F(SceneHostRun, CallsTheExportsInTheHostsOrderAndShutsDown)
{
    HostRun run = RunScript("CarrowMgr.numLinks\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("> CarrowMgr.numLinks\n0\n"), std::string::npos) << run.out;
    // The whole list is compared, so a call that is missing, repeated or out of order fails the
    // test. The descriptors are asked for by index before LibInitialize, and LibShutdown comes
    // before the library is detached.
    const std::vector<std::string> expected = {
        "DllMain attach", "LibNumberClasses", "LibDescription", "LibVersion",      "LibClassDesc 0",
        "LibClassDesc 1", "LibInitialize",    "notification 80", "LibShutdown",    "DllMain detach",
    };
    EXPECT_EQ(ModuleCalls(), expected);
}

TEST_F(SceneHostRun, UnusableModuleIsReportedAndNotUsed)
{
    // The calls differ by how far loading gets. Without the export nothing is recorded, not even
    // the attach. When initialising is refused or throws, the library is detached but LibShutdown
    // is not called, since the module never started successfully.
    struct Case {
        const char* name;
        std::string module;
        const char* message;
        std::vector<std::string> calls;
    } cases[] = {
        {"missing export", TEST_MODULE_NOVERSION, "does not export LibVersion", {}},
        {"initialisation refused", TEST_MODULE_FAILINIT, "failed to initialise",
         {"DllMain attach", "LibNumberClasses", "LibDescription", "LibVersion", "LibClassDesc 0", "LibClassDesc 1",
          "LibInitialize", "DllMain detach"}},
        {"initialisation throws", TEST_MODULE_THROWINIT, "raised an exception while initialising",
         {"DllMain attach", "LibNumberClasses", "LibDescription", "LibVersion", "LibClassDesc 0", "LibClassDesc 1",
          "LibInitialize", "DllMain detach"}},
        {"not a library", Path("site.dxf"), "cannot load module", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log is removed between cases so that ModuleCalls sees the calls of this case only.
        fs::remove(Path("host.log"));
        // The first line must still print, and the second fails because the interface is absent.
        // That failure is why the status is 1.
        HostRun run = RunScript("echo before\nCarrowMgr.numLinks\n", {}, c.module);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("the module is not used"), std::string::npos) << run.err;
        // The host goes on without it: its interface is not there.
        EXPECT_NE(run.out.find("before"), std::string::npos);
        EXPECT_NE(run.err.find("script.txt:2: error: CarrowMgr.numLinks: no interface named CarrowMgr"),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(ModuleCalls(), c.calls);
    }
}

TEST_F(SceneHostRun, FailingLineIsReportedWithItsNumberAndEndsTheScript)
{
    struct Case {
        const char* name;
        std::string script;
        const char* error;
    } cases[] = {
        {"unknown function", "echo one\nCarrowMgr.Detach 1\necho after\n",
         "script.txt:2: error: CarrowMgr.Detach: CarrowMgr has no function or property Detach"},
        {"bad argument after comments", "-- a comment\n\nCarrowMgr.Reload \"one\"\necho after\n",
         "script.txt:3: error: CarrowMgr.Reload:"},
        {"unknown command", "frobnicate\necho after\n", "script.txt:1: error: unknown command frobnicate"},
        {"nothing to undo", "echo one\necho two\nundo\necho after\n", "script.txt:3: error: nothing to undo"},
        {"missing scene file", "load \"nowhere.scene\"\necho after\n", "script.txt:1: error: cannot load nowhere.scene"},
        {"unterminated quote", "CarrowMgr.Attach \"site.dxf\necho after\n", "script.txt:1: error:"},
        {"read-only property", "CarrowMgr.numLinks = 3\necho after\n",
         "script.txt:1: error: CarrowMgr.numLinks: CarrowMgr.numLinks is read only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostRun run = RunScript(c.script);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
        // Covers both the echo of the command and its output, so the line after the error must not
        // have been started at all.
        EXPECT_EQ(run.out.find("after"), std::string::npos) << run.out;
    }
}

TEST_F(SceneHostRun, BoxesAndDialogsTakeTheAnswersFileOrTheirDefaults)
{
    // The call asks for its message box through showUI, and the link count printed next shows
    // whether the answer reached the module: Yes gives 1 link and No gives 0.
    const std::string attach = "CarrowMgr.Attach \"site.dxf\" showUI:true\nCarrowMgr.numLinks\n";
    struct Case {
        const char* name;
        const char* answers;  // null: no answers file
        std::string script;
        std::vector<std::string> printed;
    } cases[] = {
        {"box default", nullptr, attach,
         {"[message box] \"Test Attach\": Attach site? [Yes No] -> Yes (default)", "> CarrowMgr.numLinks\n1\n"}},
        {"box answered no", "-- the user declines\nanswer no\n", attach,
         {"[message box] \"Test Attach\": Attach site? [Yes No] -> No (answered)", "> CarrowMgr.numLinks\n0\n"}},
        {"box answered yes", "answer yes\n", attach, {"-> Yes (answered)", "> CarrowMgr.numLinks\n1\n"}},
        {"dialog default", nullptr, "CarrowMgr.Rename\n",
         {"> CarrowMgr.Rename\n\"\"\n[dialog 300] \"Name the link\" -> Cancel (cancelled)"}},
        {"dialog typed into", "type 1001 \"North wing\" dialog:300\naccept\n", "CarrowMgr.Rename\n",
         {"> CarrowMgr.Rename\n\"North wing\"\n[dialog 300] \"Name the link\" -> OK (scripted)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> extra;
        // Without answers the option is left out altogether, so an answers.txt written by an
        // earlier case has no effect.
        if (c.answers) {
            WriteFile(Path("answers.txt"), c.answers);
            extra = {"--answers", Path("answers.txt")};
        }
        HostRun run = RunScript(c.script, extra);
        EXPECT_EQ(run.status, 0) << run.err;
        for (const std::string& p : c.printed)
            EXPECT_NE(run.out.find(p), std::string::npos) << p << "\n---\n" << run.out;
        // Each answer given must have been taken by a box or dialog; one that was passed over
        // would show up in this warning.
        EXPECT_EQ(run.err.find("answers were not used"), std::string::npos) << run.err;
    }
}

TEST_F(SceneHostRun, StartUpErrorsStopBeforeAnyModuleIsLoaded)
{
    WriteFile(Path("answers.txt"), "answer yes\nanswer maybe\n");
    // site.dxf serves as a script that can be read, which leaves the option or command under test
    // as the only thing wrong. It is not run, because the host stops first.
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {"malformed answers", {"run", Path("site.dxf"), "--answers", Path("answers.txt")},
         "answers.txt:2: not a button: maybe"},
        {"missing answers", {"run", Path("site.dxf"), "--answers", Path("none.txt")}, "cannot read answers file"},
        {"missing script", {"run", Path("none.txt")}, "cannot read the script"},
        {"bad log level", {"run", Path("site.dxf"), "--log-level", "7"}, "--log-level takes 0 to 4"},
        {"unknown option", {"run", Path("site.dxf"), "--fast"}, "unknown option --fast"},
        {"unknown command", {"draw", Path("site.dxf")}, "unknown command draw"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostRun run = Run(c.args);
        // Errors in the command line or in its input files give 2, while a script that fails gives
        // 1.
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
        EXPECT_TRUE(ModuleCalls().empty());
    }
}

TEST_F(SceneHostRun, AnswersLeftOverAreReported)
{
    // The script opens no box or dialog, so both answers remain. This is only a warning, and the
    // status stays 0.
    WriteFile(Path("answers.txt"), "answer yes\naccept\n");
    HostRun run = RunScript("CarrowMgr.numLinks\n", {"--answers", Path("answers.txt")});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.err.find("warning: 2 answers were not used"), std::string::npos) << run.err;
}

TEST_F(SceneHostRun, SavedSceneLoadsBackAfterAResetAndExportsMatchingCounts)
{
    // The report made after the reset proves that the scene was really emptied. Without it, a load
    // that did nothing could still give equal reports before and after.
    HostRun run = RunScript("CarrowMgr.Attach \"site.dxf\"\n"
                            "print json before.json\n"
                            "obj scene.obj\n"
                            "save \"site.scene\"\n"
                            "reset\n"
                            "print json empty.json\n"
                            "load \"site.scene\"\n"
                            "print json after.json\n");
    ASSERT_EQ(run.status, 0) << run.err << run.out;
    const std::string before = ReadFile(Path("before.json"));
    const std::string after = ReadFile(Path("after.json"));
    EXPECT_EQ(before, after);
    Totals t = JsonTotals(before);
    EXPECT_EQ(t.nodes, 3);
    // The box has 8 corners and the outline 4 points. The 12 faces are the box's six sides with
    // two triangles each, and the marker adds a node but no vertices.
    EXPECT_EQ(t.vertices, 8 + 4);
    EXPECT_EQ(t.faces, 12);
    EXPECT_EQ(JsonTotals(ReadFile(Path("empty.json"))).nodes, 0);
    // The module's own classes came back through its descriptors.
    EXPECT_NE(after.find("\"material\": \"site_mtl\""), std::string::npos) << after;
    EXPECT_NE(after.find("\"class\": \"TestMarker\""), std::string::npos) << after;

    const std::string obj = ReadFile(Path("scene.obj"));
    // The OBJ counts are checked against the totals in the JSON, so the two outputs must agree on
    // the same scene.
    EXPECT_EQ(CountLines(obj, "v "), t.vertices);
    EXPECT_EQ(CountLines(obj, "f "), t.faces);
    EXPECT_EQ(CountLines(obj, "l "), 1);
    EXPECT_NE(obj.find("mtllib scene.mtl"), std::string::npos);
    const std::string mtl = ReadFile(Path("scene.mtl"));
    // The material is named after the wire colour in hex, and each byte is scaled to the range 0
    // to 1: ff0000 gives 255/255 = 1.0000 for red and 0.0000 for the others.
    EXPECT_NE(mtl.find("newmtl wire_ff0000\nKd 1.0000 0.0000 0.0000"), std::string::npos) << mtl;
}

TEST_F(SceneHostRun, MoveAndSelectionWorkOnNodesAndUndoRestoresTheMove)
{
    HostRun run = RunScript("CarrowMgr.Attach \"site.dxf\"\n"
                            "print json start.json\n"
                            "select site_box $site_outline\n"
                            "move site_box 1 2 3\n"
                            "print json moved.json\n"
                            "undo\n"
                            "print json undone.json\n"
                            "redo\n"
                            "print json redone.json\n"
                            "new objects\n"
                            "print json kept.json\n"
                            "select nobody\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("2 selected"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("undone: Move"), std::string::npos) << run.out;
    EXPECT_NE(run.err.find("script.txt:12: error: no node named nobody"), std::string::npos) << run.err;
    const std::string start = ReadFile(Path("start.json"));
    const std::string moved = ReadFile(Path("moved.json"));
    EXPECT_NE(start, moved);
    // The marker child moves with its parent.
    EXPECT_NE(moved.find("[1, 2, 3]]"), std::string::npos) << moved;
    // Whole reports are compared, so undo and redo must restore everything that is reported and
    // not just the position of the moved node.
    EXPECT_EQ(ReadFile(Path("undone.json")), start);
    EXPECT_EQ(ReadFile(Path("redone.json")), moved);
    // A new scene that keeps the objects puts every node under the root.
    const std::string kept = ReadFile(Path("kept.json"));
    EXPECT_EQ(JsonTotals(kept).nodes, 3);
    // Top-level nodes are indented by six blanks, children deeper.
    EXPECT_NE(kept.find("\n      \"name\": \"site_marker\""), std::string::npos) << kept;
    // The newline in the pattern fixes the exact indentation: ten blanks place the marker one
    // level below its parent, and the search for six blanks above can't match this deeper line.
    EXPECT_NE(moved.find("\n          \"name\": \"site_marker\""), std::string::npos) << moved;
}

TEST_F(SceneHostRun, AttachShortcutRunsTheSameCalls)
{
    HostRun run = Run({"attach", Path("site.dxf"), "--save", Path("out.scene"), "--obj", Path("out.obj"), "--json",
                       Path("out.json")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("Scene: 3 nodes, 12 vertices, 12 faces, 1 splines"), std::string::npos) << run.out;
    EXPECT_TRUE(fs::exists(Path("out.scene")));
    // Compares the two exports with each other, so this check holds no count of its own.
    EXPECT_EQ(JsonTotals(ReadFile(Path("out.json"))).faces, CountLines(ReadFile(Path("out.obj")), "f "));

    // A file that can't be attached gives 1, like a failed script. The call without a file further
    // down is a usage error and gives 2.
    HostRun missing = Run({"attach", Path("nowhere.dxf")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("nowhere.dxf was not attached"), std::string::npos) << missing.err;

    HostRun usage = Run({"attach"});
    EXPECT_EQ(usage.status, 2);
    EXPECT_NE(usage.err.find("usage: scene-host run SCRIPT"), std::string::npos) << usage.err;
}

TEST_F(SceneHostRun, LogLevelChoosesWhatReachesStandardError)
{
    // A higher level lets more through: 0 shows neither kind of message, 2 adds warnings and 3
    // adds information.
    struct Case {
        const char* level;
        bool warning;
        bool info;
    } cases[] = {{"0", false, false}, {"2", true, false}, {"3", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // Attaching a file that doesn't exist makes the module log a warning, but the call itself
        // is no script error, so the status stays 0.
        HostRun run = RunScript("CarrowMgr.Attach \"nowhere.dxf\"\n", {"--log-level", c.level});
        EXPECT_EQ(run.status, 0) << run.err;
        // The search result is turned into a bool and compared with the expected one, so a message
        // that appears when it should not fails the test as well.
        EXPECT_EQ(run.err.find("warning: TestModule: no file nowhere.dxf") != std::string::npos, c.warning) << run.err;
        EXPECT_EQ(run.err.find("info: TestModule: LibInitialize") != std::string::npos, c.info) << run.err;
        // The file has every line whatever the level.
        EXPECT_NE(ReadFile(Path("host.log")).find("warning: TestModule: no file nowhere.dxf"), std::string::npos);
    }
}

TEST_F(SceneHostRun, WaitShowsWhatOtherThreadsDid)
{
    // Level 3 is needed because the thread's message is logged as information and would not reach
    // standard error at a lower level.
    HostRun run = RunScript("CarrowMgr.Later\nwait 500\necho done\n", {"--log-level", "3"});
    ASSERT_EQ(run.status, 0) << run.err;
    const size_t box = run.out.find("[message box] \"Test Watch\": The file changed. [OK] -> OK (default)");
    ASSERT_NE(box, std::string::npos) << run.out;
    // The box has to appear before the next command is echoed, which shows that it was handled
    // during the wait and not at the end of the run.
    EXPECT_LT(box, run.out.find("> echo done"));
    EXPECT_NE(run.err.find("info: TestModule: from a watch thread"), std::string::npos) << run.err;
}

TEST_F(SceneHostRun, HostFoldersAndTheDefaultLogLieUnderTheHome)
{
    WriteFile(Path("script.txt"), "echo hi\n");
    // No log is named here, so the host must choose the place itself. Run still sets
    // CARROW_HOST_HOME to another folder, so finding the log under elsewhere shows that the --home
    // option wins over the variable.
    HostRun run = Run({"run", Path("script.txt"), "--home", Path("elsewhere")}, TEST_MODULE, false);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(ReadFile(Path("elsewhere/temp/scene-host.log")).find("TestModule: LibInitialize"), std::string::npos);
}

TEST_F(SceneHostRun, CarrowModuleHandsOutItsClassesInOrderAndShutsDownCleanly)
{
    HostRun run = RunScript("classes\n", {}, CARROW_MODULE);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("error"), std::string::npos) << run.err;
    EXPECT_NE(ReadFile(Path("host.log")).find("(Carrow Manager Utility (Varnex)), 54 classes"), std::string::npos);
    EXPECT_EQ(CountLines(run.out, "libcarrow.so: "), 54) << run.out;
    // A few classes from the list, in the order they must appear. Others may stand between them,
    // as the count above covers the total.
    const std::string expected[] = {
        "libcarrow.so: Carrow Manager super 0x1020 id (0xa5ba7dc1, 0x8ba766d6) public",
        "libcarrow.so: Carrow_LinkTable super 0x9003 id (0xa20bbe82, 0x070c763d)",
        "libcarrow.so: DwgTableRecord super 0x100 id (0x2a080200, 0x496b6ca2)",
    };
    size_t at = 0;
    for (const std::string& line : expected) {
        SCOPED_TRACE(line);
        // Each search starts where the previous line was found, so a class listed too early is not
        // found. The newline added to the line makes sure that nothing follows it, such as
        // "public" after a class that should not be marked so.
        const size_t found = run.out.find(line + "\n", at);
        ASSERT_NE(found, std::string::npos) << run.out;
        at = found;
    }
    // Unlike the search above, this one requires the two classes to be direct neighbours.
    EXPECT_NE(run.out.find("libcarrow.so: CarrowAsDwgImporter super 0xa10 id (0x23db1807, 0x1ea041ec) public\n"
                           "libcarrow.so: DwgEnhancedLayerFilter"),
              std::string::npos);
    EXPECT_NE(run.out.find("libcarrow.so: DwgSunPacket super 0x100"), std::string::npos);
}

TEST_F(SceneHostRun, CarrowScriptingInterfaceAndManagerAction)
{
    const std::string script = "CarrowMgr.numLinks\n"
                               "CarrowMgr.Reload 1\n"
                               "CarrowMgr.Reload 1 showUI:true translateMaterials:false\n"
                               "CarrowMgr.Detach 1\n"
                               "CarrowMgr.Bind 0\n"
                               "CarrowMgr.Attach \"site.dxf\" fileformat:#DXF\n"
                               "CarrowMgr.AttachWithPreset \"site.dxf\" \"Preset.001\"\n"
                               "CarrowMgr.IsAnyLinked #()\n"
                               "CarrowMgr.ChangeFilename 1 \"other.dxf\"\n"
                               "CarrowMgr.SelectNodes 1 clearCurrentSel:false\n"
                               "action 0x2de5363d 106\n";
    HostRun run = RunScript(script, {}, CARROW_MODULE);
    // Nothing is linked in this scene, so the calls that name a link answer false. That is an
    // ordinary result and not a script error, and the script runs to its end with status 0.
    ASSERT_EQ(run.status, 0) << run.err << run.out;
    struct Case {
        const char* line;
        const char* answer;
    } cases[] = {
        {"CarrowMgr.numLinks", "0"},
        {"CarrowMgr.Reload 1", "false"},
        {"CarrowMgr.Reload 1 showUI:true translateMaterials:false", "false"},
        {"CarrowMgr.Detach 1", "false"},
        {"CarrowMgr.Bind 0", "false"},
        {"CarrowMgr.Attach \"site.dxf\" fileformat:#DXF", "false"},
        {"CarrowMgr.AttachWithPreset \"site.dxf\" \"Preset.001\"", "false"},
        {"CarrowMgr.IsAnyLinked #()", "false"},
        {"CarrowMgr.ChangeFilename 1 \"other.dxf\"", "false"},
        {"CarrowMgr.SelectNodes 1 clearCurrentSel:false", "false"},
        {"action 0x2de5363d 106", "Carrow Manager...: done (checked)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The echoed command, its answer and both line ends are matched together. This ties each
        // answer to its own call, and "Reload 1" can't match the longer call that begins the same
        // way.
        EXPECT_NE(run.out.find("> " + std::string(c.line) + "\n" + c.answer + "\n"), std::string::npos) << run.out;
    }
}

TEST_F(SceneHostRun, CarrowAttachThatCannotLinkFailsCleanly)
{
    HostRun run = Run({"attach", Path("missing.dxf"), "--save", Path("out.scene")}, CARROW_MODULE);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("was not attached"), std::string::npos) << run.err;
    // A failed attach must stop before the save. SetUp emptied the folder, so a scene file found
    // here could only come from this run.
    EXPECT_FALSE(fs::exists(Path("out.scene")));
}
