// The one-operand wrapper in which linked geometry sits as a component of a
// compound object or as the object of a node. It passes the link-target
// operations on to the object it wraps (as a rule a PolymorphicGeom) and
// remembers the local frame that object was put into, so that a reload can
// keep the frame.
//
// Flags word: the low 16 bits are marks of the current update pass (cleared
// by RecursiveClearTempFlags and on load), the high 16 bits persist.
#pragma once

#include "objects/ILinkTarget.h"

#include "host/SimpleLeaf.h"

class ClassDesc;
class IObjParam;

inline const Class_ID LINK_LEAF_CLASS_ID(0x6A7F22B7, 0x29061061);
// GetInterface id that answers the leaf itself.
inline constexpr ULONG I_LINK_LEAF = 0xF120;

class LinkLeaf : public SimpleLeaf, public ILinkTarget {
public:
    static constexpr DWORD kConvertedThisPass = 0x1;
    static constexpr DWORD kGeometryRenewed = 0x2;
    static constexpr DWORD kVisitedByMessage = 0x100;
    static constexpr DWORD kSevered = 0x2000;
    static constexpr DWORD kConvertedOnce = 0x10000;
    // Set on leaves made by the translation's component collection.
    static constexpr DWORD kCollectedComponent = 0x20000;
    static constexpr DWORD kPassMarks = 0xFFFF;

    LinkLeaf();
    explicit LinkLeaf(Object* obj);
    ~LinkLeaf() override;
    LinkLeaf(const LinkLeaf&) = delete;
    LinkLeaf& operator=(const LinkLeaf&) = delete;

    // A leaf wrapping obj; an empty leaf for null.
    static LinkLeaf* CreateLinkLeaf(Object* obj);

    DWORD GetFlags() const { return m_flags; }
    void SetFlags(DWORD flags) { m_flags = flags; }
    const Box3& GetStoredBox() const { return m_box; }
    const Point3& GetStoredDirection() const { return m_dir; }
    const Matrix3& GetStoredTM() const { return m_tm; }

    // True when the wrapped object is a PolymorphicGeom (whose geometry is
    // then transformed or merged).
    bool TransformBy(const Matrix3& tm);
    bool MergeWith(LinkLeaf* other, const Matrix3& tm);
    // Adds the wrapped object's counts to the totals; answers 1.
    int RecursivePolygonCount(int t, int& faces, int& vertices);

    // Host object.
    Class_ID ClassID() override { return LINK_LEAF_CLASS_ID; }
    void GetClassName(CStr& s) override { s = "LinkLeaf"; }
    const char* GetObjectName() override;
    void InitNodeName(CStr& s) override;
    void* GetInterface(ULONG id) override;
    using Animatable::GetInterface;
    BOOL PolygonCount(TimeValue t, int& numFaces, int& numVerts) override;
    void ActivateSubobjSel(int level, void* modes) override;
    void FreeCaches() override;
    void NotifyPreCollapse(INode* node, IDerivedObject* derObj, int index) override;
    bool CanMakeUnique() override;
    void BeginEditParams(IObjParam* ip, ULONG flags, Animatable* prev) override;
    void EndEditParams(IObjParam* ip, ULONG flags, Animatable* next) override;
    ReferenceTarget* Clone(RemapDir& remap) override;
    IOResult Save(ISave* isave) override;
    IOResult Load(ILoad* iload) override;

    // ILinkTarget.
    bool AddItem(SortKey&, DbObjAdapter*, Matrix3&) override { return false; }
    int CollectNodes(INodeTab& out, INodeTab* parents = nullptr, INodeTab* collected = nullptr) override;
    void SetupCollectNodes() override { m_nodesCollected = false; }
    bool ConvertToLocalSpace(Matrix3& tm, Box3& box, Point3& dir, bool reload, bool converted) override;
    void NodeWork(bool) override {}
    void AssignNewNodes(INode*) override {}
    void Prune(bool& prunable) override;
    void RecursiveClearTempFlags() override;
    bool SeverLink(Interface* ip, DWORD flags, Object*& replacement) override;
    bool AppendUniqueId(const CStr& id) override;
    Tab<const CStr*> GetUniqueIdTab() override;
    void SetIsTableObject(bool) override {}
    bool IsTableObject() override { return false; }
    void SetKeepWorldSpace(bool) override {}
    bool KeepWorldSpace() override { return false; }
    bool AppendMesh(TriObject* mesh, bool& copied) override;
    bool AppendShape(ShapeObject* shape, Point3& dir, bool& copied) override;
    bool AppendObject(Object* obj, bool& copied) override;
    void GeometryPostProcess(unsigned int flags, float weldThreshold, float smoothAngle,
                             float autoEdgeAngle) override;
    bool SendRecursiveMessage(int msg, LinkTargetMsgData* data) override;

    // Scene-file chunks.
    static constexpr USHORT kBaseLeafChunk = 40010;
    static constexpr USHORT kTMChunk = 40015;
    static constexpr USHORT kVersionChunk = 40020;
    static constexpr USHORT kFlagsChunk = 40025;
    static constexpr USHORT kBoxChunk = 40030;
    static constexpr USHORT kDirectionChunk = 40035;
    static constexpr DWORD kVersion = 2;

    // The leaf under edit and the interface it was edited through.
    static IObjParam* s_leafIp;
    static LinkLeaf* s_editLeaf;

private:
    ILinkTarget* Wrapped();
    bool Sever(Interface* ip, DWORD flags, Object*& replacement);
    // Replaces the leaf by `replacement` on one node that stays.
    void ReplaceOnNode(INode* node, Object* replacement);
    void ReplaceInDependents(Object* replacement);

    DWORD m_flags = kGeometryRenewed;
    Box3 m_box;
    Point3 m_dir{0.0f, 0.0f, 1.0f};
    Matrix3 m_tm{true};
    bool m_nodesCollected = false;
    bool m_severAnswer = false;
};

// Leaves are met by the host as geometry and as shapes (their super class
// follows the wrapped object), so the class has a descriptor for each.
ClassDesc* GetGeomLinkLeafClassDesc();
ClassDesc* GetShapeLinkLeafClassDesc();
