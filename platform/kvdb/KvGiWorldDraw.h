// Drawing-library graphics: the draw object that a drawable's worldDraw
// receives, for the graphics that do not depend on a viewport.
#pragma once

#include "kvdb/KvGiCommonDraw.h"

class KvGiWorldGeometry;

class KvGiWorldDraw : public KvGiCommonDraw {
    KVRX_DECLARE_MEMBERS(KvGiWorldDraw);

public:
    ~KvGiWorldDraw() override = default;

    virtual KvGiWorldGeometry& geometry() const = 0;
};
