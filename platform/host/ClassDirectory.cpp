/*
 * Keeps one entry per pair of super class id and class id, and creates objects through the
 * descriptors those entries hold. Registration adds entries either with a descriptor or with a
 * loader to call later. Lookup by FindClass or CreateInstance goes through FullCD, which runs that
 * loader when first needed, whereas FindClassEntry and the listing methods load nothing. The
 * directory owns its entries but not the descriptors, which must outlive their registration.
 */
#include "host/ClassDirectory.h"

// The outcome is remembered either way: a loaded descriptor is returned at once later, and a
// failure is not tried again.
ClassDesc* ClassEntry::FullCD()
{
    if (m_desc != nullptr || m_loadFailed)
        return m_desc;
    if (m_loader == nullptr) {
        m_loadFailed = true;
        return nullptr;
    }
    ClassDesc* cd = m_loader(m_loaderContext);
    // A module that answers a descriptor of another class is as good as
    // missing: the entry must never create objects of the wrong class.
    if (cd == nullptr || cd->SuperClassID() != m_superClassID || cd->ClassID() != m_classID) {
        m_loadFailed = true;
        return nullptr;
    }
    // The descriptor's own public flag and name now replace what was registered. Until then a
    // deferred entry answers false to IsPublic.
    m_desc = cd;
    m_public = cd->IsPublic() != 0;
    if (const char* name = cd->ClassName())
        m_name = name;
    return m_desc;
}

ClassDirectory::~ClassDirectory() = default;

bool ClassDirectory::AddClass(ClassDesc* cd, const char* moduleName)
{
    if (cd == nullptr || FindClassEntry(cd->SuperClassID(), cd->ClassID()) != nullptr)
        return false;
    // ClassEntry's constructor is private and open to this class as a friend; std::make_unique
    // could not call it.
    std::unique_ptr<ClassEntry> entry(new ClassEntry);
    entry->m_desc = cd;
    entry->m_superClassID = cd->SuperClassID();
    entry->m_classID = cd->ClassID();
    if (const char* name = cd->ClassName())
        entry->m_name = name;
    entry->m_module = moduleName != nullptr ? moduleName : "";
    entry->m_public = cd->IsPublic() != 0;
    m_entries.push_back(std::move(entry));
    return true;
}

// Neither the loader nor the descriptor is touched here, so context must stay valid until the
// first FullCD. A null loader is accepted, and FullCD then answers null.
bool ClassDirectory::AddDeferredClass(SClass_ID sid, const Class_ID& cid, const char* className,
                                      const char* moduleName, ClassDescLoader loader, void* context)
{
    if (FindClassEntry(sid, cid) != nullptr)
        return false;
    std::unique_ptr<ClassEntry> entry(new ClassEntry);
    entry->m_superClassID = sid;
    entry->m_classID = cid;
    entry->m_name = className != nullptr ? className : "";
    entry->m_module = moduleName != nullptr ? moduleName : "";
    entry->m_loader = loader;
    entry->m_loaderContext = context;
    m_entries.push_back(std::move(entry));
    return true;
}

// With three descriptors, one null and one already registered, the answer is 1.
int ClassDirectory::AddModuleClasses(const char* moduleName, int (*numberClasses)(), ClassDesc* (*classDesc)(int))
{
    if (numberClasses == nullptr || classDesc == nullptr)
        return 0;
    const int count = numberClasses();
    int added = 0;
    for (int i = 0; i < count; ++i) {
        if (AddClass(classDesc(i), moduleName))
            ++added;
    }
    return added;
}

// Module names must match exactly, and null stands for the empty name. Entry pointers handed out
// earlier for these classes become invalid.
void ClassDirectory::RemoveModuleClasses(const char* moduleName)
{
    const std::string module = moduleName != nullptr ? moduleName : "";
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if ((*it)->m_module == module)
            it = m_entries.erase(it);
        else
            ++it;
    }
}

// A linear search by both ids. The pointer stays good while other classes are added, because the
// vector holds pointers and its growth does not move the entries.
ClassEntry* ClassDirectory::FindClassEntry(SClass_ID sid, const Class_ID& cid) const
{
    for (const auto& e : m_entries) {
        if (e->m_superClassID == sid && e->m_classID == cid)
            return e.get();
    }
    return nullptr;
}

ClassDesc* ClassDirectory::FindClass(SClass_ID sid, const Class_ID& cid) const
{
    ClassEntry* e = FindClassEntry(sid, cid);
    return e != nullptr ? e->FullCD() : nullptr;
}

void* ClassDirectory::CreateInstance(SClass_ID sid, const Class_ID& cid, bool loading) const
{
    ClassDesc* cd = FindClass(sid, cid);
    return cd != nullptr ? cd->Create(loading ? TRUE : FALSE) : nullptr;
}

std::vector<ClassEntry*> ClassDirectory::ClassesOfSuperClass(SClass_ID sid) const
{
    std::vector<ClassEntry*> found;
    for (const auto& e : m_entries) {
        if (e->m_superClassID == sid)
            found.push_back(e.get());
    }
    return found;
}

ClassEntry* ClassDirectory::EntryAt(int i) const
{
    if (i < 0 || i >= Count())
        return nullptr;
    return m_entries[static_cast<std::size_t>(i)].get();
}

void ClassDirectory::ResetAllClassParams(BOOL fileReset)
{
    for (const auto& e : m_entries) {
        // Deferred classes not yet loaded are passed over rather than loaded for the reset.
        if (e->m_desc != nullptr)
            e->m_desc->ResetClassParams(fileReset);
    }
}

ClassDirectory& GetClassDirectory()
{
    // Created on the first call and never deleted, so it can still be used while other static
    // objects are being destroyed at exit.
    static ClassDirectory* directory = new ClassDirectory;
    return *directory;
}
