// A plug-in module for the host program's tests. It records every export
// call, the entry routine and the start-up notification in the host log
// ("TestModule: ..."), hands out two classes (a material and a helper) and
// publishes a small "CarrowMgr" interface whose Attach builds a box with a
// material, an outline shape and a marker helper under the box, and whose
// Rename asks for a name in a dialog of the module's own resources.
//
// Built four times: as it is, without LibVersion
// (TEST_MODULE_WITHOUT_VERSION), with an initialisation that answers FALSE
// (TEST_MODULE_FAILS_INIT) and with one that throws
// (TEST_MODULE_THROWS_IN_INIT).
#include "host/ClassDesc.h"
#include "host/FunctionPublishing.h"
#include "host/Hold.h"
#include "host/INode.h"
#include "host/Interface.h"
#include "host/LayerManager.h"
#include "host/LinearShape.h"
#include "host/Mtl.h"
#include "host/Notify.h"
#include "host/Object.h"
#include "host/TriObject.h"
#include "win/WinControls.h"
#include "win/WinDialog.h"
#include "win/WinMessageBox.h"
#include "win/WinResources.h"
#include "win/WinWindow.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>

// The loader finds the exports with dlsym by their plain names, so C linkage keeps the names
// unmangled and default visibility keeps them in the dynamic symbol table even in a build that
// hides symbols.
#define TEST_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The text goes in as an argument of "%s", so a percent sign in a file name is printed and not
// taken as a format.
void Record(const std::string& what)
{
    GetCOREInterface()->Log()->LogEntry(SYSLOG_INFO, NO_DIALOG, nullptr, "TestModule: %s", what.c_str());
}

const Class_ID kMaterialClassID(0x5e5e0001, 0x1);
const Class_ID kMarkerClassID(0x5e5e0002, 0x1);

class TestMaterial : public Mtl {
public:
    Class_ID ClassID() override { return kMaterialClassID; }
    void GetClassName(CStr& s) override { s = "TestMaterial"; }
};

class TestMarker : public HelperObject {
public:
    Class_ID ClassID() override { return kMarkerClassID; }
    void GetClassName(CStr& s) override { s = "TestMarker"; }
};

// Describes T to the host and creates it; the descriptor keeps no pointer to what it created. The
// name is held as a bare pointer, so it must outlive the descriptor, as the literals below do.
template <class T>
class TestClassDesc : public ClassDesc {
public:
    TestClassDesc(const char* name, SClass_ID sid, Class_ID cid) : m_name(name), m_sid(sid), m_cid(cid) {}
    int IsPublic() override { return 0; }
    // The cast to Animatable comes before the pointer turns into void*, so whoever receives it
    // must cast back to Animatable* and not to T*.
    void* Create(BOOL) override { return static_cast<Animatable*>(new T()); }
    const char* ClassName() override { return m_name; }
    SClass_ID SuperClassID() override { return m_sid; }
    Class_ID ClassID() override { return m_cid; }
    const char* Category() override { return "Test"; }

private:
    const char* m_name;
    SClass_ID m_sid;
    Class_ID m_cid;
};

// LibClassDesc hands out the addresses of these two objects. They live inside the library, so the
// host must have dropped them before it closes the module.
TestClassDesc<TestMaterial> g_materialDesc("TestMaterial", MATERIAL_CLASS_ID, kMaterialClassID);
TestClassDesc<TestMarker> g_markerDesc("TestMarker", HELPER_CLASS_ID, kMarkerClassID);

// Set by DllMain on attach and cleared on detach; Rename needs it to find the dialog in this
// module's resources.
HINSTANCE g_module = nullptr;

constexpr UINT kNameDialog = 300;
constexpr int kNameEdit = 1001;

// Edit field and Cancel button both end at 127 (7 + 120 and 77 + 50), which leaves a margin of 7
// in the dialog's width of 134. The buttons end at 26 + 14 = 40, again 7 short of the height of
// 47.
const ResControl kNameControls[] = {
    {"Edit", kNameEdit, "", WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 7, 7, 120, 14, 0},
    {"Button", IDOK, "OK", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 7, 26, 50, 14, 0},
    {"Button", IDCANCEL, "Cancel", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 77, 26, 50, 14, 0},
};
const ResDialog kDialogs[] = {
    {kNameDialog, "Name the link", DS_MODALFRAME | WS_POPUP | WS_CAPTION, 0, 0, 134, 47, kNameControls,
     std::size(kNameControls), "MS Shell Dlg", 8, 0},
};

