/*
 * Adjacency is built in two passes. The edge list walks the faces and merges sides that join the
 * same two vertices, using its per-vertex lists as an index; the face list then walks those edges
 * and hands each face the number on the edge's other side. Both constructors must get the same
 * mesh, because the recorded face numbers index its face array directly.
 */
#include "host/MeshAdj.h"

int MEdge::EdgeIndex(const Face* faces, int side) const
{
    if (!faces || side < 0 || side > 1 || f[side] == UNDEFINED)
        return -1;
    return faces[f[side]].GetEdgeIndex(v[0], v[1]);
}

AdjEdgeList::AdjEdgeList(const Mesh& mesh)
{
    nverts = mesh.getNumVerts();
    list.resize(static_cast<std::size_t>(nverts));
    const auto n = static_cast<DWORD>(nverts);
    for (int fi = 0; fi < mesh.getNumFaces(); ++fi) {
        const Face& face = mesh.faces[static_cast<std::size_t>(fi)];
        if (face.v[0] >= n || face.v[1] >= n || face.v[2] >= n)
            continue;
        for (int e = 0; e < 3; ++e) {
            const DWORD a = face.v[e], b = face.v[(e + 1) % 3];
            if (a == b)
                continue;
            const int found = FindEdge(a, b);
            if (found >= 0) {
                MEdge& edge = edges[found];
                // The second test keeps a face that runs over the same two vertices twice, such as
                // (0, 1, 0), from becoming its own neighbour.
                if (edge.f[1] == UNDEFINED && edge.f[0] != static_cast<DWORD>(fi))
                    edge.f[1] = static_cast<DWORD>(fi);
                continue;
            }
            MEdge edge;
            edge.f[0] = static_cast<DWORD>(fi);
            edge.v[0] = a;
            edge.v[1] = b;
            const int idx = edges.Append(1, &edge);
            list[a].push_back(static_cast<DWORD>(idx));
            list[b].push_back(static_cast<DWORD>(idx));
        }
    }
}

int AdjEdgeList::FindEdge(DWORD a, DWORD b) const
{
    if (a >= list.size())
        return -1;
    for (DWORD e : list[a]) {
        const MEdge& edge = edges[static_cast<int>(e)];
        if ((edge.v[0] == a && edge.v[1] == b) || (edge.v[0] == b && edge.v[1] == a))
            return static_cast<int>(e);
    }
    return -1;
}

AdjFaceList::AdjFaceList(const Mesh& mesh, const AdjEdgeList& edges)
{
    list.SetCount(mesh.getNumFaces());
    for (int e = 0; e < edges.edges.Count(); ++e) {
        const MEdge& edge = edges.edges[e];
        for (int side = 0; side < 2; ++side) {
            const int idx = edge.EdgeIndex(mesh.faces.data(), side);
            // With f = {4, 7}, face 4 gets 7 and face 7 gets 4. On an open edge side 1 answers -1
            // and is skipped.
            if (idx >= 0)
                list[static_cast<int>(edge.f[side])].f[idx] = edge.f[1 - side];
        }
    }
}
