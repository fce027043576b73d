#include "scene-host/ScriptRunner.h"

#include "scene-host/ObjExport.h"
#include "scene-host/SceneReport.h"
#include "scene-host/ScriptWords.h"
#include "scene-host/UserAnswers.h"

#include "host/ActionManager.h"
#include "host/ClassDirectory.h"
#include "host/FunctionPublishing.h"
#include "host/Hold.h"
#include "host/INode.h"
#include "host/Interface.h"
#include "host/ScriptLine.h"
#include "win/UiScript.h"
#include "win/WinWindow.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <strings.h>
#include <thread>

namespace {

// Undo of a move: the node's world transform before and after.
class MoveRestore : public RestoreObj {
public:
    MoveRestore(INode* node, const Matrix3& before, const Matrix3& after)
        : m_node(node), m_before(before), m_after(after)
    {}
    void Restore(int) override { m_node->SetNodeTM(0, m_before); }
    void Redo() override { m_node->SetNodeTM(0, m_after); }
    CStr Description() override { return CStr("Move"); }

private:
    INode* m_node;
    Matrix3 m_before;
    Matrix3 m_after;
};

bool Is(const std::string& word, const char* name)
{
    return strcasecmp(word.c_str(), name) == 0;
}

std::string StatusText(FPStatus status)
{
    switch (status) {
    case FPS_OK: return "ok";
    case FPS_FAIL: return "the call failed";
    case FPS_NO_SUCH_FUNCTION: return "no such function";
    case FPS_NO_SUCH_INTERFACE: return "no such interface";
    case FPS_BAD_ARGUMENTS: return "bad arguments";
    case FPS_READ_ONLY: return "read only";
    }
    return "status " + std::to_string(static_cast<int>(status));
}

// A published call: the first word, unquoted, names Interface.member.
bool IsPublishedCall(const std::vector<ScriptWord>& words)
{
    return !words.empty() && !words[0].quoted && words[0].text.find('.') != std::string::npos &&
           words[0].text.front() != '.';
}

std::string NodeName(const std::string& word)
{
    return !word.empty() && word[0] == '$' ? word.substr(1) : word;
}

} // namespace

bool ReadLines(const std::string& path, std::vector<std::string>& lines)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    lines.clear();
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return !in.bad();
}

ScriptRunner::ScriptRunner(std::ostream& out, std::ostream& err, std::function<void()> afterLine)
    : m_out(out), m_err(err), m_afterLine(std::move(afterLine))
{
    m_shownReported = UiScript::Shown().size();
    m_refusalsReported = UiScript::Refusals().size();
}

void ScriptRunner::ReportShown()
{
    std::vector<UiShown> shown = UiScript::Shown();
    for (size_t i = m_shownReported; i < shown.size(); ++i)
        m_out << DescribeShown(shown[i]) << "\n";
    m_shownReported = shown.size();
    std::vector<std::string> refusals = UiScript::Refusals();
    for (size_t i = m_refusalsReported; i < refusals.size(); ++i)
        m_err << "warning: an answer could not be done: " << refusals[i] << "\n";
    m_refusalsReported = refusals.size();
    m_out.flush();
}

bool ScriptRunner::RunFile(const std::string& path)
{
    std::vector<std::string> lines;
    if (!ReadLines(path, lines)) {
        m_err << "error: cannot read script " << path << "\n";
        return false;
    }
    return Run(lines, path);
}

bool ScriptRunner::Run(const std::vector<std::string>& lines, const std::string& sourceName)
{
    for (size_t i = 0; i < lines.size(); ++i) {
        std::vector<ScriptWord> words;
        std::string why;
        // Blank and comment lines are neither echoed nor run.
        if (SplitWords(lines[i], words, why) && words.empty())
            continue;
        m_out << "> " << lines[i] << "\n";
        m_out.flush();
        std::string result;
        std::string error;
        const bool ok = RunLine(lines[i], result, error);
        m_lastResult = result;
        if (!result.empty())
            m_out << result << "\n";
        ReportShown();
        if (m_afterLine)
            m_afterLine();
        if (!ok) {
            m_out.flush();
            m_err << sourceName << ":" << i + 1 << ": error: " << error << "\n";
            m_err.flush();
            return false;
        }
    }
    m_out.flush();
    return true;
}