// Rename passes the address of its std::string as lParam. It is parked in the window's user data
// at WM_INITDIALOG, because later messages don't carry it, and is written through only on OK;
// Cancel leaves the string as it was. The string must outlive the dialog, which holds because the
// dialog is modal.
INT_PTR NameDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_INITDIALOG) {
        SetWindowLongPtrA(dialog, GWLP_USERDATA, lParam);
        return TRUE;
    }
    if (msg == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        if (LOWORD(wParam) == IDOK) {
            // The size passed includes the terminator, so a name is cut after 255 bytes.
            char text[256] = {};
            GetDlgItemTextA(dialog, kNameEdit, text, sizeof text);
            *reinterpret_cast<std::string*>(GetWindowLongPtrA(dialog, GWLP_USERDATA)) = text;
        }
        // IDOK or IDCANCEL becomes the result of DialogBoxParamA. Both are positive, so Rename can
        // tell them from a dialog that failed to open.
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

// The bits of the vertex number pick the corner: bit 0 is x, bit 1 is y, bit 2 is z. Vertex 5
// (binary 101) lies at (size, 0, size). The box starts at the origin and is not centred on it.
TriObject* MakeBox(float size)
{
    TriObject* tri = CreateNewTriObject();
    Mesh& mesh = tri->GetMesh();
    mesh.setNumVerts(8);
    for (int i = 0; i < 8; ++i)
        mesh.setVert(i, (i & 1) ? size : 0.0f, (i & 2) ? size : 0.0f, (i & 4) ? size : 0.0f);
    // Two triangles a side, in the order z = 0, z = size, y = 0, y = size, x = 0, x = size. The
    // corners run counter-clockwise seen from outside, so the normals point outwards; a new face
    // must keep that order.
    static const int kFaces[12][3] = {{0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}, {0, 1, 5}, {0, 5, 4},
                                      {2, 6, 7}, {2, 7, 3}, {0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}};
    mesh.setNumFaces(12);
    for (int f = 0; f < 12; ++f)
        mesh.faces[static_cast<size_t>(f)].setVerts(kFaces[f]);
    // Vertices and faces were written directly, so anything the mesh cached from its earlier state
    // has to be dropped.
    mesh.InvalidateGeomCache();
    return tri;
}

// Four points make the square; Close supplies the fourth edge, so the first point is not appended
// again.
LinearShape* MakeOutline(float size)
{
    auto* shape = new LinearShape();
    PolyLine& line = shape->GetShape().NewLine();
    line.Append(PolyPt(Point3(0, 0, 0)));
    line.Append(PolyPt(Point3(size, 0, 0)));
    line.Append(PolyPt(Point3(size, size, 0)));
    line.Append(PolyPt(Point3(0, size, 0)));
    line.Close();
    shape->GetShape().InvalidateGeomCache();
    return shape;
}

// The constructor describes the functions and Invoke carries them out. The two are tied together
// only by the function ids and by the positions of the parameters, so a change to one needs the
// same change in the other.
class TestManager : public FPStaticInterface {
public:
    // The getter of numLinks goes through Invoke as well, so its id must differ from those of the
    // functions.
    enum { kAttach = 1, kReload = 3, kRename = 10, kLater = 11, kNumLinks = 0 };

    TestManager() : FPStaticInterface(Interface_ID(0x7e570001, 0x1), "CarrowMgr", FP_CORE)
    {
        FPFunctionDef attach;
        attach.id = kAttach;
        attach.name = "Attach";
        attach.resultType = FPType::Bool;
        // Invoke reads filename as params[0] and showUI as params[2]; a parameter inserted between
        // them would shift the second.
        attach.params = {FPParamDef::Positional("filename", FPType::String),
                         FPParamDef::Keyword("fileformat", FPType::Enum, FPValue::MakeEnum(0), 7),
                         FPParamDef::Keyword("showUI", FPType::Bool, FPValue::MakeBool(false))};
        AppendFunction(attach);
        FPFunctionDef reload;
        reload.id = kReload;
        reload.name = "Reload";
        reload.resultType = FPType::Bool;
        // Reload takes which from params[0] and translateMaterials from params[2].
        reload.params = {FPParamDef::Positional("which", FPType::Int),
                         FPParamDef::Keyword("showUI", FPType::Bool, FPValue::MakeBool(false)),
                         FPParamDef::Keyword("translateMaterials", FPType::Bool, FPValue::MakeBool(true))};
        AppendFunction(reload);
        FPFunctionDef rename;
        rename.id = kRename;
        rename.name = "Rename";
        rename.resultType = FPType::String;
        AppendFunction(rename);
        FPFunctionDef later;
        later.id = kLater;
        later.name = "Later";
        later.resultType = FPType::Void;
        AppendFunction(later);
        FPPropertyDef links;
        links.name = "numLinks";
        links.getterId = kNumLinks;
        links.type = FPType::Int;
        AppendProperty(links);
        // The 7 is the enum's id, the same number that the fileformat parameter of Attach names.
        AppendEnum(FPEnum{7, {{"UseFileExt", 0}, {"DWG", 1}, {"DXF", 2}}});
    }

    // Attach and Reload index p up to 2, so the caller must pass the full list with defaults
    // filled in. The other ids don't touch p.
    FPStatus Invoke(FunctionID fid, FPValue& result, FPParams* p) override
    {
        switch (fid) {
        case kNumLinks:
            result = FPValue::MakeInt(m_links);
            return FPS_OK;
        case kAttach:
            result = FPValue::MakeBool(Attach(p->params[0].s, p->params[2].b));
            return FPS_OK;
        case kReload:
            Record("Reload " + std::to_string(p->params[0].i) +
                   (p->params[2].b ? " with materials" : " without materials"));
            // Links count from 1: after two attachments 1 and 2 answer true, 0 and 3 answer false.
            // The log line is written in either case.
            result = FPValue::MakeBool(p->params[0].i >= 1 && p->params[0].i <= m_links);
            return FPS_OK;
        case kLater:
            // As a file-watch thread does: a box and a log line from
            // another thread, some time after the call.
            if (m_later.joinable())
                m_later.join();
            // Assigning to a std::thread that is still joinable ends the program, hence the join
            // before this. A second call therefore waits until the box of the first one has
            // returned.
            m_later = std::thread([] {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                Record("from a watch thread");
                MessageBoxA(nullptr, "The file changed.", "Test Watch", MB_OK);
            });
            return FPS_OK;
        case kRename: {
            std::string name;
            INT_PTR r = DialogBoxParamA(g_module, MAKEINTRESOURCEA(kNameDialog), GetCOREInterface()->GetMainHWnd(),
                                        NameDialogProc, reinterpret_cast<LPARAM>(&name));
            // A negative result means that the dialog could not be run. Cancel is no failure: it
            // gives FPS_OK with an empty string.
            if (r < 0)
                return FPS_FAIL;
            result = FPValue::MakeString(name);
            return FPS_OK;
        }
        default:
            return FPS_NO_SUCH_FUNCTION;
        }
    }

    // Counts completed attachments; Attach also places the next box by it.
    int m_links = 0;
    // Public because LibShutdown has to join it before it deletes the manager.
    std::thread m_later;

private:
    // A declined question or a missing file returns false before the progress display, the undo
    // record or the scene is touched. From ProgressStart on there is no early return, so
    // ProgressEnd and Accept are reached on the normal path.
    bool Attach(const std::string& file, bool showUI)
    {
        Interface* ip = GetCOREInterface();
        // "plans/house.dwg" gives "house", which names the layer and, with a suffix, the nodes and
        // the material: "house_box", "house_mtl".
        const std::string stem = std::filesystem::path(file).stem().string();
        if (showUI && MessageBoxA(ip->GetMainHWnd(), ("Attach " + stem + "?").c_str(), "Test Attach",
                                  MB_YESNO | MB_ICONQUESTION) != IDYES)
            return false;
        if (!std::filesystem::exists(file)) {
            ip->Log()->LogEntry(SYSLOG_WARN, NO_DIALOG, nullptr, "TestModule: no file %s", file.c_str());
            return false;
        }
        ip->ProgressStart(("Attaching " + stem).c_str(), TRUE, nullptr, nullptr);
        // The layer, nodes and material made up to Accept form one undo step named "Attach".
        theHold.Begin();
        ILayer* layer = ip->GetLayerManager()->CreateLayer(CStr(stem));
        if (layer)
            ip->GetLayerManager()->SetCurrentLayer(CStr(stem));

        INode* box = ip->CreateObjectNode(MakeBox(10.0f), (stem + "_box").c_str());
        auto* mtl = new TestMaterial();
        mtl->SetName(CStr(stem + "_mtl"));
        box->SetMtl(mtl);
        // Red is the low byte of a wire colour, so 0x0000ff is red and 0x00ff00 below is green.
        box->SetWireColor(0x0000ff);
        Matrix3 tm(true);
        // Each box stands 5 units further along x: the first at 0, the third at 10. m_links still
        // holds the number of earlier attachments here.
        tm.SetTrans(Point3(5.0f * static_cast<float>(m_links), 0.0f, 0.0f));
        box->SetNodeTM(0, tm);
        ip->ProgressUpdate(50);

        INode* outline = ip->CreateObjectNode(MakeOutline(20.0f), (stem + "_outline").c_str());
        outline->SetWireColor(0x00ff00);
        INode* marker = ip->CreateObjectNode(new TestMarker(), (stem + "_marker").c_str());
        box->AttachChild(marker, 0);
        ip->ProgressUpdate(100);
        ip->ProgressEnd();
        theHold.Accept("Attach");
        ++m_links;
        Record("Attach " + stem);
        return true;
    }
};

TestManager* g_manager = nullptr;

// A call without info is logged as -1.
void OnStartup(void*, NotifyInfo* info)
{
    Record("notification " + std::to_string(info ? info->intcode : -1));
}

} // namespace

