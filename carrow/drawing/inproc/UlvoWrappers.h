/*
 * Builds the wrappers in three template layers: drawable, then object, which adds closing, then
 * entity, which adds layer, colour and material. The first parameter is the interface a caller
 * sees, the second the library class the calls are forwarded to, and concrete classes add only
 * what their own library class offers. Work that needs no exact type goes to the free functions
 * declared first, so it is not repeated for each instantiation. Calls that take a DrawingContext
 * use it to find the graphics context that holds the current block references.
 */
#pragma once
// The in-process wrappers of drawables, database objects and entities, built
// from templates over the drawing interface they implement and the library
// class they wrap. Each holds one opened library object: close or the
// destructor closes it (once: the pointer is cleared at once), and close
// also frees a heap wrapper. The wrapper over a bare library drawable holds
// no open. After close the caller must not touch the wrapper. A wrapper is
// used by the thread that made it.

#include "drawing/DrawingDrawable.h"
#include "drawing/inproc/UlvoCapture.h"
#include "drawing/inproc/UlvoClassMapper.h"
#include "drawing/inproc/UlvoContext.h"
#include "drawing/inproc/UlvoDatabase.h"
#include "drawing/inproc/UlvoResBuffer.h"
#include "kvdb/KvBrBrep.h"
#include "kvdb/KvBrBrepFaceTraverser.h"
#include "kvdb/KvDbDictionary.h"
#include "kvdb/KvDbDynBlockReference.h"
#include "kvdb/KvDbEntities.h"
#include "kvdb/KvResBuf.h"

#include <new>

// Helpers of the templates.
const char16_t* UlvoClassName(const KvRxObject* object);
// For a proxy this is the class it was made from, where UlvoClassName gives the proxy class
// itself.
const char16_t* UlvoOriginalClassName(const KvDbObject* object);
DrawingResBuffer* UlvoXData(const KvDbObject* object, const char16_t* regappName);
// The caller owns the copy, made with new[]; null for a null text or when there is no memory.
char16_t* UlvoCopyText(const char16_t* text);
// Answers false for an entity of a class without these values, and then writes neither output.
bool UlvoThicknessAndNormal(const KvDbEntity* entity, double& thickness, KvGeVector3d& normal);
char16_t* UlvoEffectiveLayerName(DrawingContext* context, const KvDbEntity* entity);
// Answers 0 also when the context is unknown or the entity is null.
std::uint16_t UlvoEffectiveColorIndex(DrawingContext* context, const KvDbEntity* entity);
void UlvoFaceMaterialIds(DrawingContext* context, const KvDbEntity* entity, std::vector<std::uint64_t>& ids);
// Opens a block record for read as a new heap wrapper; record null on failure.
int UlvoOpenBlockRecord(KvDbObjectId id, DrawingBlockTableRecord*& record);
int UlvoOpenLayerRecord(KvDbObjectId id, DrawingLayerTableRecord*& record);

// Stores the pointer without opening or closing anything, so this layer alone suits a drawable
// that somebody else keeps alive. The object layer adds the closing.
template <class I, class L> class UlvoDrawableT : public I {
public:
    explicit UlvoDrawableT(L* object) : m_object(object) {}
    UlvoDrawableT(const UlvoDrawableT&) = delete;
    UlvoDrawableT& operator=(const UlvoDrawableT&) = delete;

    L* object() const { return m_object; }

    const char16_t* className() override { return UlvoClassName(m_object); }
    bool isKindOf(const KvRxClass* cls) override { return m_object && cls && m_object->isKindOf(cls); }
    bool isKindOf(const char16_t* name) override { return UlvoClassMapper::isKindOf(m_object, name); }
    bool worldDraw(DrawingContext* context, DrawingTransfer* transfer) override
    {
        // The context is only checked for being known and is not passed on: the capture gets just
        // the object and the transfer. A false here means nothing was drawn.
        if (m_object == nullptr || transfer == nullptr || UlvoContext::find(context) == nullptr)
            return false;
        return UlvoCaptureDrawable(m_object, transfer);
    }

protected:
    // Null once the object layer has released it.
    L* m_object;
};

