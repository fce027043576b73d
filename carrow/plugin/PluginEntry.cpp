/*
 * Starts and stops the module for the host and answers COM's requests for class objects.
 * LibInitialize and LibClassDesc both go through InitializeOnce, and LibShutdown undoes its work
 * through ShutdownOnce, in an order that detaches users of the link table before deleting it. The
 * file-level flags record which steps succeeded, so that shutdown reverses only those. DllMain
 * handles what must exist before any of this, the module handle and the resources, and revokes
 * class objects once more at detach. Guarded stops exceptions at the exports that run this work.
 */
#include "plugin/PluginEntry.h"

#include "com/ComRuntime.h"
#include "drawing/inproc/UlvoFaceMaterials.h"
#include "drawing/inproc/UlvoHost.h"
#include "host/FunctionPublishing.h"
#include "host/Interface.h"
#include "host/LogSys.h"
#include "host/Notify.h"
#include "host/TrackView.h"
#include "kvdb/RaskHost.h"
#include "link/DwgExcludeLayers.h"
#include "link/FormatRegistry.h"
#include "link/GetLinkTable.h"
#include "link/GetString.h"
#include "link/IOrloLinkTable.h"
#include "link/LinkTable.h"
#include "link/LogMessage.h"
#include "plugin/CarrowMgr.h"
#include "plugin/ClassList.h"
#include "plugin/PluginResources.h"
#include "settings/SelectLayersDialog.h"
#include "server/CarrowDocument.h"
#include "translate/DwgMaterialMap.h"
#include "translate/DwgWorldDrawTrans.h"
#include "win/WinLibrary.h"

#include <cstdint>
#include <string>

