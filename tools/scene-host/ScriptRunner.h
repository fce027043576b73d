// Runs a script of the host program, line by line, on the user-interface
// thread. A line is either a call of a published function or property
// (the first word holds a dot: "CarrowMgr.Attach \"site.dxf\"",
// "CarrowMgr.Reload 1 translateMaterials:false", "CarrowMgr.numLinks",
// "Iface.prop = value") or a host command:
//
//   save PATH | load PATH | reset      scene files and a reset scene
//   new [all|objects|hierarchy]        a new scene, keeping nothing, the
//                                      objects, or the objects in their
//                                      hierarchy
//   undo [N] | redo [N]                the host's undo stack
//   select [NAME ...]                  the selection (no names: none)
//   move NAME X Y Z                    a node moved in world space (undoable)
//   units TYPE [SCALE]                 the system unit (inches ... kilometers)
//   quiet on|off                       the host's quiet mode
//   print [text|json] [PATH]           the scene, to the output or a file
//   obj PATH                           the scene as an OBJ file
//   wait MS                            time for watch threads, messages pumped
//   classes                            the modules' classes, in their order
//   action TABLE ID                    runs an action item (ids in decimal
//                                      or 0x hex)
//   echo TEXT ...                      a line of text
//
// Each executed line is echoed ("> line"), its answer printed below it, and
// every message box or dialog shown meanwhile is printed. The first line
// that fails (a call answering other than FPS_OK, a command that cannot be
// done, a line that does not parse) ends the run with an error naming the
// script and the line number.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

class ScriptRunner {
public:
    // afterLine runs after every line (the host program echoes its log).
    ScriptRunner(std::ostream& out, std::ostream& err, std::function<void()> afterLine = {});
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    // True when every line ran.
    bool Run(const std::vector<std::string>& lines, const std::string& sourceName);
    bool RunFile(const std::string& path);

    // One line; false with error set when it failed. result receives the
    // answer of a published call ("" for none).
    bool RunLine(const std::string& line, std::string& result, std::string& error);

    // The answer of the last line that Run ran ("" for none).
    const std::string& LastResult() const { return m_lastResult; }

    // Prints the message boxes and dialogs shown since the last call.
    void ReportShown();

private:
    bool RunCommand(const std::string& line, std::string& result, std::string& error);

    std::ostream& m_out;
    std::ostream& m_err;
    std::function<void()> m_afterLine;
    size_t m_shownReported = 0;
    size_t m_refusalsReported = 0;
    std::string m_lastResult;
};

// The lines of a file; false when it cannot be read.
bool ReadLines(const std::string& path, std::vector<std::string>& lines);
