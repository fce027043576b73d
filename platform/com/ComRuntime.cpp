/*
 * Keeps the process-wide list of registered class objects and serves object creation and
 * program-id look-ups. Registration puts a counted pointer and a cookie into one mutex-guarded
 * table; CoGetClassObject searches that table, and CoCreateInstance goes through CoGetClassObject
 * to reach a factory. The mutex covers only the work on the table, so QueryInterface,
 * CreateInstance and Release on the objects run unlocked. Program ids become class ids through a
 * registry path and the GUID parser, without touching the table.
 */
#include "com/ComRuntime.h"

#include "com/BStr.h"
#include "com/RegistryStore.h"

#include <mutex>
#include <vector>

namespace {

struct Registration
{
    DWORD cookie;
    CLSID clsid;
    IUnknown* object;
};

struct ClassTable
{
    std::mutex mutex;
    std::vector<Registration> entries;
    DWORD nextCookie = 1;
};

// Built on first use, so a registration made during static initialisation finds a ready table.
ClassTable& Table()
{
    static ClassTable table;
    return table;
}

} // namespace

RegistryStore& ComRegistry()
{
    static RegistryStore store;
    return store;
}

HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* object, DWORD context, DWORD flags, DWORD* cookie)
{
    if (!object || !cookie)
        return E_INVALIDARG;
    *cookie = 0;
    if (!(context & CLSCTX_INPROC_SERVER))
        return E_INVALIDARG;
    if (flags != REGCLS_MULTIPLEUSE && flags != REGCLS_MULTI_SEPARATE)
        return E_INVALIDARG;
    ClassTable& table = Table();
    std::lock_guard lock(table.mutex);
    // The counter is 32 bits wide: after 0xFFFFFFFF it wraps to 0, which is skipped because
    // callers are promised a non-zero cookie.
    DWORD issued = table.nextCookie++;
    if (issued == 0)
        issued = table.nextCookie++;
    object->AddRef();
    table.entries.push_back(Registration{issued, clsid, object});
    *cookie = issued;
    return S_OK;
}

HRESULT CoRevokeClassObject(DWORD cookie)
{
    IUnknown* released = nullptr;
    {
        ClassTable& table = Table();
        std::lock_guard lock(table.mutex);
        for (auto it = table.entries.begin(); it != table.entries.end(); ++it) {
            if (it->cookie == cookie) {
                released = it->object;
                table.entries.erase(it);
                break;
            }
        }
    }
    if (!released)
        return E_INVALIDARG;
    // Released outside the lock: the object's last Release may call back in.
    released->Release();
    return S_OK;
}

HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void*, REFIID iid, void** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    // CLSCTX_LOCAL_SERVER alone (0x4) shares no bit with the in-process mask 0x3 and ends here,
    // while CLSCTX_ALL passes.
    if (!(context & (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER)))
        return REGDB_E_CLASSNOTREG;
    IUnknown* object = nullptr;
    {
        ClassTable& table = Table();
        std::lock_guard lock(table.mutex);
        // Newest entry first, so a second registration hides the first until it is revoked.
        for (auto it = table.entries.rbegin(); it != table.entries.rend(); ++it) {
            if (it->clsid == clsid) {
                object = it->object;
                // The reference is taken under the lock; otherwise a revoke on another thread
                // could destroy the object before QueryInterface runs.
                object->AddRef();
                break;
            }
        }
    }
    if (!object)
        return REGDB_E_CLASSNOTREG;
    const HRESULT hr = object->QueryInterface(iid, out);
    object->Release();
    if (FAILED(hr))
        *out = nullptr;
    return hr;
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    void* raw = nullptr;
    HRESULT hr = CoGetClassObject(clsid, context, nullptr, IID_IClassFactory, &raw);
    if (FAILED(hr))
        return hr;
    IClassFactory* factory = static_cast<IClassFactory*>(raw);
    hr = factory->CreateInstance(outer, iid, out);
    factory->Release();
    if (FAILED(hr))
        *out = nullptr;
    return hr;
}

HRESULT CLSIDFromProgIDUtf8(std::string_view progId, CLSID* clsid)
{
    if (!clsid)
        return E_POINTER;
    // A program id is one key name: no separators, not empty.
    if (progId.empty() || progId.find('\\') != std::string_view::npos)
        return CO_E_CLASSSTRING;
    std::string path(kClassesRoot);
    path += '\\';
    path += progId;
    path += "\\CLSID";
    std::string text;
    if (ComRegistry().GetString(path, "", text) != RegistryStatus::Ok)
        return CO_E_CLASSSTRING;
    // The caller's *clsid is written only after a full parse, so a failed look-up leaves it alone.
    GUID parsed{};
    if (!GuidFromString(text, parsed))
        return CO_E_CLASSSTRING;
    *clsid = parsed;
    return S_OK;
}

HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* clsid)
{
    if (!progId || !clsid)
        return E_POINTER;
    size_t n = 0;
    while (progId[n] != 0)
        ++n;
    return CLSIDFromProgIDUtf8(Utf8FromUtf16(std::u16string_view(progId, n)), clsid);
}