bool ScriptRunner::RunLine(const std::string& line, std::string& result, std::string& error)
{
    result.clear();
    error.clear();
    std::vector<ScriptWord> words;
    if (!SplitWords(line, words, error))
        return false;
    if (words.empty())
        return true;
    if (!IsPublishedCall(words))
        return RunCommand(line, result, error);

    ScriptCall call;
    switch (ParseScriptLine(line, call, error)) {
    case ScriptParse::Empty:
        return true;
    case ScriptParse::Error:
        return false;
    case ScriptParse::Call:
        break;
    }
    FPValue value;
    std::string why;
    FPStatus status = call.assignment
                          ? SetPropertyByName(call.interfaceName, call.member, call.assigned, why)
                          : CallByName(call.interfaceName, call.member, call.positional, call.keywords, value, why);
    if (status != FPS_OK) {
        error = call.interfaceName + "." + call.member + ": " + (why.empty() ? StatusText(status) : why);
        return false;
    }
    if (value.type != FPType::Void)
        result = value.ToString();
    return true;
}

bool ScriptRunner::RunCommand(const std::string& line, std::string& result, std::string& error)
{
    std::vector<ScriptWord> words;
    if (!SplitWords(line, words, error))
        return false;
    Interface* ip = GetCOREInterface();
    const std::string& verb = words[0].text;
    const size_t args = words.size() - 1;
    auto usage = [&](const char* text) {
        error = std::string("usage: ") + text;
        return false;
    };

    if (Is(verb, "save") || Is(verb, "load")) {
        if (args != 1)
            return usage(Is(verb, "save") ? "save PATH" : "load PATH");
        std::string why;
        const bool ok = Is(verb, "save") ? ip->SaveScene(words[1].text.c_str(), why)
                                         : ip->LoadScene(words[1].text.c_str(), why);
        if (!ok) {
            error = std::string(Is(verb, "save") ? "cannot save " : "cannot load ") + words[1].text + ": " + why;
            return false;
        }
        return true;
    }
    if (Is(verb, "reset")) {
        if (args != 0)
            return usage("reset");
        ip->ResetScene();
        GetClassDirectory().ResetAllClassParams(TRUE);
        return true;
    }
    if (Is(verb, "new")) {
        int mode = NEW_ALL;
        if (args == 1 && Is(words[1].text, "objects"))
            mode = NEW_KEEP_OBJECTS;
        else if (args == 1 && Is(words[1].text, "hierarchy"))
            mode = NEW_KEEP_HIERARCHY;
        else if (args > 1 || (args == 1 && !Is(words[1].text, "all")))
            return usage("new [all|objects|hierarchy]");
        ip->NewScene(mode);
        return true;
    }
    if (Is(verb, "undo") || Is(verb, "redo")) {
        const bool undo = Is(verb, "undo");
        int count = 1;
        if (args > 1 || (args == 1 && (!ParseInt(words[1].text, count) || count < 1)))
            return usage(undo ? "undo [N]" : "redo [N]");
        for (int i = 0; i < count; ++i) {
            const char* name = undo ? theHold.UndoName(0) : theHold.RedoName(0);
            std::string entry = name ? name : "";
            if (!(undo ? theHold.Undo() : theHold.Redo())) {
                error = undo ? "nothing to undo" : "nothing to redo";
                return false;
            }
            result += (result.empty() ? "" : "\n") + std::string(undo ? "undone: " : "redone: ") + entry;
        }
        return true;
    }
    if (Is(verb, "select")) {
        std::vector<INode*> nodes;
        for (size_t i = 1; i < words.size(); ++i) {
            INode* node = ip->GetINodeByName(NodeName(words[i].text).c_str());
            if (!node) {
                error = "no node named " + NodeName(words[i].text);
                return false;
            }
            nodes.push_back(node);
        }
        ip->ClearNodeSelection(FALSE);
        for (INode* node : nodes)
            ip->SelectNode(node, 0);
        result = std::to_string(ip->GetSelNodeCount()) + " selected";
        return true;
    }
    if (Is(verb, "move")) {
        float d[3] = {};
        if (args != 4 || !ParseFloat(words[2].text, d[0]) || !ParseFloat(words[3].text, d[1]) ||
            !ParseFloat(words[4].text, d[2]))
            return usage("move NAME X Y Z");
        INode* node = ip->GetINodeByName(NodeName(words[1].text).c_str());
        if (!node) {
            error = "no node named " + NodeName(words[1].text);
            return false;
        }
        const Matrix3 before = node->GetNodeTM(0);
        Matrix3 after = before;
        after.SetTrans(before.GetTrans() + Point3(d[0], d[1], d[2]));
        theHold.Begin();
        node->SetNodeTM(0, after);
        theHold.Put(new MoveRestore(node, before, after));
        theHold.Accept("Move");
        return true;
    }
    if (Is(verb, "units")) {
        float scale = 1.0f;
        if (args < 1 || args > 2 || (args == 2 && !ParseFloat(words[2].text, scale)))
            return usage("units inches|feet|miles|millimeters|centimeters|meters|kilometers [SCALE]");
        const int type = UnitType(words[1].text);
        if (type < 0) {
            error = "unknown unit " + words[1].text;
            return false;
        }
        if (!ip->SetMasterUnitInfo(type, scale)) {
            error = "the host refuses the unit " + words[1].text + " with scale " + std::to_string(scale);
            return false;
        }
        return true;
    }
    if (Is(verb, "quiet")) {
        bool on = false;
        if (args != 1 || !ParseSwitch(words[1].text, on))
            return usage("quiet on|off");
        ip->SetQuietMode(on ? TRUE : FALSE);
        return true;
    }
    if (Is(verb, "print")) {
        bool json = false;
        size_t at = 1;
        if (at < words.size() && !words[at].quoted && (Is(words[at].text, "json") || Is(words[at].text, "text"))) {
            json = Is(words[at].text, "json");
            ++at;
        }
        if (words.size() - at > 1)
            return usage("print [text|json] [PATH]");
        SceneReport scene = BuildSceneReport();
        if (at == words.size()) {
            json ? WriteSceneJson(scene, m_out) : WriteSceneText(scene, m_out);
            return true;
        }
        std::ofstream file(words[at].text, std::ios::binary | std::ios::trunc);
        if (file)
            json ? WriteSceneJson(scene, file) : WriteSceneText(scene, file);
        file.flush();
        if (!file) {
            error = "cannot write " + words[at].text;
            return false;
        }
        return true;
    }
    if (Is(verb, "obj")) {
        if (args != 1)
            return usage("obj PATH");
        ObjExportResult res = WriteSceneObj(words[1].text);
        if (!res.ok) {
            error = res.error;
            return false;
        }
        result = "wrote " + words[1].text + ": " + std::to_string(res.vertices) + " vertices, " +
                 std::to_string(res.faces) + " faces, " + std::to_string(res.lines) + " lines";
        return true;
    }
    if (Is(verb, "wait")) {
        int ms = 0;
        if (args != 1 || !ParseInt(words[1].text, ms) || ms < 0)
            return usage("wait MS");
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        do {
            PumpMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            // Watch threads show their boxes and log while we wait.
            ReportShown();
            if (m_afterLine)
                m_afterLine();
        } while (std::chrono::steady_clock::now() < until);
        PumpMessages();
        return true;
    }
    if (Is(verb, "classes")) {
        if (args != 0)
            return usage("classes");
        // Modules' classes in the order they were handed out; the host's own
        // classes have no module name.
        ClassDirectory& directory = GetClassDirectory();
        for (int i = 0; i < directory.Count(); ++i) {
            const ClassEntry* entry = directory.EntryAt(i);
            if (!entry || entry->ModuleName()[0] == '\0')
                continue;
            char line[256];
            std::snprintf(line, sizeof line, "%s: %s super 0x%x id (0x%08x, 0x%08x)%s", entry->ModuleName(),
                          entry->ClassName(), static_cast<unsigned>(entry->SuperClassID()),
                          static_cast<unsigned>(entry->ClassID().PartA()),
                          static_cast<unsigned>(entry->ClassID().PartB()), entry->IsPublic() ? " public" : "");
            result += (result.empty() ? "" : "\n") + std::string(line);
        }
        return true;
    }
    if (Is(verb, "action")) {
        int table = 0;
        int id = 0;
        if (args != 2 || !ParseInt(words[1].text, table) || !ParseInt(words[2].text, id))
            return usage("action TABLE-ID ACTION-ID");
        ActionTable* found = GetActionManager()->FindTable(static_cast<ActionTableId>(table));
        ActionItem* item = found ? found->GetActionById(id) : nullptr;
        if (!item) {
            error = "no action " + words[2].text + " in table " + words[1].text;
            return false;
        }
        const bool ran = GetActionManager()->ExecuteAction(static_cast<ActionTableId>(table), id);
        result = item->GetMenuText() + (ran ? ": done" : ": refused");
        result += item->IsChecked() ? " (checked)" : "";
        return true;
    }
    if (Is(verb, "echo")) {
        for (size_t i = 1; i < words.size(); ++i)
            result += (i > 1 ? " " : "") + words[i].text;
        return true;
    }
    error = "unknown command " + verb;
    return false;
}
