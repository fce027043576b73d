// COM stand-in: what a module that serves COM classes keeps. The lock count
// answers DllCanUnloadNow: every live object and every LockServer(TRUE)
// holds one. The object map is the list of the module's classes, filled by
// explicit AddEntry calls from the module's start-up (never by static
// constructors); each entry has its class id, the creator of its class
// object and of its instances, an optional per-class start-up hook, and the
// cookie of its registration with CoRegisterClassObject.
//
// Registration walks the map in order and stops at the first failure;
// revocation walks it in order over the entries that hold a cookie and stops
// at the first failure. Both answer the failing HRESULT.
#pragma once

#include "com/ClassFactory.h"
#include "com/ComRuntime.h"

#include <atomic>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class RegistryStore;

using ComClassObjectCreator = HRESULT (*)(ComModule* module, ComInstanceCreator creator, REFIID iid, void** out);
using ComObjectMain = void (*)(bool starting);

struct ComObjectMapEntry
{
    const CLSID* clsid = nullptr;
    // Null for a class that is created only by the module itself: such an
    // entry is never registered and never served by GetClassObject.
    ComClassObjectCreator createClassObject = nullptr;
    ComInstanceCreator createInstance = nullptr;
    ComObjectMain objectMain = nullptr;
    DWORD cookie = 0;
};

class ComObjectMap
{
public:
    explicit ComObjectMap(ComModule* module) : m_module(module) {}
    ComObjectMap(const ComObjectMap&) = delete;
    ComObjectMap& operator=(const ComObjectMap&) = delete;

    void AddEntry(const ComObjectMapEntry& entry) { m_entries.push_back(entry); }
    size_t Size() const { return m_entries.size(); }
    const ComObjectMapEntry& Entry(size_t index) const { return m_entries[index]; }

    // Calls every entry's start-up hook, in order.
    void RunObjectMain(bool starting);
    HRESULT RegisterClassObjects(DWORD context, DWORD flags);
    HRESULT RevokeClassObjects();
    // A new class object for `clsid` (what DllGetClassObject answers);
    // CLASS_E_CLASSNOTAVAILABLE for a class the map does not serve.
    HRESULT GetClassObject(REFCLSID clsid, REFIID iid, void** out);

private:
    ComModule* m_module;
    std::vector<ComObjectMapEntry> m_entries;
};

class ComModule
{
public:
    ComModule() = default;
    ComModule(const ComModule&) = delete;
    ComModule& operator=(const ComModule&) = delete;

    LONG Lock() { return ++m_locks; }
    LONG Unlock() { return --m_locks; }
    LONG GetLockCount() const { return m_locks; }
    // S_OK when nothing holds the module, else S_FALSE.
    HRESULT DllCanUnloadNow() const { return m_locks == 0 ? S_OK : S_FALSE; }

    ComObjectMap& ObjectMap() { return m_map; }

    // Runs a registration script against the process registry (ComRegistry)
    // with the given %NAME% replacements: what the module's register and
    // unregister exports do. Answers the registrar's result.
    HRESULT UpdateRegistryFromScript(std::string_view script, bool registering,
        std::initializer_list<std::pair<std::string_view, std::string_view>> replacements);

    // The map's start-up hooks with false, and revocation of what is still
    // registered; the end of the module's COM life.
    void Term();

private:
    std::atomic<LONG> m_locks{0};
    ComObjectMap m_map{this};
};
