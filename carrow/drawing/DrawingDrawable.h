#pragma once
// The drawing objects as the rest of the system sees them, whichever back
// end serves them. A caller asks a wrapper what it is with the kind tests
// (isEntity, ...) and takes the narrower interface with the kind casts
// (asEntity, ...), never with the language's casts: each cast answers the
// same object seen through the narrower class, or null. A class answers true
// for its own kind and its bases' kinds.
//
// Ownership: a heap wrapper (a block walk's entities, the opens by id) ends
// with close, which releases the library object and frees the wrapper; a
// wrapper on a walk's stack is valid during the callback only, and its close
// releases the object alone. Deleting a wrapper without close releases the
// object too. Strings are UTF-16 unless named 8-bit.

#include "drawing/DrawingObjectId.h"
#include "kvdb/KvGeMatrix3d.h"
#include "kvdb/KvGePoint2d.h"
#include "kvdb/KvGePoint3d.h"
#include "kvdb/KvGeVector3d.h"

#include <cstdint>
#include <vector>

class DrawingCallbackObject;
class DrawingContext;
class DrawingDatabase;
class DrawingMapper;
class DrawingResBuffer;
class DrawingTransfer;
class KvBrBrepFaceTraverser;
class KvDbExtents;
class KvDbSun;
class KvGiMapper;
class KvRxClass;

class DrawingObject;
class DrawingEntity;
class DrawingBlockReference;
class DrawingCurve;
class DrawingProxyEntity;
class DrawingPoint;
class Drawing3dSolid;
class DrawingRasterImage;
class DrawingMaterial;
class DrawingDictionaryEntry;
class DrawingSymbolTableRecord;
class DrawingBlockTableRecord;
class DrawingLayerTableRecord;
class DrawingUCSTableRecord;
class DrawingViewTableRecord;
class DrawingViewportTableRecord;

// The kind test and the two kind casts of one kind: false and null here,
// overridden by the class of that kind.
#define DRAWING_KIND_QUERIES(KIND)                                                                 \
    virtual bool is##KIND() const { return false; }                                                \
    virtual const Drawing##KIND* as##KIND() const { return nullptr; }                              \
    virtual Drawing##KIND* as##KIND() { return nullptr; }

#define DRAWING_KIND_IS(KIND)                                                                      \
    bool is##KIND() const override { return true; }                                                \
    const Drawing##KIND* as##KIND() const override { return this; }                                \
    Drawing##KIND* as##KIND() override { return this; }

class DrawingDrawable {
public:
    // The library's runtime class name of the object.
    virtual const char16_t* className() = 0;
    virtual bool isKindOf(const KvRxClass* cls) = 0;
    // False for a name the back end does not know.
    virtual bool isKindOf(const char16_t* className) = 0;
    // Draws the object into the sink under the context; false when the
    // context belongs to another back end or the object could not be drawn.
    virtual bool worldDraw(DrawingContext* context, DrawingTransfer* transfer) = 0;

    DRAWING_KIND_QUERIES(Object)
    DRAWING_KIND_QUERIES(Entity)
    DRAWING_KIND_QUERIES(BlockReference)
    DRAWING_KIND_QUERIES(Curve)
    DRAWING_KIND_QUERIES(ProxyEntity)
    DRAWING_KIND_QUERIES(Point)
    DRAWING_KIND_QUERIES(3dSolid)
    DRAWING_KIND_QUERIES(RasterImage)
    DRAWING_KIND_QUERIES(Material)
    DRAWING_KIND_QUERIES(DictionaryEntry)
    DRAWING_KIND_QUERIES(SymbolTableRecord)
    DRAWING_KIND_QUERIES(BlockTableRecord)
    DRAWING_KIND_QUERIES(LayerTableRecord)
    DRAWING_KIND_QUERIES(UCSTableRecord)
    DRAWING_KIND_QUERIES(ViewTableRecord)
    DRAWING_KIND_QUERIES(ViewportTableRecord)

    virtual ~DrawingDrawable() = default;
};

class DrawingObject : public DrawingDrawable {
public:
    DRAWING_KIND_IS(Object)
    virtual void assertReadEnabled() = 0;
    virtual bool isAProxy() = 0;
    // Ends the use of the wrapper (see the header comment).
    virtual void close() = 0;
    // The extended data of one registered application (null: all) as a new
    // cursor the caller deletes; null when there is none.
    virtual DrawingResBuffer* xData(const char16_t* regappName) = 0;
    virtual DrawingObjectId extensionDictionary() = 0;
    virtual std::uint64_t handle() = 0;
    virtual std::uint64_t ownerHandle() = 0;
    // For a proxy the class it stands for; else className.
    virtual const char16_t* originalClassName() = 0;
    // The in-process database that holds the object; null otherwise.
    virtual DrawingDatabase* database() = 0;
};

