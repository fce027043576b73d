/*
 * Presents a BezierShape as a scene object: curve queries are forwarded to its splines, while
 * conversion, capping, display and file storage are built around it. Conversions to lines or a
 * mesh first flatten the splines through MakePolyShape, and CapLinesToMesh then fills the closed
 * lines. Queries for a missing curve or piece return zero or a default point. Saving nests the
 * shape's chunks in one chunk after the base class's data, and loading builds a separate shape
 * that replaces the current one only when everything has been read.
 */
#include "host/SplineShape.h"

#include "host/ILoad.h"
#include "host/ISave.h"
#include "host/ObjectDisplay.h"
#include "host/LinearShape.h"
#include "host/MeshCapper.h"
#include "host/PolyShape.h"
#include "host/TriObject.h"

#include <cstdint>

namespace {

// Wraps the two chunk kinds below. SaveBezierShape and LoadBezierShape don't handle this id
// themselves, so the caller opens and closes the chunk around them.
constexpr USHORT kBezierShapeChunk = 0x2A00;
constexpr USHORT kShapeStepsChunk = 0x2A01;  // int32 steps, int32 optimize
constexpr USHORT kSplineChunk = 0x2A02;      // SavedSpline, then knots

// Written to the file as raw bytes, so the order and width of the fields are the file format. The
// knots field must match the number of SavedKnot records that follow.
struct SavedSpline {
    std::int32_t closed;
    std::int32_t itype;
    std::int32_t dtype;
    std::int32_t ptype;
    std::int32_t knots;
};

struct SavedKnot {
    std::int32_t ktype;
    std::int32_t ltype;
    Point3 p;
    Point3 in;
    Point3 out;
    std::int32_t matID;
};
// Three 4-byte integers and three 12-byte points make 48 with no padding. The loader multiplies by
// this size to check a chunk's length, so a change in layout would reject existing files.
static_assert(sizeof(SavedKnot) == 48);

Spline3D* Curve(BezierShape& shape, int curve)
{
    return shape.GetSpline(curve);
}

}  // namespace

bool CapLinesToMesh(const PolyShape& lines, Mesh& mesh)
{
    // Emptied first, so when no line qualifies the caller gets an empty mesh along with false.
    mesh.FreeAll();
    // MakeCap and the capper work on a copy, so the caller's lines stay as they are.
    PolyShape shape = lines;
    MeshCapInfo info;
    if (!shape.MakeCap(0, info, 0))
        return false;
    MeshCapper capper(shape);
    std::vector<Point3> verts;
    bool any = false;
    for (int i = 0; i < shape.numLines(); ++i) {
        const PolyLine& line = shape[i];
        // A skipped line adds no vertices, but its capper entry keeps its place, as the capper is
        // indexed like the shape's lines.
        if (!line.IsClosed() || line.numPts() < 3 || line.SelfIntersects())
            continue;
        capper[i].SetNumVerts(line.numPts());
        for (int k = 0; k < line.numPts(); ++k) {
            // Links point k of the line to its mesh vertex. Vertices are numbered through all
            // accepted lines: a first line of 4 points takes 0 to 3, a second of 5 takes 4 to 8.
            capper[i].SetVert(k, static_cast<int>(verts.size()));
            verts.push_back(line[k].p);
        }
        any = true;
    }
    if (!any)
        return false;
    // The capper was given only vertex indices, so the points must be in the mesh before CapMesh
    // builds faces on them.
    mesh.setNumVerts(static_cast<int>(verts.size()));
    mesh.verts = verts;
    return capper.CapMesh(mesh, info, false, 1, nullptr, -1) != 0;
}

// Must list the same types that ConvertToType handles itself.
int SplineShape::CanConvertToType(Class_ID obtype)
{
    if (obtype == SPLINESHAPE_CLASS_ID || obtype == LINEARSHAPE_CLASS_ID || obtype == TRIOBJ_CLASS_ID)
        return 1;
    return ShapeObject::CanConvertToType(obtype);
}

