/*
 * Reads back what the translators left on scene objects, for filters that hold only the object.
 * Each function answers null as soon as a step on its way yields nothing, so callers must test the
 * result. The functions share no state and can be called in any order.
 */
#include "grouping/DwgFilterSupport.h"

#include "host/ClassDirectory.h"
#include "host/DynamicBlocks.h"
#include "host/Object.h"
#include "host/WStr.h"
#include "translate/DwgWorldDrawTrans.h"
#include "translate/LinkObjTranslator.h"

DwgObjTranslator::NodeData* FilterNodeData(Object* object)
{
    Object* base = object != nullptr ? object->FindBaseObject() : nullptr;
    if (base == nullptr)
        return nullptr;
    // Point helpers keep their record under the point translator's class;
    // everything the world-draw translator made under its own.
    if (DwgObjTranslator::NodeData* data = DwgWorldDrawTrans::GetWDNodeDataChunk(base))
        return data;
    return DwgObjTranslator::GetNodeDataChunk(base);
}

LinkObjTranslator* RecreateRecordedTranslator(Object* object)
{
    if (object == nullptr)
        return nullptr;
    // The object's own record wins; the base object is asked only when it is a different object,
    // since asking the same one again could add nothing.
    LinkObjTranslator::TranslatorNodeDataHandler* record = LinkObjTranslator::GetTranslatorDataChunk(object);
    if (record == nullptr) {
        Object* base = object->FindBaseObject();
        if (base != nullptr && base != object)
            record = LinkObjTranslator::GetTranslatorDataChunk(base);
    }
    if (record == nullptr)
        return nullptr;
    void* made = GetClassDirectory().CreateInstance(record->superClassId, Class_ID(record->classIdA, record->classIdB));
    if (made == nullptr)
        return nullptr;
    // The void pointer must become an Animatable before the check, because dynamic_cast needs a
    // polymorphic source type.
    auto* anim = static_cast<Animatable*>(made);
    auto* translator = dynamic_cast<LinkObjTranslator*>(anim);
    // A record of an old scene may name a class that is no translator now.
    if (translator == nullptr)
        anim->DeleteThis();
    return translator;
}

DynamicBlockEntry* FindDynamicBlockEntry(const WStr& sourceName)
{
    if (sourceName.Length() == 0)
        return nullptr;
    auto* registry = dynamic_cast<IDynamicBlockRegistry*>(GetCOREInterface(DYNAMIC_BLOCK_REGISTRY_INTERFACE));
    if (registry == nullptr)
        return nullptr;
    // The converted name is a temporary that lives until this statement ends, so its pointer must
    // not be stored for later use.
    return registry->FindEntry("_DynamicBlock_", sourceName.ToCStr().data());
}
