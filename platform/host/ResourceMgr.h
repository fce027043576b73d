// Host stand-in: the host's resource manager (getResMgr). It loads string
// resources by id from a module, or, when no module is given, from the
// modules the host registered with it, in registration order (the host
// registers each plug-in module it loads). Thread-safe.
#pragma once

#include "win/WinTypes.h"

#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class ResourceMgr {
public:
    ResourceMgr() = default;
    ResourceMgr(const ResourceMgr&) = delete;
    ResourceMgr& operator=(const ResourceMgr&) = delete;

    // The text of string id; "" when no module has it. The text stays valid
    // for the life of the process.
    const char* getString(UINT id, HINSTANCE module = nullptr);

    void RegisterModule(HINSTANCE module);
    void UnregisterModule(HINSTANCE module);

private:
    std::mutex m_lock;
    std::vector<HINSTANCE> m_modules;
    // Loaded texts by (module, id): a text handed out is never freed, so a
    // pointer kept by a caller stays valid even when the text is loaded again.
    std::map<std::pair<HINSTANCE, UINT>, std::vector<std::string>> m_texts;
};

ResourceMgr& getResMgr();
