#include "host/ExtrudeMod.h"

#include "host/ILoad.h"
#include "host/ISave.h"
#include "host/PolyShape.h"
#include "host/ShapeObject.h"
#include "host/TriObject.h"

#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr USHORT kParamsChunk = 0x2900;

// Signed area of the outline's projection on the xy plane (positive when it
// runs counter-clockwise seen from +z).
double SignedArea(const std::vector<Point3>& p)
{
    double a = 0.0;
    for (std::size_t i = 0, n = p.size(); i < n; ++i) {
        const Point3& u = p[i];
        const Point3& v = p[(i + 1) % n];
        a += static_cast<double>(u.x) * v.y - static_cast<double>(v.x) * u.y;
    }
    return a * 0.5;
}

bool Inside(const Point3& q, const std::vector<Point3>& poly)
{
    bool in = false;
    for (std::size_t i = 0, n = poly.size(), j = n - 1; i < n; j = i++) {
        const Point3& a = poly[i];
        const Point3& b = poly[j];
        if ((a.y > q.y) != (b.y > q.y) && q.x < (b.x - a.x) * (q.y - a.y) / (b.y - a.y) + a.x)
            in = !in;
    }
    return in;
}

// Collects the cap triangles GLU hands out; vertices are indices into the
// mesh, new ones (where curves cross) appended to `extra`.
struct CapTess {
    std::vector<int> tris;
    std::vector<Point3> extra;
    int base = 0;  // mesh index of the first extra vertex
    std::vector<std::unique_ptr<GLdouble[]>> coords;
    bool failed = false;
};

void TessBegin(GLenum, void*) {}
void TessEdgeFlag(GLboolean, void*) {}

void TessVertex(void* vertexData, void* polygonData)
{
    auto* t = static_cast<CapTess*>(polygonData);
    t->tris.push_back(static_cast<int>(reinterpret_cast<std::intptr_t>(vertexData)));
}

void TessCombine(GLdouble coords[3], void*[4], GLfloat[4], void** outData, void* polygonData)
{
    auto* t = static_cast<CapTess*>(polygonData);
    const int index = t->base + static_cast<int>(t->extra.size());
    t->extra.emplace_back(coords[0], coords[1], coords[2]);
    *outData = reinterpret_cast<void*>(static_cast<std::intptr_t>(index));
}

void TessError(GLenum, void* polygonData)
{
    static_cast<CapTess*>(polygonData)->failed = true;
}

// Triangulates the closed outlines (points given by ring index into the
// mesh) in the xy plane.
bool Tessellate(const std::vector<std::vector<int>>& rings, const std::vector<Point3>& verts, CapTess& out)
{
    GLUtesselator* tess = gluNewTess();
    if (!tess)
        return false;
    gluTessCallback(tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<_GLUfuncptr>(&TessBegin));
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(&TessVertex));
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<_GLUfuncptr>(&TessCombine));
    gluTessCallback(tess, GLU_TESS_ERROR_DATA, reinterpret_cast<_GLUfuncptr>(&TessError));
    // An edge-flag callback makes GLU hand out separate triangles only.
    gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<_GLUfuncptr>(&TessEdgeFlag));
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
    gluTessNormal(tess, 0.0, 0.0, 1.0);
    gluTessBeginPolygon(tess, &out);
    for (const std::vector<int>& ring : rings) {
        gluTessBeginContour(tess);
        for (int vi : ring) {
            auto c = std::make_unique<GLdouble[]>(3);
            const Point3& p = verts[static_cast<std::size_t>(vi)];
            c[0] = p.x;
            c[1] = p.y;
            c[2] = 0.0;
            gluTessVertex(tess, c.get(), reinterpret_cast<void*>(static_cast<std::intptr_t>(vi)));
            out.coords.push_back(std::move(c));
        }
        gluTessEndContour(tess);
    }
    gluTessEndPolygon(tess);
    gluDeleteTess(tess);
    return !out.failed && out.tris.size() % 3 == 0;
}

}  // namespace

ExtrudeMod::ExtrudeMod()
    : m_pblock({{kAmount, ParamType::Float, 0.0f, 0, {}},
                {kSegments, ParamType::Int, 0.0f, 1, {}},
                {kCapStart, ParamType::Int, 0.0f, 1, {}},
                {kCapEnd, ParamType::Int, 0.0f, 1, {}},
                {kCapType, ParamType::Int, 0.0f, 0, {}},
                {kOutput, ParamType::Int, 0.0f, 1, {}},
                {kMapping, ParamType::Int, 0.0f, 0, {}},
                {kGenMatIDs, ParamType::Int, 0.0f, 1, {}},
                {kUseShapeIDs, ParamType::Int, 0.0f, 0, {}},
                {kSmooth, ParamType::Int, 0.0f, 1, {}}})
{
}

