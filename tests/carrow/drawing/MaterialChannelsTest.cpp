// The in-process material wrapper read channel by channel.
#include "CaptureRecorder.h"

#include "drawing/DrawingResBuffer.h"
#include "drawing/inproc/UlvoDatabase.h"
#include "drawing/inproc/UlvoWrappers.h"
#include "kvdb/KvDbDatabase.h"
#include "kvdb/KvDbDictionary.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace capturetest;

namespace {

// The objects are tied together by handle: dictionary C leads to D, and D to Brick (E) and Plain
// (F). Brick alone has an extension dictionary, 10, which holds the xrecord 11 and the plain
// dictionary 12. A changed handle has to be changed at both ends.
std::string fixture()
{
    return groups({{0, "SECTION"}, {2, "OBJECTS"},
                   {0, "DICTIONARY"}, {5, "C"}, {100, "AcDbDictionary"}, {3, "ACAD_MATERIAL"}, {350, "D"},
                   {0, "DICTIONARY"}, {5, "D"}, {330, "C"}, {100, "AcDbDictionary"}, {3, "Brick"}, {350, "E"},
                   {3, "Plain"}, {350, "F"},
                   {0, "MATERIAL"}, {5, "E"}, {102, "{ACAD_XDICTIONARY"}, {360, "10"}, {102, "}"}, {330, "D"},
                   {100, "AcDbMaterial"}, {1, "Brick"},
                   // Ambient: method, factor, colour with its method byte.
                   {70, "1"}, {40, "0.5"}, {90, "-1039064525"},
                   // Diffuse colour and an image map.
                   {71, "1"}, {41, "0.9"}, {91, "11189196"}, {42, "0.75"}, {72, "1"}, {3, "brick.png"},
                   {73, "3"}, {74, "2"}, {75, "4"},
                   // Specular colour, gloss and a procedural map.
                   {76, "1"}, {45, "0.6"}, {92, "66051"}, {44, "0.3"}, {46, "0.25"}, {77, "2"},
                   // Reflection, opacity, bump and refraction maps and values.
                   {48, "0.2"}, {171, "1"}, {6, "sky.png"}, {140, "0.8"}, {141, "0.4"}, {143, "0.35"},
                   {145, "1.5"}, {146, "0.45"},
                   {148, "0.1"}, {149, "0.2"}, {468, "0.4"}, {94, "1"}, {93, "1"}, {282, "1"},
                   {0, "MATERIAL"}, {5, "F"}, {330, "D"}, {100, "AcDbMaterial"}, {1, "Plain"},
                   {0, "DICTIONARY"}, {5, "10"}, {330, "E"}, {100, "AcDbDictionary"},
                   {3, "Orlo XML Material Definition"}, {360, "11"}, {3, "NotARecord"}, {360, "12"},
                   {0, "XRECORD"}, {5, "11"}, {330, "10"}, {100, "AcDbXrecord"}, {280, "1"}, {1, "<material/>"},
                   {0, "DICTIONARY"}, {5, "12"}, {330, "10"}, {100, "AcDbDictionary"},
                   {0, "ENDSEC"}, {0, "EOF"}});
}

// The drawable owns the wrapper, and the material is only a view of it, valid as long as the
// drawable lives.
struct Wrapped {
    std::unique_ptr<DrawingDrawable> drawable;
    DrawingMaterial* material = nullptr;
};

// Answers an empty Wrapped when the dictionary or the name is not found, so callers check the
// material before they use it.
Wrapped open(KvDbDatabase* db, const char16_t* name)
{
    Wrapped w;
    KvDbDictionary* mats = nullptr;
    if (db->getMaterialDictionary(mats) != Kv::eOk)
        return w;
    KvDbObject* obj = nullptr;
    // The result is kept in a variable so that the dictionary is closed on both paths before the
    // function goes on or returns.
    const bool found = mats->getAt(name, obj) == Kv::eOk;
    (void)mats->close();
    if (!found)
        return w;
    w.drawable.reset(UlvoMakeMaterial(obj));
    w.material = w.drawable ? w.drawable->asMaterial() : nullptr;
    return w;
}

} // namespace

