// The compound object that holds, as components, the objects made for the
// entities of one key: a combined group, a block definition's contents, or
// a nested group of another collection. Each component carries its grouping
// key in a reference row of the composite's own (row 2), so that a reload
// matches entities to the components it made before and keeps them, their
// nodes and what the user did to them.
//
// Component slots never compact (the base's rule): a removed component
// leaves an invalid slot, and every loop skips those. The per-component
// marks are bit arrays indexed by component that grow in steps of 64; a bit
// beyond an array's size reads as clear.
#pragma once

#include "objects/ILinkTarget.h"
#include "objects/UniqueIdSet.h"

#include "host/SimpleComposite.h"
#include "host/WStr.h"

#include <cstdint>
#include <unordered_map>

class ClassDesc;
class SortKey;

inline const Class_ID LINK_COMPOSITE_CLASS_ID(0x608b1c8f, 0x2f0b0d2d);

class LinkComposite;

class LinkCompositeIterator : public SimpleCompositeIterator {
public:
    explicit LinkCompositeIterator(LinkComposite* composite);
    SortKey* GetComponentKey() const;
    bool HasNewData() const;
    bool HasLocal() const;
    bool OperandWasAttached() const;
    bool NoUpdate() const;
    bool Hidden() override;

private:
    LinkComposite* m_link;
};

// Walks from the last component to the first; done below index 0 or when
// the composite has been deleted.
class LinkCompositeReverseIterator {
public:
    explicit LinkCompositeReverseIterator(LinkComposite* composite);
    void Next();
    bool IsDone() const;
    int Index() const { return m_index; }
    void DeleteThis() { delete this; }

private:
    void SkipInvalid();
    LinkComposite* m_composite;
    int m_index;
};

class LinkComposite : public SimpleComposite, public ILinkTarget {
public:
    // LinkCompositeFlags, the persistent flags word.
    static constexpr DWORD kKeepWorldSpace = 0x1;
    static constexpr DWORD kTableObject = 0x2;
    static constexpr DWORD kBlockStyleParent = 0x4;
    static constexpr DWORD kNotHitTestable = 0x8;
    static constexpr DWORD kNotRenderable = 0x10;
    static constexpr DWORD kNotConvertible = 0x20;
    static constexpr DWORD kExplicitSuperClass = 0x10000;
    static constexpr DWORD kExplicitShape = 0x20000;
    static constexpr DWORD kBlockParentFlags = 0x3C;

    // Pass marks.
    static constexpr DWORD kVisitedByMessage = 0x100;
    static constexpr DWORD kPruned = 0x400;
    static constexpr DWORD kPruneResult = 0x800;
    static constexpr DWORD kPostProcessed = 0x1000;
    static constexpr DWORD kSevered = 0x2000;

    // Messages from components and keys.
    static constexpr RefMessage kComponentUpdated = 0x50003;
    static constexpr RefMessage kPreCollapse = 0x50004;
    static constexpr RefMessage kDropComponent = 0x200;

    LinkComposite();
    ~LinkComposite() override;
    LinkComposite(const LinkComposite&) = delete;
    LinkComposite& operator=(const LinkComposite&) = delete;

    static LinkComposite* CreateLinkComposite();

    DWORD GetFlags() const { return m_flags; }
    void SetFlags(DWORD flags) { m_flags = flags; }
    DWORD GetPassMarks() const { return m_passMarks; }
    bool IsBlockStyleParent() const { return (m_flags & kBlockStyleParent) != 0; }

    // Components.
    int AppendComponent(Object* obj, const WStr& name, bool makeController, SortKey* key, Control* ctrl);
    void SetComponentUpdated(int i);
    void SetComponentHasLocalSpace(int i);
    SortKey* GetComponentKey(int i);
    bool HasNewData(int i) const { return Bit(m_hasNewData, i); }
    bool HasLocal(int i) const { return Bit(m_hasLocal, i); }
    bool OperandWasAttached(int i) const { return Bit(m_attached, i); }
    bool InScope(int i) const { return Bit(m_inScope, i); }
    void SetOperandWasAttached(int i, bool on);
    // Frees the caches of every component the user did not attach and puts
    // it into scope (how a full reload marks everything as taking part).
    void FreeCaches() override;
    void FreeSubCaches(int i);
    // Puts into scope every component not attached by the user whose object
    // is obj or has obj's base object; answers how many.
    int MarkOperandsForPartialReload(Object* obj);
    // The user's editing: an attached node's object becomes a component of
    // the user's (with the node's wrapper when it is a link node), a removed
    // component takes its link nodes along, and clones are the user's.
    int Add(TimeValue t, INode* node, Matrix3& tm, bool deleteNode) override;
    void Remove(ComponentIterator& it) override;
    int CloneSelSubComponents(TimeValue t) override;
    // Instances of the selected components in nodes of their own, marked
    // so that a reload places them again; the composite's node is hidden
    // when nothing of it stays visible. One undo entry ("Extract").
    int ExtractOperands(TimeValue t, INode* node, bool copy, bool hideOriginal) override;
    int Add(Object* obj, const WStr& name, const Matrix3& tm, const Matrix3& objOffset, const Matrix3& pivot,
            Control* ctrl);
    using SimpleComposite::Add;

