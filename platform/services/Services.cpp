/*
 * Registers the service classes with COM and withdraws them again, with one mutex serialising both
 * operations. Starting fills a process-wide object map, registers its class objects and then
 * writes the program id key; stopping undoes the last two but leaves the map filled for the next
 * start.
 */
#include "services/Services.h"

#include "com/ComModule.h"
#include "com/RegistryStore.h"
#include "services/CoordinateSystemService.h"
#include "services/XmlDocument.h"

#include <mutex>
#include <string>

namespace {

std::mutex& StartMutex()
{
    static std::mutex mutex;
    return mutex;
}

bool g_started = false;
bool g_mapFilled = false;

std::string ProgIdKey() { return std::string(kClassesRoot) + "\\" + kXmlDocumentProgId; }

void FillObjectMap(ComObjectMap& map)
{
    struct Class
    {
        const CLSID* clsid;
        ComInstanceCreator create;
    } classes[] = {
        {&CLSID_XmlDocument, &CreateXmlDocument},
        {&CLSID_CoordinateSystemService, &CreateCoordinateSystemService},
        {&CLSID_CoordinatePoints, &CreateCoordinatePoints},
        {&CLSID_CoordinateMesh, &CreateCoordinateMesh},
        {&CLSID_CoordinateShape, &CreateCoordinateShape},
    };
    for (const Class& c : classes) {
        ComObjectMapEntry entry;
        entry.clsid = c.clsid;
        entry.createClassObject = &ComClassFactory::Create;
        entry.createInstance = c.create;
        map.AddEntry(entry);
    }
}

} // namespace

ComModule& ServicesModule()
{
    static ComModule module;
    return module;
}

HRESULT StartServices()
{
    std::lock_guard lock(StartMutex());
    if (g_started)
        return S_FALSE;
    ComObjectMap& map = ServicesModule().ObjectMap();
    // The entries outlive StopServices, so they are added once per process; start, stop, start
    // would otherwise leave ten entries for the five classes.
    if (!g_mapFilled) {
        FillObjectMap(map);
        g_mapFilled = true;
    }
    HRESULT hr = map.RegisterClassObjects(CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE);
    if (SUCCEEDED(hr) && ComRegistry().SetString(ProgIdKey() + "\\CLSID", "", GuidToString(CLSID_XmlDocument)) != RegistryStatus::Ok)
        hr = E_UNEXPECTED;
    // Either step above can fail after class objects were registered, so both failures leave
    // through this revoke. g_started stays false, which lets a later call try again.
    if (FAILED(hr)) {
        (void)map.RevokeClassObjects();
        return hr;
    }
    g_started = true;
    return S_OK;
}

HRESULT StopServices()
{
    std::lock_guard lock(StartMutex());
    if (!g_started)
        return S_FALSE;
    const HRESULT hr = ServicesModule().ObjectMap().RevokeClassObjects();
    (void)ComRegistry().DeleteKey(ProgIdKey());
    g_started = false;
    return hr;
}
