/*
 * Looks up string resources for callers and keeps each loaded text in the manager's own storage,
 * so callers receive a plain pointer instead of a buffer to fill. A lookup tries its modules in
 * order and stops at the first that has the id. Lookups and changes to the module list take the
 * same lock.
 */
#include "host/ResourceMgr.h"

#include "win/WinResources.h"

#include <algorithm>

namespace {

// Windows string-table entries hold at most 4095 characters.
constexpr int kMaxString = 4096;

bool Load(HINSTANCE module, UINT id, std::string& out)
{
    std::string buffer(kMaxString, '\0');
    int n = LoadStringA(module, id, buffer.data(), kMaxString);
    // LoadStringA returns 0 when the module has no such string, so an empty resource counts as
    // missing and the search goes on.
    if (n <= 0)
        return false;
    buffer.resize(static_cast<size_t>(n));
    out = std::move(buffer);
    return true;
}

} // namespace

const char* ResourceMgr::getString(UINT id, HINSTANCE module)
{
    std::lock_guard<std::mutex> guard(m_lock);
    std::vector<HINSTANCE> modules;
    if (module)
        modules.push_back(module);
    else
        modules = m_modules;
    for (HINSTANCE m : modules) {
        std::string text;
        if (!Load(m, id, text))
            continue;
        auto& kept = m_texts[{m, id}];
        // The same text as last time is handed out again, not copied anew.
        if (kept.empty() || kept.back() != text)
            kept.push_back(std::move(text));
        return kept.back().c_str();
    }
    return "";
}

void ResourceMgr::RegisterModule(HINSTANCE module)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (module && std::find(m_modules.begin(), m_modules.end(), module) == m_modules.end())
        m_modules.push_back(module);
}

void ResourceMgr::UnregisterModule(HINSTANCE module)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_modules.erase(std::remove(m_modules.begin(), m_modules.end(), module), m_modules.end());
}

ResourceMgr& getResMgr()
{
    static ResourceMgr manager;
    return manager;
}
