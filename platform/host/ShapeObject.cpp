/*
 * Gives shapes their shared render settings, saves and loads them, and sweeps a cross-section
 * along the shape's curves to make a mesh. GetRenderMesh and BuildDisplayMesh both go through
 * BuildRenderMesh, which takes the curves from MakePolyShape and the section from m_render. Save
 * and LoadShapeChunk move m_render as one raw block, so its memory layout is also its file layout.
 */
#include "host/ShapeObject.h"

#include "host/ILoad.h"
#include "host/ISave.h"
#include "host/PolyShape.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr float kTwoPi = 6.2831853f;
constexpr float kDegToRad = 0.017453292f;

// The direction of the curve at point i (the mean of the segments meeting
// there).
Point3 Tangent(const PolyLine& l, int i)
{
    const int n = l.numPts();
    const bool closed = l.IsClosed();
    Point3 in, out;
    // Adding n keeps the index from going negative: at point 0 of a closed line with 4 points the
    // previous point is 3. An open line's first point has no incoming segment.
    if (i > 0 || closed)
        in = (l[i].p - l[(i - 1 + n) % n].p).Normalize();
    if (i < n - 1 || closed)
        out = (l[(i + 1) % n].p - l[i].p).Normalize();
    Point3 t = (in + out).Normalize();
    // Opposite directions cancel where the line doubles back, and an open end has just one
    // segment; in both cases a single segment's direction serves.
    if (t.LengthSquared() == 0.0f)
        t = out.LengthSquared() > 0.0f ? out : in;
    return t;
}

}  // namespace

// The cast must come before the conversion to void*, because a base subobject can lie at another
// address than the object; the caller casts the result back to IShapeRectRenderParams*.
void* ShapeObject::GetInterface(ULONG id)
{
    if (id == I_SHAPE_RECT_RENDER_PARAMS)
        return static_cast<IShapeRectRenderParams*>(this);
    return Object::GetInterface(id);
}

int ShapeObject::CanConvertToType(Class_ID obtype)
{
    return obtype == GENERIC_SHAPE_CLASS_ID ? 1 : Object::CanConvertToType(obtype);
}

// For the generic shape class the answer is this object itself, not a copy, so it must not be
// deleted as a separate object.
Object* ShapeObject::ConvertToType(TimeValue t, Class_ID obtype)
{
    return obtype == GENERIC_SHAPE_CLASS_ID ? this : Object::ConvertToType(t, obtype);
}

Point3 ShapeObject::InterpCurve3D(TimeValue, int, float, int)
{
    return Point3();
}

Point3 ShapeObject::TangentCurve3D(TimeValue, int, float, int)
{
    return Point3();
}

Point3 ShapeObject::InterpPiece3D(TimeValue, int, int, float, int)
{
    return Point3();
}

Point3 ShapeObject::TangentPiece3D(TimeValue, int, int, float, int)
{
    return Point3();
}

IOResult ShapeObject::Save(ISave* isave)
{
    isave->BeginChunk(kShapeRenderChunk);
    // The result is held until EndChunk has run, so a failed write still closes its chunk.
    const IOResult res = isave->Write(&m_render, sizeof(m_render), nullptr);
    isave->EndChunk();
    return res;
}

// A chunk with another id answers IO_OK and is left unread, so a loop that also handles other
// chunks can call this for each one.
IOResult ShapeObject::LoadShapeChunk(ILoad* iload)
{
    if (iload->CurChunkID() != kShapeRenderChunk)
        return IO_OK;
    // The block is read straight into the struct, so a change to the size of ShapeRenderParams
    // makes earlier blocks fail here. Reading into a local leaves m_render as it was on failure.
    if (iload->CurChunkLength() != sizeof(ShapeRenderParams))
        return IO_ERROR;
    ShapeRenderParams p;
    if (iload->Read(&p, sizeof(p), nullptr) != IO_OK)
        return IO_ERROR;
    // Values outside what the parameters can mean come only from a broken
    // file; clamp them instead of refusing a scene over a display setting.
    if (p.sides < 3)
        p.sides = 3;
    if (p.vptSides < 3)
        p.vptSides = 3;
    m_render = p;
    return IO_OK;
}

IOResult ShapeObject::Load(ILoad* iload)
{
    IOResult res;
    while ((res = iload->OpenChunk()) == IO_OK) {
        const IOResult r = LoadShapeChunk(iload);
        // Closed before r is tested, so the chunk is not left open on the error path.
        iload->CloseChunk();
        if (r != IO_OK)
            return r;
    }
    return res == IO_END ? IO_OK : res;
}

// needDelete turns TRUE only together with a non-null mesh, which the caller then owns; on failure
// the unique_ptr frees it.
Mesh* ShapeObject::GetRenderMesh(TimeValue t, INode*, View&, BOOL& needDelete)
{
    needDelete = FALSE;
    if (!GetRenderable())
        return nullptr;
    auto mesh = std::make_unique<Mesh>();
    if (!BuildRenderMesh(t, *mesh, false))
        return nullptr;
    needDelete = TRUE;
    return mesh.release();
}

