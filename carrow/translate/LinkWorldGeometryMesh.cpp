// Mesh and shell primitives, capping, extrusion and the mesh clean-ups of the
// geometry sink.

#include "translate/LinkWorldGeometry.h"

#include "drawing/DrawingContext.h"
#include "host/DerivedObject.h"
#include "host/ExtrudeMod.h"
#include "host/Hold.h"
#include "host/LinearShape.h"
#include "host/Mesh.h"
#include "host/MeshAdj.h"
#include "host/MeshCapper.h"
#include "host/MeshDelta.h"
#include "host/PolyShape.h"
#include "host/ShapeHierarchy.h"
#include "host/Spline3D.h"
#include "host/TriObject.h"
#include "kvdb/KvGeLineSeg3d.h"
#include "kvdb/KvGeMatrix3d.h"
#include "kvdb/KvGePoint3d.h"
#include "kvdb/KvGeTol.h"
#include "kvdb/KvGeVector3d.h"
#include "link/DebugTrace.h"
#include "link/GeometryHelpers.h"
#include "link/IniHelper.h"
#include "translate/ObjectIngredient.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace {

// Grids and shells larger than this are refused outright: their index
// arithmetic would not fit the host's face and vertex counts.
constexpr std::uint64_t kMaxMeshItems = std::uint64_t{1} << 28;

// The limits are read on the first weld and kept. -1 stands for no limit.
bool g_limitsRead = false;
int g_maxVertices = -1;
int g_maxFaces = -1;

// Last angle and handle found by BezierArcHandle. The starting angle is negative and so never
// equals a looked-up one, which is made non-negative first.
float g_handleAngle = -9999.0f;
float g_handle = 0.0f;

// The bow-tie tests share one tolerance whose point distance is set before use.
KvGeTol g_bowTieTol;

Point3 ToPoint3(const KvGePoint3d& p)
{
    return Point3(p.x, p.y, p.z);
}

// Finds, for each point in order, the first earlier representative within
// tol, as a pairwise scan would, but through a hash of cells of size tol:
// every representative within tol lies in one of the 27 cells around.
class PointMerger {
public:
    // The table size is a power of two, so a mask can replace the remainder, and at least twice
    // the point count, so empty slots always remain: 100 points give 256. The points are not
    // copied and must outlive the merger.
    PointMerger(const KvGePoint3d* points, std::size_t count, double tol) : m_points(points), m_tol(tol)
    {
        std::size_t size = 16;
        while (size < 2 * count)
            size <<= 1;
        m_slots.assign(size, kNone);
        m_next.assign(count, kNone);
        m_keys.resize(count);
        m_cell = tol > 0.0 ? 4.0 * tol : 1.0;
    }

    // The representative of point i (i itself when none is near).
    std::uint32_t Merge(std::uint32_t i)
    {
        const KvGePoint3d& p = m_points[i];
        // A point with an infinite or undefined coordinate has no cell. It stands for itself and
        // is not entered, so no other point merges with it.
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            return i;
        bool clamped = false;
        const Key key = KeyOf(p, clamped);
        // Cells are four tolerances wide, so a neighbour cell along an axis
        // needs a look only when the point lies within reach of that side.
        int lo[3] = {0, 0, 0};
        int hi[3] = {0, 0, 0};
        if (m_tol > 0.0) {
            const double coord[3] = {p.x, p.y, p.z};
            for (int a = 0; a < 3; ++a) {
                // With a tolerance of 0.1 the cells are 0.4 wide. For x = 0.45 the cell starts at
                // 0.4, only 0.05 away, so the lower neighbour is searched; the upper side is 0.35
                // away and is left out.
                const double base = static_cast<double>(key[static_cast<std::size_t>(a)]) * m_cell;
                lo[a] = clamped || coord[a] - base <= m_tol ? -1 : 0;
                hi[a] = clamped || base + m_cell - coord[a] <= m_tol ? 1 : 0;
            }
        }
        std::uint32_t best = kNone;
        for (int dx = lo[0]; dx <= hi[0]; ++dx) {
            for (int dy = lo[1]; dy <= hi[1]; ++dy) {
                for (int dz = lo[2]; dz <= hi[2]; ++dz) {
                    const Key near{key[0] + dx, key[1] + dy, key[2] + dz};
                    // Lists run from the newest representative to the oldest,
                    // so the last match is the first in index order.
                    for (std::uint32_t r = m_slots[FindSlot(near)]; r != kNone; r = m_next[r]) {
                        // The smallest index has to win across all the cells searched, not just
                        // within one list, so that the result does not depend on the cell layout.
                        if (r < best && p.distanceTo(m_points[r]) <= m_tol)
                            best = r;
                    }
                }
            }
        }
        // A merged point is not entered itself, so matches do not chain. With tolerance 0.1,
        // points at 0, 0.08 and 0.16 give two representatives: the second joins the first, but the
        // third is 0.16 away from it.
        if (best != kNone)
            return best;
        // The new representative goes to the head of its cell's list. Its key must be stored along
        // with it, because FindSlot identifies a slot by the key of its head.
        const std::size_t slot = FindSlot(key);
        m_keys[i] = key;
        m_next[i] = m_slots[slot];
        m_slots[slot] = i;
        return i;
    }

private:
    using Key = std::array<std::int64_t, 3>;
    static constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

