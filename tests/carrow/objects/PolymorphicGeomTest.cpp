/*
 * Exercises one object that gathers mesh, spline and line pieces through its link target and then
 * acts as a single piece of geometry. Pieces enter by AppendMesh, AppendShape or AppendObject,
 * whose copied flag tells the caller who owns the piece afterwards; later steps weld, recentre,
 * convert or sever what was gathered. Post-processing leaves a mark that blocks a second run until
 * RecursiveClearTempFlags. Its mesh limits come from the ini file, so a test that depends on them
 * sets up the scratch folder first and then calls ReloadMeshProcessLimits. Further tests cover UVW
 * mapping, saving and loading, with fake chunk streams forcing the failures.
 */
#include "objects/PolymorphicGeom.h"

#include "ChunkFakes.h"
#include "ObjectsTestSupport.h"

#include "host/ClassDirectory.h"
#include "host/HostObjectClasses.h"
#include "host/SceneFile.h"
#include "host/SimpleComposite.h"

#include <gtest/gtest.h>

namespace {

// The object is held by a reference of its own so that it lives as in a
// scene; deleting the holder deletes it.
struct Holder {
    PolymorphicGeom* geom = new PolymorphicGeom();
    ~Holder() { geom->DeleteMe(); }
    ILinkTarget* target() { return GetLinkTarget(geom); }
};

int Faces(PolymorphicGeom* g)
{
    return g->GetMeshObject() != nullptr ? g->GetMeshObject()->GetMesh().getNumFaces() : 0;
}

}  // namespace

// SuperClassID depends on the content: an empty object and one holding splines answer
// SHAPE_CLASS_ID, and the first mesh moves it to GEOMOBJECT_CLASS_ID. IsShapeObject stays true
// through that change, so the two answers can differ.
TEST(PolymorphicGeom, SplinesFirstThenMeshChangesTheObjectsFamily)
{
    Holder h;
    EXPECT_EQ(h.geom->SuperClassID(), SHAPE_CLASS_ID);
    bool copied = true;
    Point3 dir(0, 0, 1);
    // A false copied means the object took the piece over, which is why the inline MakeSplines
    // result is not deleted here.
    ASSERT_TRUE(h.target()->AppendShape(MakeSplines({{0, 0, 0}, {1, 0, 0}}), dir, copied));
    EXPECT_FALSE(copied);
    EXPECT_EQ(h.geom->SuperClassID(), SHAPE_CLASS_ID);
    EXPECT_TRUE(h.geom->IsShapeObject());
    ASSERT_TRUE(h.target()->AppendMesh(MakeMesh(1), copied));
    EXPECT_FALSE(copied);
    EXPECT_EQ(h.geom->SuperClassID(), GEOMOBJECT_CLASS_ID);
    EXPECT_TRUE(h.geom->IsShapeObject());
}

TEST(PolymorphicGeom, FirstPieceIsAdoptedLaterPiecesAreCopiedAndAllArrive)
{
    Holder h;
    TriObject* first = MakeMesh(1);
    TriObject* second = MakeMesh(2, 10.0f);
    bool copied = true;
    ASSERT_TRUE(h.target()->AppendMesh(first, copied));
    EXPECT_FALSE(copied);
    EXPECT_EQ(h.geom->GetMeshObject(), first);
    // A mesh is already held, so this one is copied in and the pointer stays the caller's. It is
    // deleted before the counts are read, so they must hold without it.
    ASSERT_TRUE(h.target()->AppendMesh(second, copied));
    EXPECT_TRUE(copied);
    second->DeleteThis();  // the caller still owned it

    Point3 dir(0, 0, 1);
    // Adoption goes by kind: a mesh is already present, yet the first line shape is still taken
    // over whole.
    ASSERT_TRUE(h.target()->AppendShape(MakeLines({{0, 0, 0}, {1, 0, 0}}), dir, copied));
    EXPECT_FALSE(copied);
    LinearShape* more = MakeLines({{5, 0, 0}, {6, 0, 0}});
    ASSERT_TRUE(h.target()->AppendShape(more, dir, copied));
    EXPECT_TRUE(copied);
    more->DeleteThis();

    h.target()->RecursiveClearTempFlags();
    // A quad has 2 faces and 4 vertices, so 1 + 2 quads make 6 faces and 12 vertices; a lost piece
    // would show as 2 or 4 faces.
    EXPECT_EQ(Faces(h.geom), 6);
    EXPECT_EQ(h.geom->GetMeshObject()->GetMesh().getNumVerts(), 12);
    EXPECT_EQ(h.geom->GetLines()->GetShape().numLines(), 2);
}

