/*
 * Holds the geometry of one linked object as up to three parts, a mesh, a spline shape and a line
 * shape, and answers the host's object, shape and mapping calls from them. The first piece of a
 * kind becomes the part itself; later pieces wait in an accumulator of that kind until
 * FinishAccumulators moves them into the part. Appending, merging and transforming set m_validity
 * to NEVER, on which Eval and Display call Revalidate. ConvertToLocalSpace and GeometryPostProcess
 * work on the gathered parts, and the two clone callbacks at the end sever copies of link nodes
 * from their link.
 */
#include "objects/PolymorphicGeom.h"

#include "objects/KeepAlive.h"
#include "objects/LinkObjectClassDesc.h"

#include "link/GetString.h"
#include "link/IniHelper.h"
#include "grouping/SortKey.h"
#include "settings/DWGSettings.h"

#include "host/Hold.h"
#include "host/ILoad.h"
#include "host/INode.h"
#include "host/ISave.h"
#include "host/LinearShape.h"
#include "host/MeshCapper.h"
#include "host/MeshDelta.h"
#include "host/Notify.h"
#include "host/Interface.h"
#include "host/RefMessages.h"
#include "host/SimpleComposite.h"
#include "host/SplineShape.h"
#include "host/TriObject.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <new>
#include <set>

// Set between BeginEditParams and EndEditParams; the destructor clears it too, so it does not
// outlive the object it points to.
PolymorphicGeom* PolymorphicGeom::s_editObject = nullptr;

namespace {

constexpr float kDegToRad = 0.017453292f;
constexpr unsigned kLinkedGeometryName = 20003;

// Process-wide size limits for mesh post-processing. A limit of -1 turns the size test in
// GeometryPostProcess off, whatever the other limit says. `once` guards the first read and
// `loaded` tells that a read has happened.
struct MeshLimits {
    std::once_flag once;
    int maxVertices = 10000;
    int maxFaces = 20000;
    bool loaded = false;
};

MeshLimits& Limits()
{
    static MeshLimits limits;
    return limits;
}

// The current limits go in as the starting values. Whatever comes back below -1 is folded to -1,
// so -7 and -1 mean the same to later tests.
void ReadLimits(MeshLimits& limits)
{
    IniHelper::GetMeshProcessLimits(limits.maxVertices, limits.maxFaces);
    limits.maxVertices = std::max(limits.maxVertices, -1);
    limits.maxFaces = std::max(limits.maxFaces, -1);
    limits.loaded = true;
}

// Channel 1 exists only when the mesh has at least two map channels, hence the count test before
// the channel is touched. A channel without vertices counts as unmapped.
bool MapSupported(const Mesh& mesh)
{
    return mesh.getNumMaps() > 1 && mesh.mapSupport(1) && mesh.Map(1).getNumVerts() > 0;
}

void AddToBox(Box3& box, const Point3& p, const Matrix3& tm)
{
    box += tm.PointTransform(p);
}

// Tells whether `wanted` is a direct dependent of `self`. The walk continues at self alone and
// skips below every other maker, so a dependent of a dependent is not found.
class IsDependentProc : public DependentEnumProc {
public:
    explicit IsDependentProc(ReferenceMaker* self, ReferenceMaker* wanted) : m_self(self), m_wanted(wanted) {}
    int proc(ReferenceMaker* rmaker) override
    {
        if (rmaker == m_wanted && rmaker != m_self) {
            found = true;
            return DEP_ENUM_HALT;
        }
        return rmaker == m_self ? DEP_ENUM_CONTINUE : DEP_ENUM_SKIP;
    }
    bool found = false;

private:
    ReferenceMaker* m_self;
    ReferenceMaker* m_wanted;
};

// Undo of letting go of the owner. The reference change recorded before it
// in the same hold keeps the object and the node alive as long as this.
class OwnerRestore : public RestoreObj {
public:
    OwnerRestore(PolymorphicGeom* geom, INode* owner) : m_geom(geom), m_owner(owner) {}
    void Restore(int) override { m_geom->SetOwner(m_owner); }
    void Redo() override { m_geom->SetOwner(nullptr); }

private:
    PolymorphicGeom* m_geom;
    INode* m_owner;
};

}  // namespace

// Appends src to dst and shifts its indices. With 4 vertices in dst, a src face (0, 1, 2) becomes
// (4, 5, 6). Texture coordinates of channel 1 are kept whenever either mesh has them, and the side
// without them is filled up so that texture faces stay parallel to faces.
void AppendMeshData(Mesh& dst, const Mesh& src)
{
    // These counts and the mapped states have to be taken before the vertices go in, as both the
    // index shift and the texture filling depend on the old sizes.
    const int baseVerts = dst.getNumVerts();
    const int baseFaces = dst.getNumFaces();
    const bool dstMapped = MapSupported(dst);
    const bool srcMapped = MapSupported(src);
    dst.verts.insert(dst.verts.end(), src.verts.begin(), src.verts.end());
    dst.faces.reserve(dst.faces.size() + src.faces.size());
    for (Face f : src.faces) {
        for (DWORD& v : f.v)
            v += static_cast<DWORD>(baseVerts);
        dst.faces.push_back(f);
    }
    if (dstMapped || srcMapped) {
        if (dst.getNumMaps() < 2)
            dst.setNumMaps(2, true);
        MeshMap& map = dst.Map(1);
        if (!dstMapped) {
            // The faces that came without coordinates share one zero vertex.
            map.tv.assign(1, UVVert());
            map.tf.assign(static_cast<std::size_t>(baseFaces), TVFace());
            map.support = true;
        }
        // Taken after the filling above: an unmapped dst now has one texture vertex, so the base
        // is 1 and a src texture face (0, 1, 2) becomes (1, 2, 3).
        const DWORD baseTVerts = static_cast<DWORD>(map.tv.size());
        if (srcMapped) {
            const MeshMap& from = src.Map(1);
            map.tv.insert(map.tv.end(), from.tv.begin(), from.tv.end());
            for (std::size_t i = 0; i < src.faces.size(); ++i) {
                // When src has fewer texture faces than faces, the rest get a default one, so that
                // the two arrays still end at the same length.
                TVFace tf = i < from.tf.size() ? from.tf[i] : TVFace();
                for (DWORD& t : tf.t)
                    t += baseTVerts;
                map.tf.push_back(tf);
            }
        } else {
            // An unmapped src adds one zero vertex, and all of its faces point at that vertex with
            // their three corners.
            map.tv.push_back(UVVert());
            TVFace zero;
            zero.setTVerts(baseTVerts, baseTVerts, baseTVerts);
            map.tf.insert(map.tf.end(), src.faces.size(), zero);
        }
    }
    // The selection arrays have to match the new counts, and both caches still describe the mesh
    // before the append.
    dst.faceSel.SetSize(dst.getNumFaces(), true);
    dst.vertSel.SetSize(dst.getNumVerts(), true);
    dst.InvalidateTopologyCache();
    dst.InvalidateGeomCache();
}

PolymorphicGeom::PolymorphicGeom() = default;

PolymorphicGeom::~PolymorphicGeom()
{
    if (s_editObject == this)
        s_editObject = nullptr;
}

// The first call reads the limits; later calls answer from memory until ReloadMeshProcessLimits
// reads them again.
void PolymorphicGeom::GetMeshProcessLimits(int& maxVertices, int& maxFaces)
{
    MeshLimits& limits = Limits();
    std::call_once(limits.once, [&limits] {
        if (!limits.loaded)
            ReadLimits(limits);
    });
    maxVertices = limits.maxVertices;
    maxFaces = limits.maxFaces;
}

void PolymorphicGeom::ReloadMeshProcessLimits()
{
    MeshLimits& limits = Limits();
    // The empty call uses up the once flag, so a later GetMeshProcessLimits does not read a second
    // time. It also waits for a first read that is still running on another thread.
    std::call_once(limits.once, [] {});
    ReadLimits(limits);
}