    Key KeyOf(const KvGePoint3d& p, bool& clamped) const
    {
        auto cell = [this, &clamped](double v) {
            const double c = std::floor(v / m_cell);
            // Far-away cells may share a key; the distance test keeps the
            // answer exact, and such points look all around them.
            constexpr double kLimit = 4.0e18;
            if (c <= -kLimit || c >= kLimit)
                clamped = true;
            // The clamp keeps the conversion to 64 bits defined, and the limit leaves room for the
            // step of one to a neighbour cell.
            return static_cast<std::int64_t>(std::clamp(c, -kLimit, kLimit));
        };
        return {cell(p.x), cell(p.y), cell(p.z)};
    }

    // The final mask relies on the slot count being a power of two. Different cells may get the
    // same hash; FindSlot tells them apart by key.
    std::size_t Hash(const Key& k) const
    {
        std::uint64_t h = static_cast<std::uint64_t>(k[0]) * 0x9E3779B97F4A7C15ull;
        h ^= static_cast<std::uint64_t>(k[1]) * 0xC2B2AE3D27D4EB4Full + (h >> 29);
        h ^= static_cast<std::uint64_t>(k[2]) * 0x165667B19E3779F9ull + (h >> 31);
        return static_cast<std::size_t>(h ^ (h >> 32)) & (m_slots.size() - 1);
    }

    // The slot of the cell: the one whose representatives have its key, or
    // the empty slot where it would go. A slot's representatives all share
    // one key, so the newest tells it.
    std::size_t FindSlot(const Key& k) const
    {
        // Walks on from the hashed slot and wraps at the end. It terminates because at most half
        // the slots can be in use.
        for (std::size_t s = Hash(k);; s = (s + 1) & (m_slots.size() - 1)) {
            const std::uint32_t head = m_slots[s];
            if (head == kNone || m_keys[head] == k)
                return s;
        }
    }

    const KvGePoint3d* m_points;
    double m_tol;
    double m_cell;
    // Each slot holds the newest representative of one cell, m_next leads to the next older one,
    // and kNone ends the list. Entries in m_keys are meaningful only for representatives.
    std::vector<std::uint32_t> m_slots;
    std::vector<std::uint32_t> m_next;
    std::vector<Key> m_keys;
};

struct Tri {
    DWORD v[3];
};

// Keeps the first of faces equal in the sense of same: the order of the
// rest is kept.
template <class Canon>
void RemoveRepeats(std::vector<Tri>& faces, std::vector<bool>& keep, Canon canon)
{
    // The canonical key decides which faces count as equal; the index remembers where the face
    // stood before sorting.
    struct Entry {
        std::array<DWORD, 3> key;
        std::size_t index;
    };
    std::vector<Entry> entries;
    entries.reserve(faces.size());
    for (std::size_t i = 0; i < faces.size(); ++i) {
        if (keep[i])
            entries.push_back({canon(faces[i]), i});
    }
    // The index breaks ties, so in each group of equal keys the earliest face comes first and is
    // the one that survives.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.key != b.key ? a.key < b.key : a.index < b.index;
    });
    // Comparing with the direct neighbour is enough after sorting: equal faces 4, 7 and 9 stand
    // side by side, and 7 and 9 are dropped. Only the flags change; the faces stay in place.
    for (std::size_t i = 1; i < entries.size(); ++i) {
        if (entries[i].key == entries[i - 1].key)
            keep[entries[i].index] = false;
    }
}

// Reports the crossing point in x, which matters only when the result is true. Segments no longer
// than the tolerance are rejected, as they have no usable direction.
bool SegmentsCross(const KvGePoint3d& a, const KvGePoint3d& b, const KvGePoint3d& c, const KvGePoint3d& d,
                   float tol, KvGePoint3d& x)
{
    g_bowTieTol.setEqualPoint(tol);
    const KvGeLineSeg3d first(a, b);
    const KvGeLineSeg3d second(c, d);
    if (first.length() <= tol || second.length() <= tol)
        return false;
    return first.intersectWith(second, x, g_bowTieTol);
}

// The point is taken by value, so the transform does not touch the caller's array, and it is
// applied before the conversion to the host's point type.
void SetPoint(Mesh& mesh, int i, KvGePoint3d p, bool valid, const KvGeMatrix3d& ge)
{
    if (valid)
        p.transformBy(ge);
    mesh.setVert(i, ToPoint3(p));
}

}  // namespace

// Makes the next WeldAndCleanMesh read the limits again; the old values stay in place until then.
void LinkWorldGeometry::ResetMeshLimits()
{
    g_limitsRead = false;
}

