// The in-process graphics capture: an entity of a real drawing draws itself
// into a recording geometry sink, with its properties resolved through the
// references around it and every primitive delivered.
#include "CaptureRecorder.h"

#include "drawing/inproc/UlvoCapture.h"
#include "drawing/inproc/UlvoDatabase.h"
#include "drawing/inproc/UlvoKvGiContext.h"
#include "drawing/inproc/UlvoViewportDraw.h"
#include "kvdb/KvDbDatabase.h"
#include "kvdb/KvDbObject.h"
#include "kvdb/KvDbSymbolTable.h"
#include "kvdb/KvGiDrawable.h"
#include "kvdb/KvGiViewportDraw.h"
#include "kvdb/KvGiWorldDraw.h"
#include "kvdb/KvGiWorldGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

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
    // Handles are hexadecimal: L1 is 0x11, L2 is 0x12 and M1 is 0x30, the numbers the tests
    // expect. Where a call is recorded as text they show in decimal, so L1 is 17 there.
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
    // modelSpace goes in as it is, so it has to be empty or end with a line break; otherwise the 0
    // that opens ENDSEC would run into its last value.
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

// Placed on L1 with colour and material by layer, so a by-block colour directly inside Outer ends
// at L1's colour 1.
const std::string kOuterReference = groups({{0, "INSERT"}, {5, "60"}, {8, "L1"}, {62, "256"}, {347, "21"},
                                            {2, "Outer"}, {10, "100"}, {20, "0"}, {30, "0"}});

// The tolerance is absolute: coordinates pass through matrices, and an exact comparison could fail
// on rounding.
bool near(const KvGePoint3d& a, const KvGePoint3d& b)
{
    return a.distanceTo(b) < 1e-9;
}

} // namespace

// Take the circle as an example. Its layer "0" gives way to that of the reference to Inner, also
// "0", and then to L1 of the outer reference. Colour by block takes the inner reference's 3.
// Material by block takes that reference's by layer, which is L1's 0x30. The centre (5, 5, 0)
// moves to (20, 0, 0) in Outer and, with Outer's base at x 10 and the insertion at x 100, to (110,
// 0, 0).
TEST(GraphicsCapture, NestedReferencesResolvePropertiesAndPlacement)
{
    Drawing drawing(fixture(kOuterReference));
    ASSERT_EQ(drawing.status, 0);
    // Taken after opening the drawing, so the comparison at the end measures just what drawing the
    // entities leaves open.
    const long openBefore = KvDbObject::openObjectCount();
    auto recs = drawing.drawEach();
    ASSERT_EQ(recs.size(), 1u);
    const CaptureRecorder& rec = *recs[0];

    // The rows stand in drawing order: the contents of Inner come between the two lines of Outer,
    // where the reference to it stands in the block.
    struct Case {
        const char* name;
        const char* kind;
        KvGePoint3d first;
        std::uint16_t color;
        std::uint64_t layer;
        // A line without a material group reports 0 even when it ends up on L1, which has a
        // material; the circle names by block and so gets a handle.
        std::uint64_t material;
        // The line in Inner is by block and takes 35 from the reference to Inner, while the first
        // outer line and the circle, with no weight of their own, take L1's 50.
        int lineWeight;
    } cases[] = {
        // Base point (10, 0, 0) on the insertion point (100, 0, 0).
        {"outer line by block on layer 0", "polyline", {100, 0, 0}, 1, 0x11, 0, 50},
        // Inner's base point (5, 5, 0) on (20, 0, 0) of Outer.
        {"inner circle by block", "circle", {110, 0, 0}, 3, 0x11, 0x30, 50},
        {"inner line by layer, weight by block", "polyline", {110, 0, 0}, 1, 0x11, 0, 35},
        {"outer line on its own layer", "polyline", {100, 1, 0}, 3, 0x12, 0, 25},
    };
    // Has to stop the test on a mismatch, as the loop below indexes both lists by the same
    // counter.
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
    // Only translations lie around the circle, so the radius arrives unchanged.
    EXPECT_NEAR(rec.primitives[1].radius, 1.0, 1e-12);
    EXPECT_TRUE(near(rec.primitives[2].points[1], {111, 0, 0}));
    // The placement is taken back once the reference is done.
    EXPECT_FALSE(rec.holdsTransform());
    EXPECT_EQ(KvDbObject::openObjectCount(), openBefore);
}

