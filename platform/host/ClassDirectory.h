// Host stand-in: the class directory, every class the host knows, found by
// (super class id, class id). A module's classes are registered from its
// descriptors in one call; a class may also be registered deferred (known by
// its ids before its module is loaded), its descriptor then being loaded on
// the first FullCD. The host process has one directory (GetClassDirectory);
// tests may make their own.
#pragma once

#include "host/ClassDesc.h"
#include "host/Class_ID.h"

#include <memory>
#include <string>
#include <vector>

class ClassDirectory;

// Loads the descriptor of a deferred class; null when its module is missing.
using ClassDescLoader = ClassDesc* (*)(void* context);

class ClassEntry {
public:
    ClassEntry(const ClassEntry&) = delete;
    ClassEntry& operator=(const ClassEntry&) = delete;

    // The descriptor when it is loaded, else null.
    ClassDesc* CD() const { return m_desc; }
    // The descriptor, loading a deferred class on the first call; null when
    // it cannot be loaded (and then for good).
    ClassDesc* FullCD();
    bool IsLoaded() const { return m_desc != nullptr; }
    SClass_ID SuperClassID() const { return m_superClassID; }
    Class_ID ClassID() const { return m_classID; }
    const char* ClassName() const { return m_name.c_str(); }
    const char* ModuleName() const { return m_module.c_str(); }
    bool IsPublic() const { return m_public; }

private:
    friend class ClassDirectory;
    ClassEntry() = default;
    ClassDesc* m_desc = nullptr;
    SClass_ID m_superClassID = 0;
    Class_ID m_classID;
    std::string m_name;
    std::string m_module;
    bool m_public = false;
    ClassDescLoader m_loader = nullptr;
    void* m_loaderContext = nullptr;
    bool m_loadFailed = false;
};

class ClassDirectory {
public:
    ClassDirectory() = default;
    ~ClassDirectory();
    ClassDirectory(const ClassDirectory&) = delete;
    ClassDirectory& operator=(const ClassDirectory&) = delete;

    // Registers a descriptor; false for null or when (super class, class id)
    // is registered already. The directory does not own descriptors.
    bool AddClass(ClassDesc* cd, const char* moduleName = "");
    bool AddDeferredClass(SClass_ID sid, const Class_ID& cid, const char* className,
                          const char* moduleName, ClassDescLoader loader, void* context);
    // Registers every descriptor a loaded module hands out (its class count
    // and its descriptor by index); a null descriptor or a duplicate is
    // skipped. Answers the number registered.
    int AddModuleClasses(const char* moduleName, int (*numberClasses)(), ClassDesc* (*classDesc)(int));
    // Forgets every class of the module (the module is being unloaded).
    void RemoveModuleClasses(const char* moduleName);

    ClassEntry* FindClassEntry(SClass_ID sid, const Class_ID& cid) const;
    // The full descriptor (FullCD), or null.
    ClassDesc* FindClass(SClass_ID sid, const Class_ID& cid) const;
    // A new object through the descriptor's Create, or null.
    void* CreateInstance(SClass_ID sid, const Class_ID& cid, bool loading = false) const;
    // The entries of a super class in registration order.
    std::vector<ClassEntry*> ClassesOfSuperClass(SClass_ID sid) const;
    int Count() const { return static_cast<int>(m_entries.size()); }
    ClassEntry* EntryAt(int i) const;
    // ResetClassParams on every loaded descriptor.
    void ResetAllClassParams(BOOL fileReset);

private:
    std::vector<std::unique_ptr<ClassEntry>> m_entries;
};

ClassDirectory& GetClassDirectory();
