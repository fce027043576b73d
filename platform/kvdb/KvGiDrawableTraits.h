// Drawing-library graphics: the traits a drawable sets its attributes on.
// setupForEntity is the library's own: it applies an entity's display
// properties (colour or true colour, layer, linetype, linetype scale, line
// weight, material, mapper and thickness for entities that have one) through
// the settings, in that order, so an implementer of the settings sees each.
#pragma once

#include "kvdb/KvGiSubEntityTraits.h"

class KvDbEntity;

class KvGiDrawableTraits : public KvGiSubEntityTraits {
    KVRX_DECLARE_MEMBERS(KvGiDrawableTraits);

public:
    ~KvGiDrawableTraits() override = default;

    virtual void setupForEntity(const KvDbEntity* entity);
};
