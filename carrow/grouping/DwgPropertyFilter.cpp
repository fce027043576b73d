/*
 * Gives drawing filters their shared work on nodes, block definitions and extrusion. A filter
 * reaches its data by walking dependents, from its root to the filter list and from the list to
 * the drawing record, whose reference slots hold the layer, material and object tables. CreateNode
 * and UpdateNode both go through AssignNodeData, which applies materials, layer and dynamic-block
 * association. The list's version picks between older and newer rules. That version and the layer
 * table are cached in the filter, so a clone starts with both cleared.
 */
#include "grouping/DwgFilters.h"

#include "grouping/DwgFilterList.h"
#include "grouping/DwgFilterSupport.h"
#include "grouping/DwgLayerTable.h"
#include "grouping/DwgPackets.h"
#include "grouping/QeMaterialTableImpl.h"
#include "grouping/QeObjectTable.h"
#include "grouping/QeObjectTableRecord.h"
#include "grouping/SortKey.h"
#include "host/DerivedObject.h"
#include "host/DynamicBlocks.h"
#include "host/INode.h"
#include "host/Object.h"
#include "host/ReferenceMaker.h"
#include "link/DwgFactory.h"
#include "objects/LinkComposite.h"
#include "settings/DWGSettings.h"
#include "translate/DwgObjAdapter.h"
#include "translate/LinkObjTranslator.h"

#include <cmath>

namespace {

// Reference slots of the drawing record, which must match the order in which the record keeps its
// references. The lookups below use dynamic_cast on what they find, so a slot holding another type
// yields null and not a mistyped pointer.
constexpr int kDrawingRecordLayerTableRef = 4;
constexpr int kDrawingRecordMaterialTableRef = 3;
constexpr int kRecordObjectTableRef = 0;

// The first dependent of target with the class id, walking the host's
// dependent order.
ReferenceMaker* FirstDependentOfClass(ReferenceTarget* target, const Class_ID& id)
{
    if (target == nullptr)
        return nullptr;
    for (ReferenceMaker* maker : target->Dependents())
        if (maker != nullptr && maker->ClassID() == id)
            return maker;
    return nullptr;
}

// Finds the modifier-stack object built on a block definition's object:
// compound objects and modifiers above it are passed through.
class FindDerivedObject : public DependentEnumProc {
public:
    explicit FindDerivedObject(Object* self) : m_self(self) {}
    int proc(ReferenceMaker* rmaker) override
    {
        // Keeps the first hit, whatever else the walk still offers.
        if (m_found != nullptr)
            return DEP_ENUM_HALT;
        if (rmaker == nullptr)
            return DEP_ENUM_SKIP;
        // The walk starts at the object itself: only its dependents count.
        if (rmaker == m_self)
            return DEP_ENUM_CONTINUE;
        const SClass_ID sid = rmaker->SuperClassID();
        // Continuing climbs on to the dependents of this maker, while the skip at the end prunes
        // the branch. A derived object above a modifier or compound is therefore still reached,
        // but one behind any other kind of dependent is not.
        if (sid == 12 || sid == 13)
            return DEP_ENUM_CONTINUE;
        if (sid == GEN_DERIVOB_CLASS_ID && rmaker->ClassID() == DERIVED_OBJECT_CLASS_ID) {
            // The two ids just tested are what makes this unchecked downcast valid.
            m_found = static_cast<Object*>(static_cast<Animatable*>(rmaker));
            return DEP_ENUM_HALT;
        }
        return DEP_ENUM_SKIP;
    }
    Object* Found() const { return m_found; }

private:
    Object* m_self;
    Object* m_found = nullptr;
};

// The source definition's name of the dynamic block an object was made
// from: the record on a leaf, else the first one among the visible
// components of a compound, depth first.
bool FindDynBlockSource(Object* object, WStr& name)
{
    // The record is looked for on the base object, so modifiers stacked on top do not hide it.
    Object* base = object != nullptr ? object->FindBaseObject() : nullptr;
    if (base == nullptr)
        return false;
    if (DwgObjTranslator::HasDynBlockData(base, name))
        return true;
    auto* composite = dynamic_cast<LinkComposite*>(base);
    if (composite == nullptr)
        return false;
    LinkCompositeIterator it(composite);
    // Hidden components are passed over with everything below them. With a hidden first component
    // and a second one made from a dynamic block, the second one's source name is returned.
    for (it.First(); !it.IsDone(); it.Next())
        if (!it.Hidden() && FindDynBlockSource(it.GetComponentObject(), name))
            return true;
    return false;
}

void AppendValue(Tab<ModUpdateValues>& values, const ModUpdateValues& value)
{
    values.Append(1, &value);
}

}  // namespace

