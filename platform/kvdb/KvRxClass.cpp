/*
 * Keeps runtime-class descriptors in a dictionary inside a registry built on first use, and
 * answers derivation questions from them. newKvRxClass enters a descriptor under its name and
 * links its parent if that is already known; kvrxBuildClassHierarchy later redoes the links by
 * name. The dictionary owns the descriptors, while the parent links are plain pointers, so
 * deleting a class also has to clear the links of its children. isKindOf follows these links and
 * misses an ancestor whose link has not been made yet.
 */
#include "kvdb/KvRxClass.h"

#include "kvdb/KvRxDictionary.h"

#include <cstdio>
#include <cstdlib>

namespace {

KvRxDictionary* classDictionary()
{
    // kvrxSysRegistry puts this entry in before it first returns, so the lookup finds it unless
    // someone removes it.
    auto* dict = static_cast<KvRxDictionary*>(kvrxSysRegistry()->at(u"ClassDictionary"));
    return dict;
}

} // namespace

// The descriptor pointer starts null, and desc and isA answer null until it is filled.
KVRX_DEFINE_MEMBERS(KvRxClass);
KVRX_DEFINE_MEMBERS(KvRxDictionary);

KvRxClass* KvRxObject::desc()
{
    // Has to run before the lookup, which can only find a class that is already registered.
    kvdbInitLibrary();
    return static_cast<KvRxClass*>(classDictionary()->at(u"KvRxObject"));
}

KvRxClass* KvRxObject::isA() const
{
    return desc();
}

bool KvRxObject::isKindOf(const KvRxClass* cls) const
{
    const KvRxClass* mine = isA();
    // An object whose own descriptor is still null is of no kind at all, not even its own.
    return mine && cls && mine->isDerivedFrom(cls);
}

bool KvRxClass::isDerivedFrom(const KvRxClass* other) const
{
    // Bounded walk: a parent chain is never longer than the registry, so a
    // cycle made by re-registering cannot hang the test.
    int guard = 0;
    // The walk starts at this class itself, so a class counts as derived from itself.
    for (const KvRxClass* c = this; c && guard < 4096; c = c->m_parent, ++guard)
        if (c == other)
            return true;
    return false;
}

KvRxObject* KvRxDictionary::at(const char16_t* key) const
{
    if (!key)
        return nullptr;
    auto it = m_entries.find(std::u16string_view(key));
    return it == m_entries.end() ? nullptr : it->second.get();
}

KvRxObject* KvRxDictionary::atPut(const char16_t* key, KvRxObject* obj)
{
    // Nothing is stored under a null key; handing obj back leaves it with the caller.
    if (!key)
        return obj;
    auto& slot = m_entries[std::u16string(key)];
    // Released before the reset, which would otherwise delete the old object that the caller is
    // about to own. A new key has an empty slot and gives null.
    KvRxObject* old = slot.release();
    slot.reset(obj);
    return old;
}

KvRxObject* KvRxDictionary::remove(const char16_t* key)
{
    if (!key)
        return nullptr;
    auto it = m_entries.find(std::u16string_view(key));
    if (it == m_entries.end())
        return nullptr;
    // Erasing an entry that still held the object would delete it.
    KvRxObject* obj = it->second.release();
    m_entries.erase(it);
    return obj;
}

KvRxDictionary* kvrxSysRegistry()
{
    // Built on first use rather than by a static constructor, so that the
    // order of library start-up is the order of the calls.
    static KvRxDictionary* registry = [] {
        auto* r = new KvRxDictionary;
        r->atPut(u"ClassDictionary", new KvRxDictionary);
        return r;
    }();
    return registry;
}

KvRxClass* newKvRxClass(const char16_t* className, const char16_t* parentClassName, int proxyFlags,
                        KvRxPseudoConstructor pseudoConstructor, const char16_t* dxfName, const char16_t* appName)
{
    if (!className || !*className)
        return nullptr;
    KvRxDictionary* dict = classDictionary();
    if (auto* existing = dict->at(className))
        return static_cast<KvRxClass*>(existing);
    auto* cls = new KvRxClass;
    cls->m_name = className;
    cls->m_parentName = parentClassName ? parentClassName : u"";
    cls->m_dxfName = dxfName ? dxfName : u"";
    cls->m_appName = appName ? appName : u"";
    cls->m_proxyFlags = proxyFlags;
    cls->m_constructor = pseudoConstructor;
    // A parent registered later is not found here, and the link stays null until
    // kvrxBuildClassHierarchy runs.
    if (!cls->m_parentName.empty())
        cls->m_parent = static_cast<KvRxClass*>(dict->at(cls->m_parentName.c_str()));
    dict->atPut(className, cls);
    return cls;
}

void kvrxBuildClassHierarchy()
{
    KvRxDictionary* dict = classDictionary();
    dict->forEach([&](const std::u16string&, KvRxObject* obj) {
        auto* cls = static_cast<KvRxClass*>(obj);
        cls->m_parent = cls->m_parentName.empty() ? nullptr
                                                  : static_cast<KvRxClass*>(dict->at(cls->m_parentName.c_str()));
    });
}

void deleteKvRxClass(KvRxClass* cls)
{
    if (!cls)
        return;
    KvRxDictionary* dict = classDictionary();
    // Taken out before the delete below, or the dictionary would delete it again. Another class
    // held under the same name stays.
    if (dict->at(cls->name()) == cls)
        dict->remove(cls->name());
    dict->forEach([&](const std::u16string&, KvRxObject* obj) {
        auto* c = static_cast<KvRxClass*>(obj);
        if (c->m_parent == cls)
            c->m_parent = nullptr;
    });
    delete cls;
}

void kvrx_abort(const char16_t* message)
{
    std::fputs("drawing library aborted: ", stderr);
    // Units from 0x80 up print as '?', so a surrogate pair gives two of them.
    for (const char16_t* p = message; p && *p; ++p)
        std::fputc(*p < 0x80 ? static_cast<char>(*p) : '?', stderr);
    std::fputc('\n', stderr);
    std::abort();
}