// Asking for the shape's own class returns this object, not a copy; the other two cases allocate a
// new object. A caller must compare the result with the source before deleting it.
Object* SplineShape::ConvertToType(TimeValue t, Class_ID obtype)
{
    if (obtype == SPLINESHAPE_CLASS_ID)
        return this;
    if (obtype == LINEARSHAPE_CLASS_ID) {
        auto* ls = new LinearShape();
        MakePolyShape(t, ls->shape, -1, shape.optimize);
        ls->CopyBaseData(*this);
        return ls;
    }
    if (obtype == TRIOBJ_CLASS_ID) {
        PolyShape ps;
        MakePolyShape(t, ps, -1, shape.optimize);
        auto* tri = new TriObject();
        // The result is not checked: a shape without closed curves converts to a TriObject with an
        // empty mesh, not to null.
        CapLinesToMesh(ps, tri->GetMesh());
        return tri;
    }
    return ShapeObject::ConvertToType(t, obtype);
}

void SplineShape::GetLocalBoundBox(TimeValue, INode*, ViewExp*, Box3& box)
{
    // This box comes from knots and handles, so it can exceed the drawn curve, and it leaves out
    // any render thickness.
    box = shape.GetBoundingBox();
}

void SplineShape::GetDeformBBox(TimeValue, Box3& box, Matrix3* tm, BOOL)
{
    box = shape.GetBoundingBox(tm);
}

// Counts knots as vertices and reports no faces; interpolation steps and the display mesh don't
// enter into it.
BOOL SplineShape::PolygonCount(TimeValue, int& numFaces, int& numVerts)
{
    numFaces = 0;
    numVerts = 0;
    for (int i = 0; i < shape.SplineCount(); ++i)
        numVerts += shape.GetSpline(i)->KnotCount();
    return TRUE;
}

BOOL SplineShape::CurveClosed(TimeValue, int curve)
{
    const Spline3D* s = Curve(shape, curve);
    return s && s->Closed() ? TRUE : FALSE;
}

Point3 SplineShape::InterpCurve3D(TimeValue, int curve, float param, int ptype)
{
    const Spline3D* s = Curve(shape, curve);
    return s ? s->InterpCurve3D(param, ptype) : Point3();
}

Point3 SplineShape::TangentCurve3D(TimeValue, int curve, float param, int ptype)
{
    const Spline3D* s = Curve(shape, curve);
    return s ? s->TangentCurve3D(param, ptype) : Point3();
}

float SplineShape::LengthOfCurve(TimeValue, int curve)
{
    const Spline3D* s = Curve(shape, curve);
    return s ? s->SplineLength() : 0.0f;
}

int SplineShape::NumberOfPieces(TimeValue, int curve)
{
    const Spline3D* s = Curve(shape, curve);
    return s ? s->Segments() : 0;
}

Point3 SplineShape::InterpPiece3D(TimeValue, int curve, int piece, float param, int)
{
    const Spline3D* s = Curve(shape, curve);
    // Checked here because Spline3D answers a lone knot's point for any segment index, while a
    // curve without pieces should give the default point. The last parameter is ignored: param is
    // the Bezier t, even if the caller asks for normalised length.
    if (!s || piece < 0 || piece >= s->Segments())
        return Point3();
    return s->InterpBezier3D(piece, param);
}

Point3 SplineShape::TangentPiece3D(TimeValue, int curve, int piece, float param, int)
{
    const Spline3D* s = Curve(shape, curve);
    if (!s || piece < 0 || piece >= s->Segments())
        return Point3();
    return s->TangentBezier3D(piece, param).Normalize();
}

MtlID SplineShape::GetMatID(TimeValue, int curve, int piece)
{
    const Spline3D* s = Curve(shape, curve);
    // The last knot of an open spline also holds an id, but it is no piece, so its index gives 0.
    if (!s || piece < 0 || piece >= s->Segments())
        return 0;
    return s->GetMatID(piece);
}

