/*
 * Carries the work that the wrapper templates share and that does not depend on the wrapped class:
 * class names and text copies, extended data, values resolved through a graphics context, and
 * opening records as new wrappers. Functions that take a DrawingContext first look up the
 * UlvoContext behind it and give an empty answer when there is none. A library object or buffer
 * chain obtained here is either handed to a wrapper or released before the function returns. The
 * factories go through one template that casts and then wraps.
 */
#include "drawing/inproc/UlvoWrappers.h"

#include "drawing/inproc/UlvoFaceMaterials.h"
#include "drawing/inproc/UlvoHost.h"
#include "drawing/inproc/UlvoMaterial.h"
#include "drawing/inproc/UlvoRecords.h"
#include "link/MessageBoxes.h"
#include "kvdb/KvDbDatabase.h"

#include <cstring>

const char16_t* UlvoClassName(const KvRxObject* object)
{
    const KvRxClass* cls = object != nullptr ? object->isA() : nullptr;
    return cls != nullptr ? cls->name() : u"";
}

// Proxies of entities and proxies of other objects are separate classes, hence the two casts. A
// proxy that neither cast accepts falls through to its runtime class name, as does an object that
// is no proxy.
const char16_t* UlvoOriginalClassName(const KvDbObject* object)
{
    if (object != nullptr && object->isAProxy()) {
        if (const KvDbProxyEntity* proxy = KvDbProxyEntity::cast(object))
            return proxy->originalClassName();
        if (const KvDbProxyObject* proxy = KvDbProxyObject::cast(object))
            return proxy->originalClassName();
    }
    return UlvoClassName(object);
}

DrawingResBuffer* UlvoXData(const KvDbObject* object, const char16_t* regappName)
{
    KvResBuf* chain = object != nullptr ? object->xData(regappName) : nullptr;
    if (chain == nullptr)
        return nullptr;
    // The chain goes to the wrapper only if that could be made. With no memory for it the chain is
    // released here, because the caller gets null and has nothing to release it by.
    DrawingResBuffer* buffer = new (std::nothrow) UlvoResBuffer(chain);
    if (buffer == nullptr)
        kvutRelRb(chain);
    return buffer;
}

char16_t* UlvoCopyText(const char16_t* text)
{
    if (text == nullptr)
        return nullptr;
    // The count stops at the terminator and the copy takes one unit more: for a text of two
    // characters n is 2 and three units are copied. The array comes from new[], so whoever
    // receives it frees it with delete[].
    std::size_t n = 0;
    while (text[n] != u'\0')
        ++n;
    char16_t* copy = new (std::nothrow) char16_t[n + 1];
    if (copy != nullptr)
        std::memcpy(copy, text, (n + 1) * sizeof(char16_t));
    return copy;
}

bool UlvoThicknessAndNormal(const KvDbEntity* entity, double& thickness, KvGeVector3d& normal)
{
    // The first class of the list that the entity is gives the answer: a
    // lightweight polyline answers through its own rule, not the 2D one.
#define ULVO_PLANAR(CLASS)                                                                         \
    if (const CLASS* e = CLASS::cast(entity)) {                                                    \
        thickness = e->thickness();                                                                \
        normal = e->normal();                                                                      \
        return true;                                                                               \
    }
    ULVO_PLANAR(KvDbArc)
    ULVO_PLANAR(KvDbCircle)
    ULVO_PLANAR(KvDbLine)
    ULVO_PLANAR(KvDb2dPolyline)
    ULVO_PLANAR(KvDbPolyline)
    ULVO_PLANAR(KvDbPoint)
    ULVO_PLANAR(KvDbTrace)
    ULVO_PLANAR(KvDbShape)
    ULVO_PLANAR(KvDbText)
#undef ULVO_PLANAR
    return false;
}

char16_t* UlvoEffectiveLayerName(DrawingContext* context, const KvDbEntity* entity)
{
    UlvoContext* c = UlvoContext::find(context);
    if (c == nullptr || entity == nullptr)
        return nullptr;
    KvDbSymbolTableRecord* record = nullptr;
    if (kvdbOpenObject(record, c->graphicsContext().effectiveLayer(*entity)) != Kv::eOk || record == nullptr)
        return nullptr;
    // The name is copied while the record is still open; the caller gets no hold on the record,
    // which is closed right after.
    char16_t* name = UlvoCopyText(record->name().c_str());
    record->close();
    return name;
}