template <class I, class L> class UlvoObjectT : public UlvoDrawableT<I, L> {
public:
    using UlvoDrawableT<I, L>::UlvoDrawableT;
    ~UlvoObjectT() override { release(); }

    // Closes the library object if it is still held.
    void release()
    {
        // The base class depends on the template parameters, so its members are found only through
        // this->. The concrete wrappers below have a fixed base and can write m_object directly.
        if (this->m_object != nullptr) {
            L* o = this->m_object;
            this->m_object = nullptr;
            o->close();
        }
    }

    // From here on most calls go straight through m_object without a null test, so they need the
    // object still held.
    void assertReadEnabled() override { this->m_object->assertReadEnabled(); }
    bool isAProxy() override { return this->m_object->isAProxy(); }
    // Meant for wrappers made with new, since it deletes the wrapper. The delete runs the
    // destructor, whose second release finds a null pointer and does nothing, so the library
    // object is closed once. A wrapper with automatic storage must end through its destructor
    // instead.
    void close() override
    {
        release();
        delete this;
    }
    DrawingResBuffer* xData(const char16_t* regappName) override { return UlvoXData(this->m_object, regappName); }
    DrawingObjectId extensionDictionary() override { return UlvoId(this->m_object->extensionDictionary()); }
    std::uint64_t handle() override { return this->m_object->getKvDbHandle().value(); }
    // Read from the owner's id, so the owner itself need not be opened.
    std::uint64_t ownerHandle() override { return this->m_object->ownerId().handle().value(); }
    const char16_t* originalClassName() override { return UlvoOriginalClassName(this->m_object); }
    // The result can be null, and callers such as UlvoViewportTableRecord::latitude test for it.
    DrawingDatabase* database() override { return UlvoDatabase::fromKvDatabase(this->m_object->database()); }
};

template <class I, class L> class UlvoEntityT : public UlvoObjectT<I, L> {
public:
    using UlvoObjectT<I, L>::UlvoObjectT;

    int visibility() override { return this->m_object->visibility(); }
    DrawingObjectId layerId() override { return UlvoId(this->m_object->layerId()); }
    std::uint16_t colorIndex() override { return this->m_object->colorIndex(); }
    void getEcs(KvGeMatrix3d& ecs) override { this->m_object->getEcs(ecs); }
    DrawingObjectId materialId() override { return UlvoId(this->m_object->materialId()); }
    int materialMapper(KvGiMapper& mapper) override { return this->m_object->materialMapper(mapper); }
    char16_t* layer() override
    {
        // The library hands out this name as a buffer to be freed with kvutDelBuffer, while
        // callers of the wrapper expect a new[] array. So the text is copied first and the
        // library's buffer freed afterwards, also when the copy failed.
        char16_t* name = this->m_object->layer();
        char16_t* copy = UlvoCopyText(name);
        if (name != nullptr)
            kvutDelBuffer(name);
        return copy;
    }
    bool thicknessAndNormal(double& thickness, KvGeVector3d& normal) override
    {
        return UlvoThicknessAndNormal(this->m_object, thickness, normal);
    }
    // Opens the layer stored on the entity itself. effectiveLayerName asks the graphics context
    // instead, so the two can name different layers for an entity inside a block reference.
    int openLayerRecord(DrawingLayerTableRecord*& record) override
    {
        return UlvoOpenLayerRecord(this->m_object->layerId(), record);
    }
    char16_t* effectiveLayerName(DrawingContext* context) override
    {
        return UlvoEffectiveLayerName(context, this->m_object);
    }
    std::uint16_t effectiveColorIndex(DrawingContext* context) override
    {
        return UlvoEffectiveColorIndex(context, this->m_object);
    }
    void faceMaterialIds(DrawingContext* context, std::vector<std::uint64_t>& ids) override
    {
        UlvoFaceMaterialIds(context, this->m_object, ids);
    }
};

using UlvoDrawable = UlvoDrawableT<DrawingDrawable, KvGiDrawable>;
using UlvoObject = UlvoObjectT<DrawingObject, KvDbObject>;
using UlvoEntity = UlvoEntityT<DrawingEntity, KvDbEntity>;

