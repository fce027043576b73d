/*
 * Caps outlines by feeding them to the GLU tessellator and turning the triangles it returns into
 * mesh faces. CapMesh first checks the polygons against the cap info and the mesh, then sends each
 * contour vertex to GLU with a pointer to its mesh index. The callbacks collect triangles and
 * crossing points in one Tess object, passed to them as the polygon data. The mesh is changed only
 * after GLU has finished without error, so each earlier return leaves it untouched.
 */
#include "host/MeshCapper.h"

#include "host/PolyShape.h"

#include <GL/glu.h>

#include <array>
#include <deque>

void MeshCapInfo::Init(const PolyShape& shape, int capType)
{
    m_capType = capType;
    m_pointCounts.clear();
    m_valid = false;
    for (const PolyLine& line : shape.lines) {
        m_pointCounts.push_back(line.numPts());
        // One closed line of at least three points is enough to make the whole cap valid; open
        // lines are still counted, so that line numbers match the shape's.
        if (line.IsClosed() && line.numPts() >= 3)
            m_valid = true;
    }
}

int MeshCapInfo::PointCount(int line) const
{
    return line >= 0 && line < NumLines() ? m_pointCounts[static_cast<std::size_t>(line)] : 0;
}

MeshCapper::MeshCapper(const PolyShape& shape)
{
    // Polygons start empty, one for each line; the point counts are kept so that CapMesh can tell
    // whether a cap info fits this shape.
    m_polys.resize(shape.lines.size());
    for (const PolyLine& line : shape.lines)
        m_lineCounts.push_back(line.numPts());
}

MeshCapPoly& MeshCapper::operator[](int i)
{
    if (i < 0 || i >= NumPolys()) {
        // The spare is emptied on each bad index, so nothing written through an earlier one
        // remains.
        m_spare = MeshCapPoly();
        return m_spare;
    }
    return m_polys[static_cast<std::size_t>(i)];
}

namespace {

// State of one tessellation, reached from the GLU callbacks.
struct Tess {
    Mesh* mesh = nullptr;
    std::deque<std::array<GLdouble, 3>> coords;  // stable addresses for GLU
    std::deque<int> ids;                         // mesh vertex per GLU vertex
    std::vector<Point3> newVerts;                // made where outlines cross
    std::vector<int> corner;                     // current triangle
    std::vector<bool> cornerEdge;
    std::vector<std::array<int, 3>> tris;
    std::vector<std::array<bool, 3>> triEdges;
    GLboolean edgeFlag = GL_TRUE;
    bool failed = false;
    int baseVerts = 0;
};

void OnBegin(GLenum, void*) {}

void OnEdgeFlag(GLboolean flag, void* data)
{
    static_cast<Tess*>(data)->edgeFlag = flag;
}

void OnVertex(void* vertex, void* data)
{
    Tess* t = static_cast<Tess*>(data);
    t->corner.push_back(*static_cast<int*>(vertex));
    // GLU reports the flag apart from the vertices, so the last value received holds for each
    // vertex until another arrives.
    t->cornerEdge.push_back(t->edgeFlag == GL_TRUE);
    if (t->corner.size() == 3) {
        t->tris.push_back({t->corner[0], t->corner[1], t->corner[2]});
        t->triEdges.push_back({t->cornerEdge[0], t->cornerEdge[1], t->cornerEdge[2]});
        t->corner.clear();
        t->cornerEdge.clear();
    }
}

void OnEnd(void* data)
{
    Tess* t = static_cast<Tess*>(data);
    t->corner.clear();
    t->cornerEdge.clear();
}

Point3 PointOf(const Tess& t, int id)
{
    // Ids below baseVerts name mesh vertices, the rest points made during this run: with baseVerts
    // 10, id 12 is newVerts[2].
    if (id < t.baseVerts)
        return t.mesh->verts[static_cast<std::size_t>(id)];
    return t.newVerts[static_cast<std::size_t>(id - t.baseVerts)];
}

void OnCombine(GLdouble coords[3], void* vertexData[4], GLfloat weight[4], void** out, void* data)
{
    Tess* t = static_cast<Tess*>(data);
    // The new mesh point is the weighted mix of the mesh points (the
    // coordinates GLU gives are in the triangulation plane).
    Point3 p;
    // GLU passes null for entries it doesn't use. An entry may itself be an earlier crossing
    // point, which is why the lookup goes through PointOf.
    for (int k = 0; k < 4; ++k)
        if (vertexData[k] && weight[k] != 0.0f)
            p += PointOf(*t, *static_cast<int*>(vertexData[k])) * weight[k];
    t->coords.push_back({coords[0], coords[1], coords[2]});
    // The id is taken before the point is pushed, so it equals the place the point will have once
    // newVerts is appended to the mesh.
    t->ids.push_back(t->baseVerts + static_cast<int>(t->newVerts.size()));
    t->newVerts.push_back(p);
    *out = &t->ids.back();
}

void OnError(GLenum, void* data)
{
    static_cast<Tess*>(data)->failed = true;
}

}  // namespace

