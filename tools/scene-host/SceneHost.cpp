#include "scene-host/SceneHost.h"

#include "scene-host/LogEcho.h"
#include "scene-host/PluginModule.h"
#include "scene-host/ScriptRunner.h"
#include "scene-host/ScriptWords.h"
#include "scene-host/TerminalProgress.h"
#include "scene-host/UserAnswers.h"

#include "host/ClassDirectory.h"
#include "host/Hold.h"
#include "host/HostObjectClasses.h"
#include "host/Interface.h"
#include "host/LogSys.h"
#include "host/Notify.h"
#include "win/UiScript.h"
#include "win/WinWindow.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr int kExitOk = 0;
constexpr int kExitScript = 1;
constexpr int kExitUsage = 2;

constexpr const char* kUsage =
    "usage: scene-host run SCRIPT [--answers FILE] [--module PATH] [--log FILE] [--log-level N] [--home DIR]\n"
    "       scene-host attach DRAWING [--save SCENE] [--obj FILE] [--json FILE]\n"
    "                         [--answers FILE] [--module PATH] [--log FILE] [--log-level N] [--home DIR]\n";

constexpr const char* kHelp =
    "\n"
    "Script lines: Interface.Function ARGS [key:value ...], Interface.property [= value],\n"
    "  save PATH, load PATH, reset, new [all|objects|hierarchy], undo [N], redo [N],\n"
    "  select [NAME ...], move NAME X Y Z, units TYPE [SCALE], quiet on|off,\n"
    "  print [text|json] [PATH], obj PATH, wait MS, echo TEXT.\n"
    "--module: the plug-in module (default lib/libcarrow.so beside bin/; may be repeated).\n"
    "--log: the host log file (default scene-host.log in the host's temporary folder).\n"
    "--home: the folder of the host's folders (plug-in settings, scenes, temporary files);\n"
    "  default $CARROW_HOST_HOME, else carrow-host in the system's temporary folder.\n"
    "--log-level: what of the log reaches standard error: 0 nothing, 1 errors, 2 and warnings\n"
    "  (default), 3 and information, 4 and debug.\n";

struct Options {
    std::string command;
    std::string target;  // the script or the drawing
    std::string answers;
    std::vector<std::string> modules;
    std::string log;
    std::string home;
    int logLevel = 2;
    std::string save;
    std::string obj;
    std::string json;
};

bool ParseOptions(int argc, char** argv, Options& o, std::string& error)
{
    if (argc < 2) {
        error = "no command";
        return false;
    }
    o.command = argv[1];
    if (o.command != "run" && o.command != "attach") {
        error = "unknown command " + o.command;
        return false;
    }
    const bool attach = o.command == "attach";
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            into = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--answers") {
            if (!value(o.answers))
                return false;
        } else if (arg == "--module") {
            if (!value(v))
                return false;
            o.modules.push_back(v);
        } else if (arg == "--log") {
            if (!value(o.log))
                return false;
        } else if (arg == "--home") {
            if (!value(o.home))
                return false;
        } else if (arg == "--log-level") {
            if (!value(v))
                return false;
            if (!ParseInt(v, o.logLevel) || o.logLevel < 0 || o.logLevel > kLogLevelMax) {
                error = "--log-level takes 0 to " + std::to_string(kLogLevelMax);
                return false;
            }
        } else if (attach && arg == "--save") {
            if (!value(o.save))
                return false;
        } else if (attach && arg == "--obj") {
            if (!value(o.obj))
                return false;
        } else if (attach && arg == "--json") {
            if (!value(o.json))
                return false;
        } else if (!arg.empty() && arg[0] == '-' && arg != "-") {
            error = "unknown option " + arg;
            return false;
        } else if (o.target.empty()) {
            o.target = arg;
        } else {
            error = "unexpected argument " + arg;
            return false;
        }
    }
    if (o.target.empty()) {
        error = attach ? "no drawing given" : "no script given";
        return false;
    }
    return true;
}

// The build puts programs in bin/ and libraries in lib/ beside it.
std::string DefaultModule()
{
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return "libcarrow.so";
    return (exe.parent_path().parent_path() / "lib" / "libcarrow.so").string();
}

std::string Quoted(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

LRESULT MainWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// The host's main window, owner of the module's message boxes and dialogs.
HWND CreateMainWindow()
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = MainWindowProc;
    wc.lpszClassName = "SceneHostMainWindow";
    RegisterClassA(&wc);
    return CreateWindowExA(0, wc.lpszClassName, "scene-host", WS_OVERLAPPEDWINDOW, 0, 0, 1280, 800, nullptr,
                           nullptr, nullptr, nullptr);
}

} // namespace