    // The first component whose key equals `key`; -1 when none.
    int FindComponentByKey(const SortKey& key);
    // The component made for an equal key, refreshed for a new entity: the
    // stored key re-applies its filter's modifiers (a new object replaces
    // the old one), and `key` takes the stored key's filter. Answers the
    // component's base object and its index; null and -1 when none matches.
    Object* FindAndRefresh(SortKey& key, DbObjAdapter* adapter, Matrix3& tm, int& index);
    // Makes `obj` component i's object. The link nodes that showed the old
    // object are found before it is released and then show the new one.
    void ReplaceComponentObject(int i, Object* obj);
    // Appends obj under `key` with a new wrapper controller holding tm.
    int AppendKeyedComponent(Object* obj, SortKey* key, const Matrix3& tm);
    // Gives component i's controller the drawing transform tm; a change of
    // more than 1e-6 in any element voids the component's own local frame.
    void SetComponentDrawingTM(int i, const Matrix3& tm);
    // Adds the entity to leaf operand i through its key; the key may
    // replace the operand's object.
    bool UpdateLeafOperand(int i, SortKey& key, DbObjAdapter* adapter, Matrix3& tm);

    ComponentIterator* MakeIterator() override;
    LinkCompositeReverseIterator* MakeReverseIterator();

    // Host object.
    Class_ID ClassID() override { return LINK_COMPOSITE_CLASS_ID; }
    void GetClassName(CStr& s) override { s = "LinkComposite"; }
    SClass_ID SuperClassID() override;
    const char* GetObjectName() override;
    void InitNodeName(CStr& s) override;
    int IsRenderable() override;
    Mesh* GetRenderMesh(TimeValue t, INode* inode, View& view, BOOL& needDelete) override;
    int CanConvertToType(Class_ID obtype) override;
    Object* ConvertToType(TimeValue t, Class_ID obtype) override;
    int IsShapeObject() override;
    int Display(TimeValue t, INode* inode, ViewExp* vpt, int flags) override;
    int HitTest(TimeValue t, INode* inode, int type, int crossing, int flags, IPoint2* p, ViewExp* vpt) override;
    int NumSubObjTypes() override { return IsBlockStyleParent() ? 0 : 1; }
    void* GetInterface(ULONG id) override;
    using Animatable::GetInterface;
    RefResult NotifyRefChanged(const Interval& changeInt, RefTargetHandle hTarget, PartID& partID,
                               RefMessage message) override;
    BOOL PolygonCount(TimeValue t, int& numFaces, int& numVerts) override;

    ReferenceTarget* Clone(RemapDir& remap) override;
    IOResult Save(ISave* isave) override;
    IOResult Load(ILoad* iload) override;

    // The local frame (identity, direction (0,0,1), empty box for a new
    // composite).
    const Matrix3& GetStoredFrame() const { return m_storedFrame; }
    const Point3& GetStoredDirection() const { return m_storedDir; }
    const Box3& GetStoredBox() const { return m_storedBox; }
    bool FirstConversionPending() const { return m_firstConversion; }

    // Scene-file chunks.
    static constexpr USHORT kOldNodeRefsChunk = 30000;
    static constexpr USHORT kOldNodeCountChunk = 30005;
    static constexpr USHORT kBaseChunk = 30010;
    static constexpr USHORT kNewDataChunk = 30015;
    static constexpr USHORT kVersionChunk = 30020;
    static constexpr USHORT kHasLocalChunk = 30030;
    static constexpr USHORT kAttachedChunk = 30035;
    static constexpr USHORT kOldKeepWorldChunk = 30040;
    static constexpr USHORT kOldTableObjectChunk = 30045;
    static constexpr USHORT kIdsChunk = 30050;
    static constexpr USHORT kIdChunk = 30051;
    static constexpr USHORT kFlagsChunk = 30060;
    static constexpr std::uint32_t kVersion = 3;

    int NumRefRows() override { return 3; }
    IRefArrayRow* RefRow(int row) override;

