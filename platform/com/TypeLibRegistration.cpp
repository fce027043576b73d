#include "com/TypeLibRegistration.h"

#include "com/ComRuntime.h"
#include "com/RegistryStore.h"

#include <cstdio>
#include <memory>

namespace {

std::string LibraryKey(REFGUID libid) { return std::string(kClassesRoot) + "\\TypeLib\\" + GuidToString(libid); }

std::string VersionKey(REFGUID libid, WORD major, WORD minor)
{
    char version[16];
    std::snprintf(version, sizeof version, "%x.%x", static_cast<unsigned>(major), static_cast<unsigned>(minor));
    return LibraryKey(libid) + "\\" + version;
}

std::string LocaleKey(const std::string& versionKey, LCID locale, SYSKIND kind)
{
    char hex[16];
    std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(locale));
    return versionKey + "\\" + hex + (kind == SYS_WIN64 ? "\\win64" : "\\win32");
}

HRESULT CommitOrUndo(RegistryStore& registry, const RegistryStore::Snapshot& before)
{
    if (registry.Commit() == RegistryStatus::Ok)
        return S_OK;
    registry.Restore(before);
    return REGDB_E_WRITEREGDB;
}

} // namespace

HRESULT RegisterTypeLibrary(const TypeLibraryRegistration& library)
{
    if (library.path.empty() || (library.kind != SYS_WIN32 && library.kind != SYS_WIN64))
        return E_INVALIDARG;
    RegistryStore& registry = ComRegistry();
    const std::unique_ptr<RegistryStore::Snapshot> before = registry.TakeSnapshot();
    const std::string version = VersionKey(library.libid, library.major, library.minor);
    const bool written = registry.SetString(version, "", library.helpString) == RegistryStatus::Ok
        && registry.SetString(version + "\\FLAGS", "", "0") == RegistryStatus::Ok
        && registry.SetString(version + "\\HELPDIR", "", library.helpDirectory) == RegistryStatus::Ok
        && registry.SetString(LocaleKey(version, library.locale, library.kind), "", library.path) == RegistryStatus::Ok;
    if (!written) {
        registry.Restore(*before);
        return E_INVALIDARG;
    }
    return CommitOrUndo(registry, *before);
}

HRESULT UnRegisterTypeLib(REFGUID libid, WORD major, WORD minor, LCID, SYSKIND)
{
    RegistryStore& registry = ComRegistry();
    const std::unique_ptr<RegistryStore::Snapshot> before = registry.TakeSnapshot();
    (void)registry.DeleteKey(VersionKey(libid, major, minor));
    if (registry.IsKeyEmpty(LibraryKey(libid)))
        (void)registry.DeleteKey(LibraryKey(libid));
    return CommitOrUndo(registry, *before);
}