// Records before it does anything else, so the host's core interface and its log must exist before
// the module is loaded.
TEST_EXPORT int DllMain(HINSTANCE module, unsigned reason, void*)
{
    Record(reason == 1 ? "DllMain attach" : "DllMain detach");
    if (reason == 1) {
        g_module = module;
        ModuleResources resources;
        // kDialogs is static, so this pointer stays valid for as long as the library is loaded.
        resources.dialogs = kDialogs;
        resources.dialogCount = std::size(kDialogs);
        // A refusal is only logged; the module still loads.
        if (!RegisterModuleResources(module, resources))
            Record("resources refused");
    } else if (reason == 0) {
        // The dialog tables lie in the library, so they are withdrawn before it is closed.
        UnregisterModuleResources(module);
        g_module = nullptr;
    }
    return 1;
}

TEST_EXPORT int LibNumberClasses()
{
    Record("LibNumberClasses");
    // Must match the cases in LibClassDesc, which the loader asks for 0 and 1.
    return 2;
}

TEST_EXPORT const char* LibDescription()
{
    Record("LibDescription");
    return "Scene host test module";
}

#ifndef TEST_MODULE_WITHOUT_VERSION
TEST_EXPORT unsigned LibVersion()
{
    Record("LibVersion");
    // Must equal kHostPluginVersion, otherwise the loader refuses the module.
    return 0x27101700u;
}
#endif

