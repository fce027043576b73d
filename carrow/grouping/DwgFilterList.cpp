/*
 * Offers the grouping scenarios that suit the list's version and turns the chosen one into a tree
 * of property filters. The constructor of a new list, or Load for a saved one, fills in the
 * scenario names. GetCurrentFilterSet then reads the current scenario id, records it as the
 * attached scenario and builds the tree under a block definition filter. Building also sets bits
 * in m_combineFlags, which ExtrusionTreatment later reads together with the settings to decide how
 * an entity gets its thickness.
 */
#include "grouping/DwgFilterList.h"

#include "grouping/DwgFilters.h"
#include "host/ClassDesc.h"
#include "host/ILoad.h"
#include "link/GetString.h"
#include "settings/DWGSettings.h"
#include "settings/LinkSettings.h"
#include "translate/DwgObjAdapter.h"

#include <cmath>
#include <new>

namespace {

// The id selects the tree in GetCurrentFilterSet and is not a list position. Two entries share id
// 6, but no version's list holds both.
struct Scenario {
    int id;
    unsigned nameId;
};

constexpr Scenario kLayerHierarchy{20, 20020};
constexpr Scenario kLayerMaterialHierarchy{22, 20093};
constexpr Scenario kEntityHierarchy{21, 20023};
constexpr Scenario kLayer{0, 20008};
constexpr Scenario kColor{1, 20009};
constexpr Scenario kEntity{6, 20019};
constexpr Scenario kOneObject{5, 20015};
constexpr Scenario kLayerThickness{2, 20010};
constexpr Scenario kLayerThicknessColor{3, 20011};
constexpr Scenario kColorThickness{4, 20012};
constexpr Scenario kOneToOne{6, 20007};

constexpr float kExtrusionEpsilon = 0.0001f;

CStr Text(unsigned id)
{
    const char* text = GetString(id);
    return CStr(text != nullptr ? text : "");
}

// Builds the tree of the old scenes' post-load step: the first child of the
// root makes the nodes.
class OldListFixup : public PostLoadCallback {
public:
    explicit OldListFixup(DwgFilterList* list) : m_list(list) {}
    // Deletes itself at the end, as Abandon does, so the object must come from new and must not be
    // used after either call.
    void proc(ILoad*) override
    {
        if (LinkPropertyFilter* root = m_list->RootFilter())
            if (LinkPropertyFilter* first = root->GetChild(0))
                first->SetWantsNode(true, false);
        delete this;
    }
    void Abandon() override { delete this; }

private:
    DwgFilterList* m_list;
};

class DwgFilterListClassDesc : public ClassDesc {
public:
    int IsPublic() override { return 0; }
    void* Create(BOOL loading) override
    {
        auto* list = new (std::nothrow) DwgFilterList(loading != FALSE);
        return list != nullptr ? static_cast<Animatable*>(list) : nullptr;
    }
    const char* ClassName() override
    {
        const char* text = GetString(20744);
        return text != nullptr ? text : "DwgFilterList";
    }
    SClass_ID SuperClassID() override { return REF_TARGET_CLASS_ID; }
    Class_ID ClassID() override { return DwgFilterList::CLASSID; }
    const char* Category() override { return ""; }
};

}  // namespace

DwgFilterList::DwgFilterList(bool loading)
{
    m_combineFlags = 7;
    // A list being loaded stays empty here; Load builds it once the base has read its data, since
    // the choice depends on Version().
    if (!loading)
        BuildScenarioList();
}

