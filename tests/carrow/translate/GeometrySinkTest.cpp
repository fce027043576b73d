/*
 * Feeds a LinkWorldGeometry the drawing calls an object makes while it draws itself, then checks
 * the ingredients it records and the meshes, splines and lines built from them. The fixture
 * registers the string resources and gives each test a sink set up from its options, with a
 * FakeContext behind it that supplies thickness, colour and transform. Table-driven tests set up
 * the sink again for each case so that recorded ingredients do not add up. Later tests take the
 * geometry out again, whole or component by component, which empties the sink. The remaining ones
 * check the static mesh helpers and compare single ingredients.
 */
#include "translate/LinkWorldGeometry.h"

#include "drawing/DrawingContext.h"
#include "host/BezierShape.h"
#include "host/HostObjectClasses.h"
#include "host/Interface.h"
#include "host/LinearShape.h"
#include "host/Mesh.h"
#include "host/PolyShape.h"
#include "host/ShapeHierarchy.h"
#include "host/Spline3D.h"
#include "host/SplineShape.h"
#include "host/TriObject.h"
#include "kvdb/KvGeMatrix3d.h"
#include "kvdb/KvGePoint3d.h"
#include "kvdb/KvGeVector3d.h"
#include "link/GetString.h"
#include "link/IniHelper.h"
#include "settings/DWGSettings.h"
#include "translate/DwgMaterialMap.h"
#include "translate/ObjectIngredient.h"
#include "win/WinIni.h"
#include "win/WinResources.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr double kPi = 3.141592653589793;
using Kind = ObjectIngredient::DataType;

// Plays the drawing context the sink asks while it records. The fixture keeps a pointer to it, so
// a test can change its answers between two drawing calls.
class FakeContext : public DrawingContext {
public:
    void popDatabase() override {}
    void popBlockReference() override {}
    bool transform(KvGeMatrix3d& m) override
    {
        // Without a transform m stays as the caller set it, and only the false answer tells so.
        if (!hasTransform)
            return false;
        m = matrix;
        return true;
    }
    bool blockTransform(KvGeMatrix3d&) override { return false; }
    double thickness() override { return contextThickness; }
    std::uint16_t colorIndex() override { return color; }

    bool hasTransform = false;
    KvGeMatrix3d matrix;
    double contextThickness = 0.0;
    std::uint16_t color = 7;
};

HINSTANCE SinkTestModule()
{
    // The address of a static is unique in the process and the same on each call, so SetUp and
    // TearDown name the same module.
    static int anchor = 0;
    return reinterpret_cast<HINSTANCE>(&anchor);
}

// Shared state is the options, the sink and the current context. A test that needs other options
// must change them and then call Configure, since they are handed over in Init.
class GeometrySink : public ::testing::Test {
protected:
    // MeshWeld inherits this, so it runs once for each of the two suites in one process. The
    // registration must therefore bear being repeated.
    static void SetUpTestSuite() { RegisterHostObjectClasses(); }
    void SetUp() override
    {
        ModuleResources res;
        res.strings = GetStringResources(&res.stringCount);
        // A failure here leaves SetUp before Configure, with context still null. GoogleTest then
        // skips the test body but still runs TearDown.
        ASSERT_TRUE(RegisterModuleResources(SinkTestModule(), res));
        SetStringModuleHandle(SinkTestModule());
        Configure();
    }
    void TearDown() override
    {
        // The handle is cleared before the module goes, so no string lookup can land on a module
        // that is no longer registered.
        SetStringModuleHandle(nullptr);
        UnregisterModuleResources(SinkTestModule());
    }

    // Sets the sink up afresh with colour 7 and a new context. The context is handed over to the
    // sink and the fixture keeps a plain pointer, which the next call replaces. Context fields
    // must therefore be set after Configure, or they are set on the old context.
    void Configure(bool hasExtrusion = false, bool sinkExtrudes = false, std::vector<std::uint64_t> handles = {})
    {
        sink.Init(nullptr, 7, options, hasExtrusion, sinkExtrudes, handles);
        context = new FakeContext;
        sink.AdoptContext(context, nullptr);
    }

    // The kinds in recording order, so comparing the list checks both what was recorded and when.
    std::vector<std::uint32_t> Kinds() const
    {
        std::vector<std::uint32_t> kinds;
        for (int i = 0; i < sink.IngredientCount(); ++i)
            kinds.push_back(sink.Ingredient(i)->Kind());
        return kinds;
    }
    // Needs at least one ingredient, as an empty sink would be asked for index -1.
    ObjectIngredient* Last() const { return sink.Ingredient(sink.IngredientCount() - 1); }

    LinkWorldGeometry::Options options;
    LinkWorldGeometry sink;
    FakeContext* context = nullptr;
};

std::vector<KvGePoint3d> Points(std::initializer_list<std::array<double, 3>> list)
{
    std::vector<KvGePoint3d> points;
    for (const auto& p : list)
        points.emplace_back(p[0], p[1], p[2]);
    return points;
}

// Indices are kept in stored order. A face {1, 2, 0} does not equal {0, 1, 2}, so the tests pin
// the starting corner and the winding too.
std::vector<std::array<DWORD, 3>> FaceList(const Mesh& mesh)
{
    std::vector<std::array<DWORD, 3>> faces;
    for (const Face& f : mesh.faces)
        faces.push_back({f.v[0], f.v[1], f.v[2]});
    return faces;
}

// Adds half the length of the cross product (^) for each face. The areas carry no sign, so a cap
// that overlaps itself or covers a hole comes out too large instead of cancelling out.
double CapArea(const Mesh& mesh)
{
    double area = 0.0;
    for (const Face& f : mesh.faces) {
        const Point3 a = mesh.verts[f.v[0]], b = mesh.verts[f.v[1]], c = mesh.verts[f.v[2]];
        area += 0.5 * ((b - a) ^ (c - a)).Length();
    }
    return area;
}

}  // namespace

// Close points are merged before the length is judged. Inside the line the earlier point of a pair
// stays. At the end the last point stays, so the line still ends where the drawing says: 2 and
// 2.0005 leave 2.0005.
TEST_F(GeometrySink, PolylineMergesDuplicatesAndCloses)
{
    struct Case {
        const char* name;
        std::vector<KvGePoint3d> points;
        bool captured;
        int count;
        bool closed;
        // Expected x of each point left, which tells which one of a merged pair survived.
        std::vector<double> xs;
    } cases[] = {
        {"two equal points", Points({{0, 0, 0}, {0, 0, 0}}), false, 0, false, {}},
        {"two points under the minimum", Points({{0, 0, 0}, {0.005, 0, 0}}), false, 0, false, {}},
        {"one point", Points({{0, 0, 0}}), false, 0, false, {}},
        {"last repeats first", Points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}}), true, 4, true,
         {0, 1, 1, 0}},
        {"inner pair loses the second", Points({{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {2, 0, 0}}), true, 3, false,
         {0, 1, 2}},
        {"last pair keeps the last", Points({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2.0005, 0, 0}}), true, 3, false,
         {0, 1, 2.0005}},
        {"open line", Points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}), true, 3, false, {0, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Configure();
        // The answer is false for kept and for dropped lines alike, so it says nothing about
        // capture. Only the ingredient count does.
        EXPECT_FALSE(sink.DrawPolyline(static_cast<std::uint32_t>(c.points.size()), c.points.data(),
                                       KvGeVector3d::kZAxis));
        ASSERT_EQ(sink.IngredientCount(), c.captured ? 1 : 0);
        if (!c.captured)
            continue;
        const PolyLine* line = Last()->GetPolyLine();
        ASSERT_NE(line, nullptr);
        ASSERT_EQ(line->numPts(), c.count);
        EXPECT_EQ(line->IsClosed(), c.closed);
        for (int i = 0; i < c.count; ++i)
            EXPECT_NEAR((*line)[i].p.x, c.xs[static_cast<std::size_t>(i)], 1e-6);
    }
}

