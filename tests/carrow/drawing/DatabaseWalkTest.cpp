// The walks of an in-process drawing: blocks, symbol tables, materials and
// named dictionaries, with the open and close counts balanced after each.
#include "DrawingTestSupport.h"

#include "drawing/DrawingResBuffer.h"
#include "win/UiScript.h"

using namespace drawingtest;

namespace {

const std::string kLayers = pairs({{0, "TABLE"}, {2, "LAYER"}, {70, "4"},
                                   {0, "LAYER"}, {2, "0"}, {70, "0"}, {62, "7"}, {6, "CONTINUOUS"},
                                   {0, "LAYER"}, {2, "Walls"}, {70, "4"}, {62, "3"}, {6, "CONTINUOUS"},
                                   {0, "LAYER"}, {2, "Hidden"}, {70, "0"}, {62, "-5"}, {6, "CONTINUOUS"},
                                   {0, "LAYER"}, {2, "Frozen"}, {70, "1"}, {62, "1"}, {6, "CONTINUOUS"},
                                   {0, "ENDTAB"}});

const std::string kBlocks =
    pairs({{0, "BLOCK"}, {2, "Door"}, {70, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {8, "0"},
           {0, "LINE"}, {8, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {11, "1"}, {21, "0"}, {31, "0"},
           {0, "CIRCLE"}, {8, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {40, "1"},
           {0, "POINT"}, {8, "0"}, {10, "0"}, {20, "0"}, {30, "0"},
           {0, "ARC"}, {8, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {40, "1"}, {50, "0"}, {51, "90"},
           {0, "LINE"}, {8, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {11, "2"}, {21, "0"}, {31, "0"},
           {0, "ENDBLK"}, {8, "0"},
           {0, "BLOCK"}, {2, "Empty"}, {70, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {8, "0"},
           {0, "ENDBLK"}, {8, "0"}});

const std::string kEntities =
    pairs({{0, "LINE"}, {8, "Walls"}, {39, "2"}, {10, "0"}, {20, "0"}, {30, "0"}, {11, "5"}, {21, "0"}, {31, "0"},
           {0, "INSERT"}, {8, "Walls"}, {2, "Door"}, {10, "3"}, {20, "4"}, {30, "0"}});

std::string Drawing()
{
    return drawing(kLayers, kBlocks, kEntities);
}

struct LayerRecorder : DrawingCallbackLayerRecord {
    struct Seen {
        std::string name;
        unsigned color;
        bool off, frozen, locked;
    };
    std::vector<Seen> seen;
    bool closeIt = false;
    bool process(DrawingLayerTableRecord* r) override
    {
        const char16_t* name = nullptr;
        EXPECT_EQ(r->getName(name), 0);
        seen.push_back({u8(name), r->colorIndex(), r->isOff(), r->isFrozen(), r->isLocked()});
        EXPECT_TRUE(r->isSymbolTableRecord());
        EXPECT_EQ(r->asObject(), static_cast<DrawingObject*>(r));
        if (closeIt)
            r->close();
        return true;
    }
    bool error(int) override { return true; }
};

} // namespace

TEST(UlvoDatabaseWalk, BlockWalks)
{
    auto db = openText("blocks.dxf", Drawing());
    ASSERT_NE(db, nullptr);
    struct Case {
        const char* name;
        const char16_t* block;
        unsigned stopAfter;
        std::vector<std::string> classes;
        std::size_t errors;
        bool result;
    } cases[] = {
        {"whole block", u"Door", 0, {"KvDbLine", "KvDbCircle", "KvDbPoint", "KvDbArc", "KvDbLine"}, 0, true},
        {"external-reference name walks its block", u"X1|Door", 0,
         {"KvDbLine", "KvDbCircle", "KvDbPoint", "KvDbArc", "KvDbLine"}, 0, true},
        {"nested bars keep the last part", u"A|B|Door", 0,
         {"KvDbLine", "KvDbCircle", "KvDbPoint", "KvDbArc", "KvDbLine"}, 0, true},
        {"stopped on the third entity", u"Door", 3, {"KvDbLine", "KvDbCircle", "KvDbPoint"}, 0, false},
        {"empty block", u"Empty", 0, {}, 0, true},
        {"missing block", u"Nowhere", 0, {}, 1, false},
        {"model space", u"*Model_Space", 0, {"KvDbLine", "KvDbBlockReference"}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenCountGuard balanced;
        RecordingObjects rec;
        rec.stopAfter = c.stopAfter;
        EXPECT_EQ(db->traverseBlockTableRecord(c.block, rec), c.result);
        EXPECT_EQ(rec.classNames, c.classes);
        EXPECT_EQ(rec.errors.size(), c.errors);
        for (int e : rec.errors)
            EXPECT_NE(e, 0) << "an error always carries a cause";
    }
}

TEST(UlvoDatabaseWalk, HeapWrappersOfABlockWalkMayBeKeptAndClosedLater)
{
    auto db = openText("kept.dxf", Drawing());
    ASSERT_NE(db, nullptr);
    OpenCountGuard balanced;
    RecordingObjects rec;
    rec.closeEach = false;
    EXPECT_TRUE(db->traverseBlockTableRecord(u"Door", rec));
    ASSERT_EQ(rec.kept.size(), 5u);
    EXPECT_EQ(KvDbObject::openObjectCount() > 0, true);
    for (DrawingObject* o : rec.kept) {
        EXPECT_TRUE(o->isEntity());
        o->close();
    }
}

TEST(UlvoDatabaseWalk, LayerRecordsWithTheirColourAndStates)
{
    auto db = openText("layers.dxf", Drawing());
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(db->layerCount(), 4u);
    for (bool closeInCallback : {false, true}) {
        SCOPED_TRACE(closeInCallback ? "callback closes the record" : "walk closes the record");
        OpenCountGuard balanced;
        LayerRecorder rec;
        rec.closeIt = closeInCallback;
        EXPECT_TRUE(db->traverseLayers(rec));
        ASSERT_EQ(rec.seen.size(), 4u);
        struct Expect {
            const char* name;
            unsigned color;
            bool off, frozen, locked;
        } expected[] = {{"0", 7, false, false, false},
                        {"Walls", 3, false, false, true},
                        {"Hidden", 5, true, false, false},
                        {"Frozen", 1, false, true, false}};
        for (std::size_t i = 0; i < 4; ++i) {
            SCOPED_TRACE(expected[i].name);
            EXPECT_EQ(rec.seen[i].name, expected[i].name);
            EXPECT_EQ(rec.seen[i].color, expected[i].color);
            EXPECT_EQ(rec.seen[i].off, expected[i].off);
            EXPECT_EQ(rec.seen[i].frozen, expected[i].frozen);
            EXPECT_EQ(rec.seen[i].locked, expected[i].locked);
        }
    }
}

TEST(UlvoDatabaseWalk, LayerOfAnEntityOpenedByIdIsTheLayerRecordOfTheWalk)
{
    auto db = openText("layer-id.dxf", Drawing());
    ASSERT_NE(db, nullptr);
    OpenCountGuard balanced;
    RecordingObjects rec;
    rec.closeEach = false;
    ASSERT_TRUE(db->traverseBlockTableRecord(u"*Model_Space", rec));
    ASSERT_FALSE(rec.kept.empty());
    DrawingEntity* line = rec.kept[0]->asEntity();
    ASSERT_NE(line, nullptr);
    DrawingLayerTableRecord* layer = nullptr;
    ASSERT_EQ(line->openLayerRecord(layer), 0);
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(UlvoHost::instance().idEqual(layer->objectId(), line->layerId()));
    EXPECT_EQ(layer->colorIndex(), 3u);
    const char16_t* name = nullptr;
    EXPECT_EQ(layer->getName(name), 0);
    EXPECT_EQ(u8(name), "Walls");
    layer->close();
    char16_t* copy = line->layer();
    EXPECT_EQ(u8(copy), "Walls");
    delete[] copy;
    for (DrawingObject* o : rec.kept)
        o->close();

    DrawingLayerTableRecord* none = nullptr;
    EXPECT_NE(UlvoHost::instance().getLayerTableRecord(none, 0), 0);
    EXPECT_EQ(none, nullptr);
}

namespace {

const std::string kNamedObjects =
    pairs({{0, "DICTIONARY"}, {5, "C"}, {100, "AcDbDictionary"}, {3, "ACAD_MATERIAL"}, {350, "D"},
           {3, "EMPTY_DICT"}, {350, "30"}, {3, "SETTINGS"}, {350, "40"}, {3, "STAMP"}, {350, "50"},
           {1001, "QPM_PROJECTION"}, {1070, "3"}, {1000, "UTM84-32N"},
           {0, "DICTIONARY"}, {5, "D"}, {330, "C"}, {100, "AcDbDictionary"}, {3, "Brick"}, {350, "E"},
           {3, "Global"}, {350, "F"}, {3, "Stray"}, {350, "60"},
           {0, "MATERIAL"}, {5, "E"}, {330, "D"}, {100, "AcDbMaterial"}, {1, "Brick"},
           {0, "MATERIAL"}, {5, "F"}, {330, "D"}, {100, "AcDbMaterial"}, {1, "Global"},
           {0, "XRECORD"}, {5, "60"}, {330, "D"}, {100, "AcDbXrecord"}, {1, "not a material"},
           {0, "DICTIONARY"}, {5, "30"}, {330, "C"}, {100, "AcDbDictionary"},
           {0, "DICTIONARY"}, {5, "40"}, {330, "C"}, {100, "AcDbDictionary"}, {3, "First"}, {350, "41"},
           {3, "Second"}, {350, "42"}, {3, "Sub"}, {350, "43"},
           {0, "XRECORD"}, {5, "41"}, {330, "40"}, {100, "AcDbXrecord"}, {1, "one"}, {40, "2.5"},
           {0, "XRECORD"}, {5, "42"}, {330, "40"}, {100, "AcDbXrecord"}, {1, "two"},
           {0, "DICTIONARY"}, {5, "43"}, {330, "40"}, {100, "AcDbDictionary"},
           {0, "XRECORD"}, {5, "50"}, {330, "C"}, {100, "AcDbXrecord"}, {1, "stamped"}, {70, "12"}});

} // namespace

TEST(UlvoDatabaseWalk, NamedDictionariesAndXrecords)
{
    auto db = openText("dicts.dxf", drawing(kLayers, "", "", kNamedObjects));
    ASSERT_NE(db, nullptr);
    struct Case {
        const char16_t* key;
        unsigned count;
        bool walks;
        std::vector<std::string> names;
    } cases[] = {
        {u"STAMP", 1, true, {"STAMP"}},
        {u"EMPTY_DICT", 0, true, {}},
        {u"SETTINGS", 3, true, {"First", "Second", "Sub"}},
        {u"NOPE", 0, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(u8(c.key));
        OpenCountGuard balanced;
        EXPECT_EQ(db->namedDictionaryCount(c.key), c.count);
        RecordingObjects rec;
        EXPECT_EQ(db->traverseNamedDictionary(c.key, rec), c.walks);
        EXPECT_EQ(rec.names, c.names);
    }
    // A nested dictionary shows as an entry without xrecord data.
    struct Sub : DrawingCallbackObject {
        std::vector<std::string> dictionaries;
        bool process(DrawingObject* o) override
        {
            DrawingDictionaryEntry* e = o->asDictionaryEntry();
            if (e->isDictionary()) {
                dictionaries.push_back(u8(e->name()));
                EXPECT_FALSE(e->isXrecord());
                EXPECT_EQ(e->xrecordData(), nullptr);
            }
            return true;
        }
        bool error(int) override { return true; }
    } sub;
    EXPECT_TRUE(db->traverseNamedDictionary(u"SETTINGS", sub));
    EXPECT_EQ(sub.dictionaries, std::vector<std::string>{"Sub"});
    EXPECT_TRUE(db->hasNamedObject("SETTINGS"));
    EXPECT_FALSE(db->hasNamedObject("NOPE"));

    // An xrecord's data through its entry.
    struct XrecordReader : DrawingCallbackObject {
        std::vector<std::pair<int, std::string>> values;
        bool dictionary = true;
        bool process(DrawingObject* o) override
        {
            DrawingDictionaryEntry* entry = o->asDictionaryEntry();
            EXPECT_NE(entry, nullptr);
            dictionary = entry->isDictionary();
            EXPECT_TRUE(entry->isXrecord());
            std::unique_ptr<DrawingResBuffer> rb(entry->xrecordData());
            EXPECT_NE(rb, nullptr);
            for (rb->start(); !rb->isDone(); rb->next())
                if (rb->type() != 100) // the library's subclass marker
                    values.emplace_back(rb->type(), rb->type() == 1 ? u8(rb->getString()) : std::to_string(rb->getShort()));
            return true;
        }
        bool error(int) override { return true; }
    } reader;
    OpenCountGuard balanced;
    EXPECT_TRUE(db->traverseNamedDictionary(u"STAMP", reader));
    EXPECT_FALSE(reader.dictionary);
    EXPECT_EQ(reader.values, (std::vector<std::pair<int, std::string>>{{1, "stamped"}, {70, "12"}}));
}

TEST(UlvoDatabaseWalk, MaterialsOnlyAndNothingLeftOpen)
{
    auto db = openText("materials.dxf", drawing(kLayers, "", "", kNamedObjects));
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(db->materialCount(), 3u);
    OpenCountGuard balanced;
    struct Names : DrawingCallbackObject {
        std::vector<std::string> names;
        bool process(DrawingObject* o) override
        {
            EXPECT_TRUE(o->isMaterial());
            names.push_back(o->asMaterial()->name());
            return true;
        }
        bool error(int) override { return true; }
    } rec;
    EXPECT_TRUE(db->traverseMaterials(rec));
    EXPECT_EQ(rec.names, (std::vector<std::string>{"Brick", "Global"}));
}

TEST(UlvoDatabaseWalk, CoordinateSystemFromExtendedData)
{
    auto named = openText("cs.dxf", drawing(kLayers, "", "", kNamedObjects));
    ASSERT_NE(named, nullptr);
    ASSERT_NE(named->coordinateSystem(), nullptr);
    EXPECT_STREQ(named->coordinateSystem(), "UTM84-32N");

    // A name longer than any fixed buffer comes back whole.
    const std::string longName(700, 'Q');
    std::string objects = pairs({{0, "DICTIONARY"}, {5, "C"}, {100, "AcDbDictionary"},
                                 {1001, "QPM_PROJECTION"}, {1000, longName.c_str()}});
    auto longer = openText("cs-long.dxf", drawing(kLayers, "", "", objects));
    ASSERT_NE(longer, nullptr);
    ASSERT_NE(longer->coordinateSystem(), nullptr);
    EXPECT_EQ(std::string(longer->coordinateSystem()), longName);

    struct Case {
        const char* name;
        std::string objects;
    } nulls[] = {
        {"no string item", pairs({{0, "DICTIONARY"}, {5, "C"}, {100, "AcDbDictionary"},
                                  {1001, "QPM_PROJECTION"}, {1070, "3"}})},
        {"other application", pairs({{0, "DICTIONARY"}, {5, "C"}, {100, "AcDbDictionary"},
                                     {1001, "OTHER"}, {1000, "UTM"}})},
        {"no extended data", pairs({{0, "DICTIONARY"}, {5, "C"}, {100, "AcDbDictionary"}})},
    };
    for (const Case& c : nulls) {
        SCOPED_TRACE(c.name);
        auto db = openText("cs-null.dxf", drawing(kLayers, "", "", c.objects));
        ASSERT_NE(db, nullptr);
        EXPECT_EQ(db->coordinateSystem(), nullptr);
    }
}

TEST(UlvoDatabaseWalk, ProxyClassNames)
{
    std::string classes =
        pairs({{0, "CLASS"}, {1, "ZWIDGET"}, {2, "AcmeWidget"}, {3, "Acme"}, {90, "0"}, {280, "1"}, {281, "1"},
               {0, "CLASS"}, {1, "ZGADGET"}, {2, "AcmeGadget"}, {3, "Acme"}, {90, "0"}, {280, "1"}, {281, "1"},
               {0, "CLASS"}, {1, "ZBOLT"}, {2, "BoltThing"}, {3, "Bolts"}, {90, "0"}, {280, "1"}, {281, "1"},
               {0, "CLASS"}, {1, "ZIDLE"}, {2, "IdleThing"}, {3, "Bolts"}, {90, "0"}, {280, "1"}, {281, "1"},
               {0, "CLASS"}, {1, "ZREAL"}, {2, "RealThing"}, {3, "Real"}, {90, "0"}, {280, "0"}, {281, "1"}});
    std::string entities = pairs({{0, "ZWIDGET"}, {8, "0"}, {0, "ZGADGET"}, {8, "0"}, {0, "ZBOLT"}, {8, "0"},
                                  {0, "ZREAL"}, {8, "0"}});
    auto db = openText("proxies.dxf", drawing(kLayers, "", entities, "", classes));
    ASSERT_NE(db, nullptr);
    std::u16string apps = u"kept\n", names;
    EXPECT_EQ(db->proxyClassNames(&apps, &names), 3u);
    EXPECT_EQ(u8(apps.c_str()), "kept\nAcme\nBolts\n");
    EXPECT_EQ(u8(names.c_str()), "AcmeWidget\nAcmeGadget\nBoltThing\n");
    EXPECT_EQ(db->proxyClassNames(nullptr, nullptr), 3u);
}

TEST(UlvoDatabaseWalk, HeaderValuesAndInsertState)
{
    auto db = openText("header.dxf", Drawing());
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(db->insunits(), 6);
    const DrawingObjectId zero = db->layerZero();
    EXPECT_NE(zero, 0u);
    EXPECT_EQ(db->layerZero(), zero);
    std::string guid = "untouched";
    if (!db->fingerprintGuid(guid)) {
        EXPECT_EQ(guid, "untouched");
    }
}

TEST(UlvoDatabaseWalk, NestedDictionariesAreNotWalked)
{
    auto db = openText("nested.dxf", drawing(kLayers, "", "", kNamedObjects));
    ASSERT_NE(db, nullptr);
    UiScript::Reset();
    OpenCountGuard balanced;
    struct Nested : DrawingCallbackObject {
        bool walked = true;
        bool dictionaryData = true;
        bool process(DrawingObject* o) override
        {
            DrawingDictionaryEntry* entry = o->asDictionaryEntry();
            RecordingObjects inner;
            walked = entry->traverse(inner);
            EXPECT_TRUE(inner.classNames.empty());
            return true;
        }
        bool error(int) override { return true; }
    } nested;
    EXPECT_TRUE(db->traverseNamedDictionary(u"STAMP", nested));
    EXPECT_FALSE(nested.walked);
    const auto shown = UiScript::Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Traversing a nested dictionary \nis not yet supported.");
    UiScript::Reset();
}
