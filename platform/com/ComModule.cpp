#include "com/ComModule.h"

#include "com/Registrar.h"

ComObjectBase::ComObjectBase(ComModule* module) : m_module(module)
{
    if (m_module)
        m_module->Lock();
}

ComObjectBase::~ComObjectBase()
{
    if (m_module)
        m_module->Unlock();
}

HRESULT ComQueryInterfaceTable(REFIID iid, void** out, std::initializer_list<ComInterfaceEntry> entries)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (entries.size() == 0)
        return E_NOINTERFACE;
    IUnknown* found = nullptr;
    if (iid == IID_IUnknown) {
        found = entries.begin()->pointer;
    } else {
        for (const ComInterfaceEntry& entry : entries) {
            if (*entry.iid == iid) {
                found = entry.pointer;
                break;
            }
        }
    }
    if (!found)
        return E_NOINTERFACE;
    found->AddRef();
    *out = found;
    return S_OK;
}

ComClassFactory::ComClassFactory(ComModule* module, ComInstanceCreator creator)
    : ComObjectBase(nullptr), m_lockedModule(module), m_creator(creator)
{
}

HRESULT ComClassFactory::CreateInstance(IUnknown* outer, REFIID iid, void** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (!m_creator)
        return E_UNEXPECTED;
    try {
        return m_creator(outer, iid, out);
    } catch (...) {
        *out = nullptr;
        return E_FAIL;
    }
}

HRESULT ComClassFactory::LockServer(BOOL lock)
{
    if (m_lockedModule) {
        if (lock)
            m_lockedModule->Lock();
        else
            m_lockedModule->Unlock();
    }
    return S_OK;
}

HRESULT ComClassFactory::InternalQueryInterface(REFIID iid, void** out)
{
    return ComQueryInterfaceTable(iid, out, {{&IID_IClassFactory, static_cast<IClassFactory*>(this)}});
}

HRESULT ComClassFactory::Create(ComModule* module, ComInstanceCreator creator, REFIID iid, void** out)
{
    return ComObject<ComClassFactory>::CreateInstance(iid, out, module, creator);
}

void ComObjectMap::RunObjectMain(bool starting)
{
    for (const ComObjectMapEntry& entry : m_entries) {
        if (entry.objectMain)
            entry.objectMain(starting);
    }
}

HRESULT ComObjectMap::RegisterClassObjects(DWORD context, DWORD flags)
{
    for (ComObjectMapEntry& entry : m_entries) {
        if (!entry.createClassObject || !entry.clsid)
            continue;
        void* raw = nullptr;
        HRESULT hr = entry.createClassObject(m_module, entry.createInstance, IID_IUnknown, &raw);
        if (FAILED(hr))
            return hr;
        IUnknown* object = static_cast<IUnknown*>(raw);
        hr = CoRegisterClassObject(*entry.clsid, object, context, flags, &entry.cookie);
        object->Release();
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

HRESULT ComObjectMap::RevokeClassObjects()
{
    for (ComObjectMapEntry& entry : m_entries) {
        if (entry.cookie == 0)
            continue;
        const HRESULT hr = CoRevokeClassObject(entry.cookie);
        if (FAILED(hr))
            return hr;
        entry.cookie = 0;
    }
    return S_OK;
}

HRESULT ComObjectMap::GetClassObject(REFCLSID clsid, REFIID iid, void** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    for (const ComObjectMapEntry& entry : m_entries) {
        if (entry.clsid && *entry.clsid == clsid && entry.createClassObject)
            return entry.createClassObject(m_module, entry.createInstance, iid, out);
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

void ComModule::Term()
{
    m_map.RunObjectMain(false);
    // Best effort at the end of life: nothing is left to report to.
    (void)m_map.RevokeClassObjects();
}

HRESULT ComModule::UpdateRegistryFromScript(std::string_view script, bool registering,
    std::initializer_list<std::pair<std::string_view, std::string_view>> replacements)
{
    Registrar registrar(ComRegistry());
    for (const auto& [name, value] : replacements) {
        const HRESULT hr = registrar.AddReplacement(name, value);
        if (FAILED(hr))
            return hr;
    }
    return registering ? registrar.StringRegister(script) : registrar.StringUnregister(script);
}