// GeometryPostProcess leaves the normals as they are while this bit is set, and Clone hands the
// bit on to the copy.
void PolymorphicGeom::SetNeverUnifyNormals(bool on)
{
    m_flags = on ? (m_flags | kNeverUnifyNormals) : (m_flags & ~kNeverUnifyNormals);
}

// m_owner is a plain pointer and not a reference, so nothing tells this object when the node goes
// away. Each call therefore checks that the node is still a direct dependent and forgets it when
// it is not.
INode* PolymorphicGeom::GetOwner()
{
    if (m_owner == nullptr)
        return nullptr;
    IsDependentProc proc(this, m_owner);
    DoEnumDependents(&proc);
    if (!proc.found)
        m_owner = nullptr;
    return m_owner;
}

// Lets go of the owner once it no longer depends on this object. While the owner is still among
// the direct dependents, the loss of some other dependent changes nothing.
void PolymorphicGeom::RefDeleted()
{
    if (m_owner == nullptr)
        return;
    IsDependentProc proc(this, m_owner);
    DoEnumDependents(&proc);
    if (proc.found)
        return;
    // The undo record takes the old owner, so it has to be made before m_owner is cleared.
    if (theHold.Holding())
        theHold.Put(new (std::nothrow) OwnerRestore(this, m_owner));
    m_owner = nullptr;
}

// The answer changes with the content: an object with a mesh is geometry, while one with curves
// alone, or with nothing, is a shape. The two class descriptors at the end of the file cover both
// cases.
SClass_ID PolymorphicGeom::SuperClassID()
{
    return m_mesh != nullptr ? GEOMOBJECT_CLASS_ID : SHAPE_CLASS_ID;
}

const char* PolymorphicGeom::GetObjectName()
{
    const char* name = GetString(kLinkedGeometryName);
    return name != nullptr ? name : "Linked Geometry";
}

void* PolymorphicGeom::GetInterface(ULONG id)
{
    // The casts matter because the result is a void pointer: each interface is a base at its own
    // address, and the caller casts straight back to the interface.
    if (id == I_LINK_TARGET)
        return static_cast<ILinkTarget*>(this);
    if (id == I_MTL_ID_SET)
        return static_cast<IMtlIdSet*>(this);
    return Object::GetInterface(id);
}

RefTargetHandle PolymorphicGeom::GetReference(int i)
{
    switch (i) {
    case kCountRef: return m_countRef;
    case kMeshRef: return m_mesh;
    case kSplinesRef: return m_splines;
    case kLinesRef: return m_lines;
    default: return nullptr;
    }
}

// Stores one slot for the host's reference system. An object of the wrong type is stored as null
// by the dynamic_cast. Pieces waiting for a replaced part are dropped with it, so whoever wants to
// keep them has to call FinishAccumulators first.
void PolymorphicGeom::SetReference(int i, RefTargetHandle rtarg)
{
    switch (i) {
    case kCountRef:
        m_countRef = rtarg;
        break;
    case kMeshRef:
        m_mesh = dynamic_cast<TriObject*>(rtarg);
        m_meshAccumulator.reset();
        break;
    case kSplinesRef:
        m_splines = dynamic_cast<SplineShape*>(rtarg);
        m_splineCollector.reset();
        break;
    case kLinesRef:
        m_lines = dynamic_cast<LinearShape*>(rtarg);
        m_lineCollector.reset();
        break;
    default:
        break;
    }
}

// A deleted target is cleared from each slot that holds it. Both a deletion and a change make the
// object invalid, so the next Eval or Display revalidates it.
RefResult PolymorphicGeom::NotifyRefChanged(const Interval&, RefTargetHandle hTarget, PartID&, RefMessage message)
{
    if (message == REFMSG_TARGET_DELETED) {
        for (int i = kCountRef; i <= kLinesRef; ++i)
            if (hTarget != nullptr && GetReference(i) == hTarget)
                SetReference(i, nullptr);
        m_validity = NEVER;
    } else if (message == REFMSG_CHANGE) {
        m_validity = NEVER;
    }
    return REF_SUCCEED;
}

// These indices start at 0 for the mesh and are not the reference slots, which begin with
// kCountRef.
Animatable* PolymorphicGeom::SubAnim(int i)
{
    switch (i) {
    case 0: return m_mesh;
    case 1: return m_splines;
    case 2: return m_lines;
    default: return ShapeObject::SubAnim(i);
    }
}

CStr PolymorphicGeom::SubAnimName(int i)
{
    switch (i) {
    case 0: return "Mesh";
    case 1: return "Splines";
    case 2: return "Lines";
    default: return ShapeObject::SubAnimName(i);
    }
}

// The object is its own result in the pipeline: the state refers to this object and not to a part
// or a copy.
ObjectState PolymorphicGeom::Eval(TimeValue t)
{
    if (!m_validity.InInterval(t))
        Revalidate();
    return ObjectState(this);
}

// The first part speaks for the whole object; m_validity is used only while there is no part.
Interval PolymorphicGeom::ObjectValidity(TimeValue t)
{
    Object* part = FirstPart();
    return part != nullptr ? part->ObjectValidity(t) : m_validity;
}

// Drops the parts along with the pending pieces. With m_validity at NEVER the next Eval or Display
// calls Revalidate, and with m_hasDirection false the next appended shape sets the direction
// afresh.
void PolymorphicGeom::FreeCaches()
{
    m_validity = NEVER;
    DeleteReference(kMeshRef);
    DeleteReference(kSplinesRef);
    DeleteReference(kLinesRef);
    m_meshAccumulator.reset();
    m_splineCollector.reset();
    m_lineCollector.reset();
    m_hasDirection = false;
}

void PolymorphicGeom::BeginEditParams(IObjParam*, ULONG, Animatable*)
{
    s_editObject = this;
}

void PolymorphicGeom::EndEditParams(IObjParam*, ULONG, Animatable*)
{
    if (s_editObject == this)
        s_editObject = nullptr;
}

// Picks the part that answers where one answer is needed, such as rendering, ray hits, validity
// and collapse types. The mesh goes before the splines and the splines before the lines, so in a
// mixed object the mesh decides.
Object* PolymorphicGeom::FirstPart() const
{
    if (m_mesh != nullptr)
        return m_mesh;
    if (m_splines != nullptr)
        return m_splines;
    return m_lines;
}

BOOL PolymorphicGeom::HasUVW(int mapChannel)
{
    return (m_mesh != nullptr && m_mesh->HasUVW(mapChannel)) || (m_splines != nullptr && m_splines->HasUVW(mapChannel)) ||
           (m_lines != nullptr && m_lines->HasUVW(mapChannel));
}

// Pending pieces are joined first, so that they get or lose coordinates together with the part.
void PolymorphicGeom::SetGenUVW(int mapChannel, BOOL sw)
{
    FinishAccumulators();
    if (m_mesh != nullptr) {
        Mesh& mesh = m_mesh->GetMesh();
        if (sw) {
            // Box mapping is applied only where the channel has no coordinates yet, so mapping
            // that came with the mesh is not overwritten.
            if (!mesh.mapSupport(mapChannel) || mesh.getNumMapVerts(mapChannel) == 0)
                mesh.ApplyUVWMap(MAP_BOX, 2.0f, 2.0f, 2.0f, false, false, false, false, Matrix3(true), mapChannel);
        } else {
            mesh.freeMapVerts(mapChannel);
        }
        mesh.InvalidateTopologyCache();
        m_mesh->NotifyDependents(FOREVER, PART_TEXMAP, REFMSG_CHANGE);
    }
    if (m_splines != nullptr)
        m_splines->SetGenUVW(mapChannel, sw);
    if (m_lines != nullptr)
        m_lines->SetGenUVW(mapChannel, sw);
}

int PolymorphicGeom::IsMappable()
{
    return (m_mesh != nullptr && m_mesh->IsMappable()) || (m_splines != nullptr && m_splines->IsMappable()) ||
           (m_lines != nullptr && m_lines->IsMappable());
}

