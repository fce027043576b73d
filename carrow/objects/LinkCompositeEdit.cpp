// The user's editing of a compound object: attaching nodes as components,
// removing components with their link nodes and cloning components. What
// the user attached or cloned is the user's: updates never touch it.
#include "objects/LinkComposite.h"

#include "objects/NodeCollector.h"

#include "grouping/GenericPackets.h"
#include "grouping/SortKey.h"
#include "link/CarrowHold.h"
#include "link/GetString.h"

#include "host/Control.h"
#include "host/Hold.h"
#include "host/INode.h"
#include "host/Interface.h"
#include "host/RefMessages.h"

#include <algorithm>
#include <new>
#include <vector>

namespace {

constexpr unsigned kAttachUndoName = 20014;
constexpr unsigned kExtractUndoName = 20013;

// Undo of hiding a node (state: the hide state that redo gives).
class HideNodeRestore : public RestoreObj {
public:
    HideNodeRestore(INode* node, bool hidden) : m_node(node), m_hidden(hidden) {}
    void Restore(int) override { m_node->Hide(m_hidden ? FALSE : TRUE); }
    void Redo() override { m_node->Hide(m_hidden ? TRUE : FALSE); }

private:
    INode* m_node;
    bool m_hidden;
};

std::vector<INode*> NodesShowing(Object* obj)
{
    std::vector<INode*> nodes;
    if (obj == nullptr)
        return nodes;
    for (ReferenceMaker* dep : obj->Dependents()) {
        auto* node = dynamic_cast<INode*>(dep);
        if (node != nullptr && node->GetObjectRef() == obj)
            nodes.push_back(node);
    }
    return nodes;
}

IWrapperTMControl* Wrapper(Control* ctrl)
{
    return ctrl != nullptr ? static_cast<IWrapperTMControl*>(ctrl->GetInterface(I_WRAPPER_TM_CONTROL)) : nullptr;
}

// Whether a LinkComposite other than `self` holds the controller.
bool UsedByOtherComposite(Control* ctrl, LinkComposite* self)
{
    if (ctrl == nullptr)
        return false;
    for (ReferenceMaker* dep : ctrl->Dependents()) {
        auto* other = dynamic_cast<LinkComposite*>(dep);
        if (other != nullptr && other != self)
            return true;
    }
    return false;
}

}  // namespace

int LinkComposite::Add(TimeValue t, INode* node, Matrix3& tm, bool deleteNode)
{
    if (node == nullptr)
        return -1;
    carrowHold.Begin();
    // A link node's wrapper goes with its object, so the component stays a
    // link component the user can reset; the node may be deleted by the add.
    Control* copy = nullptr;
    if (Control* nodeCtrl = node->GetTMController(); Wrapper(nodeCtrl) != nullptr) {
        RemapDir remap;
        copy = dynamic_cast<Control*>(nodeCtrl->Clone(remap));
    }
    const int index = SimpleComposite::Add(t, node, tm, deleteNode);
    if (index < 0) {
        if (copy != nullptr)
            copy->DeleteMe();
        carrowHold.Cancel();
        return -1;
    }
    GrowArrays(index);
    if (copy != nullptr) {
        // The base placed the object where the node showed it; the copy
        // takes that place.
        const Matrix3 place = GetComponentTM(t, index);
        ReplaceReference(RefIndex(index, 1), copy);
        SetComponentValue(index, place);
        SetComponentHasLocalSpace(index);
    }
    ReplaceReference(RefIndex(index, 2), SortKey::NewKey(nullptr, nullptr, false));
    SetBit(m_attached, index, true);
    NotifyDependents(FOREVER, PART_ALL, REFMSG_CHANGE);
    carrowHold.Accept(GetString(kAttachUndoName));
    return index;
}