// Turns a grid of points into two triangles per cell. The result is false on every path, so
// success shows only in the ingredient that is added.
bool LinkWorldGeometry::DrawMesh(std::uint32_t rows, std::uint32_t columns, const KvGePoint3d* points,
                                 const std::uint8_t* /*edgeVisibility*/, const KvGeVector3d* /*faceNormals*/,
                                 const std::uint8_t* /*faceVisibility*/)
{
    if (rows < 2 || columns < 2) {
        DebugTrace("mesh() called with rows or columns < 2");
        return false;
    }
    // Computed in 64 bits so that the size test sees the true product: 70000 by 70000 would wrap
    // in 32 bits.
    const std::uint64_t count = std::uint64_t{rows} * columns;
    const std::uint64_t cells = std::uint64_t{rows - 1} * (columns - 1);
    if (points == nullptr || count > kMaxMeshItems || 2 * cells > kMaxMeshItems)
        return false;

    const auto n = static_cast<std::uint32_t>(count);
    // Maps each grid point to its vertex in the new mesh, while reps maps back from the vertex to
    // the grid point that supplies its position.
    std::vector<std::uint32_t> number(n);
    std::vector<std::uint32_t> reps;
    reps.reserve(n);
    {
        PointMerger merger(points, n, m_meshVertexTolerance);
        // The points must go in ascending order: a representative is always earlier than the point
        // that joins it, so its number is already set.
        for (std::uint32_t i = 0; i < n; ++i) {
            const std::uint32_t r = merger.Merge(i);
            if (r == i) {
                number[i] = static_cast<std::uint32_t>(reps.size());
                reps.push_back(i);
            } else {
                number[i] = number[r];
            }
        }
    }
    const bool merged = reps.size() != n;

    std::vector<Tri> faces;
    faces.reserve(static_cast<std::size_t>(2 * cells));
    for (std::uint32_t r = 0; r + 1 < rows; ++r) {
        for (std::uint32_t c = 0; c + 1 < columns; ++c) {
            // With 4 columns, row 1 and column 2 give a = 6, b = 7, cc = 10 and d = 11, hence the
            // triangles (6, 7, 10) and (10, 7, 11).
            const std::uint32_t a = r * columns + c;
            const std::uint32_t b = a + 1;
            const std::uint32_t cc = a + columns;
            const std::uint32_t d = cc + 1;
            faces.push_back({{number[a], number[b], number[cc]}});
            faces.push_back({{number[cc], number[b], number[d]}});
        }
    }
    if (merged) {
        std::vector<bool> keep(faces.size(), true);
        // Merged points can pull two corners of a triangle together, which leaves it without area.
        for (std::size_t i = 0; i < faces.size(); ++i) {
            const DWORD* v = faces[i].v;
            if (v[0] == v[1] || v[1] == v[2] || v[0] == v[2])
                keep[i] = false;
        }
        // The key is the corners exactly as listed, so only faces with the same corners in the
        // same order count as repeats here.
        RemoveRepeats(faces, keep, [](const Tri& t) { return std::array<DWORD, 3>{t.v[0], t.v[1], t.v[2]}; });
        std::size_t out = 0;
        for (std::size_t i = 0; i < faces.size(); ++i) {
            if (keep[i])
                faces[out++] = faces[i];
        }
        faces.resize(out);
    }

    KvGePoint3d cross;
    bool split = false;
    // A lone quad may be twisted so that two opposite sides cross. Its two triangles are then
    // rebuilt around the crossing point, which becomes vertex 4.
    if (reps.size() == 4 && faces.size() == 2) {
        const KvGePoint3d& p0 = points[reps[0]];
        const KvGePoint3d& p1 = points[reps[1]];
        const KvGePoint3d& p2 = points[reps[2]];
        const KvGePoint3d& p3 = points[reps[3]];
        // Here the two rows cross: (0, 1, 2) and (2, 1, 3) become (0, 4, 2) and (3, 1, 4), one
        // triangle on each side of the crossing.
        if (SegmentsCross(p0, p1, p2, p3, m_meshVertexTolerance, cross)) {
            faces[0].v[1] = 4;
            faces[1].v[0] = 3;
            faces[1].v[2] = 4;
            split = true;
        } else if (SegmentsCross(p1, p3, p0, p2, m_meshVertexTolerance, cross)) {
            faces[0].v[2] = 4;
            faces[1].v[1] = 3;
            faces[1].v[2] = 4;
            split = true;
        }
    }
    // If every triangle collapsed, nothing is added.
    if (faces.empty())
        return false;

    KvGeMatrix3d ge;
    const bool valid = PlacementTransform(ge);
    auto mesh = std::make_unique<Mesh>();
    const int vertexCount = static_cast<int>(reps.size()) + (split ? 1 : 0);
    mesh->setNumVerts(vertexCount);
    for (std::size_t i = 0; i < reps.size(); ++i)
        SetPoint(*mesh, static_cast<int>(i), points[reps[i]], valid, ge);
    if (split)
        SetPoint(*mesh, 4, cross, valid, ge);
    mesh->setNumFaces(static_cast<int>(faces.size()));
    for (std::size_t f = 0; f < faces.size(); ++f) {
        Face& face = mesh->faces[f];
        face.setVerts(faces[f].v[0], faces[f].v[1], faces[f].v[2]);
        face.setSmGroup(0);
        if (f % 2 == 0)
            face.setEdgeVisFlags(true, false, true);
        else
            face.setEdgeVisFlags(false, true, true);
    }
    // release() gives up the mesh, so the ingredient is its owner from here on.
    AddIngredient(ObjectIngredient::NewMesh(mesh.release(), true));
    return false;
}

