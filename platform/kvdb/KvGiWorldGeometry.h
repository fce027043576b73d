// Drawing-library graphics: the geometry of a world draw, the primitives in
// model coordinates that a drawable draws whatever the viewport.
#pragma once

#include "kvdb/KvGiGeometry.h"

class KvGiWorldGeometry : public KvGiGeometry {
    KVRX_DECLARE_MEMBERS(KvGiWorldGeometry);

public:
    ~KvGiWorldGeometry() override = default;
};
