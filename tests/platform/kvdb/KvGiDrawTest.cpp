/*
 * Feeds small DXF texts to the reader, draws the result into a recording sink and checks what was
 * recorded. The text helpers build the entities and blocks, Drawing reads them into a database,
 * and drawAll passes each model space entity to a GiRecorder. The tests then look at the recorded
 * events, either in order, where traits, transforms and primitives must follow one another
 * correctly, or by kind. The draw status and the modeler note are shared by the whole process, so
 * tests that check them reset them first.
 */
#include "KvGiRecorder.h"

#include "kvdb/KvDbDatabase.h"
#include "kvdb/KvDbSymbolTable.h"
#include "kvdb/KvGiDrawReport.h"
#include "kvdb/KvRxDictionary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>

namespace {

constexpr double kTol = 1e-9;

// Wraps entity text into a complete DXF file. The blocks section comes before the entities and is
// left out when there are no blocks. Both arguments must be whole code and value lines ending in a
// newline, because the next group is appended directly behind them.
std::string dxf(const std::string& body, const std::string& blocks = "")
{
    std::string s;
    if (!blocks.empty())
        s += "0\nSECTION\n2\nBLOCKS\n" + blocks + "0\nENDSEC\n";
    s += "0\nSECTION\n2\nENTITIES\n" + body + "0\nENDSEC\n0\nEOF\n";
    return s;
}

// One block definition for the blocks section. "base" holds the complete 10, 20 and 30 groups of
// the base point, and the name is written twice, under groups 2 and 3. "body" may be any run of
// entities, inserts of other blocks included.
std::string block(const std::string& name, const char* base, const std::string& body)
{
    return "0\nBLOCK\n8\n0\n2\n" + name + "\n70\n0\n" + base + "3\n" + name + "\n" + body + "0\nENDBLK\n8\n0\n";
}

struct Drawing {
    std::unique_ptr<KvDbDatabase> db;
    Kv::ErrorStatus status = Kv::eOk;
    // Keeps the read status for the test to assert: ASSERT macros return from the function with no
    // value, which a constructor does not allow.
    explicit Drawing(const std::string& text) : db(std::make_unique<KvDbDatabase>(false))
    {
        kvdbInitLibrary();
        status = db->dxfInFromMemory(text.data(), text.size(), u"test.dxf");
    }
    // Draws the entities in the order of the block's list, so the events follow the order of the
    // DXF text. A failed ASSERT in here ends just this method; the calling test carries on with
    // whatever has been recorded.
    void drawAll(GiRecorder& rec) const
    {
        KvDbBlockTableRecord* ms = nullptr;
        ASSERT_EQ(kvdbOpenObject(ms, db->modelSpaceId()), Kv::eOk);
        // The ids are copied and the block is closed before anything draws, so no entity draws
        // while this loop holds its block open.
        const std::vector<KvDbObjectId> ids = ms->entityIds();
        (void)ms->close();
        for (const KvDbObjectId& id : ids) {
            KvDbEntity* e = nullptr;
            ASSERT_EQ(kvdbOpenObject(e, id), Kv::eOk);
            rec.drawTop(e);
            (void)e->close();
        }
    }
};

// Works by exclusion: a kind not named here counts as a primitive. A new trait or bookkeeping
// event in the recorder has to be added to this list, or the tests that count shapes or look for
// the first one will take it for geometry.
bool isGeometry(const std::string& k)
{
    return k != "color" && k != "layer" && k != "fill" && k != "thickness" && k != "draw" && k != "push" &&
           k != "pop";
}

// Lists the primitives with the pushes and pops around them, so one string shows both the order
// and the nesting. A block reference holding a point reads "push points pop"; traits such as
// colour are left out.
std::string geometryKinds(const GiRecorder& rec)
{
    std::string out;
    for (const GiEvent& e : rec.events) {
        if (!isGeometry(e.kind) && e.kind != "push" && e.kind != "pop")
            continue;
        if (!out.empty())
            out += ' ';
        out += e.kind;
    }
    return out;
}

// Gives null when just traits, transforms or draw events were recorded. The pointer leads into
// rec.events, so it must not be used after the recorder is gone or has recorded more.
const GiEvent* firstGeometry(const GiRecorder& rec)
{
    for (const GiEvent& e : rec.events) {
        if (isGeometry(e.kind))
            return &e;
    }
    return nullptr;
}

::testing::AssertionResult near(const KvGePoint3d& a, const KvGePoint3d& b, double tol = 1e-6)
{
    // Tested as "within", not as "beyond", so a distance that is not a number falls through to the
    // failure.
    if (a.distanceTo(b) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not (" << b.x << ", "
                                         << b.y << ", " << b.z << ")";
}

TEST(KvGiDraw, EachEntityKindDrawsItsPrimitives)
{
    struct Case {
        const char* name;
        std::string body;
        // A bulge is the tangent of a quarter of the arc's angle, so a bulge of 1 from (0,0) to
        // (2,0) is a half circle around (1,0) with radius 1. The straight rest of that polyline is
        // a primitive of its own, hence "arc polyline".
        const char* kinds;                // geometry, pushes and pops in order
        // Entities on a plane with normal (0,0,-1) have their X axis along world -X. An arc
        // centred at (1,0) with radius 1 thus has its world centre at (-1,0,0) and its start at
        // (-2,0,0), and an elevation of 2 becomes z = -2. For arcs the first point is the centre
        // and the second the start.
        std::vector<KvGePoint3d> points;  // first points of the first primitive (world)
        // The closed 3D polyline has three vertices but draws four points, since the first is
        // repeated at the end. The thick solid has eight: four at the base and four moved up by
        // the thickness of 2. The ellipse and the spline leave the number open.
        std::size_t pointCount;           // of the first primitive; 0: not checked
        double radius;                    // of the first primitive; 0: not checked
    } cases[] = {
        {"line", "0\nLINE\n8\n0\n62\n3\n10\n1\n20\n2\n30\n0\n11\n4\n21\n6\n31\n0\n", "polyline",
         {{1, 2, 0}, {4, 6, 0}}, 2, 0},
        {"circle", "0\nCIRCLE\n8\n0\n62\n3\n10\n1\n20\n1\n30\n0\n40\n2\n", "circle", {{1, 1, 0}}, 1, 2},
        {"arc", "0\nARC\n8\n0\n62\n3\n10\n0\n20\n0\n30\n0\n40\n1\n50\n90\n51\n180\n", "arc", {{0, 0, 0}, {0, 1, 0}},
         2, 1},
        {"ellipse",
         "0\nELLIPSE\n8\n0\n62\n3\n10\n0\n20\n0\n30\n0\n11\n2\n21\n0\n31\n0\n40\n0.5\n41\n0\n42\n6.283185307179586\n",
         "polyline", {{2, 0, 0}}, 0, 0},
        {"spline",
         "0\nSPLINE\n8\n0\n62\n3\n70\n8\n71\n3\n72\n8\n73\n4\n74\n0\n40\n0\n40\n0\n40\n0\n40\n0\n40\n1\n40\n1\n40\n1\n40\n1\n"
         "10\n0\n20\n0\n30\n0\n10\n1\n20\n2\n30\n0\n10\n3\n20\n2\n30\n0\n10\n4\n20\n0\n30\n0\n",
         "polyline", {{0, 0, 0}}, 0, 0},
        {"lightweight polyline",
         "0\nLWPOLYLINE\n8\n0\n62\n3\n90\n3\n70\n0\n10\n0\n20\n0\n10\n2\n20\n0\n10\n2\n20\n2\n", "pline",
         {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}}, 3, 0},
        {"2d polyline with a bulge",
         "0\nPOLYLINE\n8\n0\n62\n3\n66\n1\n10\n0\n20\n0\n30\n0\n70\n0\n"
         "0\nVERTEX\n8\n0\n10\n0\n20\n0\n30\n0\n42\n1\n0\nVERTEX\n8\n0\n10\n2\n20\n0\n30\n0\n"
         "0\nVERTEX\n8\n0\n10\n2\n20\n2\n30\n0\n0\nSEQEND\n8\n0\n",
         "arc polyline", {{1, 0, 0}, {0, 0, 0}}, 2, 1},
        {"3d polyline",
         "0\nPOLYLINE\n8\n0\n62\n3\n66\n1\n10\n0\n20\n0\n30\n0\n70\n9\n"
         "0\nVERTEX\n8\n0\n10\n0\n20\n0\n30\n0\n70\n32\n0\nVERTEX\n8\n0\n10\n1\n20\n0\n30\n1\n70\n32\n"
         "0\nVERTEX\n8\n0\n10\n1\n20\n1\n30\n2\n70\n32\n0\nSEQEND\n8\n0\n",
         "polyline", {{0, 0, 0}, {1, 0, 1}, {1, 1, 2}, {0, 0, 0}}, 4, 0},
        {"polyface mesh",
         "0\nPOLYLINE\n8\n0\n62\n3\n66\n1\n10\n0\n20\n0\n30\n0\n70\n64\n71\n4\n72\n1\n"
         "0\nVERTEX\n8\n0\n10\n0\n20\n0\n30\n0\n70\n192\n0\nVERTEX\n8\n0\n10\n1\n20\n0\n30\n0\n70\n192\n"
         "0\nVERTEX\n8\n0\n10\n1\n20\n1\n30\n0\n70\n192\n0\nVERTEX\n8\n0\n10\n0\n20\n1\n30\n0\n70\n192\n"
         "0\nVERTEX\n8\n0\n10\n0\n20\n0\n30\n0\n70\n128\n71\n1\n72\n2\n73\n3\n74\n-4\n0\nSEQEND\n8\n0\n",
         "shell", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, 4, 0},
        {"polygon mesh",
         "0\nPOLYLINE\n8\n0\n62\n3\n66\n1\n10\n0\n20\n0\n30\n0\n70\n16\n71\n2\n72\n2\n"
         "0\nVERTEX\n8\n0\n10\n0\n20\n0\n30\n0\n70\n64\n0\nVERTEX\n8\n0\n10\n0\n20\n1\n30\n0\n70\n64\n"
         "0\nVERTEX\n8\n0\n10\n1\n20\n0\n30\n0\n70\n64\n0\nVERTEX\n8\n0\n10\n1\n20\n1\n30\n1\n70\n64\n0\nSEQEND\n8\n0\n",
         "mesh", {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 1}}, 4, 0},
        {"mesh",
         "0\nMESH\n8\n0\n62\n3\n71\n2\n72\n0\n91\n0\n92\n3\n"
         "10\n0\n20\n0\n30\n0\n10\n1\n20\n0\n30\n0\n10\n0\n20\n1\n30\n0\n93\n4\n90\n3\n90\n0\n90\n1\n90\n2\n94\n0\n95\n0\n90\n0\n",
         "shell", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, 3, 0},
        {"3d face with a hidden edge",
         "0\n3DFACE\n8\n0\n62\n3\n10\n0\n20\n0\n30\n0\n11\n1\n21\n0\n31\n0\n12\n1\n22\n1\n32\n0\n13\n0\n23\n1\n33\n0\n70\n8\n",
         "shell", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, 4, 0},
        {"solid in zigzag order",
         "0\nSOLID\n8\n0\n62\n3\n10\n0\n20\n0\n30\n0\n11\n1\n21\n0\n31\n0\n12\n0\n22\n1\n32\n0\n13\n1\n23\n1\n33\n0\n",
         "polygon", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, 4, 0},
        {"trace", "0\nTRACE\n8\n0\n62\n3\n10\n0\n20\n0\n30\n0\n11\n2\n21\n0\n31\n0\n12\n0\n22\n1\n32\n0\n13\n2\n23\n1\n33\n0\n",
         "polygon", {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}}, 4, 0},
        {"solid with thickness",
         "0\nSOLID\n8\n0\n62\n3\n39\n2\n10\n0\n20\n0\n30\n0\n11\n1\n21\n0\n31\n0\n12\n0\n22\n1\n32\n0\n13\n1\n23\n1\n33\n0\n",
         "shell", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 2}}, 8, 0},
        {"point", "0\nPOINT\n8\n0\n62\n3\n10\n5\n20\n6\n30\n7\n", "points", {{5, 6, 7}}, 1, 0},
        {"text", "0\nTEXT\n8\n0\n62\n3\n10\n1\n20\n2\n30\n0\n40\n2.5\n1\nHello\n", "styledText", {{1, 2, 0}}, 1, 0},
        {"mtext", "0\nMTEXT\n8\n0\n62\n3\n10\n3\n20\n4\n30\n0\n40\n1\n1\nWorld\n", "text", {{3, 4, 0}}, 1, 0},
        {"ray", "0\nRAY\n8\n0\n62\n3\n10\n1\n20\n1\n30\n0\n11\n1\n21\n0\n31\n0\n", "ray", {{1, 1, 0}, {2, 1, 0}}, 2, 0},
        {"xline", "0\nXLINE\n8\n0\n62\n3\n10\n0\n20\n0\n30\n0\n11\n0\n21\n1\n31\n0\n", "xline", {{0, 0, 0}, {0, 1, 0}},
         2, 0},
        {"leader", "0\nLEADER\n8\n0\n62\n3\n76\n2\n10\n0\n20\n0\n30\n0\n10\n3\n20\n4\n30\n0\n", "polyline",
         {{0, 0, 0}, {3, 4, 0}}, 2, 0},
        {"line with thickness", "0\nLINE\n8\n0\n62\n3\n39\n5\n10\n0\n20\n0\n30\n0\n11\n1\n21\n0\n31\n0\n", "polyline",
         {{0, 0, 0}, {1, 0, 0}}, 2, 0},
        {"arc on a flipped plane",
         "0\nARC\n8\n0\n62\n3\n10\n1\n20\n0\n30\n0\n40\n1\n50\n0\n51\n90\n210\n0\n220\n0\n230\n-1\n", "arc",
         {{-1, 0, 0}, {-2, 0, 0}}, 2, 1},
        {"2d polyline on a flipped plane at an elevation",
         "0\nPOLYLINE\n8\n0\n62\n3\n66\n1\n10\n0\n20\n0\n30\n2\n70\n0\n210\n0\n220\n0\n230\n-1\n"
         "0\nVERTEX\n8\n0\n10\n0\n20\n0\n30\n2\n0\nVERTEX\n8\n0\n10\n1\n20\n0\n30\n2\n0\nSEQEND\n8\n0\n",
         "polyline", {{0, 0, -2}, {-1, 0, -2}}, 2, 0},
        {"attribute definition", "0\nATTDEF\n8\n0\n62\n3\n10\n1\n20\n1\n30\n0\n40\n1\n1\ndefault\n3\nAsk\n2\nTAG\n70\n0\n",
         "styledText", {{1, 1, 0}}, 1, 0},
        {"3d solid draws nothing", "0\n3DSOLID\n8\n0\n62\n3\n70\n1\n", "", {}, 0, 0},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row carries colour 3 (group 62), which the search below looks for.
        Drawing d(dxf(c.body));
        ASSERT_EQ(d.status, Kv::eOk);
        GiRecorder rec;
        d.drawAll(rec);
        EXPECT_EQ(geometryKinds(rec), c.kinds);

        // The colour reaches the traits before the first primitive it colours.
        std::size_t colourAt = rec.events.size(), geometryAt = rec.events.size();
        // The size of the event list stands for "not found", and that test also makes each search
        // keep its first match. A repeated colour or a second primitive changes nothing.
        for (std::size_t i = 0; i < rec.events.size(); ++i) {
            if (rec.events[i].kind == "color" && rec.events[i].value == 3 && colourAt == rec.events.size())
                colourAt = i;
            if (isGeometry(rec.events[i].kind) && geometryAt == rec.events.size())
                geometryAt = i;
        }
        // Asked of the 3D solid too: it records no primitive, yet its colour must still reach the
        // traits.
        EXPECT_LT(colourAt, rec.events.size());
        if (geometryAt < rec.events.size()) {
            EXPECT_LT(colourAt, geometryAt);
        }

        const GiEvent* g = firstGeometry(rec);
        if (c.points.empty())
            continue;
        ASSERT_NE(g, nullptr);
        if (c.pointCount != 0) {
            EXPECT_EQ(g->points.size(), c.pointCount);
        }
        // Stops at the shorter of the two lists, so a primitive with too few points is caught by
        // the count above, not here.
        for (std::size_t i = 0; i < c.points.size() && i < g->points.size(); ++i)
            EXPECT_TRUE(near(g->points[i], c.points[i])) << "point " << i;
        if (c.radius != 0.0) {
            EXPECT_NEAR(g->radius, c.radius, kTol);
        }
    }
}

