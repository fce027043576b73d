#pragma once
// What the drawing translators need of the drawing-file record that runs the
// import, besides what every link record offers: the drawing context of the
// walk (its current and block transforms), the name prefix of the external
// reference being walked, and from the record's filter list its version and
// how an entity's thickness becomes geometry. The drawing-file record
// implements it beside LinkTableRecord; the translators reach it from a
// LinkTableRecord* by dynamic_cast, so any other record counts as "not a
// drawing-file record".

#include "host/WStr.h"

class DbObjAdapter;
class DrawingContext;
class DWGSettings;

class DwgTranslationSource {
public:
    // The record's context (made on first use); null when none can be made.
    virtual DrawingContext* GetContext() = 0;
    // "" while the host drawing is walked, "name|" while an external
    // reference is.
    virtual const WStr& GetNamePrefix() = 0;
    // The version of the record's filter list; -1 when it has none.
    virtual int FilterListVersion() = 0;
    // The list's extrusion treatment of the adapter (0 none, 1 extrude by
    // modifier, 2 extruded, 3 closed and capped); 0 without a list.
    virtual int ExtrusionTreatment(DbObjAdapter* adapter, const DWGSettings* settings) = 0;

protected:
    ~DwgTranslationSource() = default;
};
