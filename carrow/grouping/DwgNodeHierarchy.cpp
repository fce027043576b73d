// Block references as node hierarchies. The layer-name and colour stacks
// follow the nesting from the reference down to the component at hand, so
// a child on layer "0" takes the layer of the nearest enclosing reference
// that has another, and a ByBlock child the colour of the nearest enclosing
// reference that is neither ByBlock nor ByLayer.

#include "grouping/DwgFilters.h"

#include "grouping/DwgFilterSupport.h"
#include "grouping/DwgLayerTable.h"
#include "grouping/DwgPackets.h"
#include "grouping/GenericPackets.h"
#include "grouping/QeMaterialTableImpl.h"
#include "grouping/SortKey.h"
#include "host/Control.h"
#include "host/DynamicBlocks.h"
#include "host/INode.h"
#include "host/Interface.h"
#include "host/Object.h"
#include "host/SimpleComposite.h"
#include "link/GetString.h"
#include "objects/LinkComposite.h"
#include "settings/DWGSettings.h"
#include "translate/ColorIndexConversion.h"
#include "translate/DwgObjAdapter.h"
#include "translate/LinkObjTranslator.h"

#include <new>

namespace {

constexpr DWORD kByLayer = 256;
constexpr DWORD kByBlock = 0;
// Up to this many children a parent's children are searched one by one;
// beyond it the controller's dependents are faster.
constexpr int kChildScanLimit = 50;

WStr Text(unsigned id)
{
    const char* text = GetString(id);
    return WStr(text != nullptr ? text : "");
}

// The text of the id serves as the printf format, so it may hold one narrow string placeholder at
// most: the argument goes in as a char pointer.
WStr Format(unsigned id, const WStr& arg)
{
    CStr out;
    out.printf(Text(id).ToCStr().data(), arg.ToCStr().data());
    return WStr(out);
}

// Red ends in the lowest byte, blue in the third. The product is cut, not rounded: components 1.0,
// 0.5 and 0.0 give 255, 127 and 0, so the result is 0x007FFF.
DWORD PackedRgb(std::uint16_t index)
{
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;
    ColorIndexToRgb(index, r, g, b);
    auto byte = [](double c) { return static_cast<DWORD>(static_cast<unsigned char>(c * 255.0)); };
    return byte(r) | byte(g) << 8 | byte(b) << 16;
}

DWORD ColourCode(std::uint16_t index)
{
    if (index == 256)
        return kByLayer;
    if (index == 0)
        return kByBlock;
    return PackedRgb(index);
}

LinkComposite* CompositeOf(Object* object)
{
    return object != nullptr ? dynamic_cast<LinkComposite*>(object->FindBaseObject()) : nullptr;
}

IComponent* ComponentOf(Object* object)
{
    Object* base = object != nullptr ? object->FindBaseObject() : nullptr;
    return base != nullptr ? static_cast<IComponent*>(base->GetInterface(I_COMPONENT)) : nullptr;
}

}  // namespace

// The name is built in the filter's buffer, so the returned reference shows new text after the
// next call. External references get their own wording with the reference name, other named
// references use the typed name, and everything else gets a fixed text.
const WStr& DwgBlockInsAsNodeHierarchyFilter::ItemName(DbObjAdapter* adapter)
{
    if (AppliesTo(adapter) && adapter->ReferenceName().Length() > 0) {
        DwgObjAdapter* d = DwgObjAdapter::Cast(adapter);
        if (d != nullptr && (d->IsAnXReference() || d->IsAnXRefOverlay()))
            ItemNameBuffer() = Format(20803, adapter->ReferenceName());
        else
            ItemNameBuffer() = Format(20759, adapter->TypedName());
    } else {
        ItemNameBuffer() = Text(20791);
    }
    return ItemNameBuffer();
}

// Something that is no block reference still gets a packet, with handle 1 and colour 7; such items
// share one key, as entity packets compare by handle. The allocation does not throw: the result is
// null when memory runs out.
DataPacket* DwgBlockInsAsNodeHierarchyFilter::GetPacket(DbObjAdapter* adapter)
{
    DwgObjAdapter* d = DwgObjAdapter::Cast(adapter);
    if (d == nullptr || !d->IsAReference())
        return new (std::nothrow) DwgEntityPacket(1, WStr(), WStr(), WStr(), 7);
    std::uint16_t index = 7;
    bool byLayer = false;
    bool byBlock = false;
    d->ActualKVIColor(index, byLayer, byBlock);
    return new (std::nothrow)
        DwgEntityPacket(d->GetHandle(), d->ReferenceName(), d->ActualLayerName(), d->ContextPath(), index);
}