TEST(KvGiDraw, CurvesFollowTheirShape)
{
    // Arc: from 90 to 180 degrees is a quarter turn counter-clockwise.
    {
        Drawing d(dxf("0\nARC\n8\n0\n10\n0\n20\n0\n30\n0\n40\n1\n50\n90\n51\n180\n"));
        GiRecorder rec;
        d.drawAll(rec);
        ASSERT_EQ(rec.ofKind("arc").size(), 1u);
        EXPECT_NEAR(rec.ofKind("arc")[0]->sweep, 3.14159265358979 / 2, 1e-9);
    }
    // Ellipse and spline points lie on the curve within the deviation asked.
    {
        Drawing d(dxf("0\nELLIPSE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n2\n21\n0\n31\n0\n40\n0.5\n41\n0\n42\n6.283185307179586\n"));
        GiRecorder rec;
        // The deviation limits how far a chord may stray from the curve, so a smaller value means
        // more points. A circle of radius 1 needs about 70 chords at 0.001, which puts the 40
        // asked for below well within reach.
        rec.m_deviation = 0.001;
        d.drawAll(rec);
        ASSERT_EQ(rec.ofKind("polyline").size(), 1u);
        const auto& pts = rec.ofKind("polyline")[0]->points;
        EXPECT_GT(pts.size(), 40u);
        EXPECT_TRUE(near(pts.front(), pts.back()));
        // The samples themselves must lie on the curve x*x/4 + y*y = 1, whatever the deviation:
        // the half axes are 2 and 2 * 0.5 = 1.
        for (const KvGePoint3d& p : pts)
            EXPECT_NEAR(p.x * p.x / 4 + p.y * p.y, 1.0, 1e-9);
    }
    {
        // A degree-1 spline is its control polygon.
        Drawing d(dxf("0\nSPLINE\n8\n0\n70\n8\n71\n1\n72\n4\n73\n2\n74\n0\n40\n0\n40\n0\n40\n1\n40\n1\n"
                      "10\n0\n20\n0\n30\n0\n10\n3\n20\n4\n30\n0\n"));
        GiRecorder rec;
        d.drawAll(rec);
        ASSERT_EQ(rec.ofKind("polyline").size(), 1u);
        const auto& pts = rec.ofKind("polyline")[0]->points;
        // The curve runs through its first and last control points because the end knots are
        // repeated.
        EXPECT_TRUE(near(pts.front(), {0, 0, 0}));
        EXPECT_TRUE(near(pts.back(), {3, 4, 0}));
    }
}

