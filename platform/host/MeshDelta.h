// Host stand-in: MeshDelta, a recorded change to a mesh that is applied in
// one step. It offers the two changes the system makes through it: welding
// vertices by distance and setting the visibility of single edges.
//
// Weld: among the selected vertices, each vertex (in index order) joins the
// first earlier weld group whose first vertex lies within the threshold
// (distance <= threshold), else starts a group; a group's vertices become one
// vertex at their mean position. Apply then renumbers the faces, deletes
// faces that collapsed (two equal corners) and removes the vertices that
// merged into others. Unselected vertices never move or merge.
#pragma once

#include "host/BitArray.h"
#include "host/Mesh.h"
#include "win/WinTypes.h"

#include <vector>

class MeshDelta {
public:
    MeshDelta() = default;
    explicit MeshDelta(const Mesh& mesh) { InitToMesh(mesh); }

    void InitToMesh(const Mesh& mesh);
    void ClearAllOps();

    // Records the weld; answers whether any vertex merged.
    bool WeldByThreshold(const Mesh& mesh, const BitArray& vset, float threshold);
    // Edge ed is face ed / 3, side ed % 3.
    void SetSingleEdgeVis(const Mesh& mesh, DWORD ed, bool visible);

    void Apply(Mesh& mesh);

private:
    int m_numVerts = 0;
    int m_numFaces = 0;
    std::vector<DWORD> m_vertMap;  // identity when no weld was recorded
    std::vector<Point3> m_newPos;
    bool m_weld = false;
    struct EdgeVis {
        DWORD face;
        int side;
        bool visible;
    };
    std::vector<EdgeVis> m_edgeVis;
};
