#include "host/Interface.h"

#include "host/ActionManager.h"
#include "host/Hold.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

// Length of one unit of each type in inches.
double InchesPer(int type)
{
    switch (type) {
    case UNITS_INCHES: return 1.0;
    case UNITS_FEET: return 12.0;
    case UNITS_MILES: return 63360.0;
    case UNITS_MILLIMETERS: return 1.0 / 25.4;
    case UNITS_CENTIMETERS: return 1.0 / 2.54;
    case UNITS_METERS: return 1.0 / 0.0254;
    case UNITS_KILOMETERS: return 1000.0 / 0.0254;
    default: return 0.0;
    }
}

struct DirName {
    int id;
    const char* folder;
};

constexpr DirName kDirs[] = {
    {APP_IMPORT_DIR, "import"},     {APP_SCENE_DIR, "scenes"},     {APP_HELP_DIR, "help"},
    {APP_PLUGCFG_DIR, "plugcfg"},   {APP_STDPLUGS_DIR, "stdplugs"}, {APP_TEMP_DIR, "temp"},
};

std::string DefaultRoot()
{
    if (const char* home = std::getenv("CARROW_HOST_HOME"); home && *home)
        return home;
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/carrow-host";
}

void MakeFolder(const std::string& path)
{
    std::error_code ignored;
    std::filesystem::create_directories(path, ignored);
}

std::string Format(const char* format, double value, const char* suffix)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, format, value, suffix);
    return buf;
}

} // namespace

Interface::Interface()
{
    SetDefaultsLocked();
}

Interface::~Interface() = default;

void Interface::SetDefaultsLocked()
{
    m_mainWnd = nullptr;
    m_quiet = FALSE;
    m_unitType = UNITS_INCHES;
    m_unitScale = 1.0f;
    m_unitDisplay = UNITDISP_GENERIC;
    m_dirs.clear();
    const std::string root = DefaultRoot();
    for (const DirName& d : kDirs)
        m_dirs[d.id] = root + "/" + d.folder;
    m_curFile.clear();
    m_debugLines.clear();
    m_progress = ProgressState();
    m_progressDisplay = nullptr;
    m_cancel = false;
    m_prompts.clear();
    m_tempPrompt.clear();
    m_promptHistory.clear();
    m_redraws = 0;
    m_completeRedraws = 0;
    m_appId = 1;
    m_linkingState = 0;
    m_extendedLinkState = 0;
    m_acceleratorsOff = 0;
    m_macroSuspend = 0;
    m_hooks.clear();
}

void Interface::ResetSession()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        SetDefaultsLocked();
    }
    m_log.Clear();
    m_log.SetLogFile({});
    m_help.Clear();
}

HWND Interface::GetMainHWnd() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_mainWnd;
}

void Interface::SetMainHWnd(HWND hwnd)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_mainWnd = hwnd;
}

BOOL Interface::GetQuietMode() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_quiet;
}

void Interface::SetQuietMode(BOOL quiet)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_quiet = quiet ? TRUE : FALSE;
}

int Interface::GetMasterUnitInfo(int* type, float* scale) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (type)
        *type = m_unitType;
    if (scale)
        *scale = m_unitScale;
    return TRUE;
}

bool Interface::SetMasterUnitInfo(int type, float scale)
{
    if (InchesPer(type) == 0.0 || !std::isfinite(scale) || scale <= 0.0f)
        return false;
    std::lock_guard<std::mutex> guard(m_lock);
    m_unitType = type;
    m_unitScale = scale;
    return true;
}

double Interface::GetMasterScale(int type) const
{
    double per = InchesPer(type);
    if (per == 0.0)
        return 0.0;
    std::lock_guard<std::mutex> guard(m_lock);
    return static_cast<double>(m_unitScale) * InchesPer(m_unitType) / per;
}

int Interface::GetUnitDisplayType() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_unitDisplay;
}

void Interface::SetUnitDisplayType(int type)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_unitDisplay = type;
}