TEST(KvGiDraw, FacesKeepTheirEdgeVisibility)
{
    struct Case {
        const char* name;
        std::string body;
        // A count followed by zero-based vertex indices. DXF counts polyface vertices from 1, so
        // the face 1, -2, 3, 4 becomes {4, 0, 1, 2, 3}. A 3D face whose fourth corner equals its
        // third becomes a triangle.
        std::vector<std::int32_t> faces;
        // One entry per edge, 1 for visible; entry k belongs to the edge that starts at the face's
        // corner k. Group 70 of a 3D face is a bit mask of hidden edges, so 8 gives {1, 1, 1, 0}
        // and 1 hides the first. In a polyface the sign of an index does this, so -2 in second
        // place gives {1, 0, 1, 1}.
        std::vector<std::uint8_t> edges;
    } cases[] = {
        {"3d face, fourth edge hidden",
         "0\n3DFACE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n1\n21\n0\n31\n0\n12\n1\n22\n1\n32\n0\n13\n0\n23\n1\n33\n0\n70\n8\n",
         {4, 0, 1, 2, 3}, {1, 1, 1, 0}},
        {"3d face triangle",
         "0\n3DFACE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n1\n21\n0\n31\n0\n12\n1\n22\n1\n32\n0\n13\n1\n23\n1\n33\n0\n70\n1\n",
         {3, 0, 1, 2}, {0, 1, 1}},
        {"polyface, negative index hides its edge",
         "0\nPOLYLINE\n8\n0\n66\n1\n10\n0\n20\n0\n30\n0\n70\n64\n71\n4\n72\n1\n"
         "0\nVERTEX\n8\n0\n10\n0\n20\n0\n30\n0\n70\n192\n0\nVERTEX\n8\n0\n10\n1\n20\n0\n30\n0\n70\n192\n"
         "0\nVERTEX\n8\n0\n10\n1\n20\n1\n30\n0\n70\n192\n0\nVERTEX\n8\n0\n10\n0\n20\n1\n30\n0\n70\n192\n"
         "0\nVERTEX\n8\n0\n10\n0\n20\n0\n30\n0\n70\n128\n71\n1\n72\n-2\n73\n3\n74\n4\n0\nSEQEND\n8\n0\n",
         {4, 0, 1, 2, 3}, {1, 0, 1, 1}},
        {"polyface, face naming a missing vertex is dropped",
         "0\nPOLYLINE\n8\n0\n66\n1\n10\n0\n20\n0\n30\n0\n70\n64\n71\n3\n72\n2\n"
         "0\nVERTEX\n8\n0\n10\n0\n20\n0\n30\n0\n70\n192\n0\nVERTEX\n8\n0\n10\n1\n20\n0\n30\n0\n70\n192\n"
         "0\nVERTEX\n8\n0\n10\n1\n20\n1\n30\n0\n70\n192\n"
         "0\nVERTEX\n8\n0\n10\n0\n20\n0\n30\n0\n70\n128\n71\n1\n72\n2\n73\n9\n"
         "0\nVERTEX\n8\n0\n10\n0\n20\n0\n30\n0\n70\n128\n71\n1\n72\n2\n73\n3\n0\nSEQEND\n8\n0\n",
         {3, 0, 1, 2}, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Drawing d(dxf(c.body));
        ASSERT_EQ(d.status, Kv::eOk);
        GiRecorder rec;
        d.drawAll(rec);
        // In the row with the missing vertex two faces are read, 1-2-9 and 1-2-3, while just three
        // vertices exist. The first is dropped and the second must still be drawn, in the same
        // single shell.
        ASSERT_EQ(rec.ofKind("shell").size(), 1u);
        EXPECT_EQ(rec.ofKind("shell")[0]->faces, c.faces);
        EXPECT_EQ(rec.ofKind("shell")[0]->edgeVisibility, c.edges);
    }
}

TEST(KvGiDraw, ModelerEntitiesAreNotedOnceInTheLog)
{
    // Static because the log function below is a lambda without captures: it can reach a static
    // variable, but not a local one. Being static, it also keeps its content between runs, so it
    // is cleared first.
    static std::vector<std::u16string> logged;
    logged.clear();
    // The note is given once until it is reset. Without this call, an earlier test that drew a 3D
    // solid would have used it up and nothing would be logged here.
    kvgiResetNotes();
    KvGiLogFunction old = kvgiSetLogFunction([](const char16_t* t) { logged.emplace_back(t); });
    Drawing d(dxf("0\n3DSOLID\n8\n0\n70\n1\n0\nBODY\n8\n0\n70\n1\n0\nREGION\n8\n0\n70\n1\n"));
    ASSERT_EQ(d.status, Kv::eOk);
    GiRecorder rec;
    d.drawAll(rec);
    // Put back before the assertions, since a failing ASSERT returns at once and would leave this
    // test's function installed.
    kvgiSetLogFunction(old);
    EXPECT_EQ(geometryKinds(rec), "");
    // Three modeler entities were drawn, but they share one note.
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0], kvgiNoteText(KvGiNote::kModelerEntityNotDrawn));
}