namespace {

constexpr Class_ID kDwgFactoryClassId(0x457205ac, 0x6c7a29cc);
constexpr Class_ID kDwgPointTransClassId(0x3ba73033, 0x119967f8);
constexpr unsigned kDescriptionString = 20000;

HINSTANCE g_module = nullptr;
bool g_initialised = false;
// The first initialisation failed: it is not retried, and it is not
// reported as a success either.
bool g_initFailed = false;
// Set only when InitializeOnce took the reference, so that ShutdownOnce never drops one that was
// not taken.
bool g_hostReferenced = false;
bool g_mgrRegistered = false;
LinkTable* g_linkTable = nullptr;
std::string g_description;

std::vector<ComObjectMapEntry> g_classObjects = {CarrowDocumentClassEntry()};

void AppendMaterial(std::uint64_t value)
{
    DwgMaterialMap::GetInst()->AppendMtlId(value);
}

// Stops at the first failure and leaves the entries before it registered, with their cookies set;
// the caller has to run RevokeClassObjects then.
HRESULT RegisterClassObjects()
{
    HRESULT hr = S_OK;
    for (ComObjectMapEntry& entry : g_classObjects) {
        if (entry.createClassObject == nullptr || entry.clsid == nullptr)
            continue;
        void* raw = nullptr;
        hr = entry.createClassObject(&CarrowComModule(), entry.createInstance, IID_IUnknown, &raw);
        if (FAILED(hr))
            return hr;
        auto* factory = static_cast<IUnknown*>(raw);
        hr = CoRegisterClassObject(*entry.clsid, factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &entry.cookie);
        // COM holds its own reference once registration succeeds. Releasing before the result is
        // checked drops the local one on the failure path as well.
        factory->Release();
        if (FAILED(hr))
            return hr;
    }
    return CarrowComModule().ObjectMap().RegisterClassObjects(CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE);
}

// Every cookie is tried: a class object left registered would hand out
// factories whose code leaves with the module.
void RevokeClassObjects()
{
    for (ComObjectMapEntry& entry : g_classObjects) {
        if (entry.cookie == 0)
            continue;
        const HRESULT hr = CoRevokeClassObject(entry.cookie);
        if (FAILED(hr)) {
            LogMessage(SYSLOG_WARN, "a COM class object could not be revoked (0x%08x)", static_cast<unsigned>(hr));
            continue;
        }
        // Zero marks the entry as not registered, so the second revocation at process detach skips
        // it. An entry that failed keeps its cookie and is tried again there.
        entry.cookie = 0;
    }
    const HRESULT hr = CarrowComModule().ObjectMap().RevokeClassObjects();
    if (FAILED(hr))
        LogMessage(SYSLOG_WARN, "a COM class object could not be revoked (0x%08x)", static_cast<unsigned>(hr));
}

void StartLinkTable()
{
    g_linkTable = LinkTable::GetInstance();
    if (g_linkTable == nullptr)
        return;
    g_linkTable->AddTrackViewNode();
    // DeleteLinkTable must pass the same callback, pointer and code to take this registration
    // back.
    RegisterNotification(LinkTable::OnSystemStartup, g_linkTable, NOTIFY_SYSTEM_STARTUP);
}

void RegisterFormats()
{
    // The scene's table, which is the one just hung into the track view
    // unless the scene lacks a track view.
    IOrloLinkTable* table = GetLinkTable();
    FormatRegistry* registry = table != nullptr ? table->GetFormatRegistry() : nullptr;
    if (registry == nullptr)
        return;
    registry->AddFormat(kDwgFactoryClassId);
    registry->AddTranslator(kDwgPointTransClassId);
}

BOOL InitializeOnce()
{
    // After a failed start both flags are set, so later calls answer FALSE without trying again
    // until ShutdownOnce clears them.
    if (g_initialised)
        return g_initFailed ? FALSE : TRUE;
    // Set before the work begins, so a nested call made during start-up returns at once instead of
    // starting everything a second time.
    g_initialised = true;

    if (FAILED(RegisterClassObjects())) {
        // The failure may have come partway through the table, with earlier class objects already
        // registered.
        RevokeClassObjects();
        g_initFailed = true;
        return FALSE;
    }
    StartLinkTable();
    // Has to follow StartLinkTable, because the format registry is reached through the table that
    // the scene finds.
    RegisterFormats();
    if (GetCOREInterface() != nullptr) {
        RaskHostAddReference();
        g_hostReferenced = true;
    }
    UlvoSetMaterialAppender(AppendMaterial);
    SetLayerSelection(&SelectLayersOfDrawing);
    CarrowMgr& mgr = GetCarrowMgr();
    // This may pass null, when no link table could be obtained; initialisation still goes on and
    // succeeds.
    mgr.SetLinkTable(g_linkTable);
    g_mgrRegistered = RegisterCoreInterface(&mgr);
    if (!g_mgrRegistered)
        LogMessage(SYSLOG_WARN, "the scripting interface CarrowMgr could not be published");
    return TRUE;
}

// The track-view node that start-up hung the table in goes with the table:
// left behind empty, it would keep a later start-up in this process from
// hanging its new table there, and the scene could not find that table.
void UnhangLinkTable()
{
    Interface* ip = GetCOREInterface();
    ITrackViewNode* root = ip != nullptr ? ip->GetTrackViewRootNode() : nullptr;
    if (root == nullptr)
        return;
    const int item = root->FindItem(kLinkTableClassId);
    if (item >= 0)
        root->RemoveItem(item);
}

void DeleteLinkTable()
{
    // Taken back while the pointer is still valid; otherwise a later start-up notification would
    // be delivered to a deleted table.
    if (g_linkTable != nullptr)
        UnRegisterNotification(LinkTable::OnSystemStartup, g_linkTable, NOTIFY_SYSTEM_STARTUP);
    // Cleared before the teardown, so CarrowLinkTable answers null to code that runs while the
    // table is being destroyed.
    g_linkTable = nullptr;
    // An exception ends here, so the remaining shutdown steps, the revocation of the class objects
    // among them, still run.
    try {
        UnhangLinkTable();
        LinkTable::DestroyInstance();
    } catch (...) {
        DebugPrint("*** Carrow caught an exception during ref tree teardown. ***\n");
    }
    // The scene may still name a table; nothing may reach a deleted one.
    ForgetLinkTable();
}

// Also runs after a failed initialisation, since g_initialised is set then too. Clearing both
// flags at the end lets a later LibInitialize start afresh.
void ShutdownOnce()
{
    if (!g_initialised)
        return;
    CarrowMgr& mgr = GetCarrowMgr();
    if (g_mgrRegistered)
        UnregisterCoreInterface(&mgr);
    g_mgrRegistered = false;
    // The manager lets go of the table before DeleteLinkTable destroys it.
    mgr.SetLinkTable(nullptr);
    DeleteLinkTable();
    if (GetCOREInterface() != nullptr) {
        UlvoHost::instance().unregisterClasses();
        if (g_hostReferenced)
            RaskHostRemoveReference();
    }
    g_hostReferenced = false;
    // Removes the appender only if it is still this module's; one installed by other code since
    // then stays in place.
    if (UlvoCurrentMaterialAppender() == AppendMaterial)
        UlvoSetMaterialAppender(nullptr);
    SetLayerSelection(nullptr);
    DwgWorldDrawTrans::ShutdownWorldGeometry();
    RevokeClassObjects();
    g_initialised = false;
    g_initFailed = false;
}

// The type of onThrow comes from fn alone and is not deduced from the argument, which lets
// LibClassDesc pass a plain nullptr. fn must return a value, because a parameter cannot have type
// void.
template <class Fn>
auto Guarded(Fn fn, decltype(fn()) onThrow) -> decltype(fn())
{
    try {
        return fn();
    } catch (...) {
        return onThrow;
    }
}

} // namespace