const DwgPromoter* DwgPromoter::Instance()
{
    static const DwgPromoter promoter;
    return &promoter;
}

// Promotes repeatedly while the adapter is a block definition and the chosen filter carries
// kPromoteBlockDefs. If A promotes to B with the flag and B to C without it, a definition ends at
// C, but any other adapter stops at B. The loop ends only on null or on that exit, so flagged
// filters must not promote in a circle.
LinkPropertyFilter* DwgPromoter::PromoteFilter(LinkPropertyFilter* filter, DbObjAdapter* adapter) const
{
    LinkPropertyFilter* current = filter;
    while (current != nullptr) {
        LinkPropertyFilter* chosen = PromotionVisitor::PromoteFilter(current, adapter);
        if (chosen == nullptr)
            return nullptr;
        if ((chosen->GetFlags() & LinkPropertyFilter::kPromoteBlockDefs) == 0 || adapter == nullptr || !adapter->IsAReferenceDef())
            return chosen;
        current = chosen;
    }
    return nullptr;
}

// The colour argument is left untouched, so the result has to be tested before the colour is read.
bool DwgPropertyFilter::FixedWireColor(DWORD&)
{
    return false;
}

int DwgPropertyFilter::AttachVersion()
{
    // A negative value means the version has not been asked for yet. The fallback for a filter
    // without a list is cached as well, so later calls return it without searching again.
    if (m_attachVersion >= 0)
        return m_attachVersion;
    if (DwgFilterList* list = GetFilterList())
        m_attachVersion = list->Version();
    else
        m_attachVersion = LinkFilterList::kNewVersion;
    return m_attachVersion;
}

DwgFilterList* DwgPropertyFilter::GetFilterList()
{
    // The class id match inside the search justifies the static_cast below, and a null root simply
    // gives no list.
    ReferenceMaker* maker = FirstDependentOfClass(FindRoot(), DwgFilterList::CLASSID);
    return maker != nullptr ? static_cast<DwgFilterList*>(maker) : nullptr;
}

ReferenceMaker* DwgPropertyFilter::GetDrawingRecord()
{
    return FirstDependentOfClass(GetFilterList(), kDwgTableRecordClassId);
}

DwgLayerTable* DwgPropertyFilter::GetLayerTable()
{
    // Only a table that was found is remembered. While it is null, each call searches again, so
    // asking too early does no lasting harm.
    if (m_layerTable == nullptr)
        if (ReferenceMaker* record = GetDrawingRecord())
            m_layerTable = dynamic_cast<DwgLayerTable*>(record->GetReference(kDrawingRecordLayerTableRef));
    return m_layerTable;
}

QeMaterialTableImpl* DwgPropertyFilter::GetMaterialTable()
{
    ReferenceMaker* record = GetDrawingRecord();
    return record != nullptr ? dynamic_cast<QeMaterialTableImpl*>(record->GetReference(kDrawingRecordMaterialTableRef))
                             : nullptr;
}

bool DwgPropertyFilter::AddNodeToLayer(const char16_t* layerName, const char16_t* contextName, INode* node, bool isNew)
{
    // Having no layer table counts as success; false comes only from the table refusing the
    // assignment.
    DwgLayerTable* table = GetLayerTable();
    if (table == nullptr)
        return true;
    return table->AssignLayerUndecorated(layerName, contextName, node, isNew ? 1 : 0) != 0;
}

const PromotionVisitor* DwgPropertyFilter::GetPromotionVisitor() const
{
    return DwgPromoter::Instance();
}

const DWGSettings* DwgPropertyFilter::DrawingSettings() const
{
    return DWGSettings::Cast(static_cast<const LinkSettings*>(GetSettings()));
}

bool DwgPropertyFilter::AssignNodeMaterials(Object* object, INode* node)
{
    // The handles come from the node data the translator left on the object,
    // not from the adapter: on reload that is what the object was made of.
    DwgObjTranslator::NodeData* data = FilterNodeData(object);
    // A count of zero or less must leave here, because the count is used below as the length of
    // the handle range.
    if (data == nullptr || data->count <= 0 || node == nullptr)
        return false;
    QeMaterialTableImpl* table = GetMaterialTable();
    if (table == nullptr)
        return false;
    const std::uint64_t* handles = data->Handles();
    const std::vector<std::uint64_t> list(handles, handles + data->count);
    const WStr context(CStr(data->prefix[0] != '\0' ? data->prefix : ""));
    return table->AssignMtl(list, context, node, false) != 0;
}

