#pragma once
// The entity adapter of drawing files. Recognised by its class id; only what
// the drawing key values ask of it is declared so far.

#include "translate/DbObjAdapter.h"

class DwgObjAdapter : public DbObjAdapter {
public:
    static constexpr Class_ID smClassID{0x109945a4, 0x29e114fa};

    Class_ID ClassID() override { return smClassID; }

    // The adapter itself when it is a drawing adapter, else null.
    static DwgObjAdapter* Cast(DbObjAdapter* adapter)
    {
        return adapter != nullptr && adapter->ClassID() == smClassID ? static_cast<DwgObjAdapter*>(adapter)
                                                                     : nullptr;
    }

    // The owning drawing-file record's same-drawing flag: the fingerprint
    // stored with the link equals the drawing's (true for a new record).
    virtual bool IsSameDrawing() = 0;
    // Whether the current drawing host is the remote one.
    virtual bool IsRemoteHost() = 0;
};
