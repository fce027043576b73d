/*
 * Keeps an indexed triangle mesh consistent while it is resized, transformed, mapped, smoothed,
 * drawn and merged. Position and face edits end by invalidating the cached normals and bounds,
 * which the getters rebuild on the next request. UnifyNormals, AutoEdge and AutoSmooth work from a
 * temporary table of the faces on each edge, and the last two also compare face normals. Map
 * channels keep their own vertex and face lists, so operations that reorder, flip or drop faces
 * have to repeat the change in the supported channels. Faces with out-of-range vertex indices are
 * tolerated: geometry code tests for them before it reads a vertex.
 */
#include "host/Mesh.h"

#include "host/GraphicsWindow.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <new>
#include <numeric>
#include <utility>

namespace {

constexpr float kTwoPi = 6.28318530717958647692f;
constexpr float kPi = 3.14159265358979323846f;

using EdgeKey = std::pair<DWORD, DWORD>;

// Puts the smaller index first so that both directions of an edge share one key: (7, 3) and (3, 7)
// both become (3, 7).
EdgeKey MakeKey(DWORD a, DWORD b)
{
    return a < b ? EdgeKey(a, b) : EdgeKey(b, a);
}

// Faces on each undirected edge, in face order.
std::map<EdgeKey, std::vector<DWORD>> EdgeFaces(const Mesh& mesh)
{
    // Works on indices alone and reads no vertex, so faces with out-of-range indices are listed
    // too and callers must filter them. A face that repeats a vertex, such as (4, 4, 9), is listed
    // twice under edge (4, 9), which is why callers compare the two entries of a pair.
    std::map<EdgeKey, std::vector<DWORD>> edges;
    for (int f = 0; f < mesh.getNumFaces(); ++f) {
        const Face& face = mesh.faces[static_cast<std::size_t>(f)];
        for (int e = 0; e < 3; ++e)
            edges[MakeKey(face.v[e], face.v[(e + 1) % 3])].push_back(static_cast<DWORD>(f));
    }
    return edges;
}

// The comparison is unsigned, so UNDEFINED and negative numbers cast to DWORD fail it as well.
bool FaceValid(const Mesh& mesh, const Face& f)
{
    const auto n = static_cast<DWORD>(mesh.getNumVerts());
    return f.v[0] < n && f.v[1] < n && f.v[2] < n;
}

}  // namespace

int Face::GetEdgeIndex(DWORD a, DWORD b) const
{
    for (int e = 0; e < 3; ++e) {
        const DWORD p = v[e], q = v[(e + 1) % 3];
        if ((p == a && q == b) || (p == b && q == a))
            return e;
    }
    return -1;
}

void Face::Flip()
{
    // (v0, v1, v2) -> (v0, v2, v1): edge 0 becomes the old edge 2, edge 2 the
    // old edge 0, edge 1 stays.
    std::swap(v[1], v[2]);
    // Both flags are read before either is written, otherwise the second write would copy the
    // first. With only edge 0 visible before the flip, only edge 2 is visible after it.
    const bool a = getEdgeVis(0), c = getEdgeVis(2);
    setEdgeVis(0, c);
    setEdgeVis(2, a);
}

// Channels 0 and 1 exist from the start but are unsupported until something fills them.
Mesh::Mesh()
{
    m_maps.resize(2);
}

bool Mesh::setNumVerts(int n, bool keep)
{
    n = std::max(n, 0);
    try {
        // The new arrays are built aside and moved in only after the allocations are done, which
        // is what lets a failure leave the mesh untouched. Faces are not renumbered here, so
        // shrinking can leave faces that FaceValid rejects.
        std::vector<Point3> next;
        if (keep) {
            next.reserve(static_cast<std::size_t>(n));
            next.assign(verts.begin(), verts.begin() + std::min<std::ptrdiff_t>(n, getNumVerts()));
        }
        next.resize(static_cast<std::size_t>(n));
        BitArray sel = vertSel;
        sel.SetSize(n, keep);
        verts = std::move(next);
        vertSel = std::move(sel);
    } catch (const std::bad_alloc&) {
        // Out of memory: the mesh stays as it was.
        return false;
    }
    InvalidateGeomCache();
    return true;
}