// Maps each mappable part on its own with the same arguments; parts that are not mappable are
// passed over.
void PolymorphicGeom::ApplyUVWMap(int type, float utile, float vtile, float wtile, int uflip, int vflip, int wflip,
                                  int cap, const Matrix3& tm, int channel)
{
    FinishAccumulators();
    Object* parts[] = {m_mesh, m_splines, m_lines};
    for (Object* part : parts)
        if (part != nullptr && part->IsMappable())
            part->ApplyUVWMap(type, utile, vtile, wtile, uflip, vflip, wflip, cap, tm, channel);
}

int PolymorphicGeom::CanConvertToType(Class_ID obtype)
{
    Object* parts[] = {m_mesh, m_splines, m_lines};
    for (Object* part : parts)
        if (part != nullptr && part->CanConvertToType(obtype))
            return 1;
    return 0;
}

// The first part able to convert supplies the whole result, in the order mesh, splines, lines; the
// other parts do not go into it. Null means that no part can convert.
Object* PolymorphicGeom::ConvertToType(TimeValue t, Class_ID obtype)
{
    FinishAccumulators();
    Object* parts[] = {m_mesh, m_splines, m_lines};
    for (Object* part : parts) {
        if (part == nullptr || !part->CanConvertToType(obtype))
            continue;
        // The caller owns what it gets when it is not this object: a part
        // that answers itself is handed out as a copy, never the part.
        Object* converted = part->ConvertToType(t, obtype);
        if (converted == part) {
            RemapDir remap;
            converted = dynamic_cast<Object*>(part->Clone(remap));
        }
        return converted;
    }
    return nullptr;
}

Class_ID PolymorphicGeom::PreferredCollapseType()
{
    Object* part = FirstPart();
    return part != nullptr ? part->PreferredCollapseType() : ShapeObject::PreferredCollapseType();
}

void PolymorphicGeom::GetCollapseTypes(Tab<Class_ID>& clist, Tab<CStr>& nlist)
{
    Object* part = FirstPart();
    if (part != nullptr)
        part->GetCollapseTypes(clist, nlist);
    else
        ShapeObject::GetCollapseTypes(clist, nlist);
}

int PolymorphicGeom::IsShapeObject()
{
    return m_splines != nullptr || m_lines != nullptr;
}

BOOL PolymorphicGeom::CanMakeBezier()
{
    return IsShapeObject();
}

// A mesh can be rendered whatever the shape settings say. Curves follow the renderable setting,
// and an empty object is not rendered.
int PolymorphicGeom::IsRenderable()
{
    if (m_mesh != nullptr)
        return 1;
    if (m_splines == nullptr && m_lines == nullptr)
        return 0;
    return GetRenderable();
}

Mesh* PolymorphicGeom::GetRenderMesh(TimeValue t, INode* inode, View& view, BOOL& needDelete)
{
    FinishAccumulators();
    // Set here so that the caller also gets a defined value when there is no part; otherwise the
    // part decides who frees the mesh.
    needDelete = FALSE;
    Object* part = FirstPart();
    return part != nullptr ? part->GetRenderMesh(t, inode, view, needDelete) : nullptr;
}

int PolymorphicGeom::IntersectRay(TimeValue t, Ray& ray, float& at, Point3& norm)
{
    FinishAccumulators();
    Object* part = FirstPart();
    return part != nullptr ? part->IntersectRay(t, ray, at, norm) : 0;
}

// Adds up the counts of all parts, each taken into its own pair of zeroed variables so that a part
// cannot overwrite the sum so far.
BOOL PolymorphicGeom::PolygonCount(TimeValue t, int& numFaces, int& numVerts)
{
    FinishAccumulators();
    numFaces = 0;
    numVerts = 0;
    Object* parts[] = {m_mesh, m_splines, m_lines};
    for (Object* part : parts) {
        if (part == nullptr)
            continue;
        int f = 0;
        int v = 0;
        part->PolygonCount(t, f, v);
        numFaces += f;
        numVerts += v;
    }
    return TRUE;
}

// The box is the union of the parts' boxes and stays in its Init state when there is no part.
void PolymorphicGeom::GetLocalBoundBox(TimeValue t, INode* inode, ViewExp* vpt, Box3& box)
{
    FinishAccumulators();
    box.Init();
    Object* parts[] = {m_mesh, m_splines, m_lines};
    for (Object* part : parts) {
        if (part == nullptr)
            continue;
        Box3 b;
        part->GetLocalBoundBox(t, inode, vpt, b);
        box += b;
    }
}

void PolymorphicGeom::GetWorldBoundBox(TimeValue t, INode* inode, ViewExp* vpt, Box3& box)
{
    FinishAccumulators();
    box.Init();
    Object* parts[] = {m_mesh, m_splines, m_lines};
    for (Object* part : parts) {
        if (part == nullptr)
            continue;
        Box3 b;
        part->GetWorldBoundBox(t, inode, vpt, b);
        box += b;
    }
}

// Unlike the local and world boxes, this one covers the first part alone.
void PolymorphicGeom::GetDeformBBox(TimeValue t, Box3& box, Matrix3* tm, BOOL useSel)
{
    FinishAccumulators();
    Object* part = FirstPart();
    if (part != nullptr)
        part->GetDeformBBox(t, box, tm, useSel);
    else
        box.Init();
}

int PolymorphicGeom::Display(TimeValue t, INode* inode, ViewExp* vpt, int flags)
{
    if (!m_validity.InInterval(t))
        Revalidate();
    // Joined after Revalidate, so that pieces it may leave in the accumulators are drawn as well.
    FinishAccumulators();
    Object* parts[] = {m_mesh, m_splines, m_lines};
    for (Object* part : parts)
        if (part != nullptr)
            part->Display(t, inode, vpt, flags);
    return 0;
}

// The result is the sum of the parts' answers, and a hit on one part does not stop the others from
// being tested.
int PolymorphicGeom::HitTest(TimeValue t, INode* inode, int type, int crossing, int flags, IPoint2* p, ViewExp* vpt)
{
    FinishAccumulators();
    int hits = 0;
    Object* parts[] = {m_mesh, m_splines, m_lines};
    for (Object* part : parts)
        if (part != nullptr)
            hits += part->HitTest(t, inode, type, crossing, flags, p, vpt);
    return hits;
}

void PolymorphicGeom::Snap(TimeValue t, INode* inode, SnapInfo* snap, IPoint2* p, ViewExp* vpt)
{
    Object* parts[] = {m_mesh, m_splines, m_lines};
    for (Object* part : parts)
        if (part != nullptr)
            part->Snap(t, inode, snap, p, vpt);
}

// Curves are numbered across both shape parts: the splines first, then the lines. CurvePart takes
// such a number apart again.
int PolymorphicGeom::NumberOfCurves()
{
    FinishAccumulators();
    return (m_splines != nullptr ? m_splines->NumberOfCurves() : 0) + (m_lines != nullptr ? m_lines->NumberOfCurves() : 0);
}

// Finds the part that holds a curve and rewrites `curve` to the index within that part. With 3
// splines, curve 2 stays 2 in the splines, and curve 4 becomes 1 in the lines. A number past the
// splines goes to the lines without a check against their count, and gives null when there are no
// lines.
ShapeObject* PolymorphicGeom::CurvePart(int& curve)
{
    FinishAccumulators();
    if (m_splines != nullptr) {
        const int n = m_splines->NumberOfCurves();
        if (curve < n)
            return m_splines;
        curve -= n;
    }
    return m_lines;
}

BOOL PolymorphicGeom::CurveClosed(TimeValue t, int curve)
{
    // CurvePart changes the local `curve`, so the call on s uses the part's own index. The curve
    // queries below work the same way and answer zero when there is no part.
    ShapeObject* s = CurvePart(curve);
    return s != nullptr ? s->CurveClosed(t, curve) : FALSE;
}

Point3 PolymorphicGeom::InterpCurve3D(TimeValue t, int curve, float param, int ptype)
{
    ShapeObject* s = CurvePart(curve);
    return s != nullptr ? s->InterpCurve3D(t, curve, param, ptype) : Point3();
}

Point3 PolymorphicGeom::TangentCurve3D(TimeValue t, int curve, float param, int ptype)
{
    ShapeObject* s = CurvePart(curve);
    return s != nullptr ? s->TangentCurve3D(t, curve, param, ptype) : Point3();
}

