// The key's object and node making: the key decides block or leaf, the
// filter makes the object, and nodes get the link's marks.

#include "grouping/SortKey.h"

#include "grouping/LinkPropertyFilter.h"
#include "grouping/QeObjectTable.h"
#include "host/Control.h"
#include "host/INode.h"
#include "host/Object.h"
#include "link/CarrowHold.h"
#include "objects/ILinkTarget.h"
#include "objects/KeepAlive.h"
#include "objects/NodeCollector.h"
#include "translate/DbObjAdapter.h"

namespace {

// Marks nodes the object table hangs under the origin helper at the end of
// the pass.
constexpr DWORD kNewNodeMark = 0x400000;

// Both callers rule out a null object first; an object without a base link target is left
// unchanged.
void KeepWorldSpace(Object* object)
{
    if (ILinkTarget* target = GetBaseLinkTarget(object))
        target->SetKeepWorldSpace(true);
}

}  // namespace

// The order of the tests is the precedence: m_forcesNode beats m_isReferenceDef, and the filter is
// asked only when neither is set. A reference definition that also forces a node therefore gets
// one.
bool SortKey::NodeWanted() const
{
    if (m_forcesNode)
        return true;
    if (m_isReferenceDef)
        return false;
    return GetFilter()->WantsNode();
}

INode* SortKey::FindObjectNode(Object* object, int nodeId)
{
    if (object == nullptr)
        return nullptr;
    // The answer is the only node, or else the first with the id: the walk
    // can stop at the first with the id, which is the answer either way (an
    // object of a block shown by every insert has many nodes).
    class FirstWithId : public NodeCollector {
    public:
        FirstWithId(Object* o, int id) : NodeCollector(o, kAllNodes), m_id(id) {}
        INode* found = nullptr;

    protected:
        bool Enough(INode* node) override
        {
            // NodeID's result is tested before id is compared, so the starting 0 cannot make a
            // node without an id match nodeId 0.
            int id = 0;
            if (node != nullptr && NodeID(node, id) && id == m_id)
                found = node;
            return found != nullptr;
        }

    private:
        int m_id;
    } collector(object, nodeId);
    const INodeTab& nodes = collector.Collect();
    if (collector.found != nullptr)
        return collector.found;
    // Reached only when no node carried the id, so Enough never stopped the walk. A lone node is
    // accepted whatever its id; with nodes 4 and 5 and nodeId 7 the result is null rather than a
    // guess.
    return nodes.Count() == 1 ? nodes[0] : nullptr;
}

INode* SortKey::CreateKeyNode(Object* object, DbObjAdapter* adapter, Matrix3* tm, int nodeId)
{
    if (object == nullptr)
        return nullptr;
    CStr name = m_itemName.ToCStr();
    QeObjectTable::MakeNameUnique(name);
    LinkPropertyFilter* filter = GetFilter();
    bool useWireColour = true;
    INode* node = filter->CreateNode(object, adapter, useWireColour, name);
    if (node == nullptr)
        return nullptr;
    // Starts after the filter has made the node, so only the marks, colour, matrix and id set
    // below fall under the suspension, which lasts until return.
    CarrowHoldSuspender suspend;
    SetIsLinkNode(node, false);
    if (useWireColour) {
        DWORD colour = 255;
        // Mode 1 needs the layer interface and mode 0 an adapter. Without them, or with an
        // unlisted mode, no colour is set here.
        switch (filter->GetWireColorMode(colour)) {
        case 1:
            if (auto* props = static_cast<INodeLayerProperties*>(node->GetInterface(NODE_LAYER_PROPERTIES_INTERFACE)))
                props->SetColorByLayer(true);
            break;
        case 0:
            if (adapter != nullptr)
                node->SetWireColor(adapter->WireframeColor());
            break;
        case 2:
            node->SetWireColor(colour);
            break;
        default:
            break;
        }
    }
    node->SetAFlag(kNewNodeMark);
    if (tm != nullptr) {
        Control* controller = node->GetTMController();
        auto* wrapper = controller != nullptr
                            ? static_cast<IWrapperTMControl*>(controller->GetInterface(I_WRAPPER_TM_CONTROL))
                            : nullptr;
        // Once the controller holds the placement, the caller's matrix becomes identity so that
        // the same transform is not applied again. Without a wrapper controller tm keeps its value
        // and the caller still has the placement.
        if (wrapper != nullptr) {
            wrapper->SetMatrix(*tm);
            tm->IdentityMatrix();
        }
    }
    SetNodeID(node, nodeId);
    node->InvalidateTM();
    return node;
}

