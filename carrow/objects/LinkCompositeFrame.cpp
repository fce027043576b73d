// The compound object's local frame and the placement of its components'
// nodes after an update.
//
// A component's transform C places its object's points in the composite's
// space; the transform `tm` handed to ConvertToLocalSpace places the
// composite's space in the caller's. When a new frame F is chosen (in the
// caller's space), every component is re-expressed as C * tm * F^-1, so that
// F, which the caller gives to the node, puts every point back where it was.
#include "objects/LinkComposite.h"

#include "grouping/GenericPackets.h"
#include "grouping/SortKey.h"

#include "host/Control.h"
#include "host/INode.h"
#include "host/RefMessages.h"

#include <set>
#include <utility>
#include <vector>

namespace {

constexpr DWORD kNewNodeMark = 0x400000;

IWrapperTMControl* Wrapper(Control* ctrl)
{
    return ctrl != nullptr ? static_cast<IWrapperTMControl*>(ctrl->GetInterface(I_WRAPPER_TM_CONTROL)) : nullptr;
}

// The wrapper's value with its scale applied before it.
Matrix3 WrapperValue(IWrapperTMControl* w)
{
    return ScaleMatrix(w->GetScale()) * w->GetMatrix();
}

Matrix3 ControlValue(Control* ctrl)
{
    Matrix3 tm(true);
    if (ctrl == nullptr)
        return tm;
    if (IWrapperTMControl* w = Wrapper(ctrl))
        return WrapperValue(w);
    Interval valid = FOREVER;
    ctrl->GetValue(0, &tm, valid);
    return tm;
}

Matrix3 NodeValue(INode* node)
{
    return ControlValue(node->GetTMController());
}

void SetNodeValue(INode* node, const Matrix3& tm)
{
    if (IWrapperTMControl* w = Wrapper(node->GetTMController())) {
        w->SetScale(Point3(1.0f, 1.0f, 1.0f));
        w->SetMatrix(tm);
    } else if (Control* ctrl = node->GetTMController()) {
        Matrix3 value = tm;
        ctrl->SetValue(0, &value);
    }
    node->InvalidateTM();
}

// Climbs from a component object to the node that shows it, composing the
// transforms met on the way, innermost first and the node's last. False
// when no node with a wrapper controller is reached.
bool FindParentTransform(Object* start, Matrix3& tm, int depth = 0)
{
    if (start == nullptr || depth > 64)
        return false;
    for (ReferenceMaker* dep : start->Dependents()) {
        if (auto* node = dynamic_cast<INode*>(dep)) {
            IWrapperTMControl* w = Wrapper(node->GetTMController());
            if (w == nullptr)
                continue;
            tm = tm * WrapperValue(w);
            return true;
        }
        if (auto* comp = dynamic_cast<SimpleComposite*>(dep)) {
            for (int i = 0; i < comp->NumComponents(); ++i) {
                Object* obj = comp->IsValidIndex(i) ? comp->GetComponentObject(i) : nullptr;
                if (obj == nullptr || obj->FindBaseObject() != start->FindBaseObject())
                    continue;
                Control* ctrl = comp->GetComponentControl(i);
                Matrix3 climbed = tm * (Wrapper(ctrl) != nullptr ? ControlValue(ctrl) : Matrix3(true));
                if (FindParentTransform(comp, climbed, depth + 1)) {
                    tm = climbed;
                    return true;
                }
            }
            continue;
        }
        if (auto* obj = dynamic_cast<Object*>(dep)) {
            Matrix3 climbed = tm;
            if (FindParentTransform(obj, climbed, depth + 1)) {
                tm = climbed;
                return true;
            }
        }
    }
    return false;
}

// Whether component i of the composite has a key inside a block.
bool KeyInBlock(LinkComposite* c, int i)
{
    if (i < 0 || i >= c->NumComponents() || !c->IsValidIndex(i))
        return false;
    SortKey* key = c->GetComponentKey(i);
    return key != nullptr && key->IsReferenceDef();
}

// The component whose index a node carries as its node id (the component
// it was extracted from), when that component has a key inside a block.
bool BlockComponentOfNode(LinkComposite* c, INode* node, int& index)
{
    return SortKey::NodeID(node, index) && KeyInBlock(c, index);
}

// Puts a node where the component it was extracted from now lies.
void FollowComponent(LinkComposite* c, INode* node, int index)
{
    IWrapperTMControl* w = Wrapper(node->GetTMController());
    if (w == nullptr)
        return;
    SetNodeValue(node, ControlValue(c->GetComponentControl(index)));
}

// A node that shows geometry the user extracted from a block of c follows
// that block's component through a reload.
void BlockRelink(LinkComposite* c, INode* node)
{
    WStr extractId;
    int index = -1;
    if (!SortKey::BlockExtractID(node, extractId) || !SortKey::NodeID(node, index))
        return;
    bool ownsBlock = false;
    for (int k = 0; k < c->NumComponents() && !ownsBlock; ++k) {
        if (!KeyInBlock(c, k))
            continue;
        Int64Packet* packet = Int64Packet::Cast(c->GetComponentKey(k)->GetValue());
        ownsBlock = packet != nullptr && packet->ValueAsString() == extractId;
    }
    if (!ownsBlock)
        return;
    if (KeyInBlock(c, index))
        FollowComponent(c, node, index);
    Object* shown = node->GetObjectRef();
    ILinkTarget* target = shown != nullptr ? GetBaseLinkTarget(shown) : nullptr;
    if (target == nullptr)
        return;
    Matrix3 t = NodeValue(node);
    Box3 box;
    Point3 dir(0.0f, 0.0f, 1.0f);
    target->ConvertToLocalSpace(t, box, dir, true, true);
}

}  // namespace