float PolymorphicGeom::LengthOfCurve(TimeValue t, int curve)
{
    ShapeObject* s = CurvePart(curve);
    return s != nullptr ? s->LengthOfCurve(t, curve) : 0.0f;
}

int PolymorphicGeom::NumberOfPieces(TimeValue t, int curve)
{
    ShapeObject* s = CurvePart(curve);
    return s != nullptr ? s->NumberOfPieces(t, curve) : 0;
}

Point3 PolymorphicGeom::InterpPiece3D(TimeValue t, int curve, int piece, float param, int ptype)
{
    ShapeObject* s = CurvePart(curve);
    return s != nullptr ? s->InterpPiece3D(t, curve, piece, param, ptype) : Point3();
}

Point3 PolymorphicGeom::TangentPiece3D(TimeValue t, int curve, int piece, float param, int ptype)
{
    ShapeObject* s = CurvePart(curve);
    return s != nullptr ? s->TangentPiece3D(t, curve, piece, param, ptype) : Point3();
}

MtlID PolymorphicGeom::GetMatID(TimeValue t, int curve, int piece)
{
    ShapeObject* s = CurvePart(curve);
    return s != nullptr ? s->GetMatID(t, curve, piece) : 0;
}

// Splines go in before lines, the order in which the curve numbers run.
void PolymorphicGeom::MakeBezier(TimeValue t, BezierShape& shape)
{
    FinishAccumulators();
    if (m_splines != nullptr)
        m_splines->MakeBezier(t, shape);
    if (m_lines != nullptr)
        m_lines->MakeBezier(t, shape);
    shape.InvalidateGeomCache();
    shape.UpdateSels();
}

// Builds one poly shape from both parts, splines first, so line i of the result is curve i of this
// object as long as each curve gives one line. Earlier content of `shape` is dropped.
void PolymorphicGeom::MakePolyShape(TimeValue t, PolyShape& shape, int steps, BOOL optimize)
{
    FinishAccumulators();
    shape.NewShape();
    if (m_splines != nullptr) {
        // Each part is stepped into a shape of its own and then appended, because a MakePolyShape
        // may start its target over, as this one does.
        PolyShape part;
        m_splines->MakePolyShape(t, part, steps, optimize);
        for (int i = 0; i < part.numLines(); ++i)
            shape.Append(part[i]);
    }
    if (m_lines != nullptr) {
        // Lines go through their Bezier form so that they are stepped as the
        // splines are.
        BezierShape bezier;
        m_lines->MakeBezier(t, bezier);
        PolyShape part;
        bezier.MakePolyShape(part, steps, optimize != FALSE);
        for (int i = 0; i < part.numLines(); ++i)
            shape.Append(part[i]);
    }
    shape.InvalidateGeomCache();
    shape.UpdateSels();
}

// The cap is made from the combined shape, so outlines from the splines and from the lines are
// capped together.
int PolymorphicGeom::MakeCap(TimeValue t, MeshCapInfo& capInfo, int capType)
{
    PolyShape shape;
    MakePolyShape(t, shape, -2, FALSE);
    return shape.MakeCap(t, capInfo, capType);
}

void PolymorphicGeom::OrganizeCurves(TimeValue t, ShapeHierarchy* hier)
{
    // The cast gives both branches of the conditional a common type; the two shape classes do not
    // convert to each other.
    ShapeObject* s = m_splines != nullptr ? static_cast<ShapeObject*>(m_splines) : m_lines;
    if (s != nullptr)
        s->OrganizeCurves(t, hier);
}

// Collects the ids through an ordered set, so the result is ascending and without repeats: faces
// with 2, 0, 2 and a segment with 1 give 0, 1, 2. The former content of ids is replaced, and false
// means that nothing here carries an id.
bool PolymorphicGeom::GetMtlIdsInUse(std::vector<MtlID>& ids)
{
    FinishAccumulators();
    std::set<MtlID> used;
    if (m_mesh != nullptr)
        for (const Face& f : m_mesh->GetMesh().faces)
            used.insert(f.getMatID());
    if (m_splines != nullptr) {
        BezierShape& shape = m_splines->GetShape();
        for (int i = 0; i < shape.SplineCount(); ++i) {
            Spline3D* s = shape.GetSpline(i);
            for (int seg = 0; s != nullptr && seg < s->Segments(); ++seg)
                used.insert(s->GetMatID(seg));
        }
    }
    if (m_lines != nullptr) {
        PolyShape& shape = m_lines->GetShape();
        for (int i = 0; i < shape.numLines(); ++i) {
            const PolyLine& line = shape[i];
            for (int seg = 0; seg < line.Segments(); ++seg)
                used.insert(line[seg].GetMatID());
        }
    }
    ids.assign(used.begin(), used.end());
    return !ids.empty();
}

void PolymorphicGeom::SetAllMtlIds(MtlID id)
{
    FinishAccumulators();
    if (m_mesh != nullptr) {
        for (Face& f : m_mesh->GetMesh().faces)
            f.setMatID(id);
        m_mesh->GetMesh().InvalidateTopologyCache();
    }
    if (m_splines != nullptr) {
        BezierShape& shape = m_splines->GetShape();
        for (int i = 0; i < shape.SplineCount(); ++i) {
            Spline3D* s = shape.GetSpline(i);
            for (int seg = 0; s != nullptr && seg < s->Segments(); ++seg)
                s->SetMatID(seg, id);
        }
    }
    if (m_lines != nullptr) {
        PolyShape& shape = m_lines->GetShape();
        // A line keeps its ids on its points, and a segment's id is read from the point with the
        // same index, as GetMtlIdsInUse does.
        for (int i = 0; i < shape.numLines(); ++i)
            for (int p = 0; p < shape[i].numPts(); ++p)
                shape[i][p].SetMatID(id);
    }
}

// Moves the geometry itself and not the node. Pending pieces are joined first; otherwise they
// would be added later in the old space.
void PolymorphicGeom::TransformBy(const Matrix3& tm)
{
    FinishAccumulators();
    if (m_mesh != nullptr) {
        Mesh& mesh = m_mesh->GetMesh();
        mesh.Transform(tm);
        // A mirroring matrix, such as a scale of -1 along one axis, turns the faces inside out;
        // flipping them makes them face outwards as before.
        if (tm.Parity())
            mesh.FlipAllNormals();
        mesh.InvalidateGeomCache();
        mesh.InvalidateTopologyCache();
    }
    if (m_splines != nullptr) {
        m_splines->GetShape().Transform(tm);
        m_splines->GetShape().InvalidateGeomCache();
    }
    if (m_lines != nullptr) {
        m_lines->GetShape().Transform(tm);
        m_lines->GetShape().InvalidateGeomCache();
    }
    m_validity = NEVER;
}

// Adds copies of the other object's parts, with tm taking them from its space into this one. The
// other object keeps its geometry; only its pending pieces are joined. Merging an object with
// itself is refused, as the parts would be read while they grow.
bool PolymorphicGeom::MergeWith(PolymorphicGeom* other, const Matrix3& tm)
{
    if (other == nullptr || other == this)
        return false;
    FinishAccumulators();
    other->FinishAccumulators();
    if (other->m_mesh != nullptr) {
        // The transform runs on a copy, so the other object's mesh stays where it is.
        Mesh piece = other->m_mesh->GetMesh();
        piece.Transform(tm);
        if (tm.Parity())
            piece.FlipAllNormals();
        if (m_mesh == nullptr) {
            TriObject* tri = CreateNewTriObject();
            tri->GetMesh() = piece;
            ReplaceReference(kMeshRef, tri);
        } else {
            AppendMeshData(m_mesh->GetMesh(), piece);
        }
    }
    if (other->m_splines != nullptr) {
        BezierShape piece = other->m_splines->GetShape();
        piece.Transform(tm);
        if (m_splines == nullptr) {
            auto* shape = new SplineShape();
            // A newly made part takes the shape settings of the part it comes from; an existing
            // part keeps its own.
            shape->CopyBaseData(*other->m_splines);
            shape->GetShape() = piece;
            ReplaceReference(kSplinesRef, shape);
        } else {
            BezierShape& mine = m_splines->GetShape();
            // The receiving shape owns the splines given to AddSpline, so each one has to be a
            // fresh copy and not the other shape's spline.
            for (int i = 0; i < piece.SplineCount(); ++i)
                mine.AddSpline(new Spline3D(*piece.GetSpline(i)));
            mine.InvalidateGeomCache();
            mine.UpdateSels();
        }
    }
    if (other->m_lines != nullptr) {
        PolyShape piece = other->m_lines->GetShape();
        piece.Transform(tm);
        if (m_lines == nullptr) {
            auto* shape = new LinearShape();
            shape->CopyBaseData(*other->m_lines);
            shape->GetShape() = piece;
            ReplaceReference(kLinesRef, shape);
        } else {
            PolyShape& mine = m_lines->GetShape();
            for (int i = 0; i < piece.numLines(); ++i)
                mine.Append(piece[i]);
            mine.InvalidateGeomCache();
            mine.UpdateSels();
        }
    }
    m_validity = NEVER;
    return true;
}