bool Mesh::setNumFaces(int n, bool keep)
{
    n = std::max(n, 0);
    try {
        std::vector<Face> next;
        if (keep) {
            next.reserve(static_cast<std::size_t>(n));
            next.assign(faces.begin(), faces.begin() + std::min<std::ptrdiff_t>(n, getNumFaces()));
        }
        next.resize(static_cast<std::size_t>(n));
        // The channels are copied whole so that they change together with the faces or not at all.
        // Supported channels are resized in step to hold one map face per face; added map faces
        // point at map vertex 0.
        std::vector<MeshMap> maps = m_maps;
        for (MeshMap& map : maps)
            if (map.support) {
                if (!keep)
                    map.tf.assign(static_cast<std::size_t>(n), TVFace());
                else
                    map.tf.resize(static_cast<std::size_t>(n));
            }
        BitArray sel = faceSel;
        sel.SetSize(n, keep);
        faces = std::move(next);
        m_maps = std::move(maps);
        faceSel = std::move(sel);
    } catch (const std::bad_alloc&) {
        // Out of memory: the mesh stays as it was.
        return false;
    }
    InvalidateTopologyCache();
    return true;
}

void Mesh::FreeAll()
{
    verts.clear();
    faces.clear();
    vertSel.SetSize(0);
    faceSel.SetSize(0);
    for (MeshMap& map : m_maps)
        map.Clear();
    InvalidateTopologyCache();
}

// The count is clamped to 0..MAX_MESHMAPS. Resizing may move the channels in memory, so a
// reference obtained from Map must not be used after this call.
void Mesh::setNumMaps(int n, bool keep)
{
    n = std::clamp(n, 0, MAX_MESHMAPS);
    if (!keep)
        m_maps.assign(static_cast<std::size_t>(n), MeshMap());
    else
        m_maps.resize(static_cast<std::size_t>(n));
}

bool Mesh::mapSupport(int ch) const
{
    return ch >= 0 && ch < getNumMaps() && m_maps[static_cast<std::size_t>(ch)].support;
}

void Mesh::setMapSupport(int ch, bool support)
{
    if (ch < 0 || ch >= MAX_MESHMAPS)
        return;
    // Switching a missing channel off needs no storage, so the channel list grows only when
    // support is being turned on.
    if (ch >= getNumMaps()) {
        if (!support)
            return;
        setNumMaps(ch + 1, true);
    }
    MeshMap& map = m_maps[static_cast<std::size_t>(ch)];
    if (!support) {
        map.Clear();
        return;
    }
    // An already supported channel keeps its coordinates; repeating the call does not reset them.
    if (map.support)
        return;
    map.support = true;
    map.tv.assign(1, UVVert());
    map.tf.assign(faces.size(), TVFace());
}

// Creates missing channels up to ch, but leaves them unsupported. Out-of-range numbers are clamped
// instead of refused: -1 gives channel 0 and 500 gives channel 99. The returned reference lasts
// until the channel list is resized.
MeshMap& Mesh::Map(int ch)
{
    if (ch >= getNumMaps() || getNumMaps() == 0)
        setNumMaps(std::clamp(ch + 1, 1, MAX_MESHMAPS), true);
    return m_maps[static_cast<std::size_t>(std::clamp(ch, 0, getNumMaps() - 1))];
}

const MeshMap& Mesh::Map(int ch) const
{
    // One shared empty channel answers for missing numbers, because a const mesh cannot grow its
    // list.
    static const MeshMap kEmpty;
    if (ch < 0 || ch >= getNumMaps())
        return kEmpty;
    return m_maps[static_cast<std::size_t>(ch)];
}

bool Mesh::setNumMapVerts(int ch, int n, bool keep)
{
    if (ch < 0 || ch >= MAX_MESHMAPS)
        return false;
    // Asking for no vertices on an unsupported channel counts as success and must not switch
    // support on as a side effect.
    if (n <= 0 && !mapSupport(ch))
        return true;
    if (!mapSupport(ch)) {
        setMapSupport(ch, true);
        // The channel has just been given its single zero vertex, which is not caller data, so
        // there is nothing to keep.
        keep = false;
    }
    MeshMap& map = Map(ch);
    n = std::max(n, 0);
    try {
        if (!keep)
            map.tv.assign(static_cast<std::size_t>(n), UVVert());
        else
            map.tv.resize(static_cast<std::size_t>(n));
    } catch (const std::bad_alloc&) {
        return false;
    }
    // The channel stays supported while either list has entries. On a mesh with faces, setting the
    // vertex count to 0 therefore leaves it supported, since its map faces remain.
    if (map.tv.empty() && map.tf.empty())
        map.support = false;
    return true;
}