TEST(PolymorphicGeom, AppendObjectSortsByClassAndRefusesOthers)
{
    Holder h;
    bool copied = false;
    ASSERT_TRUE(h.target()->AppendObject(MakeSplines({{0, 0, 0}, {1, 0, 0}}), copied));
    EXPECT_NE(h.geom->GetSplines(), nullptr);
    // A composite is neither mesh nor shape. On refusal copied still comes back true, so the rule
    // of deleting the piece when copied is set also frees a rejected object.
    auto* composite = new SimpleComposite();
    EXPECT_FALSE(h.target()->AppendObject(composite, copied));
    EXPECT_TRUE(copied);
    composite->DeleteThis();
    EXPECT_FALSE(h.target()->AppendObject(nullptr, copied));
}

// The first shape piece sets the direction and a later one that disagrees resets it: (1,0,0)
// followed by (0,1,0) gives (0,0,1), which is neither input nor their sum.
TEST(PolymorphicGeom, ShapeDirection)
{
    struct Case {
        const char* name;
        Point3 first;
        Point3 second;
        Point3 expected;
    } cases[] = {
        {"one direction kept", {1, 0, 0}, {1, 0, 0}, {1, 0, 0}},
        {"two directions give +z", {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Holder h;
        bool copied = false;
        Point3 d1 = c.first;
        Point3 d2 = c.second;
        ASSERT_TRUE(h.target()->AppendShape(MakeSplines({{0, 0, 0}, {0, 0, 1}}), d1, copied));
        SplineShape* more = MakeSplines({{0, 0, 0}, {0, 0, 2}});
        ASSERT_TRUE(h.target()->AppendShape(more, d2, copied));
        if (copied)
            more->DeleteThis();
        EXPECT_EQ(h.geom->GetDirection(), c.expected);
    }
}

TEST(PolymorphicGeom, PiecesStillAccumulatingReachTheLocalFrame)
{
    Holder h;
    bool copied = false;
    ASSERT_TRUE(h.target()->AppendMesh(MakeMesh(1), copied));
    TriObject* far = MakeMesh(1, 100.0f);
    ASSERT_TRUE(h.target()->AppendMesh(far, copied));
    far->DeleteThis();

    Matrix3 tm(true);
    Box3 box;
    Point3 dir;
    // No RecursiveClearTempFlags comes before this call, so the conversion itself has to bring in
    // the second mesh before measuring; otherwise the result would have 2 faces and a box 1 wide.
    EXPECT_FALSE(h.target()->ConvertToLocalSpace(tm, box, dir, false, false));
    EXPECT_EQ(Faces(h.geom), 4);
    // The quads cover x from 0 to 1 and from 100 to 101, so the width is 101 and the centre 50.5.
    // That offset goes into tm while the vertices move by -50.5, which keeps their world position.
    EXPECT_NEAR(box.Width().x, 101.0f, 1e-4f);
    // The geometry sits around the frame's origin; the frame sits where it was.
    EXPECT_NEAR(tm.GetTrans().x, 50.5f, 1e-4f);
    Box3 local = h.geom->GetMeshObject()->GetMesh().getBoundingBox();
    EXPECT_NEAR(local.Min().x, -50.5f, 1e-4f);
    EXPECT_NEAR(local.Max().x, 50.5f, 1e-4f);
}

TEST(PolymorphicGeom, PostProcessFlags)
{
    // Two faces that touch along an edge but share no vertex: welding merges
    // two pairs of vertices.
    auto makeSplitQuad = [] {
        // Vertices 3 and 4 repeat the positions of 0 and 2, so a weld takes 6 vertices down to 4.
        TriObject* tri = CreateNewTriObject();
        Mesh& m = tri->GetMesh();
        m.setNumVerts(6);
        m.setNumFaces(2);
        const Point3 p[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        for (int i = 0; i < 6; ++i)
            m.setVert(i, p[i]);
        m.faces[0].setVerts(0, 1, 2);
        m.faces[1].setVerts(3, 4, 5);
        return tri;
    };
    ScratchPlugCfg cfg;
    // Limits stay in force from one reload to the next, so they are read again once cfg has
    // switched to an empty folder. Otherwise values left by another test could hold back the weld.
    PolymorphicGeom::ReloadMeshProcessLimits();
    struct Case {
        const char* name;
        unsigned flags;
        int verticesAfter;
        bool marked;
    } cases[] = {
        {"no flags: nothing, no mark", 0, 6, false},
        {"weld", kPostWeldMesh | kPostWeldShapes, 4, true},
        {"smooth only", kPostAutoSmooth, 6, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Holder h;
        bool copied = false;
        ASSERT_TRUE(h.target()->AppendMesh(makeSplitQuad(), copied));
        h.target()->GeometryPostProcess(c.flags, 0.01f, 30.0f, 20.0f);
        EXPECT_EQ(h.geom->GetMeshObject()->GetMesh().getNumVerts(), c.verticesAfter);
        // The mark follows the request, not the effect: smoothing alone leaves 6 vertices yet
        // marks the object, while zero flags leave it open for a later call.
        EXPECT_EQ((h.geom->GetFlags() & PolymorphicGeom::kPostProcessed) != 0, c.marked);
    }

    // Once post-processed in a pass, a second call does nothing until the
    // pass marks are cleared.
    Holder h;
    bool copied = false;
    ASSERT_TRUE(h.target()->AppendMesh(makeSplitQuad(), copied));
    h.target()->GeometryPostProcess(kPostAutoSmooth, 0.01f, 30.0f, 20.0f);
    // This asks for a weld, but the smoothing call has already set the mark, so the 6 vertices
    // stay. The same call after the marks are cleared gives 4.
    h.target()->GeometryPostProcess(kPostWeldMesh, 0.01f, 30.0f, 20.0f);
    EXPECT_EQ(h.geom->GetMeshObject()->GetMesh().getNumVerts(), 6);
    h.target()->RecursiveClearTempFlags();
    h.target()->GeometryPostProcess(kPostWeldMesh, 0.01f, 30.0f, 20.0f);
    EXPECT_EQ(h.geom->GetMeshObject()->GetMesh().getNumVerts(), 4);
}

// A mesh is welded when it is at or below both limits: 4 faces against 3, or 8 vertices against 7,
// stops the weld, while exactly 8 and 4 let it through. A vertex limit of -7 reads back as -1 and
// switches both checks off, so 4 faces are welded even with a face limit of 1.
TEST(PolymorphicGeom, MeshLimitsFromTheIniFile)
{
    struct Case {
        const char* name;
        const char* maxVertices;  // null: key absent
        const char* maxFaces;
        int expectVertices;
        int expectFaces;
        bool welded;  // the 4-face mesh of 8 vertices, two of them doubled
    } cases[] = {
        {"defaults written back", nullptr, nullptr, 10000, 20000, true},
        {"face limit below the mesh", "100", "3", 100, 3, false},
        {"vertex limit below the mesh", "7", "100", 7, 100, false},
        {"at the limits", "8", "4", 8, 4, true},
        // A negative limit means no limit, and with one limit off the other
        // holds nothing back either.
        {"negative vertex limit", "-1", "1", -1, 1, true},
        {"below -1 counts as -1", "-7", "1", -1, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchPlugCfg cfg;
        if (c.maxVertices != nullptr)
            WritePrivateProfileStringA("General", "MaxMeshVerticesToProcess", c.maxVertices, cfg.IniPath().c_str());
        if (c.maxFaces != nullptr)
            WritePrivateProfileStringA("General", "MaxMeshFacesToProcess", c.maxFaces, cfg.IniPath().c_str());
        // Has to follow the writes, since GetMeshProcessLimits reports what the last reload read.
        PolymorphicGeom::ReloadMeshProcessLimits();
        int v = 0;
        int f = 0;
        PolymorphicGeom::GetMeshProcessLimits(v, f);
        EXPECT_EQ(v, c.expectVertices);
        EXPECT_EQ(f, c.expectFaces);

        Holder h;
        bool copied = false;
        TriObject* tri = MakeMesh(2);
        // Quad 1 starts where quad 0 ends: (1,0) and (1,1) are doubled.
        Mesh& m = tri->GetMesh();
        // MakeMesh puts quad 1 at x from 2 to 3, with its left corners at vertices 4 and 7. Moving
        // those to x = 1 lays them on vertices 1 and 2, so a weld gives 8 - 2 = 6.
        m.setVert(4, 1.0f, 0.0f, 0.0f);
        m.setVert(7, 1.0f, 1.0f, 0.0f);
        ASSERT_TRUE(h.target()->AppendMesh(tri, copied));
        h.target()->GeometryPostProcess(kPostWeldMesh, 0.01f, 30.0f, 20.0f);
        EXPECT_EQ(m.getNumVerts(), c.welded ? 6 : 8);
        // A mesh held back by the limits is marked as well, so the mark does not prove that a weld
        // took place.
        EXPECT_TRUE(h.geom->GetFlags() & PolymorphicGeom::kPostProcessed);
    }
    // The last cfg is gone by now and the earlier folder restored. Reloading drops the -1 and 1 of
    // the final case, which would otherwise stay in force for later tests.
    PolymorphicGeom::ReloadMeshProcessLimits();
}

TEST(PolymorphicGeom, ShapeEndsWeldIntoCurves)
{
    ScratchPlugCfg cfg;
    Holder h;
    bool copied = false;
    Point3 dir(0, 0, 1);
    // Two lines meeting at (1,0,0), a spline continuing from (2,0,0), and a
    // lone line far off.
    ASSERT_TRUE(h.target()->AppendShape(MakeLines({{0, 0, 0}, {1, 0, 0}}), dir, copied));
    // Runs backwards, from 2 to 1.001, so its end meets the end of the first line and one of them
    // has to be reversed to join. The gap of 0.001 lies inside the 0.01 passed to
    // GeometryPostProcess.
    LinearShape* second = MakeLines({{2, 0, 0}, {1.001f, 0, 0}});
    ASSERT_TRUE(h.target()->AppendShape(second, dir, copied));
    second->DeleteThis();
    LinearShape* lone = MakeLines({{50, 0, 0}, {60, 0, 0}});
    ASSERT_TRUE(h.target()->AppendShape(lone, dir, copied));
    lone->DeleteThis();
    ASSERT_TRUE(h.target()->AppendShape(MakeSplines({{2, 0, 0}, {2, 1, 0}}), dir, copied));

    h.target()->GeometryPostProcess(kPostWeldShapes, 0.01f, 0.0f, 0.0f);
    // The three touching pieces became one spline; the lone line stays.
    ASSERT_NE(h.geom->GetSplines(), nullptr);
    ASSERT_EQ(h.geom->GetSplines()->GetShape().SplineCount(), 1);
    // Three pieces bring 6 end points; the joints near x = 1 and at x = 2 each merge a pair,
    // leaving 4 knots.
    EXPECT_EQ(h.geom->GetSplines()->GetShape().GetSpline(0)->KnotCount(), 4);
    ASSERT_NE(h.geom->GetLines(), nullptr);
    EXPECT_EQ(h.geom->GetLines()->GetShape().numLines(), 1);
}

TEST(PolymorphicGeom, SeverReplacement)
{
    enum Parts { kMesh = 1, kSplines = 2, kLines = 4 };
    struct Case {
        const char* name;
        int parts;
        bool answer;
        int replacementParts;  // what the replacement object holds
    } cases[] = {
        {"nothing", 0, false, 0},
        {"mesh alone", kMesh, true, kMesh},
        {"splines alone", kSplines, true, kSplines},
        {"lines become splines", kLines, true, kSplines},
        {"lines join the splines", kSplines | kLines, true, kSplines},
        // A bind must not leave linked geometry behind: mesh and curves
        // both go into a plain compound.
        {"mesh and curves", kMesh | kLines, true, kMesh | kSplines},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Holder h;
        bool copied = false;
        Point3 dir(0, 0, 1);
        if (c.parts & kMesh)
            h.target()->AppendMesh(MakeMesh(1), copied);
        if (c.parts & kSplines)
            h.target()->AppendShape(MakeSplines({{0, 0, 0}, {1, 0, 0}}), dir, copied);
        if (c.parts & kLines)
            h.target()->AppendShape(MakeLines({{5, 0, 0}, {6, 0, 0}}), dir, copied);
        Object* replacement = nullptr;
        // Without kSeverGiveReplacement the call just answers whether there is anything to
        // replace. It must leave the parts in place, because the next call builds the replacement
        // from them.
        EXPECT_EQ(h.target()->SeverLink(nullptr, 0, replacement), c.answer);
        EXPECT_EQ(replacement, nullptr);
        EXPECT_EQ(h.target()->SeverLink(nullptr, kSeverGiveReplacement, replacement), c.answer);
        if (!c.answer) {
            EXPECT_EQ(replacement, nullptr);
            continue;
        }
        ASSERT_NE(replacement, nullptr);
        EXPECT_EQ(replacement->ClassID() == POLYMORPHIC_GEOM_CLASS_ID, false);
        int held = 0;
        auto* comp = static_cast<IComponent*>(replacement->GetInterface(I_COMPONENT));
        std::vector<Object*> objects;
        // A compound lists its pieces as components. An object without a component interface, or
        // one that reports itself as a leaf, is checked as the single piece.
        if (comp != nullptr && !comp->IsLeaf()) {
            for (int i = 0; i < comp->NumComponents(); ++i)
                objects.push_back(comp->GetComponentObject(i));
        } else {
            objects.push_back(replacement);
        }
        int splineCount = 0;
        for (Object* o : objects) {
            if (o->ClassID() == TRIOBJ_CLASS_ID)
                held |= kMesh;
            if (o->ClassID() == SPLINESHAPE_CLASS_ID) {
                held |= kSplines;
                // Assigned, not summed: splines plus lines must arrive as 2 curves in one spline
                // object. Two objects with one curve apiece would leave 1 here and fail.
                splineCount = static_cast<SplineShape*>(o)->GetShape().SplineCount();
            }
        }
        EXPECT_EQ(held, c.replacementParts);
        const int curvesIn = ((c.parts & kSplines) ? 1 : 0) + ((c.parts & kLines) ? 1 : 0);
        EXPECT_EQ(splineCount, curvesIn);
        if (comp != nullptr && !comp->IsLeaf())
            replacement->DeleteThis();
    }
}

TEST(PolymorphicGeom, UvwGeneration)
{
    struct Case {
        const char* name;
        bool premapped;
        BOOL on;
        bool mappedAfter;
        int mapVertsAfter;  // -1: not checked
    } cases[] = {
        {"on makes a box mapping", false, TRUE, true, 6},
        {"on keeps an existing mapping", true, TRUE, true, 1},
        {"off frees the channel", true, FALSE, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Holder h;
        bool copied = false;
        TriObject* tri = MakeMesh(1);
        // Gives channel 1 a mapping before the append. Switching generation on must leave its
        // single map vertex alone, whereas a generated box mapping would show 6.
        if (c.premapped)
            tri->GetMesh().setMapSupport(1, true);
        ASSERT_TRUE(h.target()->AppendMesh(tri, copied));
        h.geom->SetGenUVW(1, c.on);
        Mesh& m = tri->GetMesh();
        EXPECT_EQ(m.mapSupport(1), c.mappedAfter);
        EXPECT_EQ(static_cast<bool>(h.geom->HasUVW(1)), c.mappedAfter);
        if (c.mapVertsAfter >= 0) {
            EXPECT_EQ(m.getNumMapVerts(1), c.mapVertsAfter);
        }
    }
}

TEST(PolymorphicGeom, SavedAndLoadedWithIdsAndDirection)
{
    Holder h;
    bool copied = false;
    Point3 dir(0, 1, 0);
    ASSERT_TRUE(h.target()->AppendShape(MakeSplines({{0, 0, 0}, {1, 0, 0}}), dir, copied));
    EXPECT_TRUE(h.target()->AppendUniqueId("a"));
    EXPECT_TRUE(h.target()->AppendUniqueId("b"));
    // Appending an id that is already present succeeds without adding it, so a, b, a leaves 2 ids.
    EXPECT_TRUE(h.target()->AppendUniqueId("a"));
    EXPECT_EQ(h.target()->GetUniqueIdTab().Count(), 2);
    h.geom->SetThickness(0, 3.5f);

    std::vector<std::uint8_t> buffer;
    ASSERT_TRUE(SaveSceneToBuffer({h.geom}, buffer).ok);
    ClassDirectory directory;
    // The object belongs to one of two families depending on its content, so both descriptors are
    // registered. The host classes are needed too, because the spline part is an object of its
    // own.
    directory.AddClass(GetShapePolymorphicGeomDesc());
    directory.AddClass(GetGeomPolymorphicGeomDesc());
    RegisterHostObjectClasses(directory);
    SceneLoadResult loaded = LoadSceneFromBuffer(buffer.data(), buffer.size(), directory);
    ASSERT_TRUE(loaded.ok) << loaded.error;
    ASSERT_EQ(loaded.roots.size(), 1u);
    auto* back = dynamic_cast<PolymorphicGeom*>(loaded.roots[0]);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetDirection(), Point3(0, 1, 0));
    EXPECT_EQ(back->GetUniqueIdTab().Count(), 2);
    EXPECT_FLOAT_EQ(back->GetThickness(0), 3.5f);
    ASSERT_NE(back->GetSplines(), nullptr);
    back->DeleteMe();
}

TEST(PolymorphicGeom, LoadReportsBrokenChunks)
{
    const float dir[3] = {1, 0, 0};
    // Payload size decides the errors: a direction needs three floats, 12 bytes, and gets 8; the
    // version needs 4 bytes and gets 2. A chunk id that Load does not know is passed over and does
    // not fail the load.
    struct Case {
        const char* name;
        std::vector<FlatChunk> chunks;
        IOResult expected;
    } cases[] = {
        {"version and direction, no base block", {ChunkOf(8999, std::uint32_t{3}), ChunkOf(8030, dir)}, IO_OK},
        {"short direction", {ChunkOf(8999, std::uint32_t{3}), ChunkOf(8030, std::uint64_t{0})}, IO_ERROR},
        {"short version", {ChunkOf(8999, std::uint16_t{3})}, IO_ERROR},
        {"short owner id", {ChunkOf(8020, std::uint16_t{1})}, IO_ERROR},
        {"unknown chunk skipped", {ChunkOf(1234, std::uint32_t{9})}, IO_OK},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        Holder h;
        FlatLoad load(c.chunks);
        EXPECT_EQ(h.geom->Load(&load), c.expected);
    }
}

TEST(PolymorphicGeom, SaveStopsAtTheFirstFailingChunk)
{
    Holder h;
    h.target()->AppendUniqueId("a");
    h.target()->AppendUniqueId("b");
    // The last id in begun is the chunk that failed, so a longer list would mean Save went on
    // after the error. failAt is not an index into begun: failing at 2 ends with the fifth chunk
    // started, failing at 4 with the seventh.
    struct Case {
        const char* name;
        int failAt;
        std::vector<USHORT> begun;
    } cases[] = {
        {"version", 0, {8999}},
        {"an id", 2, {8999, 8050, 0x2400, 8000, 8010}},
        {"direction", 4, {8999, 8050, 0x2400, 8000, 8010, 8010, 8030}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FailingSave save(c.failAt);
        EXPECT_EQ(h.geom->Save(&save), IO_ERROR);
        EXPECT_EQ(save.begun, c.begun);
    }
    FailingSave ok(1000);
    EXPECT_EQ(h.geom->Save(&ok), IO_OK);
}

// The caller of a conversion owns what it gets: converting to a kind one
// part already is hands out a copy, and deleting it leaves the part whole.
TEST(PolymorphicGeom, ConversionHandsOutACopyNeverAPart)
{
    Holder h;
    bool copied = true;
    Point3 dir(0, 0, 1);
    ASSERT_TRUE(h.target()->AppendMesh(MakeMesh(2), copied));
    ASSERT_TRUE(h.target()->AppendShape(MakeSplines({{0, 0, 0}, {1, 0, 0}}), dir, copied));
    const Class_ID kinds[] = {TRIOBJ_CLASS_ID, SPLINESHAPE_CLASS_ID};
    for (const Class_ID& kind : kinds) {
        ASSERT_TRUE(h.geom->CanConvertToType(kind));
        Object* converted = h.geom->ConvertToType(0, kind);
        ASSERT_NE(converted, nullptr);
        EXPECT_EQ(converted->ClassID(), kind);
        // Compared with both parts, since handing out either one would let the DeleteThis below
        // destroy geometry the object still uses.
        EXPECT_NE(converted, h.geom->GetMeshObject());
        EXPECT_NE(converted, static_cast<Object*>(h.geom->GetReference(PolymorphicGeom::kSplinesRef)));
        converted->DeleteThis();
    }
    ASSERT_NE(h.geom->GetMeshObject(), nullptr);
    EXPECT_EQ(Faces(h.geom), 4);
    EXPECT_NE(h.geom->GetReference(PolymorphicGeom::kSplinesRef), nullptr);
}