// The cases fit a minimum of 0.01 compared with the circle's diameter and divided by the unit
// scale: at scale 0.5 it is 0.02, so radius 0.009 (0.018) goes and 0.01 (0.02) stays. A quarter
// arc has 3 knots. As a sector it gains the centre for 4, as a chord it stays at 3, and both are
// closed.
TEST_F(GeometrySink, CirclesAndArcsFollowTheMinimumAndSegmentRules)
{
    struct Case {
        const char* name;
        float unitScale;
        double radius;
        double sweep;  // 0: a full circle
        std::uint8_t arcType;
        bool captured;
        int knots;
        bool closed;
    } cases[] = {
        {"circle below the minimum", 1.0f, 0.004, 0, 0, false, 0, false},
        {"circle of exactly the minimum", 1.0f, 0.005, 0, 0, true, 4, true},
        {"minimum divided by the unit scale", 0.5f, 0.009, 0, 0, false, 0, false},
        {"scaled minimum reached", 0.5f, 0.01, 0, 0, true, 4, true},
        {"arc under a quarter", 1.0f, 1, 1.5, 0, true, 2, false},
        {"arc of a quarter", 1.0f, 1, kPi / 2, 0, true, 3, false},
        {"arc of a half", 1.0f, 1, kPi, 0, true, 4, false},
        {"arc of a full turn", 1.0f, 1, 2 * kPi, 0, true, 4, false},
        {"sector", 1.0f, 1, kPi / 2, 1, true, 4, true},
        {"chord", 1.0f, 1, kPi / 2, 2, true, 3, true},
        {"tiny arc", 1.0f, 0.001, 1, 0, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Must come before Configure, which passes the options to the sink.
        options.unitScale = c.unitScale;
        Configure();
        const KvGePoint3d center(1, 2, 0);
        const bool answer = c.sweep == 0 ? sink.DrawCircle(center, c.radius, KvGeVector3d::kZAxis)
                                         : sink.DrawCircularArc(center, c.radius, KvGeVector3d::kZAxis,
                                                                KvGeVector3d::kXAxis, c.sweep, c.arcType);
        EXPECT_FALSE(answer);
        ASSERT_EQ(sink.IngredientCount(), c.captured ? 1 : 0);
        if (!c.captured)
            continue;
        const Spline3D* spline = Last()->GetSpline();
        ASSERT_NE(spline, nullptr);
        EXPECT_EQ(spline->KnotCount(), c.knots);
        EXPECT_EQ(spline->Closed(), c.closed);
        // The curve starts on the X axis of the circle, seen from the centre (1, 2). Radius 1
        // gives (2, 2).
        EXPECT_NEAR(spline->GetKnotPoint(0).x, 1 + c.radius, 1e-5);
        EXPECT_NEAR(spline->GetKnotPoint(0).y, 2, 1e-5);
    }
    options.unitScale = 1.0f;
}

// Three points allow two ways round, and the middle one decides. From (1, 0) by (-1, 0), ending at
// (0, -1) means three quarters counter-clockwise and ending at (0, 1) three quarters clockwise.
TEST_F(GeometrySink, ArcThroughThreePointsEndsAtItsEndPoint)
{
    struct Case {
        const char* name;
        KvGePoint3d start, middle, end;
        int knots;
    } cases[] = {
        {"quarter, counter-clockwise", KvGePoint3d(1, 0, 0), KvGePoint3d(std::sqrt(0.5), std::sqrt(0.5), 0),
         KvGePoint3d(0, 1, 0), 3},
        {"quarter, clockwise", KvGePoint3d(0, 1, 0), KvGePoint3d(std::sqrt(0.5), std::sqrt(0.5), 0),
         KvGePoint3d(1, 0, 0), 3},
        {"three quarters, middle past the half", KvGePoint3d(1, 0, 0), KvGePoint3d(-1, 0, 0), KvGePoint3d(0, -1, 0),
         4},
        {"three quarters, clockwise", KvGePoint3d(1, 0, 0), KvGePoint3d(-1, 0, 0), KvGePoint3d(0, 1, 0), 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Configure();
        EXPECT_FALSE(sink.DrawCircularArc3p(c.start, c.middle, c.end, 0));
        ASSERT_EQ(sink.IngredientCount(), 1);
        const Spline3D* spline = Last()->GetSpline();
        ASSERT_NE(spline, nullptr);
        EXPECT_EQ(spline->KnotCount(), c.knots);
        // Checking both ends pins the direction: a clockwise arc must not come out reversed, with
        // start and end exchanged.
        const Point3 first = spline->GetKnotPoint(0);
        const Point3 last = spline->GetKnotPoint(spline->KnotCount() - 1);
        EXPECT_NEAR(first.x, c.start.x, 1e-5);
        EXPECT_NEAR(first.y, c.start.y, 1e-5);
        EXPECT_NEAR(last.x, c.end.x, 1e-5);
        EXPECT_NEAR(last.y, c.end.y, 1e-5);
        // The circle is centred on the origin with radius 1, so x² + y² is 1 on it. The wide
        // tolerance leaves room for a Bezier curve, which only approximates an arc.
        const Point3 mid = spline->InterpCurve3D(0.5f);
        EXPECT_NEAR(mid.x * mid.x + mid.y * mid.y, 1.0, 1e-2);
    }
    // Points on one line make no arc.
    Configure();
    EXPECT_FALSE(sink.DrawCircularArc3p(KvGePoint3d(0, 0, 0), KvGePoint3d(1, 0, 0), KvGePoint3d(2, 0, 0), 0));
    EXPECT_EQ(sink.IngredientCount(), 0);
}

// Each call gives a name, a kind 19 carrying the bool argument and a kind 11 set to 0. An empty
// name drops only the name, so the last call adds just 19 and 11. With kSecondStyleNames the first
// name keeps kind 9 and the next one takes 12.
TEST_F(GeometrySink, StyleNamesRecordOneFirstAndThenSecondNames)
{
    struct Case {
        const char* name;
        std::uint32_t flags;
        std::vector<std::uint32_t> kinds;
    } cases[] = {
        {"plain", 0, {9, 19, 11, 9, 19, 11, 19, 11}},
        {"second style names", LinkWorldGeometry::kSecondStyleNames, {9, 19, 11, 12, 19, 11, 19, 11}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Configure();
        sink.SetStyleFlags(c.flags);
        sink.SubEntitySetStyleName(u"Wall", true);
        sink.SubEntitySetStyleName(u"Door", false);
        sink.SubEntitySetStyleName(u"", false);
        EXPECT_EQ(Kinds(), c.kinds);
        EXPECT_EQ(sink.Ingredient(1)->Value(), 1u);
        EXPECT_EQ(sink.Ingredient(2)->Value(), 0u);
    }
}

// A name over 64 characters is cut to 63, not 64. Blanks alone still record a name, which is
// empty, while an empty input records none. Kinds 18 and 11 follow in either case.
TEST_F(GeometrySink, ComponentNamesAreCleaned)
{
    struct Case {
        const char* name;
        std::u16string in;
        bool recorded;
        std::u16string out;
    } cases[] = {
        {"64 characters stay", std::u16string(64, u'x'), true, std::u16string(64, u'x')},
        {"65 characters become 63", std::u16string(65, u'y'), true, std::u16string(63, u'y')},
        {"cut at the line break", u"ab\r\nmore", true, u"ab"},
        {"cut at a line feed", u"cd\nmore", true, u"cd"},
        {"trailing blanks", u"name   ", true, u"name"},
        {"blanks only", u"   ", true, u""},
        {"empty", u"", false, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Configure();
        sink.SubEntitySetComponentName(c.in.c_str(), true);
        const std::vector<std::uint32_t> expected =
            c.recorded ? std::vector<std::uint32_t>{10, 18, 11} : std::vector<std::uint32_t>{18, 11};
        ASSERT_EQ(Kinds(), expected);
        if (c.recorded) {
            EXPECT_EQ(sink.Ingredient(0)->Text(), c.out);
        }
    }
}

TEST_F(GeometrySink, ThicknessAndTransformCallsRecordNothing)
{
    sink.SubEntitySetThickness(5);
    sink.SetModelToWorldTransform(nullptr);
    EXPECT_EQ(sink.IngredientCount(), 0);
}

// A cell with corners a, b and, one row on, c, d gives {a, b, c} and {c, b, d}. In the bow-tie the
// sides 0-1 and 2-3 cross at (0.5, 0.5), which becomes vertex 4. In the collapsed row three points
// merge into vertex 0, so the first two cells lose {a, b, c} and keep {1, 0, 2} and {2, 0, 3}.
TEST_F(GeometrySink, MeshGridsMergeSplitAndHideDiagonals)
{
    struct Case {
        const char* name;
        std::uint32_t rows, columns;
        std::vector<KvGePoint3d> points;
        int verts;
        std::vector<std::array<DWORD, 3>> faces;
    } cases[] = {
        {"bow-tie", 2, 2, Points({{0, 0, 0}, {1, 1, 0}, {1, 0, 0}, {0, 1, 0}}), 5, {{0, 4, 2}, {3, 1, 4}}},
        {"plain quad", 2, 2, Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}), 4, {{0, 1, 2}, {2, 1, 3}}},
        {"3x3 grid", 3, 3,
         Points({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}, {0, 2, 0}, {1, 2, 0}, {2, 2, 0}}), 9,
         {{0, 1, 3}, {3, 1, 4}, {1, 2, 4}, {4, 2, 5}, {3, 4, 6}, {6, 4, 7}, {4, 5, 7}, {7, 5, 8}}},
        {"collapsed first row", 3, 3,
         Points({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}, {0, 2, 0}, {1, 2, 0}, {2, 2, 0}}), 7,
         {{1, 0, 2}, {2, 0, 3}, {1, 2, 4}, {4, 2, 5}, {2, 3, 5}, {5, 3, 6}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Configure();
        EXPECT_FALSE(sink.DrawMesh(c.rows, c.columns, c.points.data(), nullptr, nullptr, nullptr));
        ASSERT_EQ(sink.IngredientCount(), 1);
        const Mesh* mesh = Last()->GetMesh();
        ASSERT_NE(mesh, nullptr);
        // A grid merges its close points while it is recorded, so it counts as welded already.
        // Shells do not.
        EXPECT_TRUE(Last()->Welded());
        EXPECT_EQ(mesh->getNumVerts(), c.verts);
        EXPECT_EQ(FaceList(*mesh), c.faces);
        for (std::size_t f = 0; f < mesh->faces.size(); ++f) {
            const Face& face = mesh->faces[f];
            // Even and odd are counted over the faces kept, not per cell. With the collapsed row,
            // {1, 0, 2} is face 0 and is expected to carry the even pattern although it is the
            // second triangle of its cell.
            const bool even = f % 2 == 0;
            EXPECT_EQ(face.getEdgeVis(0), even);
            EXPECT_TRUE(face.getEdgeVis(even ? 2 : 1));
            EXPECT_EQ(face.getEdgeVis(1), !even);
        }
    }
}

// Only four points lie behind the pointer, so these grids must be refused before any point is
// read. 0x10000 times 0x10001 wraps to 0x10000 in 32 bits and would look like a moderate grid.
// 0x8000 times 0x8000 fits in 32 bits and is still refused for its size.
TEST_F(GeometrySink, BadGridsAreDroppedAndTheDrawingGoesOn)
{
    const auto points = Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
    struct Case {
        const char* name;
        std::uint32_t rows, columns;
        const KvGePoint3d* points;
    } cases[] = {
        {"one row", 1, 4, points.data()},
        {"one column", 4, 1, points.data()},
        {"no points", 2, 2, nullptr},
        {"rows times columns past 32 bits", 0x10000, 0x10001, points.data()},
        {"huge grid", 0x8000, 0x8000, points.data()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Configure();
        EXPECT_FALSE(sink.DrawMesh(c.rows, c.columns, c.points, nullptr, nullptr, nullptr));
        EXPECT_EQ(sink.IngredientCount(), 0);
    }
}

// Computes the merge the slow way, each point against each representative, and expects the sink to
// give the same vertices in the same order. Any faster search in the sink must keep this result.
TEST_F(GeometrySink, GridMergeMatchesThePairwiseRule)
{
    // Clusters of points closer than the tolerance, chained so that a point
    // lies within reach of two representatives: the first in index order wins.
    std::mt19937 random(7);
    // Times 300 and rounded down this gives 0, 1 or 2, so coordinates are 0, 0.0007 or 0.0014. The
    // 1200 points thus share very few places, many exactly and others nearly.
    std::uniform_real_distribution<double> coarse(0.0, 0.01);
    const std::uint32_t rows = 30, columns = 40;
    std::vector<KvGePoint3d> points;
    for (std::uint32_t i = 0; i < rows * columns; ++i)
        points.emplace_back(std::floor(coarse(random) * 300) * 0.0007, std::floor(coarse(random) * 300) * 0.0007, 0.0);
    const double tol = options.meshVertexTolerance;
    std::vector<int> rep(points.size());
    std::vector<int> number(points.size());
    std::vector<int> reps;
    for (std::size_t i = 0; i < points.size(); ++i) {
        rep[i] = static_cast<int>(i);
        // Points are compared with representatives only, never with points already merged, so a
        // chain of close points cannot pull in far ones. The break makes the lowest index win.
        for (int r : reps) {
            if (points[i].distanceTo(points[static_cast<std::size_t>(r)]) <= tol) {
                rep[i] = r;
                break;
            }
        }
        if (rep[i] == static_cast<int>(i)) {
            number[i] = static_cast<int>(reps.size());
            reps.push_back(static_cast<int>(i));
        } else {
            number[i] = number[static_cast<std::size_t>(rep[i])];
        }
    }
    // Makes sure the points really merge. Otherwise the comparison below would pass without
    // testing anything.
    ASSERT_LT(reps.size(), points.size());

    EXPECT_FALSE(sink.DrawMesh(rows, columns, points.data(), nullptr, nullptr, nullptr));
    ASSERT_EQ(sink.IngredientCount(), 1);
    const Mesh& mesh = *Last()->GetMesh();
    ASSERT_EQ(mesh.getNumVerts(), static_cast<int>(reps.size()));
    // A merged vertex sits at its representative's own position, not at an average, and vertices
    // are numbered by first appearance.
    for (std::size_t i = 0; i < reps.size(); ++i) {
        EXPECT_FLOAT_EQ(mesh.verts[i].x, static_cast<float>(points[static_cast<std::size_t>(reps[i])].x));
        EXPECT_FLOAT_EQ(mesh.verts[i].y, static_cast<float>(points[static_cast<std::size_t>(reps[i])].y));
    }
    // The first face left starts at the first cell whose corners stay apart.
    for (const Face& f : mesh.faces) {
        EXPECT_NE(f.v[0], f.v[1]);
        EXPECT_NE(f.v[1], f.v[2]);
        EXPECT_NE(f.v[0], f.v[2]);
    }
}

// The list holds a count followed by that many indices. A quad is split along 1-3, and that
// diagonal is hidden in both triangles. A face of two points yields no triangle but still uses up
// its edge flags and its visibility entry: with edges {1, 1, 0, 1, 1} and visibility {1, 0}, the
// triangle after it gets {0, 1, 1} and is hidden.
TEST_F(GeometrySink, ShellsSplitQuadsAndSkipShortFaces)
{
    const auto square = Points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}});
    struct Case {
        const char* name;
        std::vector<std::int32_t> faces;
        std::vector<std::uint8_t> edges;
        std::vector<std::uint8_t> visibility;
        std::vector<std::array<DWORD, 3>> out;
        std::vector<std::array<bool, 3>> edgeVis;
        std::vector<bool> hidden;
    } cases[] = {
        {"one quad", {4, 0, 1, 2, 3}, {}, {}, {{0, 1, 3}, {1, 2, 3}}, {{{true, false, true}}, {{true, true, false}}},
         {false, false}},
        {"quad with edge flags", {4, 0, 1, 2, 3}, {1, 0, 1, 0}, {}, {{0, 1, 3}, {1, 2, 3}},
         {{{true, false, false}}, {{false, true, false}}}, {false, false}},
        {"short face before a triangle", {2, 0, 1, 3, 1, 4, 2}, {1, 1, 0, 1, 1}, {1, 0}, {{1, 4, 2}},
         {{{false, true, true}}}, {true}},
        {"triangle and quad", {3, 0, 1, 2, 4, 0, 1, 2, 3}, {}, {0, 1}, {{0, 1, 2}, {0, 1, 3}, {1, 2, 3}},
         {{{true, true, true}}, {{true, false, true}}, {{true, true, false}}}, {true, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Configure();
        // An empty table is passed as null, which the sink takes as all edges and faces visible.
        EXPECT_FALSE(sink.DrawShell(5, square.data(), static_cast<std::uint32_t>(c.faces.size()), c.faces.data(),
                                    c.edges.empty() ? nullptr : c.edges.data(), nullptr,
                                    c.visibility.empty() ? nullptr : c.visibility.data()));
        ASSERT_EQ(sink.IngredientCount(), 1);
        const Mesh& mesh = *Last()->GetMesh();
        // Vertices are taken over as given, so merging is left to the later weld.
        EXPECT_FALSE(Last()->Welded());
        EXPECT_EQ(FaceList(mesh), c.out);
        ASSERT_EQ(mesh.faces.size(), c.edgeVis.size());
        for (std::size_t f = 0; f < mesh.faces.size(); ++f) {
            for (int e = 0; e < 3; ++e)
                EXPECT_EQ(mesh.faces[f].getEdgeVis(e), c.edgeVis[f][static_cast<std::size_t>(e)]) << f << " " << e;
            EXPECT_EQ(mesh.faces[f].Hidden(), c.hidden[f]);
        }
    }
}

// Sides 0-1 and 2-3 cross at (0.5, 0.5). The crossing is appended as vertex 4, and each triangle
// takes one of the sides that do not cross, 3-0 and 1-2.
TEST_F(GeometrySink, ShellBowTieBecomesTwoTriangles)
{
    const auto points = Points({{0, 0, 0}, {1, 1, 0}, {1, 0, 0}, {0, 1, 0}});
    const std::int32_t faces[] = {4, 0, 1, 2, 3};
    EXPECT_FALSE(sink.DrawShell(4, points.data(), 5, faces, nullptr, nullptr, nullptr));
    const Mesh& mesh = *Last()->GetMesh();
    ASSERT_EQ(mesh.getNumVerts(), 5);
    EXPECT_NEAR(mesh.verts[4].x, 0.5, 1e-6);
    EXPECT_NEAR(mesh.verts[4].y, 0.5, 1e-6);
    const std::vector<std::array<DWORD, 3>> expected = {{3, 0, 4}, {2, 1, 4}};
    EXPECT_EQ(FaceList(mesh), expected);
}

// One bad entry discards the whole shell, even after a good triangle, as in the case where the
// count 5 has only two indices behind it. A negative count marks a hole, and INT32_MIN has no
// positive counterpart in 32 bits, so it must be caught before the sign is turned.
TEST_F(GeometrySink, MalformedShellsAreDroppedWhole)
{
    const auto points = Points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    struct Case {
        const char* name;
        std::vector<std::int32_t> faces;
    } cases[] = {
        {"index past the vertices", {3, 0, 1, 4}},
        {"negative index", {3, 0, -1, 2}},
        {"count past the list", {3, 0, 1, 2, 5, 0, 1}},
        {"smallest count", {3, 0, 1, 2, INT32_MIN}},
        {"list too short", {2, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Configure();
        EXPECT_FALSE(sink.DrawShell(4, points.data(), static_cast<std::uint32_t>(c.faces.size()), c.faces.data(),
                                    nullptr, nullptr, nullptr));
        EXPECT_EQ(sink.IngredientCount(), 0);
    }
}

TEST_F(GeometrySink, PolygonsWithHolesAreCappedInTheirPlane)
{
    // A pentagon around a square hole.
    const auto points = Points({{0, 0, 0}, {4, 0, 0}, {5, 2, 0}, {2, 4, 0}, {-1, 2, 0}, {1, 1, 0}, {2, 1, 0},
                                {2, 2, 0}, {1, 2, 0}});
    // The count -4 makes the next four points a hole in the polygon before it.
    const std::int32_t faces[] = {5, 0, 1, 2, 3, 4, -4, 5, 6, 7, 8};
    EXPECT_FALSE(sink.DrawShell(9, points.data(), 11, faces, nullptr, nullptr, nullptr));
    ASSERT_EQ(sink.IngredientCount(), 1);
    const Mesh& cap = *Last()->GetMesh();
    // Below y = 2 lies a trapezoid, 4 wide at the bottom and 6 at the top, with area 10. Above it
    // is a triangle of area 6. That makes 16, and the hole takes away 1.
    const double pentagon = 4 * 2 + 0.5 * 2 * 1 * 2 + 0.5 * 6 * 2;  // split at y = 2
    EXPECT_NEAR(CapArea(cap), pentagon - 1.0, 1e-3);

    // A polygon standing in the XZ plane keeps its plane.
    Configure();
    const auto wall = Points({{0, 3, 0}, {2, 3, 0}, {2, 3, 1}, {1, 3, 2}, {0, 3, 1}});
    EXPECT_FALSE(sink.DrawPolygon(5, wall.data()));
    ASSERT_EQ(sink.IngredientCount(), 1);
    const Mesh& upright = *Last()->GetMesh();
    EXPECT_GT(upright.getNumFaces(), 0);
    // The outline has to return to its own plane after it is cut into triangles, so each vertex
    // must still have y = 3.
    for (const Point3& v : upright.verts)
        EXPECT_NEAR(v.y, 3.0, 1e-5);
    // A 2 by 1 rectangle with a triangle of base 2 and height 1 on top: 2 + 1 = 3.
    EXPECT_NEAR(CapArea(upright), 2 + 0.5 * 2 * 1, 1e-4);
}

// Each of the four sides gives two wall triangles and each cap of the square another two: 8 for
// walls alone, 8 + 2 + 2 = 12 with both caps. Caps need the cap setting and a sink that extrudes.
// With hasExtrusion set and no extruding sink the outline stays a line despite its thickness.
TEST_F(GeometrySink, ThicknessRuleDecidesWallsAndCaps)
{
    const auto square = Points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    struct Case {
        const char* name;
        bool hasExtrusion, sinkExtrudes;
        int capClosed;
        double thickness;
        std::uint32_t kind;
        int faces;  // 0: not checked
    } cases[] = {
        {"plain line", false, false, 0, 0, Kind::kPolyLine, 0},
        {"cap setting without the sink extruding", false, false, 1, 0, Kind::kPolyLine, 0},
        {"capped", false, true, 1, 0, Kind::kMesh, 2},
        {"walls", false, false, 0, 2, Kind::kMesh, 8},
        {"walls with caps", false, true, 1, 2, Kind::kMesh, 12},
        {"translator extrudes", true, false, 0, 2, Kind::kPolyLine, 0},
        {"translator knows, sink extrudes", true, true, 0, 2, Kind::kMesh, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        options.capClosed = c.capClosed;
        Configure(c.hasExtrusion, c.sinkExtrudes);
        EXPECT_FALSE(sink.DrawPline(4, square.data(), KvGeVector3d::kZAxis, 1, c.thickness, 0, 0));
        ASSERT_EQ(sink.IngredientCount(), 1);
        EXPECT_EQ(Last()->Kind(), c.kind);
        if (c.faces != 0) {
            const Mesh& mesh = *Last()->GetMesh();
            EXPECT_EQ(mesh.getNumFaces(), c.faces);
            if (c.thickness != 0) {
                // The square lies at z = 0, so the height of the box is the extrusion depth. The
                // cast is needed because getBoundingBox is not const.
                const Box3 box = const_cast<Mesh&>(mesh).getBoundingBox();
                EXPECT_NEAR(box.pmax.z - box.pmin.z, c.thickness, 1e-5);
            }
        }
    }
    options.capClosed = 0;
}

TEST_F(GeometrySink, ContextThicknessExtrudesCirclesAndPolylines)
{
    // These two calls carry no thickness argument, so the sink has to ask the context when they
    // arrive. Setting it after Configure is therefore early enough.
    context->contextThickness = 3;
    EXPECT_FALSE(sink.DrawCircle(KvGePoint3d(0, 0, 0), 1, KvGeVector3d::kZAxis));
    const auto line = Points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    EXPECT_FALSE(sink.DrawPolyline(3, line.data(), KvGeVector3d::kZAxis));
    ASSERT_EQ(Kinds(), (std::vector<std::uint32_t>{Kind::kMesh, Kind::kMesh}));
    for (int i = 0; i < 2; ++i) {
        Mesh& mesh = *sink.Ingredient(i)->GetMesh();
        const Box3 box = mesh.getBoundingBox();
        EXPECT_NEAR(box.pmax.z - box.pmin.z, 3, 1e-5);
    }
    // The polyline wall is a 3 x 2 grid.
    EXPECT_EQ(sink.Ingredient(1)->GetMesh()->getNumFaces(), 4);
}

// Sides 0-1 and 2-3 cross at (1, 1), so the outline bounds no simple area. The sink then falls
// back to the line with all four points, and nothing that was drawn gets lost.
TEST_F(GeometrySink, ClosedOutlineThatCannotBeCappedStaysALine)
{
    options.capClosed = 1;
    Configure(false, true);
    const auto figureEight = Points({{0, 0, 0}, {2, 2, 0}, {2, 0, 0}, {0, 2, 0}});
    EXPECT_FALSE(sink.DrawPline(4, figureEight.data(), KvGeVector3d::kZAxis, 1, 0, 0, 0));
    ASSERT_EQ(Kinds(), (std::vector<std::uint32_t>{Kind::kPolyLine}));
    EXPECT_EQ(Last()->GetPolyLine()->numPts(), 4);

    // A circle is capped.
    EXPECT_FALSE(sink.DrawCircle(KvGePoint3d(0, 0, 0), 1, KvGeVector3d::kZAxis));
    EXPECT_EQ(Last()->Kind(), Kind::kMesh);
    EXPECT_GT(Last()->GetMesh()->getNumFaces(), 0);
    options.capClosed = 0;
}

// A point is smooth when the direction changes there by less than the angle, 15 degrees here.
// Turning back on itself is a corner. If one segment has no length there is no turn to measure,
// and the point counts as smooth.
TEST_F(GeometrySink, SmoothPointFlagFollowsTheTurn)
{
    options.smoothAngle = 15;
    Configure();
    // Gives a point one unit from (1, 0), in a direction turned by the given degrees from the
    // incoming X direction.
    auto turn = [](double degrees) {
        const double a = degrees * kPi / 180.0;
        return KvGePoint3d(1 + std::cos(a), std::sin(a), 0);
    };
    struct Case {
        const char* name;
        KvGePoint3d prev, p, next;
        int flag;
    } cases[] = {
        {"collinear", KvGePoint3d(0, 0, 0), KvGePoint3d(1, 0, 0), KvGePoint3d(2, 0, 0), 1024},
        {"right angle", KvGePoint3d(0, 0, 0), KvGePoint3d(1, 0, 0), KvGePoint3d(1, 1, 0), 0},
        {"turn of 10 degrees", KvGePoint3d(0, 0, 0), KvGePoint3d(1, 0, 0), turn(10), 1024},
        {"turn of 20 degrees", KvGePoint3d(0, 0, 0), KvGePoint3d(1, 0, 0), turn(20), 0},
        {"doubling back", KvGePoint3d(0, 0, 0), KvGePoint3d(1, 0, 0), KvGePoint3d(0.5, 0, 0), 0},
        {"zero length", KvGePoint3d(1, 0, 0), KvGePoint3d(1, 0, 0), KvGePoint3d(2, 0, 0), 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sink.SmoothPointFlag(c.prev, c.p, c.next), c.flag);
    }

    // A closed lightweight polyline tests its first point against its last.
    options.autoSmooth = true;
    Configure();
    std::vector<KvGePoint3d> ring;
    // Points every 10 degrees, so the line turns 10 degrees at each, under the limit of 15.
    for (int i = 0; i < 36; ++i)
        ring.emplace_back(std::cos(i * kPi / 18), std::sin(i * kPi / 18), 0.0);
    EXPECT_FALSE(sink.DrawPline(36, ring.data(), KvGeVector3d::kZAxis, 1, 0, 0, 0));
    const PolyLine& closed = *Last()->GetPolyLine();
    EXPECT_TRUE(closed.IsClosed());
    EXPECT_TRUE(closed[0].IsSmooth());
    EXPECT_TRUE(closed[35].IsSmooth());
    Configure();
    EXPECT_FALSE(sink.DrawPline(36, ring.data(), KvGeVector3d::kZAxis, 0, 0, 0, 0));
    // Drawn open, the same ring has no neighbour beyond its ends, so points 0 and 35 stay corners
    // while the inner ones are smooth.
    EXPECT_FALSE((*Last()->GetPolyLine())[0].IsSmooth());
    EXPECT_FALSE((*Last()->GetPolyLine())[35].IsSmooth());
    EXPECT_TRUE((*Last()->GetPolyLine())[1].IsSmooth());

    // A line that repeats its first point at the end judges its first point
    // by the point before the repeat: a square keeps its first corner, a
    // ring stays smooth all round.
    std::vector<KvGePoint3d> square = Points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}});
    Configure();
    EXPECT_FALSE(sink.DrawPolyline(5, square.data(), KvGeVector3d::kZAxis));
    ASSERT_EQ(Last()->GetPolyLine()->numPts(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE((*Last()->GetPolyLine())[i].IsSmooth());
    }
    std::vector<KvGePoint3d> wrapped = ring;
    wrapped.push_back(ring.front());
    Configure();
    EXPECT_FALSE(sink.DrawPolyline(37, wrapped.data(), KvGeVector3d::kZAxis));
    ASSERT_EQ(Last()->GetPolyLine()->numPts(), 36);
    EXPECT_TRUE((*Last()->GetPolyLine())[0].IsSmooth());
    EXPECT_TRUE((*Last()->GetPolyLine())[1].IsSmooth());
    options.autoSmooth = false;
    options.smoothAngle = 0;
}

// The handle length is for radius 1. The usual formula, 4/3 of the tangent of a quarter of the
// angle, gives about 0.552 for a quarter turn, and the sign follows the sweep.
TEST_F(GeometrySink, BezierArcHandleOfAQuarter)
{
    const float quarter = LinkWorldGeometry::BezierArcHandle(1.5707964f);
    EXPECT_NEAR(quarter, 0.55, 0.01);
    EXPECT_FLOAT_EQ(LinkWorldGeometry::BezierArcHandle(-1.5707964f), -quarter);
    EXPECT_LT(LinkWorldGeometry::BezierArcHandle(0.5f), quarter);
    // Asked again after two other angles, so a result held over from an earlier call would show.
    EXPECT_FLOAT_EQ(LinkWorldGeometry::BezierArcHandle(1.5707964f), quarter);
}

// Adds a private settings folder, because the weld reads its vertex limit from an ini file. The
// limit is kept between calls, hence the resets around each test.
class MeshWeld : public GeometrySink {
protected:
    void SetUp() override
    {
        GeometrySink::SetUp();
        const char* root = std::getenv("CARROW_TEST_TMP");
        std::filesystem::path base = root != nullptr ? root : std::filesystem::temp_directory_path();
        // The process id keeps test runs at the same time out of each other's folder.
        m_folder = base / ("sink-weld-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_folder);
        GetCOREInterface()->SetDir(APP_PLUGCFG_DIR, m_folder.string());
        // Comes after the folder is set, so the next read of the limits looks there and not at
        // values kept from before.
        LinkWorldGeometry::ResetMeshLimits();
    }
    void TearDown() override
    {
        // Drops the limits read here, so tests that follow do not run with them.
        LinkWorldGeometry::ResetMeshLimits();
        std::error_code ec;
        // This overload reports failure through ec and does not throw, so a folder that cannot be
        // removed does not fail the test.
        std::filesystem::remove_all(m_folder, ec);
        GeometrySink::TearDown();
    }

    // n vertices in pairs of equal points, one face per pair of pairs.
    static Mesh PairedMesh(int n)
    {
        Mesh mesh;
        mesh.setNumVerts(n);
        // Vertices 6 and 7, for example, both land on (3, 3). A full weld thus halves the count,
        // and as the one face uses only three vertices, it must also keep those no face refers to.
        for (int i = 0; i < n; ++i)
            mesh.setVert(i, Point3(static_cast<float>(i / 2), static_cast<float>((i / 2) % 7), 0.0f));
        mesh.setNumFaces(1);
        mesh.faces[0].setVerts(0, 2, 4);
        return mesh;
    }

    std::filesystem::path m_folder;
};

// A mesh over the limit is left as it is: with 10002 vertices none are merged under the default.
// Any negative limit lifts the bound, and the same mesh goes down to 5001.
TEST_F(MeshWeld, LimitsGuardTheWeld)
{
    struct Case {
        const char* name;
        const char* maxVertices;  // null: the default
        int vertices;
        int expected;
    } cases[] = {
        {"under the default", nullptr, 100, 50},
        {"above the default", nullptr, 10002, 10002},
        {"limit switched off", "-1", 10002, 5001},
        {"limit below -1 switches off too", "-5", 10002, 5001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LinkWorldGeometry::ResetMeshLimits();
        // A null value removes the key, so the default applies and nothing remains from an earlier
        // case. The reset above makes the weld read the file again.
        WritePrivateProfileStringA("General", "MaxMeshVerticesToProcess", c.maxVertices, IniHelper::pStdFileName());
        Mesh mesh = PairedMesh(c.vertices);
        LinkWorldGeometry::WeldAndCleanMesh(mesh, 0.001f);
        EXPECT_EQ(mesh.getNumVerts(), c.expected);
    }
}

// {1, 2, 0} is {0, 1, 2} started at another corner and goes. {0, 2, 1} has the opposite winding,
// faces the other way and stays. {0, 0, 3} has no area, and 9 lies past the four vertices, so both
// are dropped.
TEST_F(MeshWeld, RepeatedFacesGoWhateverTheirRotation)
{
    Mesh mesh;
    mesh.setNumVerts(4);
    for (int i = 0; i < 4; ++i)
        mesh.setVert(i, Point3(static_cast<float>(i), static_cast<float>(i * i), 0.0f));
    mesh.setNumFaces(5);
    mesh.faces[0].setVerts(0, 1, 2);
    mesh.faces[1].setVerts(1, 2, 0);
    mesh.faces[2].setVerts(0, 2, 1);
    mesh.faces[3].setVerts(0, 0, 3);
    mesh.faces[4].setVerts(0, 3, 9);
    LinkWorldGeometry::WeldAndCleanMesh(mesh, 0.001f);
    const std::vector<std::array<DWORD, 3>> expected = {{0, 1, 2}, {0, 2, 1}};
    EXPECT_EQ(FaceList(mesh), expected);
}

// Colours 1 to 255 give the id one below, so 255 gives 254, while 0 and 256 name no colour of
// their own and give 0. When material handles are passed in, they take the place of the colour.
TEST_F(GeometrySink, MaterialIdsFollowColourOrHandles)
{
    struct Case {
        const char* name;
        std::uint16_t color;
        MtlID id;
    } cases[] = {{"by layer", 256, 0}, {"red", 1, 0}, {"last colour", 255, 254}, {"by block", 0, 0}};
    const auto square = Points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Configure();
        context->color = c.color;
        EXPECT_FALSE(sink.DrawPolygon(3, square.data()));
        EXPECT_EQ(Last()->GetMesh()->getFaceMtlIndex(0), c.id);
    }

    DwgMaterialMap* map = DwgMaterialMap::GetInst();
    // The map is one instance for the whole process, so it is cleared before and after or its ids
    // would depend on other tests.
    map->Reset();
    map->AppendMtlId(0x51);
    map->AppendMtlId(0x52);
    map->AppendMtlId(0x53);
    Configure(false, false, {0x53, 0x51, 0x52});
    context->color = 9;
    // Each polygon takes the next handle, and its id is the handle's place in the map counted from
    // 1: 0x53, 0x51, 0x52 give 3, 1, 2. The fourth finds no handle left and gets 0, not the 8 that
    // colour 9 would give.
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(sink.DrawPolygon(3, square.data()));
    std::vector<MtlID> ids;
    for (int i = 0; i < 4; ++i)
        ids.push_back(sink.Ingredient(i)->GetMesh()->getFaceMtlIndex(0));
    EXPECT_EQ(ids, (std::vector<MtlID>{3, 1, 2, 0}));
    map->Reset();
}

// A component gathers pieces with equal properties of the chosen kinds, even when they were not
// drawn one after another. Both red triangles land together although yellow pieces came between.
// Components come out in the order in which they first appear.
TEST_F(GeometrySink, ComponentsSplitByTheirProperties)
{
    const auto tri = Points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    const auto line = Points({{0, 0, 0}, {5, 0, 0}});
    // The triangles lie far apart, so the weld of the result cannot merge them and change the face
    // counts.
    const auto tri2 = Points({{0, 5, 0}, {1, 5, 0}, {1, 6, 0}});
    const auto tri3 = Points({{0, 9, 0}, {1, 9, 0}, {1, 9, 1}});
    auto sequence = [&]() {
        Configure();
        sink.SubEntitySetColor(1);
        sink.DrawPolygon(3, tri.data());
        sink.SubEntitySetColor(2);
        sink.DrawPolygon(3, tri2.data());
        sink.DrawPolyline(2, line.data(), KvGeVector3d::kZAxis);
        sink.SubEntitySetColor(1);
        sink.DrawPolygon(3, tri3.data());
        // The colour is still 1 here. Split by colour the circle joins the red triangles, while a
        // split by name as well puts it in a component of its own.
        sink.SubEntitySetComponentName(u"Door", false);
        sink.DrawCircle(KvGePoint3d(0, 0, 0), 1, KvGeVector3d::kZAxis);
    };
    struct Case {
        const char* name;
        std::vector<int> kinds;
        bool differ;
        // Per component: faces, splines, lines, name.
        std::vector<std::tuple<int, int, int, std::u16string>> components;
    } cases[] = {
        {"no split", {}, false, {{3, 1, 1, u"Unnamed"}}},
        {"by colour", {8}, true, {{2, 1, 0, u"Red"}, {1, 0, 1, u"Yellow"}}},
        {"by component name then colour", {10, 8}, true,
         {{2, 0, 0, u"Red"}, {1, 0, 1, u"Yellow"}, {0, 1, 0, u"Door"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Extracting takes the geometry out of the sink, so each case has to record it again.
        sequence();
        Tab<int> kinds;
        for (int k : c.kinds)
            kinds.Append(1, &k);
        EXPECT_EQ(sink.ComponentPropertiesDiffer(kinds), c.differ);
        std::size_t index = 0;
        TriObject* mesh = nullptr;
        SplineShape* splines = nullptr;
        LinearShape* lines = nullptr;
        Tab<ObjectIngredient*> properties;
        while (sink.ExtractNextComponent(kinds, mesh, splines, lines, properties, LinkWorldGeometry::kWeldResult)) {
            // Also ends a walk that yields too many components, before the index runs past the
            // expected list.
            ASSERT_LT(index, c.components.size());
            const auto& [faces, splineCount, lineCount, name] = c.components[index++];
            EXPECT_EQ(mesh != nullptr ? mesh->GetMesh().getNumFaces() : 0, faces);
            EXPECT_EQ(splines != nullptr ? splines->GetShape().SplineCount() : 0, splineCount);
            EXPECT_EQ(lines != nullptr ? lines->GetShape().numLines() : 0, lineCount);
            WStr text, id;
            // Uses the properties the same extraction returned. With {10, 8} the red circle is
            // called "Door", as a component name goes before a colour name.
            EXPECT_TRUE(sink.MakeComponentName(kinds, properties, text, id));
            EXPECT_EQ(text.str(), name);
            // The caller owns each object handed out and frees it with DeleteThis. A null means
            // the component has no geometry of that sort.
            if (mesh != nullptr)
                mesh->DeleteThis();
            if (splines != nullptr)
                splines->DeleteThis();
            if (lines != nullptr)
                lines->DeleteThis();
        }
        EXPECT_EQ(index, c.components.size());
        EXPECT_FALSE(sink.HasGeometry());
    }
}

// The name is for people and the id for telling components apart. Layer "A" with colour 3 is
// called "A" but has the id "A3". A colour without a name is padded to three digits in the text
// only: "Color:012" against "12". The largest handle checks that 64 bits are printed without a
// sign.
TEST_F(GeometrySink, ComponentNamesAndIdsFromProperties)
{
    std::vector<std::unique_ptr<ObjectIngredient>> owned;
    // Ownership stays in owned. The Tab passed to the sink holds plain pointers, so the
    // ingredients must outlive the call.
    auto add = [&owned](ObjectIngredient* p) {
        owned.emplace_back(p);
        return p;
    };
    ObjectIngredient* layerA = add(ObjectIngredient::NewName(Kind::kLayerName, u"A"));
    ObjectIngredient* green = add(ObjectIngredient::NewColor(3));
    ObjectIngredient* c12 = add(ObjectIngredient::NewColor(12));
    ObjectIngredient* cut = add(ObjectIngredient::NewSubtype(2));
    ObjectIngredient* handle = add(ObjectIngredient::NewMaterialHandle(0xFFFFFFFFFFFFFFFFull));
    struct Case {
        const char* name;
        std::vector<int> kinds;
        std::vector<ObjectIngredient*> properties;
        std::u16string text, id;
    } cases[] = {
        {"layer and colour", {13, 8}, {layerA, green}, u"A", u"A3"},
        {"numbered colour", {8}, {c12}, u"Color:012", u"12"},
        {"cut faces", {13, 11}, {layerA, cut}, u"A (Cut Faces)", u"A2"},
        {"colour and material handle", {8, 14}, {green, handle}, u"Green", u"318446744073709551615"},
        {"nothing found", {10}, {green}, u"Unnamed", u""},
        {"subtype only", {11}, {cut}, u"Unnamed", u"2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tab<int> kinds;
        for (int k : c.kinds)
            kinds.Append(1, &k);
        Tab<ObjectIngredient*> properties;
        for (ObjectIngredient* p : c.properties)
            properties.Append(1, &p);
        WStr text, id;
        EXPECT_TRUE(sink.MakeComponentName(kinds, properties, text, id));
        EXPECT_EQ(text.str(), c.text);
        EXPECT_EQ(id.str(), c.id);
    }
}

// Each Make call takes out its own sort of geometry and merges all pieces of it. The sink is empty
// after all three, and asking again gives null.
TEST_F(GeometrySink, WholeEntityBuildsAndMaterialIndependence)
{
    const auto tri = Points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    sink.DrawPolygon(3, tri.data());
    sink.DrawPolygon(3, tri.data());
    sink.DrawCircle(KvGePoint3d(0, 0, 0), 1, KvGeVector3d::kZAxis);
    const auto line = Points({{0, 0, 0}, {5, 0, 0}});
    sink.DrawPolyline(2, line.data(), KvGeVector3d::kZAxis);
    bool hasMesh = false, hasShape = false;
    sink.GetGeometryKinds(hasMesh, hasShape);
    EXPECT_TRUE(hasMesh);
    EXPECT_TRUE(hasShape);

    // The same triangle was drawn twice, so six vertices and two faces go in.
    TriObject* mesh = sink.MakeTriObject(LinkWorldGeometry::kWeldResult);
    ASSERT_NE(mesh, nullptr);
    // Two equal triangles welded as a whole: one face and three vertices.
    EXPECT_EQ(mesh->GetMesh().getNumVerts(), 3);
    EXPECT_EQ(mesh->GetMesh().getNumFaces(), 1);
    EXPECT_EQ(mesh->GetMesh().getNumTVerts() > 0, true);
    mesh->DeleteThis();
    SplineShape* splines = sink.MakeSplineShape();
    ASSERT_NE(splines, nullptr);
    EXPECT_EQ(splines->GetShape().steps, options.shapeSteps);
    splines->DeleteThis();
    LinearShape* lines = sink.MakeLinearShape();
    ASSERT_NE(lines, nullptr);
    lines->DeleteThis();
    EXPECT_FALSE(sink.HasGeometry());
    EXPECT_EQ(sink.MakeTriObject(0), nullptr);
}

// A bulge is the tangent of a quarter of the arc's angle, so 1 means 180 degrees. Positive runs
// counter-clockwise, which takes the arc from (0, 0) to (2, 0) below the X axis. The elevation 5
// has to reach the curve as z.
TEST_F(GeometrySink, BulgedPolylineBecomesABezierShape)
{
    const auto points = Points({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}});
    const double bulges[] = {1.0, 0.0, 0.0};
    EXPECT_FALSE(sink.DrawPline2d(3, points.data(), bulges, nullptr, nullptr, nullptr, KvGeVector3d::kZAxis, 5.0, 0.0,
                                  0, 0));
    ASSERT_EQ(sink.IngredientCount(), 1);
    const BezierShape* shape = Last()->GetBezierShape();
    ASSERT_NE(shape, nullptr);
    const Spline3D* spline = shape->GetSpline(0);
    ASSERT_EQ(spline->KnotCount(), 3);
    // The half circle from (0, 0) to (2, 0) passes through (1, -1).
    const Point3 mid = spline->InterpBezier3D(0, 0.5f);
    EXPECT_NEAR(mid.x, 1.0, 1e-3);
    EXPECT_NEAR(mid.y, -1.0, 1e-2);
    EXPECT_NEAR(mid.z, 5.0, 1e-5);
}

// Decides whether two pieces belong to one component. Layer names compare without regard to case,
// and another kind differs even with equal text. Two material overrides differ although their
// values are equal.
TEST(ObjectIngredient, DiffersByKindAndValue)
{
    using I = ObjectIngredient;
    struct Case {
        const char* name;
        std::unique_ptr<I> a, b;
        bool differs;
    };
    Case cases[] = {
        {"layer names ignore case", std::unique_ptr<I>(I::NewName(Kind::kLayerName, u"Walls")),
         std::unique_ptr<I>(I::NewName(Kind::kLayerName, u"WALLS")), false},
        {"other layer", std::unique_ptr<I>(I::NewName(Kind::kLayerName, u"A")),
         std::unique_ptr<I>(I::NewName(Kind::kLayerName, u"B")), true},
        {"same text, other kind", std::unique_ptr<I>(I::NewName(Kind::kLayerName, u"A")),
         std::unique_ptr<I>(I::NewName(Kind::kComponentName, u"A")), true},
        {"equal colours", std::unique_ptr<I>(I::NewColor(3)), std::unique_ptr<I>(I::NewColor(3)), false},
        {"other colour", std::unique_ptr<I>(I::NewColor(3)), std::unique_ptr<I>(I::NewColor(4)), true},
        {"equal handles", std::unique_ptr<I>(I::NewMaterialHandle(9)), std::unique_ptr<I>(I::NewMaterialHandle(9)),
         false},
        {"overrides always differ", std::unique_ptr<I>(I::NewFlag(Kind::kMaterialOverride, true)),
         std::unique_ptr<I>(I::NewFlag(Kind::kMaterialOverride, true)), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.a->Differs(*c.b), c.differs);
        // Holds for the overrides as well, so an object has to be recognised as itself before its
        // value is looked at.
        EXPECT_FALSE(c.a->Differs(*c.a));
    }
}

// Faces 0 and 1 lie in one plane and share 0-2, the only edge to hide. An edge of a single face
// stays visible however flat the mesh is.
TEST(AutoEdgeMesh, HidesFlatInnerEdgesOnly)
{
    Mesh mesh;
    mesh.setNumVerts(5);
    mesh.setVert(0, Point3(0, 0, 0));
    mesh.setVert(1, Point3(1, 0, 0));
    mesh.setVert(2, Point3(1, 1, 0));
    mesh.setVert(3, Point3(0, 1, 0));
    mesh.setVert(4, Point3(0.5f, 0.5f, 1));
    mesh.setNumFaces(3);
    mesh.faces[0].setVerts(0, 1, 2);
    mesh.faces[1].setVerts(0, 2, 3);
    mesh.faces[2].setVerts(2, 1, 4);  // folded up along edge 1-2
    LinkWorldGeometry::AutoEdgeMesh(mesh, 0.2f);
    EXPECT_TRUE(mesh.faces[0].getEdgeVis(0));   // 0-1, open
    EXPECT_TRUE(mesh.faces[0].getEdgeVis(1));   // 1-2, folded
    EXPECT_FALSE(mesh.faces[0].getEdgeVis(2));  // 2-0, flat
    // With angle 0 even a flat edge is shown. The edge was hidden by the call before, so the
    // method must also set flags to visible, not just clear them.
    LinkWorldGeometry::AutoEdgeMesh(mesh, 0.0f);
    EXPECT_TRUE(mesh.faces[0].getEdgeVis(2));
}

// The red shell has three equal points and is gone after the weld. The walk must move on to the
// next component inside the same call, as a false answer would end the caller's loop and lose the
// yellow triangle.
TEST_F(GeometrySink, AComponentThatWeldsAwayDoesNotEndTheWalk)
{
    const auto collapsed = Points({{1, 1, 0}, {1, 1, 0}, {1, 1, 0}});
    const auto tri = Points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    const std::int32_t faces[] = {3, 0, 1, 2};
    sink.SubEntitySetColor(1);
    EXPECT_FALSE(sink.DrawShell(3, collapsed.data(), 4, faces, nullptr, nullptr, nullptr));
    sink.SubEntitySetColor(2);
    EXPECT_FALSE(sink.DrawShell(3, tri.data(), 4, faces, nullptr, nullptr, nullptr));

    Tab<int> kinds;
    const int color = Kind::kColor;
    kinds.Append(1, &color);
    TriObject* mesh = nullptr;
    SplineShape* splines = nullptr;
    LinearShape* lines = nullptr;
    Tab<ObjectIngredient*> properties;
    ASSERT_TRUE(sink.ExtractNextComponent(kinds, mesh, splines, lines, properties, LinkWorldGeometry::kWeldPieces));
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetMesh().getNumFaces(), 1);
    WStr name, id;
    // The properties must belong to the component that was returned. "Red" here would mean they
    // were left from the skipped one.
    sink.MakeComponentName(kinds, properties, name, id);
    EXPECT_EQ(name.str(), u"Yellow");
    mesh->DeleteThis();
    EXPECT_FALSE(sink.ExtractNextComponent(kinds, mesh, splines, lines, properties, LinkWorldGeometry::kWeldPieces));
}

// Distances in the settings are in scene units and are divided by the unit scale when scaling is
// required. A deviation of 0.5 at scale 0.5 becomes 1.0.
TEST_F(GeometrySink, SettingsGiveDistancesInDrawingUnits)
{
    DWGSettings settings;
    settings.setFloat(DWG_ACISDeviation, 0.5f);
    settings.setBool(UnitScalingRequired, true);
    settings.setFloat(UnitScale, 0.5f);
    settings.setFloat(MinLineLength, 0.01f);
    settings.setInt(CapClosedEntities, 0);
    sink.Init(nullptr, 3, &settings, false, false, false, {});
    EXPECT_EQ(sink.GetColorIndex(), 3);
    EXPECT_NEAR(sink.GetDeviation(), 1.0, 1e-6);
    // The minimum of 0.01 scene units is 0.02 drawing units.
    EXPECT_FALSE(sink.DrawCircle(KvGePoint3d(0, 0, 0), 0.0099, KvGeVector3d::kZAxis));
    EXPECT_EQ(sink.IngredientCount(), 0);
    EXPECT_FALSE(sink.DrawCircle(KvGePoint3d(0, 0, 0), 0.0101, KvGeVector3d::kZAxis));
    EXPECT_EQ(sink.IngredientCount(), 1);
}