Class_ID ExtrudeMod::InputType()
{
    return GENERIC_SHAPE_CLASS_ID;
}

ReferenceTarget* ExtrudeMod::Clone(RemapDir& remap)
{
    auto* copy = new ExtrudeMod();
    copy->m_pblock = m_pblock;
    if (!IsEnabled())
        copy->DisableMod();
    BaseClone(this, copy, remap);
    return copy;
}

IOResult ExtrudeMod::Save(ISave* isave)
{
    isave->BeginChunk(kParamsChunk);
    const IOResult res = m_pblock.Save(isave);
    isave->EndChunk();
    return res;
}

IOResult ExtrudeMod::Load(ILoad* iload)
{
    IOResult res;
    while ((res = iload->OpenChunk()) == IO_OK) {
        IOResult r = IO_OK;
        if (iload->CurChunkID() == kParamsChunk)
            r = m_pblock.Load(iload);
        iload->CloseChunk();
        if (r != IO_OK)
            return r;
    }
    return res == IO_END ? IO_OK : res;
}

bool BuildExtrusion(const std::vector<ExtrudeOutline>& input, const ExtrudeSettings& s, Mesh& mesh)
{
    const int segs = std::max(1, s.segments);
    struct Line {
        std::vector<Point3> pts;
        std::vector<MtlID> ids;
        bool closed;
        int first = 0;  // mesh index of the ring at level 0
    };
    std::vector<Line> lines;
    for (const ExtrudeOutline& o : input) {
        Line l{o.points, o.segMatIDs, o.closed && o.points.size() >= 3};
        // A closing point that repeats the first adds nothing but a
        // zero-length wall.
        if (l.closed && l.pts.front().Equals(l.pts.back(), 0.0f))
            l.pts.pop_back();
        if (l.pts.size() < (l.closed ? 3u : 2u))
            continue;
        l.ids.resize(l.pts.size(), 0);
        lines.push_back(std::move(l));
    }
    mesh.FreeAll();
    if (lines.empty())
        return false;

    // Walls face out when outer curves run counter-clockwise and holes
    // clockwise (seen from +z); turn the curves that run the other way.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!lines[i].closed)
            continue;
        int depth = 0;
        for (std::size_t j = 0; j < lines.size(); ++j)
            if (j != i && lines[j].closed && Inside(lines[i].pts.front(), lines[j].pts))
                ++depth;
        const bool ccw = SignedArea(lines[i].pts) > 0.0;
        if (ccw != (depth % 2 == 0)) {
            std::reverse(lines[i].pts.begin(), lines[i].pts.end());
            // Segment i ran from point i to i+1; reversed, segment k runs
            // from old point n-1-k to old n-2-k, i.e. old segment n-2-k.
            std::vector<MtlID> ids(lines[i].ids.size());
            const int n = static_cast<int>(ids.size());
            for (int k = 0; k < n; ++k)
                ids[static_cast<std::size_t>(k)] = lines[i].ids[static_cast<std::size_t>((n - 2 - k + n) % n)];
            lines[i].ids = ids;
        }
    }

    std::vector<Point3> verts;
    std::vector<Face> faces;
    const Point3 up(0.0f, 0.0f, s.amount);
    for (Line& l : lines) {
        l.first = static_cast<int>(verts.size());
        for (int k = 0; k <= segs; ++k)
            for (const Point3& p : l.pts)
                verts.push_back(p + up * (static_cast<float>(k) / static_cast<float>(segs)));
    }
    auto addFace = [&faces](int a, int b, int c, MtlID id, DWORD sm, bool ea, bool eb, bool ec) {
        Face f;
        f.setVerts(static_cast<DWORD>(a), static_cast<DWORD>(b), static_cast<DWORD>(c));
        f.setMatID(id);
        f.setSmGroup(sm);
        f.setEdgeVisFlags(ea, eb, ec);
        faces.push_back(f);
    };
    for (const Line& l : lines) {
        const int n = static_cast<int>(l.pts.size());
        const int nseg = l.closed ? n : n - 1;
        for (int k = 0; k < segs; ++k) {
            for (int i = 0; i < nseg; ++i) {
                const int j = (i + 1) % n;
                const int a = l.first + k * n + i, b = l.first + k * n + j;
                const int c = a + n, d = b + n;
                const MtlID id = s.useShapeIDs ? l.ids[static_cast<std::size_t>(i)] : (s.genMatIDs ? 2 : 0);
                const DWORD sm = s.smooth ? 1u : 0u;
                addFace(a, b, d, id, sm, true, true, false);
                addFace(d, c, a, id, sm, true, true, false);
            }
        }
    }

    std::vector<std::vector<int>> rings;
    for (const Line& l : lines) {
        if (!l.closed)
            continue;
        std::vector<int> r;
        for (int i = 0; i < static_cast<int>(l.pts.size()); ++i)
            r.push_back(l.first + i);
        rings.push_back(std::move(r));
    }
    if (!rings.empty() && (s.capStart || s.capEnd)) {
        CapTess tess;
        tess.base = static_cast<int>(verts.size());
        if (Tessellate(rings, verts, tess)) {
            // Where curves cross, GLU made new points: they sit in both caps.
            const int extraStart = static_cast<int>(verts.size());
            const int nExtra = static_cast<int>(tess.extra.size());
            for (const Point3& p : tess.extra)
                verts.emplace_back(p.x, p.y, 0.0f);
            for (const Point3& p : tess.extra)
                verts.push_back(Point3(p.x, p.y, 0.0f) + up);
            // The same vertex one level up: rings shift by segs * ring size,
            // crossing points by the number of them.
            auto top = [&](int vi) {
                if (vi >= extraStart)
                    return vi + nExtra;
                for (const Line& l : lines) {
                    const int n = static_cast<int>(l.pts.size());
                    if (vi >= l.first && vi < l.first + n)
                        return vi + segs * n;
                }
                return vi;
            };
            for (std::size_t t = 0; t + 2 < tess.tris.size(); t += 3) {
                int a = tess.tris[t], b = tess.tris[t + 1], c = tess.tris[t + 2];
                const Point3 nrm = (verts[static_cast<std::size_t>(b)] - verts[static_cast<std::size_t>(a)]) ^
                                   (verts[static_cast<std::size_t>(c)] - verts[static_cast<std::size_t>(a)]);
                if (nrm.z < 0.0f)
                    std::swap(b, c);
                if (s.capEnd)
                    addFace(top(a), top(b), top(c), s.genMatIDs ? 1 : 0, 0, true, true, true);
                if (s.capStart)
                    addFace(a, c, b, 0, 0, true, true, true);
            }
        }
    }

    if (s.amount < 0.0f)
        for (Face& f : faces)
            f.Flip();
    mesh.setNumVerts(static_cast<int>(verts.size()));
    mesh.verts = std::move(verts);
    mesh.setNumFaces(static_cast<int>(faces.size()));
    mesh.faces = std::move(faces);
    mesh.InvalidateTopologyCache();
    if (s.mapping)
        mesh.ApplyUVWMap(MAP_BOX, 1.0f, 1.0f, 1.0f, false, false, false, false, Matrix3(true), 1);
    mesh.buildNormals();
    return true;
}