// A reference to a named block. "at" holds the 10, 20 and 30 groups of the insertion point;
// "extra" takes further groups such as the scales 41 to 43 and the rotation 50. The result can go
// into the entities section or into another block's body, which is how the tests nest blocks.
std::string insert(const std::string& name, const char* at, const char* extra = "")
{
    return "0\nINSERT\n8\n0\n2\n" + name + "\n" + at + extra;
}

TEST(KvGiDraw, NestedBlocksPlaceEveryLeafAtItsWorldPosition)
{
    // Three levels, each base point away from the origin, with rotations
    // and non-uniform scales; the expected points are worked by hand as
    // insertion + R(rotation) * S(scale) * (point - base).
    const std::string blocks =
        block("C", "10\n1\n20\n1\n30\n0\n", "0\nPOINT\n8\n0\n10\n2\n20\n1\n30\n0\n") +
        block("B", "10\n5\n20\n0\n30\n0\n",
              insert("C", "10\n6\n20\n0\n30\n0\n", "41\n2\n42\n1\n43\n1\n50\n90\n") +
                  "0\nPOINT\n8\n0\n10\n5\n20\n1\n30\n0\n") +
        block("A", "10\n-1\n20\n-1\n30\n0\n",
              insert("B", "10\n0\n20\n0\n30\n0\n", "41\n1\n42\n3\n43\n1\n") +
                  "0\nPOINT\n8\n0\n10\n-1\n20\n-1\n30\n0\n");
    Drawing d(dxf(insert("A", "10\n10\n20\n20\n30\n0\n", "41\n2\n42\n2\n43\n1\n50\n90\n"), blocks));
    ASSERT_EQ(d.status, Kv::eOk);
    GiRecorder rec;
    d.drawAll(rec);

    const auto points = rec.ofKind("points");
    ASSERT_EQ(points.size(), 3u);
    // C's point (2,1) less its base (1,1) is (1,0), scaled (2,0), turned (0,2), placed at (6,2) in
    // B. Less B's base (5,0) that is (1,2), scaled by 1 and 3 to (1,6) in A. Less A's base (-1,-1)
    // it is (2,7), scaled (4,14), turned (-14,4), and with the insertion (10,20) it ends at
    // (-4,24).
    EXPECT_TRUE(near(points[0]->points[0], {-4, 24, 0})); // leaf of C
    // (5,1) less (5,0) is (0,1), scaled (0,3) in A; less A's base (1,4), scaled (2,8), turned
    // (-8,2), which lands on (2,22).
    EXPECT_TRUE(near(points[1]->points[0], {2, 22, 0}));  // B's own point
    EXPECT_TRUE(near(points[2]->points[0], {10, 20, 0})); // A's own point
    // In A and in B the nested insert stands before the block's own point, so all three transforms
    // are on the stack before the first point is drawn. Each block then pops its own transform
    // after its point.
    EXPECT_EQ(geometryKinds(rec), "push push push points pop points pop points pop");
    EXPECT_TRUE(rec.stack.empty());
    // Every reference reports itself a compound entity to whoever draws it.
    for (const GiEvent* e : rec.ofKind("draw")) {
        if (e->value & kKvGiDrawableIsCompoundObject) {
            EXPECT_TRUE(e->value & kKvGiDrawableIsAnEntity);
        }
    }
}

TEST(KvGiDraw, ArraysAndAttributesOfReferences)
{
    const std::string blocks = block("P", "10\n0\n20\n0\n30\n0\n",
                                     "0\nPOINT\n8\n0\n10\n0\n20\n0\n30\n0\n"
                                     "0\nATTDEF\n8\n0\n10\n0\n20\n0\n30\n0\n40\n1\n1\n\n3\nTag?\n2\nTAG\n70\n0\n");
    // Two columns 5 apart, three rows 2 apart, the array turned by 90 degrees.
    const std::string minsert = "0\nINSERT\n8\n0\n2\nP\n10\n1\n20\n1\n30\n0\n50\n90\n70\n2\n71\n3\n44\n5\n45\n2\n";
    // Group 66 announces the attributes that follow the insert up to SEQEND. Their positions are
    // in world coordinates, not in those of the block.
    const std::string withAttribute = "0\nINSERT\n8\n0\n66\n1\n2\nP\n10\n100\n20\n0\n30\n0\n"
                                      "0\nATTRIB\n8\n0\n10\n100\n20\n0\n30\n0\n40\n1\n1\nvalue\n2\nTAG\n70\n0\n"
                                      "0\nSEQEND\n8\n0\n";
    Drawing d(dxf(minsert + withAttribute, blocks));
    ASSERT_EQ(d.status, Kv::eOk);
    GiRecorder rec;
    d.drawAll(rec);
    const auto points = rec.ofKind("points");
    ASSERT_EQ(points.size(), 7u);
    // The rotation turns the spacing as well: a column step of (5,0) becomes (0,5) and a row step
    // of (0,2) becomes (-2,0). Starting at (1,1), column 1 of row 0 is (1,6) and column 0 of row 1
    // is (-1,1). Columns run fastest, so each pair of neighbours is one row.
    const KvGePoint3d expected[6] = {{1, 1, 0}, {1, 6, 0}, {-1, 1, 0}, {-1, 6, 0}, {-3, 1, 0}, {-3, 6, 0}};
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(near(points[i]->points[0], expected[i])) << "cell " << i;
    EXPECT_TRUE(near(points[6]->points[0], {100, 0, 0}));
    // The definition is not drawn; the attribute is, once.
    const auto texts = rec.ofKind("styledText");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->text, u"value");
    // One transform for each of the six cells and one for the second reference. The attribute adds
    // none, as it is already placed in the world.
    EXPECT_EQ(rec.ofKind("push").size(), 7u);
    EXPECT_EQ(rec.ofKind("pop").size(), 7u);
}