class DrawingEntity : public DrawingObject {
public:
    DRAWING_KIND_IS(Entity)
    // 0 visible, 1 invisible.
    virtual int visibility() = 0;
    virtual DrawingObjectId layerId() = 0;
    // As stored: 0 by block, 256 by layer.
    virtual std::uint16_t colorIndex() = 0;
    virtual void getEcs(KvGeMatrix3d& ecs) = 0;
    virtual DrawingObjectId materialId() = 0;
    virtual int materialMapper(KvGiMapper& mapper) = 0;
    // A copy of the layer name that the caller frees with delete[]; null
    // when there is none.
    virtual char16_t* layer() = 0;
    // Planar entities (arc, circle, line, 2D and lightweight polyline,
    // point, trace, shape, text): true with both set; else false and both
    // untouched.
    virtual bool thicknessAndNormal(double& thickness, KvGeVector3d& normal) = 0;
    // The entity's layer record as a heap wrapper the caller ends with close.
    virtual int openLayerRecord(DrawingLayerTableRecord*& record) = 0;
    // The layer the entity shows under at the context's nesting, as a copy
    // the caller frees with delete[]; null for a context of another back end.
    virtual char16_t* effectiveLayerName(DrawingContext* context) = 0;
    // The colour index the entity shows at the context's nesting (by layer
    // and by block resolved); 0 for a context of another back end.
    virtual std::uint16_t effectiveColorIndex(DrawingContext* context) = 0;
    // The material values of the entity's faces, or of the entity as a whole.
    virtual void faceMaterialIds(DrawingContext* context, std::vector<std::uint64_t>& ids) = 0;
};

class DrawingBlockReference : public DrawingEntity {
public:
    DRAWING_KIND_IS(BlockReference)
    virtual KvGePoint3d position() = 0;
    virtual KvGeVector3d normal() = 0;
    virtual KvGeMatrix3d blockTransform() = 0;
    // Enters this reference on the context before the block's contents are
    // walked; DrawingContext::popBlockReference leaves it.
    virtual void pushIntoContext(DrawingContext* context) = 0;
    // The inserted block's record as a heap wrapper; null on failure.
    virtual int blockTableRecord(DrawingBlockTableRecord*& record) = 0;
    virtual bool isDynamicBlock() = 0;
    virtual int dynamicBlockTableRecord(DrawingBlockTableRecord*& record) = 0;
};

class DrawingCurve : public DrawingEntity {
public:
    DRAWING_KIND_IS(Curve)
    virtual bool isClosed() = 0;
};

class DrawingProxyEntity : public DrawingEntity {
public:
    DRAWING_KIND_IS(ProxyEntity)
    // 0 no graphics stored, 1 bounding box only, 2 full graphics.
    virtual int proxyGraphicsType() = 0;
    virtual int geomExtents(KvDbExtents& extents) = 0;
};

class DrawingPoint : public DrawingEntity {
public:
    DRAWING_KIND_IS(Point)
    virtual KvGePoint3d position() = 0;
    virtual KvGeVector3d normal() = 0;
};

class Drawing3dSolid : public DrawingEntity {
public:
    DRAWING_KIND_IS(3dSolid)
    // Sets the solid's boundary representation on the traverser.
    virtual int setBrepOf(KvBrBrepFaceTraverser& traverser) = 0;
};

// Served by the remote back end only, which adds its operations.
class DrawingRasterImage : public DrawingEntity {
public:
    DRAWING_KIND_IS(RasterImage)
};