// Moves the waiting mesh into the part. The member is emptied before anything else, so a second
// call finds nothing to add. Pieces without faces or without vertices are discarded here, and so
// are those whose part is gone.
void PolymorphicGeom::FinishMesh()
{
    std::unique_ptr<Mesh> acc = std::move(m_meshAccumulator);
    if (!acc || m_mesh == nullptr || acc->getNumFaces() == 0 || acc->getNumVerts() == 0)
        return;
    AppendMeshData(m_mesh->GetMesh(), *acc);
}

void PolymorphicGeom::FinishSplines()
{
    std::unique_ptr<BezierShape> acc = std::move(m_splineCollector);
    if (!acc || m_splines == nullptr || acc->SplineCount() == 0)
        return;
    BezierShape& shape = m_splines->GetShape();
    shape.Reserve(shape.SplineCount() + acc->SplineCount());
    // The waiting splines change owner and are not copied: release hands each one to the part, and
    // the emptied collector is freed on return.
    for (auto& spline : acc->splines)
        shape.AddSpline(spline.release());
    shape.InvalidateGeomCache();
    shape.UpdateSels();
}

void PolymorphicGeom::FinishLines()
{
    std::unique_ptr<PolyShape> acc = std::move(m_lineCollector);
    if (!acc || m_lines == nullptr || acc->numLines() == 0)
        return;
    PolyShape& shape = m_lines->GetShape();
    shape.Reserve(shape.numLines() + acc->numLines());
    for (int i = 0; i < acc->numLines(); ++i)
        shape.Append((*acc)[i]);
    shape.InvalidateGeomCache();
    shape.UpdateSels();
}

// Has to run before the parts are read or changed as a whole. Gathering first means that the
// part's selections and caches are renewed once per batch and not once per appended piece. With
// nothing pending it costs three pointer tests.
void PolymorphicGeom::FinishAccumulators()
{
    FinishMesh();
    FinishSplines();
    FinishLines();
}

// Takes a mesh in as the part itself or adds its data to the waiting pieces. `copied` tells the
// caller what became of its object: false means that this object now refers to it, true that it
// was left alone, which is also the answer when the call fails.
bool PolymorphicGeom::AppendMesh(TriObject* mesh, bool& copied)
{
    copied = true;
    if (mesh == nullptr)
        return false;
    if (m_mesh == nullptr) {
        ReplaceReference(kMeshRef, mesh);
        copied = false;
    } else {
        if (!m_meshAccumulator)
            m_meshAccumulator = std::make_unique<Mesh>();
        AppendMeshData(*m_meshAccumulator, mesh->GetMesh());
    }
    m_validity = NEVER;
    return true;
}

// Accepts the two plain shape classes and refuses others before anything has changed. `copied` has
// the same meaning as in AppendMesh. The direction is a property of the whole object, not of a
// single piece.
bool PolymorphicGeom::AppendShape(ShapeObject* shape, Point3& dir, bool& copied)
{
    copied = true;
    if (shape == nullptr)
        return false;
    // The exact class id is compared, which is what allows the static_cast; a different shape
    // class leaves both pointers null.
    auto* splines = shape->ClassID() == SPLINESHAPE_CLASS_ID ? static_cast<SplineShape*>(shape) : nullptr;
    auto* lines = shape->ClassID() == LINEARSHAPE_CLASS_ID ? static_cast<LinearShape*>(shape) : nullptr;
    if (splines == nullptr && lines == nullptr)
        return false;
    // The first shape sets the direction. A later one that differs at all sets it to the z axis:
    // (1, 0, 0) followed by (0, 1, 0) gives (0, 0, 1). After that further shapes leave it there,
    // whether they agree with z or not.
    if (!m_hasDirection) {
        m_direction = dir;
        m_hasDirection = true;
    } else if (!(m_direction == dir)) {
        m_direction = Point3(0.0f, 0.0f, 1.0f);
    }
    if (splines != nullptr) {
        if (m_splines == nullptr) {
            // The new part takes over this object's shape settings, so whatever it had cached
            // under its own has to go.
            splines->CopyBaseData(*this);
            splines->GetShape().InvalidateGeomCache();
            ReplaceReference(kSplinesRef, splines);
            copied = false;
        } else {
            if (!m_splineCollector)
                m_splineCollector = std::make_unique<BezierShape>();
            const BezierShape& from = splines->GetShape();
            // The caller keeps its shape, so the collector needs splines of its own.
            for (int i = 0; i < from.SplineCount(); ++i)
                m_splineCollector->AddSpline(new Spline3D(*from.GetSpline(i)));
        }
    } else {
        if (m_lines == nullptr) {
            lines->CopyBaseData(*this);
            lines->GetShape().InvalidateGeomCache();
            ReplaceReference(kLinesRef, lines);
            copied = false;
        } else {
            if (!m_lineCollector)
                m_lineCollector = std::make_unique<PolyShape>();
            const PolyShape& from = lines->GetShape();
            for (int i = 0; i < from.numLines(); ++i)
                m_lineCollector->Append(from[i]);
        }
    }
    m_validity = NEVER;
    return true;
}

// Sorts an object by its exact class. Shapes that come this way have no direction of their own and
// pass the z axis, which also turns the direction of the object to z if it was another.
bool PolymorphicGeom::AppendObject(Object* obj, bool& copied)
{
    copied = true;
    if (obj == nullptr)
        return false;
    const Class_ID id = obj->ClassID();
    if (id == TRIOBJ_CLASS_ID)
        return AppendMesh(static_cast<TriObject*>(obj), copied);
    if (id == SPLINESHAPE_CLASS_ID || id == LINEARSHAPE_CLASS_ID) {
        Point3 dir(0.0f, 0.0f, 1.0f);
        return AppendShape(static_cast<ShapeObject*>(obj), dir, copied);
    }
    return false;
}

// Answers true whatever the insert does, so the result does not tell whether the id was new.
bool PolymorphicGeom::AppendUniqueId(const CStr& id)
{
    m_ids.Insert(id);
    return true;
}

// Clears the low 16 flag bits and keeps the high ones: 0x00030005 becomes 0x00030000.
void PolymorphicGeom::RecursiveClearTempFlags()
{
    FinishAccumulators();
    m_flags &= ~static_cast<DWORD>(0xFFFF);
}