// Each entry in the face list is a count followed by that many vertex indices; a negative count
// marks a hole in the face before it, as in 4 0 1 2 3 -3 4 5 6. The result is false on every path,
// even when a mesh has been added.
bool LinkWorldGeometry::DrawShell(std::uint32_t vertexCount, const KvGePoint3d* points, std::uint32_t faceListSize,
                                  const std::int32_t* faceList, const std::uint8_t* edgeVisibility,
                                  const KvGeVector3d* /*faceNormals*/, const std::uint8_t* faceVisibility)
{
    if (vertexCount < 3 || faceListSize < 4 || points == nullptr || faceList == nullptr)
        return false;
    if (vertexCount > kMaxMeshItems || faceListSize > kMaxMeshItems)
        return false;

    // The face list comes from the drawing or from an outside client: every
    // count and index is checked before anything is built, and a list that
    // does not hold together is dropped whole.
    bool simple = true;
    std::uint64_t triangles = 0;
    for (std::uint32_t at = 0; at < faceListSize;) {
        const std::int32_t k = faceList[at];
        // The sign is flipped in 64 bits because the smallest 32-bit value has no positive
        // counterpart. That value is refused just below, so later code may negate a count freely.
        const std::uint32_t size = k < 0 ? static_cast<std::uint32_t>(-static_cast<std::int64_t>(k))
                                         : static_cast<std::uint32_t>(k);
        // Tested before any index of the entry is read. In a list of 5 values, a count of 4 at the
        // start fits exactly and a count of 5 is refused.
        if (k == std::numeric_limits<std::int32_t>::min() || size > faceListSize - at - 1)
            return false;
        for (std::uint32_t i = 1; i <= size; ++i) {
            const std::int32_t v = faceList[at + i];
            if (v < 0 || static_cast<std::uint32_t>(v) >= vertexCount)
                return false;
        }
        // Triangles and quads are built directly; one hole or one larger face sends the whole
        // shell through the capping path.
        if (k < 0 || k > 4)
            simple = false;
        // A face of k corners gives k - 2 triangles, and counts of 0 to 2 give none. The sum fixes
        // the size of the mesh on the direct path.
        if (k > 2)
            triangles += static_cast<std::uint64_t>(k) - 2;
        at += size + 1;
    }
    if (triangles > kMaxMeshItems)
        return false;

    // The direct path moves the points with ge, the polygon path with tm. tm is filled only when
    // there is a valid placement.
    KvGeMatrix3d ge;
    const bool valid = PlacementTransform(ge);
    Matrix3 tm;
    if (valid)
        ContextTransform(tm);
    auto mesh = std::make_unique<Mesh>();

    if (!simple) {
        ShellPolygonPath(vertexCount, points, faceList, faceListSize, edgeVisibility, nullptr, faceVisibility,
                         valid, tm, *mesh);
    } else {
        const auto t = static_cast<int>(triangles);
        KvGePoint3d cross;
        int bowTie = 0;
        // Only a shell that is a single quad is tested for crossing sides. In the first case sides
        // 0-1 and 2-3 cross, in the second 1-2 and 3-0.
        if (vertexCount == 4 && t == 2 && faceList[0] == 4) {
            const KvGePoint3d& a = points[faceList[1]];
            const KvGePoint3d& b = points[faceList[2]];
            const KvGePoint3d& c = points[faceList[3]];
            const KvGePoint3d& d = points[faceList[4]];
            if (SegmentsCross(a, b, c, d, m_meshVertexTolerance, cross))
                bowTie = 1;
            else if (SegmentsCross(b, c, a, d, m_meshVertexTolerance, cross))
                bowTie = 2;
        }
        const int nv = static_cast<int>(vertexCount) + (bowTie != 0 ? 1 : 0);
        mesh->setNumVerts(nv);
        for (int i = 0; i < static_cast<int>(vertexCount); ++i)
            SetPoint(*mesh, i, points[i], valid, ge);
        if (bowTie != 0)
            SetPoint(*mesh, static_cast<int>(vertexCount), cross, valid, ge);
        mesh->setNumFaces(t);

        int out = 0;
        // Visibility flags run on through the whole list, one per side of each face, so this
        // offset must advance by the corner count of every entry, including those that draw
        // nothing.
        std::uint32_t edge = 0;
        std::uint32_t faceIndex = 0;
        auto edgeVis = [edgeVisibility](std::uint32_t i) { return edgeVisibility == nullptr || edgeVisibility[i] != 0; };
        for (std::uint32_t at = 0; at < faceListSize; ++faceIndex) {
            const std::int32_t k = faceList[at];
            const std::int32_t* v = faceList + at + 1;
            const bool hidden = faceVisibility != nullptr && faceVisibility[faceIndex] == 0;
            auto emit = [&](DWORD a, DWORD b, DWORD c, bool ea, bool eb, bool ec, bool hide) {
                Face& face = mesh->faces[static_cast<std::size_t>(out++)];
                face.setVerts(a, b, c);
                face.setSmGroup(0);
                face.setEdgeVisFlags(ea, eb, ec);
                if (hide)
                    face.Hide();
            };
            const auto x = static_cast<DWORD>(vertexCount);
            // The two sides that do not cross each form a triangle with the crossing point, which
            // was stored behind the shell's own vertices.
            if (bowTie == 1 && at == 0) {
                emit(static_cast<DWORD>(v[3]), static_cast<DWORD>(v[0]), x, true, true, true, false);
                emit(static_cast<DWORD>(v[2]), static_cast<DWORD>(v[1]), x, true, true, true, false);
            } else if (bowTie == 2 && at == 0) {
                emit(static_cast<DWORD>(v[0]), static_cast<DWORD>(v[1]), x, true, true, true, false);
                emit(static_cast<DWORD>(v[3]), static_cast<DWORD>(v[2]), x, true, true, true, false);
            } else if (k == 3) {
                emit(static_cast<DWORD>(v[0]), static_cast<DWORD>(v[1]), static_cast<DWORD>(v[2]), edgeVis(edge),
                     edgeVis(edge + 1), edgeVis(edge + 2), hidden);
            } else if (k == 4) {
                // The quad is cut from corner 1 to corner 3. That diagonal is no side of the face,
                // so it is hidden in both triangles, and the four real sides take flags 0 and 3,
                // then 1 and 2.
                emit(static_cast<DWORD>(v[0]), static_cast<DWORD>(v[1]), static_cast<DWORD>(v[3]), edgeVis(edge),
                     false, edgeVis(edge + 3), hidden);
                emit(static_cast<DWORD>(v[1]), static_cast<DWORD>(v[2]), static_cast<DWORD>(v[3]),
                     edgeVis(edge + 1), edgeVis(edge + 2), false, hidden);
            }
            edge += static_cast<std::uint32_t>(k);
            at += static_cast<std::uint32_t>(k) + 1;
        }
        mesh->setNumFaces(out, true);
    }

    // This also catches a polygon path that produced nothing, whose own result is not looked at.
    if (mesh->getNumVerts() < 3 || mesh->getNumFaces() == 0)
        return false;
    AddIngredient(ObjectIngredient::NewMesh(mesh.release(), false));
    return false;
}

