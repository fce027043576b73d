// Materials read channel by channel, and the view, UCS and viewport records
// with the viewport's sun.
#include "DrawingTestSupport.h"

#include "drawing/DrawingResBuffer.h"
#include "drawing/inproc/UlvoDatabase.h"
#include "kvdb/KvDbMaterial.h"

#include <functional>
#include <map>

using namespace drawingtest;

namespace {

// Brick (E) has the extension dictionary 10 with an xrecord and a plain dictionary in it, while
// Plain (F) has none. The ambient and diffuse colours differ in this fixture, so reading one for
// the other would show.
const std::string kMaterials =
    pairs({{0, "DICTIONARY"}, {5, "C"}, {100, "AcDbDictionary"}, {3, "ACAD_MATERIAL"}, {350, "D"},
           {0, "DICTIONARY"}, {5, "D"}, {330, "C"}, {100, "AcDbDictionary"}, {3, "Brick"}, {350, "E"},
           {3, "Plain"}, {350, "F"},
           {0, "MATERIAL"}, {5, "E"}, {102, "{ACAD_XDICTIONARY"}, {360, "10"}, {102, "}"},
           {330, "D"}, {100, "AcDbMaterial"}, {1, "Brick"},
           {70, "1"}, {40, "0.5"}, {90, "-1023410176"},
           {71, "1"}, {41, "1"}, {91, "-1039064525"}, {42, "0.75"}, {72, "1"}, {3, "brick.png"},
           {73, "1"}, {74, "4"}, {75, "2"}, {44, "0.3"}, {140, "0.8"}, {145, "1.5"},
           {148, "0.1"}, {149, "0.2"}, {468, "0.4"}, {93, "1"}, {94, "3"}, {282, "1"},
           {0, "MATERIAL"}, {5, "F"}, {330, "D"}, {100, "AcDbMaterial"}, {1, "Plain"},
           {0, "DICTIONARY"}, {5, "10"}, {330, "E"}, {100, "AcDbDictionary"},
           {3, "Orlo XML Material Definition"}, {360, "11"}, {3, "Other"}, {360, "12"},
           {0, "XRECORD"}, {5, "11"}, {330, "10"}, {100, "AcDbXrecord"}, {280, "1"}, {1, "<material/>"},
           {0, "DICTIONARY"}, {5, "12"}, {330, "10"}, {100, "AcDbDictionary"}});

// Passes each material to a function set by the test. The function has to be set before the walk,
// since calling an empty std::function throws.
struct MaterialReader : DrawingCallbackObject {
    std::function<void(DrawingMaterial*)> read;
    bool process(DrawingObject* o) override
    {
        EXPECT_TRUE(o->isMaterial());
        read(o->asMaterial());
        return true;
    }
    bool error(int) override { return true; }
};

} // namespace