bool Mesh::setNumMapFaces(int ch, int n, bool keep)
{
    if (ch < 0 || ch >= MAX_MESHMAPS)
        return false;
    if (n <= 0 && !mapSupport(ch))
        return true;
    // Turning support on also supplies map vertex 0, so the zeroed map faces made below have a
    // vertex to point at.
    if (!mapSupport(ch))
        setMapSupport(ch, true);
    MeshMap& map = Map(ch);
    n = std::max(n, 0);
    try {
        if (!keep)
            map.tf.assign(static_cast<std::size_t>(n), TVFace());
        else
            map.tf.resize(static_cast<std::size_t>(n));
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (map.tv.empty() && map.tf.empty())
        map.support = false;
    return true;
}

int Mesh::getNumMapVerts(int ch) const
{
    return mapSupport(ch) ? Map(ch).getNumVerts() : 0;
}

void Mesh::InvalidateGeomCache()
{
    m_normalsValid = false;
    m_boxValid = false;
}

void Mesh::InvalidateTopologyCache()
{
    InvalidateGeomCache();
}

// Fills both normal caches in one pass over the faces. Faces with bad indices keep a zero normal,
// which leaves the face cache aligned with the face array.
void Mesh::buildNormals()
{
    m_faceNormals.assign(faces.size(), Point3());
    m_vertNormals.assign(verts.size(), Point3());
    for (std::size_t f = 0; f < faces.size(); ++f) {
        const Face& face = faces[f];
        if (!FaceValid(*this, face))
            continue;
        const Point3& a = verts[face.v[0]];
        const Point3& b = verts[face.v[1]];
        const Point3& c = verts[face.v[2]];
        const Point3 n = CrossProd(b - a, c - a).Normalize();
        m_faceNormals[f] = n;
        const Point3 p[3] = {a, b, c};
        for (int k = 0; k < 3; ++k) {
            const Point3 e1 = (p[(k + 1) % 3] - p[k]).Normalize();
            const Point3 e2 = (p[(k + 2) % 3] - p[k]).Normalize();
            // Weighting by corner angle makes the result independent of how a flat side is
            // triangulated: a square corner split into two 45 degree corners adds as much as one
            // 90 degree corner. The clamp is needed because rounding can push the dot product just
            // past 1, where acos returns NaN.
            const float angle = std::acos(std::clamp(DotProd(e1, e2), -1.0f, 1.0f));
            m_vertNormals[face.v[k]] += n * angle;
        }
    }
    for (Point3& n : m_vertNormals)
        n = n.Normalize();
    m_normalsValid = true;
}

Point3 Mesh::getFaceNormal(int f)
{
    // The range is tested against the face array but the value is read from the cache, so code
    // that appends to faces directly must invalidate before calling this.
    if (f < 0 || f >= getNumFaces())
        return Point3();
    if (!m_normalsValid)
        buildNormals();
    return m_faceNormals[static_cast<std::size_t>(f)];
}

Point3 Mesh::getNormal(int v)
{
    if (v < 0 || v >= getNumVerts())
        return Point3();
    if (!m_normalsValid)
        buildNormals();
    return m_vertNormals[static_cast<std::size_t>(v)];
}

float Mesh::AngleBetweenFaces(DWORD f0, DWORD f1)
{
    const Point3 a = getFaceNormal(static_cast<int>(f0));
    const Point3 b = getFaceNormal(static_cast<int>(f1));
    // A zero normal has no direction; without this test the dot product of 0 would be reported as
    // a right angle.
    if (a.LengthSquared() == 0.0f || b.LengthSquared() == 0.0f)
        return 0.0f;
    return std::acos(std::clamp(DotProd(a, b), -1.0f, 1.0f));
}

void Mesh::buildBoundingBox()
{
    // Starts from an empty box, since adding points can only enlarge it and old extents would
    // otherwise survive.
    m_box.Init();
    for (const Point3& p : verts)
        m_box += p;
    m_boxValid = true;
}

Box3 Mesh::getBoundingBox(const Matrix3* tm)
{
    // With a transform the box is computed afresh from the vertices and never cached. Transforming
    // the points instead of the cached box's corners keeps it tight under rotation.
    if (tm) {
        Box3 b;
        for (const Point3& p : verts)
            b += p * *tm;
        return b;
    }
    if (!m_boxValid)
        buildBoundingBox();
    return m_box;
}

void Mesh::Transform(const Matrix3& tm)
{
    for (Point3& p : verts)
        p = p * tm;
    InvalidateGeomCache();
}

void Mesh::FlipNormal(int f)
{
    if (f < 0 || f >= getNumFaces())
        return;
    faces[static_cast<std::size_t>(f)].Flip();
    // The map faces swap the same two corners, so each corner keeps its own texture coordinate
    // after the winding changes.
    for (MeshMap& map : m_maps)
        if (map.support && static_cast<std::size_t>(f) < map.tf.size())
            map.tf[static_cast<std::size_t>(f)].Flip();
    InvalidateGeomCache();
}

void Mesh::FlipAllNormals()
{
    for (int f = 0; f < getNumFaces(); ++f)
        FlipNormal(f);
}

void Mesh::UnifyNormals(bool useSel)
{
    const int nf = getNumFaces();
    auto takesPart = [&](DWORD f) {
        return FaceValid(*this, faces[f]) && (!useSel || faceSel[static_cast<int>(f)]);
    };
    // The table can be built once and used throughout, because a flip reverses edges without
    // changing which vertices they join.
    const auto edges = EdgeFaces(*this);
    std::vector<char> seen(static_cast<std::size_t>(nf), 0);
    for (int seed = 0; seed < nf; ++seed) {
        if (seen[static_cast<std::size_t>(seed)] || !takesPart(static_cast<DWORD>(seed)))
            continue;
        std::vector<DWORD> component{static_cast<DWORD>(seed)};
        seen[static_cast<std::size_t>(seed)] = 1;
        // The component list doubles as the work queue. It is walked by index because push_back
        // may reallocate it. A face is already turned to agree with the seed when its turn comes,
        // so its neighbours can be judged against it.
        for (std::size_t k = 0; k < component.size(); ++k) {
            const DWORD f = component[k];
            for (int e = 0; e < 3; ++e) {
                const DWORD a = faces[f].v[e], b = faces[f].v[(e + 1) % 3];
                const auto it = edges.find(MakeKey(a, b));
                // Only manifold edges decide orientation.
                if (it == edges.end() || it->second.size() != 2)
                    continue;
                const DWORD g = it->second[0] == f ? it->second[1] : it->second[0];
                if (g == f || seen[g] || !takesPart(g))
                    continue;
                // Agreeing neighbours run the shared edge the other way.
                const Face& fg = faces[g];
                const int eg = fg.GetEdgeIndex(a, b);
                // Running the edge from a to b in both faces means they disagree. With f = (0, 1,
                // 2) and g = (1, 2, 3), both run 1 to 2; flipping g gives (1, 3, 2), which runs 2
                // to 1.
                if (eg >= 0 && fg.v[eg] == a)
                    FlipNormal(static_cast<int>(g));
                seen[g] = 1;
                component.push_back(g);
            }
        }
        // The reference point is the mean of the component's face corners. For a closed component
        // the sum below does not depend on this choice, but a nearby point keeps the terms small,
        // and for an open one it makes the result independent of where the mesh lies.
        Point3 centre;
        int count = 0;
        for (DWORD f : component)
            for (int k = 0; k < 3; ++k, ++count)
                centre += verts[faces[f].v[k]];
        centre /= static_cast<float>(std::max(count, 1));
        double volume = 0.0;
        for (DWORD f : component) {
            const Point3 a = verts[faces[f].v[0]] - centre;
            const Point3 b = verts[faces[f].v[1]] - centre;
            const Point3 c = verts[faces[f].v[2]] - centre;
            // Each term is six times the signed volume of the tetrahedron from the centre to the
            // face. The factor is left in because only the sign of the sum is used.
            volume += DotProd(a, CrossProd(b, c));
        }
        if (volume < 0.0)
            for (DWORD f : component)
                FlipNormal(static_cast<int>(f));
    }
    InvalidateGeomCache();
}

// Edges with one face, or with three or more, are always shown. An angle of 0 shows even edges
// between coplanar faces, which the greater-than test alone would hide. The flag is written to
// each face on the edge so that both sides agree.
void Mesh::AutoEdge(float angle)
{
    const auto edges = EdgeFaces(*this);
    for (const auto& [key, list] : edges) {
        bool visible = angle == 0.0f || list.size() != 2 || AngleBetweenFaces(list[0], list[1]) > angle;
        for (DWORD f : list) {
            const int e = faces[f].GetEdgeIndex(key.first, key.second);
            if (e >= 0)
                faces[f].setEdgeVis(e, visible);
        }
    }
}

void Mesh::AutoSmooth(float angle, bool useSel, bool preventIndirect)
{
    const int nf = getNumFaces();
    if (nf == 0)
        return;
    buildNormals();
    auto takesPart = [&](DWORD f) {
        return FaceValid(*this, faces[f]) && (!useSel || faceSel[static_cast<int>(f)]);
    };
    const auto edges = EdgeFaces(*this);
    // Smoothing spreads only across edges with exactly two different faces; border and branching
    // edges act as group boundaries.
    std::vector<std::vector<DWORD>> neighbours(static_cast<std::size_t>(nf));
    for (const auto& [key, list] : edges)
        if (list.size() == 2 && list[0] != list[1]) {
            neighbours[list[0]].push_back(list[1]);
            neighbours[list[1]].push_back(list[0]);
        }

    // Grow groups across smooth edges.
    std::vector<int> group(static_cast<std::size_t>(nf), -1);
    std::vector<std::vector<DWORD>> groups;
    for (int seed = 0; seed < nf; ++seed) {
        if (group[static_cast<std::size_t>(seed)] >= 0 || !takesPart(static_cast<DWORD>(seed)))
            continue;
        const int id = static_cast<int>(groups.size());
        groups.push_back({static_cast<DWORD>(seed)});
        group[static_cast<std::size_t>(seed)] = id;
        for (std::size_t k = 0; k < groups.back().size(); ++k) {
            // The face number is copied out because the push_back below may reallocate the list
            // being read.
            const DWORD f = groups.back()[k];
            for (DWORD g : neighbours[f]) {
                if (group[g] >= 0 || !takesPart(g) || AngleBetweenFaces(f, g) >= angle)
                    continue;
                // Compares the candidate with the seed as well as with its direct neighbour. On a
                // strip that turns 20 degrees per face with a limit of 30, the third face is 40
                // degrees from the seed and is left out, whereas the plain neighbour test would
                // accept it. A face left out can still seed or join a later group.
                if (preventIndirect && AngleBetweenFaces(static_cast<DWORD>(seed), g) >= angle)
                    continue;
                group[g] = id;
                groups.back().push_back(g);
            }
        }
    }

    // Faces sharing a vertex average their normals there when they share a
    // bit, so groups that touch even at a corner must get different bits.
    std::vector<std::vector<DWORD>> vertFaces(verts.size());
    for (int f = 0; f < nf; ++f)
        if (FaceValid(*this, faces[static_cast<std::size_t>(f)]))
            for (int k = 0; k < 3; ++k)
                vertFaces[faces[static_cast<std::size_t>(f)].v[k]].push_back(static_cast<DWORD>(f));

    std::vector<DWORD> bits(groups.size(), 0);
    for (std::size_t id = 0; id < groups.size(); ++id) {
        // A face alone in its group has no partner to smooth with, so it uses up no bit.
        if (groups[id].size() < 2) {
            bits[id] = 0;
            continue;
        }
        DWORD used = 0;
        for (DWORD f : groups[id])
            for (int k = 0; k < 3; ++k)
                for (DWORD g : vertFaces[faces[f].v[k]]) {
                    // Only groups with a lower number have their bits yet; later ones will see
                    // this group's bit when their turn comes. If groups 0 and 1 touch they get
                    // bits 1 and 2, and a group 2 touching only group 1 can use bit 1 again.
                    const int other = group[g];
                    if (other < 0)
                        used |= faces[g].smGroup;  // a face kept out of the regrouping
                    else if (static_cast<std::size_t>(other) < id)
                        used |= bits[static_cast<std::size_t>(other)];
                }
        // Takes the lowest free bit. If all 32 are in use around the group the value stays 0, so
        // the group shares no bit with its neighbours.
        DWORD bit = 0;
        for (int b = 0; b < 32; ++b)
            if (!(used & (DWORD{1} << b))) {
                bit = DWORD{1} << b;
                break;
            }
        bits[id] = bit;
    }
    for (std::size_t id = 0; id < groups.size(); ++id)
        for (DWORD f : groups[id])
            faces[f].smGroup = bits[id];
}

void Mesh::ApplyUVWMap(int type, float utile, float vtile, float wtile, bool uflip, bool vflip, bool wflip, bool cap,
                       const Matrix3& tm, int channel)
{
    if (channel < 0 || channel >= MAX_MESHMAPS)
        return;
    const bool frameUnits = type >= MAP_FRAME_PLANAR;
    int kind = type;
    switch (type) {
    case MAP_FRAME_PLANAR: kind = MAP_PLANAR; break;
    case MAP_FRAME_BOX: kind = MAP_BOX; break;
    case MAP_FRAME_CYLINDRICAL: kind = MAP_CYLINDRICAL; break;
    case MAP_FRAME_SPHERICAL: kind = MAP_SPHERICAL; break;
    default: break;
    }
    // A unit gizmo spans -0.5 to 0.5, so adding 0.5 maps it onto 0 to 1. Frame types use the
    // coordinate as it is: planar x = 0.25 gives u = 0.75 for MAP_PLANAR and 0.25 for
    // MAP_FRAME_PLANAR.
    const float offset = frameUnits ? 0.0f : 0.5f;
    const Matrix3 toFrame = Inverse(tm);

    setMapSupport(channel, true);
    MeshMap& map = Map(channel);
    // Replaces whatever the channel held. Face f owns map vertices 3f to 3f + 2, so face 3 uses 9,
    // 10 and 11. Faces with bad indices keep their slots with zero coordinates, which preserves
    // this numbering.
    map.tv.assign(faces.size() * 3, UVVert());
    map.tf.assign(faces.size(), TVFace());

    for (std::size_t f = 0; f < faces.size(); ++f) {
        const Face& face = faces[f];
        const DWORD base = static_cast<DWORD>(f * 3);
        map.tf[f].setTVerts(base, base + 1, base + 2);
        if (!FaceValid(*this, face))
            continue;
        Point3 q[3];
        for (int k = 0; k < 3; ++k)
            q[k] = verts[face.v[k]] * toFrame;
        // The normal is taken in the mapping frame so that the choice of side follows the gizmo's
        // orientation. It is not normalised, since only the signs and relative sizes of its
        // components matter.
        const Point3 n = CrossProd(q[1] - q[0], q[2] - q[0]);
        const float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
        UVVert uvw[3];
        for (int k = 0; k < 3; ++k) {
            const Point3& p = q[k];
            float u = 0.0f, v = 0.0f, w = 0.0f;
            int use = kind;
            if (kind == MAP_CYLINDRICAL && cap && az >= ax && az >= ay)
                use = MAP_PLANAR;
            switch (use) {
            case MAP_PLANAR:
                u = p.x + offset;
                v = p.y + offset;
                break;
            case MAP_BOX:
                // Each side is seen from outside, so no side is mirrored.
                if (az >= ax && az >= ay) {
                    u = (n.z >= 0 ? p.x : -p.x) + offset;
                    v = p.y + offset;
                } else if (ax >= ay) {
                    u = (n.x >= 0 ? p.y : -p.y) + offset;
                    v = p.z + offset;
                } else {
                    u = (n.y >= 0 ? -p.x : p.x) + offset;
                    v = p.z + offset;
                }
                break;
            case MAP_CYLINDRICAL:
                // atan2 covers -pi to pi, which becomes 0 to 1 around the axis; the direction of
                // +x lands at 0.5 and the seam lies along -x.
                u = std::atan2(p.y, p.x) / kTwoPi + 0.5f;
                v = p.z + offset;
                break;
            case MAP_SPHERICAL: {
                const float r = p.Length();
                u = std::atan2(p.y, p.x) / kTwoPi + 0.5f;
                v = r > 0.0f ? std::asin(std::clamp(p.z / r, -1.0f, 1.0f)) / kPi + 0.5f : 0.5f;
                break;
            }
            case MAP_BALL: {
                const float r = p.Length();
                // The angle from +z, scaled to 0..1, becomes the distance from the centre of the
                // map. The +z pole lands at (0.5, 0.5), the equator on a circle of radius 0.25 and
                // the -z pole on the circle of radius 0.5.
                const float theta = r > 0.0f ? std::acos(std::clamp(p.z / r, -1.0f, 1.0f)) / kPi : 0.0f;
                const float phi = std::atan2(p.y, p.x);
                u = 0.5f + 0.5f * theta * std::cos(phi);
                v = 0.5f + 0.5f * theta * std::sin(phi);
                break;
            }
            default:
                break;
            }
            uvw[k] = UVVert(u, v, w);
        }
        // A face that straddles the seam of an angular projection takes its
        // corners from one side of it.
        if (kind == MAP_CYLINDRICAL || kind == MAP_SPHERICAL) {
            // Corners at 0.95, 0.98 and 0.03 spread over more than half the turn, so 0.03 becomes
            // 1.03 and the face spans 0.08 instead of nearly the whole texture. Values above 1 are
            // intended here.
            const float lo = std::min({uvw[0].x, uvw[1].x, uvw[2].x});
            const float hi = std::max({uvw[0].x, uvw[1].x, uvw[2].x});
            if (hi - lo > 0.5f)
                for (UVVert& t : uvw)
                    if (t.x < 0.5f)
                        t.x += 1.0f;
        }
        // Flipping comes before tiling, so it mirrors within one tile: u = 0.25 flipped and tiled
        // twice gives 1.5. In the other order it would give 0.5.
        for (int k = 0; k < 3; ++k) {
            UVVert t = uvw[k];
            if (uflip)
                t.x = 1.0f - t.x;
            if (vflip)
                t.y = 1.0f - t.y;
            if (wflip)
                t.z = 1.0f - t.z;
            map.tv[base + static_cast<DWORD>(k)] = UVVert(t.x * utile, t.y * vtile, t.z * wtile);
        }
    }
}

void Mesh::render(GraphicsWindow* gw) const
{
    if (!gw)
        return;
    for (const Face& f : faces) {
        if (f.Hidden() || !FaceValid(*this, f))
            continue;
        const Point3 pts[3] = {verts[f.v[0]], verts[f.v[1]], verts[f.v[2]]};
        const int es[3] = {f.getEdgeVis(0), f.getEdgeVis(1), f.getEdgeVis(2)};
        gw->polyline(3, pts, nullptr, true, es);
    }
}

bool Mesh::select(GraphicsWindow* gw, const HitRegion* hr, bool abortOnHit) const
{
    if (!gw || !hr)
        return false;
    // The limits are saved so that the caller's drawing mode can be put back. The hit code is
    // cleared before drawing, so an earlier hit cannot be mistaken for one of this mesh.
    const DWORD saved = gw->getRndLimits();
    gw->setRndLimits((saved | GW_PICK) & ~GW_ILLUM);
    gw->setHitRegion(hr);
    gw->clearHitCode();
    for (const Face& f : faces) {
        if (f.Hidden() || !FaceValid(*this, f))
            continue;
        const Point3 pts[3] = {verts[f.v[0]], verts[f.v[1]], verts[f.v[2]]};
        const int es[3] = {f.getEdgeVis(0), f.getEdgeVis(1), f.getEdgeVis(2)};
        gw->polyline(3, pts, nullptr, true, es);
        // Leaves the loop instead of returning, because the saved limits still have to be restored
        // below.
        if (abortOnHit && gw->checkHitCode())
            break;
    }
    const bool hit = gw->checkHitCode();
    gw->setRndLimits(saved);
    return hit;
}

void Mesh::DeleteFaceSet(const BitArray& set)
{
    // Compacts in place. The write position never passes the read position, so no unread face is
    // overwritten: deleting face 1 of 4 moves 2 to 1 and 3 to 2. Map faces move in the same step
    // to stay paired with their faces; vertices and map vertices are left alone.
    std::size_t out = 0;
    for (std::size_t f = 0; f < faces.size(); ++f) {
        if (set[static_cast<int>(f)])
            continue;
        faces[out] = faces[f];
        for (MeshMap& map : m_maps)
            if (map.support && f < map.tf.size())
                map.tf[out] = map.tf[f];
        ++out;
    }
    faces.resize(out);
    for (MeshMap& map : m_maps)
        if (map.support)
            map.tf.resize(out);
    faceSel.SetSize(static_cast<int>(out));
    InvalidateTopologyCache();
}

void Mesh::DeleteIsoVerts()
{
    // The table first marks used vertices with 0 and then holds their new numbers. With 5 vertices
    // of which 0, 2 and 4 are used, it ends as 0, UNDEFINED, 1, UNDEFINED, 2.
    std::vector<DWORD> remap(verts.size(), UNDEFINED);
    for (const Face& f : faces)
        for (DWORD v : f.v)
            if (v < verts.size())
                remap[v] = 0;
    DWORD next = 0;
    // Reusing 0 as both mark and new number works because each entry is tested before it is
    // overwritten and is not tested again.
    for (std::size_t v = 0; v < verts.size(); ++v)
        if (remap[v] == 0) {
            remap[v] = next;
            verts[next] = verts[v];
            ++next;
        }
    verts.resize(next);
    for (Face& f : faces)
        for (DWORD& v : f.v)
            if (v < remap.size())
                v = remap[v];
    vertSel.SetSize(static_cast<int>(next));
    InvalidateTopologyCache();
}

void CombineMeshes(Mesh& mesh, const Mesh& mesh1, const Mesh& mesh2, const Matrix3* tm1, const Matrix3* tm2,
                   int whichInv)
{
    auto prepare = [](const Mesh& in, const Matrix3* tm, bool invert) {
        // Works on a copy, so the inputs stay unchanged. Together with building the result in a
        // separate mesh, this is what allows the destination to be one of the inputs.
        Mesh m = in;
        if (tm) {
            const Matrix3 t = invert ? Inverse(*tm) : *tm;
            m.Transform(t);
            // Parity is tested on the matrix actually applied, after any inversion. The flip also
            // turns the map faces, so texture corners stay matched.
            if (t.Parity())
                m.FlipAllNormals();
        }
        return m;
    };
    const Mesh a = prepare(mesh1, tm1, whichInv == 0);
    const Mesh b = prepare(mesh2, tm2, whichInv == 1);

    Mesh out;
    out.verts = a.verts;
    out.verts.insert(out.verts.end(), b.verts.begin(), b.verts.end());
    out.faces = a.faces;
    const auto offset = static_cast<DWORD>(a.verts.size());
    for (Face f : b.faces) {
        for (DWORD& v : f.v)
            v += offset;
        out.faces.push_back(f);
    }
    out.vertSel.SetSize(out.getNumVerts());
    out.faceSel.SetSize(out.getNumFaces());
    for (int i = 0; i < a.getNumVerts(); ++i)
        if (a.vertSel[i])
            out.vertSel.Set(i);
    for (int i = 0; i < b.getNumVerts(); ++i)
        if (b.vertSel[i])
            out.vertSel.Set(i + static_cast<int>(offset));

    const int maps = std::max(a.getNumMaps(), b.getNumMaps());
    // Fixes the channel count before the loop, so the reference taken from Map below is not
    // invalidated by growth.
    out.setNumMaps(maps, false);
    for (int ch = 0; ch < maps; ++ch) {
        if (!a.mapSupport(ch) && !b.mapSupport(ch))
            continue;
        out.setMapSupport(ch, true);
        MeshMap& m = out.Map(ch);
        // Turning support on has added a zero vertex and default map faces; they must go, or the
        // appended indices and the pairing of map faces with faces would be shifted.
        m.tv.clear();
        m.tf.clear();
        auto append = [&](const Mesh& src) {
            // The base is read before anything is appended. If the first mesh contributes 4 map
            // vertices and the second does not support the channel, the second adds vertex 4 and
            // its faces all become (4, 4, 4).
            const auto base = static_cast<DWORD>(m.tv.size());
            if (src.mapSupport(ch)) {
                const MeshMap& sm = src.Map(ch);
                m.tv.insert(m.tv.end(), sm.tv.begin(), sm.tv.end());
                for (std::size_t f = 0; f < src.faces.size(); ++f) {
                    // A channel with fewer map faces than the mesh has faces is padded with faces
                    // on its first map vertex, so the next mesh's map faces still start at the
                    // right place.
                    TVFace t = f < sm.tf.size() ? sm.tf[f] : TVFace();
                    for (DWORD& i : t.t)
                        i += base;
                    m.tf.push_back(t);
                }
            } else {
                m.tv.push_back(UVVert());
                for (std::size_t f = 0; f < src.faces.size(); ++f) {
                    TVFace t;
                    t.setTVerts(base, base, base);
                    m.tf.push_back(t);
                }
            }
        };
        append(a);
        append(b);
    }
    out.InvalidateTopologyCache();
    mesh = std::move(out);
}
