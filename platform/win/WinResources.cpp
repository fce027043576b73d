/*
 * Finds a module's strings, dialog and menu templates, bitmaps and data blocks by id in the tables
 * that module registered. RegisterModuleResources checks the tables and stores a shallow copy, so
 * the arrays and texts behind it stay the module's and must outlive the registration. The template
 * and data lookups turn a name into an id through ResourceId and hand out pointers into those
 * arrays, which the mutex no longer covers once they return.
 */
#include "win/WinResources.h"

#include "win/WinUiText.h"

#include <cstdlib>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>

namespace {

struct Registered
{
    ModuleResources res;
    std::unordered_map<UINT, std::size_t> strings;
    // Wide copies made once, so that the read-only pointer form of
    // LoadStringW can hand out text that lives as long as the registration.
    std::unordered_map<UINT, std::u16string> wide;
};

// Not recursive: FindModule and FindString expect the caller to hold it, and nothing that locks it
// may be called meanwhile.
std::mutex& Mutex()
{
    static std::mutex* m = new std::mutex;
    return *m;
}

std::map<HINSTANCE, Registered>& Table()
{
    // Never destroyed: a module may still load strings while the process
    // exits.
    static std::map<HINSTANCE, Registered>* t = new std::map<HINSTANCE, Registered>;
    return *t;
}

// An integer resource, or "#123"; -1 for a name that is neither.
long ResourceId(LPCSTR name)
{
    // A null name would count as id 0 here, which is why the callers turn null away first.
    if (IS_INTRESOURCE(name)) {
        return static_cast<long>(reinterpret_cast<std::uintptr_t>(name));
    }
    if (name[0] != '#' || name[1] == 0) {
        return -1;
    }
    char* end = nullptr;
    const long v = std::strtol(name + 1, &end, 10);
    // The whole rest must be a number that fits 16 bits: "#123" gives 123, while "#12x" and
    // "#70000" give -1.
    if (*end != 0 || v < 0 || v > 0xFFFF) {
        return -1;
    }
    return v;
}

template <class T>
bool UniqueIds(const T* items, std::size_t count)
{
    std::set<UINT> seen;
    for (std::size_t i = 0; i < count; ++i) {
        if (!seen.insert(items[i].id).second) {
            return false;
        }
    }
    return true;
}

template <class T>
const T* FindById(const T* items, std::size_t count, long id)
{
    // Without this, the cast would turn -1 into 4294967295, which could equal a registered id.
    if (id < 0) {
        return nullptr;
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (items[i].id == static_cast<UINT>(id)) {
            return &items[i];
        }
    }
    return nullptr;
}

const Registered* FindModule(HINSTANCE module)
{
    const auto it = Table().find(module);
    return it == Table().end() ? nullptr : &it->second;
}

const char* FindString(const Registered& r, UINT id)
{
    const auto it = r.strings.find(id);
    return it == r.strings.end() ? nullptr : r.res.strings[it->second].text;
}

} // namespace

BOOL RegisterModuleResources(HINSTANCE module, const ModuleResources& res)
{
    if (module == nullptr) {
        return FALSE;
    }
    if ((res.stringCount != 0 && res.strings == nullptr) || (res.dialogCount != 0 && res.dialogs == nullptr)
        || (res.menuCount != 0 && res.menus == nullptr) || (res.bitmapCount != 0 && res.bitmaps == nullptr)
        || (res.dataCount != 0 && res.data == nullptr)) {
        return FALSE;
    }
    if (!UniqueIds(res.strings, res.stringCount) || !UniqueIds(res.dialogs, res.dialogCount)
        || !UniqueIds(res.menus, res.menuCount) || !UniqueIds(res.bitmaps, res.bitmapCount)) {
        return FALSE;
    }
    for (std::size_t i = 0; i < res.dialogCount; ++i) {
        if (res.dialogs[i].controlCount != 0 && res.dialogs[i].controls == nullptr) {
            return FALSE;
        }
    }
    // Data blocks may share an id when their types differ, so UniqueIds does not fit; each block
    // is compared by id and type, ignoring case, with those before it.
    for (std::size_t i = 0; i < res.dataCount; ++i) {
        if (res.data[i].type == nullptr || (res.data[i].size != 0 && res.data[i].data == nullptr)) {
            return FALSE;
        }
        for (std::size_t k = 0; k < i; ++k) {
            if (res.data[k].id == res.data[i].id && winui::EqualNoCase(res.data[k].type, res.data[i].type)) {
                return FALSE;
            }
        }
    }
    // Built before the lock is taken, so a table with a null text returns without touching an
    // earlier registration.
    Registered r;
    r.res = res;
    for (std::size_t i = 0; i < res.stringCount; ++i) {
        if (res.strings[i].text == nullptr) {
            return FALSE;
        }
        r.strings.emplace(res.strings[i].id, i);
    }
    std::lock_guard<std::mutex> lock(Mutex());
    // Registering a module again replaces its entry and frees the old wide copies, so pointers
    // LoadStringW gave out for it end here.
    Table()[module] = std::move(r);
    return TRUE;
}