// Builds the faces one by one and appends each with vertices of its own. It makes no checks of the
// list and relies on DrawShell having tested every count and index.
bool LinkWorldGeometry::ShellPolygonPath(std::uint32_t /*vertexCount*/, const KvGePoint3d* points,
                                         const std::int32_t* faceList, std::uint32_t faceListSize,
                                         const std::uint8_t* edgeVisibility, const KvGeVector3d* /*faceNormals*/,
                                         const std::uint8_t* faceVisibility, bool transformValid, const Matrix3& tm,
                                         Mesh& out)
{
    std::uint32_t edge = 0;
    std::uint32_t faceIndex = 0;
    bool any = false;
    for (std::uint32_t at = 0; at < faceListSize; ++faceIndex) {
        const std::int32_t k = faceList[at];
        const std::int32_t* v = faceList + at + 1;
        std::uint32_t end = at + static_cast<std::uint32_t>(k < 0 ? -k : k) + 1;
        if (k < 0) {
            // A hole without a face before it that took it.
            edge += static_cast<std::uint32_t>(-k);
            at = end;
            continue;
        }
        // The holes of this face follow it.
        std::uint32_t holesEnd = end;
        while (holesEnd < faceListSize && faceList[holesEnd] < 0)
            holesEnd += static_cast<std::uint32_t>(-faceList[holesEnd]) + 1;
        const bool hasHoles = holesEnd != end;

        if (k < 3) {
            edge += static_cast<std::uint32_t>(k);
        } else if (k == 3 && !hasHoles) {
            // A plain triangle needs no capping and keeps the visibility flags of its three sides.
            Mesh piece;
            piece.setNumVerts(3);
            for (int i = 0; i < 3; ++i) {
                Point3 p = ToPoint3(points[v[i]]);
                piece.setVert(i, transformValid ? p * tm : p);
            }
            piece.setNumFaces(1);
            Face& face = piece.faces[0];
            face.setVerts(0, 1, 2);
            face.setSmGroup(0);
            auto vis = [&](std::uint32_t i) { return edgeVisibility == nullptr || edgeVisibility[i] != 0; };
            face.setEdgeVisFlags(vis(edge), vis(edge + 1), vis(edge + 2));
            if (faceVisibility != nullptr && faceVisibility[faceIndex] == 0)
                face.Hide();
            ::AppendMesh(out, piece);
            any = true;
            edge += 3;
        } else {
            PolyShape shape;
            for (std::uint32_t loop = at; loop < holesEnd;) {
                const std::int32_t n = faceList[loop] < 0 ? -faceList[loop] : faceList[loop];
                PolyLine& line = shape.NewLine();
                int use = n;
                // Some outlines repeat the first point at the end. Since the line is closed below,
                // the repeat would add a side of no length: five points whose last equals the
                // first give four.
                if (use > 1 && points[faceList[loop + 1]].isEqualTo(points[faceList[loop + n]]))
                    --use;
                for (int i = 0; i < use; ++i)
                    line.Append(PolyPt(ToPoint3(points[faceList[loop + 1 + i]])));
                line.Close();
                // Advances by the listed count, not by the number of points used, to stay in step
                // with the visibility flags.
                edge += static_cast<std::uint32_t>(n);
                loop += static_cast<std::uint32_t>(n) + 1;
            }
            if (transformValid)
                shape.Transform(tm);
            const PolyLine& first = shape[0];
            const int np = first.numPts();
            Point3 normal;
            // Sums the cross products at all corners of the outline. A single corner could be
            // straight or turn inwards; over the sum such corners are outweighed.
            for (int i = 0; i < np; ++i) {
                const Point3& a = first[i].p;
                const Point3& b = first[(i + 1) % np].p;
                const Point3& c = first[(i + 2) % np].p;
                normal += (a - b) ^ (c - b);
            }
            normal = normal.Normalize();
            Matrix3 frame(true);
            // True when the z part is at most about 0.0001, that is, when the polygon stands
            // upright and would shrink to a line seen along z. Only then is it turned into its own
            // plane for capping.
            const bool rotate = normal.z * normal.z <= 9.999999e-9f;
            if (rotate) {
                ArbAxis(normal, frame);
                shape.Transform(Inverse(frame));
            }
            Mesh piece;
            ShapeHierarchy hierarchy;
            if (CapPolyShape(shape, piece, hierarchy)) {
                // Undoes the turn made before the capping. A face that could not be capped is left
                // out and the remaining ones go on.
                if (rotate) {
                    for (int i = 0; i < piece.getNumVerts(); ++i)
                        piece.setVert(i, piece.getVert(i) * frame);
                }
                for (int f = 0; f < piece.getNumFaces(); ++f)
                    piece.faces[static_cast<std::size_t>(f)].setSmGroup(0);
                ::AppendMesh(out, piece);
                any = true;
            }
        }
        at = holesEnd;
    }
    return any;
}