int SceneHostMain(int argc, char** argv, std::ostream& out, std::ostream& err)
{
    Options opt;
    std::string error;
    if (argc >= 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "help")) {
        out << kUsage << kHelp;
        return kExitOk;
    }
    if (!ParseOptions(argc, argv, opt, error)) {
        err << "scene-host: " << error << "\n" << kUsage;
        return kExitUsage;
    }
    if (opt.modules.empty())
        opt.modules.push_back(DefaultModule());

    std::vector<std::string> script;
    if (opt.command == "run" && !ReadLines(opt.target, script)) {
        err << "scene-host: cannot read the script " << opt.target << "\n";
        return kExitUsage;
    }

    Interface* ip = GetCOREInterface();
    if (!opt.home.empty())
        ip->SetDirRoot(opt.home);
    ClassDirectory& directory = GetClassDirectory();
    RegisterHostObjectClasses(directory);
    Interface::RegisterSceneClasses(directory);

    if (opt.log.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(ip->GetDir(APP_TEMP_DIR), ec);
        opt.log = std::string(ip->GetDir(APP_TEMP_DIR)) + "/scene-host.log";
    }
    if (!ip->Log()->SetLogFile(opt.log)) {
        err << "scene-host: cannot write the log file " << opt.log << "\n";
        return kExitUsage;
    }
    LogEcho echo(opt.log, opt.logLevel, err);

    std::vector<UiAction> answers;
    if (!opt.answers.empty() && !ReadAnswersFile(opt.answers, answers, error)) {
        err << "scene-host: " << error << "\n";
        ip->Log()->SetLogFile({});
        return kExitUsage;
    }
    UiScript::Reset();
    PushAnswers(answers);

    TerminalProgress progress(stderr, isatty(STDERR_FILENO) != 0, [&echo] { echo.Flush(); });
    ip->SetProgressDisplay(&progress);
    HWND mainWnd = CreateMainWindow();
    ip->SetMainHWnd(mainWnd);

    std::vector<std::unique_ptr<PluginModule>> modules;
    for (const std::string& path : opt.modules) {
        std::unique_ptr<PluginModule> module = PluginModule::Load(path, directory, error);
        if (!module) {
            // The log echo shows it from level 1 on; below that it still
            // must not pass unseen.
            if (opt.logLevel < 1)
                err << "scene-host: " << error << "; the module is not used\n";
            ip->Log()->LogEntry(SYSLOG_ERROR, NO_DIALOG, nullptr, "scene-host: %s; the module is not used",
                                error.c_str());
            continue;
        }
        ip->Log()->LogEntry(SYSLOG_INFO, NO_DIALOG, nullptr, "scene-host: loaded %s (%s), %d classes",
                            path.c_str(), module->Description().c_str(), module->ClassCount());
        for (const std::string& w : module->Warnings()) {
            ip->Log()->LogEntry(SYSLOG_WARN, NO_DIALOG, nullptr, "scene-host: %s: %s", path.c_str(), w.c_str());
        }
        modules.push_back(std::move(module));
    }
    echo.Flush();

    int status = kExitOk;
    if (opt.command == "attach" && modules.empty()) {
        err << "scene-host: no module to attach the drawing with\n";
        status = kExitUsage;
    } else {
        directory.ResetAllClassParams(FALSE);
        BroadcastNotification(NOTIFY_SYSTEM_STARTUP);
        echo.Flush();

        ScriptRunner runner(out, err, [&echo] { echo.Flush(); });
        runner.ReportShown();
        if (opt.command == "run") {
            if (!runner.Run(script, opt.target))
                status = kExitScript;
        } else {
            if (!runner.Run({"CarrowMgr.Attach " + Quoted(opt.target)}, "attach")) {
                status = kExitScript;
            } else if (runner.LastResult() != "true") {
                err << "scene-host: " << opt.target << " was not attached\n";
                status = kExitScript;
            } else {
                std::vector<std::string> lines;
                if (!opt.save.empty())
                    lines.push_back("save " + Quoted(opt.save));
                if (!opt.obj.empty())
                    lines.push_back("obj " + Quoted(opt.obj));
                if (!opt.json.empty())
                    lines.push_back("print json " + Quoted(opt.json));
                lines.push_back("print text");
                if (!runner.Run(lines, "attach"))
                    status = kExitScript;
            }
        }
        if (UiScript::Pending() > 0)
            err << "scene-host: warning: " << UiScript::Pending() << " answers were not used\n";
    }

    // The module's objects go while its code is still loaded; undo entries
    // would otherwise outlive it.
    ip->ResetScene();
    for (auto it = modules.rbegin(); it != modules.rend(); ++it)
        (*it)->Shutdown();
    theHold.ClearUndoBuffer();
    // Windows the modules left under the main window are destroyed while
    // their procedures are still loaded.
    ip->SetMainHWnd(nullptr);
    if (mainWnd)
        DestroyWindow(mainWnd);
    PumpMessages();
    echo.Flush();
    for (auto it = modules.rbegin(); it != modules.rend(); ++it)
        (*it)->Close();
    modules.clear();
    ip->SetProgressDisplay(nullptr);
    ip->Log()->SetLogFile({});
    echo.Flush();
    return status;
}
