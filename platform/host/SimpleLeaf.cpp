/*
 * Wraps one object and passes drawing, measuring, conversion and curve queries straight to it,
 * while presenting it to component walkers as a compound with a single entry. The operand pointer
 * is the state nearly every method reads; it is set through reference 1, and a null operand is a
 * legal state with a neutral answer for each query. Curve queries go through a second gate, the
 * cast in Shape, so a non-shape operand answers like an empty leaf. The leaf's own data is the
 * sub-material slot, which is cloned and saved beside the base data.
 */
#include "host/SimpleLeaf.h"

#include "host/ILoad.h"
#include "host/ISave.h"

#include <cstdint>

namespace {

// Load finds the slot by this id, so a changed value would make slots in already saved scenes go
// unread.
constexpr USHORT kLeafChunk = 0x2D00;  // int32 sub-material slot

// Index 0 stands on the operand and 1 means done. The iterator holds a plain pointer and asks the
// leaf afresh on each call, so the leaf must outlive it.
class LeafIterator : public ComponentIterator {
public:
    explicit LeafIterator(SimpleLeaf* leaf) : m_leaf(leaf) { First(); }
    // An empty leaf starts at 1, so a loop that tests IsDone first never sees a null component.
    void First() override { m_index = m_leaf->IsValidIndex(0) ? 0 : 1; }
    void Next() override { m_index = 1; }
    bool IsDone() override { return m_index >= 1; }
    int Index() override { return m_index; }
    Object* GetComponentObject() override { return m_leaf->GetComponentObject(m_index); }
    Control* GetComponentControl() override { return nullptr; }
    CStr GetComponentName() override { return m_leaf->GetComponentName(m_index); }
    bool Hidden() override { return false; }
    bool Selected() override { return false; }

private:
    SimpleLeaf* m_leaf;
    int m_index = 0;
};

}  // namespace

SimpleLeaf::SimpleLeaf(Object* operand)
{
    // Going through SetOperand registers the leaf as a dependent of the operand, which a plain
    // assignment to the field would not do.
    if (operand)
        SetOperand(operand);
}

const char* SimpleLeaf::GetObjectName()
{
    return m_operand ? m_operand->GetObjectName() : "Leaf";
}

// The answer can change when the operand is replaced, so callers should not keep it; an empty leaf
// counts as a geometric object.
SClass_ID SimpleLeaf::SuperClassID()
{
    return IsShapeObject() ? SHAPE_CLASS_ID : GEOMOBJECT_CLASS_ID;
}

void* SimpleLeaf::GetInterface(ULONG id)
{
    // The cast matters: with several base classes the interface lies at its own address inside the
    // leaf, and the caller gets only an untyped pointer.
    if (id == I_COMPONENT)
        return static_cast<IComponent*>(this);
    if (id == I_COMPOSITE_SUBMTL_API)
        return static_cast<ICompositeSubMtlAPI*>(this);
    return ShapeObject::GetInterface(id);
}

ComponentIterator* SimpleLeaf::MakeIterator()
{
    return new LeafIterator(this);
}

CStr SimpleLeaf::GetComponentName(int i)
{
    return i == 0 && m_operand ? CStr(m_operand->GetObjectName()) : CStr();
}

bool SimpleLeaf::SetComponentSubMtl(int i, int slot)
{
    // Accepts -1 (keep the face ids) up to 65535, the same range Load enforces, so a slot accepted
    // here can be read back. A refused call leaves the old slot.
    if (i != 0 || slot < -1 || slot > 0xFFFF)
        return false;
    m_subMtl = slot;
    return true;
}

// Tests the C++ type, not what IsShapeObject answers. Null for an empty leaf or another kind of
// object, so each caller must check it.
ShapeObject* SimpleLeaf::Shape()
{
    return dynamic_cast<ShapeObject*>(m_operand);
}

Interval SimpleLeaf::ObjectValidity(TimeValue t)
{
    return m_operand ? m_operand->ObjectValidity(t) : FOREVER;
}

int SimpleLeaf::IsShapeObject()
{
    return m_operand && (m_operand->IsShapeObject() || m_operand->SuperClassID() == SHAPE_CLASS_ID) ? 1 : 0;
}

int SimpleLeaf::IsRenderable()
{
    return m_operand ? m_operand->IsRenderable() : 0;
}

int SimpleLeaf::IsMappable()
{
    return m_operand ? m_operand->IsMappable() : 0;
}

int SimpleLeaf::CanConvertToType(Class_ID obtype)
{
    // The leaf's own class is tested before the operand, so this holds even when empty and matches
    // the order in ConvertToType.
    if (obtype == ClassID())
        return 1;
    return m_operand ? m_operand->CanConvertToType(obtype) : 0;
}