// Moves the geometry into a frame of its own and hands that frame back in tm, which takes local
// points to where they were. With `converted` false the frame is built from the direction and
// centred on the geometry. With it true, tm is an input: the frame the object already has is used
// unchanged and the box is not centred.
bool PolymorphicGeom::ConvertToLocalSpace(Matrix3& tm, Box3& box, Point3& dir, bool, bool converted)
{
    FinishAccumulators();
    Matrix3 frame(true);
    if (converted) {
        // The object keeps the frame it was given before: its new geometry
        // is put into the frame the caller hands back.
        frame = tm;
    } else {
        dir = m_direction;
        // Builds axes whose z runs along the direction, by the arbitrary axis rule of the drawing
        // format; the z axis itself gives the identity.
        ArbAxis(m_direction, frame);
    }
    const Matrix3 toFrame = Inverse(frame);
    Box3 local;
    if (m_mesh != nullptr)
        for (const Point3& p : m_mesh->GetMesh().verts)
            AddToBox(local, p, toFrame);
    if (m_splines != nullptr) {
        BezierShape& shape = m_splines->GetShape();
        for (int i = 0; i < shape.SplineCount(); ++i) {
            Spline3D* s = shape.GetSpline(i);
            // Knots alone make up the box; a segment that bulges beyond its knots does not widen
            // it.
            for (int k = 0; s != nullptr && k < s->KnotCount(); ++k)
                AddToBox(local, s->GetKnotPoint(k), toFrame);
        }
    }
    if (m_lines != nullptr) {
        PolyShape& shape = m_lines->GetShape();
        for (int i = 0; i < shape.numLines(); ++i)
            for (int p = 0; p < shape[i].numPts(); ++p)
                AddToBox(local, shape[i][p].p, toFrame);
    }
    if (!converted && !local.IsEmpty()) {
        // The frame's origin moves to the box's centre, in frame axes.
        const Point3 centre = local.Center();
        // The centre is in frame axes and has to be turned into outer ones before it is added.
        // With an identity frame and points from (10, 0, 0) to (14, 2, 0) the centre is (12, 1,
        // 0): the frame moves there, and the box becomes (-2, -1, 0) to (2, 1, 0).
        frame.SetTrans(frame.VectorTransform(centre) + frame.GetTrans());
        local = Box3(local.Min() - centre, local.Max() - centre);
    }
    // The inverse is taken anew because the frame may have moved since toFrame was made; toFrame
    // would leave the geometry off centre.
    TransformBy(Inverse(frame));
    tm = frame;
    box = local;
    if (converted)
        dir = m_direction;
    return converted;
}

// Turns the lines into splines, so that afterwards one shape part holds all the curves and m_lines
// is null. When there was no spline part, a new one is made with the settings of the lines.
void PolymorphicGeom::MergeLinesIntoSplines()
{
    if (m_lines == nullptr)
        return;
    if (m_splines == nullptr) {
        auto* shape = new SplineShape();
        shape->CopyBaseData(*m_lines);
        ReplaceReference(kSplinesRef, shape);
    }
    m_lines->GetShape().MakeBezier(m_splines->GetShape());
    m_splines->GetShape().InvalidateGeomCache();
    m_splines->GetShape().UpdateSels();
    // Comes last, since dropping the reference may free the shape that was just read.
    DeleteReference(kLinesRef);
}

// Answers whether there is any geometry to leave behind. Without kSeverGiveReplacement nothing is
// changed beyond joining pending pieces. With it, the lines are merged into the splines and
// `replacement` is set to a plain object that can take this one's place.
bool PolymorphicGeom::SeverLink(Interface*, DWORD flags, Object*& replacement)
{
    FinishAccumulators();
    const bool hasShapes = m_splines != nullptr || m_lines != nullptr;
    if (m_mesh == nullptr && !hasShapes)
        return false;
    if ((flags & kSeverGiveReplacement) == 0)
        return true;
    // After this m_splines is set whenever there were curves of either kind, and the code below
    // relies on that.
    if (hasShapes)
        MergeLinesIntoSplines();
    if (m_mesh == nullptr) {
        // The part itself is handed out, not a copy, and this object still refers to it.
        replacement = m_splines;
        return true;
    }
    if (!hasShapes) {
        replacement = m_mesh;
        return true;
    }
    // Mesh and curves together: no single plain object holds both, so the
    // stand-in is a plain compound of the two and nothing is lost.
    auto* both = new SimpleComposite();
    const Matrix3 identity(true);
    both->Add(m_mesh, m_mesh->GetObjectName(), identity, identity, identity, nullptr);
    both->Add(m_splines, m_splines->GetObjectName(), identity, identity, identity, nullptr);
    replacement = both;
    return true;
}

// Handles the one message that applies new render settings to the curves and answers false to
// others. Settings that are missing or of another class are not applied, but the dependents are
// notified and the answer is still true.
bool PolymorphicGeom::SendRecursiveMessage(int msg, LinkTargetMsgData* data)
{
    if (msg != kLinkMsgApplyShapeRenderSettings)
        return false;
    auto* settings = data != nullptr ? dynamic_cast<DWGSettings*>(data->settings) : nullptr;
    if (settings != nullptr) {
        // This object gets the settings as well as its parts, because a shape part appended later
        // copies them from here.
        settings->ApplyShapeRenderSettings(this);
        ShapeObject* shapes[] = {m_splines, m_lines};
        for (ShapeObject* shape : shapes) {
            if (shape == nullptr)
                continue;
            settings->ApplyShapeRenderSettings(shape);
            shape->FreeCaches();
        }
    }
    NotifyDependents(FOREVER, PART_ALL, REFMSG_CHANGE);
    return true;
}

// Pending pieces are joined first, as the copy is made from the references and does not look at
// the accumulators.
ReferenceTarget* PolymorphicGeom::Clone(RemapDir& remap)
{
    FinishAccumulators();
    auto* copy = new PolymorphicGeom();
    copy->CopyBaseData(*this);
    for (int i = kCountRef; i <= kLinesRef; ++i)
        if (GetReference(i) != nullptr)
            copy->ReplaceReference(i, remap.CloneRef(GetReference(i)));
    copy->m_ids = m_ids;
    copy->m_validity = m_validity;
    copy->m_direction = m_direction;
    copy->m_hasDirection = m_hasDirection;
    // Of the flags only this one goes along. A copy is thus not marked as post-processed, and
    // GeometryPostProcess will run on it. The owner is not copied either.
    copy->m_flags = m_flags & kNeverUnifyNormals;
    BaseClone(this, copy, remap);
    return copy;
}

namespace {

// One open end of a curve taking part in the weld of shape ends.
struct CurveEnd {
    bool line;    // a line of the poly shape, else a spline
    int curve;
    bool atEnd;   // the curve's last point, else its first
    Point3 p;
    bool used = false;
};

}  // namespace