// Fills the closed outlines of the shape with faces, adding to whatever the mesh already holds.
// The shape is changed too: lines may be reversed, and those that were capped are removed from it.
bool LinkWorldGeometry::CapPolyShape(PolyShape& shape, Mesh& mesh, ShapeHierarchy& hierarchy)
{
    shape.OrganizeCurves(0, &hierarchy);
    // The hierarchy tells which lines run the wrong way for their nesting. They are turned before
    // the cap is computed, because it refers to the points by position.
    for (int i = 0; i < shape.numLines() && i < hierarchy.reverse.GetSize(); ++i) {
        if (hierarchy.reverse[i])
            shape[i].Reverse();
    }
    MeshCapInfo capInfo;
    if (shape.MakeCap(0, capInfo, 0) == 0)
        return false;
    MeshCapper capper(shape);
    const int firstNew = mesh.getNumVerts();
    std::vector<int> capped;
    for (int l = 0; l < shape.numLines(); ++l) {
        const PolyLine& line = shape[l];
        // An open line or one that crosses itself gets no vertices and stays in the shape.
        if (!line.IsClosed() || line.SelfIntersects())
            continue;
        const int base = mesh.getNumVerts();
        const int n = line.numPts();
        mesh.setNumVerts(base + n, true);
        MeshCapPoly& poly = capper[l];
        poly.SetNumVerts(n);
        for (int i = 0; i < n; ++i) {
            mesh.setVert(base + i, line[i].p);
            // Tells the capper which mesh vertex belongs to each point of the line. With 8
            // vertices present, point 2 of the next line is vertex 10.
            poly.SetVert(i, base + i);
        }
        capped.push_back(l);
    }
    if (capped.empty())
        return false;
    if (capper.CapMesh(mesh, capInfo, false, 1, nullptr, -1) == 0) {
        // A failed cap leaves the outlines as they were.
        mesh.setNumVerts(firstNew, true);
        return false;
    }
    for (auto it = capped.rbegin(); it != capped.rend(); ++it)
        shape.Delete(*it);
    return true;
}

// Lets the host's extrude modifier do the work on a temporary object. The shape is left turned
// into the extrusion frame, so the caller cannot go on using it in its old position.
bool LinkWorldGeometry::ExtrudeShape(PolyShape& shape, const Point3& vector, Mesh& mesh)
{
    if (shape.numLines() == 0)
        return false;
    // Keeps the temporary objects out of the undo record. Resume is called only if it was
    // suspended here, which keeps the two calls paired.
    const bool suspend = theHold.Holding() != 0;
    if (suspend)
        theHold.Suspend();

    Matrix3 frame;
    ArbAxis(vector.Normalize(), frame);
    // The modifier extrudes along its local z axis, so the shape is turned until the vector lies
    // on that axis. The length then becomes the amount.
    shape.Transform(Inverse(frame));
    auto* linear = new LinearShape;
    linear->GetShape() = shape;
    IDerivedObject* derived = CreateDerivedObject(linear);
    auto* modifier = new ExtrudeMod;
    // The parameter is looked up by id and skipped if it is missing. The type of the value passed
    // picks the SetValue overload, so an int must not be handed in for a float.
    auto set = [modifier](int id, auto value) {
        IParamBlock* block = modifier->GetParamBlock(0);
        const int index = modifier->GetParamBlockIndex(id);
        if (block != nullptr && index >= 0)
            block->SetValue(index, 0, value);
    };
    set(ExtrudeMod::kAmount, vector.Length());
    set(ExtrudeMod::kSegments, 1);
    set(ExtrudeMod::kCapStart, m_capClosed);
    set(ExtrudeMod::kCapEnd, m_capClosed);
    set(ExtrudeMod::kOutput, 1);
    set(ExtrudeMod::kMapping, 0);
    set(ExtrudeMod::kGenMatIDs, 1);
    set(ExtrudeMod::kUseShapeIDs, 1);
    set(ExtrudeMod::kSmooth, 1);
    derived->AddModifier(modifier);
    bool made = false;
    const ObjectState state = derived->Eval(0);
    if (state.obj != nullptr && state.obj->ClassID() == TRIOBJ_CLASS_ID) {
        // Works on a copy, which can be turned back with the frame and outlives the derived object
        // deleted below.
        Mesh result = static_cast<TriObject*>(state.obj)->GetMesh();
        result.Transform(frame);
        Mesh empty;
        CombineMeshes(mesh, result, empty);
        made = true;
    }
    derived->DeleteThis();
    if (suspend)
        theHold.Resume();
    return made;
}