// The reader refuses a drawing whose blocks insert themselves, so the cycle
// is closed here by a sink that draws the reference again from inside its
// own block.
class LooseReference : public KvDbBlockReference {
public:
    // Sets the inherited member directly, so the reference points at a block without having been
    // added to a database.
    explicit LooseReference(KvDbObjectId block) { m_block = block; }
};

// Gives back a default id if the table cannot be opened. The caller checks for a null id before it
// builds a reference from the result.
KvDbObjectId blockNamed(const KvDbDatabase& db, const char16_t* name)
{
    KvDbBlockTable* table = nullptr;
    if (db.getSymbolTable(table) != Kv::eOk)
        return {};
    KvDbObjectId id;
    (void)table->getAt(name, id);
    (void)table->close();
    return id;
}

TEST(KvGiDraw, BlockMetAgainInsideItselfStopsWithAStatus)
{
    const std::string blocks = block("S", "10\n0\n20\n0\n30\n0\n",
                                     "0\nLINE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n1\n21\n0\n31\n0\n");
    Drawing d(dxf("", blocks));
    ASSERT_EQ(d.status, Kv::eOk);
    const KvDbObjectId s = blockNamed(*d.db, u"S");
    ASSERT_FALSE(s.isNull());
    LooseReference ref(s);
    // Clears what an earlier test may have left, so the status read below comes from this draw.
    kvgiClearDrawStatus();
    GiRecorder rec;
    // Makes the recorder draw the same reference again once it has received the line, that is,
    // while the block is still being drawn.
    rec.reenterAfterLine = &ref;
    rec.drawTop(&ref);
    EXPECT_EQ(kvgiLastDrawStatus(), Kv::eRecursiveBlock);
    EXPECT_EQ(rec.ofKind("polyline").size(), 1u);
    // The second entry pushes its transform before the repetition stops it, and must pop it again
    // although it draws nothing. Hence two pushes against a single line.
    EXPECT_EQ(rec.ofKind("push").size(), 2u);
    EXPECT_EQ(rec.ofKind("pop").size(), 2u);
    EXPECT_TRUE(rec.stack.empty());
    kvgiClearDrawStatus();
}

TEST(KvGiDraw, NestingDeeperThanTheLibraryDrawsStopsWithAStatus)
{
    // Seventy blocks, each inserting the next; the last holds a point.
    std::string blocks;
    // Just has to exceed the depth the library draws. Should that limit be raised to 70 or more,
    // this number must grow with it, or the point would be reached and no status set.
    const int depth = 70;
    for (int i = 0; i < depth; ++i) {
        const std::string name = "N" + std::to_string(i);
        // N0 inserts N1 and so on; N69, the last, has nothing left to insert and holds the point.
        // As it is the only point in the drawing, an empty list below proves that the descent
        // stopped before the end.
        const std::string body = i + 1 < depth ? insert("N" + std::to_string(i + 1), "10\n1\n20\n0\n30\n0\n")
                                               : std::string("0\nPOINT\n8\n0\n10\n0\n20\n0\n30\n0\n");
        blocks += block(name, "10\n0\n20\n0\n30\n0\n", body);
    }
    Drawing d(dxf(insert("N0", "10\n0\n20\n0\n30\n0\n"), blocks));
    ASSERT_EQ(d.status, Kv::eOk);
    kvgiClearDrawStatus();
    GiRecorder rec;
    d.drawAll(rec);
    EXPECT_EQ(kvgiLastDrawStatus(), Kv::eDxfLimitExceeded);
    EXPECT_TRUE(rec.ofKind("points").empty());
    // The levels entered before the stop must still unwind, each popping what it pushed.
    EXPECT_EQ(rec.ofKind("push").size(), rec.ofKind("pop").size());
    EXPECT_TRUE(rec.stack.empty());
    kvgiClearDrawStatus();
}

TEST(KvGiDraw, DimensionDrawsItsBlock)
{
    // Written out by hand and not with block(), because that helper always writes 0 for group 70
    // and this block has the flag 1, which marks an anonymous block.
    const std::string blocks =
        "0\nBLOCK\n8\n0\n2\n*D1\n70\n1\n10\n0\n20\n0\n30\n0\n3\n*D1\n"
        "0\nLINE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n4\n21\n0\n31\n0\n0\nENDBLK\n8\n0\n";
    Drawing d(dxf("0\nDIMENSION\n8\n0\n2\n*D1\n10\n4\n20\n1\n30\n0\n70\n0\n", blocks));
    ASSERT_EQ(d.status, Kv::eOk);
    GiRecorder rec;
    d.drawAll(rec);
    ASSERT_EQ(rec.ofKind("polyline").size(), 1u);
    // The end (4,0) comes from the line in the block; the dimension's own definition point is
    // (4,1). This tells the block's content from lines worked out from the dimension.
    EXPECT_TRUE(near(rec.ofKind("polyline")[0]->points[1], {4, 0, 0}));
}

// A closed hatch loop of four corners, counter-clockwise from (lo, lo). It is written in the
// polyline form, so "type" must include the bit 2: 3 is an outer polyline loop, 2 a plain one. An
// outer square and its island run the same way round, so the hole cannot be told by direction.
std::string squareLoop(double lo, double hi, int type)
{
    std::ostringstream s;
    s << "92\n" << type << "\n72\n0\n73\n1\n93\n4\n";
    const double xs[4] = {lo, hi, hi, lo}, ys[4] = {lo, lo, hi, hi};
    for (int i = 0; i < 4; ++i)
        s << "10\n" << xs[i] << "\n20\n" << ys[i] << "\n";
    s << "97\n0\n";
    return s.str();
}

TEST(KvGiDraw, SolidHatchWithAnIslandLeavesTheIslandOpen)
{
    const std::string hatch = "0\nHATCH\n8\n0\n10\n0\n20\n0\n30\n0\n210\n0\n220\n0\n230\n1\n2\nSOLID\n70\n1\n71\n0\n91\n2\n" +
                              squareLoop(0, 10, 3) + squareLoop(4, 6, 2) + "75\n0\n76\n1\n98\n0\n";
    Drawing d(dxf(hatch));
    ASSERT_EQ(d.status, Kv::eOk);
    GiRecorder rec;
    d.drawAll(rec);
    const auto shells = rec.ofKind("shell");
    ASSERT_EQ(shells.size(), 1u);
    const GiEvent& s = *shells[0];
    double area = 0.0;
    for (std::size_t i = 0; i + 3 < s.faces.size() + 1; i += 4) {
        // Asserted first, because steps of four entries fit just a list made of triangles, each a
        // count and three indices.
        ASSERT_EQ(s.faces[i], 3);
        const KvGePoint3d& a = s.points.at(static_cast<std::size_t>(s.faces[i + 1]));
        const KvGePoint3d& b = s.points.at(static_cast<std::size_t>(s.faces[i + 2]));
        const KvGePoint3d& c = s.points.at(static_cast<std::size_t>(s.faces[i + 3]));
        // Half the cross product is the triangle's area; the absolute value lets either winding
        // add to the sum. The square of 10 less the island of 2 leaves 100 - 4 = 96.
        area += std::fabs((b - a).crossProduct(c - a).z) / 2;
        const double cx = (a.x + b.x + c.x) / 3, cy = (a.y + b.y + c.y) / 3;
        // Looks at the middle of each triangle, because the total alone would not show where the
        // faces lie.
        EXPECT_FALSE(cx > 4 && cx < 6 && cy > 4 && cy < 6) << "a face over the island";
    }
    EXPECT_NEAR(area, 96.0, 1e-9);
    // Only the loops' own edges are visible; the triangulation's are not.
    std::size_t visible = 0;
    for (std::uint8_t v : s.edgeVisibility)
        visible += v;
    // Four sides of the outer square and four of the island.
    EXPECT_EQ(visible, 8u);
    // The fill is asked for before the face it fills.
    std::size_t fillAt = 0, shellAt = 0;
    for (std::size_t i = 0; i < rec.events.size(); ++i) {
        if (rec.events[i].kind == "fill")
            fillAt = i;
        if (rec.events[i].kind == "shell")
            shellAt = i;
    }
    EXPECT_LT(fillAt, shellAt);
}