// Null means that no object was made. A failed node creation is not reported: the object is
// returned all the same.
Object* SortKey::MakeLeaf(DbObjAdapter* adapter, Matrix3& tm, int nodeId)
{
    LinkPropertyFilter* filter = GetFilter();
    Object* object = nullptr;
    Matrix3* nodeTM = nullptr;
    if (m_isReference) {
        object = filter->MakeBlock(*this, &tm);
        if (object != nullptr)
            KeepWorldSpace(object);
        // Only a reference hands its matrix to the node; for other leaves nodeTM stays null and
        // CreateKeyNode leaves tm alone.
        nodeTM = &tm;
    } else {
        object = filter->MakeLeaf(adapter, tm);
        if (object == nullptr)
            return nullptr;
        Matrix3 identity;
        // The modifier update may return another object or null, so its result replaces the
        // pointer and is tested again below.
        object = filter->UpdateOSMods(object, adapter, tm, identity);
    }
    if (object == nullptr)
        return nullptr;
    if (!NodeWanted())
        return object;
    CreateKeyNode(object, adapter, nodeTM, nodeId);
    return object;
}

Object* SortKey::MakeCollection(DbObjAdapter* adapter, Matrix3& tm, int nodeId, Object*)
{
    LinkPropertyFilter* filter = GetFilter();
    Object* object = filter->MakeCollection(*this, adapter, tm);
    if (object == nullptr)
        return nullptr;
    Matrix3 identity;
    object = filter->UpdateOSMods(object, adapter, tm, identity);
    if (object == nullptr)
        return nullptr;
    if (!NodeWanted())
        return object;
    CreateKeyNode(object, adapter, nullptr, nodeId);
    return object;
}

// On false the caller's object pointer and the node's object reference are unchanged, because both
// are switched only after the filter has accepted the leaf.
bool SortKey::AppendLeaf(Object*& object, DbObjAdapter* adapter, Matrix3& tm, int nodeId)
{
    LinkPropertyFilter* filter = GetFilter();
    Object* target = object;
    bool replaced = false;
    if (m_isReference) {
        // When no block comes back, the leaf is appended to the object passed in.
        if (Object* block = filter->MakeBlock(*this, &tm)) {
            KeepWorldSpace(block);
            if (block != object) {
                target = block;
                replaced = true;
            }
        }
    }
    if (!filter->AppendLeaf(adapter, target, tm))
        return false;
    INode* node = nullptr;
    if (replaced) {
        // The search uses the old object because the node still shows it at this point.
        node = FindObjectNode(object, nodeId);
        if (node != nullptr) {
            // The node may hold the old object's last reference; the filter
            // still reads it to carry the children over.
            KeepAlive keep(object);
            node->SetObjectRef(target);
            filter->ObjectReplaced(node, object, target);
        }
    }
    if (target != nullptr && NodeWanted() && filter->NodeUpdateRequired(target) &&
        GetLinkTarget(target->FindBaseObject()) != nullptr) {
        // A node found during the replacement is reused; otherwise the one showing target is
        // looked up.
        if (node == nullptr)
            node = FindObjectNode(target, nodeId);
        if (node != nullptr)
            filter->UpdateNode(target, node, adapter);
    }
    // Assigned last, since the lookup, KeepAlive and ObjectReplaced above all need the old
    // pointer.
    if (replaced)
        object = target;
    return true;
}

void SortKey::UpdateNode(Object*& object, DbObjAdapter* adapter, int nodeId, INode* node)
{
    LinkPropertyFilter* filter = GetFilter();
    // The null test must stay first, as the later conditions use the object.
    if (object == nullptr || !filter->NodeUpdateRequired(object) ||
        GetLinkTarget(object->FindBaseObject()) == nullptr)
        return;
    if (node == nullptr)
        node = FindObjectNode(object, nodeId);
    if (node != nullptr)
        filter->UpdateNode(object, node, adapter);
}