// True means a mesh has taken the place of the curve; false tells the caller to draw the curve
// itself. Extrusion comes before capping if both apply.
bool LinkWorldGeometry::ExtrudeOrCapCurve(Spline3D& spline, const KvGeVector3d& normal, bool transformValid,
                                          const Matrix3& tm)
{
    const double thickness = EntityThickness();
    const bool extrude = Extrudes(thickness);
    const bool cap = spline.Closed() && m_capClosed != 0 && m_sinkExtrudes;
    if (!extrude && !cap)
        return false;

    PolyShape shape;
    spline.MakePolyLine(shape.NewLine(), m_shapeSteps, true);
    auto mesh = std::make_unique<Mesh>();
    bool made = false;
    if (extrude) {
        const double context = ContextThickness();
        // A thickness set in the context replaces the entity's: 5 with a context of 0 gives 5,
        // with a context of 12 gives 12. A negative value turns the vector round, since only its
        // length reaches the modifier as the amount.
        const KvGeVector3d v = normal.normal() * (context != 0.0 ? context : thickness);
        made = ExtrudeShape(shape, Point3(v.x, v.y, v.z), *mesh);
    } else {
        ShapeHierarchy hierarchy;
        made = CapPolyShape(shape, *mesh, hierarchy);
    }
    // A curve that gives no face stays a curve.
    if (!made || mesh->getNumFaces() == 0)
        return false;
    // The shape was built in the curve's own coordinates, so the placement is applied once, to the
    // finished mesh.
    if (transformValid) {
        for (int i = 0; i < mesh->getNumVerts(); ++i)
            mesh->setVert(i, mesh->getVert(i) * tm);
    }
    AddIngredient(ObjectIngredient::NewMesh(mesh.release(), true));
    return true;
}

// Works in a fixed order: faulty faces go first, then vertices closer than the threshold are
// joined, then faces that have become equal are thinned out. Meshes above the configured limits
// are left untouched.
void LinkWorldGeometry::WeldAndCleanMesh(Mesh& mesh, float threshold)
{
    if (mesh.getNumVerts() < 3 || mesh.getNumFaces() == 0)
        return;
    if (!g_limitsRead) {
        IniHelper::GetMeshProcessLimits(g_maxVertices, g_maxFaces);
        if (g_maxVertices <= -2)
            g_maxVertices = -1;
        if (g_maxFaces <= -2)
            g_maxFaces = -1;
        g_limitsRead = true;
    }
    // The limits apply only if both are set, and exceeding either one is enough to skip the mesh.
    if (g_maxVertices >= 0 && g_maxFaces >= 0 &&
        (mesh.getNumVerts() > g_maxVertices || mesh.getNumFaces() > g_maxFaces))
        return;

    const auto nv = static_cast<DWORD>(mesh.getNumVerts());
    BitArray bad(mesh.getNumFaces());
    bool anyBad = false;
    for (int f = 0; f < mesh.getNumFaces(); ++f) {
        const Face& face = mesh.faces[static_cast<std::size_t>(f)];
        const DWORD a = face.v[0], b = face.v[1], c = face.v[2];
        // Faces with a repeated corner or an index past the last vertex must be gone before
        // MeshDelta follows the indices.
        if (a >= nv || b >= nv || c >= nv || a == b || b == c || a == c) {
            bad.Set(f);
            anyBad = true;
        }
    }
    if (anyBad)
        mesh.DeleteFaceSet(bad);
    if (mesh.getNumFaces() == 0)
        return;

    // Every vertex is a candidate for the weld, whatever is selected in the mesh.
    BitArray all(mesh.getNumVerts());
    all.SetAll();
    MeshDelta delta(mesh);
    if (delta.WeldByThreshold(mesh, all, threshold))
        delta.Apply(mesh);

    std::vector<Tri> faces(static_cast<std::size_t>(mesh.getNumFaces()));
    for (std::size_t f = 0; f < faces.size(); ++f)
        std::memcpy(faces[f].v, mesh.faces[f].v, sizeof faces[f].v);
    std::vector<bool> keep(faces.size(), true);
    // (5, 2, 7) and (7, 5, 2) both give (2, 7, 5) and count as one face. (2, 5, 7) winds the other
    // way and is kept.
    RemoveRepeats(faces, keep, [](const Tri& t) {
        // The rotation that starts at the smallest index names the cycle.
        const int s = t.v[0] <= t.v[1] && t.v[0] <= t.v[2] ? 0 : (t.v[1] <= t.v[2] ? 1 : 2);
        return std::array<DWORD, 3>{t.v[s], t.v[(s + 1) % 3], t.v[(s + 2) % 3]};
    });
    // Sized only now, because the weld may have reduced the number of faces.
    BitArray repeat(mesh.getNumFaces());
    bool anyRepeat = false;
    for (std::size_t f = 0; f < keep.size(); ++f) {
        if (!keep[f]) {
            repeat.Set(static_cast<int>(f));
            anyRepeat = true;
        }
    }
    if (anyRepeat)
        mesh.DeleteFaceSet(repeat);
}