TEST(UlvoMaterialTest, ChannelsMapsAndTheXmlDefinition)
{
    auto db = openText("materials.dxf", drawing("", "", "", kMaterials));
    ASSERT_NE(db, nullptr);
    OpenCountGuard balanced;
    std::vector<std::string> names;
    MaterialReader reader;
    // The ASSERT inside needs a function that returns void. When it fails it leaves only this
    // lambda, and the walk goes on to the next material.
    reader.read = [&names](DrawingMaterial* m) {
        names.push_back(m->name());
        // Plain is used only for the case without an extension dictionary, and the channel checks
        // below apply to Brick alone.
        if (names.back() != "Brick") {
            EXPECT_EQ(m->extensionXrecord("Orlo XML Material Definition"), nullptr) << "no extension dictionary";
            return;
        }
        // Before any selection the ambient channel is current.
        EXPECT_EQ(m->colorMethod(), 1);
        EXPECT_DOUBLE_EQ(m->colorFactor(), 0.5);
        // Only the factor and the map file are compared here. Channels 4, 6, 10, 11 and 12 take
        // their factors from groups 140, 145, 148, 149 and 468; a channel without a value of its
        // own, such as 3 or 7, answers 0.0.
        struct Case {
            int channel;
            double factor;
            const char* mapFile;
        } cases[] = {{1, 0.0, "brick.png"}, {4, 0.8, ""}, {6, 1.5, ""}, {8, 1.0, ""}, {9, 1.0, ""},
                     {10, 0.1, ""},       {11, 0.2, ""}, {12, 0.4, ""}, {3, 0.0, ""}, {7, 0.0, ""}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.channel);
            double factor = -1.0;
            m->selectChannel(c.channel, &factor);
            EXPECT_DOUBLE_EQ(factor, c.factor);
            EXPECT_STREQ(m->mapFileName(), c.mapFile);
        }
        m->selectChannel(1, nullptr);
        // The diffuse value -1039064525 is 0xC2112233 in 32 bits. Without its top byte and with
        // the rest turned round it gives 0x00332211.
        EXPECT_EQ(m->color(), 0x00332211u);
        EXPECT_DOUBLE_EQ(m->mapBlendFactor(), 0.75);
        EXPECT_EQ(m->mapperProjection(), 1);
        EXPECT_EQ(m->mapperUTiling(), 4);
        EXPECT_EQ(m->mapperAutoTransform(), 2);
        // Channel 1 with its colour was current just before, so the defaults below show that a
        // selection replaces the whole state.
        m->selectChannel(3, nullptr);
        EXPECT_EQ(m->colorMethod(), 0) << "a channel without colour answers the default colour";
        EXPECT_EQ(m->color(), 0u);
        EXPECT_EQ(m->mode(), 1);
        EXPECT_EQ(m->illuminationModel(), 1);
        std::unique_ptr<DrawingResBuffer> xml(m->extensionXrecord("Orlo XML Material Definition"));
        ASSERT_NE(xml, nullptr);
        xml->start();
        // The first entry is already the text: the 280 group that stands before it in the file is
        // not part of the buffer.
        EXPECT_EQ(xml->type(), 1);
        EXPECT_EQ(u8(xml->getString()), "<material/>");
        EXPECT_EQ(m->extensionXrecord("Other"), nullptr) << "not an xrecord";
        EXPECT_EQ(m->extensionXrecord("Missing"), nullptr);
    };
    EXPECT_TRUE(db->traverseMaterials(reader));
    // The walk follows the order of the entries in the material dictionary.
    EXPECT_EQ(names, (std::vector<std::string>{"Brick", "Plain"}));
}

namespace {

// The active viewport names its sun by handle through group 361, and the viewport Other has none.
// The view's group 71 is 7, that is 1 + 2 + 4, and the 2 in it is the bit for front clipping.
const std::string kViewTables =
    pairs({{0, "TABLE"}, {2, "VPORT"}, {0, "VPORT"}, {5, "20"}, {2, "*Active"}, {70, "0"}, {12, "5"}, {22, "6"},
           {16, "0"}, {26, "0"}, {36, "1"}, {17, "1"}, {27, "2"}, {37, "3"}, {40, "10"}, {41, "2"}, {42, "35"},
           {51, "90"}, {71, "2"}, {361, "90"},
           {0, "VPORT"}, {5, "23"}, {2, "Other"}, {70, "0"}, {0, "ENDTAB"},
           {0, "TABLE"}, {2, "UCS"}, {0, "UCS"}, {5, "21"}, {2, "Tilted"}, {70, "0"}, {10, "1"}, {20, "2"},
           {30, "3"}, {11, "0"}, {21, "1"}, {31, "0"}, {12, "-1"}, {22, "0"}, {32, "0"}, {0, "ENDTAB"},
           {0, "TABLE"}, {2, "VIEW"}, {0, "VIEW"}, {5, "22"}, {2, "Front"}, {70, "1"}, {40, "4"}, {41, "8"},
           {10, "1"}, {20, "1"}, {11, "0"}, {21, "-1"}, {31, "0"}, {12, "0"}, {22, "0"}, {32, "0"},
           {42, "50"}, {43, "1"}, {44, "-1"}, {50, "0"}, {71, "7"}, {0, "ENDTAB"}});
// No dictionary lists the sun. It is tied to the first viewport only by the handles, 90 one way
// and 20 the other, so these must match the viewport table above.
const std::string kSun = pairs({{0, "DICTIONARY"}, {5, "C"}, {100, "AcDbDictionary"},
                                {0, "SUN"}, {5, "90"}, {330, "20"}, {100, "AcDbSun"}, {90, "1"}, {290, "1"},
                                {63, "7"}, {40, "1.5"}, {291, "1"}, {91, "2460705"}, {92, "43200"}});

} // namespace

