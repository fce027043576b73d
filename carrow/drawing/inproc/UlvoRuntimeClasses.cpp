#include "drawing/inproc/UlvoRuntimeClasses.h"

#include "drawing/inproc/UlvoKvGiContext.h"
#include "drawing/inproc/UlvoSubEntityTraits.h"
#include "drawing/inproc/UlvoViewportDraw.h"
#include "drawing/inproc/UlvoWorldDraw.h"
#include "kvdb/KvRxDictionary.h"

#include <new>

namespace {

constexpr UlvoRuntimeClassInfo kClasses[kUlvoRuntimeClassCount] = {
    {u"UlvoWorldGeometry", u"KvGiWorldGeometry", true},
    {u"UlvoWorldDraw", u"KvGiWorldDraw", true},
    {u"UlvoViewport", u"KvGiViewport", true},
    {u"UlvoViewportGeometry", u"KvGiViewportGeometry", false},
    {u"UlvoViewportDraw", u"KvGiViewportDraw", false},
    {u"UlvoKvGiContext", u"KvGiContext", true},
    {u"OrloDrawableTraits", u"KvGiDrawableTraits", false},
    {u"OrloDrawableTraitsW", u"OrloDrawableTraits", false},
    {u"UlvoSubEntityTraits", u"OrloDrawableTraitsW", true},
    {u"KvDbZarnUnsupported", u"KvRxObject", true},
};

// The descriptor statics, and which of them this module created: a
// descriptor found by lookup may belong to somebody else and is never
// deleted here.
KvRxClass* g_desc[kUlvoRuntimeClassCount] = {};
bool g_ours[kUlvoRuntimeClassCount] = {};

KvRxClass* lookUp(const char16_t* name)
{
    KvRxDictionary* registry = kvrxSysRegistry();
    if (registry == nullptr)
        return nullptr;
    KvRxDictionary* classes = KvRxDictionary::cast(registry->at(u"ClassDictionary"));
    return classes != nullptr ? KvRxClass::cast(classes->at(name)) : nullptr;
}

KvRxPseudoConstructor constructorOf(std::size_t index)
{
    switch (static_cast<UlvoRuntimeClass>(index)) {
    case UlvoRuntimeClass::WorldGeometry:
        return &UlvoWorldGeometry::pseudoConstructor;
    case UlvoRuntimeClass::WorldDraw:
        return &UlvoWorldDraw::pseudoConstructor;
    case UlvoRuntimeClass::Viewport:
        return &UlvoViewport::pseudoConstructor;
    case UlvoRuntimeClass::SubEntityTraits:
        return &UlvoSubEntityTraits::pseudoConstructor;
    case UlvoRuntimeClass::KvGiContext:
        return &UlvoKvGiContext::pseudoConstructor;
    case UlvoRuntimeClass::ZarnUnsupported:
        return &KvDbZarnUnsupported::pseudoConstructor;
    default:
        return nullptr;
    }
}

} // namespace

const UlvoRuntimeClassInfo& UlvoRuntimeClassInfoAt(std::size_t index)
{
    return kClasses[index < kUlvoRuntimeClassCount ? index : 0];
}

KvRxClass* UlvoRuntimeClassDesc(UlvoRuntimeClass cls)
{
    const auto i = static_cast<std::size_t>(cls);
    if (i >= kUlvoRuntimeClassCount)
        return nullptr;
    // A class of the name that this module did not create is answered but
    // not kept: its owner may delete it, and a kept pointer would dangle.
    return g_desc[i] != nullptr ? g_desc[i] : lookUp(kClasses[i].name);
}

bool UlvoRegisterRuntimeClasses()
{
    kvdbInitLibrary();
    for (std::size_t i = 0; i < kUlvoRuntimeClassCount; ++i) {
        KvRxClass* present = lookUp(kClasses[i].name);
        if (present != nullptr) {
            // A class of the name that this module did not create is
            // somebody else's: wrapping objects as it would be wrong, and
            // replacing it would break its owner. The open fails instead.
            if (!(g_ours[i] && present == g_desc[i]))
                return false;
            continue;
        }
        const KvRxPseudoConstructor ctor = constructorOf(i);
        KvRxClass* created = newKvRxClass(kClasses[i].name, kClasses[i].parentName,
                                          kClasses[i].hasPseudoConstructor ? 1 : 0, ctor);
        if (created == nullptr)
            return false;
        g_desc[i] = created;
        g_ours[i] = true;
    }
    kvrxBuildClassHierarchy();
    return true;
}

void UlvoUnregisterRuntimeClasses()
{
    for (std::size_t i = 0; i < kUlvoRuntimeClassCount; ++i) {
        if (g_ours[i] && g_desc[i] != nullptr && lookUp(kClasses[i].name) == g_desc[i])
            deleteKvRxClass(g_desc[i]);
        g_desc[i] = nullptr;
        g_ours[i] = false;
    }
}

KvRxClass* KvDbZarnUnsupported::desc()
{
    return UlvoRuntimeClassDesc(UlvoRuntimeClass::ZarnUnsupported);
}

KvRxClass* KvDbZarnUnsupported::isA() const
{
    KvRxClass* cls = desc();
    return cls != nullptr ? cls : KvRxObject::desc();
}

KvRxObject* KvDbZarnUnsupported::pseudoConstructor()
{
    return new (std::nothrow) KvDbZarnUnsupported;
}