TEST(KvGiDraw, PatternHatchDrawsItsLinesInsideTheBoundary)
{
    // The lines follow the pattern data in the hatch, not the name: group 53 sets the angle to 0,
    // 43 and 44 the origin (0, 0.5), 45 and 46 the step (0, 1) to the next line, and 79 says there
    // are no dashes. The lines at 4.5 and 5.5 cross the island, so the count is 8 + 2 * 2 = 12.
    const std::string hatch = "0\nHATCH\n8\n0\n10\n0\n20\n0\n30\n0\n210\n0\n220\n0\n230\n1\n2\nANSI31\n70\n0\n71\n0\n91\n2\n" +
                              squareLoop(0, 10, 3) + squareLoop(4, 6, 2) +
                              "75\n0\n76\n1\n52\n0\n41\n1\n77\n0\n78\n1\n53\n0\n43\n0\n44\n0.5\n45\n0\n46\n1\n79\n0\n98\n0\n";
    Drawing d(dxf(hatch));
    ASSERT_EQ(d.status, Kv::eOk);
    GiRecorder rec;
    d.drawAll(rec);
    const auto lines = rec.ofKind("polyline");
    // Ten lines at y = 0.5 ... 9.5; the two through the island are cut in two.
    EXPECT_EQ(lines.size(), 12u);
    for (const GiEvent* l : lines) {
        ASSERT_EQ(l->points.size(), 2u);
        for (const KvGePoint3d& p : l->points) {
            EXPECT_GE(p.x, -1e-9);
            EXPECT_LE(p.x, 10 + 1e-9);
        }
        const double midX = (l->points[0].x + l->points[1].x) / 2, y = l->points[0].y;
        // The middle is tested because the ends of a cut line lie on the island's border.
        EXPECT_FALSE(midX > 4 && midX < 6 && y > 4 && y < 6) << "a line over the island";
    }
}

TEST(KvGiDraw, ArcsAcrossZeroSweepForward)
{
    Drawing d(dxf("0\nARC\n8\n0\n10\n0\n20\n0\n30\n0\n40\n2\n50\n270\n51\n90\n"));
    ASSERT_EQ(d.status, Kv::eOk);
    GiRecorder rec;
    d.drawAll(rec);
    ASSERT_EQ(rec.ofKind("arc").size(), 1u);
    const GiEvent& a = *rec.ofKind("arc")[0];
    // The end angle is smaller than the start, so a full turn is added: 90 + 360 - 270 = 180
    // degrees.
    EXPECT_NEAR(a.sweep, 3.14159265358979, 1e-9);
    // The arc's second point is its start, here radius 2 at 270 degrees.
    EXPECT_TRUE(near(a.points[1], {0, -2, 0}));
}

