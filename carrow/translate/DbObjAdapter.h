#pragma once
// The entity adapter: the one view that filters, sort keys, object tables and
// translators have of the drawing object being linked. Only the operations
// that the grouping code calls are declared so far, in the adapter's slot
// order; the drawing adapter fills them in.

#include "host/CStr.h"
#include "host/Class_ID.h"
#include "host/Point3.h"
#include "host/WStr.h"
#include "win/WinTypes.h"

class DataPacket;
class LinkObjTranslator;
class LinkPropertyFilter;

class DbObjAdapter {
public:
    virtual ~DbObjAdapter() = default;
    virtual Class_ID ClassID() = 0;
    virtual bool HasUniqueId() { return true; }
    virtual CStr UniqueId() = 0;
    virtual const WStr& TypedName() = 0;
    virtual bool IsAReference() = 0;
    virtual const WStr& ReferenceName() = 0;
    virtual bool IsAReferenceDef() = 0;
    virtual const WStr& OwnerName() = 0;
    // The cached RGB of the entity's colour (0x00BBGGRR).
    virtual DWORD WireframeColor() = 0;
    virtual Point3 ExtrudeDirection() = 0;
    // Whether the key for this filter comes from GetSpecialPacket rather
    // than from the filter.
    virtual bool NeedsSpecialPacket(LinkPropertyFilter* filter) = 0;
    // A new packet owned by the caller, or null.
    virtual DataPacket* GetSpecialPacket() = 0;
    virtual LinkObjTranslator* GetObjTranslator() = 0;
};