// Appends copies to out without clearing it, so existing splines stay. Selections and cache are
// updated once, after the last spline is in.
void SplineShape::MakeBezier(TimeValue, BezierShape& out)
{
    for (int i = 0; i < shape.SplineCount(); ++i)
        out.AddSpline(new Spline3D(*shape.GetSpline(i)));
    out.UpdateSels();
    out.InvalidateGeomCache();
}

void SplineShape::MakePolyShape(TimeValue, PolyShape& out, int steps, BOOL optimize)
{
    // -2 asks for the shape's own choice, which here is its step count.
    shape.MakePolyShape(out, steps < 0 ? shape.steps : steps, optimize != FALSE);
}

// Flattens with the shape's own steps and no optimisation, so the cap refers to the points that
// MakePolyShape gives for those same arguments.
int SplineShape::MakeCap(TimeValue t, MeshCapInfo& capInfo, int capType)
{
    PolyShape ps;
    MakePolyShape(t, ps, -1, FALSE);
    return ps.MakeCap(t, capInfo, capType);
}

void SplineShape::OrganizeCurves(TimeValue t, ShapeHierarchy* hier)
{
    shape.OrganizeCurves(t, hier);
}

void SplineShape::SetGenUVW(int mapChannel, BOOL sw)
{
    // Only map channel 1 has a switch, matching HasUVW; requests for other channels are ignored.
    if (mapChannel == 1)
        SetGenUVs(sw);
}

void SplineShape::RescaleWorldUnits(float f)
{
    const Matrix3 tm = ScaleMatrix(Point3(f, f, f));
    shape.Transform(tm);
    // Thicknesses are lengths too and must follow the points: with f = 2, a thickness of 3 becomes
    // 6.
    SetThickness(0, GetThickness(0) * f);
    SetViewportThickness(GetViewportThickness() * f);
}

ReferenceTarget* SplineShape::Clone(RemapDir& remap)
{
    auto* copy = new SplineShape();
    copy->shape = shape;
    copy->CopyBaseData(*this);
    BaseClone(this, copy, remap);
    return copy;
}

IOResult SplineShape::Save(ISave* isave)
{
    IOResult res = ShapeObject::Save(isave);
    if (res != IO_OK)
        return res;
    isave->BeginChunk(kBezierShapeChunk);
    res = SaveBezierShape(isave, shape);
    // The chunk is ended even when writing failed, so begin and end calls stay paired; the error
    // is returned afterwards.
    isave->EndChunk();
    return res;
}

IOResult SplineShape::Load(ILoad* iload)
{
    IOResult res;
    while ((res = iload->OpenChunk()) == IO_OK) {
        // The base class sees every chunk first, and only then is the id compared with this
        // class's own. Chunks that neither knows are just closed, so they don't stop the load.
        IOResult r = LoadShapeChunk(iload);
        if (r == IO_OK && iload->CurChunkID() == kBezierShapeChunk)
            r = LoadBezierShape(iload, shape);
        iload->CloseChunk();
        if (r != IO_OK)
            return r;
    }
    return res == IO_END ? IO_OK : res;
}

IOResult SaveBezierShape(ISave* isave, const BezierShape& shape)
{
    const std::int32_t steps[2] = {shape.steps, shape.optimize ? 1 : 0};
    isave->BeginChunk(kShapeStepsChunk);
    IOResult res = isave->Write(steps, sizeof(steps), nullptr);
    isave->EndChunk();
    if (res != IO_OK)
        return res;
    for (int i = 0; i < shape.SplineCount(); ++i) {
        const Spline3D* s = shape.GetSpline(i);
        const SavedSpline head{s->Closed() ? 1 : 0, s->GetItemType(), s->GetDragType(), s->GetParamType(),
                               s->KnotCount()};
        isave->BeginChunk(kSplineChunk);
        res = isave->Write(&head, sizeof(head), nullptr);
        // The first failed write ends the loop, but the chunk is still closed before the error is
        // returned.
        for (int k = 0; res == IO_OK && k < s->KnotCount(); ++k) {
            const SplineKnot kn = s->GetKnot(k);
            const SavedKnot sk{kn.Ktype(), kn.Ltype(), kn.Knot(), kn.InVec(), kn.OutVec(), kn.GetMatID()};
            res = isave->Write(&sk, sizeof(sk), nullptr);
        }
        isave->EndChunk();
        if (res != IO_OK)
            return res;
    }
    return IO_OK;
}

