// Drawing-library stand-in: the root of everything that can draw itself.
// Database objects derive from it; the graphics interfaces that a drawable
// draws into are declared with the graphics part of the library.
#pragma once

#include "kvdb/KvRxClass.h"

class KvGiDrawable : public KvRxObject {
    KVRX_DECLARE_MEMBERS(KvGiDrawable);

public:
    ~KvGiDrawable() override = default;
};