BOOL UnregisterModuleResources(HINSTANCE module)
{
    std::lock_guard<std::mutex> lock(Mutex());
    return Table().erase(module) != 0 ? TRUE : FALSE;
}

int LoadStringA(HINSTANCE module, UINT id, LPSTR buffer, int bufferMax)
{
    if (buffer == nullptr || bufferMax <= 0) {
        return 0;
    }
    // Cleared first, so a caller that ignores an answer of 0 reads an empty string.
    buffer[0] = 0;
    std::lock_guard<std::mutex> lock(Mutex());
    const Registered* r = FindModule(module);
    const char* text = r != nullptr ? FindString(*r, id) : nullptr;
    if (text == nullptr) {
        return 0;
    }
    return winui::CopyTextOut(std::string_view(text), buffer, bufferMax);
}

int LoadStringW(HINSTANCE module, UINT id, LPWSTR buffer, int bufferMax)
{
    if (buffer == nullptr || bufferMax < 0) {
        return 0;
    }
    if (bufferMax > 0) {
        buffer[0] = 0;
    }
    std::lock_guard<std::mutex> lock(Mutex());
    auto it = Table().find(module);
    if (it == Table().end()) {
        return 0;
    }
    Registered& r = it->second;
    const char* text = FindString(r, id);
    if (text == nullptr) {
        return 0;
    }
    auto w = r.wide.find(id);
    if (w == r.wide.end()) {
        // Converted on first use. An unordered_map keeps its elements in place when it grows, so
        // pointers handed out earlier stay good.
        w = r.wide.emplace(id, winui::Utf8ToUtf16(text)).first;
    }
    // A bufferMax of 0 means that buffer points to a pointer, which is set to the cached text; the
    // answer is its length in UTF-16 units. The text lasts until the module is unregistered or
    // registered again.
    if (bufferMax == 0) {
        *reinterpret_cast<LPCWSTR*>(buffer) = w->second.c_str();
        return static_cast<int>(w->second.size());
    }
    return winui::CopyTextOut(std::u16string_view(w->second), buffer, bufferMax);
}

const ResDialog* FindDialogTemplate(HINSTANCE module, LPCSTR name)
{
    if (name == nullptr) {
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(Mutex());
    const Registered* r = FindModule(module);
    return r != nullptr ? FindById(r->res.dialogs, r->res.dialogCount, ResourceId(name)) : nullptr;
}

const ResMenu* FindMenuTemplate(HINSTANCE module, LPCSTR name)
{
    if (name == nullptr) {
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(Mutex());
    const Registered* r = FindModule(module);
    return r != nullptr ? FindById(r->res.menus, r->res.menuCount, ResourceId(name)) : nullptr;
}

const ResBitmap* FindBitmapResource(HINSTANCE module, LPCSTR name)
{
    if (name == nullptr) {
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(Mutex());
    const Registered* r = FindModule(module);
    return r != nullptr ? FindById(r->res.bitmaps, r->res.bitmapCount, ResourceId(name)) : nullptr;
}

const ResData* FindResourceData(HINSTANCE module, LPCSTR type, LPCSTR name)
{
    // Types are matched as text, so an integer type finds nothing.
    if (type == nullptr || name == nullptr || IS_INTRESOURCE(type)) {
        return nullptr;
    }
    const long id = ResourceId(name);
    if (id < 0) {
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(Mutex());
    const Registered* r = FindModule(module);
    if (r == nullptr) {
        return nullptr;
    }
    for (std::size_t i = 0; i < r->res.dataCount; ++i) {
        const ResData& d = r->res.data[i];
        if (d.id == static_cast<UINT>(id) && winui::EqualNoCase(d.type, type)) {
            return &d;
        }
    }
    return nullptr;
}

const char* FindRegistryScript(HINSTANCE module, UINT id)
{
    // FindResourceData takes the mutex itself, so it must not be held here. The size is not passed
    // on, and a block registered with size 0 and null data gives null just like a missing one.
    const ResData* d = FindResourceData(module, "REGISTRY", MAKEINTRESOURCEA(id));
    return d != nullptr ? static_cast<const char*>(d->data) : nullptr;
}