IOResult LoadBezierShape(ILoad* iload, BezierShape& shape)
{
    // Everything is read into this local shape, so an error part way leaves the caller's shape
    // untouched. If the file has no steps chunk, the defaults of BezierShape stay.
    BezierShape loaded;
    IOResult res;
    while ((res = iload->OpenChunk()) == IO_OK) {
        bool ok = true;
        if (iload->CurChunkID() == kShapeStepsChunk) {
            std::int32_t steps[2] = {0, 0};
            // The chunk must hold exactly two 32-bit values, and step counts outside 0 to 100 are
            // refused.
            ok = iload->CurChunkLength() == sizeof(steps) && iload->Read(steps, sizeof(steps), nullptr) == IO_OK &&
                 steps[0] >= 0 && steps[0] <= 100;
            if (ok) {
                loaded.steps = steps[0];
                loaded.optimize = steps[1] != 0;
            }
        } else if (iload->CurChunkID() == kSplineChunk) {
            SavedSpline head{};
            const ULONG len = iload->CurChunkLength();
            // The header must fit before its size is subtracted, or the unsigned difference would
            // wrap. The product is taken in 64 bits so that a huge count can't overflow into a
            // match. Three knots need 20 + 3 * 48 = 164 bytes.
            ok = len >= sizeof(head) && iload->Read(&head, sizeof(head), nullptr) == IO_OK && head.knots >= 0 &&
                 static_cast<std::uint64_t>(head.knots) * sizeof(SavedKnot) == len - sizeof(head);
            if (ok) {
                // The unique_ptr frees a half-read spline when a knot is refused; release hands it
                // to the shape only once all its knots are in.
                auto spline = std::make_unique<Spline3D>(head.itype, head.dtype, head.ptype);
                for (int k = 0; ok && k < head.knots; ++k) {
                    SavedKnot sk{};
                    ok = iload->Read(&sk, sizeof(sk), nullptr) == IO_OK && sk.ktype >= KTYPE_AUTO &&
                         sk.ktype <= KTYPE_BEZIER_CORNER && (sk.ltype == LTYPE_CURVE || sk.ltype == LTYPE_LINE);
                    if (ok)
                        spline->AddKnot(SplineKnot(sk.ktype, sk.ltype, sk.p, sk.in, sk.out,
                                                   static_cast<WORD>(sk.matID)));
                }
                if (ok) {
                    // Closing comes after the last knot, and its refresh gives automatic end knots
                    // their handles across the join.
                    spline->SetClosed(head.closed);
                    loaded.AddSpline(spline.release());
                }
            }
        }
        iload->CloseChunk();
        // Tested after CloseChunk, so a refused chunk is closed as well.
        if (!ok)
            return IO_ERROR;
    }
    if (res != IO_END)
        return res;
    loaded.UpdateSels();
    loaded.InvalidateGeomCache();
    shape = std::move(loaded);
    return IO_OK;
}

int SplineShape::Display(TimeValue t, INode* inode, ViewExp* vpt, int)
{
    DisplayGeometry g;
    g.splines = &shape;
    // Declared outside the if because g keeps a pointer to it, which must stay valid until the
    // drawing call returns.
    Mesh sweep;
    if (BuildDisplayMesh(t, sweep))
        g.mesh = &sweep;
    return DisplayObjectGeometry(t, inode, vpt, g);
}

// Gathers the same splines and display mesh as Display, so what can be picked matches what is
// drawn. Change both together.
int SplineShape::HitTest(TimeValue t, INode* inode, int type, int crossing, int, IPoint2* p, ViewExp* vpt)
{
    DisplayGeometry g;
    g.splines = &shape;
    Mesh sweep;
    if (BuildDisplayMesh(t, sweep))
        g.mesh = &sweep;
    return HitTestObjectGeometry(t, inode, type, crossing, p, vpt, g);
}
