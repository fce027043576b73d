/*
 * Answers curve queries, drawing, conversion and file storage for a shape made of straight lines
 * held in one PolyShape. Curve and piece indices are checked by the two helpers below, and a bad
 * index gives a neutral answer such as zero or an empty point. Whole-curve parameters are turned
 * into a piece and a local parameter, then passed to the piece methods. Storage nests one chunk
 * per line inside a single shape chunk, and loading builds a separate shape first so that a failed
 * read leaves the caller's lines alone.
 */
#include "host/LinearShape.h"

#include "host/BezierShape.h"
#include "host/ILoad.h"
#include "host/ISave.h"
#include "host/ObjectDisplay.h"
#include "host/SplineShape.h"
#include "host/TriObject.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr USHORT kPolyShapeChunk = 0x2B00;
constexpr USHORT kLineChunk = 0x2B01;  // uint32 flags, int32 count, count x SavedPt

// Written to the stream as raw bytes, so field order and size are part of the file format. The
// size is 12 + 4 + 4 = 20, and loading derives the expected chunk length from it.
struct SavedPt {
    Point3 p;
    std::uint32_t flags;
    std::uint32_t aux;
};
static_assert(sizeof(SavedPt) == 20);

// The pointer aims into the shape's own lines, so it must not be kept across an edit that adds or
// removes lines.
const PolyLine* Line(const PolyShape& shape, int curve)
{
    return curve >= 0 && curve < shape.numLines() ? &shape[curve] : nullptr;
}

// Piece i runs from point i to the next (point 0 after the last of a closed
// line).
bool PieceEnds(const PolyLine& l, int piece, Point3& a, Point3& b)
{
    if (piece < 0 || piece >= l.Segments())
        return false;
    a = l[piece].p;
    // On a closed line of four points, piece 3 ends at point (3 + 1) % 4 = 0.
    b = l[(piece + 1) % l.numPts()].p;
    return true;
}

}  // namespace

// These classes must match the branches of ConvertToType.
int LinearShape::CanConvertToType(Class_ID obtype)
{
    if (obtype == LINEARSHAPE_CLASS_ID || obtype == SPLINESHAPE_CLASS_ID || obtype == TRIOBJ_CLASS_ID)
        return 1;
    return ShapeObject::CanConvertToType(obtype);
}

Object* LinearShape::ConvertToType(TimeValue t, Class_ID obtype)
{
    // Here the result is this object, while the spline and mesh branches allocate a new one. A
    // caller must compare the pointers before deleting the result.
    if (obtype == LINEARSHAPE_CLASS_ID)
        return this;
    if (obtype == SPLINESHAPE_CLASS_ID) {
        auto* ss = new SplineShape();
        MakeBezier(t, ss->shape);
        ss->CopyBaseData(*this);
        return ss;
    }
    if (obtype == TRIOBJ_CLASS_ID) {
        auto* tri = new TriObject();
        CapLinesToMesh(shape, tri->GetMesh());
        return tri;
    }
    return ShapeObject::ConvertToType(t, obtype);
}

void LinearShape::GetLocalBoundBox(TimeValue, INode*, ViewExp*, Box3& box)
{
    box = shape.GetBoundingBox();
}

void LinearShape::GetDeformBBox(TimeValue, Box3& box, Matrix3* tm, BOOL)
{
    box = shape.GetBoundingBox(tm);
}

BOOL LinearShape::PolygonCount(TimeValue, int& numFaces, int& numVerts)
{
    numFaces = 0;
    numVerts = 0;
    // Lines of 4 and 3 points report 7 vertices and no faces.
    for (const PolyLine& l : shape.lines)
        numVerts += l.numPts();
    return TRUE;
}

BOOL LinearShape::CurveClosed(TimeValue, int curve)
{
    const PolyLine* l = Line(shape, curve);
    return l && l->IsClosed() ? TRUE : FALSE;
}

