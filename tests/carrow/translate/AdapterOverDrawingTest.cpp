// The adapter over the in-process drawing back end: a tiny drawing's model
// space goes through the import rules as a drawing-file record walks it.
#include "../drawing/DrawingTestSupport.h"

#include "drawing/DrawingContext.h"
#include "settings/DWGSettings.h"
#include "translate/DwgObjAdapter.h"

#include <map>

using namespace drawingtest;

namespace {

class WalkAdapter : public DwgObjAdapter {
public:
    // The walk binds the adapter without a drawing-file record, so this answer is fixed here.
    bool IsSameDrawing() override { return true; }
};

// Layer flags are in group 70: Walls carries 4 (locked) and its line is still expected to link,
// Frozen carries 1 (frozen) and its line is not. LIGHTAPP is registered because the extended data
// of insert A4 refers to it.
const std::string kTables =
    pairs({{0, "TABLE"}, {2, "APPID"}, {70, "1"}, {0, "APPID"}, {2, "LIGHTAPP"}, {70, "0"}, {0, "ENDTAB"},
           {0, "TABLE"}, {2, "LAYER"}, {70, "3"},
           {0, "LAYER"}, {2, "0"}, {70, "0"}, {62, "7"}, {6, "CONTINUOUS"},
           {0, "LAYER"}, {2, "Walls"}, {70, "4"}, {62, "3"}, {6, "CONTINUOUS"},
           {0, "LAYER"}, {2, "Frozen"}, {70, "1"}, {62, "1"}, {6, "CONTINUOUS"},
           {0, "ENDTAB"}});

// OVERHEAD has no entities of its own, so what its insert turns into depends on the data attached
// to the insert.
const std::string kBlocks =
    pairs({{0, "BLOCK"}, {2, "Door"}, {70, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {8, "0"},
           {0, "LINE"}, {8, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {11, "1"}, {21, "0"}, {31, "0"},
           {0, "ENDBLK"}, {8, "0"},
           {0, "BLOCK"}, {2, "OVERHEAD"}, {70, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {8, "0"},
           {0, "ENDBLK"}, {8, "0"}});

// Group 5 is the handle in hexadecimal, by which the results are looked up: A1 becomes 0xA1. Group
// 39 on the first line is the thickness that comes back as its extrude height.
const std::string kEntities =
    pairs({{0, "LINE"}, {5, "A1"}, {8, "Walls"}, {39, "2"}, {62, "5"}, {10, "0"}, {20, "0"}, {30, "0"},
           {11, "5"}, {21, "0"}, {31, "0"},
           {0, "TEXT"}, {5, "A2"}, {8, "Walls"}, {10, "0"}, {20, "0"}, {30, "0"}, {40, "1"}, {1, "hello"},
           {0, "INSERT"}, {5, "A3"}, {8, "Walls"}, {2, "Door"}, {10, "3"}, {20, "4"}, {30, "0"},
           {0, "INSERT"}, {5, "A4"}, {8, "0"}, {2, "OVERHEAD"}, {10, "0"}, {20, "0"}, {30, "9"},
           {1001, "LIGHTAPP"}, {1002, "{"}, {1000, "Lamp 7"}, {1002, "}"},
           {0, "POINT"}, {5, "A5"}, {8, "0"}, {10, "1"}, {20, "1"}, {30, "0"},
           {0, "LINE"}, {5, "A6"}, {8, "Frozen"}, {10, "0"}, {20, "0"}, {30, "0"}, {11, "1"}, {21, "1"}, {31, "0"}});

struct Outcome {
    bool linked = false;
    std::string typedName;
    std::string referenceName;
    std::string layer;
    // Stays -1 if the adapter claims none of the kinds tried.
    int kind = -1;
    float height = 0;
};

// One adapter serves the whole walk, bound and closed again for each object. settings and context
// are borrowed and must be set before the traversal starts.
struct AdapterWalk : DrawingCallbackObject {
    WalkAdapter adapter;
    DWGSettings* settings = nullptr;
    DrawingContext* context = nullptr;
    std::map<std::uint64_t, Outcome> seen;

    bool process(DrawingObject* object) override
    {
        adapter.Init(object, CStr("C:\\dwg\\site.dxf"), nullptr);
        Outcome o;
        // Decides whether the object is linked and has to run before the names and kind are read.
        o.linked = adapter.IsImportable(settings, context, nullptr, false, WStr(), false, WStr(u"*Model_Space"));
        o.typedName = u8(adapter.TypedName());
        o.referenceName = u8(adapter.ReferenceName());
        o.layer = u8(adapter.ActualLayerName());
        // There is no break, so when several kinds match, the last one in the enumeration is kept.
        for (int k = DbObjAdapter::kEntity; k <= DbObjAdapter::kSun; ++k)
            if (adapter.IsType(static_cast<DbObjAdapter::ObjType>(k)))
                o.kind = k;
        if (o.linked)
            o.height = adapter.ExtrudeHeight();
        // Stored by handle, so the checks do not depend on the order of the walk.
        seen[object->handle()] = o;
        adapter.Close();
        // Refused objects return true as well, since the test expects an outcome for every handle
        // in its table.
        return true;
    }
    bool error(int) override { return true; }
};

} // namespace

TEST(AdapterOverDrawing, ModelSpaceThroughTheImportRules)
{
    auto db = openText("adapter-walk.dxf", drawing(kTables, kBlocks, kEntities));
    ASSERT_NE(db, nullptr);
    struct Setting {
        const char* name;
        bool lights, points;
    } settings[] = {{"defaults", false, false}, {"lights and points", true, true}};
    // Both rounds walk the same open drawing, each with its own settings, context and adapter.
    for (const Setting& s : settings) {
        SCOPED_TRACE(s.name);
        DWGSettings dwg;
        dwg.setBool(DWG_TranslateLights, s.lights);
        dwg.setBool(DWG_TranslatePoints, s.points);
        std::unique_ptr<DrawingContext> context(UlvoHost::instance().newContext());
        ASSERT_NE(context, nullptr);
        ASSERT_TRUE(db->initContext(context.get()));
        // Declared between context and walk, so it is destroyed after the walk's adapter but
        // before the context.
        OpenCountGuard balanced;
        AdapterWalk walk;
        walk.settings = &dwg;
        walk.context = context.get();
        ASSERT_TRUE(db->traverseBlockTableRecord(u"*Model_Space", walk));

        // The insert A4 and the point A5 change with the settings. With lights on, A4 is a light
        // block named by its attached string, Lamp 7; with lights off it is not linked at all, not
        // even as a plain insert.
        struct Expect {
            std::uint64_t handle;
            bool linked;
            int kind;
            const char* typedName;
            const char* referenceName;
        } expects[] = {
            {0xA1, true, DbObjAdapter::kEntity, "KvDbLine", ""},
            {0xA2, false, DbObjAdapter::kEntity, "", ""},
            {0xA3, true, DbObjAdapter::kEntity, "Door", "Door"},
            {0xA4, s.lights, s.lights ? DbObjAdapter::kLightBlock : DbObjAdapter::kEntity,
             s.lights ? "Lamp 7" : "", s.lights ? "OVERHEAD" : ""},
            {0xA5, s.points, DbObjAdapter::kPoint, s.points ? "KvDbPoint" : "", ""},
            {0xA6, false, DbObjAdapter::kEntity, "", ""},
        };
        for (const Expect& e : expects) {
            // The trace shows the handle in decimal, so 0xA1 appears as 161.
            SCOPED_TRACE(e.handle);
            auto found = walk.seen.find(e.handle);
            ASSERT_NE(found, walk.seen.end());
            const Outcome& o = found->second;
            EXPECT_EQ(o.linked, e.linked);
            // For refused objects only the refusal counts; the kind and names in their rows are
            // never compared.
            if (!e.linked)
                continue;
            EXPECT_EQ(o.kind, e.kind);
            EXPECT_EQ(o.typedName, e.typedName);
            EXPECT_EQ(o.referenceName, e.referenceName);
        }
        // Indexing would add an empty outcome for an unknown handle, but the loop above has
        // already established that this one exists.
        EXPECT_EQ(walk.seen[0xA1].height, 2.0f);
        EXPECT_EQ(walk.seen[0xA1].layer, "Walls");
    }
}
