/*
 * Tests extrusion first as a plain function from outlines to a mesh, then as a modifier on a
 * shape, and last through save and load. The mesh checks don't compare vertex by vertex: they
 * count faces, test that the directed edges pair up and measure the enclosed volume. Together
 * these catch gaps, flipped faces and caps that fill a hole.
 */
#include "host/DerivedObject.h"
#include "host/ExtrudeMod.h"
#include "host/LinearShape.h"
#include "host/TriObject.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

namespace {

// Builds a closed square in the plane z = 0 from its lower left corner, counter-clockwise unless
// asked otherwise. Reversing the points keeps the same outline and changes just its direction.
ExtrudeOutline Square(float x0, float y0, float size, bool clockwise = false)
{
    ExtrudeOutline o;
    o.closed = true;
    o.points = {{x0, y0, 0.0f}, {x0 + size, y0, 0.0f}, {x0 + size, y0 + size, 0.0f}, {x0, y0 + size, 0.0f}};
    if (clockwise)
        std::reverse(o.points.begin(), o.points.end());
    return o;
}

// Closed and consistently oriented: every directed edge appears once and its
// reverse once.
bool IsClosedManifold(const Mesh& m)
{
    // Keyed by start and end vertex, so the two directions of an edge are counted apart.
    // Neighbouring faces that agree on orientation run along their common edge in opposite
    // directions.
    std::map<std::pair<DWORD, DWORD>, int> directed;
    for (const Face& f : m.faces)
        for (int e = 0; e < 3; ++e)
            ++directed[{f.v[e], f.v[(e + 1) % 3]}];
    for (const auto& [edge, count] : directed) {
        // A count of two means that faces overlap or that one of two neighbours is flipped.
        if (count != 1)
            return false;
        const auto back = directed.find({edge.second, edge.first});
        // No reverse edge means an open border, such as the rim left by a missing cap.
        if (back == directed.end() || back->second != 1)
            return false;
    }
    return true;
}

// Six times the enclosed volume (positive when the faces face out).
double SignedVolume6(const Mesh& m)
{
    double v = 0.0;
    for (const Face& f : m.faces) {
        const Point3 a = m.verts[f.v[0]], b = m.verts[f.v[1]], c = m.verts[f.v[2]];
        // The triple product is six times the signed volume of the tetrahedron from the origin to
        // this face. For a closed mesh the parts outside the solid cancel, so a 2 x 2 x 3 box sums
        // to 72.
        v += a % (b ^ c);
    }
    return v;
}

}  // namespace

