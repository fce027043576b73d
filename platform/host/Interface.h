// Host stand-in: the host's core interface, one per process
// (GetCOREInterface). It answers the main window, quiet mode, the system
// unit and its display, the host's folders, the current scene file, the
// system log and debug output, progress with its cancel query, prompts,
// viewport redraws, the application id, the host states a plug-in saves and
// restores around its operations, and the scene itself (nodes, selection,
// layers, materials, the track-view tree).
//
// Host hooks whose effect lies with the host (refreshes and notices with no
// visible result here) are recorded by name, in call order, so that tests
// can see them.
//
// Threads: the log, debug output, progress and prompts may be used from any
// thread; the scene belongs to the user-interface thread and to a watch
// thread holding the program's reload lock.
#pragma once

#include "host/CStr.h"
#include "host/Color.h"
#include "host/INode.h"
#include "host/HelpSys.h"
#include "host/LogSys.h"
#include "host/NameMaker.h"
#include "host/ProgressDisplay.h"
#include "host/TimeValue.h"
#include "win/WinTypes.h"

#include <cstdarg>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// System unit types.
inline constexpr int UNITS_INCHES = 0;
inline constexpr int UNITS_FEET = 1;
inline constexpr int UNITS_MILES = 2;
inline constexpr int UNITS_MILLIMETERS = 3;
inline constexpr int UNITS_CENTIMETERS = 4;
inline constexpr int UNITS_METERS = 5;
inline constexpr int UNITS_KILOMETERS = 6;

// Unit display types.
inline constexpr int UNITDISP_GENERIC = 0;
inline constexpr int UNITDISP_METRIC = 1;
inline constexpr int UNITDISP_US = 2;

// Folder ids of GetDir.
inline constexpr int APP_IMPORT_DIR = 2;
inline constexpr int APP_SCENE_DIR = 3;
inline constexpr int APP_HELP_DIR = 4;
inline constexpr int APP_PLUGCFG_DIR = 9;
inline constexpr int APP_STDPLUGS_DIR = 10;
inline constexpr int APP_TEMP_DIR = 29;

// Modes of Interface::NewScene.
inline constexpr int NEW_ALL = 1;
inline constexpr int NEW_KEEP_HIERARCHY = 2;
inline constexpr int NEW_KEEP_OBJECTS = 3;

// Requests of Interface::SystemSetting.
inline constexpr int SYSSET_CLEAR_UNDO = 2;

// Redraw flags.
inline constexpr DWORD REDRAW_NORMAL = 0x1;
inline constexpr DWORD REDRAW_INTERACTIVE = 0x2;

class ClassDirectory;
class IActionManager;
class ILayerManager;
class ITrackViewNode;
class MtlBaseLib;
class Object;

enum CloneType {
    NODE_COPY = 0,
    NODE_INSTANCE = 1,
    NODE_REFERENCE = 2,
};

// The parameter of the node-cloning notifications: the nodes to clone, and
// after cloning the new nodes (in the same order) and how they were made.
struct NodeCloneNotify {
    INodeTab* origNodes = nullptr;
    INodeTab* clonedNodes = nullptr;  // null before cloning
    CloneType cloneType = NODE_COPY;
};

using ProgressWorkFn = DWORD (*)(void* arg);

struct ProgressState {
    bool active = false;
    std::string title;
    int percent = 0;
    int starts = 0;
    int updates = 0;
    int ends = 0;
};

class Interface {
public:
    Interface();
    ~Interface();
    Interface(const Interface&) = delete;
    Interface& operator=(const Interface&) = delete;

    // Back to a fresh session: defaults for every setting below, empty log,
    // no progress or prompts, counters and hook records cleared. The scene
    // is left alone (ResetScene).
    void ResetSession();

    HWND GetMainHWnd() const;
    void SetMainHWnd(HWND hwnd);

    BOOL GetQuietMode() const;
    void SetQuietMode(BOOL quiet);

    // The system unit: one system unit is scale units of type.
    int GetMasterUnitInfo(int* type, float* scale) const;
    // False (and nothing changes) for an unknown type or a scale that is not
    // a positive finite number.
    [[nodiscard]] bool SetMasterUnitInfo(int type, float scale);
    // One system unit expressed in units of type; 0 for an unknown type.
    double GetMasterScale(int type) const;
    int GetUnitDisplayType() const;
    void SetUnitDisplayType(int type);
    // A length in system units as the scene displays it ("12.5in", "3.2m",
    // "0.25" for generic units); empty when the value is not finite or too
    // large or small to show.
    std::string FormatWorldUnits(float value) const;