int MeshCapper::CapMesh(Mesh& mesh, const MeshCapInfo& capInfo, bool flip, DWORD smooth, const Matrix3* tm,
                        int mtlID)
{
    if (!capInfo.IsValid() || capInfo.NumLines() != NumPolys())
        return 0;
    for (int i = 0; i < NumPolys(); ++i)
        if (capInfo.PointCount(i) != m_lineCounts[static_cast<std::size_t>(i)])
            return 0;
    const int nv = mesh.getNumVerts();
    bool any = false;
    for (const MeshCapPoly& poly : m_polys) {
        for (int v : poly.verts)
            if (v < 0 || v >= nv)
                return 0;
        any = any || poly.numVerts() >= 3;
    }
    if (!any)
        return 0;

    GLUtesselator* glu = gluNewTess();
    if (!glu)
        return 0;
    Tess t;
    t.mesh = &mesh;
    t.baseVerts = nv;
    using Fn = _GLUfuncptr;
    gluTessCallback(glu, GLU_TESS_BEGIN_DATA, reinterpret_cast<Fn>(&OnBegin));
    // Having an edge flag callback makes GLU emit separate triangles only, no fans or strips.
    // OnBegin can therefore ignore the primitive type and OnVertex can cut the stream after every
    // third corner.
    gluTessCallback(glu, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<Fn>(&OnEdgeFlag));
    gluTessCallback(glu, GLU_TESS_VERTEX_DATA, reinterpret_cast<Fn>(&OnVertex));
    gluTessCallback(glu, GLU_TESS_END_DATA, reinterpret_cast<Fn>(&OnEnd));
    gluTessCallback(glu, GLU_TESS_COMBINE_DATA, reinterpret_cast<Fn>(&OnCombine));
    gluTessCallback(glu, GLU_TESS_ERROR_DATA, reinterpret_cast<Fn>(&OnError));
    // An outline inside another encloses an area of winding 2 or 0, depending on direction; both
    // are even, so it stays open.
    gluTessProperty(glu, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
    // A fixed normal stops GLU from working one out from the points, which could turn the
    // triangles the other way.
    gluTessNormal(glu, 0.0, 0.0, 1.0);

    gluTessBeginPolygon(glu, &t);
    for (const MeshCapPoly& poly : m_polys) {
        if (poly.numVerts() < 3)
            continue;
        gluTessBeginContour(glu);
        for (int v : poly.verts) {
            const Point3 p = tm ? mesh.verts[static_cast<std::size_t>(v)] * *tm : mesh.verts[static_cast<std::size_t>(v)];
            t.coords.push_back({p.x, p.y, p.z});
            t.ids.push_back(v);
            // GLU keeps both pointers until the polygon ends, when the callbacks read them, so
            // neither element may move before then.
            gluTessVertex(glu, t.coords.back().data(), &t.ids.back());
        }
        gluTessEndContour(glu);
    }
    gluTessEndPolygon(glu);
    gluDeleteTess(glu);

    if (t.failed || t.tris.empty())
        return 0;

    // The vertex count is still the one stored in baseVerts, so the ids given out by OnCombine fit
    // the places filled here.
    const int firstNew = mesh.getNumVerts();
    mesh.setNumVerts(firstNew + static_cast<int>(t.newVerts.size()), true);
    for (std::size_t k = 0; k < t.newVerts.size(); ++k)
        mesh.verts[static_cast<std::size_t>(firstNew) + k] = t.newVerts[k];

    const int firstFace = mesh.getNumFaces();
    mesh.setNumFaces(firstFace + static_cast<int>(t.tris.size()), true);
    for (std::size_t k = 0; k < t.tris.size(); ++k) {
        Face& f = mesh.faces[static_cast<std::size_t>(firstFace) + k];
        // GLU's flag on a vertex tells whether the edge leaving it lies on
        // an outline.
        f.setVerts(static_cast<DWORD>(t.tris[k][0]), static_cast<DWORD>(t.tris[k][1]),
                   static_cast<DWORD>(t.tris[k][2]));
        f.setEdgeVisFlags(t.triEdges[k][0], t.triEdges[k][1], t.triEdges[k][2]);
        f.setSmGroup(smooth);
        f.setMatID(mtlID < 0 ? 0 : static_cast<MtlID>(mtlID));
        if (flip)
            f.Flip();
    }
    mesh.InvalidateTopologyCache();
    return 1;
}
