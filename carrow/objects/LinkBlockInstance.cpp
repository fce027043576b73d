/*
 * Implements one placed copy of a block as a thin shell around the shared block object. Drawing,
 * picking and bounds are forwarded to that object, and link operations reach it through
 * BlockTarget, which may be null. The transform arrives in AddItem, is kept in m_placement and is
 * put on the node there and again in NodeWork. Node collection, severing and attaching deal with
 * this placement's own node, so the definition's nodes stay out of them. The two descriptors at
 * the end register the same class once as geometry and once as shape.
 */
#include "objects/LinkBlockInstance.h"

#include "objects/LinkObjectClassDesc.h"
#include "objects/NodeCollector.h"

#include "grouping/SortKey.h"
#include "link/NodeHelpers.h"

#include "host/INode.h"
#include "host/Interface.h"
#include "host/RefMessages.h"

namespace {

// The animatable flag of a node the link made in this pass.
constexpr DWORD kNewNodeMark = 0x400000;
// What of a sever reaches the block object: the block itself stays linked
// to its definition's other placements, so its nodes are not deleted here.
constexpr DWORD kForwardedSeverBits = 0x1 | kSeverBind | kSeverReplaceOnLinkNodes | kSeverReplaceOnOtherNodes;

}  // namespace

// Without a block the walk starts at 1, which IsDone takes as the end, so nothing is visited.
void LinkBlockInstIterator::First()
{
    m_index = m_instance->IsValidIndex(0) ? 0 : 1;
}

Object* LinkBlockInstIterator::GetComponentObject()
{
    return m_instance->GetComponentObject(m_index);
}

CStr LinkBlockInstIterator::GetComponentName()
{
    return m_instance->GetComponentName(m_index);
}

SortKey* LinkBlockInstIterator::GetComponentKey() const
{
    return m_instance->GetKey();
}

LinkBlockInstance::LinkBlockInstance(Object* block)
{
    if (block != nullptr)
        ReplaceReference(kBlockRef, block);
}

void LinkBlockInstance::SetNode(INode* node)
{
    ReplaceReference(kNodeRef, node);
}

void LinkBlockInstance::SetKey(SortKey* key)
{
    ReplaceReference(kKeyRef, key);
}

RefTargetHandle LinkBlockInstance::GetReference(int i)
{
    switch (i) {
    case kBlockRef: return m_block;
    case kNodeRef: return m_node;
    case kKeyRef: return m_key;
    default: return nullptr;
    }
}

// Stores the pointer for a slot; a target of another type is stored as null by the dynamic_cast.
void LinkBlockInstance::SetReference(int i, RefTargetHandle rtarg)
{
    switch (i) {
    case kBlockRef: m_block = dynamic_cast<Object*>(rtarg); break;
    case kNodeRef: m_node = dynamic_cast<INode*>(rtarg); break;
    case kKeyRef: m_key = dynamic_cast<SortKey*>(rtarg); break;
    default: break;
    }
}

RefResult LinkBlockInstance::NotifyRefChanged(const Interval&, RefTargetHandle hTarget, PartID&, RefMessage message)
{
    // A key's own changes are no change of the geometry.
    if (hTarget != nullptr && hTarget == m_key && message != REFMSG_TARGET_DELETED)
        return REF_STOP;
    return REF_SUCCEED;
}

// The node is not carried over: two placements must not move the same node, so the copy has none
// until SetNode is called. Block and key go through the remap, and the pass marks start at 0.
ReferenceTarget* LinkBlockInstance::Clone(RemapDir& remap)
{
    auto* copy = new LinkBlockInstance();
    copy->CopyBaseData(*this);
    if (m_block != nullptr)
        copy->ReplaceReference(kBlockRef, remap.CloneRef(m_block));
    if (m_key != nullptr)
        copy->ReplaceReference(kKeyRef, remap.CloneRef(m_key));
    copy->m_placement = m_placement;
    BaseClone(this, copy, remap);
    return copy;
}

// Follows the block, so the answer can change when another block is set; this is why the class has
// two descriptors.
SClass_ID LinkBlockInstance::SuperClassID()
{
    return IsShapeObject() ? SHAPE_CLASS_ID : GEOMOBJECT_CLASS_ID;
}

void* LinkBlockInstance::GetInterface(ULONG id)
{
    // The cast to the exact interface type matters: callers cast the void pointer straight back,
    // and with several bases each interface lies at its own address.
    if (id == I_LINK_TARGET)
        return static_cast<ILinkTarget*>(this);
    if (id == I_COMPONENT)
        return static_cast<IComponent*>(this);
    return ShapeObject::GetInterface(id);
}

int LinkBlockInstance::IsShapeObject()
{
    return m_block != nullptr && m_block->IsShapeObject();
}

int LinkBlockInstance::Display(TimeValue t, INode* inode, ViewExp* vpt, int flags)
{
    return m_block != nullptr ? m_block->Display(t, inode, vpt, flags) : 0;
}

int LinkBlockInstance::HitTest(TimeValue t, INode* inode, int type, int crossing, int flags, IPoint2* p,
                               ViewExp* vpt)
{
    return m_block != nullptr ? m_block->HitTest(t, inode, type, crossing, flags, p, vpt) : 0;
}

void LinkBlockInstance::GetLocalBoundBox(TimeValue t, INode* inode, ViewExp* vpt, Box3& box)
{
    box.Init();
    if (m_block != nullptr)
        m_block->GetLocalBoundBox(t, inode, vpt, box);
}

