// The innermost geometry object of a link: it holds what the translators
// captured for one key, a mesh (reference 2), splines (reference 3) and lines
// (reference 4). It is a mesh object (super class GEOMOBJECT_CLASS_ID) while
// it has a mesh and a shape object otherwise; host queries are served by the
// part that is present, mesh first, then splines, then lines.
//
// Captured pieces arrive through ILinkTarget: the first piece of each kind
// is adopted as the reference, later ones go into a growing accumulator that
// is written into the referenced object when the geometry is next needed
// whole (post-processing, the local frame, severing, saving, the end of the
// pass), so every piece of an update ends up in the same frame.
#pragma once

#include "objects/ILinkTarget.h"
#include "objects/UniqueIdSet.h"

#include "host/BezierShape.h"
#include "host/Interval.h"
#include "host/Mesh.h"
#include "host/PolyShape.h"
#include "host/ShapeObject.h"

#include <memory>
#include <vector>

class LinearShape;
class SplineShape;
class TriObject;

inline const Class_ID POLYMORPHIC_GEOM_CLASS_ID(0x50406508, 0x0b995f5e);

// The material-id set of linked geometry (GetInterface(I_MTL_ID_SET)).
inline constexpr ULONG I_MTL_ID_SET = 0xF012;
class IMtlIdSet {
public:
    // The ids in use (mesh faces, spline and line segments), ascending,
    // each once; false when there are none.
    virtual bool GetMtlIdsInUse(std::vector<MtlID>& ids) = 0;
    // Gives every face and segment the one id.
    virtual void SetAllMtlIds(MtlID id) = 0;

protected:
    ~IMtlIdSet() = default;
};

class PolymorphicGeom : public ShapeObject, public ILinkTarget, public IMtlIdSet {
public:
    PolymorphicGeom();
    ~PolymorphicGeom() override;
    PolymorphicGeom(const PolymorphicGeom&) = delete;
    PolymorphicGeom& operator=(const PolymorphicGeom&) = delete;

    // Pass-mark word bits.
    static constexpr DWORD kPostProcessed = 0x1;
    static constexpr DWORD kNeverUnifyNormals = 0x10000;

    enum RefIndex { kBaseRef = 0, kCountRef = 1, kMeshRef = 2, kSplinesRef = 3, kLinesRef = 4, kNumRefs = 6 };

    TriObject* GetMeshObject() const { return m_mesh; }
    SplineShape* GetSplines() const { return m_splines; }
    LinearShape* GetLines() const { return m_lines; }
    const Point3& GetDirection() const { return m_direction; }
    DWORD GetFlags() const { return m_flags; }
    void SetNeverUnifyNormals(bool on);
    // Old scenes hand the owner over to the leaf that wraps the object.
    friend class WrapLeafsPostLoadCallback;
    // The node that owns the object, kept only while it is still one of the
    // object's dependents (null otherwise).
    INode* GetOwner();
    void SetOwner(INode* node) { m_owner = node; }
    // Lets go of an owner that no longer depends on the object; inside an
    // undo hold, undo gives it back.
    void RefDeleted() override;

    // Transforms every part by tm (mesh faces turned on a mirroring tm).
    void TransformBy(const Matrix3& tm);
    // Adds the other object's geometry, taken through tm, to this one.
    bool MergeWith(PolymorphicGeom* other, const Matrix3& tm);

    // The mesh limits of post-processing, read once per process from the
    // standard ini file; Reload reads them again (after the ini changed).
    static void GetMeshProcessLimits(int& maxVertices, int& maxFaces);
    static void ReloadMeshProcessLimits();

    // Host object.
    Class_ID ClassID() override { return POLYMORPHIC_GEOM_CLASS_ID; }
    void GetClassName(CStr& s) override { s = "PolymorphicGeom"; }
    SClass_ID SuperClassID() override;
    const char* GetObjectName() override;
    void* GetInterface(ULONG id) override;
    using Animatable::GetInterface;

    int NumRefs() override { return kNumRefs; }
    RefTargetHandle GetReference(int i) override;
    RefResult NotifyRefChanged(const Interval& changeInt, RefTargetHandle hTarget, PartID& partID,
                               RefMessage message) override;
    int NumSubs() override { return 3; }
    Animatable* SubAnim(int i) override;
    CStr SubAnimName(int i) override;

    ObjectState Eval(TimeValue) override;
    Interval ObjectValidity(TimeValue t) override;
    void FreeCaches() override;
    void BeginEditParams(IObjParam* ip, ULONG flags, Animatable* prev) override;
    void EndEditParams(IObjParam* ip, ULONG flags, Animatable* next) override;

    BOOL HasUVW(int mapChannel) override;
    using Object::HasUVW;
    void SetGenUVW(int mapChannel, BOOL sw) override;
    using Object::SetGenUVW;
    int IsMappable() override;
    void ApplyUVWMap(int type, float utile, float vtile, float wtile, int uflip, int vflip, int wflip, int cap,
                     const Matrix3& tm, int channel = 1) override;
    int CanConvertToType(Class_ID obtype) override;
    Object* ConvertToType(TimeValue t, Class_ID obtype) override;
    Class_ID PreferredCollapseType() override;
    void GetCollapseTypes(Tab<Class_ID>& clist, Tab<CStr>& nlist) override;
    int IsShapeObject() override;
    BOOL CanMakeBezier() override;
    int IsRenderable() override;
    Mesh* GetRenderMesh(TimeValue t, INode* inode, View& view, BOOL& needDelete) override;
    int IntersectRay(TimeValue t, Ray& ray, float& at, Point3& norm) override;
    BOOL PolygonCount(TimeValue t, int& numFaces, int& numVerts) override;
    void GetLocalBoundBox(TimeValue t, INode* inode, ViewExp* vpt, Box3& box) override;
    void GetWorldBoundBox(TimeValue t, INode* inode, ViewExp* vpt, Box3& box) override;
    void GetDeformBBox(TimeValue t, Box3& box, Matrix3* tm = nullptr, BOOL useSel = FALSE) override;
    int Display(TimeValue t, INode* inode, ViewExp* vpt, int flags) override;
    int HitTest(TimeValue t, INode* inode, int type, int crossing, int flags, IPoint2* p, ViewExp* vpt) override;
    void Snap(TimeValue t, INode* inode, SnapInfo* snap, IPoint2* p, ViewExp* vpt) override;