// Only adds entries and clears nothing first, so a second run on the same list would add the names
// again.
void DwgFilterList::BuildScenarioList()
{
    std::vector<Scenario> list;
    const int v = Version();
    if (v >= 9)
        list = {kLayerHierarchy, kLayerMaterialHierarchy, kEntityHierarchy, kLayer, kColor, kEntity, kOneObject};
    else if (v >= 7)
        list = {kLayerHierarchy, kEntityHierarchy, kLayer, kColor, kEntity, kOneObject};
    else if (v == 6)
        list = {kLayerHierarchy, kEntityHierarchy};
    else if (v == 5)
        list = {kLayer, kLayerHierarchy, kColor, kEntity, kOneObject};
    else if (v == 4)
        list = {kLayer, kColor, kEntity, kOneObject};
    else
        list = {kLayer, kColor, kLayerThickness, kLayerThicknessColor, kColorThickness, kOneObject, kOneToOne};
    for (const Scenario& s : list)
        AddScenario(Text(s.nameId), s.id);
}

bool DwgFilterList::GetCurrentFilterSet(LinkPropertyFilter*& root)
{
    root = nullptr;
    const int id = CurrentScenarioID();
    unsigned nameId = 0;
    int attachId = id;
    switch (id) {
    case 0: nameId = kLayer.nameId; break;
    case 1: nameId = kColor.nameId; break;
    case 5: nameId = kOneObject.nameId; break;
    case 6: nameId = kOneToOne.nameId; break;
    // Id 7 is treated as 22: both build the same tree, and 22 is what gets recorded.
    case 7:
    case 22:
        nameId = kLayerMaterialHierarchy.nameId;
        attachId = 22;
        break;
    case 20: nameId = kLayerHierarchy.nameId; break;
    case 21: nameId = kEntityHierarchy.nameId; break;
    default:
        return false;
    }
    SetAttachScenario(Text(nameId), attachId);

    LinkPropertyFilter* top = CreateFilter(DwgBlockDefFilter::CLASSID, 0);
    if (top == nullptr)
        return false;
    // Adds a child when its class can be made; the filter it added or null.
    auto add = [this](LinkPropertyFilter* parent, const Class_ID& cid, int flags) -> LinkPropertyFilter* {
        // A null parent simply gives null, so nested calls such as addExtrusion(add(top, ...))
        // need no checks when a filter could not be made.
        if (parent == nullptr)
            return nullptr;
        LinkPropertyFilter* f = CreateFilter(cid, flags);
        if (f != nullptr)
            parent->AddChild(f);
        return f;
    };
    auto addExtrusion = [&](LinkPropertyFilter* parent) {
        if ((m_combineFlags & kAddExtrusionFilter) == 0)
            return;
        add(parent, DwgExtrusionFilter::CLASSID, 0);
        m_combineFlags |= kExtrudeModifierAllowed;
    };
    const Class_ID forwarding = DwgPluginTranslatorForwardingFilter::CLASSID;
    switch (attachId) {
    case 0:
        addExtrusion(add(top, DwgEnhancedLayerFilter::CLASSID, 0x1));
        add(top, DwgBlockInsFilter::CLASSID, 0x1);
        add(top, forwarding, 0x1);
        break;
    case 1: {
        // With the split flag, colours are grouped below a layer filter; if that filter cannot be
        // made, the colour filter goes straight under top.
        LinkPropertyFilter* parent = top;
        if ((m_combineFlags & kSplitColourByLayer) != 0)
            if (LinkPropertyFilter* layer = add(top, DwgLayerFilter::CLASSID, 0x6))
                parent = layer;
        addExtrusion(add(parent, DwgColorFilter::CLASSID, 0x1));
        add(top, DwgBlockInsFilter::CLASSID, 0x1);
        add(top, forwarding, 0x1);
        break;
    }
    case 5: {
        LinkPropertyFilter* all = add(top, DwgAlwaysEqualFilter::CLASSID, 0x3);
        addExtrusion(all);
        add(all, DwgBlockInsFilter::CLASSID, 0);
        add(all, forwarding, 0);
        break;
    }
    case 6:
    case 21:
        // These trees have no extrusion filter, so the bit that addExtrusion would set is set
        // here; without it ExtrusionTreatment could not answer kExtrudeByModifier on the strength
        // of this tree.
        m_combineFlags |= kExtrudeModifierAllowed;
        add(top, DwgHandleFilter::CLASSID, 0x1);
        add(top, attachId == 6 ? DwgBlockInsFilter::CLASSID : DwgBlockInsAsNodeHierarchyFilter::CLASSID, 0x1);
        add(top, forwarding, 0x1);
        break;
    case 22:
        add(top, DwgLayerMaterialFilter::CLASSID, 0x1);
        add(top, DwgBlockInsAsNodeHierarchyFilter::CLASSID, 0x1);
        add(top, forwarding, 0x1);
        break;
    case 20:
        add(top, DwgEnhancedLayerFilter::CLASSID, 0x1);
        add(top, DwgBlockInsAsNodeHierarchyFilter::CLASSID, 0x1);
        add(top, forwarding, 0x1);
        break;
    default:
        break;
    }
    root = top;
    return true;
}