// Shared by creation and update. The wire colour flag is null on update, and here it can only be
// lowered to false, so the caller sets its starting value. The dynamic-block step runs whatever
// the settings say.
void DwgPropertyFilter::AssignNodeData(Object* object, INode* node, DbObjAdapter* adapter, bool isNew,
                                       bool* useWireColour)
{
    const LinkSettings* settings = GetSettings();
    if (settings != nullptr && settings->getBool(DWG_AssignMaterials))
        AssignNodeMaterials(object, node);
    DwgObjAdapter* drawing = DwgObjAdapter::Cast(adapter);
    if (settings != nullptr && settings->getBool(AssigningLayers) && drawing != nullptr) {
        AddNodeToLayer(drawing->LayerName(), u"", node, isNew);
        if (useWireColour != nullptr) {
            std::uint16_t index = 0;
            bool byLayer = false;
            bool byBlock = false;
            drawing->ActualKVIColor(index, byLayer, byBlock);
            // The layer gives the colour, not the entity.
            if (byLayer)
                *useWireColour = false;
        }
    }
    UpdateDynamicBlockAssoc(object, node);
}

INode* DwgPropertyFilter::CreateNode(Object* object, DbObjAdapter* adapter, bool& useWireColour, const char* name)
{
    INode* node = LinkPropertyFilter::CreateNode(object, adapter, useWireColour, name);
    // Has to follow the base call, which receives the same flag by reference, and precede
    // AssignNodeData, which may clear it for a colour taken from the layer.
    useWireColour = true;
    if (node == nullptr)
        return nullptr;
    AssignNodeData(object, node, adapter, true, &useWireColour);
    return node;
}

bool DwgPropertyFilter::UpdateNode(Object* object, INode* node, DbObjAdapter* adapter)
{
    if (node != nullptr)
        AssignNodeData(object, node, adapter, false, nullptr);
    return true;
}

bool DwgPropertyFilter::NodeUpdateRequired(Object*)
{
    return AttachVersion() >= kNodeUpdateVersion;
}

void DwgPropertyFilter::UpdateDynamicBlockAssoc(Object* object, INode* node) const
{
    if (object == nullptr || node == nullptr)
        return;
    WStr source;
    if (!FindDynBlockSource(object, source))
        return;
    // A source name without an entry is ignored; no entry is created for it here.
    if (DynamicBlockEntry* entry = FindDynamicBlockEntry(source))
        entry->AddNode(node, false);
}

// Resolves a block reference in three steps: the definition's record by name, the first base
// object among that record's references, then the modifier stack built on it, if the version
// allows. Null means one of the first two steps found nothing.
Object* DwgPropertyFilter::GetBlockDef(const SortKey& key)
{
    ReferenceMaker* record = GetDrawingRecord();
    if (record == nullptr)
        return nullptr;
    auto* table = dynamic_cast<QeObjectTable*>(record->GetReference(kRecordObjectTableRef));
    if (table == nullptr)
        return nullptr;
    // Block names are compared without case, as the table-entry keys of the
    // definitions compare them: a reference spelled otherwise than its
    // definition still finds it.
    const WStr& name = key.GetReferenceName();
    QeObjectTableRecord* found = nullptr;
    const int end = table->TblEnd();
    for (int i = table->TblStart(); i < end && found == nullptr; ++i) {
        SortKey* k = table->KeyAt(i);
        QeObjectTableRecord* r = table->RecordAt(i);
        // Other keys may carry the same owner name, so the key must also be a reference
        // definition. "door" finds "DOOR", and the first match in table order wins.
        if (k != nullptr && r != nullptr && k->IsReferenceDef() && k->GetOwnerName().CompareNoCase(name) == 0)
            found = r;
    }
    if (found == nullptr)
        return nullptr;
    Object* candidate = nullptr;
    for (int i = 0; i < found->NumRefs() && candidate == nullptr; ++i)
        if (auto* object = dynamic_cast<Object*>(found->GetReference(i)))
            candidate = object->FindBaseObject();
    if (candidate == nullptr)
        return nullptr;
    // Lists of an earlier version get the bare base object, even where a modifier stack exists on
    // it.
    if (AttachVersion() >= kBlocksVersion) {
        FindDerivedObject finder(candidate);
        candidate->DoEnumDependents(&finder);
        if (finder.Found() != nullptr)
            candidate = finder.Found();
    }
    return candidate;
}

