// Drawing-library stand-in: a runtime-class descriptor. Descriptors are
// created with newKvRxClass, entered in the class dictionary (the entry
// "ClassDictionary" of kvrxSysRegistry) under their name, linked to their
// parents by kvrxBuildClassHierarchy and removed with deleteKvRxClass.
// Names are UTF-16. The registry is process-wide and unlocked: it is filled
// at start-up and while drawings are read, on one thread at a time.
#pragma once

#include "kvdb/KvRxObject.h"

#include <string>

class KvRxDictionary;

using KvRxPseudoConstructor = KvRxObject* (*)();

class KvRxClass : public KvRxObject {
    KVRX_DECLARE_MEMBERS(KvRxClass);

public:
    KvRxClass(const KvRxClass&) = delete;
    KvRxClass& operator=(const KvRxClass&) = delete;

    const char16_t* name() const { return m_name.c_str(); }
    const char16_t* parentName() const { return m_parentName.c_str(); }
    KvRxClass* myParent() const { return m_parent; }
    const char16_t* dxfName() const { return m_dxfName.empty() ? nullptr : m_dxfName.c_str(); }
    const char16_t* appName() const { return m_appName.empty() ? nullptr : m_appName.c_str(); }
    int proxyFlags() const { return m_proxyFlags; }
    // A new instance through the pseudo-constructor; null when there is none.
    KvRxObject* create() const { return m_constructor ? m_constructor() : nullptr; }
    bool isDerivedFrom(const KvRxClass* other) const;

private:
    friend KvRxClass* newKvRxClass(const char16_t*, const char16_t*, int, KvRxPseudoConstructor, const char16_t*,
                                   const char16_t*);
    friend void kvrxBuildClassHierarchy();
    friend void deleteKvRxClass(KvRxClass*);
    KvRxClass() = default;

    std::u16string m_name;
    std::u16string m_parentName;
    std::u16string m_dxfName;
    std::u16string m_appName;
    KvRxClass* m_parent = nullptr;
    KvRxPseudoConstructor m_constructor = nullptr;
    int m_proxyFlags = 0;
};

// The process-wide registry; its entry "ClassDictionary" is the dictionary of
// class descriptors by name.
KvRxDictionary* kvrxSysRegistry();

// Creates a class, enters it in the class dictionary and links it to its
// parent when the parent is already there. A name already registered
// answers the class that is there (nothing is replaced). Null name: null.
KvRxClass* newKvRxClass(const char16_t* className, const char16_t* parentClassName, int proxyFlags = 0,
                        KvRxPseudoConstructor pseudoConstructor = nullptr, const char16_t* dxfName = nullptr,
                        const char16_t* appName = nullptr);

// Links every registered class to its parent by name (classes registered
// before their parent get their parent here).
void kvrxBuildClassHierarchy();

// Removes a class from the class dictionary and deletes it; the classes
// derived from it lose their parent link until the next build.
void deleteKvRxClass(KvRxClass* cls);

// Ends the process with a message on the standard error stream: the
// library's answer to a broken class registry.
[[noreturn]] void kvrx_abort(const char16_t* message);

// Registers the library's own classes. Safe to call more than once; every
// library entry point that needs the classes calls it.
void kvdbInitLibrary();