// The colours come out with their bytes turned round: 11189196 is 0xAABBCC in the file and
// 0x00CCBBAA from color(), and 66051 is 0x010203 and becomes 0x00030201. The ambient value
// -1039064525 is 0xC2112233 in 32 bits, of which the top byte is dropped, leaving 0x00332211.
TEST(MaterialChannels, EachChannelLoadsItsColourMapAndFactor)
{
    Drawing drawing(fixture(), "materials.dxf");
    ASSERT_EQ(drawing.status, 0);
    KvDbDatabase* db = UlvoDatabase::fromDrawingDatabase(drawing.db())->kvDatabase();
    Wrapped brick = open(db, u"Brick");
    ASSERT_NE(brick.material, nullptr);
    DrawingMaterial& m = *brick.material;
    EXPECT_STREQ(m.name(), "Brick");
    EXPECT_EQ(m.materialValue(), 0u);
    EXPECT_EQ(m.mode(), 1);
    EXPECT_EQ(m.illuminationModel(), 1);
    // Before any channel is chosen the ambient one is current.
    EXPECT_EQ(m.color(), 0x00332211u);

    // A row gives the complete state after a selection, including what falls back to defaults.
    // Channel 2, for example, takes factor 0.3 from group 44, colour factor 0.6 from 45, map
    // source 2 from 77 and blend 0.25 from 46. Group 94 is 1 here and channel 9 answers 0.0; the
    // fixture in RecordsTest.cpp has 3 there and expects 1.0.
    struct Case {
        int channel;
        double factor;
        int colorMethod;
        std::uint32_t color;
        double colorFactor;
        int mapSource;
        const char* mapFile;
        double blend;
    } cases[] = {
        {1, 0.0, 1, 0x00CCBBAA, 0.9, 1, "brick.png", 0.75},
        {2, 0.3, 1, 0x00030201, 0.6, 2, "", 0.25},
        {3, 0.0, 0, 0, 1.0, 1, "sky.png", 0.2},
        {4, 0.8, 0, 0, 1.0, 1, "", 0.4},
        {5, 0.0, 0, 0, 1.0, 1, "", 0.35},
        {6, 1.5, 0, 0, 1.0, 1, "", 0.45},
        {8, 1.0, 0, 0, 1.0, 1, "", 1.0},
        {9, 0.0, 0, 0, 1.0, 1, "", 1.0},
        {10, 0.1, 0, 0, 1.0, 1, "", 1.0},
        {11, 0.2, 0, 0, 1.0, 1, "", 1.0},
        {12, 0.4, 0, 0, 1.0, 1, "", 1.0},
        {0, 0.0, 1, 0x00332211, 0.5, 1, "", 1.0},
        {7, 0.0, 1, 0x00332211, 0.5, 1, "", 1.0},
        {13, 0.0, 1, 0x00332211, 0.5, 1, "", 1.0},
    };
    // The same material goes through all rows, so nothing may linger from the previous channel.
    // Channel 3 follows one with a colour and must answer method 0, colour 0 and factor 1.0.
    // Channels 0, 7 and 13 all read the ambient colour with an empty map.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel);
        // No channel answers -1, so a selection that does not write the factor is noticed.
        double factor = -1.0;
        m.selectChannel(c.channel, &factor);
        EXPECT_DOUBLE_EQ(factor, c.factor);
        EXPECT_EQ(m.colorMethod(), c.colorMethod);
        EXPECT_EQ(m.color(), c.color);
        EXPECT_DOUBLE_EQ(m.colorFactor(), c.colorFactor);
        EXPECT_EQ(m.mapSource(), c.mapSource);
        // A channel without an image file answers an empty string, not null.
        ASSERT_NE(m.mapFileName(), nullptr);
        EXPECT_STREQ(m.mapFileName(), c.mapFile);
        EXPECT_DOUBLE_EQ(m.mapBlendFactor(), c.blend);
    }
    // The factor pointer may be null. The projection comes from group 73, the automatic transform
    // from 75, and both tilings from the single group 74, which is why U and V are both 2.
    m.selectChannel(1, nullptr);
    EXPECT_EQ(m.mapperProjection(), 3);
    EXPECT_EQ(m.mapperUTiling(), 2);
    EXPECT_EQ(m.mapperVTiling(), 2);
    EXPECT_EQ(m.mapperAutoTransform(), 4);
}

// A record is handed out only if the material has an extension dictionary, the key is in it, and
// the object there is an xrecord. Each of the three other rows breaks one of these conditions and
// has to give null.
TEST(MaterialChannels, ExtensionRecordOnlyForAnXrecordUnderTheKey)
{
    Drawing drawing(fixture(), "materials.dxf");
    ASSERT_EQ(drawing.status, 0);
    KvDbDatabase* db = UlvoDatabase::fromDrawingDatabase(drawing.db())->kvDatabase();
    Wrapped brick = open(db, u"Brick");
    Wrapped plain = open(db, u"Plain");
    ASSERT_NE(brick.material, nullptr);
    ASSERT_NE(plain.material, nullptr);
    struct Case {
        const char* name;
        DrawingMaterial* material;
        const char* key;
        bool found;
    } cases[] = {
        {"xrecord under the key", brick.material, "Orlo XML Material Definition", true},
        {"no entry under the key", brick.material, "Missing", false},
        {"an entry that is no xrecord", brick.material, "NotARecord", false},
        {"no extension dictionary", plain.material, "Orlo XML Material Definition", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The returned buffer belongs to the caller.
        std::unique_ptr<DrawingResBuffer> rb(c.material->extensionXrecord(c.key));
        ASSERT_EQ(rb != nullptr, c.found);
        if (!rb)
            continue;
        rb->start();
        bool sawText = false;
        // Walks the whole buffer, because the place of the text in it is not what is tested here.
        // The type is checked first, so getString is asked only of text entries.
        for (; !rb->isDone(); rb->next())
            sawText = sawText || (rb->type() == 1 && std::u16string(rb->getString()) == u"<material/>");
        EXPECT_TRUE(sawText);
    }
}