class DrawingMaterial : public DrawingObject {
public:
    DRAWING_KIND_IS(Material)
    // 8-bit; valid until the next name or the wrapper's end.
    virtual const char* name() = 0;
    virtual std::uint32_t materialValue() = 0;
    // Makes one channel current: 1 diffuse, 2 specular, 3 reflection, 4
    // opacity, 5 bump, 6 refraction, 8 and 9 two flag bits, 10
    // translucence, 11 self-illumination, 12 reflectivity, other ambient.
    // factor (when given) receives the channel's factor.
    virtual void selectChannel(int channel, double* factor) = 0;
    virtual int colorMethod() = 0;
    // 0x00BBGGRR.
    virtual std::uint32_t color() = 0;
    virtual double colorFactor() = 0;
    virtual int mapSource() = 0;
    // 8-bit, "" when the map has no image file; valid as name's answer.
    virtual const char* mapFileName() = 0;
    virtual double mapBlendFactor() = 0;
    virtual int mapperProjection() = 0;
    virtual int mapperUTiling() = 0;
    virtual int mapperVTiling() = 0;
    virtual int mapperAutoTransform() = 0;
    virtual const KvGeMatrix3d& mapperTransform() = 0;
    // The data of the xrecord under key (8-bit) in the material's extension
    // dictionary as a new cursor the caller deletes; null when none.
    virtual DrawingResBuffer* extensionXrecord(const char* key) = 0;
    // 0 realistic, 1 advanced.
    virtual int mode() = 0;
    // 0 Blinn, 1 metal.
    virtual int illuminationModel() = 0;
};

class DrawingDictionaryEntry : public DrawingObject {
public:
    DRAWING_KIND_IS(DictionaryEntry)
    virtual bool isDictionary() = 0;
    virtual bool isXrecord() = 0;
    // Nested dictionaries are not walked: false.
    virtual bool traverse(DrawingCallbackObject& callback) = 0;
    // An xrecord's values as a new cursor the caller deletes; else null.
    virtual DrawingResBuffer* xrecordData() = 0;
    // The key under which the walk found the entry.
    virtual const char16_t* name() = 0;
};

class DrawingSymbolTableRecord : public DrawingObject {
public:
    DRAWING_KIND_IS(SymbolTableRecord)
    // The record comes from an external reference.
    virtual bool isDependent() = 0;
    // name stays valid while the wrapper lives.
    virtual int getName(const char16_t*& name) = 0;
};

class DrawingBlockTableRecord : public DrawingSymbolTableRecord {
public:
    DRAWING_KIND_IS(BlockTableRecord)
    virtual bool isLayout() = 0;
    virtual bool isFromExternalReference() = 0;
    virtual bool isFromOverlayReference() = 0;
    // The library's external-reference status (2 unloaded, 4 file not found).
    virtual int xrefStatus() = 0;
    virtual int pathName(const char16_t*& path) = 0;
    virtual bool isDynamicBlock() = 0;
    // The first reference to this record shows this very record as its
    // dynamic block; false when nothing references it.
    virtual bool isDynamicBlockOfFirstReference() = 0;
    // The name the block shows under; the status of reading it.
    virtual int getEffectiveName(const char16_t*& name) = 0;
};

class DrawingLayerTableRecord : public DrawingSymbolTableRecord {
public:
    DRAWING_KIND_IS(LayerTableRecord)
    virtual int lineWeight() = 0;
    virtual bool isOff() = 0;
    virtual bool isFrozen() = 0;
    virtual bool isLocked() = 0;
    virtual std::uint16_t colorIndex() = 0;
    virtual DrawingObjectId materialId() = 0;
    virtual DrawingObjectId objectId() = 0;
};

class DrawingUCSTableRecord : public DrawingSymbolTableRecord {
public:
    DRAWING_KIND_IS(UCSTableRecord)
    virtual KvGePoint3d origin() = 0;
    virtual KvGeVector3d xAxis() = 0;
    virtual KvGeVector3d yAxis() = 0;
};

class DrawingViewTableRecord : public DrawingSymbolTableRecord {
public:
    DRAWING_KIND_IS(ViewTableRecord)
    virtual KvGeVector3d viewDirection() = 0;
    virtual bool perspectiveEnabled() = 0;
    virtual KvGePoint3d target() = 0;
    virtual double lensLength() = 0;
    virtual KvGePoint2d centerPoint() = 0;
    virtual double height() = 0;
    virtual double width() = 0;
    virtual double viewTwist() = 0;
    virtual bool frontClipEnabled() = 0;
    virtual bool backClipEnabled() = 0;
    virtual double frontClipDistance() = 0;
    virtual double backClipDistance() = 0;
    virtual bool isPaperspaceView() = 0;
};

// Served by the in-process back end only.
class DrawingViewportTableRecord : public DrawingSymbolTableRecord {
public:
    DRAWING_KIND_IS(ViewportTableRecord)
    // The viewport's sun, read while the wrapper lives and not closed by the
    // caller; null when there is none.
    virtual KvDbSun* sun() = 0;
    virtual double latitude() = 0;
    virtual double longitude() = 0;
    virtual double northDirection() = 0;
};
