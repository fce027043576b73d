// Drawing-library graphics: the draw object that a drawable's viewportDraw
// receives, for the graphics that depend on the viewport they are shown in.
#pragma once

#include "kvdb/KvDbObjectId.h"
#include "kvdb/KvGiCommonDraw.h"

class KvGiViewport;
class KvGiViewportGeometry;

class KvGiViewportDraw : public KvGiCommonDraw {
    KVRX_DECLARE_MEMBERS(KvGiViewportDraw);

public:
    ~KvGiViewportDraw() override = default;

    virtual KvGiViewportGeometry& geometry() const = 0;
    virtual KvGiViewport& viewport() const = 0;
    // Counts the regenerations of the viewport.
    virtual std::uint32_t sequenceNumber() const = 0;
    virtual bool isValidId(std::uintptr_t windowId) const = 0;
    virtual KvDbObjectId viewportObjectId() const = 0;
    virtual bool isPaperSpace() const = 0;
};