TEST_EXPORT ClassDesc* LibClassDesc(int i)
{
    Record("LibClassDesc " + std::to_string(i));
    switch (i) {
    case 0: return &g_materialDesc;
    case 1: return &g_markerDesc;
    // The loader takes a null descriptor as a warning and goes on.
    default: return nullptr;
    }
}

// In the two failing builds nothing has been registered when the routine returns 0 or throws. The
// loader then drops the module without calling LibShutdown.
TEST_EXPORT int LibInitialize()
{
    Record("LibInitialize");
#if defined(TEST_MODULE_FAILS_INIT)
    return 0;
#elif defined(TEST_MODULE_THROWS_IN_INIT)
    throw std::runtime_error("initialisation went wrong");
#else
    // A repeated call finds the manager and registers nothing twice.
    if (!g_manager) {
        g_manager = new TestManager();
        RegisterCoreInterface(g_manager);
        RegisterNotification(OnStartup, nullptr, NOTIFY_SYSTEM_STARTUP);
    }
    return 1;
#endif
}

// Undoes LibInitialize and leaves g_manager null, so a second call does nothing but log.
TEST_EXPORT int LibShutdown()
{
    Record("LibShutdown");
    if (g_manager) {
        // The registration is withdrawn with the same function and data pointer it was made with.
        UnRegisterNotification(OnStartup, nullptr);
        UnregisterCoreInterface(g_manager);
        if (g_manager->m_later.joinable())
            g_manager->m_later.join();
        // The thread was joined first: destroying a joinable std::thread ends the program, and the
        // thread runs code of this library, which may be closed soon after.
        delete g_manager;
        g_manager = nullptr;
    }
    return 1;
}