class UlvoBlockReference : public UlvoEntityT<DrawingBlockReference, KvDbBlockReference> {
public:
    using UlvoEntityT::UlvoEntityT;
    KvGePoint3d position() override { return m_object->position(); }
    KvGeVector3d normal() override { return m_object->normal(); }
    KvGeMatrix3d blockTransform() override { return m_object->blockTransform(); }
    // Pushes onto the same graphics context that effectiveLayerName and effectiveColorIndex query,
    // so it belongs before those calls for the parts of the block. An unknown context is passed
    // over silently, and this class does not pop what it pushed.
    void pushIntoContext(DrawingContext* context) override
    {
        if (UlvoContext* c = UlvoContext::find(context))
            c->graphicsContext().pushBlockReference(*m_object);
    }
    int blockTableRecord(DrawingBlockTableRecord*& record) override
    {
        return UlvoOpenBlockRecord(m_object->blockTableRecord(), record);
    }
    bool isDynamicBlock() override { return KvDbDynBlockReference(m_object->objectId()).isDynamicBlock(); }
    // Opens the dynamic definition behind the reference, where blockTableRecord opens the record
    // the reference points to directly. The helper object is built from the id for this one call
    // and nothing of it is kept.
    int dynamicBlockTableRecord(DrawingBlockTableRecord*& record) override
    {
        return UlvoOpenBlockRecord(KvDbDynBlockReference(m_object->objectId()).dynamicBlockTableRecord(), record);
    }
};

class UlvoCurve : public UlvoEntityT<DrawingCurve, KvDbCurve> {
public:
    using UlvoEntityT::UlvoEntityT;
    bool isClosed() override { return m_object->isClosed(); }
};

class UlvoProxyEntity : public UlvoEntityT<DrawingProxyEntity, KvDbProxyEntity> {
public:
    using UlvoEntityT::UlvoEntityT;
    int proxyGraphicsType() override { return m_object->proxyGraphicsType(); }
    int geomExtents(KvDbExtents& extents) override { return m_object->getGeomExtents(extents); }
};

class UlvoPoint : public UlvoEntityT<DrawingPoint, KvDbPoint> {
public:
    using UlvoEntityT::UlvoEntityT;
    KvGePoint3d position() override { return m_object->position(); }
    KvGeVector3d normal() override { return m_object->normal(); }
};

class Ulvo3dSolid : public UlvoEntityT<Drawing3dSolid, KvDb3dSolid> {
public:
    using UlvoEntityT::UlvoEntityT;
    // The solid must be set on the brep before the traverser can start from it. The first failing
    // status is returned, and if the brep refuses the solid the traverser is left untouched.
    int setBrepOf(KvBrBrepFaceTraverser& traverser) override
    {
        KvBrBrep brep;
        const Kv::ErrorStatus es = brep.set(*m_object);
        if (es != Kv::eOk)
            return es;
        return traverser.setBrep(brep);
    }
};

// The factories of the class mapper: a new heap wrapper of an object of the
// row's class (or derived), null for another class, a null object or no memory.
DrawingDrawable* UlvoMakeDrawable(KvRxObject* object);
// For an object the caller has opened, the new wrapper takes over the duty to close it. When the
// answer is null nothing was closed, so that duty stays with the caller.
DrawingDrawable* UlvoMakeObject(KvRxObject* object);
DrawingDrawable* UlvoMakeEntity(KvRxObject* object);
DrawingDrawable* UlvoMakeBlockReference(KvRxObject* object);
DrawingDrawable* UlvoMakeCurve(KvRxObject* object);
DrawingDrawable* UlvoMakeProxyEntity(KvRxObject* object);
DrawingDrawable* UlvoMakePoint(KvRxObject* object);
DrawingDrawable* UlvoMakeMaterial(KvRxObject* object);
DrawingDrawable* UlvoMakeSymbolTableRecord(KvRxObject* object);
DrawingDrawable* UlvoMakeBlockTableRecord(KvRxObject* object);
DrawingDrawable* UlvoMakeLayerTableRecord(KvRxObject* object);
DrawingDrawable* UlvoMakeUCSTableRecord(KvRxObject* object);
DrawingDrawable* UlvoMakeViewTableRecord(KvRxObject* object);
DrawingDrawable* UlvoMake3dSolid(KvRxObject* object);