HINSTANCE CarrowModuleHandle()
{
    return g_module;
}

bool CarrowInitialised()
{
    return g_initialised;
}

LinkTable* CarrowLinkTable()
{
    return g_linkTable;
}

std::vector<ComObjectMapEntry>& CarrowClassObjectTable()
{
    return g_classObjects;
}

ComModule& CarrowComModule()
{
    static ComModule module;
    return module;
}

CARROW_EXPORT int LibNumberClasses()
{
    return kCarrowNumClasses;
}

CARROW_EXPORT const char* LibDescription()
{
    return Guarded(
        [] {
            // The string loader's buffers rotate; the host may keep this.
            const char* text = GetString(kDescriptionString);
            // The returned pointer holds until the next call, which assigns the string again.
            g_description = text != nullptr ? text : "";
            return g_description.c_str();
        },
        "");
}

CARROW_EXPORT ULONG LibVersion()
{
    return kCarrowPluginVersion;
}

CARROW_EXPORT ClassDesc* LibClassDesc(int index)
{
    // The result of the initialisation is dropped on purpose of the lookup: a descriptor is
    // answered even when start-up failed.
    return Guarded(
        [index]() -> ClassDesc* {
            (void)InitializeOnce();
            return CarrowClassDesc(index);
        },
        nullptr);
}

CARROW_EXPORT BOOL LibInitialize()
{
    return Guarded([] { return InitializeOnce(); }, FALSE);
}

CARROW_EXPORT BOOL LibShutdown()
{
    // The 0 only gives Guarded a value to return; the host gets TRUE even if the shutdown threw.
    Guarded(
        [] {
            ShutdownOnce();
            return 0;
        },
        0);
    return TRUE;
}

CARROW_EXPORT BOOL DllMain(HINSTANCE module, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        g_module = module;
        DisableThreadLibraryCalls(module);
        // Strings are looked up under this module only once its resources are registered.
        if (RegisterCarrowResources(module))
            SetStringModuleHandle(module);
        for (const ComObjectMapEntry& entry : g_classObjects) {
            if (entry.objectMain != nullptr)
                entry.objectMain(true);
        }
        CarrowComModule().ObjectMap().RunObjectMain(true);
    } else if (reason == DLL_PROCESS_DETACH) {
        for (const ComObjectMapEntry& entry : g_classObjects) {
            if (entry.objectMain != nullptr)
                entry.objectMain(false);
        }
        // Covers an unload without LibShutdown; after a normal shutdown the revoked entries have
        // cookie 0 and are passed over.
        RevokeClassObjects();
        CarrowComModule().Term();
        SetStringModuleHandle(nullptr);
        UnregisterCarrowResources(module);
        g_module = nullptr;
    }
    return TRUE;
}

CARROW_EXPORT HRESULT DllCanUnloadNow()
{
    return CarrowComModule().DllCanUnloadNow();
}

CARROW_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** out)
{
    if (out == nullptr)
        return E_POINTER;
    *out = nullptr;
    // The module's own table is searched first, and the object map answers only for class ids not
    // found here.
    for (const ComObjectMapEntry& entry : g_classObjects) {
        if (entry.clsid != nullptr && *entry.clsid == clsid && entry.createClassObject != nullptr)
            return entry.createClassObject(&CarrowComModule(), entry.createInstance, iid, out);
    }
    return CarrowComModule().ObjectMap().GetClassObject(clsid, iid, out);
}