bool DwgBlockInsAsNodeHierarchyFilter::AppliesTo(DbObjAdapter* adapter)
{
    return adapter != nullptr && adapter->IsAReference();
}

// Puts the reference's own layer and colour at the bottom of both stacks, where the searches in
// AssignNodeProperties end. It fills only empty stacks, which is why CreateNode and UpdateNode
// must clear them: leftovers would hand one reference's layer to the next.
void DwgBlockInsAsNodeHierarchyFilter::PushReference(DbObjAdapter* adapter)
{
    DwgObjAdapter* d = DwgObjAdapter::Cast(adapter);
    if (d == nullptr)
        return;
    if (m_layers.empty())
        m_layers.push_back(d->LayerName());
    if (m_colours.empty()) {
        std::uint16_t index = 7;
        bool byLayer = false;
        bool byBlock = false;
        d->ActualKVIColor(index, byLayer, byBlock);
        m_colours.push_back(ColourCode(index));
    }
}

INode* DwgBlockInsAsNodeHierarchyFilter::CreateNode(Object* object, DbObjAdapter* adapter, bool& useWireColour,
                                                    const char* name)
{
    INode* node = DwgPropertyFilter::CreateNode(object, adapter, useWireColour, name);
    if (node != nullptr) {
        PushReference(adapter);
        if (LinkComposite* composite = CompositeOf(object))
            BuildNodeHierarchy(composite, node, adapter);
    }
    m_layers.clear();
    m_colours.clear();
    return node;
}

// Runs the same walk as CreateNode over an existing node: children found again are refreshed and
// missing ones are made. The answer is true whatever the base class reports.
bool DwgBlockInsAsNodeHierarchyFilter::UpdateNode(Object* object, INode* node, DbObjAdapter* adapter)
{
    DwgPropertyFilter::UpdateNode(object, node, adapter);
    if (node != nullptr) {
        PushReference(adapter);
        if (LinkComposite* composite = CompositeOf(object))
            BuildNodeHierarchy(composite, node, adapter);
    }
    m_layers.clear();
    m_colours.clear();
    return true;
}

// A child is recognised by its transform controller, which component and node share. Without a
// parent or a controller there is no match and the caller gets null.
INode* DwgBlockInsAsNodeHierarchyFilter::FindChildNode(INode* parent, Control* controller)
{
    if (parent == nullptr || controller == nullptr)
        return nullptr;
    const int n = parent->NumberOfChildren();
    if (n <= kChildScanLimit) {
        for (int i = 0; i < n; ++i) {
            INode* child = parent->GetChildNode(i);
            if (child != nullptr && child->GetTMController() == controller)
                return child;
        }
        return nullptr;
    }
    // The controller may also drive nodes under other parents, so both parent and controller are
    // checked. The cast is good only after the class test, since dependents can be other kinds of
    // reference makers.
    for (ReferenceMaker* maker : controller->Dependents()) {
        if (maker == nullptr || maker->SuperClassID() != BASENODE_CLASS_ID)
            continue;
        auto* node = static_cast<INode*>(maker);
        if (node->GetParentNode() == parent && node->GetTMController() == controller)
            return node;
    }
    return nullptr;
}