void DwgFilterList::HideLayerScenarios(bool hide, unsigned short& index)
{
    if (Version() >= 4)
        return;
    if (hide) {
        if (m_layersHidden)
            return;
        // Goes from the highest down, so that no removal shifts an entry still to be removed. The
        // insertions below run upwards for the same reason.
        RemoveScenario(3);
        RemoveScenario(2);
        RemoveScenario(0);
        m_layersHidden = true;
        // Keeps the selection on the same entry where it survives: 4, 5 and 6 become 1, 2 and 3,
        // and 1 becomes 0. The removed entries 0, 2 and 3 also land on 0. Showing the layers again
        // maps 0 to 1 and 1 to 4.
        index = index < 4 ? 0 : static_cast<unsigned short>(index - 3);
    } else {
        if (!m_layersHidden)
            return;
        InsertScenario(0, Text(kLayer.nameId), kLayer.id);
        InsertScenario(2, Text(kLayerThickness.nameId), kLayerThickness.id);
        InsertScenario(3, Text(kLayerThicknessColor.nameId), kLayerThicknessColor.id);
        m_layersHidden = false;
        index = index == 0 ? 1 : static_cast<unsigned short>(index + 3);
    }
}

int DwgFilterList::ExtrusionTreatment(DwgObjAdapter* adapter, const DWGSettings* settings) const
{
    const bool byModifier = (m_combineFlags & kExtrudeModifierAllowed) != 0 && settings != nullptr &&
                            settings->getBool(DWG_ExtrudeWithModifier);
    // A real height wins over capping. A closed entity of height 0.00005 falls through to the
    // capping test, and an open one ends as kNoExtrusion.
    if (adapter != nullptr && adapter->ExtrusionApplies() && std::fabs(adapter->ExtrudeHeight()) > kExtrusionEpsilon)
        return byModifier ? kExtrudeByModifier : kExtruded;
    if (adapter != nullptr && adapter->IsClosed() && settings != nullptr && settings->getBool(CapClosedEntities))
        return byModifier ? kExtrudeByModifier : kCapped;
    return kNoExtrusion;
}

bool DwgFilterList::SupportsExtrudeWithModifier(int scenarioId, int mode)
{
    return mode == 1 && scenarioId != kLayerHierarchy.id;
}

IOResult DwgFilterList::Load(ILoad* iload)
{
    // The base must load first, because Version() steers both steps below. On an error the
    // scenario list is left unbuilt.
    const IOResult res = LinkFilterList::Load(iload);
    if (res != IO_OK)
        return res;
    BuildScenarioList();
    if (Version() < 3)
        iload->RegisterPostLoadCallback(new OldListFixup(this));
    return IO_OK;
}

ReferenceTarget* DwgFilterList::Clone(RemapDir& remap)
{
    auto* copy = new (std::nothrow) DwgFilterList(true);
    if (copy == nullptr)
        return nullptr;
    CloneThis(copy, remap);
    // The flag must match the copied scenarios, or HideLayerScenarios would misjudge whether the
    // layer entries are present.
    copy->m_layersHidden = m_layersHidden;
    BaseClone(this, copy, remap);
    return copy;
}

ClassDesc* GetDwgFilterListClassDesc()
{
    static DwgFilterListClassDesc desc;
    return &desc;
}