    int NumberOfCurves() override;
    BOOL CurveClosed(TimeValue t, int curve) override;
    Point3 InterpCurve3D(TimeValue t, int curve, float param, int ptype = PARAM_SIMPLE) override;
    Point3 TangentCurve3D(TimeValue t, int curve, float param, int ptype = PARAM_SIMPLE) override;
    float LengthOfCurve(TimeValue t, int curve) override;
    int NumberOfPieces(TimeValue t, int curve) override;
    Point3 InterpPiece3D(TimeValue t, int curve, int piece, float param, int ptype = PARAM_SIMPLE) override;
    Point3 TangentPiece3D(TimeValue t, int curve, int piece, float param, int ptype = PARAM_SIMPLE) override;
    MtlID GetMatID(TimeValue t, int curve, int piece) override;
    void MakeBezier(TimeValue t, BezierShape& shape) override;
    void MakePolyShape(TimeValue t, PolyShape& shape, int steps = -1, BOOL optimize = FALSE) override;
    int MakeCap(TimeValue t, MeshCapInfo& capInfo, int capType) override;
    void OrganizeCurves(TimeValue t, ShapeHierarchy* hier = nullptr) override;

    ReferenceTarget* Clone(RemapDir& remap) override;
    IOResult Save(ISave* isave) override;
    IOResult Load(ILoad* iload) override;

    // IMtlIdSet.
    bool GetMtlIdsInUse(std::vector<MtlID>& ids) override;
    void SetAllMtlIds(MtlID id) override;

    // ILinkTarget.
    bool AddItem(SortKey&, DbObjAdapter*, Matrix3&) override { return false; }
    int CollectNodes(INodeTab&, INodeTab*, INodeTab*) override { return 0; }
    void SetupCollectNodes() override {}
    bool ConvertToLocalSpace(Matrix3& tm, Box3& box, Point3& dir, bool reload, bool converted) override;
    void NodeWork(bool) override {}
    void AssignNewNodes(INode*) override {}
    void Prune(bool& prunable) override { prunable = false; }
    void RecursiveClearTempFlags() override;
    bool SeverLink(Interface* ip, DWORD flags, Object*& replacement) override;
    bool AppendUniqueId(const CStr& id) override;
    Tab<const CStr*> GetUniqueIdTab() override { return m_ids.GetTab(); }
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
    static constexpr USHORT kVersionChunk = 8999;
    static constexpr USHORT kBaseChunk = 8050;
    static constexpr USHORT kIdsChunk = 8000;
    static constexpr USHORT kIdChunk = 8010;
    static constexpr USHORT kOwnerChunk = 8020;
    static constexpr USHORT kDirectionChunk = 8030;
    static constexpr DWORD kVersion = 3;

protected:
    void SetReference(int i, RefTargetHandle rtarg) override;

private:
    // The part that serves host queries: mesh, else splines, else lines.
    Object* FirstPart() const;
    // The shape that owns curve `curve` (running over the splines' curves,
    // then the lines'), with the curve's index inside it.
    ShapeObject* CurvePart(int& curve);
    void FinishAccumulators();
    void FinishMesh();
    void FinishSplines();
    void FinishLines();
    void WeldShapeEnds(float threshold);
    void MergeLinesIntoSplines();
    void Revalidate() { m_validity = FOREVER; }

    ReferenceTarget* m_countRef = nullptr;
    TriObject* m_mesh = nullptr;
    SplineShape* m_splines = nullptr;
    LinearShape* m_lines = nullptr;
    std::unique_ptr<Mesh> m_meshAccumulator;
    std::unique_ptr<BezierShape> m_splineCollector;
    std::unique_ptr<PolyShape> m_lineCollector;
    UniqueIdSet m_ids;
    Interval m_validity = NEVER;
    Point3 m_direction{0.0f, 0.0f, 1.0f};
    bool m_hasDirection = false;
    DWORD m_flags = 0;
    INode* m_owner = nullptr;
    static PolymorphicGeom* s_editObject;
};

struct NotifyInfo;
// Handlers of the host's node-cloning notifications (NOTIFY_PRE_NODES_CLONED,
// NOTIFY_POST_NODES_CLONED): a link node copied by the user becomes plain
// geometry with its own transform controller; instances and references stay
// linked. The parameter is not used.
void LinkNodesPreCloned(void* param, NotifyInfo* info);
void LinkNodesPostCloned(void* param, NotifyInfo* info);

class ClassDesc;
// The descriptors under which the host meets the object: as geometry (with a
// mesh) and as a shape.
ClassDesc* GetGeomPolymorphicGeomDesc();
ClassDesc* GetShapePolymorphicGeomDesc();

// Appends src's vertices and faces (and its map channel 1, padding the
// faces of the side without one) to dst.
void AppendMeshData(Mesh& dst, const Mesh& src);