// Makes or refreshes a child node for the visible components, then descends into nested blocks
// with that child as parent. The recursion ends at leaves and at base objects that are not
// composites.
void DwgBlockInsAsNodeHierarchyFilter::BuildNodeHierarchy(Object* compositeObject, INode* parent,
                                                          DbObjAdapter* adapter)
{
    auto* composite = dynamic_cast<LinkComposite*>(compositeObject);
    if (composite == nullptr || parent == nullptr)
        return;
    LinkCompositeIterator it(composite);
    for (it.First(); !it.IsDone(); it.Next()) {
        if (it.Hidden())
            continue;
        Object* object = it.GetComponentObject();
        Control* controller = it.GetComponentControl();
        INode* child = FindChildNode(parent, controller);
        const bool isNew = child == nullptr;
        if (isNew) {
            bool flag = true;
            // The call has to name the base class: this class's own CreateNode would clear the
            // stacks in the middle of the walk. When it fails nothing has been pushed yet, so
            // skipping the component leaves the stacks balanced.
            child = LinkPropertyFilter::CreateNode(object, adapter, flag, it.GetComponentName());
            if (child == nullptr)
                continue;
            // Children are link nodes like their block parent, so that a
            // detach takes them along instead of leaving them at the root.
            SortKey::SetIsLinkNode(child, false);
            if (controller != nullptr)
                child->SetTMController(controller);
            parent->AttachChild(child, 0);
            RegisterDynamicBlockChild(parent, child, object, it.GetComponentKey());
        }
        // Runs for found children as well as new ones, and pushes one entry on each stack. Those
        // entries must stay until the nested block is done, because the grandchildren search
        // through them.
        AssignNodeProperties(child, object, it.GetComponentKey(), adapter, isNew);
        IComponent* component = ComponentOf(object);
        if (component != nullptr && !component->IsLeaf())
            BuildNodeHierarchy(object->FindBaseObject(), child, adapter);
        // Takes off what AssignNodeProperties pushed for this child, so that its next sibling does
        // not inherit from it.
        if (!m_layers.empty())
            m_layers.pop_back();
        // The size test keeps the bottom entry in place: with the reference's colour and one
        // child's on the stack, the child's goes and the reference's stays for the next sibling.
        if (m_colours.size() >= 2)
            m_colours.pop_back();
        // Objects of registered translators keep their placement in data
        // of their own; only the translator that made them can read it.
        Object* base = object != nullptr ? object->FindBaseObject() : nullptr;
        if (LinkObjTranslator* translator = RecreateRecordedTranslator(base)) {
            translator->SetupNode(object, child);
            translator->DeleteMe();
        }
    }
    composite->SetFlags(composite->GetFlags() | LinkComposite::kBlockParentFlags);
}

// Only a leaf with dynamic block data is entered, and only if its parent node is already listed in
// the entry of the same source. HasDynBlockData fills in the source, so the entry lookup must
// follow it.
void DwgBlockInsAsNodeHierarchyFilter::RegisterDynamicBlockChild(INode* parent, INode* child, Object* object,
                                                                 SortKey* key)
{
    Object* base = object != nullptr ? object->FindBaseObject() : nullptr;
    IComponent* component = ComponentOf(base);
    WStr source;
    if (component == nullptr || !component->IsLeaf() || !DwgObjTranslator::HasDynBlockData(base, source))
        return;
    DynamicBlockEntry* entry = FindDynamicBlockEntry(source);
    if (entry == nullptr)
        return;
    CStr name;
    if (key != nullptr && key->GetValue() != nullptr)
        name = key->GetValue()->ValueAsString().ToCStr();
    const int index = entry->IndexOfNode(parent, false);
    if (index >= 0)
        entry->AddChild(index, child, name.data(), false, true);
}