TEST(KvGiDraw, ThicknessReachesTheTraitsBeforeTheCurve)
{
    struct Case {
        const char* name;
        std::string body;
    } cases[] = {
        {"line", "0\nLINE\n8\n0\n39\n5\n10\n0\n20\n0\n30\n0\n11\n1\n21\n0\n31\n0\n"},
        {"circle", "0\nCIRCLE\n8\n0\n39\n5\n10\n0\n20\n0\n30\n0\n40\n1\n"},
        {"arc", "0\nARC\n8\n0\n39\n5\n10\n0\n20\n0\n30\n0\n40\n1\n50\n0\n51\n90\n"},
        {"2d polyline",
         "0\nPOLYLINE\n8\n0\n39\n5\n66\n1\n10\n0\n20\n0\n30\n0\n70\n0\n"
         "0\nVERTEX\n8\n0\n10\n0\n20\n0\n30\n0\n0\nVERTEX\n8\n0\n10\n1\n20\n0\n30\n0\n0\nSEQEND\n8\n0\n"},
        {"point", "0\nPOINT\n8\n0\n39\n5\n10\n0\n20\n0\n30\n0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Drawing d(dxf(c.body));
        ASSERT_EQ(d.status, Kv::eOk);
        GiRecorder rec;
        d.drawAll(rec);
        ASSERT_FALSE(rec.events.empty());
        std::size_t thicknessAt = rec.events.size();
        std::size_t geometryAt = rec.events.size();
        for (std::size_t i = 0; i < rec.events.size(); ++i) {
            // The recorder keeps the thickness of such an event in its radius field. The value 5
            // has an exact binary form, so comparing with == is sound.
            if (rec.events[i].kind == "thickness" && rec.events[i].radius == 5.0 && thicknessAt == rec.events.size())
                thicknessAt = i;
            if (isGeometry(rec.events[i].kind) && geometryAt == rec.events.size())
                geometryAt = i;
        }
        ASSERT_LT(geometryAt, rec.events.size());
        // Fails for a missing thickness as well, since thicknessAt then still equals the number of
        // events.
        EXPECT_LT(thicknessAt, geometryAt);
        // The curve itself is drawn once, flat: extruding it is the receiver's part.
        std::size_t shapes = 0;
        for (const GiEvent& e : rec.events)
            shapes += isGeometry(e.kind) ? 1 : 0;
        EXPECT_EQ(shapes, 1u);
    }
}

// Puts ready-made loops into a hatch on the XY plane. "count" must match the number of loops in
// the text, because the reader is told it in group 91. "pattern" is for hatches that are not solid
// and supplies the groups from the angle 52 to the dash lengths; the closing 98 says that there
// are no seed points.
std::string hatchOf(const std::string& loops, int count, bool solid, const std::string& pattern = "")
{
    return "0\nHATCH\n8\n0\n10\n0\n20\n0\n30\n0\n210\n0\n220\n0\n230\n1\n2\n" +
           std::string(solid ? "SOLID" : "USER") + "\n70\n" + (solid ? "1" : "0") + "\n71\n0\n91\n" +
           std::to_string(count) + "\n" + loops + "75\n0\n76\n" + (solid ? "1" : "0") + "\n" + pattern + "98\n0\n";
}

// Adds up the triangles of a shell as projected on the XY plane, without regard to their winding.
// The face list must hold triangles only, as each step moves four entries on.
double filledArea(const GiEvent& s)
{
    double area = 0.0;
    for (std::size_t i = 0; i + 3 < s.faces.size() + 1; i += 4) {
        const KvGePoint3d& a = s.points.at(static_cast<std::size_t>(s.faces[i + 1]));
        const KvGePoint3d& b = s.points.at(static_cast<std::size_t>(s.faces[i + 2]));
        const KvGePoint3d& c = s.points.at(static_cast<std::size_t>(s.faces[i + 3]));
        area += std::fabs((b - a).crossProduct(c - a).z) / 2;
    }
    return area;
}

TEST(KvGiDraw, SolidHatchBoundariesOfEveryEdgeKind)
{
    // Without the bit 2 in group 92 the loop is a list of edges: 93 gives their number and 72 the
    // kind of each, 1 for a line, 2 for an arc, 3 for an ellipse and 4 for a spline. In a polyline
    // loop 72 says instead whether bulges follow.
    const std::string lineEdges = "92\n1\n93\n4\n"
                                  "72\n1\n10\n0\n20\n0\n11\n4\n21\n0\n72\n1\n10\n4\n20\n0\n11\n4\n21\n4\n"
                                  "72\n1\n10\n4\n20\n4\n11\n0\n21\n4\n72\n1\n10\n0\n20\n4\n11\n0\n21\n0\n97\n0\n";
    const std::string circleEdge = "92\n1\n93\n1\n72\n2\n10\n0\n20\n0\n40\n2\n50\n0\n51\n360\n73\n1\n97\n0\n";
    const std::string ellipseEdge =
        "92\n1\n93\n1\n72\n3\n10\n0\n20\n0\n11\n2\n21\n0\n40\n0.5\n50\n0\n51\n360\n73\n1\n97\n0\n";
    // A square whose top edge bulges out into a half disc of radius 1.
    const std::string bulged = "92\n3\n72\n1\n73\n1\n93\n4\n10\n0\n20\n0\n42\n0\n10\n2\n20\n0\n42\n0\n"
                               "10\n2\n20\n2\n42\n1\n10\n0\n20\n2\n42\n0\n97\n0\n";
    // A degree-1 spline through the corners of a 4 x 4 square.
    const std::string splineEdge = "92\n1\n93\n1\n72\n4\n94\n1\n73\n0\n74\n0\n95\n7\n96\n5\n"
                                   "40\n0\n40\n0\n40\n1\n40\n2\n40\n3\n40\n4\n40\n4\n"
                                   "10\n0\n20\n0\n10\n4\n20\n0\n10\n4\n20\n4\n10\n0\n20\n4\n10\n0\n20\n0\n97\n0\n";
    struct Case {
        const char* name;
        std::string loops;
        int count;
        // The bulged square is 2 by 2, and its top edge of length 2 with bulge 1 adds half a disc
        // of radius 1, so 4 + pi/2. The circular hole has radius 1 and takes pi from the 16 of its
        // square.
        double area;
        // Straight edges give the exact area, so those rows are strict. Chords cut a little off a
        // curve: with a deviation of 0.001 a circle of radius 2 loses about 2/3 * 0.001 * 12.57 =
        // 0.008, well inside 0.05.
        double tol;
    } cases[] = {
        {"line edges", lineEdges, 1, 16.0, 1e-9},
        {"circular edge", circleEdge, 1, 3.14159265358979 * 4, 0.05},
        {"elliptic edge", ellipseEdge, 1, 3.14159265358979 * 2 * 1, 0.05},
        {"polyline with a bulge", bulged, 1, 4.0 + 3.14159265358979 / 2, 0.02},
        {"spline edge", splineEdge, 1, 16.0, 1e-9},
        {"line edges around a circular hole", lineEdges + "92\n0\n93\n1\n72\n2\n10\n2\n20\n2\n40\n1\n50\n0\n51\n360\n73\n1\n97\n0\n",
         2, 16.0 - 3.14159265358979, 0.05},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Drawing d(dxf(hatchOf(c.loops, c.count, true)));
        ASSERT_EQ(d.status, Kv::eOk);
        GiRecorder rec;
        rec.m_deviation = 0.001;
        d.drawAll(rec);
        ASSERT_EQ(rec.ofKind("shell").size(), 1u);
        EXPECT_NEAR(filledArea(*rec.ofKind("shell")[0]), c.area, c.tol);
    }
}

TEST(KvGiDraw, DashedPatternLinesRepeatFromTheirOrigin)
{
    // One family along x, one unit apart, dash 1 and gap 1, inside a 10 x 10 square.
    const std::string pattern = "52\n0\n41\n1\n77\n0\n78\n1\n53\n0\n43\n0\n44\n0.5\n45\n0\n46\n1\n79\n2\n49\n1\n49\n-1\n";
    Drawing d(dxf(hatchOf(squareLoop(0, 10, 3), 1, false, pattern)));
    ASSERT_EQ(d.status, Kv::eOk);
    GiRecorder rec;
    d.drawAll(rec);
    const auto dashes = rec.ofKind("polyline");
    // Ten lines from y = 0.5 to 9.5, each with dashes starting at x = 0, 2, 4, 6 and 8.
    EXPECT_EQ(dashes.size(), 50u);
    for (const GiEvent* e : dashes) {
        ASSERT_EQ(e->points.size(), 2u);
        EXPECT_NEAR(e->points[1].x - e->points[0].x, 1.0, 1e-9);
        // Dash and gap make a period of 2, counted from the pattern's origin at x = 0.
        EXPECT_NEAR(std::fmod(e->points[0].x, 2.0), 0.0, 1e-9);
    }
}

TEST(KvGiDraw, APrimitiveAskingToStopEndsTheEntityButNotTheBlock)
{
    // The 2D polyline stops after its first piece; the block goes on with
    // its next entity, and every pushed transform is popped.
    const std::string polyline = "0\nPOLYLINE\n8\n0\n66\n1\n10\n0\n20\n0\n30\n0\n70\n0\n"
                                 "0\nVERTEX\n8\n0\n10\n0\n20\n0\n30\n0\n42\n1\n0\nVERTEX\n8\n0\n10\n2\n20\n0\n30\n0\n"
                                 "0\nVERTEX\n8\n0\n10\n2\n20\n2\n30\n0\n0\nSEQEND\n8\n0\n";
    const std::string blocks =
        block("Q", "10\n0\n20\n0\n30\n0\n", polyline + "0\nPOINT\n8\n0\n10\n0\n20\n0\n30\n0\n");
    Drawing d(dxf(insert("Q", "10\n0\n20\n0\n30\n0\n"), blocks));
    ASSERT_EQ(d.status, Kv::eOk);
    GiRecorder rec;
    // The recorder asks to stop once it has one primitive, which is the arc of the polyline's
    // first segment.
    rec.stopAfter = 1;
    d.drawAll(rec);
    // Left alone, this polyline would also draw its straight piece, as in the table of entity
    // kinds above. The piece is missing here, while the point behind the polyline still appears
    // inside the same push and pop.
    EXPECT_EQ(geometryKinds(rec), "push arc points pop");
    EXPECT_TRUE(rec.stack.empty());
}

} // namespace