// Bulge 1 is a half circle, so over the 0.001 between the first two vertices the arc has radius
// 0.0005. The recorder still lists it; what counts is that the polyline through (0.001, 0), (5, 0)
// and (5, 5) comes after it.
TEST(GraphicsCapture, DroppedPrimitiveDoesNotEndTheEntity)
{
    // A 2D polyline whose first segment is an arc far below the sink's
    // smallest size, then two straight segments; a lightweight polyline
    // with a bulge and one without.
    const std::string entities =
        groups({{0, "POLYLINE"}, {5, "70"}, {8, "L2"}, {66, "1"}, {10, "0"}, {20, "0"}, {30, "0"}, {70, "0"},
                {0, "VERTEX"}, {5, "71"}, {8, "L2"}, {10, "0"}, {20, "0"}, {30, "0"}, {42, "1"},
                {0, "VERTEX"}, {5, "72"}, {8, "L2"}, {10, "0.001"}, {20, "0"}, {30, "0"},
                {0, "VERTEX"}, {5, "73"}, {8, "L2"}, {10, "5"}, {20, "0"}, {30, "0"},
                {0, "VERTEX"}, {5, "74"}, {8, "L2"}, {10, "5"}, {20, "5"}, {30, "0"},
                {0, "SEQEND"}, {5, "75"}, {8, "L2"},
                {0, "LWPOLYLINE"}, {5, "76"}, {8, "L2"}, {90, "3"}, {70, "0"}, {10, "0"}, {20, "0"}, {42, "0.5"},
                {10, "1"}, {20, "0"}, {10, "1"}, {20, "1"},
                {0, "LWPOLYLINE"}, {5, "77"}, {8, "L2"}, {90, "2"}, {70, "1"}, {10, "0"}, {20, "0"}, {10, "2"},
                {20, "0"}});
    Drawing drawing(fixture(entities));
    ASSERT_EQ(drawing.status, 0);
    auto recs = drawing.drawEach();
    ASSERT_EQ(recs.size(), 3u);

    struct Case {
        const char* name;
        std::size_t entity;
        std::vector<std::string> kinds;
        // Counts the points of the last primitive alone. Two straight segments share their middle
        // vertex, which makes 3; the closed lightweight polyline keeps its 2 points and does not
        // repeat the first.
        std::size_t lastPoints;
    } cases[] = {
        {"tiny arc, then the lines", 0, {"arc", "polyline"}, 3},
        {"bulged lightweight polyline", 1, {"pline2d"}, 3},
        {"straight lightweight polyline", 2, {"pline"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto& prims = recs[c.entity]->primitives;
        ASSERT_EQ(prims.size(), c.kinds.size());
        for (std::size_t i = 0; i < prims.size(); ++i)
            EXPECT_EQ(prims[i].kind, c.kinds[i]);
        EXPECT_EQ(prims.back().points.size(), c.lastPoints);
    }
    EXPECT_TRUE(near(recs[0]->primitives[1].points.back(), {5, 5, 0}));
    // There is one bulge per vertex, with 0 for the vertices that give none.
    EXPECT_EQ(recs[1]->primitives[0].bulges, (std::vector<double>{0.5, 0.0, 0.0}));
}

namespace {

// A drawable of the test's own: its world drawing is the function given,
// and it asks for its viewport drawing when that answers false.
class ScriptedDrawable : public KvGiDrawable {
public:
    std::function<bool(KvGiWorldDraw*)> world;
    std::function<void(KvGiViewportDraw*)> viewport;

    // Without a function it answers true, and so no viewport drawing is asked for.
    bool worldDraw(KvGiWorldDraw* draw) override { return world ? world(draw) : true; }
    void viewportDraw(KvGiViewportDraw* draw) override
    {
        if (viewport)
            viewport(draw);
    }
};

} // namespace

// Six calls leave five primitives: the circle, one polyline for each of the three points, and a
// single one of two points from the text, xline, ray and last polyline together. All six calls
// still answer false.
TEST(GraphicsCapture, EveryPrimitiveReachesTheSinkAndNoneStopsTheDrawable)
{
    // The recorder gets no drawing context here; the capture has to work without one.
    CaptureRecorder rec(nullptr);
    std::vector<bool> answers;
    ScriptedDrawable d;
    d.world = [&](KvGiWorldDraw* wd) {
        KvGiWorldGeometry& g = wd->geometry();
        const KvGePoint3d pts[3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
        answers.push_back(g.circle({0, 0, 0}, 1e-6, KvGeVector3d::kZAxis)); // dropped by the sink
        answers.push_back(g.polypoint(3, pts));
        answers.push_back(g.text({0, 0, 0}, KvGeVector3d::kZAxis, KvGeVector3d::kXAxis, 1, 1, 0, u"note"));
        answers.push_back(g.xline({0, 0, 0}, {1, 0, 0}));
        answers.push_back(g.ray({0, 0, 0}, {1, 0, 0}));
        answers.push_back(g.polyline(2, pts));
        return true;
    };
    ASSERT_TRUE(UlvoCaptureDrawable(&d, &rec));
    // False lets a drawable go on; one that returns early on true would lose what it had still to
    // draw.
    EXPECT_EQ(answers, std::vector<bool>(6, false));
    ASSERT_EQ(rec.primitives.size(), 5u);
    EXPECT_EQ(rec.primitives[0].kind, "circle");
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const Primitive& p = rec.primitives[1 + i];
        EXPECT_EQ(p.kind, "polyline");
        ASSERT_EQ(p.points.size(), 2u);
        // Point i of pts is (1 + 3i, 2 + 3i, 3 + 3i), so i = 1 expects (4, 5, 6); a point is sent
        // as a line whose two ends coincide.
        EXPECT_TRUE(near(p.points[0], {1.0 + 3 * i, 2.0 + 3 * i, 3.0 + 3 * i}));
        EXPECT_TRUE(near(p.points[1], p.points[0]));
    }
    EXPECT_EQ(rec.primitives[4].points.size(), 2u);
}

TEST(GraphicsCapture, FixedAnswersOfTheDrawsAndTheViewport)
{
    CaptureRecorder rec(nullptr);
    KvGePoint3d camera, target;
    KvGeVector3d up, direction;
    double ltScale = 0, ltCriteria = 0, deviation = 0, vpDeviation = 0;
    std::uint32_t vpId = 0, isolines = 0, vpIsolines = 0, sequence = 0;
    int regen = 0, vpRegen = 0;
    // Each starts as the opposite of what is expected, so a callback that never ran cannot pass.
    bool layerVisible = false, perspective = true, clips = true;
    ScriptedDrawable d;
    d.world = [&](KvGiWorldDraw* wd) {
        regen = wd->regenType();
        isolines = wd->numberOfIsolines();
        // The kind of deviation and the point differ from those asked for in the viewport draw,
        // yet both expect 0.05: the answer depends on neither.
        deviation = wd->deviation(kKvGiMaxDevForCurve, {3, 4, 5});
        // False asks for the viewport drawing; with true, d.viewport would not run.
        return false;
    };
    d.viewport = [&](KvGiViewportDraw* vd) {
        const KvGiViewport& vp = vd->viewport();
        camera = vp.getCameraLocation();
        target = vp.getCameraTarget();
        up = vp.getCameraUpVector();
        direction = vp.viewDir();
        vpId = vp.viewportId();
        ltScale = vp.linetypeScaleMultiplier();
        ltCriteria = vp.linetypeGenerationCriteria();
        layerVisible = vp.layerVisible(KvDbObjectId());
        perspective = vp.isPerspective();
        bool front = true, back = true;
        double f = 0, b = 0;
        // Joins three answers into one: clips is false only if the call answers false and clears
        // both flags, which start out true.
        clips = vp.getFrontAndBackClipValues(front, back, f, b) || front || back;
        vpRegen = vd->regenType();
        vpIsolines = vd->numberOfIsolines();
        vpDeviation = vd->deviation(kKvGiMaxDevForCircle, {0, 0, 0});
        sequence = vd->sequenceNumber();
        // The viewport geometry draws into the same sink.
        const KvGePoint3d pts[2] = {{0, 0, 0}, {1, 1, 0}};
        (void)vd->geometry().polyline(2, pts);
    };
    ASSERT_TRUE(UlvoCaptureDrawable(&d, &rec));

    struct Case {
        const char* name;
        // Integers and booleans are widened to double so that one table can hold every answer. The
        // view direction (1, 1, -1) is target minus camera, (100, 100, -100), divided by 100, and
        // is not of unit length.
        double got;
        double expected;
    } cases[] = {
        {"camera x", camera.x, -100}, {"camera y", camera.y, -100}, {"camera z", camera.z, 100},
        {"target x", target.x, 0},    {"target y", target.y, 0},    {"target z", target.z, 0},
        {"up x", up.x, 1},            {"up y", up.y, 1},            {"up z", up.z, 1},
        {"direction x", direction.x, 1}, {"direction y", direction.y, 1}, {"direction z", direction.z, -1},
        {"viewport id", double(vpId), 2},
        {"linetype scale", ltScale, 1.0},
        {"linetype generation criteria", ltCriteria, 100.0},
        {"regeneration type", double(regen), 4}, {"viewport regeneration type", double(vpRegen), 4},
        {"isolines", double(isolines), 10},      {"viewport isolines", double(vpIsolines), 10},
        {"deviation", deviation, 0.05},          {"viewport deviation", vpDeviation, 0.05},
        {"sequence number", double(sequence), 1},
        {"layer visible", double(layerVisible), 1},
        {"perspective", double(perspective), 0},
        {"clipping", double(clips), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(c.got, c.expected);
    }
    // The world draw draws nothing, so the single primitive comes from the viewport geometry.
    ASSERT_EQ(rec.primitives.size(), 1u);
    EXPECT_EQ(rec.primitives[0].kind, "polyline");
}

// The recorder writes down each setting it is told, so a repeated one must leave no second entry.
// By layer set before any layer first yields the sink's own 9; setting L1 then sends colour 1
// ahead of the layer itself.
TEST(GraphicsCapture, TraitsTellTheSinkOnlyWhatChanged)
{
    Drawing drawing(fixture(""));
    ASSERT_EQ(drawing.status, 0);
    KvDbDatabase* kdb = UlvoDatabase::fromDrawingDatabase(drawing.db())->kvDatabase();
    // Declared outside the block below because the case functions capture it by reference and read
    // it when they run.
    KvDbObjectId l1;
    {
        KvDbLayerTable* layers = nullptr;
        ASSERT_EQ(kdb->getSymbolTable(layers), Kv::eOk);
        ASSERT_EQ(layers->getAt(u"L1", l1), Kv::eOk);
        (void)layers->close();
    }
    struct Case {
        const char* name;
        std::function<void(KvGiSubEntityTraits&)> settings;
        std::vector<std::string> calls;
    } cases[] = {
        {"same layer twice", [&](KvGiSubEntityTraits& t) { t.setLayer(l1); t.setLayer(l1); },
         {"layer 17"}},
        {"by layer twice on a resolved colour",
         [&](KvGiSubEntityTraits& t) { t.setLayer(l1); t.setColor(256); t.setColor(256); },
         {"layer 17", "color 1"}},
        {"by layer before the layer", [&](KvGiSubEntityTraits& t) { t.setColor(256); t.setLayer(l1); },
         {"color 9", "color 1", "layer 17"}},
        {"by block outside any reference keeps the sink's colour",
         [&](KvGiSubEntityTraits& t) { t.setColor(0); t.setColor(5); t.setColor(5); },
         {"color 9", "color 5"}},
        {"same material twice", [&](KvGiSubEntityTraits& t) { t.setMaterial(kdb->globalMaterial());
                                                                // The global material's handle 20 is hexadecimal and
                                                                // shows as 32; this second call adds no entry.
                                                                t.setMaterial(kdb->globalMaterial()); },
         {"material 32"}},
        {"building component names, 8-bit and 16-bit",
         [&](KvGiSubEntityTraits& t) {
             // The cast is unchecked and holds only while the traits given out by the capture are
             // of this type.
             auto& named = static_cast<OrloDrawableTraitsW&>(t);
             // The two escaped bytes are one character in UTF-8 and have to arrive unchanged; the
             // closing 1 or 0 in the recorded text is the flag.
             named.setStyleName("Wand \xC3\x84", true);
             named.setComponentName(u"Door", false);
             named.setComponentSubtype(3);
         },
         {"style Wand \xC3\x84 1", "component Door 0", "subtype 3"}},
        {"a mapper goes to the sink as a copy, null as the default",
         [&](KvGiSubEntityTraits& t) {
             // Lives only until the function returns, which is why the sink needs a copy of its
             // own.
             KvGiMapper box;
             box.setProjection(KvGiMapper::kBox);
             t.setMapper(&box);
             t.setMapper(nullptr);
         },
         {"mapper 2", "mapper 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CaptureRecorder rec(drawing.context());
        // No layer of the fixture has this colour, so a 9 among the calls can only be the sink's
        // own starting colour.
        rec.color = 9;
        ScriptedDrawable d;
        d.world = [&](KvGiWorldDraw* wd) {
            c.settings(wd->subEntityTraits());
            return true;
        };
        ASSERT_TRUE(UlvoCaptureDrawable(&d, &rec));
        EXPECT_EQ(rec.calls, c.calls);
    }
}

namespace {

// A drawable that reports the attribute flags given (a compound object by
// default) and sets colour 4 when it sets its attributes.
class ScriptedCompound : public ScriptedDrawable {
public:
    std::uint32_t flags = kKvGiDrawableIsCompoundObject;
    std::uint32_t setAttributes(KvGiDrawableTraits* traits) override
    {
        if (traits != nullptr)
            traits->setColor(4);
        return flags;
    }
};

// The downcast holds only for a world draw handed out by the capture, whose context is a
// UlvoKvGiContext.
std::size_t layerStatesOf(KvGiWorldDraw* wd)
{
    return static_cast<UlvoKvGiContext*>(wd->context())->layerStates().size();
}

} // namespace

// Nesting adds a layer state and a transform that have to be gone again afterwards, while the
// sink's colour is kept: inner sets 4, and the outer line after it is drawn in 4 too.
TEST(GraphicsCapture, NestedCaptureKeepsTheOuterDrawablesState)
{
    Drawing drawing(fixture(""));
    ASSERT_EQ(drawing.status, 0);
    CaptureRecorder rec(drawing.context());
    const KvGeMatrix3d shift = KvGeMatrix3d::translation({100, 0, 0});
    const KvGeMatrix3d lift = KvGeMatrix3d::translation({0, 0, 5});
    const KvGePoint3d origin[2] = {{0, 0, 0}, {1, 0, 0}};

    // The 99 cannot be mistaken for the expected 0 if the outer function never gets to set it.
    std::size_t innerStates = 0, outerStatesAfter = 99;
    KvGeMatrix3d innerSeen, outerAfter;
    ScriptedCompound inner;
    inner.world = [&](KvGiWorldDraw* wd) {
        // One state is on the stack while inner draws; outerStatesAfter then shows that it was
        // taken off again.
        innerStates = layerStatesOf(wd);
        // Read before lift is pushed, so it shows just what inner inherits, the shift of the outer
        // drawable.
        wd->geometry().getModelToWorldTransform(innerSeen);
        (void)wd->geometry().pushModelTransform(lift);
        (void)wd->geometry().polyline(2, origin);
        (void)wd->geometry().popModelTransform();
        return true;
    };
    ScriptedDrawable outer;
    outer.world = [&](KvGiWorldDraw* wd) {
        (void)wd->geometry().pushModelTransform(shift);
        (void)wd->geometry().polyline(2, origin);
        EXPECT_TRUE(wd->geometry().draw(&inner));
        outerStatesAfter = layerStatesOf(wd);
        wd->geometry().getModelToWorldTransform(outerAfter);
        // The traits know the sink holds colour 4 already.
        wd->subEntityTraits().setColor(4);
        (void)wd->geometry().polyline(2, origin);
        (void)wd->geometry().popModelTransform();
        return true;
    };
    rec.color = 9;
    ASSERT_TRUE(UlvoCaptureDrawable(&outer, &rec));

    EXPECT_EQ(innerStates, 1u);
    EXPECT_EQ(outerStatesAfter, 0u);
    EXPECT_TRUE(innerSeen.isEqualTo(shift));
    EXPECT_TRUE(outerAfter.isEqualTo(shift));
    struct Case {
        const char* name;
        // Inner's origin goes through lift and then shift: (0, 0, 0) to (0, 0, 5) to (100, 0, 5).
        KvGePoint3d first;
        std::uint16_t color;
    } cases[] = {
        {"outer before the nested drawable", {100, 0, 0}, 9},
        {"nested, under both transforms", {100, 0, 5}, 4},
        {"outer after the nested drawable", {100, 0, 0}, 4},
    };
    ASSERT_EQ(rec.primitives.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_TRUE(near(rec.primitives[i].points[0], cases[i].first));
        EXPECT_EQ(rec.primitives[i].color, cases[i].color);
    }
    // A second "color 4" would mean that the outer traits had lost track of what the sink was told
    // during the nested draw.
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"color 4", "draw"}));
    EXPECT_FALSE(rec.holdsTransform());
}

TEST(GraphicsCapture, ExternalReferenceInsertTransformReachesTheSink)
{
    Drawing drawing(fixture(""));
    ASSERT_EQ(drawing.status, 0);
    // Set on the database before the capture starts; the drawable pushes nothing itself, yet its
    // point (1, 0, 0) is drawn at (1, 50, 0).
    drawing.db()->setXrefInsertTransform(KvGeMatrix3d::translation({0, 50, 0}));
    CaptureRecorder rec(drawing.context());
    ScriptedDrawable d;
    KvGeMatrix3d seen;
    d.world = [&](KvGiWorldDraw* wd) {
        wd->geometry().getModelToWorldTransform(seen);
        const KvGePoint3d pts[2] = {{1, 0, 0}, {2, 0, 0}};
        (void)wd->geometry().polyline(2, pts);
        return true;
    };
    ASSERT_TRUE(UlvoCaptureDrawable(&d, &rec));
    // Put back before the checks, as the setting would otherwise stay with the database.
    drawing.db()->setXrefInsertTransform(KvGeMatrix3d());
    EXPECT_TRUE(seen.isEqualTo(KvGeMatrix3d::translation({0, 50, 0})));
    ASSERT_EQ(rec.primitives.size(), 1u);
    EXPECT_TRUE(near(rec.primitives[0].points[0], {1, 50, 0}));
    EXPECT_FALSE(rec.holdsTransform());
}

// Two walks are nested: the outer one goes over model space, and on a reference it places the
// block in the context and runs a second walk over Outer's contents.
TEST(GraphicsCapture, WalkIntoAReferencePlacesItsBasePointAndResolvesItsParts)
{
    Drawing drawing(fixture(kOuterReference));
    ASSERT_EQ(drawing.status, 0);
    struct Walk : DrawingCallbackObject {
        DrawingContext* context = nullptr;
        // Doubles as the switch for descending: the inner walk leaves it null, so the reference to
        // Inner is recorded as an entity instead of being entered.
        DrawingDatabase* db = nullptr;
        std::vector<std::uint16_t> colors;
        std::vector<std::u16string> layers;
        KvGeMatrix3d placement;
        bool placed = false;
        bool process(DrawingObject* object) override
        {
            DrawingBlockReference* ref = object->asBlockReference();
            if (ref != nullptr && db != nullptr) {
                // Has to come before the inner traversal, because effective colours and layers are
                // resolved against what the context holds; popBlockReference takes it off again
                // afterwards.
                ref->pushIntoContext(context);
                placed = context->transform(placement);
                Walk inner;
                inner.context = context;
                EXPECT_TRUE(db->traverseBlockTableRecord(u"Outer", inner));
                colors = inner.colors;
                layers = inner.layers;
                context->popBlockReference();
            } else if (DrawingEntity* e = object->asEntity()) {
                colors.push_back(e->effectiveColorIndex(context));
                char16_t* name = e->effectiveLayerName(context);
                layers.emplace_back(name != nullptr ? name : u"");
                // The name is an array the caller owns; delete[] on null does nothing.
                delete[] name;
            }
            // Comes after the last use of ref or e, and both branches reach it, so no object is
            // left open.
            object->close();
            return true;
        }
        bool error(int) override { return true; }
    } walk;
    walk.context = drawing.context();
    walk.db = drawing.db();
    ASSERT_TRUE(drawing.db()->traverseBlockTableRecord(u"*Model_Space", walk));
    ASSERT_TRUE(walk.placed);
    // Outer's base point (10, 0, 0) has to land on the insertion point (100, 0, 0), the same
    // placement the capture gives it.
    EXPECT_TRUE(near(walk.placement.transformPoint({10, 0, 0}), {100, 0, 0}));
    // The line by block on layer "0", the reference to Inner (colour 3) and
    // the line on L2 by layer.
    EXPECT_EQ(walk.colors, (std::vector<std::uint16_t>{1, 3, 3}));
    EXPECT_EQ(walk.layers, (std::vector<std::u16string>{u"L1", u"L1", u"L2"}));
}
