// The attach of the benchmark drawing end to end, as the host program runs
// it: the module loaded through its plug-in exports, "CarrowMgr.Attach" by
// layer and by entity, an unchanged reload, on one core. Prints for each
// the time of read (the call until the progress display starts: opening,
// settings, layer table and counting), translate (while the progress
// display runs: the walk of the drawing into scene objects) and conclude
// (from the end of the progress to the answer: the object table's
// conclusion and the undo hold), and the peak memory.
//
// Goals: attach by layer at least 60 MB/s of drawing end to end; an
// unchanged reload no slower than the attach; peak memory at most 3 times
// the file. The drawing library's own read of the file is printed first for
// comparison.
//
//   bench_attach_bench [--smoke] [--entities N] [--module PATH] [drawing]
//
// The drawing (default bench-drawing.dxf; with --smoke, or
// CARROW_BENCH_SMOKE set, bench-drawing-smoke.dxf of 2,000 entities) is
// made with bench_kvdb_generate when it does not exist. When the module
// cannot be loaded or does not attach, the attach figures read "attach not
// available" with the reason, the read figures still stand, and the program
// ends with status 1 (the smoke run in the test script relies on it).
#include "kvdb/KvDbDatabase.h"
#include "kvdb/KvDbSymbolTable.h"
#include "kvdb/KvRxClass.h"

#include "host/ClassDirectory.h"
#include "host/Hold.h"
#include "host/HostObjectClasses.h"
#include "host/Interface.h"
#include "host/Notify.h"
#include "host/ProgressDisplay.h"

#include "scene-host/PluginModule.h"
#include "scene-host/ScriptRunner.h"

#include "win/WinIni.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

double PeakMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) * 1024.0 / 1e6; // ru_maxrss is in KiB
}

// Marks when the attach's progress display starts and ends.
class TimingProgress : public ProgressDisplay {
public:
    void Start(const std::string&, bool) override
    {
        if (!started) {
            started = true;
            start = Clock::now();
        }
    }
    void Update(int, bool, const std::string&) override {}
    void End() override
    {
        ended = true;
        end = Clock::now();
    }
    void Reset() { started = ended = false; }

    bool started = false, ended = false;
    Clock::time_point start, end;
};

