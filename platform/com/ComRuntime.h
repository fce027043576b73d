// COM stand-in: the process-wide class-object table and object creation.
// Everything is in-process: a class object is found only when some module
// registered it with CoRegisterClassObject (no library is loaded on demand).
// The table holds one reference on every registered object until it is
// revoked. Program ids are looked up in the process registry (ComRegistry)
// under HKEY_CLASSES_ROOT\<progid>\CLSID. All calls are thread-safe.
#pragma once

#include "com/Unknown.h"

#include <string_view>

class RegistryStore;

enum CLSCTX : DWORD {
    CLSCTX_INPROC_SERVER = 0x1,
    CLSCTX_INPROC_HANDLER = 0x2,
    CLSCTX_LOCAL_SERVER = 0x4,
    CLSCTX_REMOTE_SERVER = 0x10,
    CLSCTX_INPROC = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER,
    CLSCTX_ALL = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER,
};

enum REGCLS : DWORD {
    REGCLS_SINGLEUSE = 0,
    REGCLS_MULTIPLEUSE = 1,
    REGCLS_MULTI_SEPARATE = 2,
};

// Registers `object` for `clsid` and answers a non-zero cookie. Only
// in-process, multiple-use registrations exist here: a context without
// CLSCTX_INPROC_SERVER or single-use flags answer E_INVALIDARG. A class
// registered twice is served by its latest registration.
HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* object, DWORD context, DWORD flags, DWORD* cookie);
// Releases the registration; E_INVALIDARG for a cookie that is not (or no
// longer) registered.
HRESULT CoRevokeClassObject(DWORD cookie);
// The registered class object, asked for `iid`. REGDB_E_CLASSNOTREG when no
// class object is registered for `clsid` in an in-process context.
HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void* serverInfo, REFIID iid, void** out);
// Asks the class object's IClassFactory for a new instance.
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** out);
// CO_E_CLASSSTRING when the program id is not registered or its CLSID value
// is not a class id.
HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* clsid);
HRESULT CLSIDFromProgIDUtf8(std::string_view progId, CLSID* clsid);

// The registry that registration scripts write and program-id look-ups read.
// Process memory until the host binds it to a file (RegistryStore::Bind).
RegistryStore& ComRegistry();

inline constexpr const char* kClassesRoot = "HKEY_CLASSES_ROOT";
