/*
 * Tests a triangle mesh object for ray hits, mapping channels, loading of damaged data, and
 * drawing and picking. Each test starts from the same square of two triangles. The load test saves
 * that square into a chunk tree in memory, changes the tree and loads a second object from it.
 */
#include "ChunkTree.h"

#include "host/TriObject.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A square of side 2 at z = 0. Its two faces share the diagonal from (0, 0) to (2, 2) and are
// wound the same way.
TriObject* Quad()
{
    auto* tri = new TriObject();
    Mesh& m = tri->GetMesh();
    m.setNumVerts(4);
    m.verts = {Point3(0, 0, 0), Point3(2, 0, 0), Point3(2, 2, 0), Point3(0, 2, 0)};
    m.setNumFaces(2);
    m.faces[0].setVerts(0, 1, 2);
    m.faces[1].setVerts(0, 2, 3);
    return tri;
}

// Chunk ids and offsets of the mesh's saved form.
constexpr USHORT kVerts = 0x2701;
constexpr USHORT kFaces = 0x2702;
constexpr USHORT kMap = 0x2703;

}  // namespace

TEST(TriObjectTest, RayHitsTheNearestFace)
{
    TriObject* tri = Quad();
    // The ray at (1, 1) meets the shared diagonal and must still count as a hit, at distance 5.
    // The ray from below shows that both sides of a face can be hit.
    struct Case {
        const char* name;
        Ray ray;
        int hit;
        float at;
    } cases[] = {
        {"straight down", {{1, 1, 5}, {0, 0, -1}}, 1, 5.0f},
        {"from below", {{1.5f, 0.5f, -2}, {0, 0, 1}}, 1, 2.0f},
        {"beside the quad", {{3, 3, 5}, {0, 0, -1}}, 0, 0.0f},
        {"pointing away", {{1, 1, 5}, {0, 0, 1}}, 0, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ray ray = c.ray;
        float at = 0.0f;
        Point3 n;
        EXPECT_EQ(tri->IntersectRay(0, ray, at, n), c.hit);
        if (c.hit) {
            EXPECT_FLOAT_EQ(at, c.at);
            // Only the normal's direction along z is fixed; its sign is left open.
            EXPECT_FLOAT_EQ(std::fabs(n.z), 1.0f);
        }
    }
    tri->DeleteMe();
}

TEST(TriObjectTest, MappingOnAndOff)
{
    TriObject* tri = Quad();
    EXPECT_FALSE(tri->HasUVW());
    tri->SetGenUVW(TRUE);
    // The call without a channel switches on channel 1, with one mapping face for each mesh face.
    EXPECT_TRUE(tri->HasUVW(1));
    EXPECT_EQ(tri->GetMesh().Map(1).getNumFaces(), 2);
    tri->SetGenUVW(1, FALSE);
    EXPECT_FALSE(tri->HasUVW(1));
    tri->SetGenUVW(500, TRUE);  // no such channel: nothing happens
    EXPECT_FALSE(tri->HasUVW(500));
    tri->DeleteMe();
}

TEST(TriObjectTest, BrokenMeshBlocksFailTheLoad)
{
    // The vertex and face blocks start with a 32-bit count. Offset 4 in the face block is
    // therefore the first face's first index, and 9 is too high for four vertices. Cutting the
    // vertex block to 10 bytes leaves 6 after the count, less than one point.
    struct Case {
        const char* name;
        std::function<void(ChunkNode&)> breakIt;
        IOResult result;
    } cases[] = {
        {"intact", [](ChunkNode&) {}, IO_OK},
        {"face index past the vertices", [](ChunkNode& r) { PutAt<std::uint32_t>(r.Find(kFaces), 4, 9); }, IO_ERROR},
        {"face count beyond the chunk", [](ChunkNode& r) { PutAt<std::int32_t>(r.Find(kFaces), 0, 1000); }, IO_ERROR},
        {"negative vertex count", [](ChunkNode& r) { PutAt<std::int32_t>(r.Find(kVerts), 0, -1); }, IO_ERROR},
        {"map channel out of range", [](ChunkNode& r) { PutAt<std::int32_t>(r.Find(kMap), 0, 5000); }, IO_ERROR},
        {"truncated vertices", [](ChunkNode& r) { r.Find(kVerts)->data.resize(10); }, IO_ERROR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TriObject* tri = Quad();
        // Mapping is switched on before saving so that the tree has a map block for the channel
        // case to damage.
        tri->SetGenUVW(TRUE);
        TreeSave save;
        ASSERT_EQ(tri->Save(&save), IO_OK);
        // Every case saves a new tree first, so damage from one case doesn't carry over to the
        // next.
        c.breakIt(save.root);
        auto* loaded = new TriObject();
        TreeLoad load(save.root);
        EXPECT_EQ(loaded->Load(&load), c.result);
        if (c.result == IO_OK) {
            EXPECT_EQ(loaded->GetMesh().getNumFaces(), 2);
            EXPECT_TRUE(loaded->HasUVW(1));
        } else {
            EXPECT_EQ(loaded->GetMesh().getNumFaces(), 0);  // nothing half-loaded
        }
        loaded->DeleteMe();
        tri->DeleteMe();
    }
}

#include "host/GraphicsWindow.h"
#include "host/ViewExp.h"

TEST(TriObjectTest, DrawsItsEdgesAndIsHitOnThem)
{
    TriObject* tri = Quad();
    ViewExp vpt;
    // Screen pixels are world units here: a point (x, y) lands on pixel (x, y).
    vpt.getGW()->setViewMatrix(Matrix3(true));
    EXPECT_EQ(tri->Display(0, nullptr, &vpt, 0), 0);
    EXPECT_EQ(vpt.getGW()->calls().size(), 2u);  // one closed polyline per face
    struct Case {
        const char* name;
        IPoint2 p;
        int hit;
    } cases[] = {
        {"on an outer edge", {1, 0}, 1},
        {"far away", {40, 40}, 0},
    };
    // Pixel (1, 0) lies on the bottom edge from (0, 0) to (2, 0), while (40, 40) is far from any
    // edge.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IPoint2 p = c.p;
        EXPECT_EQ(tri->HitTest(0, nullptr, POINT_RGN, 0, 0, &p, &vpt), c.hit);
    }
    tri->DeleteMe();
}
