#pragma once
// One open drawing, whichever back end serves it. It belongs to whoever asked
// for it and is closed by deleting it; no wrapper of its objects may be open
// then. Walks follow the contract of DrawingCallbacks.h and answer true when
// they ran to the end, false when a callback stopped them or they could not
// start. Strings are UTF-16 unless named 8-bit; 8-bit text is in the ANSI
// code page. Operations that do not apply to a back end answer false, 0 or
// the null id.

#include "drawing/DrawingObjectId.h"
#include "kvdb/KvDbDate.h"
#include "kvdb/KvGePoint3d.h"

#include <cstdint>
#include <string>

class DrawingCallbackLayerRecord;
class DrawingCallbackObject;
class DrawingCallbackUCSRecord;
class DrawingCallbackViewRecord;
class DrawingCallbackViewportRecord;
class DrawingContext;
class KvGeMatrix3d;

class DrawingDatabase {
public:
    virtual ~DrawingDatabase() = default;
    // The drawing's insertion units (the library's units enumeration; below 1
    // when the drawing leaves them undefined).
    virtual int insunits() = 0;
    virtual DrawingObjectId layerZero() = 0;
    // The drawing's coordinate-system name (8-bit), or null; valid until the
    // next call.
    virtual const char* coordinateSystem() = 0;
    // Empties the context and makes this database its only database; false
    // when the context belongs to another back end.
    virtual bool initContext(DrawingContext* context) = 0;
    // Enters this database (an external reference) on the context.
    virtual bool pushIntoContext(DrawingContext* context) = 0;
    virtual bool save() = 0;
    // Saves under path, as DXF when it ends in "dxf" (any case).
    virtual bool saveAs(const char* path) = 0;
    virtual KvDbDate createDate() = 0;
    virtual KvDbDate updateDate() = 0;
    // The identity GUIDs as text; false (text untouched) when there is none.
    virtual bool fingerprintGuid(std::string& text) = 0;
    virtual bool versionGuid(std::string& text) = 0;
    // Whether the named-objects dictionary has that key.
    virtual bool hasNamedObject(const char* name) = 0;
    // Walks the entities of a block definition ("xref|name" walks "name").
    virtual bool traverseBlockTableRecord(const char16_t* blockName, DrawingCallbackObject& callback) = 0;
    virtual unsigned layerCount() = 0;
    virtual bool traverseLayers(DrawingCallbackLayerRecord& callback) = 0;
    virtual unsigned ucsCount() = 0;
    virtual bool traverseUCSs(DrawingCallbackUCSRecord& callback) = 0;
    virtual unsigned viewCount() = 0;
    virtual bool traverseViews(DrawingCallbackViewRecord& callback) = 0;
    virtual unsigned viewportCount() = 0;
    virtual bool traverseViewports(DrawingCallbackViewportRecord& callback) = 0;
    virtual unsigned materialCount() = 0;
    // Each object a DrawingMaterial.
    virtual bool traverseMaterials(DrawingCallbackObject& callback) = 0;
    virtual KvGePoint3d extMin() = 0;
    virtual KvGePoint3d extMax() = 0;
    // The transform under which this database is inserted as an external
    // reference; identity until set.
    virtual void setXrefInsertTransform(const KvGeMatrix3d& transform) = 0;
    virtual std::int16_t lunits() = 0;
    virtual std::int16_t luprec() = 0;
    // Entries under key of the named-objects dictionary: 1 for an entry that
    // is no dictionary, 0 when absent.
    virtual unsigned namedDictionaryCount(const char16_t* key) = 0;
    // Each object a DrawingDictionaryEntry.
    virtual bool traverseNamedDictionary(const char16_t* key, DrawingCallbackObject& callback) = 0;
    // The number of proxy classes with instances; their application names
    // (sorted, once each) and class names are appended to the strings given,
    // one a line.
    virtual unsigned proxyClassNames(std::u16string* applications, std::u16string* classes) = 0;
    virtual DrawingObjectId globalMaterial() = 0;
    virtual DrawingObjectId byLayerMaterial() = 0;
    virtual DrawingObjectId byBlockMaterial() = 0;
    // Pushes the stored insert colour and layer as a layer state.
    virtual bool pushXrefInsertLayerState(DrawingContext* context) = 0;
    // Stores the colour and layer of the reference that inserts this database.
    virtual void setXrefInsertLayerState(std::uint16_t colorIndex, DrawingObjectId layer) = 0;
};