TEST(UlvoRecordsTest, ViewsUcssViewportsAndTheSun)
{
    auto db = openText("views.dxf", drawing(kViewTables, "", "", kSun));
    ASSERT_NE(db, nullptr);
    OpenCountGuard balanced;

    struct Viewports : DrawingCallbackViewportRecord {
        std::vector<bool> hasSun;
        std::vector<double> latitudes;
        bool process(DrawingViewportTableRecord* r) override
        {
            KvDbSun* sun = r->sun();
            // A second request has to give the same object, so the record keeps the sun after the
            // first one and does not fetch it anew.
            EXPECT_EQ(r->sun(), sun) << "kept";
            hasSun.push_back(sun != nullptr);
            // The record's latitude is compared below with that of the whole drawing, as the
            // viewport itself carries none in the fixture.
            latitudes.push_back(r->latitude());
            EXPECT_TRUE(r->isViewportTableRecord());
            return true;
        }
        bool error(int) override { return true; }
    } viewports;
    EXPECT_EQ(db->viewportCount(), 2u);
    EXPECT_TRUE(db->traverseViewports(viewports));
    EXPECT_EQ(viewports.hasSun, (std::vector<bool>{true, false}));
    ASSERT_EQ(viewports.latitudes.size(), 2u);
    EXPECT_DOUBLE_EQ(viewports.latitudes[0], static_cast<UlvoDatabase*>(db.get())->latitude());

    struct Ucss : DrawingCallbackUCSRecord {
        std::vector<KvGeVector3d> axes;
        bool process(DrawingUCSTableRecord* r) override
        {
            EXPECT_TRUE(r->origin().isEqualTo({1, 2, 3}));
            axes = {r->xAxis(), r->yAxis()};
            // Returning false ends the walk, and the walk passes that on as its own result. This
            // is how a caller tells a stopped walk from a complete one.
            return false;
        }
        bool error(int) override { return true; }
    } ucss;
    EXPECT_FALSE(db->traverseUCSs(ucss)) << "the callback stopped the walk";
    EXPECT_EQ(ucss.axes, (std::vector<KvGeVector3d>{{0, 1, 0}, {-1, 0, 0}}));

    struct Views : DrawingCallbackViewRecord {
        unsigned seen = 0;
        bool process(DrawingViewTableRecord* r) override
        {
            ++seen;
            EXPECT_TRUE(r->isPaperspaceView());
            EXPECT_DOUBLE_EQ(r->height(), 4);
            EXPECT_DOUBLE_EQ(r->width(), 8);
            EXPECT_DOUBLE_EQ(r->lensLength(), 50);
            EXPECT_TRUE(r->frontClipEnabled());
            EXPECT_EQ(r->viewDirection(), KvGeVector3d(0, -1, 0));
            r->close(); // closing a stack record early is allowed
            return true;
        }
        bool error(int) override { return true; }
    } views;
    EXPECT_TRUE(db->traverseViews(views));
    // Compared with the database's own count, so the count and the walk have to agree on which
    // views there are.
    EXPECT_EQ(views.seen, db->viewCount());
}

