// One placement of a block definition's collection: the instance holds the
// block's object (reference 0), the node that shows the placement
// (reference 1) and its key (reference 2). Display, picking and boxes are
// the block object's; the link-target operations go on to it, while the
// instance itself moves its node to the placement's transform.
#pragma once

#include "objects/ILinkTarget.h"

#include "host/ShapeObject.h"
#include "host/SimpleComposite.h"

class ClassDesc;

// Saved scenes refer to the class by this ID, so changing it would leave their instances without a
// class.
inline const Class_ID LINK_BLOCK_INSTANCE_CLASS_ID(0x79a07eb2, 0x78d975fb);

class LinkBlockInstance;

// The instance's component interface walks its one component, the block
// object, under the instance's key.
class LinkBlockInstIterator : public ComponentIterator {
public:
    // The iterator borrows the instance, which must outlive it. First runs here so that a new
    // iterator is ready for IsDone without a further call.
    explicit LinkBlockInstIterator(LinkBlockInstance* instance) : m_instance(instance) { First(); }
    void First() override;
    // One component means one step: any Next ends the walk, and repeating it does no harm.
    void Next() override { m_index = 1; }
    bool IsDone() override { return m_index >= 1; }
    int Index() override { return m_index; }
    // Null once the walk is over, because the instance answers only for index 0.
    Object* GetComponentObject() override;
    Control* GetComponentControl() override { return nullptr; }
    CStr GetComponentName() override;
    bool Hidden() override { return false; }
    bool Selected() override { return false; }
    SortKey* GetComponentKey() const;

private:
    LinkBlockInstance* m_instance;
    int m_index = 0;
};

// The block, node and key are references, so they change through ReplaceReference or
// DeleteReference and never by assigning the members, which would leave the host's dependency
// records behind.
class LinkBlockInstance : public ShapeObject, public ILinkTarget, public IComponent {
public:
    // Slot numbers shared by GetReference, SetReference and Clone. The host saves references by
    // slot, so the order has to stay as it is for existing scenes.
    enum RefIndex { kBlockRef = 0, kNodeRef = 1, kKeyRef = 2, kNumRefs = 3 };
    // Pass marks.
    static constexpr DWORD kNodesCollected = 0x1;

    // Leaves an instance without block, node or key, as the class descriptors and Clone need it;
    // the methods therefore test these pointers before use.
    LinkBlockInstance() = default;
    explicit LinkBlockInstance(Object* block);
    LinkBlockInstance(const LinkBlockInstance&) = delete;
    LinkBlockInstance& operator=(const LinkBlockInstance&) = delete;

    Object* GetBlock() const { return m_block; }
    INode* GetNode() const { return m_node; }
    SortKey* GetKey() const { return m_key; }
    void SetBlock(Object* block) { ReplaceReference(kBlockRef, block); }
    void SetNode(INode* node);
    void SetKey(SortKey* key);
    // The transform of the last AddItem, or identity before the first.
    const Matrix3& GetPlacement() const { return m_placement; }

    // Host object.
    Class_ID ClassID() override { return LINK_BLOCK_INSTANCE_CLASS_ID; }
    void GetClassName(CStr& s) override { s = "LinkBlockInstance"; }
    SClass_ID SuperClassID() override;
    const char* GetObjectName() override { return "LinkBlockInstance"; }
    void* GetInterface(ULONG id) override;
    using Animatable::GetInterface;
    int IsShapeObject() override;
    int Display(TimeValue t, INode* inode, ViewExp* vpt, int flags) override;
    int HitTest(TimeValue t, INode* inode, int type, int crossing, int flags, IPoint2* p, ViewExp* vpt) override;
    void GetLocalBoundBox(TimeValue t, INode* inode, ViewExp* vpt, Box3& box) override;
    void GetWorldBoundBox(TimeValue t, INode* inode, ViewExp* vpt, Box3& box) override;
    int NumRefs() override { return kNumRefs; }
    RefTargetHandle GetReference(int i) override;
    RefResult NotifyRefChanged(const Interval& changeInt, RefTargetHandle hTarget, PartID& partID,
                               RefMessage message) override;
    ReferenceTarget* Clone(RemapDir& remap) override;

    // IComponent.
    ComponentIterator* MakeIterator() override { return new LinkBlockInstIterator(this); }
    // Stays 1 even without a block; IsValidIndex is what tells an empty instance from a filled
    // one, so callers ask it first.
    int NumComponents() override { return 1; }
    bool IsValidIndex(int i) override { return i == 0 && m_block != nullptr; }
    Object* GetComponentObject(int i) override { return i == 0 ? m_block : nullptr; }
    Control* GetComponentControl(int) override { return nullptr; }
    CStr GetComponentName(int i) override;
    bool IsComponentHidden(int) override { return false; }
    bool IsLeaf() override { return true; }

    // ILinkTarget.
    bool AddItem(SortKey& key, DbObjAdapter* adapter, Matrix3& tm) override;
    // The defaults repeat those of ILinkTarget, because C++ picks default arguments by the static
    // type of the call; they must be kept equal.
    int CollectNodes(INodeTab& out, INodeTab* parents = nullptr, INodeTab* collected = nullptr) override;
    // Resets this instance only and does not go down to the block, just as CollectNodes does not.
    void SetupCollectNodes() override { m_marks &= ~kNodesCollected; }
    bool ConvertToLocalSpace(Matrix3& tm, Box3& box, Point3& dir, bool reload, bool converted) override;
    void NodeWork(bool reload) override;
    void AssignNewNodes(INode* parent) override;
    void Prune(bool& prunable) override;
    void RecursiveClearTempFlags() override;
    bool SeverLink(Interface* ip, DWORD flags, Object*& replacement) override;
    bool AppendUniqueId(const CStr&) override { return false; }
    Tab<const CStr*> GetUniqueIdTab() override { return Tab<const CStr*>(); }
    void SetIsTableObject(bool) override {}
    bool IsTableObject() override { return false; }
    void SetKeepWorldSpace(bool) override {}
    bool KeepWorldSpace() override { return false; }
    // This and the next two refuse the geometry; since nothing is adopted, it stays with the
    // caller.
    bool AppendMesh(TriObject*, bool&) override { return false; }
    bool AppendShape(ShapeObject*, Point3&, bool&) override { return false; }
    bool AppendObject(Object*, bool&) override { return false; }
    void GeometryPostProcess(unsigned int flags, float weldThreshold, float smoothAngle,
                             float autoEdgeAngle) override;
    bool SendRecursiveMessage(int msg, LinkTargetMsgData* data) override;

protected:
    void SetReference(int i, RefTargetHandle rtarg) override;

private:
    // Looks under any modifiers on the block. Null when there is no block or it is not a linked
    // object, so every use tests the result.
    ILinkTarget* BlockTarget() const { return GetBaseLinkTarget(m_block); }

    Object* m_block = nullptr;
    INode* m_node = nullptr;
    SortKey* m_key = nullptr;
    // Starts as identity.
    Matrix3 m_placement{true};
    // Pass marks, reset as a whole by RecursiveClearTempFlags.
    DWORD m_marks = 0;
};

ClassDesc* GetGeomLinkBlockInstanceDesc();
ClassDesc* GetShapeLinkBlockInstanceDesc();
