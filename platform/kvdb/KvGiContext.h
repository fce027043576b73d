// Drawing-library graphics: what the library asks about the drawing in
// progress while a drawable draws (which database, whether the output is
// plotted, whether the drawable sits inside another, and the properties
// that by-block values resolve to).
#pragma once

#include "kvdb/KvCmColor.h"
#include "kvdb/KvDb.h"
#include "kvdb/KvDbObjectId.h"
#include "kvdb/KvRxObject.h"

class KvDbDatabase;

class KvGiContext : public KvRxObject {
    KVRX_DECLARE_MEMBERS(KvGiContext);

public:
    ~KvGiContext() override = default;

    // The database of the drawing being drawn; null when there is none.
    virtual KvDbDatabase* database() const = 0;
    virtual bool isPsOut() const = 0;
    virtual bool isPlotGeneration() const = 0;
    virtual bool isBoundaryClipping() const = 0;
    // Whether the drawable is drawn inside another (a block reference).
    virtual bool isNesting() const = 0;
    // What by-block properties resolve to at the current nesting.
    virtual KvCmColor effectiveColor() const = 0;
    virtual KvDbObjectId byBlockPlotStyleNameId() const = 0;
    virtual KvDbObjectId byBlockMaterialId() const = 0;
    virtual KvDb::LineWeight byBlockLineWeight() const = 0;
    virtual KvDb::LineWeight byLayerLineWeight() const = 0;
    virtual bool disableFastMoveDrag() const = 0;
    virtual bool isLayerFrozen(KvDbObjectId layerId) const = 0;
    virtual int displayLinetypeScale() const = 0;
    // The index of the command that asks for the graphics; -1 for none.
    virtual int commandId() const = 0;
    // The lightweight-polyline fill the context wants: by default the
    // drawing's own setting, which this library keeps on (1).
    virtual int fillMode() const;
};
