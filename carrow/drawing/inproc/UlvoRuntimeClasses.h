#pragma once
// The runtime classes that the in-process back end registers with the
// drawing library's class dictionary at the first open and removes at
// shut-down, in registration order. Each keeps the descriptor this module
// created in a static: UlvoRuntimeClassDesc answers it, or else whatever
// class of the name the dictionary holds (not kept). Only classes this
// module created are ever removed. Not locked (the thread that reads drawings).

#include "kvdb/KvRxClass.h"

#include <cstddef>

enum class UlvoRuntimeClass {
    WorldGeometry,
    WorldDraw,
    Viewport,
    ViewportGeometry,
    ViewportDraw,
    KvGiContext,
    DrawableTraits,
    DrawableTraitsW,
    SubEntityTraits,
    ZarnUnsupported,
};

inline constexpr std::size_t kUlvoRuntimeClassCount = 10;

struct UlvoRuntimeClassInfo {
    const char16_t* name;
    const char16_t* parentName;
    // Registered with proxy flags 1 when the class has a pseudo-constructor.
    bool hasPseudoConstructor;
};

// The ten classes in registration order.
const UlvoRuntimeClassInfo& UlvoRuntimeClassInfoAt(std::size_t index);

KvRxClass* UlvoRuntimeClassDesc(UlvoRuntimeClass cls);

// Registers the classes that are not registered yet, then builds the class
// hierarchy. False, with nothing replaced, when a class of one of the names
// is in the dictionary and is not the one this module registered.
[[nodiscard]] bool UlvoRegisterRuntimeClasses();
// Removes every class this module registered and forgets its descriptor.
void UlvoUnregisterRuntimeClasses();

// The marker class of the class mapper's negative entries: no library
// object is of its kind.
class KvDbZarnUnsupported : public KvRxObject {
public:
    static KvRxClass* desc();
    KvRxClass* isA() const override;
    static KvRxObject* pseudoConstructor();
};
