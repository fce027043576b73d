// The translators of what is not plain geometry, over a tiny drawing: a
// user coordinate system becomes a grid, a named view a camera, the
// viewport's sun a daylight system, a legacy light block a light and a point
// a point helper; handed their objects again they update them in place.
#include "TranslatorTestSupport.h"

#include "drawing/DrawingCallbacks.h"
#include "grouping/GenericPackets.h"
#include "host/Cameras.h"
#include "host/Daylight.h"
#include "host/Helpers.h"
#include "host/INode.h"
#include "host/Lights.h"
#include "translate/DwgCameraTrans.h"
#include "translate/DwgGridTrans.h"
#include "translate/DwgLightTrans.h"
#include "translate/DwgPointTrans.h"
#include "translate/DwgSunTrans.h"

using namespace drawingtest;
using namespace translatortest;

namespace {

// Each record feeds one test. The "*Active" viewport (handle 20) points through code 361 at handle
// 90, the sun in kSun. "Tilted" has its origin at (1, 2, 3) and axes (0, 1, 0) and (-1, 0, 0),
// while the axes of "Flat" are (1, 0, 0) and (2, 0, 0), both along x. "Front" looks at the origin
// from direction (0, -10, 0). LIGHTAPP is registered as an application because the light's
// extended data in kEntities is filed under that name.
const std::string kTables =
    pairs({{0, "TABLE"}, {2, "APPID"}, {70, "1"}, {0, "APPID"}, {2, "LIGHTAPP"}, {70, "0"}, {0, "ENDTAB"},
           {0, "TABLE"}, {2, "LAYER"}, {70, "1"},
           {0, "LAYER"}, {2, "0"}, {70, "0"}, {62, "7"}, {6, "CONTINUOUS"}, {0, "ENDTAB"},
           {0, "TABLE"}, {2, "VPORT"}, {0, "VPORT"}, {5, "20"}, {2, "*Active"}, {70, "0"}, {12, "5"}, {22, "6"},
           {16, "0"}, {26, "0"}, {36, "1"}, {17, "1"}, {27, "2"}, {37, "3"}, {40, "10"}, {41, "2"}, {42, "35"},
           {51, "90"}, {71, "2"}, {361, "90"}, {0, "ENDTAB"},
           {0, "TABLE"}, {2, "UCS"}, {0, "UCS"}, {5, "21"}, {2, "Tilted"}, {70, "0"}, {10, "1"}, {20, "2"},
           {30, "3"}, {11, "0"}, {21, "1"}, {31, "0"}, {12, "-1"}, {22, "0"}, {32, "0"},
           {0, "UCS"}, {5, "24"}, {2, "Flat"}, {70, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {11, "1"}, {21, "0"},
           {31, "0"}, {12, "2"}, {22, "0"}, {32, "0"}, {0, "ENDTAB"},
           {0, "TABLE"}, {2, "VIEW"}, {0, "VIEW"}, {5, "22"}, {2, "Front"}, {70, "0"}, {40, "4"}, {41, "8"},
           {10, "1"}, {20, "1"}, {11, "0"}, {21, "-10"}, {31, "0"}, {12, "0"}, {22, "0"}, {32, "0"},
           {42, "50"}, {43, "1"}, {44, "-1"}, {50, "0"}, {71, "0"}, {0, "ENDTAB"}});

// The block holds no geometry, so whatever the light test finds comes from the insert and its
// extended data.
const std::string kBlocks =
    pairs({{0, "BLOCK"}, {2, "overhead"}, {70, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {8, "0"},
           {0, "ENDBLK"}, {8, "0"}});

// The insert stands at (0, 0, 9), but its extended data names the lamp "Lamp 7" and gives the
// points (4, 5, 6) and (4, 5, 0). The differing positions let the test tell which one the
// translator used. The insert precedes the point, and the layer check in the light branch relies
// on that order.
const std::string kEntities =
    pairs({{0, "INSERT"}, {5, "A4"}, {8, "0"}, {2, "overhead"}, {10, "0"}, {20, "0"}, {30, "9"},
           {1001, "LIGHTAPP"}, {1002, "{"}, {1000, "Lamp 7"}, {1010, "4"}, {1020, "5"}, {1030, "6"},
           {1011, "4"}, {1021, "5"}, {1031, "0"}, {1002, "}"},
           {0, "POINT"}, {5, "A5"}, {8, "0"}, {10, "1"}, {20, "1"}, {30, "0"}});

// Handle 90 is the target of the viewport's 361 pair, and 330 points back to viewport 20; changing
// one handle means changing the other. The test reads back the intensity of 1.5 and the time of
// 43200 seconds, which is 43200 / 3600 = 12 o'clock.
const std::string kSun = pairs({{0, "DICTIONARY"}, {5, "C"}, {100, "AcDbDictionary"},
                                {0, "SUN"}, {5, "90"}, {330, "20"}, {100, "AcDbSun"}, {90, "1"}, {290, "1"},
                                {63, "7"}, {40, "1.5"}, {291, "1"}, {91, "2460705"}, {92, "43200"}});

// Binds the adapter to each record a table walk hands it.
template <class Callback, class Record>
struct RecordWalk : Callback {
    // A single adapter is reused for the whole walk, so it is bound and closed once per record. A
    // visitor must not keep the reference for use after it returns.
    WalkAdapter adapter;
    DWGSettings* settings = nullptr;
    DrawingContext* context = nullptr;
    std::function<void(WalkAdapter&)> visit;
    bool process(Record* record) override
    {
        adapter.Init(record, CStr("C:\\dwg\\scene.dxf"), nullptr);
        // Records that are not importable are passed over silently. That is why the tests count
        // their visits or collect names: a walk that visited nothing would otherwise pass.
        if (adapter.IsImportable(settings, context, nullptr, false, WStr(), false, WStr()))
            visit(adapter);
        // Runs for refused records as well, so the next Init starts from a closed adapter.
        adapter.Close();
        return true;
    }
    bool error(int) override { return true; }
};

class SceneTranslators : public ::testing::Test {
protected:
    void SetUp() override
    {
        GetCOREInterface()->ResetScene();
        RegisterDaylightSystemFactory();
        // The key is built on this filter, so the filter has to outlive it; TearDown deletes them
        // in the opposite order.
        filter = new AlwaysEqualKey;
        key = NamedKey(filter, u"Item");
        DWGSettings* s = record.Settings();
        // Each kind of object is switched on by its own setting. These are set before any walk,
        // because IsImportable is given the same settings object.
        s->setBool(DWG_TranslateLights, true);
        s->setBool(DWG_TranslatePoints, true);
        s->setBool(DWG_TranslateCameras, true);
        s->setBool(DWG_TranslateGrids, true);
        s->setBool(DWG_TranslateSunAndSky, true);
        db = openText("scene-translators.dxf", drawing(kTables, kBlocks, kEntities, kSun));
        ASSERT_NE(db, nullptr);
        // The database is made the working one before a context is created and initialised from
        // it.
        UlvoHost::instance().setWorkingDatabase(db.get());
        context.reset(UlvoHost::instance().newContext());
        ASSERT_TRUE(db->initContext(context.get()));
        // The record only borrows the context; the fixture's unique_ptr owns it.
        record.context = context.get();
    }
    void TearDown() override
    {
        key->DeleteMe();
        filter->DeleteMe();
        // The host was given a bare pointer, so it is cleared before the database goes. The
        // context is released ahead of the database that initialised it.
        UlvoHost::instance().setWorkingDatabase(nullptr);
        context.reset();
        db.reset();
        GetCOREInterface()->ResetScene();
    }

    // Runs translator T for the adapter twice: once new, once with what the
    // first run made.
    template <class T>
    void TwiceThrough(WalkAdapter& adapter, ReferenceTarget*& object, INode*& node, INode** second = nullptr)
    {
        // The caller's object and node are in-out arguments: null asks for new ones, and anything
        // else is offered for update. On return they hold what the first run left there.
        adapter.collect = false;
        T translator;
        ASSERT_EQ(translator.Init(&adapter, &record), 1);
        ASSERT_EQ(translator.UpdateRezObject(key, object, node), 1);
        ASSERT_NE(object, nullptr);
        ASSERT_NE(node, nullptr);
        // Copies go into the second run, so a translator that replaced the object or node would
        // change the copies and the comparison below would show it.
        ReferenceTarget* again = object;
        INode* againNode = node;
        // A fresh translator, so whatever the reload knows has to come from the adapter, the
        // record, and the object and node passed in, not from state left by the first run.
        T reload;
        ASSERT_EQ(reload.Init(&adapter, &record), 1);
        ASSERT_EQ(reload.UpdateRezObject(key, again, againNode), 1);
        EXPECT_EQ(again, object);
        EXPECT_EQ(againNode, node);
        if (second != nullptr)
            *second = againNode;
    }

    StringsLoaded strings;
    LinkPropertyFilter* filter = nullptr;
    SortKey* key = nullptr;
    RecordDouble record;
    std::unique_ptr<DrawingDatabase> db;
    std::unique_ptr<DrawingContext> context;
};

TEST_F(SceneTranslators, UserCoordinateSystemBecomesAGrid)
{
    RecordWalk<DrawingCallbackUCSRecord, DrawingUCSTableRecord> walk;
    walk.settings = record.Settings();
    walk.context = context.get();
    std::vector<std::string> made;
    // An ASSERT in here leaves only the lambda, not the test, and the walk may go on. The list of
    // names checked after the walk shows which records got to the end.
    walk.visit = [&](WalkAdapter& adapter) {
        ReferenceTarget* object = nullptr;
        INode* node = nullptr;
        adapter.collect = false;
        DwgGridTrans translator;
        ASSERT_EQ(translator.Init(&adapter, &record), 1);
        const int answer = translator.UpdateRezObject(key, object, node);
        // The axes (1, 0, 0) and (2, 0, 0) have a zero cross product, so there is no normal to
        // build a transform from. The translator answers 0 and leaves the object null.
        if (u8(adapter.TypedName()) == "Flat") {
            // Parallel axes span no plane.
            EXPECT_EQ(answer, 0);
            EXPECT_EQ(object, nullptr);
            return;
        }
        ASSERT_EQ(answer, 1);
        // The grid exists already, so here both runs are updates: together with the call above,
        // three translators work on the same object and node.
        TwiceThrough<DwgGridTrans>(adapter, object, node);
        ASSERT_EQ(object->ClassID(), GRIDHELP_CLASS_ID);
        // The class id check above is what allows the static cast to the concrete grid type.
        auto* grid = static_cast<GridHelpObject*>(dynamic_cast<Object*>(object));
        EXPECT_FLOAT_EQ(grid->GetParamBlock()->GetFloat(GridHelpObject::kLength), 100.0f);
        EXPECT_FLOAT_EQ(grid->GetParamBlock()->GetFloat(GridHelpObject::kWidth), 100.0f);
        EXPECT_FLOAT_EQ(grid->GetParamBlock()->GetFloat(GridHelpObject::kGrid), 10.0f);
        made.push_back(node->GetName());
        const Matrix3 tm = node->GetNodeTM(0);
        // The first two rows are the drawing's own axes. The third is their cross product, (0, 1,
        // 0) x (-1, 0, 0) = (0, 0, 1), and the translation is the origin.
        EXPECT_EQ(tm.GetRow(0), Point3(0, 1, 0));
        EXPECT_EQ(tm.GetRow(1), Point3(-1, 0, 0));
        EXPECT_EQ(tm.GetRow(2), Point3(0, 0, 1));
        EXPECT_EQ(tm.GetTrans(), Point3(1, 2, 3));
        EXPECT_TRUE(SortKey::IsLinkNode(node));
    };
    ASSERT_TRUE(db->traverseUCSs(walk));
    // "Flat" returns before adding a name, so one entry means exactly one grid was made.
    EXPECT_EQ(made, std::vector<std::string>{"Grid:Tilted"});
}

TEST_F(SceneTranslators, NamedViewBecomesACamera)
{
    RecordWalk<DrawingCallbackViewRecord, DrawingViewTableRecord> walk;
    walk.settings = record.Settings();
    walk.context = context.get();
    int cameras = 0;
    walk.visit = [&](WalkAdapter& adapter) {
        ReferenceTarget* object = nullptr;
        INode* node = nullptr;
        TwiceThrough<DwgCameraTrans>(adapter, object, node);
        ++cameras;
        EXPECT_EQ(object->SuperClassID(), CAMERA_CLASS_ID);
        EXPECT_EQ(std::string(node->GetName()), "Front");
        // The eye is the target moved back along the view direction.
        const Point3 eye = node->GetNodeTM(0).GetTrans();
        // With the target at (0, 0, 0) and the direction (0, -10, 0), the eye lands at (0, -10,
        // 0).
        EXPECT_NEAR(eye.x, 0.0f, 1e-5);
        EXPECT_NEAR(eye.y, -10.0f, 1e-5);
        // A camera looks down its own negative z axis, so the third row is negated. From (0, -10,
        // 0) towards the origin that gives (0, 1, 0).
        const Point3 look = -node->GetNodeTM(0).GetRow(2);
        EXPECT_NEAR(look.y, 1.0f, 1e-5);
    };
    ASSERT_TRUE(db->traverseViews(walk));
    EXPECT_EQ(cameras, 1);
}

TEST_F(SceneTranslators, ViewportSunBecomesADaylightSystem)
{
    RecordWalk<DrawingCallbackViewportRecord, DrawingViewportTableRecord> walk;
    walk.settings = record.Settings();
    walk.context = context.get();
    int suns = 0;
    walk.visit = [&](WalkAdapter& adapter) {
        // Only this record refers to a sun; other viewports are left to the second walk below.
        if (u8(adapter.TypedName()) != "*Active")
            return;
        ReferenceTarget* object = nullptr;
        INode* node = nullptr;
        INode* second = nullptr;
        TwiceThrough<DwgSunTrans>(adapter, object, node, &second);
        ++suns;
        // The node made first keeps its name on the second pass.
        EXPECT_EQ(std::string(second->GetName()), "Tavr Sun");
        // The time of day is kept by the controller that moves the node, not by the light, so it
        // is read from the node's transform controller.
        auto* controller = dynamic_cast<SunPositionControl*>(node->GetTMController());
        ASSERT_NE(controller, nullptr);
        int h = 0, m = 0, s = 0;
        // The drawing stores the time as 43200 seconds after midnight, which must come back as
        // 12:00.
        controller->GetTime(h, m, s);
        EXPECT_EQ(h, 12);
        EXPECT_EQ(m, 0);
        EXPECT_EQ(controller->GetName(), CStr("Tavr Compass"));
        // The intensity and the on switch belong to the light object itself, so they are checked
        // there and not on the controller.
        auto* light = dynamic_cast<GenLight*>(dynamic_cast<Object*>(object));
        ASSERT_NE(light, nullptr);
        Interval valid;
        EXPECT_FLOAT_EQ(light->GetIntensity(0, valid), 1.5f);
        EXPECT_TRUE(light->GetUseLight());
    };
    ASSERT_TRUE(db->traverseViewports(walk));
    EXPECT_EQ(suns, 1);

    // A viewport record without a sun makes nothing.
    walk.visit = [&](WalkAdapter& adapter) {
        // The same walk object is used again with a new visitor that skips the record the first
        // one took.
        if (u8(adapter.TypedName()) == "*Active")
            return;
        ReferenceTarget* object = nullptr;
        INode* node = nullptr;
        adapter.collect = false;
        DwgSunTrans translator;
        ASSERT_EQ(translator.Init(&adapter, &record), 1);
        // An answer of 0 with the node still null tells the caller that there was nothing to make,
        // as opposed to an object made and left unnamed.
        EXPECT_EQ(translator.UpdateRezObject(key, object, node), 0);
        EXPECT_EQ(node, nullptr);
    };
    ASSERT_TRUE(db->traverseViewports(walk));
}

TEST_F(SceneTranslators, LightBlockAndPoint)
{
    EntityWalk walk;
    walk.settings = record.Settings();
    walk.context = context.get();
    int lights = 0, points = 0;
    walk.visit = [&](WalkAdapter& adapter) {
        ReferenceTarget* object = nullptr;
        INode* node = nullptr;
        if (adapter.IsType(DbObjAdapter::kLightBlock)) {
            // The builtin lookup has to find a translator for this adapter as well; the test then
            // runs DwgLightTrans directly.
            ASSERT_NE(DwgObjTranslator::GetBuiltinTranslator(&adapter), nullptr);
            TwiceThrough<DwgLightTrans>(adapter, object, node);
            ++lights;
            EXPECT_EQ(object->ClassID(), OMNI_LIGHT_CLASS_ID);
            // The name joins the kind of light to the "Lamp 7" string of the extended data; the
            // block's name plays no part in it.
            EXPECT_EQ(std::string(node->GetName()), "Omni:Lamp 7");
            // This is the first point of the extended data, not the insertion point (0, 0, 9).
            EXPECT_EQ(node->GetNodeTM(0).GetTrans(), Point3(4, 5, 6));
            EXPECT_TRUE(SortKey::IsLinkNode(node));
            // The size is asserted first because front() on an empty list is undefined. The first
            // entry is the light's, as the insert comes before the point in the drawing.
            ASSERT_GE(record.layers.assigned.size(), 1u);
            EXPECT_EQ(record.layers.assigned.front().node, node);
        } else if (adapter.IsType(DbObjAdapter::kPoint)) {
            TwiceThrough<DwgPointTrans>(adapter, object, node);
            ++points;
            EXPECT_EQ(object->ClassID(), POINTHELP_CLASS_ID);
            EXPECT_EQ(node->GetNodeTM(0).GetTrans(), Point3(1, 1, 0));
            auto* obj = dynamic_cast<Object*>(object);
            // The made object carries a record of the translator class that made it, so the match
            // can be read from the object alone.
            auto* made = LinkObjTranslator::GetTranslatorDataChunk(obj);
            ASSERT_NE(made, nullptr);
            EXPECT_EQ(made->classIdA, DwgPointTrans::smClassID.PartA());
            DwgObjTranslator::NodeData* data = DwgObjTranslator::GetNodeDataChunk(obj);
            ASSERT_NE(data, nullptr);
            // The node data keeps the layer name the entity had in the drawing, code 8 with the
            // value "0".
            EXPECT_STREQ(data->layerName, "0");
            DwgPointTrans translator;
            // This translator never went through Init, so the packet has to be built from the
            // adapter passed in. The caller owns the packet and deletes it.
            DataPacket* packet = translator.GetSpecialPacket(&adapter);
            ASSERT_NE(packet, nullptr);
            EXPECT_EQ(packet->ClassID(), Int64Packet::CLASSID);
            packet->DeleteMe();
        }
    };
    ASSERT_TRUE(db->traverseBlockTableRecord(u"*Model_Space", walk));
    EXPECT_EQ(lights, 1);
    EXPECT_EQ(points, 1);
}

} // namespace

namespace {

// Stands outside the fixture because it needs a drawing of its own, so it repeats the setup and
// the cleanup by hand.
TEST(SpotLight, ConeAndTargetFromTheLightRecord)
{
    GetCOREInterface()->ResetScene();
    StringsLoaded strings;
    const std::string tables =
        pairs({{0, "TABLE"}, {2, "APPID"}, {70, "1"}, {0, "APPID"}, {2, "LIGHTAPP"}, {70, "0"}, {0, "ENDTAB"},
               {0, "TABLE"}, {2, "LAYER"}, {70, "1"},
               {0, "LAYER"}, {2, "0"}, {70, "0"}, {62, "7"}, {6, "CONTINUOUS"}, {0, "ENDTAB"}});
    const std::string blocks = pairs({{0, "BLOCK"}, {2, "SH_SPOT"}, {70, "0"}, {10, "0"}, {20, "0"}, {30, "0"},
                                      {8, "0"}, {0, "ENDBLK"}, {8, "0"}});
    // The extended data gives the light at (0, 0, 10) and its target at (3, 4, 0). The nested
    // braces hold the two cone numbers, 20 and -5, the second one negative on purpose of the cone
    // check at the end.
    const std::string entities =
        pairs({{0, "INSERT"}, {5, "B7"}, {8, "0"}, {2, "SH_SPOT"}, {10, "0"}, {20, "0"}, {30, "0"},
               {1001, "LIGHTAPP"}, {1002, "{"}, {1000, "Desk"}, {1010, "0"}, {1020, "0"}, {1030, "10"},
               {1011, "3"}, {1021, "4"}, {1031, "0"}, {1002, "{"}, {1040, "20"}, {1040, "-5"}, {1002, "}"},
               {1002, "}"}});
    auto db = openText("spot-light.dxf", drawing(tables, blocks, entities));
    ASSERT_NE(db, nullptr);
    UlvoHost::instance().setWorkingDatabase(db.get());
    std::unique_ptr<DrawingContext> context(UlvoHost::instance().newContext());
    ASSERT_TRUE(db->initContext(context.get()));
    RecordDouble record;
    record.context = context.get();
    record.Settings()->setBool(DWG_TranslateLights, true);
    auto* filter = new AlwaysEqualKey;
    SortKey* key = NamedKey(filter, u"Spot");
    EntityWalk walk;
    walk.settings = record.Settings();
    walk.context = context.get();
    int spots = 0;
    walk.visit = [&](WalkAdapter& adapter) {
        // The drawing has a single entity, so anything that is not a light block is an error here,
        // not something to skip.
        ASSERT_TRUE(adapter.IsType(DbObjAdapter::kLightBlock));
        adapter.collect = false;
        DwgLightTrans translator;
        ASSERT_EQ(translator.Init(&adapter, &record), 1);
        ReferenceTarget* object = nullptr;
        INode* node = nullptr;
        ASSERT_EQ(translator.UpdateRezObject(key, object, node), 1);
        ++spots;
        EXPECT_EQ(object->ClassID(), SPOT_LIGHT_CLASS_ID);
        EXPECT_EQ(std::string(node->GetName()), "Spot:Desk");
        // A spot is two nodes: the light and a target it points at. The target takes the light's
        // name with ".Target" added, and each gets its own position from the extended data.
        INode* target = node->GetTarget();
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(std::string(target->GetName()), "Spot:Desk.Target");
        EXPECT_EQ(target->GetNodeTM(0).GetTrans(), Point3(3, 4, 0));
        EXPECT_EQ(node->GetNodeTM(0).GetTrans(), Point3(0, 0, 10));
        auto* light = dynamic_cast<LightObject*>(dynamic_cast<Object*>(object));
        ASSERT_NE(light, nullptr);
        Interval valid;
        // The hotspot is the full cone angle, twice the stored 20. The fallsize is 50, so the
        // outer cone stays 10 wider than the inner one even though the second stored number is
        // negative.
        EXPECT_FLOAT_EQ(light->GetHotspot(0, valid), 40.0f);
        EXPECT_FLOAT_EQ(light->GetFallsize(0, valid), 50.0f);
    };
    ASSERT_TRUE(db->traverseBlockTableRecord(u"*Model_Space", walk));
    EXPECT_EQ(spots, 1);
    // The key goes before the filter it was built on, and the host lets go of the database while
    // it is still alive; db itself is destroyed when the function ends.
    key->DeleteMe();
    filter->DeleteMe();
    UlvoHost::instance().setWorkingDatabase(nullptr);
    GetCOREInterface()->ResetScene();
}

} // namespace