std::string Interface::FormatWorldUnits(float value) const
{
    if (!std::isfinite(value))
        return {};
    int display = GetUnitDisplayType();
    double shown = value;
    const char* suffix = "";
    if (display == UNITDISP_METRIC) {
        shown = value * GetMasterScale(UNITS_METERS);
        suffix = "m";
    } else if (display == UNITDISP_US) {
        shown = value * GetMasterScale(UNITS_INCHES);
        suffix = "\"";
    }
    const double magnitude = std::fabs(shown);
    if (magnitude > 1e15 || (magnitude != 0.0 && magnitude < 1e-9))
        return {};
    return Format("%g%s", shown, suffix);
}

const char* Interface::GetDir(int which) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_dirs.find(which);
    return it == m_dirs.end() ? "" : it->second.c_str();
}

bool Interface::SetDir(int which, const std::string& path)
{
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_dirs.find(which);
    if (it == m_dirs.end())
        return false;
    it->second = path;
    MakeFolder(path);
    return true;
}

void Interface::SetDirRoot(const std::string& root)
{
    std::lock_guard<std::mutex> guard(m_lock);
    for (const DirName& d : kDirs) {
        m_dirs[d.id] = root + "/" + d.folder;
        MakeFolder(m_dirs[d.id]);
    }
}

std::string Interface::GetCurFilePath() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_curFile;
}

std::string Interface::GetCurFileName() const
{
    std::string path = GetCurFilePath();
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void Interface::SetCurFilePath(const std::string& path)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_curFile = path;
}

void Interface::DebugPrintV(const char* format, va_list args)
{
    if (!format)
        return;
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (n > 0) {
        text.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(text.data(), text.size(), format, args);
        text.resize(static_cast<size_t>(n));
    }
    std::lock_guard<std::mutex> guard(m_lock);
    m_debugLines.push_back(std::move(text));
    if (m_debugLines.size() > LogSys::kMaxLines)
        m_debugLines.pop_front();
}

std::vector<std::string> Interface::DebugLines() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return {m_debugLines.begin(), m_debugLines.end()};
}

BOOL Interface::ProgressStart(const char* title, BOOL showBar, ProgressWorkFn fn, void* arg)
{
    ProgressDisplay* display = nullptr;
    std::string text = title ? title : "";
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_progress.active = true;
        m_progress.title = text;
        m_progress.percent = 0;
        ++m_progress.starts;
        m_cancel = false;
        display = m_progressDisplay;
    }
    if (display)
        display->Start(text, showBar != FALSE);
    // The work function runs at once on the caller's thread; the progress
    // stays open until ProgressEnd, so callers may also update it later.
    if (fn)
        fn(arg);
    return TRUE;
}

void Interface::ProgressUpdate(int percent, BOOL showPercent, const char* title)
{
    ProgressDisplay* display = nullptr;
    std::string text;
    percent = std::clamp(percent, 0, 100);
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!m_progress.active)
            return;
        m_progress.percent = percent;
        if (title)
            m_progress.title = title;
        ++m_progress.updates;
        text = m_progress.title;
        display = m_progressDisplay;
    }
    if (display)
        display->Update(percent, showPercent != FALSE, text);
}

void Interface::ProgressEnd()
{
    ProgressDisplay* display = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!m_progress.active)
            return;
        m_progress.active = false;
        ++m_progress.ends;
        display = m_progressDisplay;
    }
    if (display)
        display->End();
}

BOOL Interface::GetCancel()
{
    ProgressDisplay* display = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_cancel)
            return TRUE;
        display = m_progressDisplay;
    }
    if (!display || !display->CancelRequested())
        return FALSE;
    std::lock_guard<std::mutex> guard(m_lock);
    m_cancel = true;
    return TRUE;
}

void Interface::SetCancel(BOOL cancel)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_cancel = cancel != FALSE;
}

void Interface::SetProgressDisplay(ProgressDisplay* display)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_progressDisplay = display;
}

ProgressState Interface::GetProgressState() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_progress;
}

void Interface::PushPrompt(const char* text)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_prompts.emplace_back(text ? text : "");
    m_promptHistory.push_back(m_prompts.back());
}