    // Folders: all start under one root (the CARROW_HOST_HOME environment
    // variable, else a folder in the system's temporary folder), one
    // subfolder each; an unknown id answers "".
    const char* GetDir(int which) const;
    bool SetDir(int which, const std::string& path);
    void SetDirRoot(const std::string& root);

    // The scene file last loaded or saved; "" for a new scene.
    std::string GetCurFilePath() const;
    std::string GetCurFileName() const;  // the file name part
    void SetCurFilePath(const std::string& path);

    LogSys* Log() { return &m_log; }
    void DebugPrintV(const char* format, va_list args);
    std::vector<std::string> DebugLines() const;

    BOOL ProgressStart(const char* title, BOOL showBar, ProgressWorkFn fn, void* arg);
    void ProgressUpdate(int percent, BOOL showPercent = TRUE, const char* title = nullptr);
    void ProgressEnd();
    BOOL GetCancel();
    void SetCancel(BOOL cancel);
    void SetProgressDisplay(ProgressDisplay* display);
    ProgressState GetProgressState() const;

    void PushPrompt(const char* text);
    void PopPrompt();
    void ReplacePrompt(const char* text);
    void DisplayTempPrompt(const char* text, int msec = 1000);
    void RemoveTempPrompt();
    // The prompt shown now: the temporary one, else the top of the stack.
    std::string GetPrompt() const;
    std::vector<std::string> PromptHistory() const;

    TimeValue GetTime() const { return 0; }
    void RedrawViews(TimeValue t, DWORD flags = REDRAW_NORMAL);
    void ForceCompleteRedraw(BOOL doDisabled = TRUE);
    int RedrawCount() const;
    int CompleteRedrawCount() const;

    int GetAppID() const;
    void SetAppID(int id);

    // Host states that a plug-in saves, clears and restores around linking
    // and importing; the host gives them no further meaning here.
    int GetLinkingState() const;
    void SetLinkingState(int value);
    int GetExtendedLinkState() const;
    void SetExtendedLinkState(int value);

    // The scene. The root node, the layer manager and the track-view root
    // exist from construction; ResetScene replaces them by empty ones.
    INode* GetRootNode();
    ILayerManager* GetLayerManager();
    ITrackViewNode* GetTrackViewRootNode();
    // The materials of the scene's nodes, in hierarchy order (rebuilt on
    // each call), and the material library (kept across scenes).
    MtlBaseLib& GetSceneMtls();
    MtlBaseLib& GetMaterialLibrary();
    // A node for the object under the root node, on the current layer, with
    // a matrix controller; a null or empty name gives the object's class name
    // made unique. Null for a null object.
    INode* CreateObjectNode(Object* obj, const char* name = nullptr);
    // Deletes the nodes (the root and null entries are skipped); their
    // children move to the deleted node's parent, keeping their world
    // transforms with keepChildTM. Everything that references a node hears
    // REFMSG_TARGET_DELETED. Answers the number deleted.
    int DeleteNodes(INodeTab& nodes, bool keepChildTM = true, bool redraw = true, bool overrideSlaveTM = false);
    void DeleteNode(INode* node, BOOL redraw = TRUE, BOOL overrideSlaves = FALSE);
    // Clones the nodes (with their descendants when expandHierarchies), each
    // under its source's parent or under the copy of that parent, names made
    // unique, top copies moved by offset. A copy clones the objects, an
    // instance or reference shares them. NOTIFY_PRE_NODES_CLONED and
    // NOTIFY_POST_NODES_CLONED carry a NodeCloneNotify. False when there is
    // nothing to clone.
    bool CloneNodes(INodeTab& nodes, const Point3& offset, bool expandHierarchies = true,
                    CloneType cloneType = NODE_COPY, INodeTab* resultSource = nullptr,
                    INodeTab* resultTarget = nullptr);
    // The first node of the hierarchy with exactly this name.
    INode* GetINodeByName(const char* name);
    // Every node under the root, depth first.
    INodeTab AllNodes();
    // A name maker holding the scene's node names (initFromScene) or none;
    // the caller deletes it.
    NameMaker* NewNameMaker(BOOL initFromScene = TRUE);
    // name, or a unique form of it when a scene node has it already.
    void MakeNameUnique(CStr& name);
    // Makes target the node's target node.
    void BindToTarget(INode* node, INode* target);

