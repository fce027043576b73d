/*
 * Checks mesh operations on small shapes built in memory, where the right answer can be worked out
 * by hand. Two builders make a closed cube and a closed cylinder with outward winding. The tests
 * weld, smooth, map, unify and combine such meshes and compare the resulting vertices, faces and
 * map coordinates with plain geometry. Expected values name face and vertex numbers, so the
 * numbering in the builders is part of what the tests rely on.
 */
#include "host/Mesh.h"
#include "host/MeshAdj.h"
#include "host/MeshDelta.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float kDeg = 0.017453292f;

// A cube from -0.5 to 0.5, two triangles per side, outward winding.
Mesh MakeCube()
{
    Mesh m;
    m.setNumVerts(8);
    // The bits of the index choose the signs: bit 0 for x, bit 1 for y, bit 2 for z, so vertex 5
    // (binary 101) is (0.5, -0.5, 0.5).
    for (int i = 0; i < 8; ++i)
        m.setVert(i, (i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
    // The sides come in the order -z, +z, -y, +y, -x, +x. Side q becomes faces 2q and 2q + 1,
    // split along the diagonal from its first to its third corner, so faces 0 and 1 both face -z.
    const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    m.setNumFaces(12);
    for (int q = 0; q < 6; ++q) {
        const int* v = quads[q];
        m.faces[2 * q].setVerts(v[0], v[1], v[2]);
        m.faces[2 * q + 1].setVerts(v[0], v[2], v[3]);
    }
    return m;
}

// A closed cylinder of radius 1 and height 1 with n sides.
Mesh MakeCylinder(int n)
{
    Mesh m;
    // Vertices 0 to n - 1 are the bottom rim, n to 2n - 1 the top rim, and the last two the cap
    // centres. With n = 16 that is 34 vertices and 64 faces.
    m.setNumVerts(2 * n + 2);
    for (int i = 0; i < n; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
        m.setVert(i, std::cos(a), std::sin(a), 0.0f);
        m.setVert(n + i, std::cos(a), std::sin(a), 1.0f);
    }
    m.setVert(2 * n, 0.0f, 0.0f, 0.0f);
    m.setVert(2 * n + 1, 0.0f, 0.0f, 1.0f);
    m.setNumFaces(4 * n);
    for (int i = 0; i < n; ++i) {
        // The last side wraps round to vertex 0; without the modulo it would use vertex n, which
        // is on the top rim, and the mesh would not close.
        const int j = (i + 1) % n;
        m.faces[4 * i].setVerts(i, j, n + j);
        m.faces[4 * i + 1].setVerts(i, n + j, n + i);
        // The caps run round the rim in opposite directions, so that the bottom one faces down and
        // the top one up.
        m.faces[4 * i + 2].setVerts(2 * n, j, i);
        m.faces[4 * i + 3].setVerts(2 * n + 1, n + i, n + j);
    }
    return m;
}

TEST(Mesh, WeldMergesWithinTheThresholdOnly)
{
    Mesh m;
    m.setNumVerts(6);
    const Point3 pts[6] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1.05f, 0, 0}, {0, 1, 0.2f}, {5, 5, 5}};
    for (int i = 0; i < 6; ++i)
        m.setVert(i, pts[i]);
    m.setNumFaces(3);
    m.faces[0].setVerts(0, 1, 2);
    m.faces[1].setVerts(3, 4, 0);
    m.faces[2].setVerts(1, 3, 2);  // collapses once 1 and 3 merge

    BitArray all(6);
    all.SetAll();
    MeshDelta md(m);
    ASSERT_TRUE(md.WeldByThreshold(m, all, 0.1f));
    md.Apply(m);

    ASSERT_EQ(m.getNumVerts(), 5) << "1 and 3 merge; 2 and 4 are 0.2 apart and stay";
    EXPECT_TRUE(m.verts[1].Equals(Point3(1.025f, 0, 0), 1e-6f)) << "merged at the mean";
    EXPECT_EQ(m.verts[4], Point3(5, 5, 5)) << "an isolated vertex is kept";
    ASSERT_EQ(m.getNumFaces(), 2);
    // Vertex 3 is gone, so vertex 4 moves down to 3 and face (3, 4, 0) becomes (1, 3, 0).
    EXPECT_EQ(m.faces[1].v[0], 1u);
    EXPECT_EQ(m.faces[1].v[1], 3u);

    MeshDelta none(m);
    // The closest pair left is 0.2 apart, so a threshold of 0.01 finds nothing to merge and the
    // call reports false.
    EXPECT_FALSE(none.WeldByThreshold(m, all, 0.01f));
}