Point3 LinearShape::InterpCurve3D(TimeValue t, int curve, float param, int ptype)
{
    const PolyLine* l = Line(shape, curve);
    if (!l || l->numPts() == 0)
        return Point3();
    if (ptype == PARAM_NORMALIZED)
        return l->InterpCurve3D(param);
    const int n = l->Segments();
    // A single point has no piece to interpolate, and going on would make the piece index n - 1 =
    // -1.
    if (n == 0)
        return (*l)[0].p;
    // Each piece gets an equal share of the parameter whatever its length. With 4 pieces, 0.6
    // gives u = 2.4, so piece 2 at 0.4.
    const float u = std::clamp(param, 0.0f, 1.0f) * static_cast<float>(n);
    // At param 1 with 4 pieces u is 4, one past the last piece. The limit picks piece 3, at local
    // parameter 1.
    const int piece = std::min(static_cast<int>(u), n - 1);
    return InterpPiece3D(t, curve, piece, u - static_cast<float>(piece), ptype);
}

Point3 LinearShape::TangentCurve3D(TimeValue t, int curve, float param, int ptype)
{
    const PolyLine* l = Line(shape, curve);
    // Two points guarantee at least one piece, so the index below cannot go negative.
    if (!l || l->numPts() < 2)
        return Point3();
    if (ptype == PARAM_NORMALIZED)
        return l->TangentCurve3D(param);
    const int n = l->Segments();
    const float u = std::clamp(param, 0.0f, 1.0f) * static_cast<float>(n);
    const int piece = std::min(static_cast<int>(u), n - 1);
    return TangentPiece3D(t, curve, piece, u - static_cast<float>(piece), ptype);
}

float LinearShape::LengthOfCurve(TimeValue, int curve)
{
    const PolyLine* l = Line(shape, curve);
    return l ? l->CurveLength() : 0.0f;
}

int LinearShape::NumberOfPieces(TimeValue, int curve)
{
    const PolyLine* l = Line(shape, curve);
    return l ? l->Segments() : 0;
}

Point3 LinearShape::InterpPiece3D(TimeValue, int curve, int piece, float param, int)
{
    const PolyLine* l = Line(shape, curve);
    Point3 a, b;
    if (!l || !PieceEnds(*l, piece, a, b))
        return Point3();
    return a + (b - a) * std::clamp(param, 0.0f, 1.0f);
}

Point3 LinearShape::TangentPiece3D(TimeValue, int curve, int piece, float, int)
{
    const PolyLine* l = Line(shape, curve);
    Point3 a, b;
    if (!l || !PieceEnds(*l, piece, a, b))
        return Point3();
    // The direction is constant along a straight piece, so the parameter is ignored.
    return (b - a).Normalize();
}

MtlID LinearShape::GetMatID(TimeValue, int curve, int piece)
{
    const PolyLine* l = Line(shape, curve);
    if (!l || piece < 0 || piece >= l->Segments())
        return 0;
    // A piece takes its material from the point it starts at.
    return (*l)[piece].GetMatID();
}

void LinearShape::MakeBezier(TimeValue, BezierShape& out)
{
    // Nothing here empties out first, so a caller that wants only these lines passes an empty
    // shape.
    for (const PolyLine& l : shape.lines) {
        auto* s = new Spline3D();
        l.MakeSpline3D(*s);
        out.AddSpline(s);
    }
    out.UpdateSels();
    out.InvalidateGeomCache();
}

void LinearShape::MakePolyShape(TimeValue, PolyShape& out, int, BOOL)
{
    out = shape;
    out.UpdateSels();
    out.InvalidateGeomCache();
}

int LinearShape::MakeCap(TimeValue t, MeshCapInfo& capInfo, int capType)
{
    return shape.MakeCap(t, capInfo, capType);
}

void LinearShape::OrganizeCurves(TimeValue t, ShapeHierarchy* hier)
{
    shape.OrganizeCurves(t, hier);
}

void LinearShape::SetGenUVW(int mapChannel, BOOL sw)
{
    // Only channel 1 has a generation switch; requests for other channels are ignored.
    if (mapChannel == 1)
        SetGenUVs(sw);
}

void LinearShape::RescaleWorldUnits(float f)
{
    shape.Transform(ScaleMatrix(Point3(f, f, f)));
    // Both thicknesses are lengths too and must grow with the points to keep the proportions.
    SetThickness(0, GetThickness(0) * f);
    SetViewportThickness(GetViewportThickness() * f);
}

ReferenceTarget* LinearShape::Clone(RemapDir& remap)
{
    auto* copy = new LinearShape();
    copy->shape = shape;
    copy->CopyBaseData(*this);
    BaseClone(this, copy, remap);
    return copy;
}