TEST(ExtrudeModTest, ClosedOutlinesGiveClosedMeshes)
{
    struct Case {
        const char* name;
        std::vector<ExtrudeOutline> outlines;
        float amount;
        int segments;
        // Each outline edge gives two wall triangles per segment, and each cap of a square gives
        // two more: 4 * 2 + 2 * 2 = 12, or 4 * 2 * 2 + 4 = 20 with two segments. With the hole
        // there are 8 edges and 8 triangles per cap, so 16 + 16 = 32.
        int faces;
        // One ring of outline points per level, shared by walls and caps: 4 * 2 = 8, 4 * 3 = 12
        // with two segments, and 8 * 2 = 16 with the hole.
        int verts;
        // Positive even when the amount is negative, so the faces must point outward in both
        // directions. The hole case gives (16 - 4) * 1 = 12.
        double volume;
    } cases[] = {
        {"square", {Square(0, 0, 2)}, 3.0f, 1, 12, 8, 12.0},
        {"clockwise square is turned", {Square(0, 0, 2, true)}, 3.0f, 1, 12, 8, 12.0},
        {"two segments", {Square(0, 0, 2)}, 3.0f, 2, 20, 12, 12.0},
        {"negative amount", {Square(0, 0, 2)}, -3.0f, 1, 12, 8, 12.0},
        {"square with a hole", {Square(0, 0, 4), Square(1, 1, 2)}, 1.0f, 1, 32, 16, 12.0},
        {"hole drawn the same way round", {Square(0, 0, 4), Square(1, 1, 2, true)}, 1.0f, 1, 32, 16, 12.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExtrudeSettings s;
        s.amount = c.amount;
        s.segments = c.segments;
        Mesh m;
        ASSERT_TRUE(BuildExtrusion(c.outlines, s, m));
        EXPECT_EQ(m.getNumFaces(), c.faces);
        EXPECT_EQ(m.getNumVerts(), c.verts);
        EXPECT_TRUE(IsClosedManifold(m));
        EXPECT_NEAR(SignedVolume6(m) / 6.0, c.volume, 1e-4);
    }
}

TEST(ExtrudeModTest, OpenCurvesAndMissingCaps)
{
    ExtrudeOutline open;
    open.points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
    ExtrudeSettings s;
    s.amount = 1.0f;
    Mesh m;
    ASSERT_TRUE(BuildExtrusion({open}, s, m));
    EXPECT_EQ(m.getNumFaces(), 4);  // two walls, no cap

    s.capStart = false;
    ASSERT_TRUE(BuildExtrusion({Square(0, 0, 1)}, s, m));
    // The 12 faces of a closed box less the two of the start cap.
    EXPECT_EQ(m.getNumFaces(), 10);
    EXPECT_FALSE(IsClosedManifold(m));

    ExtrudeOutline tooShort;
    tooShort.points = {{0, 0, 0}};
    EXPECT_FALSE(BuildExtrusion({tooShort}, s, m));
    // The mesh still held 10 faces from the build before, so a refused build must also empty it.
    EXPECT_EQ(m.getNumFaces(), 0);
}

TEST(ExtrudeModTest, MaterialIdsAndSmoothing)
{
    ExtrudeSettings s;
    s.amount = 1.0f;
    Mesh m;
    ASSERT_TRUE(BuildExtrusion({Square(0, 0, 1)}, s, m));
    int start = 0, end = 0, walls = 0;
    for (const Face& f : m.faces) {
        // The material id tells the parts apart: 0 for the start cap, 1 for the end cap and 2 for
        // the walls. The start cap has no smoothing group, while the walls share group 1.
        if (f.getMatID() == 0) {
            ++start;
            EXPECT_EQ(f.getSmGroup(), 0u);
        } else if (f.getMatID() == 1) {
            ++end;
        } else if (f.getMatID() == 2) {
            ++walls;
            EXPECT_EQ(f.getSmGroup(), 1u);
        }
    }
    EXPECT_EQ(start, 2);
    EXPECT_EQ(end, 2);
    EXPECT_EQ(walls, 8);
}

// The stack road the system takes: a linear shape under a derived object
// with the modifier's parameters set by id at time 0.
TEST(ExtrudeModTest, ExtrudesAShapeInAModifierStack)
{
    auto* shape = new LinearShape();
    PolyLine& line = shape->GetShape().NewLine();
    for (const Point3& p : {Point3(0, 0, 0), Point3(2, 0, 0), Point3(2, 2, 0), Point3(0, 2, 0)})
        line.Append(PolyPt(p));
    line.Close();
    IDerivedObject* derived = CreateDerivedObject(shape);
    auto* mod = new ExtrudeMod();
    IParamBlock* pb = mod->GetParamBlock(0);
    // The parameter's own type decides which of the two values is used; the other one is ignored.
    struct Set {
        int id;
        float f;
        int i;
    } sets[] = {{ExtrudeMod::kAmount, 5.0f, 0}, {ExtrudeMod::kSegments, 0, 1}, {ExtrudeMod::kCapStart, 0, 1},
                {ExtrudeMod::kCapEnd, 0, 1},    {ExtrudeMod::kOutput, 0, 1},   {ExtrudeMod::kMapping, 0, 0}};
    for (const Set& s : sets) {
        // Parameters are named by id but set by index, so each id is looked up first; an unknown
        // id gives -1.
        const int index = mod->GetParamBlockIndex(s.id);
        ASSERT_GE(index, 0);
        if (pb->GetParameterType(index) == ParamType::Float)
            EXPECT_TRUE(pb->SetValue(index, 0, s.f));
        else
            EXPECT_TRUE(pb->SetValue(index, 0, s.i));
    }
    // The 3 is an int and the amount is a Float, so the value is refused rather than converted.
    EXPECT_FALSE(pb->SetValue(mod->GetParamBlockIndex(ExtrudeMod::kAmount), 0, 3));  // wrong type
    EXPECT_EQ(mod->GetParamBlockIndex(42), -1);
    derived->AddModifier(mod, nullptr, derived->NumModifiers());

    ObjectState os = derived->Eval(0);
    auto* tri = dynamic_cast<TriObject*>(os.obj);
    ASSERT_NE(tri, nullptr);
    EXPECT_EQ(tri->GetMesh().getNumFaces(), 12);
    EXPECT_TRUE(IsClosedManifold(tri->GetMesh()));
    Box3 box;
    // The box is that of the evaluated stack, so its top lies at the amount, 5.
    derived->GetLocalBoundBox(0, nullptr, nullptr, box);
    EXPECT_FLOAT_EQ(box.pmax.z, 5.0f);
    // The shape below the stack is left alone.
    EXPECT_EQ(shape->GetShape().numLines(), 1);
    EXPECT_EQ(derived->FindBaseObject(), shape);

    derived->DeleteModifier(0);
    EXPECT_EQ(derived->NumModifiers(), 0);
    // With no modifier left, Eval returns the base shape itself and not a mesh.
    EXPECT_EQ(derived->Eval(0).obj, shape);
    derived->DeleteMe();
}

#include "ChunkTree.h"

TEST(ExtrudeModTest, ParametersSurviveSaveAndRefuseBrokenRecords)
{
    struct Case {
        const char* name;
        std::int32_t type;  // the saved type of the amount parameter
        // The record is resized to this many bytes before loading: 20 leaves room for the value to
        // be read back, 12 does not.
        std::size_t length;
        IOResult result;
    } cases[] = {
        {"as saved", static_cast<std::int32_t>(ParamType::Float), 20, IO_OK},
        {"type changed", static_cast<std::int32_t>(ParamType::Int), 20, IO_ERROR},
        {"record cut short", static_cast<std::int32_t>(ParamType::Float), 12, IO_ERROR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExtrudeMod mod;
        mod.GetParamBlock(0)->SetValue(ExtrudeMod::kAmount, 0, 7.5f);
        mod.GetParamBlock(0)->SetValue(ExtrudeMod::kSegments, 0, 3);
        TreeSave save;
        ASSERT_EQ(mod.Save(&save), IO_OK);
        ChunkNode* amount = save.root.Find(IParamBlock::kParamChunk);  // the first parameter, id 0
        ASSERT_NE(amount, nullptr);
        // Overwrites the type in the saved record, so that Int no longer matches the Float that
        // the loading modifier declares.
        PutAt<std::int32_t>(amount, 4, c.type);
        amount->data.resize(c.length);
        ExtrudeMod loaded;
        TreeLoad load(save.root);
        EXPECT_EQ(loaded.Load(&load), c.result);
        if (c.result == IO_OK) {
            EXPECT_FLOAT_EQ(loaded.GetParamBlock(0)->GetFloat(ExtrudeMod::kAmount), 7.5f);
            EXPECT_EQ(loaded.GetParamBlock(0)->GetInt(ExtrudeMod::kSegments), 3);
        }
    }
}