void LinkBlockInstance::GetWorldBoundBox(TimeValue t, INode* inode, ViewExp* vpt, Box3& box)
{
    box.Init();
    if (m_block != nullptr)
        m_block->GetWorldBoundBox(t, inode, vpt, box);
}

CStr LinkBlockInstance::GetComponentName(int i)
{
    if (i != 0)
        return CStr();
    return m_key != nullptr ? CStr(m_key->GetName()) : CStr();
}

// The entity itself is not added to the block here; only the transform is taken. It is stored even
// while there is no node, so NodeWork can apply it once SetNode has run.
bool LinkBlockInstance::AddItem(SortKey&, DbObjAdapter*, Matrix3& tm)
{
    m_placement = tm;
    if (m_node != nullptr)
        SetNodeTransform(m_node, tm);
    return true;
}

// Gives its node once until SetupCollectNodes or RecursiveClearTempFlags resets the mark. A
// missing node does not set the mark, so a node set later is still found.
int LinkBlockInstance::CollectNodes(INodeTab& out, INodeTab*, INodeTab*)
{
    if ((m_marks & kNodesCollected) != 0 || m_node == nullptr)
        return out.Count();
    m_marks |= kNodesCollected;
    AppendUniqueNode(out, m_node);
    return out.Count();
}

bool LinkBlockInstance::ConvertToLocalSpace(Matrix3& tm, Box3& box, Point3& dir, bool reload, bool converted)
{
    ILinkTarget* target = BlockTarget();
    // With no linked block the answer is true, meaning that the caller has no new frame to give to
    // the node.
    return target == nullptr || target->ConvertToLocalSpace(tm, box, dir, reload, converted);
}

void LinkBlockInstance::NodeWork(bool)
{
    if (m_node != nullptr)
        SetNodeTransform(m_node, m_placement);
}

void LinkBlockInstance::AssignNewNodes(INode* parent)
{
    if (m_node == nullptr || !m_node->TestAFlag(kNewNodeMark))
        return;
    if (parent != nullptr)
        parent->AttachChild(m_node, 0);
    // Cleared even when parent is null, so a later call does not attach the node again.
    m_node->ClearAFlag(kNewNodeMark);
}

void LinkBlockInstance::Prune(bool& prunable)
{
    if (ILinkTarget* target = BlockTarget())
        target->Prune(prunable);
    // Overrides the block's answer on purpose: an empty definition must not make the owning
    // composite remove this placement, which it does for a component that reports itself prunable.
    prunable = false;
}

void LinkBlockInstance::RecursiveClearTempFlags()
{
    m_marks = 0;
    if (ILinkTarget* target = BlockTarget())
        target->RecursiveClearTempFlags();
}

// The block gets only the forwarded bits: kSeverAndDelete, 0x60101, reaches it as 0x40001, and
// kSeverAndKeep, 0x60602, as 0x40402. The node bits are then applied to this placement's own node.
bool LinkBlockInstance::SeverLink(Interface* ip, DWORD flags, Object*&)
{
    if (ILinkTarget* target = BlockTarget()) {
        Object* unused = nullptr;
        target->SeverLink(ip, flags & kForwardedSeverBits, unused);
    }
    INode* node = m_node;
    if (node == nullptr)
        return false;
    const bool link = SortKey::IsLinkNode(node);
    const DWORD del = link ? kSeverDeleteLinkNodes : kSeverDeleteOtherNodes;
    const DWORD keep = link ? kSeverKeepLinkNodes : kSeverKeepOtherNodes;
    // Deleting wins over keeping when both bits are set. A node without a parent is not deleted
    // and is unwrapped only if its keep bit is set.
    if ((flags & del) != 0 && node->GetParentNode() != nullptr) {
        // Clears m_node, which is why the local copy is used for the deletion below.
        DeleteReference(kNodeRef);
        // Deleting the node may delete this instance: nothing of it is
        // touched after this.
        (ip != nullptr ? ip : GetCOREInterface())->DeleteNode(node, FALSE);
    } else if ((flags & keep) != 0) {
        UnwrapNodeTransformController(node);
    }
    return false;
}

void LinkBlockInstance::GeometryPostProcess(unsigned int flags, float weldThreshold, float smoothAngle,
                                            float autoEdgeAngle)
{
    if (flags == 0)
        return;
    if (ILinkTarget* target = BlockTarget())
        target->GeometryPostProcess(flags, weldThreshold, smoothAngle, autoEdgeAngle);
}

bool LinkBlockInstance::SendRecursiveMessage(int msg, LinkTargetMsgData* data)
{
    ILinkTarget* target = BlockTarget();
    return target != nullptr && target->SendRecursiveMessage(msg, data);
}

namespace {

void* CreateLinkBlockInstance()
{
    // The host takes the void pointer back as an Animatable, so the conversion has to happen
    // before the type is lost.
    return static_cast<Animatable*>(new LinkBlockInstance());
}

}  // namespace

// Shares its class ID with the shape descriptor below and differs from it in the super class,
// since the host looks classes up by both. It is built on the first call and lives until the
// module ends.
ClassDesc* GetGeomLinkBlockInstanceDesc()
{
    static LinkObjectClassDesc desc("LinkBlockInstance", GEOMOBJECT_CLASS_ID, LINK_BLOCK_INSTANCE_CLASS_ID,
                                    CreateLinkBlockInstance);
    return &desc;
}

ClassDesc* GetShapeLinkBlockInstanceDesc()
{
    static LinkObjectClassDesc desc("LinkBlockInstance", SHAPE_CLASS_ID, LINK_BLOCK_INSTANCE_CLASS_ID,
                                    CreateLinkBlockInstance);
    return &desc;
}