// Joins open curves whose ends lie closer together than the threshold, across splines and lines.
// The ends are taken in index order and each is joined at most once; two ends of one curve close
// it. Indices of curves stay fixed until the loop is over, so emptied curves remain in place and
// are deleted afterwards.
void PolymorphicGeom::WeldShapeEnds(float threshold)
{
    // Stand for a missing part, so that the code below can work on two references without asking
    // each time.
    BezierShape emptySplines;
    PolyShape emptyLines;
    BezierShape& splines = m_splines != nullptr ? m_splines->GetShape() : emptySplines;
    PolyShape& lines = m_lines != nullptr ? m_lines->GetShape() : emptyLines;

    std::vector<CurveEnd> ends;
    // For each curve, the indices in `ends` of its first and last end.
    std::vector<std::pair<int, int>> splineEnds(static_cast<std::size_t>(splines.SplineCount()), {-1, -1});
    std::vector<std::pair<int, int>> lineEnds(static_cast<std::size_t>(lines.numLines()), {-1, -1});
    for (int i = 0; i < splines.SplineCount(); ++i) {
        Spline3D* s = splines.GetSpline(i);
        // Closed curves and those with fewer than two knots have no free ends; their entry stays
        // at -1, -1.
        if (s == nullptr || s->Closed() || s->KnotCount() < 2)
            continue;
        splineEnds[static_cast<std::size_t>(i)] = {static_cast<int>(ends.size()), static_cast<int>(ends.size()) + 1};
        ends.push_back({false, i, false, s->GetKnotPoint(0)});
        ends.push_back({false, i, true, s->GetKnotPoint(s->KnotCount() - 1)});
    }
    for (int i = 0; i < lines.numLines(); ++i) {
        const PolyLine& l = lines[i];
        if (l.IsClosed() || l.numPts() < 2)
            continue;
        lineEnds[static_cast<std::size_t>(i)] = {static_cast<int>(ends.size()), static_cast<int>(ends.size()) + 1};
        ends.push_back({true, i, false, l[0].p});
        ends.push_back({true, i, true, l[l.numPts() - 1].p});
    }
    if (ends.size() < 2)
        return;

    // The search runs along x. `order` lists the ends by rising x and `rank` is its inverse, the
    // place of each end in that list: x values 5, 1, 3 give order 1, 2, 0 and rank 2, 0, 1.
    std::vector<int> order(ends.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    std::sort(order.begin(), order.end(), [&ends](int a, int b) { return ends[static_cast<std::size_t>(a)].p.x < ends[static_cast<std::size_t>(b)].p.x; });
    std::vector<int> rank(ends.size());
    for (std::size_t k = 0; k < order.size(); ++k)
        rank[static_cast<std::size_t>(order[k])] = static_cast<int>(k);

    // Distances are compared squared, which saves a root for each pair.
    const float limit = threshold * threshold;
    bool changed = false;
    auto endsOf = [&](const CurveEnd& e) -> std::pair<int, int>& {
        return e.line ? lineEnds[static_cast<std::size_t>(e.curve)] : splineEnds[static_cast<std::size_t>(e.curve)];
    };
    // A line that meets a spline becomes a spline, so the two can be joined.
    auto lineToSpline = [&](int lineIndex) {
        // The new spline goes to the end of the shape, with its pair of ends pushed at the same
        // index in splineEnds. The ends keep their places in `ends` and just change the curve they
        // name. The line is emptied but not removed, so the other line indices still hold.
        auto* spline = new Spline3D();
        lines[lineIndex].MakeSpline3D(*spline);
        splines.AddSpline(spline);
        const int s = splines.SplineCount() - 1;
        splineEnds.push_back(lineEnds[static_cast<std::size_t>(lineIndex)]);
        for (int idx : {splineEnds.back().first, splineEnds.back().second}) {
            ends[static_cast<std::size_t>(idx)].line = false;
            ends[static_cast<std::size_t>(idx)].curve = s;
        }
        lineEnds[static_cast<std::size_t>(lineIndex)] = {-1, -1};
        lines[lineIndex].Init();
    };

    for (std::size_t i = 0; i < ends.size(); ++i) {
        if (ends[i].used)
            continue;
        const int k = rank[i];
        int best = -1;
        // From the end's own place the search goes right and then left, and stops in each
        // direction as soon as x alone is a full threshold away. With a threshold of 0.5 and an
        // end at x 1.0, one at 1.25 is examined and one at 1.5 stops the walk.
        for (int step : {1, -1}) {
            for (int j = k + step; j >= 0 && j < static_cast<int>(order.size()); j += step) {
                const int cand = order[static_cast<std::size_t>(j)];
                const CurveEnd& c = ends[static_cast<std::size_t>(cand)];
                if (std::fabs(c.p.x - ends[i].p.x) >= threshold)
                    break;
                // Ends with a lower index have already had their turn, and an end must not pair
                // with itself.
                if (c.used || cand <= static_cast<int>(i))
                    continue;
                // Among several candidates the lowest index wins, not the nearest: if ends 4 and 7
                // are both in reach, 4 is taken. This makes the result independent of the order in
                // which the sort leaves equal x values.
                if (LengthSquared(c.p - ends[i].p) < limit && (best < 0 || cand < best))
                    best = cand;
            }
        }
        if (best < 0)
            continue;
        // `ends` no longer grows at this point, so the two references stay valid through
        // lineToSpline, which updates the entries they refer to.
        CurveEnd& a = ends[i];
        CurveEnd& b = ends[static_cast<std::size_t>(best)];
        if (a.line != b.line)
            lineToSpline(a.line ? a.curve : b.curve);
        bool joined = false;
        // Both ends belong to one curve, which may have grown through earlier joins. Joining them
        // closes it and leaves it without free ends.
        if (a.curve == b.curve) {
            joined = a.line ? lines.Join(a.curve, a.atEnd, b.curve, b.atEnd) : splines.Join(a.curve, a.atEnd, b.curve, b.atEnd);
            if (joined)
                endsOf(a) = {-1, -1};
        } else {
            // After the join the survivor a runs from a's other end to b's
            // other end; b is left empty.
            const std::pair<int, int> aEnds = endsOf(a);
            const std::pair<int, int> bEnds = endsOf(b);
            // The end opposite the weld is the one that stays free. If the first points of a and b
            // meet, aOther is a's last point, and it becomes the first of the joined curve.
            const int aOther = a.atEnd ? aEnds.first : aEnds.second;
            const int bOther = b.atEnd ? bEnds.first : bEnds.second;
            const int survivor = a.curve;
            const bool line = a.line;
            joined = line ? lines.Join(a.curve, a.atEnd, b.curve, b.atEnd) : splines.Join(a.curve, a.atEnd, b.curve, b.atEnd);
            if (joined) {
                endsOf(b) = {-1, -1};
                ends[static_cast<std::size_t>(aOther)].atEnd = false;
                ends[static_cast<std::size_t>(bOther)].atEnd = true;
                // The far end of b now names the survivor. Without this a later weld at that point
                // would reach for the emptied curve, and chains of three or more curves could not
                // form.
                ends[static_cast<std::size_t>(bOther)].curve = survivor;
                (line ? lineEnds : splineEnds)[static_cast<std::size_t>(survivor)] = {aOther, bOther};
            }
        }
        // A join that is refused leaves both ends unused, so b can still be matched when a later
        // end has its turn.
        if (joined) {
            a.used = true;
            b.used = true;
            changed = true;
        }
    }
    if (!changed)
        return;

    splines.UpdateSels();
    lines.UpdateSels();
    // The curves that joining emptied go last to first, so that the indices
    // still to be deleted stay where they were.
    for (int i = splines.SplineCount() - 1; i >= 0; --i)
        if (splines.GetSpline(i) == nullptr || splines.GetSpline(i)->KnotCount() == 0)
            splines.DeleteSpline(i);
    for (int i = lines.numLines() - 1; i >= 0; --i)
        if (lines[i].numPts() == 0)
            lines.Delete(i);
    splines.InvalidateGeomCache();
    lines.InvalidateGeomCache();
    if (m_splines == nullptr && splines.SplineCount() > 0) {
        auto* shape = new SplineShape();
        shape->CopyBaseData(*this);
        shape->GetShape() = splines;
        ReplaceReference(kSplinesRef, shape);
    }
    // Once the last line has been turned into a spline, the empty part is dropped; otherwise it
    // would still count as a shape.
    if (m_lines != nullptr && lines.numLines() == 0)
        DeleteReference(kLinesRef);
}

// Runs the chosen clean-up steps once: kPostProcessed, set at the end, makes further calls return
// at once while it is set. Curves are welded whatever the size limits, which hold for the mesh
// alone.
void PolymorphicGeom::GeometryPostProcess(unsigned int flags, float weldThreshold, float smoothAngle,
                                          float autoEdgeAngle)
{
    // A call without any step returns before the mark is set, so a later call with steps still
    // does its work.
    if (flags == 0 || (m_flags & kPostProcessed) != 0)
        return;
    FinishAccumulators();
    if ((flags & kPostWeldShapes) != 0 && (m_splines != nullptr || m_lines != nullptr))
        WeldShapeEnds(weldThreshold);
    if (m_mesh != nullptr) {
        int maxVertices = 0;
        int maxFaces = 0;
        GetMeshProcessLimits(maxVertices, maxFaces);
        Mesh& mesh = m_mesh->GetMesh();
        // Only with both limits set does either one hold the mesh back.
        const bool tooLarge = maxVertices >= 0 && maxFaces >= 0 &&
                              (mesh.getNumVerts() > maxVertices || mesh.getNumFaces() > maxFaces);
        // With limits of 10000 vertices and 20000 faces, a mesh of exactly that size is processed
        // and one with 10001 vertices is not. It is marked all the same, so it is not examined
        // again.
        if (tooLarge) {
            m_flags |= kPostProcessed;
            return;
        }
        bool ran = false;
        // Welding goes first, since unifying, edge finding and smoothing work across shared
        // vertices, and those exist between separate pieces only after the weld.
        if ((flags & kPostWeldMesh) != 0) {
            BitArray all(mesh.getNumVerts());
            all.SetAll();
            MeshDelta delta(mesh);
            if (delta.WeldByThreshold(mesh, all, weldThreshold))
                delta.Apply(mesh);
            mesh.buildNormals();
            ran = true;
        }
        // With fewer than two faces there is no neighbour to agree with.
        if ((flags & kPostUnifyNormals) != 0 && (m_flags & kNeverUnifyNormals) == 0 && mesh.getNumFaces() >= 2) {
            mesh.UnifyNormals(false);
            ran = true;
        }
        if ((flags & kPostAutoEdge) != 0) {
            // The angles arrive in degrees and the mesh wants radians: 30 becomes about 0.5236.
            mesh.AutoEdge(autoEdgeAngle * kDegToRad);
            ran = true;
        }
        if ((flags & kPostAutoSmooth) != 0) {
            mesh.AutoSmooth(smoothAngle * kDegToRad, false, false);
            ran = true;
        }
        if (ran)
            mesh.InvalidateTopologyCache();
    }
    m_flags |= kPostProcessed;
}

// Writes the version, the shape base data, the ids, the owner and the direction as separate
// chunks. The parts are not written here, but pending pieces have to be in them before the object
// is saved. The first failed write ends the saving with its result.
IOResult PolymorphicGeom::Save(ISave* isave)
{
    FinishAccumulators();
    const std::uint32_t version = kVersion;
    isave->BeginChunk(kVersionChunk);
    IOResult res = isave->Write(&version, sizeof(version), nullptr);
    // The chunk is closed before the result is looked at, so that begin and end stay paired on
    // failure too.
    isave->EndChunk();
    if (res != IO_OK)
        return res;

    isave->BeginChunk(kBaseChunk);
    res = ShapeObject::Save(isave);
    isave->EndChunk();
    if (res != IO_OK)
        return res;

    isave->BeginChunk(kIdsChunk);
    res = m_ids.Save(isave, kIdChunk);
    isave->EndChunk();
    if (res != IO_OK)
        return res;

    if (INode* owner = GetOwner()) {
        // The node is stored as its id within the saved file, since a pointer would mean nothing
        // on loading. Without an owner the chunk is left out.
        const std::int32_t id = isave->GetRefID(owner);
        isave->BeginChunk(kOwnerChunk);
        res = isave->Write(&id, sizeof(id), nullptr);
        isave->EndChunk();
        if (res != IO_OK)
            return res;
    }

    const float dir[3] = {m_direction.x, m_direction.y, m_direction.z};
    isave->BeginChunk(kDirectionChunk);
    res = isave->Write(dir, sizeof(dir), nullptr);
    isave->EndChunk();
    return res;
}

// Reads the chunks in whatever order they come and passes over unknown ones. A chunk of fixed size
// whose length does not match is an error, and the first error ends loading after its chunk is
// closed.
IOResult PolymorphicGeom::Load(ILoad* iload)
{
    m_ids.Clear();
    m_owner = nullptr;
    bool baseLoaded = false;
    IOResult res;
    while ((res = iload->OpenChunk()) == IO_OK) {
        IOResult r = IO_OK;
        const ULONG length = iload->CurChunkLength();
        switch (iload->CurChunkID()) {
        case kVersionChunk: {
            std::uint32_t version = 0;
            r = length == sizeof(version) ? iload->Read(&version, sizeof(version), nullptr) : IO_ERROR;
            break;
        }
        case kBaseChunk:
            r = ShapeObject::Load(iload);
            baseLoaded = true;
            break;
        case kIdsChunk:
            r = m_ids.Load(iload, kIdChunk);
            break;
        case kOwnerChunk: {
            std::int32_t id = -1;
            r = length == sizeof(id) ? iload->Read(&id, sizeof(id), nullptr) : IO_ERROR;
            if (r == IO_OK && id >= 0)
                iload->RecordBackpatch(id, reinterpret_cast<void**>(&m_owner));
            break;
        }
        case kDirectionChunk: {
            float dir[3] = {0.0f, 0.0f, 1.0f};
            r = length == sizeof(dir) ? iload->Read(dir, sizeof(dir), nullptr) : IO_ERROR;
            // A component that is NaN or infinite is refused as an error and m_direction keeps its
            // value, as such a direction would spoil each frame built from it.
            if (r == IO_OK && std::isfinite(dir[0]) && std::isfinite(dir[1]) && std::isfinite(dir[2]))
                m_direction = Point3(dir[0], dir[1], dir[2]);
            else if (r == IO_OK)
                r = IO_ERROR;
            break;
        }
        default:
            break;
        }
        iload->CloseChunk();
        if (r != IO_OK)
            return r;
    }
    // IO_END is the normal end of the chunks; another result is a read error and is passed on.
    if (res != IO_END)
        return res;
    if (!baseLoaded)
        return ShapeObject::Load(iload);
    return IO_OK;
}

namespace {

// The cast picks the address of the Animatable base before the type is lost in the void pointer;
// with several bases it need not be the address of the object.
void* CreatePolymorphicGeom()
{
    return static_cast<Animatable*>(new PolymorphicGeom());
}

}  // namespace

// This descriptor and the next share name, class id and create function and differ in the super
// class, matching the two answers of SuperClassID. Both live as long as the process and must not
// be deleted.
ClassDesc* GetGeomPolymorphicGeomDesc()
{
    static LinkObjectClassDesc desc("PolymorphicGeom", GEOMOBJECT_CLASS_ID, POLYMORPHIC_GEOM_CLASS_ID,
                                    CreatePolymorphicGeom);
    return &desc;
}

ClassDesc* GetShapePolymorphicGeomDesc()
{
    static LinkObjectClassDesc desc("PolymorphicGeom", SHAPE_CLASS_ID, POLYMORPHIC_GEOM_CLASS_ID,
                                    CreatePolymorphicGeom);
    return &desc;
}

namespace {

// Whether the nodes being cloned now include a link node; only the host's
// user-interface thread clones nodes.
bool g_cloningLinkNodes = false;

}  // namespace

// Runs before the host clones nodes and notes whether a link node is among the originals, for
// LinkNodesPostCloned to act on. The flag is cleared first, so a clone that ended without its
// second call leaves no trace.
void LinkNodesPreCloned(void*, NotifyInfo* info)
{
    g_cloningLinkNodes = false;
    auto* clone = info != nullptr ? static_cast<NodeCloneNotify*>(info->callParam) : nullptr;
    if (clone == nullptr || clone->origNodes == nullptr)
        return;
    for (int i = 0; i < clone->origNodes->Count() && !g_cloningLinkNodes; ++i)
        g_cloningLinkNodes = SortKey::IsLinkNode((*clone->origNodes)[i]);
}

// Severs the new objects when a link node was copied, so that the copies no longer belong to the
// link. Instances and references are left alone: they share their object with the original, which
// would be severed too.
void LinkNodesPostCloned(void*, NotifyInfo* info)
{
    auto* clone = info != nullptr ? static_cast<NodeCloneNotify*>(info->callParam) : nullptr;
    if (g_cloningLinkNodes && clone != nullptr && clone->clonedNodes != nullptr && clone->cloneType == NODE_COPY) {
        // The loop runs on a copy of the table, so that changes to the notified one during
        // severing cannot disturb it.
        const INodeTab nodes = *clone->clonedNodes;
        for (int i = 0; i < nodes.Count(); ++i) {
            INode* node = nodes[i];
            Object* obj = node != nullptr ? node->GetObjectRef() : nullptr;
            if (ILinkTarget* target = GetBaseLinkTarget(obj)) {
                // Holds the base object while the link is cut, because `target` is used once more
                // after SeverLink.
                KeepAlive keep(obj->FindBaseObject());
                Object* unused = nullptr;
                target->SeverLink(GetCOREInterface(), kSeverAndKeep, unused);
                target->RecursiveClearTempFlags();
            }
        }
    }
    g_cloningLinkNodes = false;
}