// Finds the component's own layer and colour, pushes them and resolves the result against the
// enclosing entries. It must push on both stacks in every case, since BuildNodeHierarchy pops
// after each call.
void DwgBlockInsAsNodeHierarchyFilter::AssignNodeProperties(INode* child, Object* object, SortKey* key,
                                                            DbObjAdapter*, bool isNew)
{
    WStr layer(u"0");
    WStr context;
    DWORD colour = 0xFFFFFF;
    bool byLayer = false;
    bool byBlock = false;
    // The node data the translator left on the component names its own
    // layer, colour and materials; components of old scenes carry none, and
    // their key tells what it can.
    DwgObjTranslator::NodeData* data = FilterNodeData(object);
    DataPacket* value = key != nullptr ? key->GetValue() : nullptr;
    LinkPropertyFilter* filter = key != nullptr ? key->GetFilter() : nullptr;
    // A colorKind of 1 means an RGB value, 2 ByLayer and 3 ByBlock; with another kind the colour
    // stays white. An empty layer name leaves layer "0", which the search below treats as
    // inherited.
    if (data != nullptr) {
        if (data->colorKind == 1)
            colour = data->rgb;
        byLayer = data->colorKind == 2;
        byBlock = data->colorKind == 3;
        if (data->layerName[0] != '\0')
            layer = WStr(CStr(data->layerName));
        if (data->prefix[0] != '\0')
            context = WStr(CStr(data->prefix));
    } else if (value != nullptr && filter != nullptr) {
        const Class_ID fid = filter->ClassID();
        if (fid == kDwgLayerFilterClassID) {
            if (const StringPacket* p = StringPacket::Cast(value))
                if (p->m_value.Length() > 0)
                    layer = p->m_value;
        } else if (fid == kDwgColorFilterClassID) {
            if (const IntPacket* p = IntPacket::Cast(value)) {
                byLayer = p->m_value == 256;
                byBlock = p->m_value == 0;
                if (!byLayer && !byBlock && p->m_value > 0 && p->m_value < 256)
                    colour = DwgObjAdapter::KvIndexToRgb(static_cast<std::uint16_t>(p->m_value));
            }
        } else if (const DwgEntityPacket* p = DwgEntityPacket::Cast(value)) {
            if (p->m_layer.Length() > 0)
                layer = p->m_layer;
            context = p->m_contextPath;
            byLayer = p->m_colorIndex == 256;
            byBlock = p->m_colorIndex == 0;
            if (!byLayer && !byBlock)
                colour = p->RgbColor();
        }
    }
    m_layers.push_back(layer);
    m_colours.push_back(byLayer ? kByLayer : byBlock ? kByBlock : colour);

    // Searched from the inside out: with WALLS, 0, 0 on the stack the child goes to WALLS, and
    // with nothing but 0 it stays on layer 0.
    WStr effective(u"0");
    for (auto i = m_layers.rbegin(); i != m_layers.rend(); ++i) {
        if (*i != u"0") {
            effective = *i;
            break;
        }
    }
    AddNodeToLayer(effective, context, child, isNew);

    // Also from the inside out. With red, ByBlock, ByBlock the child turns red; with red, ByLayer,
    // ByBlock the walk ends at ByLayer and the wire colour is not touched.
    for (auto i = m_colours.rbegin(); i != m_colours.rend(); ++i) {
        if (*i == kByLayer)
            break;
        if (*i == kByBlock)
            continue;
        child->SetWireColor(*i);
        if (auto* props = static_cast<INodeLayerProperties*>(child->GetInterface(NODE_LAYER_PROPERTIES_INTERFACE)))
            props->SetColorByLayer(false);
        break;
    }

    const LinkSettings* settings = GetSettings();
    if (data == nullptr || data->count <= 0 || settings == nullptr || !settings->getBool(DWG_AssignMaterials))
        return;
    if (QeMaterialTableImpl* table = HierarchyMaterialTable()) {
        const std::uint64_t* handles = data->Handles();
        table->AssignMtl(std::vector<std::uint64_t>(handles, handles + data->count), context, child, false);
    }
}

QeMaterialTableImpl* DwgBlockInsAsNodeHierarchyFilter::HierarchyMaterialTable()
{
    if (m_materials == nullptr)
        m_materials = GetMaterialTable();
    return m_materials;
}

// Carries existing child nodes over from the old composite to the new one. Components are paired
// by key, and the old one's controller finds the node; nodes whose component is gone or hidden are
// deleted. Components that exist only in the new composite get no node here.
void DwgBlockInsAsNodeHierarchyFilter::ObjectReplaced(INode* node, Object* oldObject, Object* newObject)
{
    LinkComposite* oldComposite = CompositeOf(oldObject);
    LinkComposite* newComposite = CompositeOf(newObject);
    if (node == nullptr || oldComposite == nullptr || newComposite == nullptr)
        return;
    LinkCompositeIterator oldIt(oldComposite);
    for (oldIt.First(); !oldIt.IsDone(); oldIt.Next()) {
        if (oldIt.Hidden())
            continue;
        SortKey* key = oldIt.GetComponentKey();
        Control* controller = oldIt.GetComponentControl();
        bool found = false;
        LinkCompositeIterator newIt(newComposite);
        // The first visible component with an equal key wins. An old component without a key skips
        // this search, counts as gone and loses its node.
        for (newIt.First(); !newIt.IsDone() && key != nullptr; newIt.Next()) {
            SortKey* other = newIt.GetComponentKey();
            if (newIt.Hidden() || other == nullptr || !(*key == *other))
                continue;
            found = true;
            // The node must be found by the old controller before the new one replaces it. The
            // grandchildren still carry their old controllers, so the nested call can find them in
            // the same way.
            if (INode* child = FindChildNode(node, controller)) {
                child->SetObjectRef(newIt.GetComponentObject());
                child->SetTMController(newIt.GetComponentControl());
                ObjectReplaced(child, oldIt.GetComponentObject(), newIt.GetComponentObject());
            }
            break;
        }
        if (!found) {
            if (INode* child = FindChildNode(node, controller)) {
                INodeTab doomed;
                doomed.SetCount(1);
                doomed[0] = child;
                if (Interface* ip = GetCOREInterface())
                    ip->DeleteNodes(doomed, false, false, true);
            }
        }
    }
}
