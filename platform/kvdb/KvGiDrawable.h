// Drawing-library stand-in: the root of everything that can draw itself.
// Database objects derive from it; the graphics interfaces that a drawable
// draws into are declared with the graphics part of the library.
#pragma once

#include "kvdb/KvRxClass.h"

#include <cstdint>

class KvGiDrawableTraits;
class KvGiViewportDraw;
class KvGiWorldDraw;

class KvGiDrawable : public KvRxObject {
    KVRX_DECLARE_MEMBERS(KvGiDrawable);

public:
    ~KvGiDrawable() override = default;

    // Database entities answer these with the library's own drawing of
    // their kind; a program's drawable overrides them.
    //
    // Sets the drawable's display properties on the traits and answers its
    // KvGiDrawableFlags (an entity, a compound object, ...).
    virtual std::uint32_t setAttributes(KvGiDrawableTraits* traits);
    // Draws what does not depend on the viewport. Answers true when the
    // drawable is done (also when a primitive asked it to stop), false when
    // it wants viewportDraw as well.
    virtual bool worldDraw(KvGiWorldDraw* draw);
    virtual void viewportDraw(KvGiViewportDraw* draw);
};
