// Host stand-in: the triangle mesh. Vertices and faces are public arrays, as
// the host keeps them (mesh.verts[i], mesh.faces[i]); resize them only through
// setNumVerts / setNumFaces so that the selections and caches follow.
//
// A face holds three vertex indices, its edge visibility (edge 0 runs v0-v1,
// edge 1 v1-v2, edge 2 v2-v0), a hidden flag, a 32-bit smoothing-group word
// and a 16-bit material id. Map channel 0 is vertex colour, 1 and up are
// texture coordinates; a supported channel has one map face per face.
//
// Derived data (face normals, vertex normals, the bounding box) is cached and
// rebuilt on demand; whoever writes the arrays directly calls
// InvalidateGeomCache (points moved) or InvalidateTopologyCache (faces
// changed).
#pragma once

#include "host/BitArray.h"
#include "host/Box3.h"
#include "host/Matrix3.h"
#include "host/Point3.h"
#include "win/WinTypes.h"

#include <vector>

class GraphicsWindow;
class HitRegion;

using MtlID = WORD;
using UVVert = Point3;

inline constexpr DWORD EDGE_A = 1;
inline constexpr DWORD EDGE_B = 2;
inline constexpr DWORD EDGE_C = 4;
inline constexpr DWORD EDGE_ALL = EDGE_A | EDGE_B | EDGE_C;
inline constexpr DWORD FACE_HIDDEN = 8;
inline constexpr int FACE_MATID_SHIFT = 16;
inline constexpr DWORD FACE_MATID_MASK = 0xFFFF;
inline constexpr DWORD UNDEFINED = 0xFFFFFFFFu;

inline constexpr int MAX_MESHMAPS = 100;

// Mapping types of ApplyUVWMap. Types 0 to 4 map through a gizmo of unit size
// centred on the mapping frame's origin (coordinates 0..1 across it); types 6
// to 9 are the same projections with the frame's own units (a point at
// mapping-frame x = 1 has u = 1), for callers whose transform already places
// and sizes the projection.
inline constexpr int MAP_PLANAR = 0;
inline constexpr int MAP_CYLINDRICAL = 1;
inline constexpr int MAP_SPHERICAL = 2;
inline constexpr int MAP_BALL = 3;  // shrink-wrap
inline constexpr int MAP_BOX = 4;
inline constexpr int MAP_FRAME_PLANAR = 6;
inline constexpr int MAP_FRAME_BOX = 7;
inline constexpr int MAP_FRAME_CYLINDRICAL = 8;
inline constexpr int MAP_FRAME_SPHERICAL = 9;

class Face {
public:
    DWORD v[3] = {0, 0, 0};
    DWORD smGroup = 0;
    DWORD flags = EDGE_ALL;

    void setVerts(DWORD a, DWORD b, DWORD c) { v[0] = a; v[1] = b; v[2] = c; }
    void setVerts(const int* vv) { setVerts(static_cast<DWORD>(vv[0]), static_cast<DWORD>(vv[1]), static_cast<DWORD>(vv[2])); }
    DWORD getVert(int i) const { return v[i]; }
    DWORD* getAllVerts() { return v; }

    void setEdgeVis(int edge, bool visible)
    {
        const DWORD bit = EDGE_A << edge;
        flags = visible ? (flags | bit) : (flags & ~bit);
    }
    void setEdgeVisFlags(bool a, bool b, bool c)
    {
        flags = (flags & ~EDGE_ALL) | (a ? EDGE_A : 0) | (b ? EDGE_B : 0) | (c ? EDGE_C : 0);
    }
    bool getEdgeVis(int edge) const { return (flags & (EDGE_A << edge)) != 0; }

    void Hide() { flags |= FACE_HIDDEN; }
    void Show() { flags &= ~FACE_HIDDEN; }
    bool Hidden() const { return (flags & FACE_HIDDEN) != 0; }

    void setSmGroup(DWORD g) { smGroup = g; }
    DWORD getSmGroup() const { return smGroup; }
    void setMatID(MtlID id) { flags = (flags & ~(FACE_MATID_MASK << FACE_MATID_SHIFT)) | (DWORD{id} << FACE_MATID_SHIFT); }
    MtlID getMatID() const { return static_cast<MtlID>((flags >> FACE_MATID_SHIFT) & FACE_MATID_MASK); }

    // The edge (0..2) that runs between vertices a and b in either direction,
    // or -1.
    int GetEdgeIndex(DWORD a, DWORD b) const;
    // Reverses the winding and carries the edge flags with their edges.
    void Flip();
};

class TVFace {
public:
    DWORD t[3] = {0, 0, 0};
    void setTVerts(DWORD a, DWORD b, DWORD c) { t[0] = a; t[1] = b; t[2] = c; }
    DWORD getTVert(int i) const { return t[i]; }
    void Flip() { std::swap(t[1], t[2]); }
};

class MeshMap {
public:
    std::vector<UVVert> tv;
    std::vector<TVFace> tf;
    bool support = false;

    int getNumVerts() const { return static_cast<int>(tv.size()); }
    int getNumFaces() const { return static_cast<int>(tf.size()); }
    void Clear() { tv.clear(); tf.clear(); support = false; }
};

class Mesh {
public:
    Mesh();

    std::vector<Point3> verts;
    std::vector<Face> faces;
    BitArray vertSel;
    BitArray faceSel;