Matrix3 LinkComposite::ComponentValue(int i)
{
    return ControlValue(GetComponentControl(i));
}

void LinkComposite::SetComponentValue(int i, const Matrix3& tm)
{
    Control* ctrl = GetComponentControl(i);
    if (IWrapperTMControl* w = Wrapper(ctrl)) {
        w->SetScale(Point3(1.0f, 1.0f, 1.0f));
        w->SetMatrix(tm);
        NotifyDependents(FOREVER, PART_ALL, REFMSG_CHANGE);
    } else {
        SetComponentTM(0, i, tm);
    }
}

bool LinkComposite::ConvertToLocalSpace(Matrix3& tm, Box3& box, Point3& dir, bool reload, bool converted)
{
    box.Init();
    const bool result = !m_firstConversion;
    if (m_convertedThisPass) {
        dir = m_storedDir;
        // The box lies in the frame, which has not changed since.
        box = m_storedBox;
        tm = tm * m_storedFrame;
        return result;
    }

    // Each handled component's box in its object's frame: the composite's
    // box is made from them once the components have their final places.
    std::vector<std::pair<int, Box3>> boxes;
    bool first = true;
    for (int i = 0; i < NumComponents(); ++i) {
        if (!IsValidIndex(i) || !InScope(i))
            continue;
        if (OperandWasAttached(i) && Wrapper(GetComponentControl(i)) == nullptr)
            continue;
        ILinkTarget* target = GetBaseLinkTarget(GetComponentObject(i));
        Box3 nested;
        Point3 nestedDir(0.0f, 0.0f, 1.0f);
        if (converted && HasLocal(i)) {
            const Matrix3 value = ComponentValue(i);
            Matrix3 t = value * (reload ? tm : m_storedFrame);
            if (target != nullptr)
                target->ConvertToLocalSpace(t, nested, nestedDir, reload, true);
            box += nested * value;
            boxes.emplace_back(i, nested);
        } else {
            Matrix3 t = ComponentValue(i);
            if (target != nullptr) {
                target->ConvertToLocalSpace(t, nested, nestedDir, reload, HasLocal(i));
                SetComponentValue(i, t);
            }
            // The nested box lies in the nested object's new frame; the
            // composite's box must hold it where the component now puts it.
            box += nested * t;
            boxes.emplace_back(i, nested);
        }
        SetBit(m_nodeWorkDone, i, true);
        if (!reload || m_firstConversion) {
            if (first)
                dir = nestedDir;
            else if (!(nestedDir == dir))
                dir = Point3(0.0f, 0.0f, 1.0f);
            first = false;
        }
    }
    if (first && (!reload || m_firstConversion))
        dir = Point3(0.0f, 0.0f, 1.0f);

    // What takes a component's transform into the (new) frame.
    Matrix3 reexpress(true);
    const bool keepFrame = reload && converted && !m_firstConversion;
    if (!keepFrame) {
        const Box3 parentBox = box * tm;
        m_firstConversion = false;
        Matrix3 frame(true);
        if (KeepWorldSpace()) {
            // The components stay in the composite's own space and the
            // caller keeps its transform: a block shared by several inserts
            // must not take any one insert's placement into its contents.
            dir = Point3(0.0f, 0.0f, 1.0f);
        } else {
            ArbAxis(dir, frame);
            if (!parentBox.IsEmpty())
                frame.SetTrans(parentBox.Center());
            reexpress = tm * Inverse(frame);
            tm = frame;
        }
        m_storedFrame = frame;
        m_storedDir = dir;
    } else if (!KeepWorldSpace()) {
        reexpress = Inverse(tm);
    }

    m_convertedThisPass = true;
    for (int i = 0; i < NumComponents(); ++i) {
        if (!IsValidIndex(i) || OperandWasAttached(i))
            continue;
        // A new frame moves every component's place in the composite, so
        // every one is re-expressed to stay where it was; a kept frame only
        // takes the components whose own frame was voided.
        const bool voided = InScope(i) && !HasLocal(i);
        if (!keepFrame || voided)
            SetComponentValue(i, ComponentValue(i) * reexpress);
        if (voided)
            SetBit(m_hasNewData, i, true);
    }
    box.Init();
    for (const auto& [i, nested] : boxes)
        box += nested * ComponentValue(i);
    if (!keepFrame)
        m_storedBox = box;
    NotifyDependents(FOREVER, PART_ALL, REFMSG_CHANGE);
    return result;
}