// Replaces the contents of mesh; false means no curve gave a face, and mesh then stays as FreeAll
// left it. viewport selects the vpt settings over the render ones.
bool ShapeObject::BuildRenderMesh(TimeValue t, Mesh& mesh, bool viewport)
{
    mesh.FreeAll();
    PolyShape shape;
    MakePolyShape(t, shape, -1, FALSE);
    const ShapeRenderParams& r = m_render;
    const bool rect = viewport ? r.vptRectangular : r.rectangular;
    std::vector<Point3> profile;  // (n, b) offsets, counter-clockwise about the tangent
    if (rect) {
        const float hl = (viewport ? r.vptLength : r.length) * 0.5f;
        const float hw = (viewport ? r.vptWidth : r.width) * 0.5f;
        const float a = (viewport ? r.vptAngle2 : r.angle2) * kDegToRad;
        // Length runs along the frame's normal and width along its binormal: length 6 and width 2
        // give corners at (±3, ±1) before the turn by a.
        for (const Point3& c : {Point3(hl, hw, 0), Point3(-hl, hw, 0), Point3(-hl, -hw, 0), Point3(hl, -hw, 0)})
            profile.emplace_back(c.x * std::cos(a) - c.y * std::sin(a), c.x * std::sin(a) + c.y * std::cos(a), 0.0f);
    } else {
        const int sides = viewport ? r.vptSides : r.sides;
        const float radius = (viewport ? r.vptThickness : r.thickness) * 0.5f;
        const float a = (viewport ? r.vptAngle : r.angle) * kDegToRad;
        for (int k = 0; k < sides; ++k) {
            const float u = a + kTwoPi * static_cast<float>(k) / static_cast<float>(sides);
            profile.emplace_back(radius * std::cos(u), radius * std::sin(u), 0.0f);
        }
    }
    const int s = static_cast<int>(profile.size());
    std::vector<Point3> verts;
    std::vector<Face> faces;
    auto face = [&faces](int a, int b, int c, MtlID id) {
        Face f;
        f.setVerts(static_cast<DWORD>(a), static_cast<DWORD>(b), static_cast<DWORD>(c));
        f.setMatID(id);
        faces.push_back(f);
    };
    for (const PolyLine& l : shape.lines) {
        const int n = l.numPts();
        if (n < 2)
            continue;
        // A closed line with two points is swept as an open one: one segment and two caps.
        const bool closed = l.IsClosed() && n >= 3;
        const int first = static_cast<int>(verts.size());
        // Frames carried along the curve so the section does not twist.
        Point3 normal;
        for (int i = 0; i < n; ++i) {
            const Point3 tan = Tangent(l, i);
            if (i == 0) {
                Matrix3 frame;
                MatrixFromNormal(tan, frame);
                normal = frame.GetRow(0);
            } else {
                // Removes from the previous normal its part along the new tangent, which turns the
                // frame as little as the bend allows. If nothing remains, the old normal lay along
                // the tangent and a new frame is started.
                normal = (normal - tan * (normal % tan)).Normalize();
                if (normal.LengthSquared() == 0.0f) {
                    Matrix3 frame;
                    MatrixFromNormal(tan, frame);
                    normal = frame.GetRow(0);
                }
            }
            const Point3 binormal = tan ^ normal;
            for (const Point3& q : profile)
                verts.push_back(l[i].p + normal * q.x + binormal * q.y);
        }
        const int segs = closed ? n : n - 1;
        for (int i = 0; i < segs; ++i) {
            const int j = (i + 1) % n;
            const MtlID id = l[i].GetMatID();
            for (int k = 0; k < s; ++k) {
                // Point i owns the s vertices from first + i * s. With first 0, s 4, i 1 and k 3,
                // a is 7, b 11, c 4 and d 8: k + 1 wraps to 0, closing the ring. The order a, c, b
                // faces outward because the profile runs counter-clockwise about the tangent.
                const int a = first + i * s + k, b = first + j * s + k;
                const int c = first + i * s + (k + 1) % s, d = first + j * s + (k + 1) % s;
                face(a, c, b, id);
                face(c, d, b, id);
            }
        }
        if (!closed) {
            const int startCentre = static_cast<int>(verts.size());
            verts.push_back(l[0].p);
            const int endCentre = static_cast<int>(verts.size());
            verts.push_back(l[n - 1].p);
            for (int k = 0; k < s; ++k) {
                const int k1 = (k + 1) % s;
                // The caps wind in opposite senses so that both face away from the tube. The end
                // cap takes its material from point n - 2, which starts the last segment of an
                // open line.
                face(startCentre, first + k1, first + k, l[0].GetMatID());
                face(endCentre, first + (n - 1) * s + k, first + (n - 1) * s + k1, l[n - 2].GetMatID());
            }
        }
    }
    if (faces.empty())
        return false;
    mesh.setNumVerts(static_cast<int>(verts.size()));
    mesh.verts = std::move(verts);
    mesh.setNumFaces(static_cast<int>(faces.size()));
    mesh.faces = std::move(faces);
    mesh.InvalidateTopologyCache();
    if (r.autosmooth)
        mesh.AutoSmooth(r.autosmoothThreshold * kDegToRad);
    if (r.genUVs)
        mesh.ApplyUVWMap(MAP_BOX, 1.0f, 1.0f, 1.0f, false, false, false, false, Matrix3(true), 1);
    // Comes after AutoSmooth, because the normals depend on the smoothing groups it assigns.
    mesh.buildNormals();
    return true;
}

// With the viewport option off, the display mesh is built from the render settings, so it shows
// the section that GetRenderMesh produces.
bool ShapeObject::BuildDisplayMesh(TimeValue t, Mesh& mesh)
{
    if (!GetRenderable() || !GetDispRenderMesh())
        return false;
    return BuildRenderMesh(t, mesh, GetUseViewport() != FALSE);
}
