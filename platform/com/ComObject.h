// COM stand-in: the reference-counted object base. A COM class derives from
// its interfaces and from ComObjectBase, implements InternalQueryInterface
// (usually with ComQueryInterfaceTable), and is instantiated only as
// ComObject<Class>, which supplies the IUnknown methods once for all of its
// interfaces and deletes the object on the last Release. A class may define
// FinalConstruct (a failure destroys the new object) and FinalRelease.
//
// While an object lives it holds a lock on its module, so the module's
// DllCanUnloadNow answers S_FALSE. No exception leaves CreateInstance: a
// throwing constructor or FinalConstruct answers E_OUTOFMEMORY or E_FAIL.
#pragma once

#include "com/Unknown.h"

#include <atomic>
#include <initializer_list>
#include <new>
#include <utility>

class ComModule;

class ComObjectBase
{
public:
    ComObjectBase(const ComObjectBase&) = delete;
    ComObjectBase& operator=(const ComObjectBase&) = delete;

    HRESULT FinalConstruct() { return S_OK; }
    void FinalRelease() {}

protected:
    // `module` may be null for objects that do not keep a module loaded.
    explicit ComObjectBase(ComModule* module = nullptr);
    ~ComObjectBase();

    ULONG InternalAddRef() { return ++m_refs; }
    ULONG InternalRelease() { return --m_refs; }

private:
    std::atomic<ULONG> m_refs{0};
    ComModule* m_module;
};

struct ComInterfaceEntry
{
    const IID* iid;
    IUnknown* pointer;
};

// Answers the entry whose id matches, with a new reference. IID_IUnknown is
// answered with the first entry, so every interface of an object gives the
// same identity.
HRESULT ComQueryInterfaceTable(REFIID iid, void** out, std::initializer_list<ComInterfaceEntry> entries);

template <class T>
class ComObject final : public T
{
public:
    template <class... Args>
    explicit ComObject(Args&&... args) : T(std::forward<Args>(args)...)
    {
    }

    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        return this->InternalQueryInterface(iid, out);
    }
    ULONG AddRef() override { return this->InternalAddRef(); }
    ULONG Release() override
    {
        const ULONG left = this->InternalRelease();
        if (left == 0) {
            this->FinalRelease();
            delete this;
        }
        return left;
    }

    // A new object holding one reference for the caller.
    template <class... Args>
    static HRESULT CreateInstance(ComObject** out, Args&&... args)
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        ComObject* object = nullptr;
        try {
            object = new (std::nothrow) ComObject(std::forward<Args>(args)...);
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        } catch (...) {
            return E_FAIL;
        }
        if (!object)
            return E_OUTOFMEMORY;
        object->InternalAddRef();
        HRESULT hr = E_FAIL;
        try {
            hr = object->FinalConstruct();
        } catch (...) {
            hr = E_FAIL;
        }
        if (FAILED(hr)) {
            object->Release();
            return hr;
        }
        *out = object;
        return S_OK;
    }

    // A new object asked for `iid`; destroyed again when it does not answer it.
    template <class... Args>
    static HRESULT CreateInstance(REFIID iid, void** out, Args&&... args)
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        ComObject* object = nullptr;
        const HRESULT hr = CreateInstance(&object, std::forward<Args>(args)...);
        if (FAILED(hr))
            return hr;
        const HRESULT qi = object->QueryInterface(iid, out);
        object->Release();
        return qi;
    }

private:
    ~ComObject() = default;
};

// Instance creator for an object map entry: refuses aggregation.
template <class T>
struct ComCreator
{
    static HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** out)
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        return ComObject<T>::CreateInstance(iid, out);
    }
};