TEST(Mesh, AutoSmoothAndAutoEdgeByAngle)
{
    // visibleEdges counts the edges of the shape, not face sides: the cylinder has 16 + 16 rim
    // edges at 90 degrees, and a limit of 15 degrees adds the 16 edges between its sides, giving
    // 48.
    struct Case { const char* name; Mesh mesh; float angle; bool sidesSmooth; int visibleEdges; };
    // A 16-sided cylinder turns 22.5 degrees between sides.
    Case cases[] = {
        {"cube at 15 degrees", MakeCube(), 15 * kDeg, false, 12},
        {"cylinder at 30 degrees", MakeCylinder(16), 30 * kDeg, true, 32},
        {"cylinder at 15 degrees", MakeCylinder(16), 15 * kDeg, false, 48},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mesh& m = c.mesh;
        m.AutoSmooth(c.angle);
        AdjEdgeList edges(m);
        for (int e = 0; e < edges.edges.Count(); ++e) {
            const MEdge& edge = edges.edges[e];
            ASSERT_NE(edge.f[1], UNDEFINED) << "closed mesh";
            const float between = m.AngleBetweenFaces(edge.f[0], edge.f[1]);
            const DWORD shared = m.faces[edge.f[0]].smGroup & m.faces[edge.f[1]].smGroup;
            // Flat pairs, such as the two halves of a cube side, must share a group at any limit,
            // so they are tested first. Only the cylinder at 30 degrees has edges that reach the
            // last branch, at 22.5 degrees.
            if (between < 1e-3f)
                EXPECT_NE(shared, 0u) << "coplanar faces smooth together";
            else if (between > c.angle)
                EXPECT_EQ(shared, 0u) << "a hard edge shares no group";
            else
                EXPECT_EQ(shared != 0, c.sidesSmooth);
        }
        m.AutoEdge(c.angle);
        int visible = 0;
        for (const Face& f : m.faces)
            for (int e = 0; e < 3; ++e)
                visible += f.getEdgeVis(e);
        EXPECT_EQ(visible, 2 * c.visibleEdges) << "each visible edge is seen from both faces";
    }
}

TEST(Mesh, BoxMappingOfAUnitCube)
{
    Mesh m = MakeCube();
    m.ApplyUVWMap(MAP_BOX, 1, 1, 1, false, false, false, false, Matrix3(true));
    ASSERT_TRUE(m.mapSupport(1));
    const MeshMap& map = m.Map(1);
    ASSERT_EQ(map.getNumFaces(), 12);
    for (int f = 0; f < 12; ++f) {
        SCOPED_TRACE(f);
        const Point3 n = m.getFaceNormal(f);
        for (int k = 0; k < 3; ++k) {
            const Point3& p = m.verts[m.faces[f].v[k]];
            const UVVert& uv = map.tv[map.tf[f].t[k]];
            float u, v;
            // Each side is mapped as seen from outside, so opposite sides run u in opposite
            // directions: +x uses y and -x uses -y. The shift by 0.5 below then takes -0.5..0.5 to
            // 0..1.
            if (n.z > 0.5f) { u = p.x; v = p.y; }
            else if (n.z < -0.5f) { u = -p.x; v = p.y; }
            else if (n.x > 0.5f) { u = p.y; v = p.z; }
            else if (n.x < -0.5f) { u = -p.y; v = p.z; }
            else if (n.y > 0.5f) { u = -p.x; v = p.z; }
            else { u = p.x; v = p.z; }
            EXPECT_FLOAT_EQ(uv.x, u + 0.5f);
            EXPECT_FLOAT_EQ(uv.y, v + 0.5f);
        }
    }

    Mesh tiled = MakeCube();
    tiled.ApplyUVWMap(MAP_BOX, 2, 2, 2, false, false, false, false, Matrix3(true));
    EXPECT_FLOAT_EQ(tiled.Map(1).tv[0].x, 2 * m.Map(1).tv[0].x);
}