void LinkComposite::Remove(ComponentIterator& it)
{
    const int index = it.Index();
    Object* obj = it.GetComponentObject();
    if (obj == nullptr || !IsValidIndex(index)) {
        SimpleComposite::Remove(it);
        return;
    }
    ILinkTarget* target = GetBaseLinkTarget(obj);
    Control* ctrl = GetComponentControl(index);
    NodeCollector collector(obj, NodeCollector::kLinkNodes);
    const INodeTab& found = collector.Collect();
    INodeTab doomed;
    for (int n = 0; n < found.Count(); ++n) {
        INode* node = found[n];
        if (IsBlockStyleParent()) {
            if (node->GetTMController() != ctrl)
                continue;
        } else {
            // A node taken out of another component, or placed by another
            // composite, is not this component's to delete.
            int id = -1;
            if (SortKey::NodeID(node, id) && id != index)
                continue;
            if (UsedByOtherComposite(node->GetTMController(), this))
                continue;
        }
        doomed.Append(1, &node);
    }
    auto* nested = target != nullptr ? dynamic_cast<LinkComposite*>(obj->FindBaseObject()) : nullptr;
    // A world-space collection's nodes are placed on their own, not through
    // this component.
    const bool keepsOwnNodes = nested != nullptr && nested->KeepWorldSpace() && !nested->IsBlockStyleParent();
    INodeTab all;
    if (target != nullptr && !keepsOwnNodes) {
        target->SetupCollectNodes();
        target->CollectNodes(all, nullptr, &doomed);
    }
    AppendUniqueNodes(all, doomed);
    // The nodes showing linked objects under a doomed node (the layers of
    // the block an insert showed) go with it: the host would leave them at
    // the root, where nothing of the link reaches them again.
    for (int n = 0; n < all.Count(); ++n) {
        INode* node = all[n];
        INodeTab children;
        for (int c = 0; c < node->NumberOfChildren(); ++c) {
            INode* child = node->GetChildNode(c);
            Object* shown = child != nullptr ? child->GetObjectRef() : nullptr;
            if (shown != nullptr && GetLinkTarget(shown->FindBaseObject()) != nullptr)
                children.Append(1, &child);
        }
        AppendUniqueNodes(all, children);
    }
    if (all.Count() > 0)
        if (Interface* ip = GetCOREInterface())
            ip->DeleteNodes(all, true, false);
    SimpleComposite::Remove(it);
    ClearComponentMarks(index);
    NotifyDependents(FOREVER, PART_ALL, REFMSG_CHANGE);
}

int LinkComposite::CloneSelSubComponents(TimeValue t)
{
    const int before = NumComponents();
    const int copied = SimpleComposite::CloneSelSubComponents(t);
    GrowArrays(NumComponents());
    for (int i = before; i < NumComponents(); ++i) {
        if (!IsValidIndex(i) || !IsComponentSelected(i))
            continue;
        ReplaceReference(RefIndex(i, 2), SortKey::NewKey(nullptr, nullptr, false));
        SetBit(m_attached, i, true);
    }
    SetupUI2();
    NotifyDependents(FOREVER, PART_ALL, REFMSG_CHANGE);
    return copied;
}

int LinkComposite::ExtractOperands(TimeValue t, INode* node, bool, bool)
{
    carrowHold.Begin();
    struct Noted {
        int index;
        Object* obj;
        std::vector<INode*> before;
        Control* copy;
        Matrix3 world;
    };
    std::vector<Noted> noted;
    const Matrix3 nodeTM = node != nullptr ? node->GetObjectTM(t) : Matrix3(true);
    for (int i = 0; i < NumComponents(); ++i) {
        if (!IsValidIndex(i) || !IsComponentSelected(i) || Wrapper(GetComponentControl(i)) == nullptr)
            continue;
        Noted n{i, GetComponentObject(i), NodesShowing(GetComponentObject(i)), nullptr, Matrix3(true)};
        if (OperandWasAttached(i)) {
            RemapDir remap;
            n.copy = dynamic_cast<Control*>(GetComponentControl(i)->Clone(remap));
            n.world = ComponentToComposite(t, i) * nodeTM;
        }
        noted.push_back(std::move(n));
    }
    // Instances, the originals kept hidden: a reload still updates them.
    const int made = SimpleComposite::ExtractOperands(t, node, false, true);
    for (Noted& n : noted) {
        INode* shown = nullptr;
        for (INode* candidate : NodesShowing(n.obj))
            if (std::find(n.before.begin(), n.before.end(), candidate) == n.before.end())
                shown = candidate;
        if (shown == nullptr) {
            if (n.copy != nullptr)
                n.copy->DeleteMe();
            continue;
        }
        if (n.copy != nullptr && shown->SetTMController(n.copy)) {
            if (IWrapperTMControl* w = Wrapper(n.copy)) {
                w->SetScale(Point3(1.0f, 1.0f, 1.0f));
                w->SetMatrix(n.world);
            }
            shown->InvalidateTM();
        } else if (n.copy != nullptr) {
            n.copy->DeleteMe();
        }
        SortKey::SetIsLinkNode(shown, false);
        // These two let a reload find the node's block component again.
        SortKey* key = GetComponentKey(n.index);
        if (key != nullptr && key->IsReferenceDef()) {
            SortKey::SetNodeID(shown, n.index);
            if (Int64Packet* packet = Int64Packet::Cast(key->GetValue()))
                SortKey::SetBlockExtractID(shown, packet->ValueAsString().data());
        }
    }
    bool allHidden = true;
    for (int i = 0; i < NumComponents() && allHidden; ++i)
        if (IsValidIndex(i) && !IsComponentHidden(i))
            allHidden = false;
    if (allHidden && node != nullptr && !node->IsHidden()) {
        node->Hide(TRUE);
        carrowHold.Put(new (std::nothrow) HideNodeRestore(node, true));
    }
    carrowHold.Accept(GetString(kExtractUndoName));
    NotifyDependents(FOREVER, PART_ALL, REFMSG_CHANGE);
    if (Interface* ip = GetCOREInterface())
        ip->RedrawViews(ip->GetTime());
    return made;
}