void LinkComposite::PlaceComponentNodes(int i, ILinkTarget* target, bool reload)
{
    Object* obj = GetComponentObject(i);
    target->SetupCollectNodes();
    INodeTab nodes;
    target->CollectNodes(nodes);
    std::vector<INode*> others;
    for (int n = nodes.Count() - 1; n >= 0; --n) {
        INode* node = nodes[n];
        Object* shown = node->GetObjectRef();
        if (shown == nullptr || (shown != obj && shown->FindBaseObject() != obj->FindBaseObject())) {
            others.push_back(node);
            continue;
        }
        int blockIndex = -1;
        const bool fromBlock = BlockComponentOfNode(this, node, blockIndex);
        // A block's component may have moved in the drawing; a node taken
        // out of that block goes with it unless this pass made the node.
        if (reload && fromBlock && !node->TestAFlag(kNewNodeMark))
            FollowComponent(this, node, blockIndex);
        Matrix3 t = NodeValue(node);
        Box3 box;
        Point3 dir(0.0f, 0.0f, 1.0f);
        const bool older = SortKey::IsQ7Node(node);
        const bool kept = target->ConvertToLocalSpace(t, box, dir, reload, older ? false : reload);
        if (!kept || older) {
            if (older) {
                if (IWrapperTMControl* w = Wrapper(node->GetTMController()))
                    node->Move(0, Matrix3(true), WrapperValue(w).GetTrans());
                SortKey::SetIsLinkNode(node, false);
            }
            SetNodeValue(node, t);
        }
        // Where the object keeps world space the node, not the drawing,
        // tells where the block's component now lies.
        if (!reload && fromBlock && target->KeepWorldSpace() && Wrapper(node->GetTMController()) != nullptr)
            SetComponentValue(blockIndex, NodeValue(node));
        SetBit(m_nodeWorkDone, i, true);
    }
    if (!reload)
        return;
    if (auto* nested = dynamic_cast<LinkComposite*>(obj->FindBaseObject()))
        for (INode* node : others)
            BlockRelink(nested, node);
}

void LinkComposite::NodeWork(bool reload)
{
    std::set<ILinkTarget*> visited;
    for (int i = 0; i < NumComponents(); ++i) {
        if (!IsValidIndex(i) || OperandWasAttached(i))
            continue;
        ILinkTarget* target = GetBaseLinkTarget(GetComponentObject(i));
        if (target == nullptr || !visited.insert(target).second)
            continue;
        SortKey* key = GetComponentKey(i);
        if (key != nullptr && !key->IsNullKey() && !key->WantsNode()) {
            target->NodeWork(reload);
            continue;
        }
        PlaceComponentNodes(i, target, reload);
        if (Bit(m_nodeWorkDone, i))
            continue;
        Matrix3 t(true);
        if (reload)
            FindParentTransform(GetComponentObject(i), t);
        Box3 box;
        Point3 dir(0.0f, 0.0f, 1.0f);
        target->ConvertToLocalSpace(t, box, dir, reload, reload);
    }
    m_nodeWorkDone.ClearAll();
    NotifyDependents(FOREVER, PART_ALL, REFMSG_CHANGE);
}
