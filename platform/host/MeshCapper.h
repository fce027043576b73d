// Host stand-in: capping closed lines of a poly shape into mesh faces.
//
// The caller prepares the cap with PolyShape::MakeCap (which fills a
// MeshCapInfo), then builds a MeshCapper over the same shape, numbers each
// line it wants capped with mesh vertex indices (capper[line].SetNumVerts,
// SetVert; lines left without vertices take no part) and calls CapMesh. The
// cap is a triangulation in the XY plane of the given vertices by the odd
// winding rule, so holes need no particular direction; the faces face +z
// (counter-clockwise seen from above) unless flip is set. Edges on the
// outlines are visible, the diagonals inside the cap hidden. Where outlines
// cross, new vertices are appended to the mesh.
#pragma once

#include "host/Matrix3.h"
#include "host/Mesh.h"
#include "win/WinTypes.h"

#include <vector>

class PolyShape;

class MeshCapInfo {
public:
    void Init(const PolyShape& shape, int capType);
    bool IsValid() const { return m_valid; }
    int CapType() const { return m_capType; }
    int NumLines() const { return static_cast<int>(m_pointCounts.size()); }
    int PointCount(int line) const;

private:
    std::vector<int> m_pointCounts;
    int m_capType = 0;
    bool m_valid = false;
};

class MeshCapPoly {
public:
    void SetNumVerts(int n) { verts.assign(static_cast<std::size_t>(n > 0 ? n : 0), 0); }
    void SetVert(int i, int vertIndex)
    {
        if (i >= 0 && i < numVerts())
            verts[static_cast<std::size_t>(i)] = vertIndex;
    }
    int numVerts() const { return static_cast<int>(verts.size()); }

    std::vector<int> verts;
};

class MeshCapper {
public:
    explicit MeshCapper(const PolyShape& shape);

    // The polygon of line i; an index out of range answers a spare polygon
    // that takes no part.
    MeshCapPoly& operator[](int i);
    int NumPolys() const { return static_cast<int>(m_polys.size()); }

    // Adds the cap faces to mesh. tm, when given, maps the vertices into the
    // plane in which to triangulate (the faces keep the mesh's own points).
    // smooth is the smoothing-group word of the new faces; mtlID < 0 keeps
    // material 0. Answers 1 when faces were made; 0 when the cap info does
    // not belong to this shape, a polygon names a vertex the mesh lacks, or
    // the triangulation fails (the mesh is then left as it was).
    int CapMesh(Mesh& mesh, const MeshCapInfo& capInfo, bool flip, DWORD smooth, const Matrix3* tm = nullptr,
                int mtlID = -1);

private:
    std::vector<MeshCapPoly> m_polys;
    std::vector<int> m_lineCounts;
    MeshCapPoly m_spare;
};
