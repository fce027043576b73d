/*
 * Records edge visibility changes and a vertex weld, then carries them out together in Apply. The
 * weld is held as a map from each vertex to the first vertex of its group, plus a table of new
 * positions, both indexed by the vertex numbers of the mesh it was recorded on. Apply must
 * therefore get a mesh with the same numbering; it compares only the vertex count before it welds.
 * Once applied, the record is emptied.
 */
#include "host/MeshDelta.h"

#include <cmath>
#include <tuple>
#include <unordered_map>

namespace {

// Different cells may share a hash value; the map still tells them apart by comparing the tuples,
// so this affects speed only.
struct CellHash {
    std::size_t operator()(const std::tuple<long long, long long, long long>& c) const noexcept
    {
        const auto [x, y, z] = c;
        return static_cast<std::size_t>(x * 73856093LL ^ y * 19349663LL ^ z * 83492791LL);
    }
};

}  // namespace

void MeshDelta::InitToMesh(const Mesh& mesh)
{
    ClearAllOps();
    m_numVerts = mesh.getNumVerts();
    m_numFaces = mesh.getNumFaces();
}

void MeshDelta::ClearAllOps()
{
    m_vertMap.clear();
    m_newPos.clear();
    m_weld = false;
    m_edgeVis.clear();
}

bool MeshDelta::WeldByThreshold(const Mesh& mesh, const BitArray& vset, float threshold)
{
    m_numVerts = mesh.getNumVerts();
    m_numFaces = mesh.getNumFaces();
    const int n = m_numVerts;
    // Written as a negated comparison so that NaN is rejected along with negative values.
    if (!(threshold >= 0.0f) || !std::isfinite(threshold))
        return false;
    m_vertMap.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        m_vertMap[static_cast<std::size_t>(i)] = static_cast<DWORD>(i);
    m_newPos = mesh.verts;

    // A grid of cells one threshold wide: a group's first vertex within the
    // threshold lies in one of the 27 cells around a vertex.
    const double cell = threshold > 0.0f ? threshold : 1.0;
    // Rounding down, not towards zero, keeps the cells around the origin the same width as the
    // others: with cell size 1, -0.5 falls in cell -1 and 0.5 in cell 0.
    auto cellOf = [cell](const Point3& p) {
        return std::make_tuple(static_cast<long long>(std::floor(p.x / cell)),
                               static_cast<long long>(std::floor(p.y / cell)),
                               static_cast<long long>(std::floor(p.z / cell)));
    };
    std::unordered_map<std::tuple<long long, long long, long long>, std::vector<int>, CellHash> grid;
    std::vector<Point3> sum(static_cast<std::size_t>(n));
    std::vector<int> count(static_cast<std::size_t>(n), 0);
    const double t2 = static_cast<double>(threshold) * threshold;
    bool merged = false;
    for (int i = 0; i < n; ++i) {
        if (!vset[i])
            continue;
        const Point3& p = mesh.verts[static_cast<std::size_t>(i)];
        const auto [cx, cy, cz] = cellOf(p);
        int best = -1;
        for (long long dx = -1; dx <= 1; ++dx)
            for (long long dy = -1; dy <= 1; ++dy)
                for (long long dz = -1; dz <= 1; ++dz) {
                    const auto it = grid.find(std::make_tuple(cx + dx, cy + dy, cz + dz));
                    if (it == grid.end())
                        continue;
                    for (int r : it->second) {
                        // Distance is taken to the group's first vertex at its original position,
                        // not to the running mean, so a chain of close points doesn't collapse. At
                        // threshold 1, x = 0, 0.8 and 1.6 give the group {0, 0.8} with mean 0.4,
                        // while 1.6 starts its own.
                        const Point3 d = mesh.verts[static_cast<std::size_t>(r)] - p;
                        const double dd = static_cast<double>(d.x) * d.x + static_cast<double>(d.y) * d.y +
                                          static_cast<double>(d.z) * d.z;
                        if (dd <= t2 && (best < 0 || r < best))
                            best = r;
                    }
                }
        if (best < 0) {
            // Only the first vertex of a group enters the grid, so the map never leads through a
            // second step, and Apply needs just one lookup for each corner.
            grid[std::make_tuple(cx, cy, cz)].push_back(i);
            sum[static_cast<std::size_t>(i)] = p;
            count[static_cast<std::size_t>(i)] = 1;
            continue;
        }
        m_vertMap[static_cast<std::size_t>(i)] = static_cast<DWORD>(best);
        sum[static_cast<std::size_t>(best)] += p;
        ++count[static_cast<std::size_t>(best)];
        merged = true;
    }
    for (int r = 0; r < n; ++r)
        if (count[static_cast<std::size_t>(r)] > 1)
            m_newPos[static_cast<std::size_t>(r)] = sum[static_cast<std::size_t>(r)] / static_cast<float>(count[static_cast<std::size_t>(r)]);
    m_weld = merged;
    return merged;
}

void MeshDelta::SetSingleEdgeVis(const Mesh& mesh, DWORD ed, bool visible)
{
    // Edge 7, for example, is side 1 of face 2.
    if (ed / 3 >= static_cast<DWORD>(mesh.getNumFaces()))
        return;
    m_edgeVis.push_back({ed / 3, static_cast<int>(ed % 3), visible});
}

void MeshDelta::Apply(Mesh& mesh)
{
    // Visibility comes before the weld because the recorded face numbers no longer hold once
    // collapsed faces are deleted.
    for (const EdgeVis& e : m_edgeVis)
        if (e.face < static_cast<DWORD>(mesh.getNumFaces()))
            mesh.faces[e.face].setEdgeVis(e.side, e.visible);

    if (m_weld && mesh.getNumVerts() == m_numVerts) {
        for (std::size_t v = 0; v < mesh.verts.size(); ++v)
            if (m_vertMap[v] == v)
                mesh.verts[v] = m_newPos[v];
        BitArray dead(mesh.getNumFaces());
        for (int f = 0; f < mesh.getNumFaces(); ++f) {
            Face& face = mesh.faces[static_cast<std::size_t>(f)];
            for (DWORD& v : face.v)
                if (v < m_vertMap.size())
                    v = m_vertMap[v];
            if (face.v[0] == face.v[1] || face.v[1] == face.v[2] || face.v[2] == face.v[0])
                dead.Set(f);
        }
        if (dead.AnyBitSet())
            mesh.DeleteFaceSet(dead);
        // Drop the vertices that merged into others; every other vertex,
        // isolated ones included, stays.
        std::vector<DWORD> renumber(mesh.verts.size(), UNDEFINED);
        DWORD next = 0;
        // Survivors move down in place; next never exceeds v, so no vertex is overwritten before
        // it is read. A map of {0, 0, 2, 2, 4} renumbers 0, 2 and 4 to 0, 1 and 2.
        for (std::size_t v = 0; v < mesh.verts.size(); ++v)
            if (m_vertMap[v] == v) {
                renumber[v] = next;
                mesh.verts[next++] = mesh.verts[v];
            }
        mesh.verts.resize(next);
        // The corners already name surviving vertices after the first mapping, so none of them
        // picks up UNDEFINED here.
        for (Face& face : mesh.faces)
            for (DWORD& v : face.v)
                if (v < renumber.size())
                    v = renumber[v];
        mesh.vertSel.SetSize(static_cast<int>(next));
    }
    mesh.InvalidateTopologyCache();
    ClearAllOps();
}