IOResult LinearShape::Save(ISave* isave)
{
    IOResult res = ShapeObject::Save(isave);
    if (res != IO_OK)
        return res;
    isave->BeginChunk(kPolyShapeChunk);
    res = SavePolyShape(isave, shape);
    // The chunk is closed even after a failed write, so that begin and end calls stay paired.
    isave->EndChunk();
    return res;
}

IOResult LinearShape::Load(ILoad* iload)
{
    IOResult res;
    while ((res = iload->OpenChunk()) == IO_OK) {
        IOResult r = LoadShapeChunk(iload);
        // A chunk of another kind is left to the base class call above, then closed and passed
        // over.
        if (r == IO_OK && iload->CurChunkID() == kPolyShapeChunk)
            r = LoadPolyShape(iload, shape);
        iload->CloseChunk();
        if (r != IO_OK)
            return r;
    }
    return res == IO_END ? IO_OK : res;
}

IOResult SavePolyShape(ISave* isave, const PolyShape& shape)
{
    for (const PolyLine& l : shape.lines) {
        const std::uint32_t flags = l.flags;
        const std::int32_t n = l.numPts();
        isave->BeginChunk(kLineChunk);
        IOResult res = isave->Write(&flags, sizeof(flags), nullptr);
        if (res == IO_OK)
            res = isave->Write(&n, sizeof(n), nullptr);
        // A line's chunk takes 8 bytes plus 20 per point, so three points make 68.
        for (int i = 0; res == IO_OK && i < n; ++i) {
            const SavedPt sp{l[i].p, l[i].flags, l[i].aux};
            res = isave->Write(&sp, sizeof(sp), nullptr);
        }
        isave->EndChunk();
        if (res != IO_OK)
            return res;
    }
    return IO_OK;
}

IOResult LoadPolyShape(ILoad* iload, PolyShape& shape)
{
    PolyShape loaded;
    IOResult res;
    while ((res = iload->OpenChunk()) == IO_OK) {
        bool ok = true;
        if (iload->CurChunkID() == kLineChunk) {
            std::uint32_t flags = 0;
            std::int32_t n = 0;
            const ULONG len = iload->CurChunkLength();
            // The order of these tests matters. At least 8 bytes keeps the unsigned len - 8 from
            // wrapping, and the count must be non-negative before it is cast. The product is taken
            // in 64 bits so that a huge count cannot overflow into a match. For 3 points, 60 must
            // equal 68 - 8.
            ok = len >= 8 && iload->Read(&flags, sizeof(flags), nullptr) == IO_OK &&
                 iload->Read(&n, sizeof(n), nullptr) == IO_OK && n >= 0 &&
                 static_cast<std::uint64_t>(n) * sizeof(SavedPt) == len - 8;
            if (ok) {
                PolyLine line;
                line.flags = flags;
                for (int i = 0; ok && i < n; ++i) {
                    SavedPt sp{};
                    ok = iload->Read(&sp, sizeof(sp), nullptr) == IO_OK;
                    if (ok)
                        line.Append(PolyPt(sp.p, sp.flags, sp.aux));
                }
                if (ok)
                    loaded.Append(line);
            }
        }
        iload->CloseChunk();
        if (!ok)
            return IO_ERROR;
    }
    if (res != IO_END)
        return res;
    // Selection sets and caches are brought in line with the loaded lines before they replace the
    // caller's shape.
    loaded.UpdateSels();
    loaded.InvalidateGeomCache();
    shape = std::move(loaded);
    return IO_OK;
}

int LinearShape::Display(TimeValue t, INode* inode, ViewExp* vpt, int)
{
    DisplayGeometry g;
    g.lines = &shape;
    // The mesh lives on the stack and g only points to it, so it has to outlast the display call.
    Mesh sweep;
    if (BuildDisplayMesh(t, sweep))
        g.mesh = &sweep;
    return DisplayObjectGeometry(t, inode, vpt, g);
}

int LinearShape::HitTest(TimeValue t, INode* inode, int type, int crossing, int, IPoint2* p, ViewExp* vpt)
{
    // Gathers the same geometry as Display, so that what can be picked is what is drawn; change
    // the two together.
    DisplayGeometry g;
    g.lines = &shape;
    Mesh sweep;
    if (BuildDisplayMesh(t, sweep))
        g.mesh = &sweep;
    return HitTestObjectGeometry(t, inode, type, crossing, p, vpt, g);
}