    // ILinkTarget.
    bool AddItem(SortKey& key, DbObjAdapter* adapter, Matrix3& tm) override;
    int CollectNodes(INodeTab& out, INodeTab* parents = nullptr, INodeTab* collected = nullptr) override;
    void SetupCollectNodes() override;
    bool ConvertToLocalSpace(Matrix3& tm, Box3& box, Point3& dir, bool reload, bool converted) override;
    void NodeWork(bool reload) override;
    void AssignNewNodes(INode* parent) override;
    void Prune(bool& prunable) override;
    void RecursiveClearTempFlags() override;
    bool SeverLink(Interface* ip, DWORD flags, Object*& replacement) override;
    bool AppendUniqueId(const CStr& id) override;
    Tab<const CStr*> GetUniqueIdTab() override { return m_ids.GetTab(); }
    void SetIsTableObject(bool on) override { SetFlag(kTableObject, on); }
    bool IsTableObject() override { return (m_flags & kTableObject) != 0; }
    void SetKeepWorldSpace(bool on) override { SetFlag(kKeepWorldSpace, on); }
    bool KeepWorldSpace() override { return (m_flags & kKeepWorldSpace) != 0; }
    bool AppendMesh(TriObject*, bool&) override { return false; }
    bool AppendShape(ShapeObject*, Point3&, bool&) override { return false; }
    bool AppendObject(Object*, bool&) override { return false; }
    void GeometryPostProcess(unsigned int flags, float weldThreshold, float smoothAngle,
                             float autoEdgeAngle) override;
    bool SendRecursiveMessage(int msg, LinkTargetMsgData* data) override;

protected:
    void EnlargeAndInitializeArrays(int newCount) override;

private:
    friend class WrapLeafsPostLoadCallback;
    static bool Bit(const BitArray& bits, int i) { return i >= 0 && i < bits.GetSize() && bits[i]; }
    void SetBit(BitArray& bits, int i, bool on);
    // Grows every mark array to cover index i.
    void GrowArrays(int i);
    // Grows each mark array on its own to cover `count` components (loaded
    // arrays may differ in size).
    void CoverComponents(int count);
    void SetFlag(DWORD flag, bool on) { m_flags = on ? (m_flags | flag) : (m_flags & ~flag); }
    int ComponentOfObject(ReferenceTarget* obj);
    void ClearComponentMarks(int i);
    // A component's transform (wrapper value with its scale applied, or the
    // controller's value at time 0) and setting it.
    Matrix3 ComponentValue(int i);
    void SetComponentValue(int i, const Matrix3& tm);
    // Places the nodes of component i and converts its object (node work).
    void PlaceComponentNodes(int i, ILinkTarget* target, bool reload);
    // Handles collected nodes by the sever rule.
    static void HandleSeveredNodes(Interface* ip, const INodeTab& nodes, DWORD flags);

    // The keys' row, counting the times a key was replaced or dropped
    // (filling an empty place does not count) so the key index below can
    // tell it is out of date.
    class KeyRow final : public IRefArrayRow {
    public:
        int Count() override { return m_row.Count(); }
        ReferenceTarget* Get(int i) override;
        void Set(int i, ReferenceTarget* target) override;
        void SetCount(int n) override;
        SortKey* Item(int i) const { return m_row.Item(i); }
        std::uint64_t Changes() const { return m_changes; }

    private:
        RefArrayRow<SortKey> m_row;
        std::uint64_t m_changes = 0;
    };
    KeyRow m_keys;
    // Components by the bits of keys that compare exactly (entity handles):
    // a layer of a large drawing gathers tens of thousands of components,
    // each looked for by key as it arrives. Built as far as m_keyIndexEnd;
    // dropped when a key of the row is replaced.
    std::unordered_multimap<std::uint64_t, int> m_keyIndex;
    int m_keyIndexEnd = 0;
    std::uint64_t m_keyIndexChanges = 0;
    BitArray m_hasNewData;
    BitArray m_hasLocal;
    BitArray m_attached;
    BitArray m_nodeWorkDone;
    BitArray m_inScope;
    DWORD m_flags = 0;
    DWORD m_passMarks = 0;
    UniqueIdSet m_ids;
    bool m_nodesCollected = false;
    // The local frame of a first conversion is pending until then.
    bool m_firstConversion = true;
    bool m_convertedThisPass = false;
    Matrix3 m_storedFrame{true};
    Point3 m_storedDir{0.0f, 0.0f, 1.0f};
    Box3 m_storedBox;
};

// The composite's class descriptors, one per super class under which the
// host may meet it (geometry, shape): its super class follows its contents.
ClassDesc* GetGeomLinkCompositeClassDesc();
ClassDesc* GetShapeLinkCompositeClassDesc();