namespace {

TEST(KvGiDraw, BrokenEntityDataDrawsNothingAndSaysWhy)
{
    struct Case {
        const char* name;
        std::string body;
        // The empty lightweight polyline is still handed on as a "pline", whereas the 2D polyline
        // with one vertex draws nothing; neither counts as an error.
        const char* kinds;
        // A cubic spline with four control points needs 4 + 3 + 1 = 8 knots and gets three; the
        // other one has the knots 0, 1, 0, 1, which go down. Such data is refused when drawing,
        // not when reading.
        Kv::ErrorStatus status;
    } cases[] = {
        {"spline with too few knots",
         "0\nSPLINE\n8\n0\n70\n8\n71\n3\n72\n3\n73\n4\n74\n0\n40\n0\n40\n0\n40\n1\n"
         "10\n0\n20\n0\n30\n0\n10\n1\n20\n2\n30\n0\n10\n3\n20\n2\n30\n0\n10\n4\n20\n0\n30\n0\n",
         "", Kv::eInvalidInput},
        {"spline with falling knots",
         "0\nSPLINE\n8\n0\n70\n8\n71\n1\n72\n4\n73\n2\n74\n0\n40\n0\n40\n1\n40\n0\n40\n1\n"
         "10\n0\n20\n0\n30\n0\n10\n3\n20\n4\n30\n0\n",
         "", Kv::eInvalidInput},
        {"ellipse without a major axis",
         "0\nELLIPSE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n0\n21\n0\n31\n0\n40\n0.5\n41\n0\n42\n1\n", "", Kv::eInvalidInput},
        {"lightweight polyline without vertices", "0\nLWPOLYLINE\n8\n0\n90\n0\n70\n0\n", "pline", Kv::eOk},
        {"2d polyline with one vertex",
         "0\nPOLYLINE\n8\n0\n66\n1\n10\n0\n20\n0\n30\n0\n70\n0\n0\nVERTEX\n8\n0\n10\n1\n20\n1\n30\n0\n0\nSEQEND\n8\n0\n", "",
         Kv::eOk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Drawing d(dxf(c.body));
        ASSERT_EQ(d.status, Kv::eOk);
        // Cleared for each row, so that a status left by one broken entity cannot pass for the
        // next one's.
        kvgiClearDrawStatus();
        GiRecorder rec;
        d.drawAll(rec);
        EXPECT_EQ(geometryKinds(rec), c.kinds);
        EXPECT_EQ(kvgiLastDrawStatus(), c.status);
        kvgiClearDrawStatus();
    }
}

TEST(KvGiDraw, GraphicsClassesAreRegisteredUnderTheirParents)
{
    // Called here because this test makes no Drawing, whose constructor otherwise does it.
    kvdbInitLibrary();
    struct Case {
        const char16_t* name;
        // Null means that the row checks just the registration, not the parent.
        KvRxClass* parent;
    } cases[] = {
        {u"KvGiWorldDraw", KvGiCommonDraw::desc()},     {u"KvGiViewportDraw", KvGiCommonDraw::desc()},
        {u"KvGiWorldGeometry", KvGiGeometry::desc()},   {u"KvGiViewportGeometry", KvGiGeometry::desc()},
        {u"KvGiDrawableTraits", KvGiSubEntityTraits::desc()}, {u"KvGiViewport", nullptr},
        {u"KvGiContext", nullptr},
    };
    KvRxDictionary* dict = static_cast<KvRxDictionary*>(kvrxSysRegistry()->at(u"ClassDictionary"));
    ASSERT_NE(dict, nullptr);
    for (const Case& c : cases) {
        // Copies each UTF-16 unit into one char, which suits the plain ASCII class names of this
        // table.
        SCOPED_TRACE(std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name)));
        auto* cls = static_cast<KvRxClass*>(dict->at(c.name));
        ASSERT_NE(cls, nullptr);
        if (c.parent) {
            EXPECT_EQ(cls->myParent(), c.parent);
        }
    }
    // A program's class registered under a graphics class derives from it.
    KvRxClass* mine = newKvRxClass(u"TestWorldDraw", u"KvGiWorldDraw");
    // The new class names its parent by text; the hierarchy is built before derivation is asked
    // about, so that the name has been resolved.
    kvrxBuildClassHierarchy();
    EXPECT_TRUE(mine->isDerivedFrom(KvGiWorldDraw::desc()));
    EXPECT_TRUE(mine->isDerivedFrom(KvGiCommonDraw::desc()));
    deleteKvRxClass(mine);
}

TEST(KvGiDraw, PatternLinesThroughBoundaryCornersKeepTheirParity)
{
    // A diamond beside a square: the line y = 0 touches the diamond's
    // lowest corner and crosses the square; y = 5 runs through the
    // diamond's side corners.
    std::ostringstream diamond;
    // Corners (5,0), (10,5), (5,10) and (0,5), with the square beside it from (20,-1) to (30,1).
    diamond << "92\n3\n72\n0\n73\n1\n93\n4\n10\n5\n20\n0\n10\n10\n20\n5\n10\n5\n20\n10\n10\n0\n20\n5\n97\n0\n";
    std::ostringstream square;
    square << "92\n3\n72\n0\n73\n1\n93\n4\n10\n20\n20\n-1\n10\n30\n20\n-1\n10\n30\n20\n1\n10\n20\n20\n1\n97\n0\n";
    const std::string pattern = "52\n0\n41\n1\n77\n0\n78\n1\n53\n0\n43\n0\n44\n0\n45\n0\n46\n5\n79\n0\n";
    Drawing d(dxf(hatchOf(diamond.str() + square.str(), 2, false, pattern)));
    ASSERT_EQ(d.status, Kv::eOk);
    GiRecorder rec;
    d.drawAll(rec);
    const auto lines = rec.ofKind("polyline");
    // The lines run at multiples of 5. At y = 0 the diamond's lowest corner must not change inside
    // to outside, or the gap up to x = 20 would be filled. At y = 5 each side corner joins two
    // edges but must count as one crossing, giving 0 to 10. At y = 10 the line just touches the
    // top corner and draws nothing.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(near(lines[0]->points[0], {20, 0, 0}));
    EXPECT_TRUE(near(lines[0]->points[1], {30, 0, 0}));
    EXPECT_TRUE(near(lines[1]->points[0], {0, 5, 0}));
    EXPECT_TRUE(near(lines[1]->points[1], {10, 5, 0}));
}

TEST(KvGiDraw, DimensionWithoutItsBlockDrawsItsLines)
{
    struct Case {
        const char* name;
        std::string groups;
        // The dimension line first, then the two extension lines. With the angle 0 it runs at the
        // height of the definition point (0,3), above both measured points (0,0) and (4,1), so it
        // goes from (0,3) to (4,3) and the extensions rise to its ends.
        std::vector<std::vector<KvGePoint3d>> lines;
    } cases[] = {
        {"rotated, horizontal", "70\n0\n50\n0\n",
         {{{0, 3, 0}, {4, 3, 0}}, {{0, 0, 0}, {0, 3, 0}}, {{4, 1, 0}, {4, 3, 0}}}},
        {"aligned", "70\n1\n", {}},
        {"radius needs its block", "70\n4\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Definition point (group 10) on the dimension line, measured points 13 and 14.
        Drawing d(dxf("0\nDIMENSION\n8\n0\n10\n0\n20\n3\n30\n0\n13\n0\n23\n0\n33\n0\n14\n4\n24\n1\n34\n0\n" +
                      c.groups));
        ASSERT_EQ(d.status, Kv::eOk);
        GiRecorder rec;
        d.drawAll(rec);
        const auto lines = rec.ofKind("polyline");
        // The aligned row is checked by direction, so its empty list in the table is not an
        // expectation; the continue keeps it from the count below. The direction is that from
        // (0,0) to (4,1).
        if (std::string(c.name) == "aligned") {
            // The aligned line runs parallel to the measured points through (0, 3).
            ASSERT_EQ(lines.size(), 3u);
            const KvGeVector3d along = (lines[0]->points[1] - lines[0]->points[0]).normal();
            EXPECT_TRUE(along.isEqualTo(KvGeVector3d(4, 1, 0).normal(), KvGeTol(1e-9, 1e-9)));
            continue;
        }
        // For the radius row this asks for no lines at all.
        ASSERT_EQ(lines.size(), c.lines.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_TRUE(near(lines[i]->points[0], c.lines[i][0])) << "line " << i;
            EXPECT_TRUE(near(lines[i]->points[1], c.lines[i][1])) << "line " << i;
        }
    }
}

} // namespace
