// Drawing-library graphics: what a world draw and a viewport draw share:
// why the graphics are asked for, the traits and geometry to draw with,
// the context and the tessellation the caller wants.
#pragma once

#include "kvdb/KvGiTypes.h"
#include "kvdb/KvGePoint3d.h"
#include "kvdb/KvRxObject.h"

#include <cstdint>

class KvGiContext;
class KvGiGeometry;
class KvGiSubEntityTraits;

class KvGiCommonDraw : public KvRxObject {
    KVRX_DECLARE_MEMBERS(KvGiCommonDraw);

public:
    ~KvGiCommonDraw() override = default;

    virtual KvGiRegenType regenType() const = 0;
    // A drawable checks it between costly parts and stops when it is true.
    virtual bool regenAbort() const = 0;
    virtual KvGiSubEntityTraits& subEntityTraits() const = 0;
    // The geometry without any filtering by the draw; the same as the draw's own for most callers.
    virtual KvGiGeometry* rawGeometry() const = 0;
    virtual bool isDragging() const = 0;
    virtual KvGiContext* context() = 0;
    // Lines drawn on a curved surface to show its shape.
    virtual std::uint32_t numberOfIsolines() const = 0;
    // The largest distance a chord may keep from the curve it stands for,
    // for a kind of curve near a point.
    virtual double deviation(KvGiDeviationType type, const KvGePoint3d& point) const = 0;
    virtual bool displayModelerSilhouettes() const = 0;
};
