#pragma once
// Fake client objects for the remote back end: each records the methods
// called on it by name, answers a configurable result (S_OK unless told
// otherwise, per method name) and counts its references, so a test can
// check that wrappers release what they took.

#include "com/BStr.h"
#include "server/CarrowInterfaces.h"

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

struct FakeLog {
    std::vector<std::string> calls;
    std::map<std::string, HRESULT> results;
    HRESULT Call(const std::string& name)
    {
        calls.push_back(name);
        const auto it = results.find(name);
        return it == results.end() ? S_OK : it->second;
    }
    int Count(const std::string& name) const
    {
        int n = 0;
        for (const auto& c : calls)
            n += c == name;
        return n;
    }
};

// The reference count and the interfaces a fake answers.
template <class I>
class FakeUnknown : public I {
public:
    FakeLog log;
    int refs = 1;
    std::set<GUID> answers;

    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (out == nullptr)
            return E_POINTER;
        *out = nullptr;
        if (iid != IID_IUnknown && answers.count(iid) == 0)
            return E_NOINTERFACE;
        AddRef();
        *out = static_cast<I*>(this);
        return S_OK;
    }
    ULONG AddRef() override { return static_cast<ULONG>(++refs); }
    ULONG Release() override { return static_cast<ULONG>(--refs); }

protected:
    ~FakeUnknown() = default;
};
