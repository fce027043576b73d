// The object-making operations of the filter base: the translator the
// filter holds for the current entity fills new or existing objects.

#include "grouping/LinkPropertyFilter.h"

#include "host/ClassDesc.h"
#include "host/Interval.h"
#include "host/Object.h"
#include "host/RefMessages.h"
#include "host/SimpleComposite.h"
#include "objects/ILinkTarget.h"
#include "objects/LinkComposite.h"
#include "objects/LinkLeaf.h"
#include "objects/PolymorphicGeom.h"
#include "translate/DbObjAdapter.h"
#include "translate/LinkObjTranslator.h"

namespace {

// Null when no class descriptor is registered or Create gives nothing, so both callers test the
// result before using it.
Object* NewComposite()
{
    ClassDesc* desc = GetShapeLinkCompositeClassDesc();
    return desc != nullptr ? static_cast<Object*>(desc->Create(FALSE)) : nullptr;
}

// Does nothing without an adapter, when the adapter has no id, or when the object offers no link
// target, so MakeLeaf and AppendLeaf can call it unconditionally once the object is filled.
void AppendUniqueId(Object* object, DbObjAdapter* adapter)
{
    if (adapter == nullptr || !adapter->HasUniqueId())
        return;
    if (ILinkTarget* target = GetBaseLinkTarget(object))
        target->AppendUniqueId(adapter->UniqueId());
}

}  // namespace

// Type 1 starts from an empty composite, type 2 from a leaf wrapping a new geometry object, and
// other types from the translator's own object. On failure the new object is deleted, null is
// returned and tm is not written here.
Object* LinkPropertyFilter::MakeLeaf(DbObjAdapter* adapter, Matrix3& tm)
{
    LinkObjTranslator* translator = GetTranslator();
    if (translator == nullptr)
        return nullptr;
    Object* object = nullptr;
    switch (translator->ObjectTypeForCollectObject()) {
    case 1:
        object = NewComposite();
        break;
    case 2: {
        ClassDesc* desc = GetGeomLinkLeafClassDesc();
        object = desc != nullptr ? static_cast<Object*>(desc->Create(FALSE)) : nullptr;
        // An empty leaf passes the geometry it is handed to nothing: it
        // wraps the mesh-or-shape object that takes the entity's geometry.
        if (auto* leaf = dynamic_cast<LinkLeaf*>(object)) {
            ClassDesc* geomDesc = GetShapePolymorphicGeomDesc();
            auto* geom = geomDesc != nullptr ? static_cast<Object*>(static_cast<Animatable*>(geomDesc->Create(FALSE)))
                                             : nullptr;
            // The leaf is of no use without its operand, so a missing or refused geometry object
            // ends the call. Both objects are still held only here and are deleted separately.
            if (geom == nullptr || leaf->SetOperand(geom) != REF_SUCCEED) {
                if (geom != nullptr)
                    geom->DeleteThis();
                leaf->DeleteThis();
                return nullptr;
            }
        }
        break;
    }
    default:
        object = translator->CreateObject();
        break;
    }
    if (object == nullptr)
        return nullptr;
    // Without an adapter the direction falls back to the positive Z axis.
    Point3 direction = adapter != nullptr ? adapter->ExtrudeDirection() : Point3(0.0f, 0.0f, 1.0f);
    if (!translator->CollectObject(object, direction)) {
        object->DeleteMe();
        return nullptr;
    }
    translator->GetObjectTM(tm);
    object->NotifyDependents(FOREVER, PART_ALL, REFMSG_CHANGE);
    AppendUniqueId(object, adapter);
    return object;
}

// The key, adapter and matrix are unused, so the caller's matrix keeps its value.
Object* LinkPropertyFilter::MakeCollection(const SortKey&, DbObjAdapter*, Matrix3&)
{
    Object* object = NewComposite();
    // The flag is added to those the composite already has, and only for a filter that carries
    // kCollectionFlag.
    if (object != nullptr && (GetFlags() & kCollectionFlag) != 0)
        if (auto* composite = dynamic_cast<LinkComposite*>(object))
            composite->SetFlags(composite->GetFlags() | LinkComposite::kExplicitSuperClass);
    return object;
}

// Adds one more entity to an object the caller owns. Unlike MakeLeaf, it leaves the object alive
// when the translator refuses the entity.
bool LinkPropertyFilter::AppendLeaf(DbObjAdapter* adapter, Object* object, Matrix3& tm)
{
    if (object == nullptr)
        return false;
    // A compound that keeps world space holds blocks made once from their
    // definition; their entities are not appended again.
    Object* base = object->FindBaseObject();
    if (base != nullptr) {
        auto* component = static_cast<IComponent*>(base->GetInterface(I_COMPONENT));
        if (component != nullptr && !component->IsLeaf()) {
            ILinkTarget* target = GetLinkTarget(base);
            // This success returns before the translator runs, so tm stays as the caller set it
            // and no unique id is added.
            if (target != nullptr && target->KeepWorldSpace())
                return true;
        }
    }
    LinkObjTranslator* translator = GetTranslator();
    if (translator == nullptr)
        return false;
    Point3 direction = adapter != nullptr ? adapter->ExtrudeDirection() : Point3(0.0f, 0.0f, 1.0f);
    if (!translator->CollectObject(object, direction))
        return false;
    translator->GetObjectTM(tm);
    object->NotifyDependents(FOREVER, PART_ALL, REFMSG_CHANGE);
    AppendUniqueId(object, adapter);
    return true;
}