    void SelectNode(INode* node, int clearSel = 1);
    void DeSelectNode(INode* node);
    void SelectNodeTab(INodeTab& nodes, BOOL sel, BOOL redraw = TRUE);
    void ClearNodeSelection(BOOL redraw = TRUE);
    int GetSelNodeCount();
    INode* GetSelNode(int i);

    // User-interface colours by number; an unknown number answers grey.
    Color GetUIColor(int which) const;

    // Replaces the scene by an empty one, with the reset notifications.
    void ResetScene();
    // Starts a new scene with the new-scene notifications, whose parameter
    // points to the mode: NEW_ALL empties the scene as a reset does;
    // NEW_KEEP_OBJECTS keeps the nodes, each moved under the root node with
    // its world transform; NEW_KEEP_HIERARCHY keeps the nodes as they are.
    // The scene then has no file.
    void NewScene(int mode);
    // Saves the scene (root node, layers, track-view tree), with the save
    // notifications; the scene file path becomes path on success.
    [[nodiscard]] bool SaveScene(const char* path, std::string& error);
    // Loads a scene in place of the current one, with the open
    // notifications. On failure the current scene stays and error says why.
    [[nodiscard]] bool LoadScene(const char* path, std::string& error);
    // The host's own classes, which the scene loader must know; called by
    // SaveScene and LoadScene, and by a host that keeps its own directory.
    static void RegisterSceneClasses(ClassDirectory& directory);

    HelpSys* GetHelpSys() { return &m_help; }
    // The action manager of the process (GetActionManager).
    IActionManager* GetActionManager();

    // The macro recorder records nothing here; suspensions nest.
    void SuspendMacroRecorder();
    void ResumeMacroRecorder();
    bool MacroRecorderSuspended() const;

    // A host system request: SYSSET_CLEAR_UNDO clears the undo buffer;
    // other requests are recorded hooks. Answers TRUE.
    BOOL SystemSetting(int request);

    // Recorded hooks.
    void RefreshMacroButtons();
    void RefreshAfterAttach();
    void EndImportOperation();
    void DisableAccelerators();
    void EnableAccelerators();
    void RegisterDlgWnd(HWND hwnd);
    void UnRegisterDlgWnd(HWND hwnd);
    bool AcceleratorsEnabled() const;
    std::vector<std::string> HookCalls() const;
    void ClearHookCalls();

private:
    void RecordHook(const char* name);
    void MakeEmptyScene();
    void DropScene();
    void SelectionRemove(INode* node);
    void SetDefaultsLocked();

    mutable std::mutex m_lock;
    HWND m_mainWnd = nullptr;
    BOOL m_quiet = FALSE;
    int m_unitType = UNITS_INCHES;
    float m_unitScale = 1.0f;
    int m_unitDisplay = UNITDISP_GENERIC;
    std::map<int, std::string> m_dirs;
    std::string m_curFile;
    LogSys m_log;
    std::deque<std::string> m_debugLines;
    ProgressState m_progress;
    ProgressDisplay* m_progressDisplay = nullptr;
    bool m_cancel = false;
    std::vector<std::string> m_prompts;
    std::string m_tempPrompt;
    std::vector<std::string> m_promptHistory;
    int m_redraws = 0;
    int m_completeRedraws = 0;
    int m_appId = 1;
    int m_linkingState = 0;
    int m_extendedLinkState = 0;
    int m_acceleratorsOff = 0;
    int m_macroSuspend = 0;
    HelpSys m_help;
    std::vector<std::string> m_hooks;

    INode* m_root = nullptr;
    ILayerManager* m_layers = nullptr;
    ITrackViewNode* m_trackView = nullptr;
    // Never freed: the core interface lives until the process ends, after
    // the reference system's own statics may be gone.
    MtlBaseLib* m_sceneMtls = nullptr;
    MtlBaseLib* m_mtlLibrary = nullptr;
    std::vector<INode*> m_selection;
};

// The host's core interface; never null.
Interface* GetCOREInterface();
// Later revisions of the core interface are the same object here.
using Interface7 = Interface;
Interface7* GetCOREInterface7();

// printf-style debug output of the host, kept with the core interface.
void DebugPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));