// Shows the edges where the surface bends by more than the angle and hides the rest. An angle of 0
// shows every edge. The angle is in the unit that AngleBetweenFaces returns.
void LinkWorldGeometry::AutoEdgeMesh(Mesh& mesh, float angle)
{
    AdjEdgeList edges(mesh);
    MeshDelta delta(mesh);
    for (int e = 0; e < edges.edges.Count(); ++e) {
        const MEdge& edge = edges.edges[e];
        // An open edge is an outline and stays visible, as the host's own
        // auto-edge keeps it.
        const bool open = edge.f[0] == UNDEFINED || edge.f[1] == UNDEFINED;
        // The order of the tests matters: open edges are settled before AngleBetweenFaces, which
        // needs two real faces.
        const bool visible = angle == 0.0f || open || mesh.AngleBetweenFaces(edge.f[0], edge.f[1]) > angle;
        const int side = edge.f[0] != UNDEFINED ? 0 : 1;
        const DWORD f = edge.f[side];
        if (f == UNDEFINED)
            continue;
        const int index = edge.EdgeIndex(mesh.faces.data(), side);
        // Edges are numbered three to a face, so edge 2 of face 5 is 17. All changes are gathered
        // in the delta and applied after the loop, while the edge list still describes the
        // unchanged mesh.
        if (index >= 0)
            delta.SetSingleEdgeVis(mesh, f * 3 + static_cast<DWORD>(index), visible);
    }
    delta.Apply(mesh);
}

// Decides whether a curve runs smoothly through a point, from the directions to its two
// neighbours. Neighbours straight opposite each other mean no turn at all; both in the same
// direction mean the curve doubles back, which is a corner.
int LinkWorldGeometry::SmoothPointFlag(const KvGePoint3d& previous, const KvGePoint3d& point,
                                       const KvGePoint3d& next) const
{
    const KvGeTol tol(1e-7, 1e-7);
    KvGeVector3d d1 = previous - point;
    KvGeVector3d d2 = next - point;
    // A neighbour on the same spot gives no direction to judge by, so the point counts as smooth.
    if (d1.isZeroLength(tol) || d2.isZeroLength(tol))
        return kSmoothPoint;
    d1.normalize(tol);
    d2.normalize(tol);
    if (d1.isEqualTo(d2, tol))
        return 0;
    if (d1.isEqualTo(-d2, tol))
        return kSmoothPoint;
    const double dot = d1.dotProduct(d2);
    // Covers turns of 90 degrees or more, which are corners whatever the smoothing angle is.
    if (dot >= 0.0)
        return 0;
    const float limit = m_smoothAngle * 0.017453292f;
    // The arc cosine of the absolute value is the angle of the turn: a turn of 20 degrees has a
    // dot product of about -0.94 and is smooth at a limit of 30. The min keeps rounding above 1
    // from giving an undefined result.
    if (std::acos(std::min(1.0, std::fabs(dot))) >= limit)
        return 0;
    return kSmoothPoint;
}

// Finds how long the handles of a Bezier segment must be to follow an arc of this angle on the
// unit circle. It halves an interval until the mean distance of ten samples from the centre is 1;
// 90 degrees give about 0.55, and -90 degrees the same with a minus sign.
float LinkWorldGeometry::BezierArcHandle(float angle)
{
    const float s = angle >= 0.0f ? 1.0f : -1.0f;
    const float x = s * angle;
    // Arcs of equal angle often follow one another, so the last result is kept. The sign is not
    // part of the lookup and is put back on return.
    if (x == g_handleAngle)
        return s * g_handle;
    const float cx = std::cos(x);
    const float sx = std::sin(x);
    float lo = 0.0f;
    float hi = 1.5f;
    float t = 0.0f;
    for (int round = 0; round < 200; ++round) {
        t = (lo + hi) / 2.0f;
        const float p1x = 1.0f, p1y = t;
        // The second handle runs back from the end point along the tangent there, mirroring the
        // first, which leaves (1, 0) straight upwards.
        const float p2x = cx + t * sx, p2y = sx - t * cx;
        float sum = 0.0f;
        for (int k = 0; k < 10; ++k) {
            const float u = static_cast<float>(k) * 0.1f;
            const float w = 1.0f - u;
            const float b0 = w * w * w, b1 = 3.0f * w * w * u, b2 = 3.0f * w * u * u, b3 = u * u * u;
            const float px = b0 * 1.0f + b1 * p1x + b2 * p2x + b3 * cx;
            const float py = b0 * 0.0f + b1 * p1y + b2 * p2y + b3 * sx;
            sum += std::sqrt(px * px + py * py);
        }
        const float mean = sum / 10.0f;
        // Longer handles push the curve outwards. A mean above 1 therefore lowers the upper bound,
        // and one below 1 raises the lower bound.
        if (mean > 1.0f)
            hi = t;
        else if (mean < 1.0f)
            lo = t;
        else
            break;
    }
    g_handleAngle = x;
    g_handle = t;
    return s * t;
}