    int getNumVerts() const { return static_cast<int>(verts.size()); }
    int getNumFaces() const { return static_cast<int>(faces.size()); }
    // Resizes; with keep the leading entries stay, otherwise every entry is
    // reset. A negative count is taken as 0. false (the mesh unchanged) when
    // the memory cannot be had.
    bool setNumVerts(int n, bool keep = false);
    bool setNumFaces(int n, bool keep = false);
    Point3& getVert(int i) { return verts[static_cast<std::size_t>(i)]; }
    const Point3& getVert(int i) const { return verts[static_cast<std::size_t>(i)]; }
    void setVert(int i, const Point3& p) { verts[static_cast<std::size_t>(i)] = p; }
    void setVert(int i, float x, float y, float z) { setVert(i, Point3(x, y, z)); }
    void FreeAll();

    // Map channels.
    int getNumMaps() const { return static_cast<int>(m_maps.size()); }
    void setNumMaps(int n, bool keep = true);
    bool mapSupport(int ch) const;
    // Turning support on makes one map face per face, all pointing at map
    // vertex 0 of a single zero vertex when the channel was empty.
    void setMapSupport(int ch, bool support = true);
    void freeMapVerts(int ch) { setMapSupport(ch, false); }
    MeshMap& Map(int ch);
    const MeshMap& Map(int ch) const;
    // Sizing an unsupported channel to a positive count supports it; a
    // channel left with neither map vertices nor map faces is unsupported.
    bool setNumMapVerts(int ch, int n, bool keep = false);
    bool setNumMapFaces(int ch, int n, bool keep = false);
    int getNumMapVerts(int ch) const;
    // Channel 1 under the host's traditional names.
    int getNumTVerts() const { return getNumMapVerts(1); }
    bool setNumTVerts(int n, bool keep = false) { return setNumMapVerts(1, n, keep); }
    bool setNumTVFaces(int n, bool keep = false) { return setNumMapFaces(1, n, keep); }

    MtlID getFaceMtlIndex(int f) const { return faces[static_cast<std::size_t>(f)].getMatID(); }
    void setFaceMtlIndex(int f, MtlID id) { faces[static_cast<std::size_t>(f)].setMatID(id); }

    void InvalidateGeomCache();
    void InvalidateTopologyCache();

    // Face normals (unit, by the right-hand rule over v0, v1, v2) and vertex
    // normals (for each vertex the normalised sum of its faces' normals,
    // weighted by the corner angle).
    void buildNormals();
    void checkNormals(bool illum) { if (illum && !m_normalsValid) buildNormals(); }
    Point3 getFaceNormal(int f);
    Point3 getNormal(int v);
    // The angle in radians between the normals of two faces (0 when either
    // is degenerate or out of range).
    float AngleBetweenFaces(DWORD f0, DWORD f1);

    void buildBoundingBox();
    Box3 getBoundingBox(const Matrix3* tm = nullptr);

    // Transforms every vertex. Caches are invalidated. The faces are not
    // turned; FlipAllNormals after a mirroring transform keeps the faces
    // facing out.
    void Transform(const Matrix3& tm);
    void FlipNormal(int f);
    void FlipAllNormals();
    // Turns faces so that neighbours agree, component by component, and each
    // closed component faces outwards (positive volume). With useSel only
    // selected faces take part.
    void UnifyNormals(bool useSel = false);

    // Edge visibility by angle: an edge is visible when angle is 0, when it
    // bounds one face only, or when its two faces meet at more than angle
    // (radians).
    void AutoEdge(float angle);
    // Smoothing groups by angle (radians): faces that meet across an edge at
    // less than angle are smoothed together; groups of faces that meet only
    // at sharper edges share no smoothing bit. With useSel only selected
    // faces are regrouped. preventIndirect keeps faces from being smoothed
    // together through a chain of neighbours when the two themselves meet at
    // more than angle.
    void AutoSmooth(float angle, bool useSel = false, bool preventIndirect = false);

    // Maps channel ch (made supported) with the given projection. tm places
    // the mapping frame in object space (points are taken through its
    // inverse). Box mapping projects each face along its dominant normal
    // axis; cap makes cylindrical mapping project end faces flat. Every face
    // corner gets its own map vertex, so seams stay clean.
    void ApplyUVWMap(int type, float utile, float vtile, float wtile, bool uflip, bool vflip, bool wflip, bool cap,
                     const Matrix3& tm, int channel = 1);

    // Draws the visible edges of the faces that are not hidden, one closed
    // three-point polyline per face with its edge visibility.
    void render(GraphicsWindow* gw) const;
    // Hit-tests the drawing of render against the region (the window is
    // put into pick mode for the call and restored); true on a hit.
    bool select(GraphicsWindow* gw, const HitRegion* hr, bool abortOnHit = false) const;

    void DeleteFaceSet(const BitArray& set);
    // Removes vertices no face uses, renumbering the faces.
    void DeleteIsoVerts();

private:
    std::vector<MeshMap> m_maps;
    std::vector<Point3> m_faceNormals;
    std::vector<Point3> m_vertNormals;
    bool m_normalsValid = false;
    Box3 m_box;
    bool m_boxValid = false;
};

// mesh := mesh1 (through tm1) followed by mesh2 (through tm2); mesh2's faces
// are renumbered behind mesh1's vertices. whichInv 0 or 1 takes the inverse of
// tm1 or tm2. A transform that mirrors turns that mesh's faces so they keep
// facing out. Channels supported by only one mesh are given to the other as
// a single zero map vertex. mesh may be one of the inputs.
void CombineMeshes(Mesh& mesh, const Mesh& mesh1, const Mesh& mesh2, const Matrix3* tm1 = nullptr,
                   const Matrix3* tm2 = nullptr, int whichInv = -1);
