// Drawing-library stand-in: the root of the library's runtime classes. Every
// class the library or a program registers has a class descriptor
// (KvRxClass) found by name in the class dictionary; isA answers the
// descriptor of an object's own class, isKindOf tests derivation.
#pragma once

class KvRxClass;

class KvRxObject {
public:
    virtual ~KvRxObject() = default;

    static KvRxClass* desc();
    static KvRxObject* cast(const KvRxObject* obj) { return const_cast<KvRxObject*>(obj); }
    virtual KvRxClass* isA() const;
    bool isKindOf(const KvRxClass* cls) const;
};

// Declares the runtime-class members of a library class: its descriptor
// (filled by kvdbInitLibrary), the checked cast and isA.
#define KVRX_DECLARE_MEMBERS(CLASS)                                                                \
public:                                                                                            \
    static KvRxClass* desc();                                                                      \
    static CLASS* cast(const KvRxObject* obj)                                                      \
    {                                                                                              \
        return obj && obj->isKindOf(desc()) ? static_cast<CLASS*>(const_cast<KvRxObject*>(obj))    \
                                            : nullptr;                                             \
    }                                                                                              \
    KvRxClass* isA() const override;                                                               \
    static KvRxClass* g_kvrxDesc

#define KVRX_DEFINE_MEMBERS(CLASS)                                                                 \
    KvRxClass* CLASS::g_kvrxDesc = nullptr;                                                        \
    KvRxClass* CLASS::desc() { return g_kvrxDesc; }                                                \
    KvRxClass* CLASS::isA() const { return g_kvrxDesc; }