std::string Quoted(const std::string& s)
{
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string ShellQuoted(const std::string& s)
{
    std::string out = "'";
    for (char c : s) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

struct RoadTimes {
    bool ok = false;
    std::string why;
    double read = 0, translate = 0, conclude = 0, total = 0;
};

// Runs one script line that starts a road and splits its time at the
// progress display's start and end.
RoadTimes TimeRoad(ScriptRunner& runner, TimingProgress& progress, const std::string& line)
{
    RoadTimes t;
    progress.Reset();
    std::string result, error;
    const Clock::time_point t0 = Clock::now();
    const bool ran = runner.RunLine(line, result, error);
    const Clock::time_point t1 = Clock::now();
    if (!ran || result != "true") {
        t.why = ran ? "the road answered " + (result.empty() ? std::string("nothing") : result) : error;
        return t;
    }
    t.ok = true;
    t.total = Seconds(t0, t1);
    if (progress.started && progress.ended) {
        t.read = Seconds(t0, progress.start);
        t.translate = Seconds(progress.start, progress.end);
        t.conclude = Seconds(progress.end, t1);
    } else {
        t.read = t.total; // no progress shown: the split is unknown
    }
    return t;
}

void PrintRoad(const char* what, const RoadTimes& t, double mb)
{
    if (!t.ok) {
        std::printf("%-18s attach not available (%s)\n", what, t.why.c_str());
        return;
    }
    std::printf("%-18s read %.3f s, translate %.3f s, conclude %.3f s; %.3f s end to end = %.1f MB/s\n", what,
                t.read, t.translate, t.conclude, t.total, t.total > 0 ? mb / t.total : 0.0);
}

// The combine scenario of the next attach, through the last-used settings
// the drawing settings read ("dwg_dxf_import.ini", [LastUsedSettings]).
void SetCombineScenario(int id)
{
    const std::string dir = GetCOREInterface()->GetDir(APP_PLUGCFG_DIR);
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const std::string ini = dir + "/dwg_dxf_import.ini";
    (void)WritePrivateProfileStringA("LastUsedSettings", "CombineScenarioID", std::to_string(id).c_str(), ini.c_str());
}

} // namespace

int main(int argc, char** argv)
{
    bool smoke = std::getenv("CARROW_BENCH_SMOKE") != nullptr;
    long entities = 0;
    std::string path, module = CARROW_MODULE_PATH;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--smoke") {
            smoke = true;
        } else if (arg == "--entities" && i + 1 < argc) {
            entities = std::strtol(argv[++i], nullptr, 10);
        } else if (arg == "--module" && i + 1 < argc) {
            module = argv[++i];
        } else if (!arg.empty() && arg[0] != '-') {
            path = arg;
        } else {
            std::fprintf(stderr, "usage: bench_attach_bench [--smoke] [--entities N] [--module PATH] [drawing]\n");
            return 2;
        }
    }
    if (entities <= 0)
        entities = smoke ? 2000 : 200000;
    if (path.empty())
        path = smoke ? "bench-drawing-smoke.dxf" : "bench-drawing.dxf";

    struct stat st{};
    if (stat(path.c_str(), &st) != 0) {
        const std::string command =
            ShellQuoted(KVDB_GENERATE_EXE) + " " + ShellQuoted(path) + " " + std::to_string(entities);
        std::fprintf(stderr, "making %s with %ld entities\n", path.c_str(), entities);
        if (std::system(command.c_str()) != 0 || stat(path.c_str(), &st) != 0) {
            std::fprintf(stderr, "cannot make the drawing %s\n", path.c_str());
            return 1;
        }
    }
    path = std::filesystem::absolute(path).string();
    const double mb = static_cast<double>(st.st_size) / 1e6;

    // The library's read alone.
    kvdbInitLibrary();
    {
        const std::u16string wide(path.begin(), path.end());
        auto db = std::make_unique<KvDbDatabase>(false, true);
        const Clock::time_point t0 = Clock::now();
        const Kv::ErrorStatus es = db->readDwgFile(wide.c_str());
        const Clock::time_point t1 = Clock::now();
        if (es != Kv::eOk) {
            std::fprintf(stderr, "the drawing library cannot read %s (status %d)\n", path.c_str(), static_cast<int>(es));
            return 1;
        }
        std::size_t count = 0;
        KvDbBlockTableRecord* ms = nullptr;
        if (kvdbOpenObject(ms, db->modelSpaceId()) == Kv::eOk) {
            count = ms->entityIds().size();
            (void)ms->close();
        }
        const double s = Seconds(t0, t1);
        std::printf("drawing            %s: %.1f MB, %zu model-space entities\n", path.c_str(), mb, count);
        std::printf("library read       %.3f s = %.1f MB/s; peak memory %.1f MB = %.2f x the file\n", s,
                    s > 0 ? mb / s : 0.0, PeakMb(), PeakMb() / mb);
    }

    // The host as the host program sets it up, with a home of its own.
    Interface* ip = GetCOREInterface();
    const std::string home = (std::filesystem::temp_directory_path() / "carrow-attach-bench").string();
    ip->SetDirRoot(home);
    ClassDirectory& directory = GetClassDirectory();
    RegisterHostObjectClasses(directory);
    Interface::RegisterSceneClasses(directory);
    TimingProgress progress;
    ip->SetProgressDisplay(&progress);

    std::string error;
    std::unique_ptr<PluginModule> plugin = PluginModule::Load(module, directory, error);
    RoadTimes byLayer, byEntity, reload;
    if (!plugin) {
        byLayer.why = byEntity.why = reload.why = error.empty() ? "the module does not load" : error;
    } else {
        directory.ResetAllClassParams(FALSE);
        BroadcastNotification(NOTIFY_SYSTEM_STARTUP);
        std::ostringstream out, err; // the script's echo is not the benchmark's output
        ScriptRunner runner(out, err);
        const std::string attach = "CarrowMgr.Attach " + Quoted(path);
        std::string result;
        SetCombineScenario(0); // "Layer"
        byLayer = TimeRoad(runner, progress, attach);
        reload = byLayer.ok ? TimeRoad(runner, progress, "CarrowMgr.Reload 1")
                            : RoadTimes{false, "no attach to reload", 0, 0, 0, 0};
        (void)runner.RunLine("reset", result, error);
        SetCombineScenario(21); // "Entity, Blocks as Node Hierarchy"
        byEntity = TimeRoad(runner, progress, attach);
        (void)runner.RunLine("reset", result, error);
    }
    PrintRoad("attach by layer", byLayer, mb);
    PrintRoad("attach by entity", byEntity, mb);
    PrintRoad("unchanged reload", reload, mb);
    if (byLayer.ok) {
        std::printf("goals              by layer %.1f MB/s (>= 60); reload %.2f x the attach (<= 1)\n",
                    byLayer.total > 0 ? mb / byLayer.total : 0.0, byLayer.total > 0 ? reload.total / byLayer.total : 0.0);
    }
    std::printf("peak memory        %.1f MB = %.2f x the file (goal <= 3)\n", PeakMb(), PeakMb() / mb);

    ip->ResetScene();
    if (plugin) {
        plugin->Shutdown();
        theHold.ClearUndoBuffer();
        plugin->Close();
    }
    ip->SetProgressDisplay(nullptr);
    return byLayer.ok && byEntity.ok && reload.ok ? 0 : 1;
}
