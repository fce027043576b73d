// The in-process graphics capture: an entity of a real drawing draws itself
// into a recording geometry sink, with its properties resolved through the
// references around it and every primitive delivered.
#include "CaptureRecorder.h"

#include "drawing/inproc/UlvoCapture.h"
#include "drawing/inproc/UlvoKvGiContext.h"
#include "drawing/inproc/UlvoViewportDraw.h"
#include "kvdb/KvDbObject.h"
#include "kvdb/KvGiDrawable.h"
#include "kvdb/KvGiViewportDraw.h"
#include "kvdb/KvGiWorldDraw.h"
#include "kvdb/KvGiWorldGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace capturetest;

namespace {

// Layers 0 (colour 7), L1 (colour 1, line weight 50, material M1 of handle
// 30) and L2 (colour 3, line weight 25). Block Outer has its base point at
// (10, 0, 0) and holds, on layer "0", a line by block, a reference to Inner
// (colour 3, line weight 35, material by layer) at (20, 0, 0), and a line
// on L2. Inner has its base point at (5, 5, 0): a circle by block (material
// by block) and a line by layer with line weight by block.
std::string fixture(const std::string& modelSpace)
{
    std::string s = groups({{0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"}, {2, "LAYER"},
                            {0, "LAYER"}, {5, "10"}, {2, "0"}, {70, "0"}, {62, "7"}, {370, "-3"},
                            {0, "LAYER"}, {5, "11"}, {2, "L1"}, {70, "0"}, {62, "1"}, {370, "50"}, {347, "30"},
                            {0, "LAYER"}, {5, "12"}, {2, "L2"}, {70, "0"}, {62, "3"}, {370, "25"},
                            {0, "ENDTAB"}, {0, "ENDSEC"}});
    s += groups({{0, "SECTION"}, {2, "BLOCKS"},
                 {0, "BLOCK"}, {5, "40"}, {8, "0"}, {2, "Outer"}, {70, "0"}, {10, "10"}, {20, "0"}, {30, "0"},
                 {0, "LINE"}, {5, "41"}, {8, "0"}, {62, "0"}, {10, "10"}, {20, "0"}, {30, "0"}, {11, "11"},
                 {21, "0"}, {31, "0"},
                 {0, "INSERT"}, {5, "42"}, {8, "0"}, {62, "3"}, {370, "35"}, {347, "21"}, {2, "Inner"},
                 {10, "20"}, {20, "0"}, {30, "0"},
                 {0, "LINE"}, {5, "43"}, {8, "L2"}, {62, "256"}, {10, "10"}, {20, "1"}, {30, "0"}, {11, "10"},
                 {21, "2"}, {31, "0"},
                 {0, "ENDBLK"}, {5, "44"}, {8, "0"},
                 {0, "BLOCK"}, {5, "50"}, {8, "0"}, {2, "Inner"}, {70, "0"}, {10, "5"}, {20, "5"}, {30, "0"},
                 {0, "CIRCLE"}, {5, "51"}, {8, "0"}, {62, "0"}, {347, "22"}, {10, "5"}, {20, "5"}, {30, "0"},
                 {40, "1"},
                 {0, "LINE"}, {5, "52"}, {8, "0"}, {62, "256"}, {370, "-2"}, {10, "5"}, {20, "5"}, {30, "0"},
                 {11, "6"}, {21, "5"}, {31, "0"},
                 {0, "ENDBLK"}, {5, "53"}, {8, "0"},
                 {0, "ENDSEC"}});
    s += "0\nSECTION\n2\nENTITIES\n" + modelSpace + "0\nENDSEC\n";
    s += groups({{0, "SECTION"}, {2, "OBJECTS"},
                 {0, "DICTIONARY"}, {5, "C"}, {100, "AcDbDictionary"}, {3, "ACAD_MATERIAL"}, {350, "D"},
                 {0, "DICTIONARY"}, {5, "D"}, {330, "C"}, {100, "AcDbDictionary"}, {3, "ByBlock"}, {350, "22"},
                 {3, "ByLayer"}, {350, "21"}, {3, "Global"}, {350, "20"}, {3, "M1"}, {350, "30"},
                 {0, "MATERIAL"}, {5, "20"}, {330, "D"}, {100, "AcDbMaterial"}, {1, "Global"},
                 {0, "MATERIAL"}, {5, "21"}, {330, "D"}, {100, "AcDbMaterial"}, {1, "ByLayer"},
                 {0, "MATERIAL"}, {5, "22"}, {330, "D"}, {100, "AcDbMaterial"}, {1, "ByBlock"},
                 {0, "MATERIAL"}, {5, "30"}, {330, "D"}, {100, "AcDbMaterial"}, {1, "M1"},
                 {0, "ENDSEC"}, {0, "EOF"}});
    return s;
}

const std::string kOuterReference = groups({{0, "INSERT"}, {5, "60"}, {8, "L1"}, {62, "256"}, {347, "21"},
                                            {2, "Outer"}, {10, "100"}, {20, "0"}, {30, "0"}});

bool near(const KvGePoint3d& a, const KvGePoint3d& b)
{
    return a.distanceTo(b) < 1e-9;
}

} // namespace

TEST(GraphicsCapture, NestedReferencesResolvePropertiesAndPlacement)
{
    Drawing drawing(fixture(kOuterReference));
    ASSERT_EQ(drawing.status, 0);
    const long openBefore = KvDbObject::openObjectCount();
    auto recs = drawing.drawEach();
    ASSERT_EQ(recs.size(), 1u);
    const CaptureRecorder& rec = *recs[0];

    struct Case {
        const char* name;
        const char* kind;
        KvGePoint3d first;
        std::uint16_t color;
        std::uint64_t layer;
        std::uint64_t material;
        int lineWeight;
    } cases[] = {
        // Base point (10, 0, 0) on the insertion point (100, 0, 0).
        {"outer line by block on layer 0", "polyline", {100, 0, 0}, 1, 0x11, 0, 50},
        // Inner's base point (5, 5, 0) on (20, 0, 0) of Outer.
        {"inner circle by block", "circle", {110, 0, 0}, 3, 0x11, 0x30, 50},
        {"inner line by layer, weight by block", "polyline", {110, 0, 0}, 1, 0x11, 0, 35},
        {"outer line on its own layer", "polyline", {100, 1, 0}, 3, 0x12, 0, 25},
    };
    ASSERT_EQ(rec.primitives.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const Primitive& p = rec.primitives[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(p.kind, c.kind);
        ASSERT_FALSE(p.points.empty());
        EXPECT_TRUE(near(p.points[0], c.first)) << p.points[0].x << " " << p.points[0].y << " " << p.points[0].z;
        EXPECT_EQ(p.color, c.color);
        EXPECT_EQ(p.layer, c.layer);
        EXPECT_EQ(p.material, c.material);
        EXPECT_EQ(p.lineWeight, c.lineWeight);
    }
    EXPECT_TRUE(near(rec.primitives[0].points[1], {101, 0, 0}));
    EXPECT_NEAR(rec.primitives[1].radius, 1.0, 1e-12);
    EXPECT_TRUE(near(rec.primitives[2].points[1], {111, 0, 0}));
    // The placement is taken back once the reference is done.
    EXPECT_FALSE(rec.holdsTransform());
    EXPECT_EQ(KvDbObject::openObjectCount(), openBefore);
}
