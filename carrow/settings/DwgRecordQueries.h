#pragma once
// What the drawing settings ask of the drawing-file record of a link: the
// unit index of its host drawing and the host drawing's extents. The
// drawing-file record implements it beside LinkTableRecord; the settings
// reach it from a LinkTableRecord* by dynamic_cast, so any other record
// counts as "not a drawing-file record".

#include "kvdb/KvGePoint3d.h"

class DwgRecordQueries {
public:
    // The host drawing's insertion units minus 1; undefined units (below 1)
    // set undefined and answer 0 (inches).
    virtual int DatabaseUnitIndex(bool& undefined) = 0;
    // The host drawing's extents (EXTMIN, EXTMAX); false when the record has
    // no open drawing.
    virtual bool GetHostDrawingExtents(KvGePoint3d& minimum, KvGePoint3d& maximum) = 0;

protected:
    ~DwgRecordQueries() = default;
};