void ExtrudeMod::ModifyObject(TimeValue t, ModContext&, ObjectState* os, INode*)
{
    auto* shape = os ? dynamic_cast<ShapeObject*>(os->obj) : nullptr;
    if (!shape)
        return;
    PolyShape ps;
    shape->MakePolyShape(t, ps, -1, FALSE);
    std::vector<ExtrudeOutline> outlines;
    for (const PolyLine& line : ps.lines) {
        ExtrudeOutline o;
        o.closed = line.IsClosed();
        for (const PolyPt& p : line.pts) {
            o.points.push_back(p.p);
            o.segMatIDs.push_back(p.GetMatID());
        }
        outlines.push_back(std::move(o));
    }
    ExtrudeSettings s;
    s.amount = m_pblock.GetFloat(kAmount, t);
    s.segments = m_pblock.GetInt(kSegments, t);
    s.capStart = m_pblock.GetInt(kCapStart, t) != 0;
    s.capEnd = m_pblock.GetInt(kCapEnd, t) != 0;
    s.mapping = m_pblock.GetInt(kMapping, t) != 0;
    s.genMatIDs = m_pblock.GetInt(kGenMatIDs, t) != 0;
    s.useShapeIDs = m_pblock.GetInt(kUseShapeIDs, t) != 0;
    s.smooth = m_pblock.GetInt(kSmooth, t) != 0;
    auto* tri = new TriObject();
    BuildExtrusion(outlines, s, tri->GetMesh());
    os->obj = tri;
}
