#include "KvGiRecorder.h"

#include "kvdb/KvDbDatabase.h"
#include "kvdb/KvDbSymbolTable.h"
#include "kvdb/KvGiDrawReport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>

namespace {

constexpr double kTol = 1e-9;

std::string dxf(const std::string& body, const std::string& blocks = "")
{
    std::string s;
    if (!blocks.empty())
        s += "0\nSECTION\n2\nBLOCKS\n" + blocks + "0\nENDSEC\n";
    s += "0\nSECTION\n2\nENTITIES\n" + body + "0\nENDSEC\n0\nEOF\n";
    return s;
}

std::string block(const std::string& name, const char* base, const std::string& body)
{
    return "0\nBLOCK\n8\n0\n2\n" + name + "\n70\n0\n" + base + "3\n" + name + "\n" + body + "0\nENDBLK\n8\n0\n";
}

struct Drawing {
    std::unique_ptr<KvDbDatabase> db;
    Kv::ErrorStatus status = Kv::eOk;
    explicit Drawing(const std::string& text) : db(std::make_unique<KvDbDatabase>(false))
    {
        kvdbInitLibrary();
        status = db->dxfInFromMemory(text.data(), text.size(), u"test.dxf");
    }
    void drawAll(GiRecorder& rec) const
    {
        KvDbBlockTableRecord* ms = nullptr;
        ASSERT_EQ(kvdbOpenObject(ms, db->modelSpaceId()), Kv::eOk);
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

bool isGeometry(const std::string& k)
{
    return k != "color" && k != "layer" && k != "fill" && k != "thickness" && k != "draw" && k != "push" &&
           k != "pop";
}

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
        const char* kinds;                // geometry, pushes and pops in order
        std::vector<KvGePoint3d> points;  // first points of the first primitive (world)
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
         "0\nMESH\n8\n0\n62\n3\n100\nAcDbEntity\n100\nAcDbSubDMesh\n71\n2\n72\n0\n91\n0\n92\n3\n"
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
        {"3d solid draws nothing", "0\n3DSOLID\n8\n0\n62\n3\n70\n1\n", "", {}, 0, 0},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Drawing d(dxf(c.body));
        ASSERT_EQ(d.status, Kv::eOk);
        GiRecorder rec;
        d.drawAll(rec);
        EXPECT_EQ(geometryKinds(rec), c.kinds);

        // The colour reaches the traits before the first primitive it colours.
        std::size_t colourAt = rec.events.size(), geometryAt = rec.events.size();
        for (std::size_t i = 0; i < rec.events.size(); ++i) {
            if (rec.events[i].kind == "color" && rec.events[i].value == 3 && colourAt == rec.events.size())
                colourAt = i;
            if (isGeometry(rec.events[i].kind) && geometryAt == rec.events.size())
                geometryAt = i;
        }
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
        rec.m_deviation = 0.001;
        d.drawAll(rec);
        ASSERT_EQ(rec.ofKind("polyline").size(), 1u);
        const auto& pts = rec.ofKind("polyline")[0]->points;
        EXPECT_GT(pts.size(), 40u);
        EXPECT_TRUE(near(pts.front(), pts.back()));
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
        EXPECT_TRUE(near(pts.front(), {0, 0, 0}));
        EXPECT_TRUE(near(pts.back(), {3, 4, 0}));
    }
}

TEST(KvGiDraw, FacesKeepTheirEdgeVisibility)
{
    struct Case {
        const char* name;
        std::string body;
        std::vector<std::int32_t> faces;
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
        ASSERT_EQ(rec.ofKind("shell").size(), 1u);
        EXPECT_EQ(rec.ofKind("shell")[0]->faces, c.faces);
        EXPECT_EQ(rec.ofKind("shell")[0]->edgeVisibility, c.edges);
    }
}

TEST(KvGiDraw, ModelerEntitiesAreNotedOnceInTheLog)
{
    static std::vector<std::u16string> logged;
    logged.clear();
    kvgiResetNotes();
    KvGiLogFunction old = kvgiSetLogFunction([](const char16_t* t) { logged.emplace_back(t); });
    Drawing d(dxf("0\n3DSOLID\n8\n0\n70\n1\n0\nBODY\n8\n0\n70\n1\n0\nREGION\n8\n0\n70\n1\n"));
    ASSERT_EQ(d.status, Kv::eOk);
    GiRecorder rec;
    d.drawAll(rec);
    kvgiSetLogFunction(old);
    EXPECT_EQ(geometryKinds(rec), "");
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0], kvgiNoteText(KvGiNote::kModelerEntityNotDrawn));
}

} // namespace