void Interface::PopPrompt()
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_prompts.empty())
        m_prompts.pop_back();
}

void Interface::ReplacePrompt(const char* text)
{
    std::lock_guard<std::mutex> guard(m_lock);
    std::string t = text ? text : "";
    if (m_prompts.empty())
        m_prompts.push_back(t);
    else
        m_prompts.back() = t;
    m_promptHistory.push_back(t);
}

void Interface::DisplayTempPrompt(const char* text, int)
{
    // Headless: the prompt stays until it is removed or replaced; the
    // duration has nothing to time out on.
    std::lock_guard<std::mutex> guard(m_lock);
    m_tempPrompt = text ? text : "";
    m_promptHistory.push_back(m_tempPrompt);
}

void Interface::RemoveTempPrompt()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_tempPrompt.clear();
}

std::string Interface::GetPrompt() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_tempPrompt.empty())
        return m_tempPrompt;
    return m_prompts.empty() ? std::string() : m_prompts.back();
}

std::vector<std::string> Interface::PromptHistory() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_promptHistory;
}

void Interface::RedrawViews(TimeValue, DWORD)
{
    std::lock_guard<std::mutex> guard(m_lock);
    ++m_redraws;
}

void Interface::ForceCompleteRedraw(BOOL)
{
    std::lock_guard<std::mutex> guard(m_lock);
    ++m_completeRedraws;
}

int Interface::RedrawCount() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_redraws;
}

int Interface::CompleteRedrawCount() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_completeRedraws;
}

int Interface::GetAppID() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_appId;
}

void Interface::SetAppID(int id)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_appId = id;
}

int Interface::GetLinkingState() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_linkingState;
}

void Interface::SetLinkingState(int value)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_linkingState = value;
}

int Interface::GetExtendedLinkState() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_extendedLinkState;
}

void Interface::SetExtendedLinkState(int value)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_extendedLinkState = value;
}

IActionManager* Interface::GetActionManager()
{
    return ::GetActionManager();
}

void Interface::SuspendMacroRecorder()
{
    std::lock_guard<std::mutex> guard(m_lock);
    ++m_macroSuspend;
}

void Interface::ResumeMacroRecorder()
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_macroSuspend > 0)
        --m_macroSuspend;
}

bool Interface::MacroRecorderSuspended() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_macroSuspend > 0;
}

void Interface::RecordHook(const char* name)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_hooks.emplace_back(name);
}

BOOL Interface::SystemSetting(int request)
{
    if (request == SYSSET_CLEAR_UNDO) {
        theHold.ClearUndoBuffer();
        return TRUE;
    }
    RecordHook(("SystemSetting " + std::to_string(request)).c_str());
    return TRUE;
}

void Interface::RefreshMacroButtons()
{
    RecordHook("RefreshMacroButtons");
}

void Interface::RefreshAfterAttach()
{
    RecordHook("RefreshAfterAttach");
}

void Interface::EndImportOperation()
{
    RecordHook("EndImportOperation");
}

void Interface::DisableAccelerators()
{
    RecordHook("DisableAccelerators");
    std::lock_guard<std::mutex> guard(m_lock);
    ++m_acceleratorsOff;
}

void Interface::EnableAccelerators()
{
    RecordHook("EnableAccelerators");
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_acceleratorsOff > 0)
        --m_acceleratorsOff;
}

bool Interface::AcceleratorsEnabled() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_acceleratorsOff == 0;
}

void Interface::RegisterDlgWnd(HWND)
{
    RecordHook("RegisterDlgWnd");
}

void Interface::UnRegisterDlgWnd(HWND)
{
    RecordHook("UnRegisterDlgWnd");
}

std::vector<std::string> Interface::HookCalls() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_hooks;
}

void Interface::ClearHookCalls()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_hooks.clear();
}

Interface* GetCOREInterface()
{
    static Interface core;
    return &core;
}

Interface7* GetCOREInterface7()
{
    return GetCOREInterface();
}

void DebugPrint(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    GetCOREInterface()->DebugPrintV(format, args);
    va_end(args);
}
