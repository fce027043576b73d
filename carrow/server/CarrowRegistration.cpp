/*
 * Writes and removes the entries that let COM find this module, using the same registry script in
 * both directions. Registration finds the module's path, runs the script, then registers the type
 * library, and a failure in the last step runs the script backwards. Unregistration attempts both
 * removals in the opposite order.
 */
#include "server/CarrowRegistration.h"

#include "com/TypeLibRegistration.h"
#include "resources/RegistryScripts.h"
#include "resources/ResourceIds.h"
#include "server/CarrowInterfaces.h"

#include <dlfcn.h>

namespace {

TypeLibraryRegistration CarrowTypeLibrary(const std::string& path)
{
    TypeLibraryRegistration library;
    library.libid = LIBID_CARROWLib;
    library.major = kCarrowLibMajor;
    library.minor = kCarrowLibMinor;
    library.locale = kCarrowLibLocale;
    library.kind = SYS_WIN64;
    library.helpString = "Carrow 1.0 Type Library";
    library.path = path;
    // Either separator counts: "/opt/carrow/lib.so" gives the directory "/opt/carrow", while a
    // bare "lib.so" has no separator and gives an empty one.
    const std::string::size_type slash = path.find_last_of("/\\");
    library.helpDirectory = slash == std::string::npos ? std::string() : path.substr(0, slash);
    return library;
}

} // namespace

std::string CarrowModulePath()
{
    // The module handle the host passes is its own token, so the path is
    // asked of the loader by an address inside the module.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&DllRegisterServer), &info) == 0 || info.dli_fname == nullptr)
        return std::string();
    return info.dli_fname;
}

CARROW_EXPORT HRESULT DllRegisterServer()
{
    try {
        // The path goes into the script as MODULE, so an empty one stops registration before
        // anything is written.
        const std::string path = CarrowModulePath();
        if (path.empty())
            return E_FAIL;
        const char* script = RegistryScript(kRegistryDocument);
        HRESULT hr = CarrowComModule().UpdateRegistryFromScript(script, true, {{"MODULE", path}});
        if (FAILED(hr))
            return hr;
        hr = RegisterTypeLibrary(CarrowTypeLibrary(path));
        if (FAILED(hr)) {
            // Half a registration would name a library that is not there.
            CarrowComModule().UpdateRegistryFromScript(script, false, {{"MODULE", path}});
            return hr;
        }
        return S_OK;
    } catch (...) {
        // A C++ exception must not cross the exported COM entry point, so it becomes a plain
        // failure code.
        return E_FAIL;
    }
}

CARROW_EXPORT HRESULT DllUnregisterServer()
{
    try {
        const std::string path = CarrowModulePath();
        const HRESULT library = UnRegisterTypeLib(LIBID_CARROWLib, kCarrowLibMajor, kCarrowLibMinor,
                                                  kCarrowLibLocale, SYS_WIN64);
        const HRESULT classes = CarrowComModule().UpdateRegistryFromScript(RegistryScript(kRegistryDocument), false,
                                                                           {{"MODULE", path}});
        // Both removals have already run by now; when both fail, the type library's error is the
        // one reported.
        return FAILED(library) ? library : classes;
    } catch (...) {
        return E_FAIL;
    }
}