std::uint16_t UlvoEffectiveColorIndex(DrawingContext* context, const KvDbEntity* entity)
{
    UlvoContext* c = UlvoContext::find(context);
    if (c == nullptr || entity == nullptr)
        return 0;
    return c->graphicsContext().effectiveColor(*entity);
}

void UlvoFaceMaterialIds(DrawingContext* context, const KvDbEntity* entity, std::vector<std::uint64_t>& ids)
{
    UlvoContext* c = UlvoContext::find(context);
    if (c == nullptr || entity == nullptr) {
        // Without a context or entity the list is emptied, so that ids left from an earlier entity
        // do not pass for this one's.
        ids.clear();
        return;
    }
    // The entity's own material, or one per face of a solid, handed to the
    // material map as well when the entity translation has registered it.
    UlvoFaceMaterialIds(c->graphicsContext(), *entity, ids, UlvoCurrentMaterialAppender());
}

int UlvoOpenBlockRecord(KvDbObjectId id, DrawingBlockTableRecord*& record)
{
    // Set first, so that each failing return below leaves the caller with a null record.
    record = nullptr;
    KvDbBlockTableRecord* block = nullptr;
    const Kv::ErrorStatus status = kvdbOpenObject(block, id);
    if (status != Kv::eOk)
        return status;
    // An open that reports success but gives no object gets an error status of its own, so that
    // eOk comes with a wrapper.
    if (block == nullptr)
        return Kv::eNullObjectPointer;
    record = new (std::nothrow) UlvoBlockTableRecord(block);
    if (record == nullptr) {
        // There is no wrapper to close the block later, so it is closed here; otherwise it would
        // stay open.
        block->close();
        return kDrawingStatusNoWrapper;
    }
    return Kv::eOk;
}

int UlvoOpenLayerRecord(KvDbObjectId id, DrawingLayerTableRecord*& record)
{
    return UlvoHost::instance().getLayerTableRecord(record, UlvoId(id));
}

namespace {

template <class W, class L> DrawingDrawable* Make(KvRxObject* object)
{
    L* o = L::cast(object);
    return o != nullptr ? new (std::nothrow) W(o) : nullptr;
}

} // namespace

DrawingDrawable* UlvoMakeDrawable(KvRxObject* o) { return Make<UlvoDrawable, KvGiDrawable>(o); }
DrawingDrawable* UlvoMakeObject(KvRxObject* o) { return Make<UlvoObject, KvDbObject>(o); }
// A factory for a base class also accepts derived objects but gives the plainer wrapper: a block
// reference passed here becomes a UlvoEntity, without position or blockTransform. Picking the
// closest factory is up to the caller.
DrawingDrawable* UlvoMakeEntity(KvRxObject* o) { return Make<UlvoEntity, KvDbEntity>(o); }
DrawingDrawable* UlvoMakeBlockReference(KvRxObject* o) { return Make<UlvoBlockReference, KvDbBlockReference>(o); }
DrawingDrawable* UlvoMakeCurve(KvRxObject* o) { return Make<UlvoCurve, KvDbCurve>(o); }
DrawingDrawable* UlvoMakeProxyEntity(KvRxObject* o) { return Make<UlvoProxyEntity, KvDbProxyEntity>(o); }
DrawingDrawable* UlvoMakePoint(KvRxObject* o) { return Make<UlvoPoint, KvDbPoint>(o); }
DrawingDrawable* UlvoMakeMaterial(KvRxObject* o) { return Make<UlvoMaterial, KvDbMaterial>(o); }
DrawingDrawable* UlvoMakeSymbolTableRecord(KvRxObject* o)
{
    return Make<UlvoSymbolTableRecord, KvDbSymbolTableRecord>(o);
}
DrawingDrawable* UlvoMakeBlockTableRecord(KvRxObject* o)
{
    return Make<UlvoBlockTableRecord, KvDbBlockTableRecord>(o);
}
DrawingDrawable* UlvoMakeLayerTableRecord(KvRxObject* o)
{
    return Make<UlvoLayerTableRecord, KvDbLayerTableRecord>(o);
}
DrawingDrawable* UlvoMakeUCSTableRecord(KvRxObject* o) { return Make<UlvoUCSTableRecord, KvDbUCSTableRecord>(o); }
DrawingDrawable* UlvoMakeViewTableRecord(KvRxObject* o)
{
    return Make<UlvoViewTableRecord, KvDbViewTableRecord>(o);
}
DrawingDrawable* UlvoMake3dSolid(KvRxObject* o) { return Make<Ulvo3dSolid, KvDb3dSolid>(o); }