TEST(Mesh, ProjectionsAndMapChannels)
{
    // One face whose first corner is the probe point.
    auto single = [](const Point3& p, const Point3& q, const Point3& r) {
        Mesh m;
        m.setNumVerts(3);
        m.setVert(0, p);
        m.setVert(1, q);
        m.setVert(2, r);
        m.setNumFaces(1);
        m.faces[0].setVerts(0, 1, 2);
        return m;
    };
    const float s2 = 0.70710678f;
    // Planar mapping shifts x and y by 0.5, so (0.25, -0.25) gives (0.75, 0.25), and the flip
    // turns that u into 1 - 0.75 = 0.25. The round mappings add the turn from +x to 0.5: 90
    // degrees gives 0.5 + 0.25 = 0.75, and 45 degrees gives 0.625.
    struct Case { const char* name; int type; Mesh mesh; bool uflip; UVVert want; } cases[] = {
        {"planar", MAP_PLANAR, single({0.25f, -0.25f, 3}, {1, 0, 3}, {0, 1, 3}), false, {0.75f, 0.25f, 0}},
        {"planar in frame units", MAP_FRAME_PLANAR, single({0.25f, -0.25f, 3}, {1, 0, 3}, {0, 1, 3}), false,
         {0.25f, -0.25f, 0}},
        {"planar flipped", MAP_PLANAR, single({0.25f, -0.25f, 3}, {1, 0, 3}, {0, 1, 3}), true, {0.25f, 0.25f, 0}},
        {"cylindrical", MAP_CYLINDRICAL, single({0, 1, 0.25f}, {-1, 0, 0}, {-1, 0, 1}), false, {0.75f, 0.75f, 0}},
        {"spherical pole", MAP_SPHERICAL, single({0, 0, 2}, {1, 0, 0}, {0, 1, 0}), false, {0.5f, 1.0f, 0}},
        {"spherical equator", MAP_SPHERICAL, single({s2, s2, 0}, {0, 1, 1}, {0, 1, 0}), false, {0.625f, 0.5f, 0}},
        {"shrink-wrap top pole", MAP_BALL, single({0, 0, 1}, {1, 0, 0}, {0, 1, 0}), false, {0.5f, 0.5f, 0}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.mesh.ApplyUVWMap(c.type, 1, 1, 1, c.uflip, false, false, false, Matrix3(true), 2);
        ASSERT_TRUE(c.mesh.mapSupport(2));
        const MeshMap& map = c.mesh.Map(2);
        EXPECT_TRUE(map.tv[map.tf[0].t[0]].Equals(c.want, 1e-5f));
    }

    // A face across the seam at u = 0 / 1 takes its corners from one side.
    Mesh seam = single({1, -0.1f, 0}, {1, 0.1f, 0}, {1, 0.1f, 1});
    seam.ApplyUVWMap(MAP_CYLINDRICAL, 1, 1, 1, false, false, false, false, Matrix3(true));
    const MeshMap& map = seam.Map(1);
    const float u0 = map.tv[0].x, u1 = map.tv[1].x;
    EXPECT_LT(std::fabs(u0 - u1), 0.1f);

    seam.freeMapVerts(1);
    EXPECT_FALSE(seam.mapSupport(1));
    seam.setNumTVFaces(0);
    EXPECT_FALSE(seam.mapSupport(1)) << "sizing an unused channel to nothing does not make it";
    seam.setNumTVerts(4);
    EXPECT_TRUE(seam.mapSupport(1));
    EXPECT_EQ(seam.Map(1).getNumFaces(), 1) << "a new channel has a map face per face";
}

TEST(Mesh, UnifyAndCombineKeepFacesOutward)
{
    Mesh m = MakeCube();
    m.FlipNormal(3);
    m.FlipNormal(7);
    m.UnifyNormals();
    const Mesh ref = MakeCube();
    Mesh r = ref;
    for (int f = 0; f < 12; ++f)
        EXPECT_TRUE(m.getFaceNormal(f).Equals(r.getFaceNormal(f), 1e-6f)) << f;

    Mesh inside = MakeCube();
    // Flipping each face leaves the winding consistent but inward, so agreement between neighbours
    // is not enough to pass: the mesh must also be turned outward.
    inside.FlipAllNormals();
    inside.UnifyNormals();
    EXPECT_GT(inside.getFaceNormal(0) % Point3(0, 0, -1), 0.9f) << "a closed mesh ends facing out";

    Mesh combined;
    // The mirror is applied before the move, which centres the copy on (3, 0, 0). A mirror also
    // reverses winding, so combining has to turn the faces back.
    const Matrix3 mirror = ScaleMatrix(Point3(-1, 1, 1)) * TransMatrix(Point3(3, 0, 0));
    Mesh mapped = MakeCube();
    mapped.ApplyUVWMap(MAP_PLANAR, 1, 1, 1, false, false, false, false, Matrix3(true));
    CombineMeshes(combined, mapped, ref, nullptr, &mirror);
    ASSERT_EQ(combined.getNumVerts(), 16);
    ASSERT_EQ(combined.getNumFaces(), 24);
    // Faces of the second mesh start at 12, and their indices are raised by the 8 vertices of the
    // first. The first corner stays first although the winding changes.
    EXPECT_EQ(combined.faces[12].v[0], ref.faces[0].v[0] + 8);
    for (int f = 12; f < 24; ++f) {
        const Point3 centre = (combined.verts[combined.faces[f].v[0]] + combined.verts[combined.faces[f].v[1]] +
                               combined.verts[combined.faces[f].v[2]]) / 3.0f;
        EXPECT_GT(combined.getFaceNormal(f) % (centre - Point3(3, 0, 0)), 0.0f) << "mirrored copy faces out";
    }
    ASSERT_TRUE(combined.mapSupport(1));
    EXPECT_EQ(combined.Map(1).getNumFaces(), 24);
    // Face 20 is face 8 of the second mesh, which was never mapped.
    const TVFace& zero = combined.Map(1).tf[20];
    EXPECT_EQ(combined.Map(1).tv[zero.t[0]], UVVert()) << "the mesh without mapping gets a zero map vertex";
}

}  // namespace