Object* SimpleLeaf::ConvertToType(TimeValue t, Class_ID obtype)
{
    if (obtype == ClassID())
        return this;
    if (!m_operand)
        return nullptr;
    Object* c = m_operand->ConvertToType(t, obtype);
    // An operand already of the wanted type returns itself, and a caller deleting that result
    // would destroy the leaf's operand. The clone uses a fresh RemapDir, so it is independent of
    // any other cloning in progress.
    if (c == m_operand) {
        RemapDir remap;
        c = dynamic_cast<Object*>(m_operand->Clone(remap));
    }
    return c;
}

void SimpleLeaf::GetLocalBoundBox(TimeValue t, INode* inode, ViewExp* vpt, Box3& box)
{
    // Reset first, so an empty leaf yields an empty box instead of the caller's old values.
    box.Init();
    if (m_operand)
        m_operand->GetLocalBoundBox(t, inode, vpt, box);
}

void SimpleLeaf::GetWorldBoundBox(TimeValue t, INode* inode, ViewExp* vpt, Box3& box)
{
    box.Init();
    if (m_operand)
        m_operand->GetWorldBoundBox(t, inode, vpt, box);
}

Mesh* SimpleLeaf::GetRenderMesh(TimeValue t, INode* inode, View& view, BOOL& needDelete)
{
    // Set before forwarding, so the flag is defined even when there is no operand; otherwise the
    // operand decides who frees the mesh.
    needDelete = FALSE;
    return m_operand ? m_operand->GetRenderMesh(t, inode, view, needDelete) : nullptr;
}

int SimpleLeaf::IntersectRay(TimeValue t, Ray& ray, float& at, Point3& norm)
{
    return m_operand ? m_operand->IntersectRay(t, ray, at, norm) : 0;
}

BOOL SimpleLeaf::PolygonCount(TimeValue t, int& numFaces, int& numVerts)
{
    numFaces = numVerts = 0;
    // No operand still counts as success, with zero faces and vertices.
    return m_operand ? m_operand->PolygonCount(t, numFaces, numVerts) : TRUE;
}

BOOL SimpleLeaf::HasUVW(int mapChannel)
{
    return m_operand ? m_operand->HasUVW(mapChannel) : FALSE;
}

void SimpleLeaf::SetGenUVW(int mapChannel, BOOL sw)
{
    if (m_operand)
        m_operand->SetGenUVW(mapChannel, sw);
}

void SimpleLeaf::ApplyUVWMap(int type, float utile, float vtile, float wtile, int uflip, int vflip, int wflip,
                             int cap, const Matrix3& tm, int channel)
{
    if (m_operand)
        m_operand->ApplyUVWMap(type, utile, vtile, wtile, uflip, vflip, wflip, cap, tm, channel);
}

void SimpleLeaf::FreeCaches()
{
    if (m_operand)
        m_operand->FreeCaches();
}

void SimpleLeaf::RescaleWorldUnits(float f)
{
    if (m_operand)
        m_operand->RescaleWorldUnits(f);
}

int SimpleLeaf::Display(TimeValue t, INode* inode, ViewExp* vpt, int flags)
{
    return m_operand ? m_operand->Display(t, inode, vpt, flags) : 0;
}

int SimpleLeaf::HitTest(TimeValue t, INode* inode, int type, int crossing, int flags, IPoint2* p, ViewExp* vpt)
{
    return m_operand ? m_operand->HitTest(t, inode, type, crossing, flags, p, vpt) : 0;
}

int SimpleLeaf::NumberOfCurves()
{
    ShapeObject* s = Shape();
    return s ? s->NumberOfCurves() : 0;
}

BOOL SimpleLeaf::CurveClosed(TimeValue t, int curve)
{
    ShapeObject* s = Shape();
    return s ? s->CurveClosed(t, curve) : FALSE;
}

Point3 SimpleLeaf::InterpCurve3D(TimeValue t, int curve, float param, int ptype)
{
    ShapeObject* s = Shape();
    return s ? s->InterpCurve3D(t, curve, param, ptype) : Point3();
}

Point3 SimpleLeaf::TangentCurve3D(TimeValue t, int curve, float param, int ptype)
{
    ShapeObject* s = Shape();
    return s ? s->TangentCurve3D(t, curve, param, ptype) : Point3();
}

float SimpleLeaf::LengthOfCurve(TimeValue t, int curve)
{
    ShapeObject* s = Shape();
    return s ? s->LengthOfCurve(t, curve) : 0.0f;
}

int SimpleLeaf::NumberOfPieces(TimeValue t, int curve)
{
    ShapeObject* s = Shape();
    return s ? s->NumberOfPieces(t, curve) : 0;
}