// Checks that a wrapper answers to its own kinds and to no others. The kinds of one object from
// each walk are collected by name and compared as a whole, so a kind too many, a kind too few or a
// walk that yields nothing all fail.
TEST(UlvoRecordsTest, KindTestsAndCastsOfRecordsMaterialsAndEntries)
{
    std::string blocks = pairs({{0, "BLOCK"}, {2, "B"}, {70, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {8, "0"},
                                {0, "ENDBLK"}, {8, "0"}});
    std::string entities = pairs({{0, "INSERT"}, {8, "0"}, {2, "B"}, {10, "0"}, {20, "0"}, {30, "0"}});
    std::string layers = pairs({{0, "TABLE"}, {2, "LAYER"}, {0, "LAYER"}, {2, "0"}, {70, "0"}, {62, "7"},
                                {6, "CONTINUOUS"}, {0, "ENDTAB"}});
    auto db = openText("record-kinds.dxf", drawing(layers + kViewTables, blocks, entities, kMaterials));
    ASSERT_NE(db, nullptr);
    OpenCountGuard balanced;
    std::map<std::string, Kinds> seen;
    // One object serves five kinds of walk. The overloads of process are told apart by their
    // record type, and the single error function overrides that of all five bases.
    struct All : DrawingCallbackLayerRecord, DrawingCallbackUCSRecord, DrawingCallbackViewRecord,
                 DrawingCallbackViewportRecord, DrawingCallbackObject {
        std::map<std::string, Kinds>* seen;
        bool note(const char* what, DrawingDrawable* d)
        {
            (*seen)[what] = KindsOf(d);
            // This stops the walk after its first object, so the walks below answer false when
            // they found something. Their results are left unchecked for that reason.
            return false; // one of each is enough
        }
        bool process(DrawingLayerTableRecord* r) override { return note("layer", r); }
        bool process(DrawingUCSTableRecord* r) override { return note("ucs", r); }
        bool process(DrawingViewTableRecord* r) override { return note("view", r); }
        bool process(DrawingViewportTableRecord* r) override { return note("viewport", r); }
        // Two walks end up here. The material walk hands out materials, while the walk over a
        // named dictionary hands out entries that are not materials, even though it goes over the
        // same ACAD_MATERIAL dictionary.
        bool process(DrawingObject* o) override { return note(o->isMaterial() ? "material" : "entry", o); }
        bool error(int) override { return true; }
    } all;
    // The pointer has to be set before the first walk, because note writes through it.
    all.seen = &seen;
    db->traverseLayers(all);
    db->traverseUCSs(all);
    db->traverseViews(all);
    db->traverseViewports(all);
    db->traverseMaterials(all);
    db->traverseNamedDictionary(u"ACAD_MATERIAL", all);

    struct Blocks : DrawingCallbackObject {
        Kinds kinds;
        bool process(DrawingObject* o) override
        {
            DrawingBlockTableRecord* record = nullptr;
            // A result of 0 means that the block record was opened, and it is then up to the
            // caller to close it. The cast needs no check, since the fixture's model space holds
            // nothing but the one insert.
            if (o->asBlockReference()->blockTableRecord(record) == 0) {
                kinds = KindsOf(record);
                record->close();
            }
            // Objects from a block walk are left to the callback to close, unlike the records and
            // materials of the walks above, whose callback closes nothing.
            o->close();
            return true;
        }
        bool error(int) override { return true; }
    } blocksSeen;
    EXPECT_TRUE(db->traverseBlockTableRecord(u"*Model_Space", blocksSeen));
    seen["block"] = blocksSeen.kinds;

    const std::map<std::string, Kinds> expected = {
        {"layer", {"Object", "SymbolTableRecord", "LayerTableRecord"}},
        {"ucs", {"Object", "SymbolTableRecord", "UCSTableRecord"}},
        {"view", {"Object", "SymbolTableRecord", "ViewTableRecord"}},
        {"viewport", {"Object", "SymbolTableRecord", "ViewportTableRecord"}},
        {"material", {"Object", "Material"}},
        {"entry", {"Object", "DictionaryEntry"}},
        {"block", {"Object", "SymbolTableRecord", "BlockTableRecord"}},
    };
    EXPECT_EQ(seen, expected);
}