// Asks only the first reference in the list, and answers true when the dynamic definition behind
// that reference is this very record. With references R1 and R2, R2 has no say. A block without
// references, or a failed query, answers false.
bool UlvoBlockTableRecord::isDynamicBlockOfFirstReference()
{
    std::vector<KvDbObjectId> ids;
    if (m_object->getBlockReferenceIds(ids, true, false) != Kv::eOk || ids.empty())
        return false;
    return KvDbDynBlockReference(ids.front()).dynamicBlockTableRecord() == m_object->objectId();
}

UlvoViewportTableRecord::~UlvoViewportTableRecord()
{
    // The sun is a second open object beside the record, so it needs its own close when the
    // wrapper ends.
    if (m_sun != nullptr) {
        KvDbSun* sun = m_sun;
        m_sun = nullptr;
        sun->close();
    }
}

// Opens the sun on the first call and keeps it for later ones. The wrapper owns that open, so
// callers use the pointer only while the wrapper lives and do not close it. A failed open stores
// nothing, so the next call tries again.
KvDbSun* UlvoViewportTableRecord::sun()
{
    if (m_sun == nullptr && m_object != nullptr) {
        KvDbSun* sun = nullptr;
        if (kvdbOpenObject(sun, m_object->sunId()) == Kv::eOk)
            m_sun = sun;
    }
    return m_sun;
}

// A missing database wrapper also reads as 0.0, here and in the two methods below, so a caller
// cannot tell it from a real zero.
double UlvoViewportTableRecord::latitude()
{
    UlvoDatabase* db = UlvoDatabase::fromKvDatabase(m_object->database());
    return db != nullptr ? db->latitude() : 0.0;
}

double UlvoViewportTableRecord::longitude()
{
    UlvoDatabase* db = UlvoDatabase::fromKvDatabase(m_object->database());
    return db != nullptr ? db->longitude() : 0.0;
}

double UlvoViewportTableRecord::northDirection()
{
    UlvoDatabase* db = UlvoDatabase::fromKvDatabase(m_object->database());
    return db != nullptr ? db->northDirection() : 0.0;
}

UlvoDictionaryEntry::UlvoDictionaryEntry(KvDbObject* object, const char16_t* name) : UlvoObjectT(object)
{
    // m_hasName is set for a non-null name even when its text is empty, which keeps an empty name
    // apart from no name.
    if (name != nullptr) {
        m_name = name;
        m_hasName = true;
    }
}

bool UlvoDictionaryEntry::traverse(DrawingCallbackObject&)
{
    ShowMessageBox("Traversing a nested dictionary \nis not yet supported.");
    return false;
}

DrawingResBuffer* UlvoDictionaryEntry::xrecordData()
{
    const KvDbXrecord* xrecord = KvDbXrecord::cast(m_object);
    if (xrecord == nullptr)
        return nullptr;
    KvResBuf* chain = nullptr;
    const Kv::ErrorStatus status = xrecord->rbChain(&chain);
    // The release also covers a failed call that left items in the chain; chain starts as null, so
    // it has a defined value even if the call did not touch it.
    if (status != Kv::eOk || chain == nullptr) {
        kvutRelRb(chain);
        return nullptr;
    }
    DrawingResBuffer* buffer = new (std::nothrow) UlvoResBuffer(chain);
    if (buffer == nullptr)
        kvutRelRb(chain);
    return buffer;
}