Point3 SimpleLeaf::InterpPiece3D(TimeValue t, int curve, int piece, float param, int ptype)
{
    ShapeObject* s = Shape();
    return s ? s->InterpPiece3D(t, curve, piece, param, ptype) : Point3();
}

Point3 SimpleLeaf::TangentPiece3D(TimeValue t, int curve, int piece, float param, int ptype)
{
    ShapeObject* s = Shape();
    return s ? s->TangentPiece3D(t, curve, piece, param, ptype) : Point3();
}

MtlID SimpleLeaf::GetMatID(TimeValue t, int curve, int piece)
{
    ShapeObject* s = Shape();
    return s ? s->GetMatID(t, curve, piece) : 0;
}

BOOL SimpleLeaf::CanMakeBezier()
{
    ShapeObject* s = Shape();
    return s ? s->CanMakeBezier() : FALSE;
}

void SimpleLeaf::MakeBezier(TimeValue t, BezierShape& shape)
{
    if (ShapeObject* s = Shape())
        s->MakeBezier(t, shape);
}

void SimpleLeaf::MakePolyShape(TimeValue t, PolyShape& shape, int steps, BOOL optimize)
{
    if (ShapeObject* s = Shape())
        s->MakePolyShape(t, shape, steps, optimize);
}

int SimpleLeaf::MakeCap(TimeValue t, MeshCapInfo& capInfo, int capType)
{
    ShapeObject* s = Shape();
    return s ? s->MakeCap(t, capInfo, capType) : 0;
}

void SimpleLeaf::OrganizeCurves(TimeValue t, ShapeHierarchy* hier)
{
    if (ShapeObject* s = Shape())
        s->OrganizeCurves(t, hier);
}

void SimpleLeaf::SetReference(int i, RefTargetHandle rtarg)
{
    // Index 0 is ignored, in step with GetReference answering null for it. A target that is not an
    // Object is stored as null, leaving the leaf empty.
    if (i == 1)
        m_operand = dynamic_cast<Object*>(rtarg);
}

// The leaf caches nothing computed from the operand, so a change leaves nothing to rebuild here.
RefResult SimpleLeaf::NotifyRefChanged(const Interval&, RefTargetHandle, PartID&, RefMessage)
{
    return REF_SUCCEED;
}

void SimpleLeaf::CloneInto(SimpleLeaf* target, RemapDir& remap)
{
    if (!target)
        return;
    // Cloning through the caller's remap lets an operand referenced from several places be copied
    // once and stay shared among the copies.
    if (m_operand)
        target->ReplaceReference(1, remap.CloneRef(m_operand));
    target->m_subMtl = m_subMtl;
    target->CopyBaseData(*this);
}

ReferenceTarget* SimpleLeaf::Clone(RemapDir& remap)
{
    auto* copy = new SimpleLeaf();
    CloneInto(copy, remap);
    BaseClone(this, copy, remap);
    return copy;
}

IOResult SimpleLeaf::Save(ISave* isave)
{
    IOResult res = ShapeObject::Save(isave);
    if (res != IO_OK)
        return res;
    // A fixed 32-bit copy keeps the chunk at four bytes, the length Load insists on.
    const std::int32_t slot = m_subMtl;
    isave->BeginChunk(kLeafChunk);
    res = isave->Write(&slot, sizeof(slot), nullptr);
    isave->EndChunk();
    return res;
}

IOResult SimpleLeaf::Load(ILoad* iload)
{
    IOResult res;
    while ((res = iload->OpenChunk()) == IO_OK) {
        // Base chunks and the leaf's chunk share one level, so a single loop offers each chunk to
        // the shape base first and then checks for its own id.
        IOResult r = LoadShapeChunk(iload);
        if (r == IO_OK && iload->CurChunkID() == kLeafChunk) {
            std::int32_t slot = -1;
            // A wrong length fails before reading, and a value such as 70000 fails the range test
            // below; either way the slot keeps its former value.
            r = iload->CurChunkLength() == sizeof(slot) ? iload->Read(&slot, sizeof(slot), nullptr) : IO_ERROR;
            if (r == IO_OK && (slot < -1 || slot > 0xFFFF))
                r = IO_ERROR;
            if (r == IO_OK)
                m_subMtl = slot;
        }
        // Closed before the error is returned, so OpenChunk and CloseChunk stay paired on failure
        // too.
        iload->CloseChunk();
        if (r != IO_OK)
            return r;
    }
    // IO_END is the normal way out of the loop; another code is a real read error and is passed
    // on.
    return res == IO_END ? IO_OK : res;
}