Tab<ModUpdateValues> DwgPropertyFilter::ExtrudeModParams(int index, DbObjAdapter* adapter, bool isNew)
{
    Tab<ModUpdateValues> values;
    const std::vector<Class_ID>& mods = ModifierList();
    // The range tests must come first, since the subscript is unchecked. An index that is not an
    // extrude modifier returns an empty table, so nothing is updated.
    if (index < 0 || index >= static_cast<int>(mods.size()) || mods[static_cast<std::size_t>(index)] != kExtrudeModifierClassID)
        return values;
    const DWGSettings* settings = DrawingSettings();
    const int cap = settings != nullptr && settings->getBool(CapClosedEntities) ? 1 : 0;
    AppendValue(values, ModUpdateValues(2, cap));
    AppendValue(values, ModUpdateValues(3, cap));
    AppendValue(values, ModUpdateValues(7, 1));
    AppendValue(values, ModUpdateValues(8, 1));
    DwgObjAdapter* drawing = DwgObjAdapter::Cast(adapter);
    const bool reset = settings != nullptr && settings->getBool(DWG_ResetThickness);
    // On an update without the reset setting, the height is left out, so the modifier keeps the
    // one it has. The other values are sent every time.
    if ((isNew || reset) && drawing != nullptr) {
        float height = drawing->ExtrudeHeight();
        // With scaling required and a scale of 10, a drawing height of 2.5 is sent as 25.
        if (settings != nullptr && settings->getBool(UnitScalingRequired))
            height *= settings->getFloat(UnitScale);
        AppendValue(values, ModUpdateValues(0, height));
    }
    return values;
}

bool DwgPropertyFilter::HandleModApplies(DbObjAdapter* adapter, int index)
{
    if (index != 0)
        return false;
    DwgObjAdapter* drawing = DwgObjAdapter::Cast(adapter);
    const int version = AttachVersion();
    // Three cases by version: above kEntityModifierVersion the filter list decides, exactly at it
    // no modifier is applied, and below it the tests further down decide.
    if (version >= kEntityModifierVersion) {
        if (version == kEntityModifierVersion)
            return false;
        DwgFilterList* list = GetFilterList();
        if (list == nullptr)
            return false;
        return list->ExtrusionTreatment(drawing, DrawingSettings()) == DwgFilterList::kExtrudeByModifier;
    }
    // An extrusion filter higher up rules the modifier out before height or closure is looked at.
    if (FindAncestor(kDwgExtrusionFilterClassID) != nullptr)
        return false;
    const LinkSettings* settings = GetSettings();
    if (settings == nullptr)
        return false;
    // A closed entity with capping on takes the modifier even at height 0, whereas an open one at
    // height 0 is turned down below.
    if (settings->getBool(CapClosedEntities) && adapter != nullptr && adapter->IsClosed())
        return true;
    return drawing != nullptr && drawing->ExtrusionApplies() && drawing->ExtrudeHeight() != 0.0f;
}

LinkObjTranslator* DwgPropertyFilter::ReadTranslator(DbObjAdapter* adapter)
{
    LinkObjTranslator* translator = adapter != nullptr ? adapter->GetObjTranslator() : nullptr;
    // Runs for a null adapter too, passing null on, so the translator of an earlier adapter is not
    // kept by skipping the call.
    SetTranslator(translator);
    return translator;
}

int DwgPropertyFilter::ListExtrusionTreatment(DbObjAdapter* adapter)
{
    DwgFilterList* list = GetFilterList();
    // The -1 stands for no filter list, so callers must tell it apart from a real treatment.
    if (list == nullptr)
        return -1;
    return list->ExtrusionTreatment(DwgObjAdapter::Cast(adapter), DrawingSettings());
}

ReferenceTarget* DwgPropertyFilter::CloneInto(DwgPropertyFilter* copy, RemapDir& remap)
{
    if (copy == nullptr)
        return nullptr;
    CloneDC(copy, remap);
    // Both caches were found through the original's root. The clone may end up under another list,
    // so it must look them up again rather than use the original's version and layer table.
    copy->m_attachVersion = -1;
    copy->m_layerTable = nullptr;
    BaseClone(this, copy, remap);
    return copy;
}
